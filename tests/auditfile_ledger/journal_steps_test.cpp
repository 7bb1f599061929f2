// The journal steps of the chain, end to end: the master-files tail, the
// entry count and totals, the transactions of the month or the quarter,
// and the refusals that leave the D406 file as it was. Expected lines are
// worked out from what each step must write.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "auditfile/ledger/tax_table.h"
#include "builders/partner_builders.h"
#include "platform/cp852.h"
#include "tests/auditfile_ledger/journal_unit.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/d406_prefix.h"
#include "tests/harness/harness.h"

namespace {

using namespace ledger_test;
using builders::Note;
using harness::Sandbox;

const std::string kGeneric = "Cod generic pentru operatiuni neincadrate in categoria taxelor si impozitelor declarate";
const std::string kDomestic19 =
    "Achiz. de bunuri si serv. taxabile cu cota de 19%, altele decat importurile si cele supuse masurilor de simplif.";

std::string tax_entry(const std::string& type, const std::string& code, const std::string& percentage,
                      const std::string& description, const std::string& between = "") {
  return "        \t<TaxTableEntry><TaxType>" + type + "</TaxType><Description>" + description +
         "</Description><TaxCodeDetails><TaxCode>" + code + "</TaxCode>" + between + "<Description>" + description +
         "</Description><TaxPercentage>" + percentage +
         "</TaxPercentage><BaseRate>1.0000</BaseRate><Country>RO</Country></TaxCodeDetails></TaxTableEntry>";
}

// The master-files tail with the first `entries` fixed entries, then the
// partner sections' codes not among them (their rows are checked by the
// tax table's own tests).
std::vector<std::string> tail(int entries) {
  std::vector<std::string> fixed = {
      tax_entry("301", "000000", "0.00", kGeneric, "\t\t\t\t"),
      tax_entry("000", "000000", "0.00", kGeneric),
      tax_entry("300", "300201", "19.00",
                "Achiz. intracomunit. de bunuri de la un furnizor inregistrat in scopuri de TVA in statul membru din "
                "care a avut loc livr. intracomunit. 19%"),
      tax_entry("300", "300701", "19.00", "Achiz. de serv. intracomunit. (AIC de serv. cf reg B2B) 19%"),
      tax_entry("300", "301101", "19.00", kDomestic19),
      tax_entry("300", "301102", "9.00",
                "Achiz. de bunuri si serv. taxabile cu cota de 9% altele decat importurile si  cele supuse masurilor "
                "de simplif."),
      tax_entry("300", "301301", "19.00", "Achiz. de la furnizori care aplica TVA la incasare 19%"),
      tax_entry("300", "308302", "0.00",
                "Achiz. de bunuri si serv. scutite de taxa  sau neimpoz. altele decat AIC serv. scutite de taxa"),
      tax_entry("300", "310309", "19.00", "Livrari de bunuri si prestari de serv. taxabile cu cota 19%"),
      tax_entry("300", "380200", "0.00", "Nota inchidere de TVA"),
      tax_entry("300", "391101", "19.00", kDomestic19),
      tax_entry("300", "310350", "21.00", "Livrari/ prestari de catre furnizorii care aplica TVA la incasare 21%"),
  };
  std::vector<std::string> lines = {"    \t<TaxTable>"};
  lines.insert(lines.end(), fixed.begin(), fixed.begin() + entries);
  for (const ledger::TaxCodeRow& r : ledger::partner_tax_codes()) {
    std::string code = r.code;
    bool listed = false;
    for (int i = 0; i < entries; ++i) listed = listed || fixed[i].find("<TaxCode>" + code + "<") != std::string::npos;
    if (!listed) lines.push_back(tax_entry(r.type, code, std::to_string(r.rate) + ".00", r.description));
  }
  return lines + std::vector<std::string>{
                     "    \t</TaxTable>",
                     "    \t<UOMTable><UOMTableEntry><UnitOfMeasure>XPP</UnitOfMeasure><Description>Bucata</Description>"
                     "</UOMTableEntry></UOMTable>",
                     "    \t<AnalysisTypeTable><AnalysisTypeTableEntry><AnalysisType>A</AnalysisType>"
                     "<AnalysisTypeDescription>Activitate</AnalysisTypeDescription><AnalysisID>0000</AnalysisID>"
                     "<AnalysisIDDescription>OPERATIUNI NEINCADRATE SAF-T</AnalysisIDDescription>"
                     "</AnalysisTypeTableEntry></AnalysisTypeTable>",
                     "    \t<MovementTypeTable></MovementTypeTable>",
                     "    \t<Products><Product><ProductCode>COD_GENERIC</ProductCode><GoodsServicesID>01"
                     "</GoodsServicesID><Description>VANZARE</Description><ProductCommodityCode>0"
                     "</ProductCommodityCode><ValuationMethod>FIFO</ValuationMethod><UOMBase>H87</UOMBase>"
                     "<UOMStandard>H87</UOMStandard><UOMToUOMBaseConversionFactor>1"
                     "</UOMToUOMBaseConversionFactor></Product></Products>",
                     "    \t<Owners></Owners>",
                     "    \t<Assets />",
                     " \t</MasterFiles>",
                 };
}

// The entries' opening with their count and totals; a period without any
// entry has no Journal.
std::vector<std::string> entries_totals(const std::string& count, const std::string& total) {
  return {
      " \t<GeneralLedgerEntries>",
      "     \t<NumberOfEntries>" + count + "</NumberOfEntries>",
      "     \t<TotalDebit>" + total + "</TotalDebit>",
      "     \t<TotalCredit>" + total + "</TotalCredit>",
  };
}

std::vector<std::string> entries_start(const std::string& count, const std::string& total) {
  return entries_totals(count, total) + std::vector<std::string>{
      "     \t<Journal>",
      "         \t<JournalID>1</JournalID>",
      "         \t<Description>Registru Jurnal</Description>",
      "         \t<Type>1</Type>",
  };
}

// Note 1 of January: 05/01/26, 4111 / 707, 119.00, the journal's first
// record, explanations off.
std::vector<std::string> note_1_transaction() {
  return transaction_lines({"1", "01", "2026-01-05", "1", "1", "4111", "707", "119.00"}, true);
}

// January 2026: note 1 (4111 / 707, 119.00), note 905 (401 / 5121, 50.00)
// and note 2 (8035 / 4111, 7.00), in that order.
JournalUnit january_unit() {
  JournalUnit j;
  j.journals[1] = {
      {.number = 1, .debit = "4111", .credit = "707", .lei = 119.00, .day = 5},
      {.number = 905, .debit = "401", .credit = "5121", .lei = 50.00, .day = 6},
      {.number = 2, .debit = "8035", .credit = "4111", .lei = 7.00, .day = 7},
  };
  return j;
}

// The D406 file of the period as the earlier pieces leave it for the
// journal step `program` (harness::d406_prefix).
std::string earlier(const std::string& program, int month, int year = 2026) {
  harness::D406Unit u;
  u.month = month;
  u.year = year;
  u.quarter = harness::quarterly_piece(program);
  return harness::d406_prefix(u, harness::part_before(program));
}

// Lays the unit and the earlier pieces' D406 file of the period for
// `program`; returns its path.
harness::fs::path lay_with_file(Sandbox& sb, const JournalUnit& j, int month, const std::string& program = "audflcl2") {
  lay_journal_unit(sb, j);
  char name[16];
  std::snprintf(name, sizeof name, "406_%02d%02d.xml", month, j.unit.year % 100);
  harness::fs::path file = d406_dir(sb) / name;
  harness::write_file(file, earlier(program, month, j.unit.year));
  return file;
}

TEST(JournalSteps, audflcl2_AppendsTheTailTheTotalsAndOneTransactionPerNote) {
  Sandbox sb;
  harness::fs::path file = lay_with_file(sb, january_unit(), 1);
  harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_NE(r.last().text().find("S-au adaugat notele contabile in fisierul C:\\xml\\12345674\\406_0126.xml"),
            std::string::npos)
      << r.last().text();
  EXPECT_NE(r.last().text().find("SFARSIT PROGRAM"), std::string::npos);
  // Note 905 is left to the supplier journal step, whose transactions the
  // count takes from the supplier ledger (this unit keeps none); note 2
  // (class 8) is neither counted nor written.
  expect_lines(harness::read_file(file),
              split_lines(earlier("audflcl2", 1)) + tail(11) + entries_start("1", "119.00") +
                  note_1_transaction());
}

// A note that posts an account the tax authority's chart lacks would give
// a line naming an account the file does not list: the step stops, naming
// the note and where the account belongs, and the file stays as it was.
TEST(JournalSteps, ANoteOnAnAccountTheChartLacksStopsTheStep) {
  Sandbox sb;
  JournalUnit j = january_unit();
  j.journals[1].push_back({.number = 3, .debit = "267", .credit = "5121", .lei = 100.00, .day = 15});
  harness::fs::path file = lay_with_file(sb, j, 1);
  harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("Nota 3 din 15.01.2026:\nContul 267 lipseste din planul de conturi SAF-T D406.\n"
                                 "Inregistrati-l pe unul din conturile 2671-2679, apoi reluati."),
            std::string::npos)
      << r.last().text();
  EXPECT_EQ(r.last().text().find("S-au adaugat"), std::string::npos) << r.last().text();
  EXPECT_EQ(harness::read_file(file), earlier("audflcl2", 1));
}

TEST(JournalSteps, GenerationBWritesTwelveFixedEntriesTheOthersEleven) {
  struct Case {
    const char* program;
    const DeclarationEdition* edition;
    int year, month;
    int entries;
  } cases[] = {
      {"audflcl2", &decl_2026, 2026, 1, 11},
      {"audflbl2", &decl_aug_dec_2025, 2025, 9, 12},
      {"AUDFLAL2", &decl_2024_jul_2025, 2025, 3, 11},
      {"audflm02", &decl_2026, 2026, 3, 11},
      {"audfll02", &decl_aug_dec_2025, 2025, 12, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    JournalUnit j;
    j.unit.year = c.year;
    j.unit.edition = c.edition;
    for (int m = c.month % 3 == 0 ? c.month - 2 : c.month; m <= c.month; ++m) j.journals[m] = {};
    harness::fs::path file = lay_with_file(sb, j, c.month, c.program);
    harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, c.year)}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    // An empty journal: a count of 0, totals 0.00 and no Journal (one
    // holds at least one transaction), the entries left open for the
    // partner steps.
    expect_lines(harness::read_file(file),
                split_lines(earlier(c.program, c.month, c.year)) + tail(c.entries) + entries_totals("0", "0.00"));
  }
}

TEST(JournalSteps, audflm02_TellsEachMonthsNotesByTheirMonth) {
  Sandbox sb;
  JournalUnit j;
  j.journals[1] = {{.number = 12, .debit = "4111", .credit = "707", .lei = 10.00, .day = 31}};
  j.journals[2] = {
      {.number = 0, .debit = "4111", .credit = "707"},  // an empty record: counted as a place, never as a note
      {.number = 12, .debit = "4111", .credit = "707", .lei = 20.00, .day = 2},
  };
  j.journals[3] = {
      {.number = 915, .debit = "4111", .credit = "707", .lei = 1.50, .day = 3},
      {.number = 12, .debit = "401", .credit = "5121", .lei = 30.00, .day = 4},
      {.number = 13, .debit = "8035", .credit = "707", .lei = 99.00, .day = 4},
  };
  harness::fs::path file = lay_with_file(sb, j, 3, "audflm02");
  harness::Run r = sb.run_deliverable("audflm02", {"C", params(3, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::vector<std::string> lines = split_lines(harness::read_file(file));
  const size_t start = split_lines(earlier("audflm02", 3)).size() + tail(11).size();
  ASSERT_GT(lines.size(), start + 8);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + start, lines.begin() + start + 8), entries_start("3", "60.00"));

  std::vector<std::string> ids;
  for (const std::string& l : lines)
    if (l.find("<TransactionID>") != std::string::npos || l.find("<BatchID>") != std::string::npos ||
        l.find("<SystemID>") != std::string::npos ||
        l.find("<Period>") != std::string::npos || l.find("<TransactionDate>") != std::string::npos)
      ids.push_back(l);
  EXPECT_EQ(ids, (std::vector<std::string>{
                     "             \t<TransactionID>01-12</TransactionID>",
                     "             \t<Period>01</Period>",
                     "             \t<TransactionDate>2026-01-31</TransactionDate>",
                     "             \t<BatchID>01-12</BatchID>",
                     "             \t<SystemID>01-1</SystemID>",
                     "             \t<TransactionID>02-12</TransactionID>",
                     "             \t<Period>02</Period>",
                     "             \t<TransactionDate>2026-02-02</TransactionDate>",
                     "             \t<BatchID>02-12</BatchID>",
                     "             \t<SystemID>02-2</SystemID>",
                     "             \t<TransactionID>03-12</TransactionID>",
                     "             \t<Period>03</Period>",
                     "             \t<TransactionDate>2026-03-04</TransactionDate>",
                     "             \t<BatchID>03-12</BatchID>",
                     "             \t<SystemID>03-2</SystemID>",
                 }));
}

TEST(JournalSteps, DescriptionsComeFromTheExplanationsEscapedWhole) {
  Sandbox sb;
  JournalUnit j;
  j.unit.header.explanations_kept = true;
  j.unit.header.chart_index = 117;  // the files are 26CONT2F.BAL and 26EXPL2F.BAL
  // Texts are code page 852 in the file and UTF-8 in the D406 file.
  // A control character, which XML does not allow, becomes a blank.
  j.explanations = {{7, "  Marfa A&B <lot 2>  "}, {8, plat::utf8_to_cp852("Încasare ţară")}, {10, "\x01" "Avans\x02"}};
  j.journals[1] = {
      {.number = 1, .debit = "4111", .credit = "707", .lei = 1.00, .explanation = 7},
      {.number = 2, .debit = "4111", .credit = "707", .lei = 1.00, .explanation = 9},  // no such text
      {.number = 3, .debit = "4111", .credit = "707", .lei = 1.00, .explanation = 0},
      {.number = 4, .debit = "4111", .credit = "707", .lei = 1.00, .explanation = 8},
      {.number = 5, .debit = "4111", .credit = "707", .lei = 1.00, .explanation = 10},
  };
  harness::fs::path file = lay_with_file(sb, j, 1);
  harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::vector<std::string> descriptions;
  for (const std::string& l : split_lines(harness::read_file(file)))
    if (l.find("<Description>") != std::string::npos && l.find("TaxTable") == std::string::npos &&
        l.find("Registru Jurnal") == std::string::npos && l.find("<Products>") == std::string::npos &&
        l.find("<UOMTable>") == std::string::npos)
      descriptions.push_back(l);
  const std::string t = "             \t<Description>", l = "                 <Description>";
  const std::string marfa = "Marfa A&amp;B &lt;lot 2&gt;</Description>";
  EXPECT_EQ(descriptions, (std::vector<std::string>{
                              t + marfa, l + marfa, l + marfa,
                              t + "</Description>", l + "</Description>", l + "</Description>",
                              t + "</Description>", l + "</Description>", l + "</Description>",
                              t + "Încasare ţară</Description>", l + "Încasare ţară</Description>",
                              l + "Încasare ţară</Description>",
                              t + "Avans</Description>", l + "Avans</Description>", l + "Avans</Description>",
                          }));
}

TEST(JournalSteps, ExplanationsKeptWithoutTheirFileGiveEmptyDescriptions) {
  Sandbox sb;
  JournalUnit j = january_unit();
  j.unit.header.explanations_kept = true;
  harness::fs::path file = lay_with_file(sb, j, 1);
  harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::string xml = harness::read_file(file);
  EXPECT_NE(xml.find("             \t<Description></Description>\r\n"), std::string::npos);
  EXPECT_EQ(xml.find("Articol"), std::string::npos);
}

TEST(JournalSteps, ValuesCarryNoBlanksOfTheirWidths) {
  Sandbox sb;
  JournalUnit j;
  j.chart = {"411", "4111", "411101", "707"};
  j.journals[1] = {
      {.number = 10000, .debit = "411101", .credit = "707", .lei = -3.05, .day = 9},
      {.number = 10000, .debit = "4111", .credit = "707", .lei = 0.10, .day = 9},
  };
  harness::fs::path file = lay_with_file(sb, j, 1);
  harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::string xml = harness::read_file(file);
  // Two records of one note give two transactions of the same number.
  for (const char* want : {"<TransactionID>10000</TransactionID>\r\n", "<AccountID>411101</AccountID>\r\n",
                           "<AccountID>4111</AccountID>\r\n", "<AccountID>707</AccountID>\r\n",
                           "<Amount>-3.05</Amount>\r\n", "<CurrencyAmount>0.10</CurrencyAmount>\r\n",
                           "<SystemID>2</SystemID>\r\n", "<NumberOfEntries>2</NumberOfEntries>\r\n",
                           "<TotalDebit>-2.95</TotalDebit>\r\n"})
    EXPECT_NE(xml.find(want), std::string::npos) << want;
  size_t count = 0;
  for (size_t at = xml.find("<TransactionID>10000<"); at != std::string::npos; at = xml.find("<TransactionID>10000<", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
}

// The partner notes stand for the partner journals' transactions, which are
// counted from the partner ledgers (this unit keeps none): the notes
// themselves are neither counted nor written.
TEST(JournalSteps, AMonthOfPartnerNotesOnlyWritesNoTransaction) {
  Sandbox sb;
  JournalUnit j;
  j.journals[1] = {
      {.number = 905, .debit = "401", .credit = "5121", .lei = 50.00},
      {.number = 915, .debit = "5121", .credit = "4111", .lei = 25.25},
      {.number = 905, .debit = "401", .credit = "9", .lei = 1.00},
  };
  harness::fs::path file = lay_with_file(sb, j, 1);
  harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  expect_lines(harness::read_file(file),
              split_lines(earlier("audflcl2", 1)) + tail(11) + entries_totals("0", "0.00"));
}

// The chain's file as the later steps would finish it: the first step's
// header and accounts, empty partner sections, the journal step, and the
// ends the supplier and payments steps write.
TEST(JournalSteps, TheSectionFitsTheChainsDocumentAndThePublishedSchema) {
  Sandbox sb;
  JournalUnit j = january_unit();
  j.unit.accounts = {{"4111", 0, 0, months({{1, 119.00}})}, {"707", 0, 0, {}, months({{1, 119.00}})}};
  lay_journal_unit(sb, j);
  ASSERT_EQ(sb.run_deliverable("audflcl1", {"C", params(1, 2026)}, "k").exit_code, 0);
  harness::fs::path file = d406_dir(sb) / "406_0126.xml";
  // The partner master pieces of a unit without partners.
  harness::write_file(file, harness::read_file(file) + " \t\t<Customers>\r\n \t\t</Customers>\r\n \t\t<Suppliers>\r\n \t\t</Suppliers>\r\n");
  harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  harness::write_file(file, harness::read_file(file) +
                                "     </Journal>\r\n </GeneralLedgerEntries>\r\n <SourceDocuments><SalesInvoices>"
                                "</SalesInvoices><PurchaseInvoices></PurchaseInvoices><Payments></Payments>"
                                "<MovementOfGoods></MovementOfGoods></SourceDocuments>\r\n</AuditFile>\r\n");
  EXPECT_EQ(not_well_formed(file), "");
  EXPECT_EQ(schema_errors(file), std::vector<std::string>{});
  EntriesReadBack back = read_entries(file);
  EXPECT_EQ(back.number_of_entries, 1);  // note 905's transaction would come from the supplier ledger
  EXPECT_EQ(back.transactions, 1);
  EXPECT_EQ(back.debit_cents, 11900);
  EXPECT_EQ(back.credit_cents, 11900);
  EXPECT_EQ(back.total_debit, "119.00");
}

TEST(JournalSteps, AnyInputThatFailsLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    const char* program;
    int month;
    void (*spoil)(JournalUnit&, Sandbox&);
    const char* message;
  } cases[] = {
      {"journal absent", "audflcl2", 1, [](JournalUnit& j, Sandbox&) { j.journals.clear(); },
       "26DDDEMO.L01 absent."},
      {"journal not of records", "audflcl2", 1,
       [](JournalUnit&, Sandbox& sb) { harness::write_file(unit_dir(sb) / "26DDDEMO.L01", std::string(51, '\0')); },
       "Fisier 26DDDEMO.L01 corupt."},
      {"an amount that is no number", "audflcl2", 1,
       [](JournalUnit& j, Sandbox&) { j.journals[1][0].lei = std::nan(""); },
       "Fisier 26DDDEMO.L01 corupt: inregistrarea 1 are o suma eronata."},
      {"an amount of 1e300 lei", "audflcl2", 1, [](JournalUnit& j, Sandbox&) { j.journals[1][0].lei = 1e300; },
       "Fisier 26DDDEMO.L01 corupt: inregistrarea 1 are o suma eronata."},
      {"amounts that add up past what the D406 holds", "audflcl2", 1,
       [](JournalUnit& j, Sandbox&) { j.journals[1][0].lei = j.journals[1][1].lei = 6e15; },
       "Fisier 26DDDEMO.L01 corupt."},
      {"a day that is no day", "audflcl2", 1, [](JournalUnit& j, Sandbox&) { j.journals[1][0].day = 32; },
       "Fisier 26DDDEMO.L01 corupt."},
      {"a month that is no month", "audflcl2", 1, [](JournalUnit& j, Sandbox&) { j.journals[1][2].month = 13; },
       "Fisier 26DDDEMO.L01 corupt."},
      {"chart absent", "audflcl2", 1, [](JournalUnit& j, Sandbox&) { j.with_chart = false; },
       "26CONT00.BAL absent."},
      {"chart not of records", "audflcl2", 1,
       [](JournalUnit&, Sandbox& sb) { harness::write_file(unit_dir(sb) / "26CONT00.BAL", std::string(37, '\0')); },
       "Fisier 26CONT00.BAL corupt."},
      {"explanations not of records", "audflcl2", 1,
       [](JournalUnit& j, Sandbox& sb) {
         j.unit.header.explanations_kept = true;
         harness::write_file(unit_dir(sb) / "26EXPL00.BAL", std::string(63, '\0'));
       },
       "Fisier 26EXPL00.BAL corupt."},
      {"a quarter's month absent", "audflm02", 3, [](JournalUnit& j, Sandbox&) { j.journals.erase(2); },
       "26DDDEMO.L02 absent."},
      {"a month that ends no quarter", "audflm02", 2, [](JournalUnit&, Sandbox&) {}, "Numai la trimestru"},
      {"a period of another generation", "audflbl2", 1, [](JournalUnit&, Sandbox&) {},
       "Pentru 01/2026 folositi audflcl2."},
      {"a fiscal code that is no number", "audflcl2", 1,
       [](JournalUnit& j, Sandbox&) { j.unit.header.fiscal_code = std::nan(""); }, "Fisier ANTEDEMO.BAL corupt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    JournalUnit j = january_unit();
    j.journals[2] = j.journals[3] = j.journals[1];
    c.spoil(j, sb);
    lay_journal_unit(sb, j);
    c.spoil(j, sb);  // files written over the laid ones
    harness::fs::path file = d406_dir(sb) / (c.month == 1 ? "406_0126.xml" : c.month == 2 ? "406_0226.xml" : "406_0326.xml");
    const std::string before = earlier(c.program, c.month);
    harness::write_file(file, before);
    harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find(c.message), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(file), before);
  }
}

TEST(JournalSteps, AMissingD406FileIsReportedAndNotCreated) {
  Sandbox sb;
  lay_journal_unit(sb, january_unit());
  harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("406_0126.xml absent."), std::string::npos) << r.last().text();
  EXPECT_FALSE(harness::fs::exists(d406_dir(sb) / "406_0126.xml"));
}

}  // namespace

namespace {

// The bundled sample unit through the chain's first step and the journal
// step: every note of each month is written or counted.
TEST(JournalSteps, audflcl2_RunsOnTheSampleUnit) {
  for (int month = 1; month <= 3; ++month) {
    SCOPED_TRACE(month);
    Sandbox sb;
    ASSERT_EQ(sb.run(harness::bin_dir() / "mksample",
                     {"sample", (harness::source_dir() / "examples" / "sample").string(), sb.drive('C').string()})
                  .exit_code,
              0);
    char params[40], name[16];
    std::snprintf(params, sizeof params, "DEMO%02d26001C:\\GLX70\\DEMO\\", month);
    std::snprintf(name, sizeof name, "406_%02d26.xml", month);
    for (const char* program : {"audflcl1", "audfcsn", "audfspn"})
      ASSERT_EQ(sb.run_deliverable(program, {"C", params}, std::string(40, '\r')).exit_code, 0) << program;
    harness::Run r = sb.run_deliverable("audflcl2", {"C", params}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_NE(r.last().text().find("S-au adaugat notele contabile"), std::string::npos) << r.last().text();
    std::string xml = harness::read_file(sb.drive('C') / "xml" / "913572461" / name);
    EXPECT_NE(xml.find(" \t</MasterFiles>\r\n \t<GeneralLedgerEntries>\r\n"), std::string::npos);
    EXPECT_NE(xml.find("<TransactionID>"), std::string::npos);
  }
}

}  // namespace

namespace {

// A ledger's partner file aaXXDEMO.HHH in its folder beside GLX70.
template <class Values>
void write_partner_file(Sandbox& sb, const char* ledger, const char* kind, const std::vector<Values>& values) {
  std::vector<decltype(builders::make(values.front()))> records;
  for (const Values& v : values) records.push_back(builders::make(v));
  harness::write_file(sb.drive('C') / ledger / "DEMO" / (std::string("26") + kind + "DEMO.HHH"),
                      builders::bytes_of(records));
}

// A note whose row holds a partner number: its line on that partner's own
// account (customer 3 on 4111, supplier 3 on 401) carries the partner's
// identifier, as the master data lists it, and so does the transaction;
// every other line, and a row whose partner has no line of its own (note 3)
// or is in no ledger (note 4), stands for the unit itself. The advances set
// against their final invoices in the partner documents' notes (905: 401 =
// 4091, 915: 419 = 4111) are no document's posting: they are written as the
// same rows of an ordinary note, while the document's own posting (905: 607
// = 401) is left to the partner journals.
TEST(JournalSteps, APartnerNumberNamesThePartnerOnItsOwnAccountsLine) {
  Sandbox sb;
  JournalUnit j;
  j.journals[1] = {
      {.number = 1, .debit = "5121", .credit = "4111", .lei = 100.00, .day = 5, .partner = 3},
      {.number = 2, .debit = "401", .credit = "5121", .lei = 50.00, .day = 6, .partner = 3},
      {.number = 3, .debit = "5121", .credit = "707", .lei = 10.00, .day = 7, .partner = 3},
      {.number = 4, .debit = "5121", .credit = "4111", .lei = 5.00, .day = 8, .partner = 9},
      // Advances: received from customer 3 on 419, paid to supplier 3 on
      // 4091.
      {.number = 5, .debit = "5121", .credit = "419", .lei = 20.00, .day = 9, .partner = 3},
      {.number = 6, .debit = "4091", .credit = "5121", .lei = 30.00, .day = 9, .partner = 3},
      {.number = 905, .debit = "607", .credit = "401", .lei = 30.00, .day = 10, .partner = 3},
      {.number = 905, .debit = "401", .credit = "4091", .lei = 30.00, .day = 10, .partner = 3},
      {.number = 915, .debit = "419", .credit = "4111", .lei = 20.00, .day = 11, .partner = 3},
  };
  harness::fs::path file = lay_with_file(sb, j, 1);
  write_partner_file(sb, "CST5", "CL",
                     std::vector<builders::CustomerValues>{{.code = 3, .name = "CLIENT", .fiscal_code = "RO18590001"}});
  write_partner_file(sb, "SPL5", "FR",
                     std::vector<builders::SupplierValues>{
                         {.code = 3, .name = "FURNIZOR", .fiscal_code = "1850101223344", .account = 401}});
  harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();

  // The places of the identifiers in a transaction's lines: the header's,
  // then the debit line's and the credit line's CustomerID and SupplierID.
  constexpr size_t kHead = 9, kDebit = 15, kCredit = 38;
  auto with = [](std::vector<std::string> t, size_t at, const std::string& tag, const std::string& id) {
    t[at] = t[at].substr(0, t[at].find('<')) + "<" + tag + ">" + id + "</" + tag + ">";
    return t;
  };
  std::vector<std::string> receipt = transaction_lines({"1", "01", "2026-01-05", "1", "1", "5121", "4111", "100.00"}, true);
  receipt = with(with(receipt, kHead, "CustomerID", "0018590001"), kCredit, "CustomerID", "0018590001");
  std::vector<std::string> payment = transaction_lines({"2", "01", "2026-01-06", "2", "2", "401", "5121", "50.00"}, true);
  payment = with(with(payment, kHead + 1, "SupplierID", "031850101223344"), kDebit + 1, "SupplierID",
                 "031850101223344");
  std::vector<std::string> advance_in =
      transaction_lines({"5", "01", "2026-01-09", "5", "5", "5121", "419", "20.00"}, true);
  advance_in = with(with(advance_in, kHead, "CustomerID", "0018590001"), kCredit, "CustomerID", "0018590001");
  std::vector<std::string> advance_out =
      transaction_lines({"6", "01", "2026-01-09", "6", "6", "4091", "5121", "30.00"}, true);
  advance_out = with(with(advance_out, kHead + 1, "SupplierID", "031850101223344"), kDebit + 1, "SupplierID",
                     "031850101223344");
  std::vector<std::string> advance_paid_back =
      transaction_lines({"905", "01", "2026-01-10", "905", "8", "401", "4091", "30.00"}, true);
  advance_paid_back = with(with(with(advance_paid_back, kHead + 1, "SupplierID", "031850101223344"), kDebit + 1,
                                "SupplierID", "031850101223344"),
                           kCredit + 1, "SupplierID", "031850101223344");
  std::vector<std::string> advance_taken_back =
      transaction_lines({"915", "01", "2026-01-11", "915", "9", "419", "4111", "20.00"}, true);
  advance_taken_back = with(with(with(advance_taken_back, kHead, "CustomerID", "0018590001"), kDebit, "CustomerID",
                                 "0018590001"),
                            kCredit, "CustomerID", "0018590001");
  expect_lines(harness::read_file(file),
               split_lines(earlier("audflcl2", 1)) + tail(11) + entries_start("8", "265.00") + receipt +
                   payment + transaction_lines({"3", "01", "2026-01-07", "3", "3", "5121", "707", "10.00"}, true) +
                   transaction_lines({"4", "01", "2026-01-08", "4", "4", "5121", "4111", "5.00"}, true) + advance_in +
                   advance_out + advance_paid_back + advance_taken_back);
}

// A journal that posts the partner documents otherwise than the partner
// journals write them would give a file whose accounts do not roll
// forward: their VAT on 4427 or 4426 (the partner journals post 44282 and
// 44281), on an analytic account below the partners' own (411101 where
// the customers' records hold 4111), or a document under an ordinary note
// as well as in the ledger. The step stops, naming the note and what the
// partner journals post instead; the file stays as it was. So does a row
// of those notes that posts no document and leaves a partner's account
// without its partner (an advance set against its invoice, no partner or
// one the ledger lacks named): no section would name it.
TEST(JournalSteps, PartnerDocumentsPostedOtherwiseThanThePartnerJournalsStopTheStep) {
  struct Case {
    const char* what;
    std::vector<builders::Note> notes;
    const char* said;
  } const cases[] = {
      {"sales VAT on 4427",
       {{.number = 915, .debit = "4111", .credit = "707", .lei = 1000.00, .day = 5, .partner = 3},
        {.number = 915, .debit = "4111", .credit = "4427", .lei = 210.00, .day = 5, .partner = 3}},
       "Nota 915 din 05.01.2026 trece TVA documentelor clientilor pe 4427;\nsectiunile clientilor o trec pe 44282."},
      {"purchase VAT on 4426",
       {{.number = 905, .debit = "4426", .credit = "401", .lei = 19.00, .day = 6, .partner = 3}},
       "Nota 905 din 06.01.2026 trece TVA documentelor furnizorilor pe 4426;\nsectiunile furnizorilor o trec pe "
       "44281."},
      {"sales on 411101",
       {{.number = 915, .debit = "411101", .credit = "707", .lei = 1000.00, .day = 5, .partner = 3}},
       "Nota 915 din 05.01.2026 trece documente ale clientilor pe 411101;\nclientii au in fisier contul 4111.\n"
       "Puneti clientilor contul 411101 si reluati."},
      {"purchases on 40101",
       {{.number = 905, .debit = "607", .credit = "40101", .lei = 100.00, .day = 6, .partner = 3}},
       "Nota 905 din 06.01.2026 trece documente ale furnizorilor pe 40101;\nfurnizorii au in fisier contul 401."},
      {"an invoice under an ordinary note",
       {{.number = 17, .debit = "4111", .credit = "707", .lei = 1000.00, .day = 5, .partner = 3}},
       "Nota 17 din 05.01.2026 inregistreaza din nou documentul 1001\nal clientului 3 (1000.00 lei); documentele "
       "clientilor stau in nota 915."},
      {"a purchase under an ordinary note",
       {{.number = 18, .debit = "4426", .credit = "401", .lei = 1.90, .day = 6, .partner = 3}},
       "Nota 18 din 06.01.2026 inregistreaza din nou documentul 55\nal furnizorului 3 (1.90 lei); documentele "
       "furnizorilor stau in nota 905."},
      {"an advance set against its invoice in note 905 without its supplier",
       {{.number = 905, .debit = "401", .credit = "4091", .lei = 11.90, .day = 6}},
       "Nota 905 din 06.01.2026, randul 401 = 4091 de 11.90 lei:\nnu e contarea unui document al furnizorilor si "
       "nu numeste partenerul\ncontului 401 (partenerul randului: 0)."},
      {"an advance set against its invoice in note 915 naming no customer",
       {{.number = 915, .debit = "419", .credit = "4111", .lei = 100.00, .day = 5, .partner = 9}},
       "Nota 915 din 05.01.2026, randul 419 = 4111 de 100.00 lei:\nnu e contarea unui document al clientilor si "
       "nu numeste partenerul\ncontului 419 (partenerul randului: 9)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    JournalUnit j;
    j.chart = {"409", "4091", "411", "4111", "419", "401", "442", "4426", "4427", "512", "5121", "607", "707"};
    j.journals[1] = c.notes;
    // A receipt and a payment of the partners, which post nothing again.
    j.journals[1].push_back({.number = 1, .debit = "5121", .credit = "4111", .lei = 1210.00, .day = 5, .partner = 3});
    j.journals[1].push_back({.number = 2, .debit = "401", .credit = "5121", .lei = 11.90, .day = 6, .partner = 3});
    harness::fs::path file = lay_with_file(sb, j, 1);
    write_partner_file(sb, "CST5", "CL",
                       std::vector<builders::CustomerValues>{{.code = 3, .name = "CLIENT", .fiscal_code = "RO18590001"}});
    write_partner_file(sb, "SPL5", "FR",
                       std::vector<builders::SupplierValues>{
                           {.code = 3, .name = "FURNIZOR", .fiscal_code = "1850101223344", .account = 401}});
    // Invoice 1001 of 1,210.00 (VAT 210.00) on the 5th, purchase 55 of
    // 11.90 (VAT 1.90) on the 6th.
    harness::write_file(sb.drive('C') / "CST5" / "DEMO" / "26CFDEMO.F01",
                        builders::bytes_of(std::vector<customer_invoice>{builders::invoice_line(
                            {.partner = 3, .number = 1001, .day = 5, .value_with_vat = 121000, .vat_amount = 21000})}));
    harness::write_file(sb.drive('C') / "SPL5" / "DEMO" / "26FFDEMO.F01",
                        builders::bytes_of(std::vector<supplier_document>{builders::supplier_line(
                            {.partner = 3, .number = 55, .day = 6, .value_with_vat = 1190, .vat_amount = 190})}));
    harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find(c.said), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(file), earlier("audflcl2", 1));
  }
}


// The transactions are formatted a batch of rows at a time on several
// threads and appended in the rows' order: batches of one and of three
// rows on two and four threads, across the months of a quarter, give the
// file the single thread writes, descriptions and partners included.
TEST(JournalSteps, TransactionsFormattedOnSeveralThreadsComeOutInTheRowsOrder) {
  struct Case {
    const char* program;
    int month;
  } const cases[] = {{"audflcl2", 1}, {"audflm02", 3}};
  const std::vector<std::string> debits = {"5121", "401", "4111", "4091", "5121", "4111", "8035"};
  const std::vector<std::string> credits = {"4111", "5121", "707", "5121", "419", "707", "707"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    JournalUnit j;
    j.unit.header.explanations_kept = true;
    j.unit.header.chart_index = 117;
    j.explanations = {{7, "Incasare & plata"}, {8, plat::utf8_to_cp852("Încasare ţară")}};
    for (int m = c.month - (c.month == 3 ? 2 : 0); m <= c.month; ++m)
      for (uint16_t i = 0; i < 40; ++i)
        j.journals[m].push_back({.number = static_cast<uint16_t>(1 + i / 2),
                                 .debit = debits[i % debits.size()],
                                 .credit = credits[i % credits.size()],
                                 .lei = 10.00 * (i + 1) + 0.01 * m,
                                 .day = static_cast<uint8_t>(1 + i % 28),
                                 .explanation = static_cast<uint16_t>(6 + i % 4),
                                 .partner = i % 5 == 4 ? 9u : 3u});
    std::string single;
    for (const auto& [threads, batch] : {std::pair{"0", "256"}, {"2", "1"}, {"4", "3"}, {"4", "1000"}}) {
      SCOPED_TRACE(std::string(threads) + " threads, batches of " + batch);
      Sandbox sb;
      harness::fs::path file = lay_with_file(sb, j, c.month, c.program);
      write_partner_file(sb, "CST5", "CL",
                         std::vector<builders::CustomerValues>{{.code = 3, .name = "CLIENT", .fiscal_code = "RO18590001"}});
      write_partner_file(sb, "SPL5", "FR",
                         std::vector<builders::SupplierValues>{
                             {.code = 3, .name = "FURNIZOR", .fiscal_code = "1850101223344", .account = 401}});
      sb.set_env("SUITE_JOURNAL_THREADS", threads);
      sb.set_env("SUITE_JOURNAL_BATCH", batch);
      harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, 2026)}, "k");
      ASSERT_EQ(r.exit_code, 0) << r.last().text();
      const std::string xml = harness::read_file(file);
      if (single.empty()) {
        single = xml;
        // Every row but those of class 8, in the journals' order.
        std::vector<std::string> ids;
        for (const std::string& l : split_lines(xml))
          if (l.find("<SystemID>") != std::string::npos) ids.push_back(l.substr(l.find('>') + 1));
        std::vector<std::string> expected;
        for (const auto& [m, notes] : j.journals)
          for (size_t i = 0; i < notes.size(); ++i) {
            if (notes[i].debit == "8035") continue;
            const std::string month = c.month == 3 ? std::string("0") + char('0' + m) + "-" : "";
            expected.push_back(month + std::to_string(i + 1) + "</SystemID>");
          }
        EXPECT_EQ(ids, expected);
        EXPECT_NE(xml.find("<CustomerID>0018590001</CustomerID>"), std::string::npos);
        EXPECT_NE(xml.find("<Description>Încasare ţară</Description>"), std::string::npos);
      } else {
        EXPECT_TRUE(xml == single) << "the file differs from the single thread's";
      }
    }
  }
}

}  // namespace

// A January of `rows` cash sales, a note of one row each.
JournalUnit cash_sales(uint16_t rows) {
  JournalUnit j;
  for (uint16_t i = 0; i < rows; ++i)
    j.journals[1].push_back({.number = static_cast<uint16_t>(1 + i),
                             .debit = "5121",
                             .credit = "707",
                             .lei = 100.00 + i,
                             .day = static_cast<uint8_t>(1 + i % 28)});
  return j;
}

// A disk that fills while the threads append the transactions stops the
// step with the write error and leaves the file as it was, byte for byte,
// wherever the write fails (the transactions take several of the
// writer's buffers, so the failing write is a thread's).
TEST(JournalSteps, ADiskFullWhileThreadsAppendLeavesTheFileAsItWas) {
  const JournalUnit j = cash_sales(1500);
  std::string before;
  size_t added = 0;
  {
    Sandbox sb;
    harness::fs::path file = lay_with_file(sb, j, 1);
    before = harness::read_file(file);
    sb.set_env("SUITE_JOURNAL_THREADS", "3");
    sb.set_env("SUITE_JOURNAL_BATCH", "1");
    ASSERT_EQ(sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k").exit_code, 0);
    added = harness::read_file(file).size() - before.size();
    ASSERT_GT(added, 3u * 256 * 1024);
  }
  for (size_t n : {added / 3, added / 2 + 7, added - 300}) {
    SCOPED_TRACE("failing after " + std::to_string(n) + " bytes");
    Sandbox sb;
    harness::fs::path file = lay_with_file(sb, j, 1);
    sb.set_env("SUITE_JOURNAL_THREADS", "3");
    sb.set_env("SUITE_JOURNAL_BATCH", "1");
    sb.set_env("SUITE_FAIL_WRITES_AFTER", std::to_string(n));
    harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find("EROARE de SCRIERE pe DISC sau DISC PLIN"), std::string::npos) << r.last().text();
    EXPECT_TRUE(harness::read_file(file) == before) << "the file is not as it was";
  }
}

// The step ended while a thread appends, by a refusal on the program's own
// thread (as when the journal changed between the two passes) or by a
// signal: a thread's write waits until the file is put back, then goes on
// (the test hook), and finds the writes shut. Each time the file is as it
// was, byte for byte; a refusal ends with code 1 and the reason on screen.
TEST(JournalSteps, AStopWhileThreadsAppendLeavesTheFileAsItWas) {
  const uint16_t rows = 3000;
  const JournalUnit j = cash_sales(rows);
  std::string before;
  size_t batch = 0;
  {
    Sandbox sb;
    harness::fs::path file = lay_with_file(sb, j, 1);
    before = harness::read_file(file);
    ASSERT_EQ(sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k").exit_code, 0);
    // Rows enough that a batch's transactions fill the writer's buffer
    // (256 KB) and more: each batch is written as it comes.
    batch = 2 * 256 * 1024 / ((harness::read_file(file).size() - before.size()) / rows) + 1;
    ASSERT_LT(4 * batch, rows);
  }
  const size_t batches = rows / batch;
  for (size_t at : {size_t{1}, batches / 2, batches})
    for (int sig : {0, SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE("batch " + std::to_string(at) + " of " + std::to_string(batches) + ", signal " + std::to_string(sig));
      Sandbox sb;
      harness::fs::path file = lay_with_file(sb, j, 1);
      sb.set_env("SUITE_JOURNAL_THREADS", "3");
      sb.set_env("SUITE_JOURNAL_BATCH", std::to_string(batch));
      sb.set_env("SUITE_JOURNAL_STOP_AT_BATCH", std::to_string(at) + ":" + std::to_string(sig));
      harness::Run r = sb.run_deliverable("audflcl2", {"C", params(1, 2026)}, "k");
      if (sig == 0) {
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.last().text().find("corupt"), std::string::npos) << r.last().text();
      } else {
        EXPECT_NE(r.exit_code, 0);
      }
      EXPECT_TRUE(harness::read_file(file) == before) << "the file is not as it was";
    }
}
