// The complete monthly files audflal, audflbl and audflcl, end to end: the
// whole document in one run, its tax table, the prompts' ranges and order,
// and the inputs read before the file is touched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "tests/auditfile_ledger/journal_unit.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/harness.h"

namespace {

using namespace ledger_test;
using builders::Note;
using harness::Sandbox;

// A transaction of the complete monthly file (blanks only): the BatchID
// is the note number.
std::vector<std::string> transaction(const Tx& t) {
  // The parameter is const, so the batch goes into a copy. A batch set by the caller is
  // overwritten, which keeps it from disagreeing with the id in an expected transaction.
  Tx with_batch = t;
  with_batch.batch = t.id;
  return transaction_lines(with_batch, false);
}

// The one code fills both of the first two arguments of flat_tax_entry, so an expected entry needs
// just a code and an amount already written as text, such as 602 and 1500.00.
std::vector<std::string> flat_entry(const std::string& type, const std::string& amount) {
  return flat_tax_entry(type, type, amount);
}

// These lines do not depend on the unit's data. They are compared as whole lines, so the leading
// blank counts. The last one opens the element that kEnd closes, and the totals and the journal go
// between them.
const std::vector<std::string> kAfterTaxTable = {
    " <UOMTable></UOMTable>",
    " <AnalysisTypeTable></AnalysisTypeTable>",
    " <MovementTypeTable></MovementTypeTable>",
    " <Products></Products>",
    " <Owners />",
    " <Assets />",
    " </MasterFiles>",
    " <GeneralLedgerEntries>",
};

// A single total serves both sides because a note has one debit account, one credit account and
// one amount: notes of 119.00 and 20.00 give 139.00 in debit and 139.00 in credit.
std::vector<std::string> totals(const std::string& count, const std::string& total) {
  return {
      "     <NumberOfEntries>" + count + "</NumberOfEntries>",
      "     <TotalDebit>" + total + "</TotalDebit>",
      "     <TotalCredit>" + total + "</TotalCredit>",
  };
}

// The closing tag is not here: a test that expects a journal adds it after the transactions, and
// the month without transactions leaves out both.
const std::vector<std::string> kJournalOpen = {
    "     <Journal>",
    "         <JournalID>0</JournalID>",
    "         <Description>JurnalContabil</Description>",
    "         <Type>JC</Type>",
};

// The two adjacent literals after the first line are joined by the language into one string, so
// this holds three lines, not four. A comma between them would make the comparison fail.
const std::vector<std::string> kEnd = {
    " </GeneralLedgerEntries>",
    " <SourceDocuments><SalesInvoices></SalesInvoices><PurchaseInvoices></PurchaseInvoices><Payments></Payments>"
    "<MovementOfGoods></MovementOfGoods></SourceDocuments>",
    "</AuditFile>",
};

// The lines from " <Customers></Customers>" on.
std::vector<std::string> after_accounts(const std::string& file) {
  // The marker must match a whole line, leading blank included. If it is missing, the result is an
  // empty vector, so the caller's comparison or size check fails instead of reading past the end.
  std::vector<std::string> lines = split_lines(file);
  auto at = std::find(lines.begin(), lines.end(), " <Customers></Customers>");
  return std::vector<std::string>(at, lines.end());
}

// February 2028: 444 with a credit balance of 1500.00, 4111 and 707 with
// the month's sale; notes 1 (29/02, 4111 / 707, 119.00), 2 (8035 / 707,
// 5.00) and 3 (10/02, 401 / 5121, 20.00).
JournalUnit february_2028() {
  // The year matters: 2028 is a leap year, so note 1 can fall on day 29 and the period must end on
  // 2028-02-29.
  JournalUnit j;
  j.unit.year = 2028;
  j.chart.push_back("444");
  // Account 444 starts with 1000.00 in credit and gains 500.00 in February, which makes the
  // 1500.00 expected under tax code 602. Notes 2 and 3 have no counterpart in these turnovers.
  j.unit.accounts = {
      {"444", 0, 1000.00, {}, months({{2, 500.00}})},
      {"4111", 100.00, 0, months({{2, 119.00}})},
      {"707", 0, 0, {}, months({{2, 119.00}})},
  };
  // The records stand in note order but not in day order (29, 3, 10). The expected file keeps note
  // 1 before note 3, which shows that the default sort does not go by day.
  j.journals[2] = {
      {.number = 1, .debit = "4111", .credit = "707", .lei = 119.00, .day = 29},
      {.number = 2, .debit = "8035", .credit = "707", .lei = 5.00, .day = 3},
      {.number = 3, .debit = "401", .credit = "5121", .lei = 20.00, .day = 10},
  };
  return j;
}

// Enter at each of the five prompts, then the key that ends the program.
const std::string kEnterEverywhere = "\r\r\r\r\rk";

// The head and a few landmarks are checked one at a time; from the customers line to the end the
// file is compared line by line, so an extra, missing or moved line there fails. The account lines
// between them are covered by the well-formedness and schema checks.
TEST(CompleteMonthly, audflcl_WritesAWholeDocumentWithEnterAtEveryPrompt) {
  Sandbox sb;
  lay_journal_unit(sb, february_2028());
  harness::Run r = sb.run_deliverable("audflcl", {"C", params(2, 2028)}, kEnterEverywhere);
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_NE(r.last().text().find("Cautati pentru import fisierul C:\\xml\\12345674\\406_0228.xml"), std::string::npos)
      << r.last().text();
  EXPECT_NE(r.last().text().find("SFARSIT PROGRAM"), std::string::npos);
  harness::fs::path file = d406_dir(sb) / "406_0228.xml";
  std::string xml = harness::read_file(file);
  EXPECT_EQ(xml.find('\t'), std::string::npos);
  std::vector<std::string> lines = split_lines(xml);
  // Stops the test here if the file is too short, since the next check takes an iterator five
  // lines in.
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{
                "<?xml version='1.0'?>",
                "<!-- Declaratie 406 obtinuta cu programul KIVO -->",
                "<AuditFile",
                " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'",
                " xmlns='mfp:anaf:dgti:d406:declaratie:v1'",
            }));
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "         <SelectionStartDate>2028-02-01</SelectionStartDate><SelectionEndDate>2028-02-29"
                      "</SelectionEndDate>"),
            lines.end());
  // Stamped as every D406 file: the period's last day and its year.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "     <AuditFileDateCreated>2028-02-29</AuditFileDateCreated>"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "     <SoftwareVersion>2028</SoftwareVersion>"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " <MasterFiles>"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " </GeneralLedgerAccounts>"), lines.end());
  // Note 2 (class 8) counts nowhere; notes 1 and 3 in the order the sort
  // gives (month, year, note).
  std::vector<std::string> want =
      std::vector<std::string>{" <Customers></Customers>", " <Suppliers></Suppliers>", " <TaxTable>"} +
      flat_entry("602", "1500.00") + flat_entry("000", "0.00") + std::vector<std::string>{" </TaxTable>"} +
      kAfterTaxTable +
      totals("2", "139.00") + kJournalOpen + transaction({"1", "02", "2028-02-29", "", "1", "4111", "707", "119.00"}) +
      transaction({"3", "02", "2028-02-10", "", "3", "401", "5121", "20.00"}) +
      std::vector<std::string>{"     </Journal>"} + kEnd;
  // The 139.00 is 119.00 + 20.00, without the 5.00 of note 2. Note 3 keeps its own number although
  // it is the second transaction written: leaving out a record does not renumber those after it.
  EXPECT_EQ(after_accounts(xml), want);

  EXPECT_EQ(not_well_formed(file), "");
  EXPECT_EQ(schema_errors(file), std::vector<std::string>{});
  EntriesReadBack back = read_entries(file);
  // The header is held against what is counted in the written entries, not against the expected
  // text, so the two checks fail independently. Sums are compared in cents, which avoids rounding
  // differences.
  EXPECT_EQ(back.number_of_entries, back.transactions);
  EXPECT_EQ(back.debit_cents, cents(back.total_debit));
  EXPECT_EQ(back.credit_cents, cents(back.total_credit));
}

// February 2028's unit moved to another month and year: its journal and
// its turnovers of February become those of the month.
JournalUnit moved(JournalUnit j, int month, int year) {
  // The unit is taken by value, so the caller's stays as it was. Day 29 of note 1 must exist in
  // the target month; it does in February 2024, October 2025 and February 2028.
  j.unit.year = year;
  for (builders::Account& a : j.unit.accounts) {
    // Turnovers are indexed from zero: February is 1 and October is 9. For month 2 the swap
    // exchanges an element with itself and changes nothing.
    std::swap(a.debit[1], a.debit[month - 1]);
    std::swap(a.credit[1], a.credit[month - 1]);
  }
  // The notes are taken out before the key is erased and put back last. With month 2 the old and
  // new keys are the same, so erasing after the assignment would lose the journal.
  auto notes = std::move(j.journals[2]);
  j.journals.erase(2);
  j.journals[month] = std::move(notes);
  return j;
}

// Three programs on three editions of the data make nine runs, of which the three matching pairs
// must succeed and the other six must be refused.
TEST(CompleteMonthly, EveryGenerationDemandsItsDeclarationData) {
  struct Case {
    const char* program;
    const DeclarationEdition* edition;
    int month, year;  // a month the program serves
  } cases[] = {{"audflal", &decl_2024_jul_2025, 2, 2024},
               {"audflbl", &decl_aug_dec_2025, 10, 2025},
               {"audflcl", &decl_2026, 2, 2028}};
  for (const Case& c : cases) {
    for (const Case& data : cases) {
      SCOPED_TRACE(std::string(c.program) + " on " + data.edition->period);
      Sandbox sb;
      JournalUnit j = moved(february_2028(), c.month, c.year);
      // The month stays one that the program serves and just the edition changes, so a refusal
      // comes from the declaration data and not from the period.
      j.unit.edition = data.edition;
      lay_journal_unit(sb, j);
      harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, c.year)}, kEnterEverywhere);
      // This compares addresses: a pair matches when both cases point to the same edition object.
      bool own = c.edition == data.edition;
      EXPECT_EQ(r.exit_code, own ? 0 : 1);
      char file[16], record[16];
      std::snprintf(file, sizeof file, "406_%02d%02d.xml", c.month, c.year % 100);
      std::snprintf(record, sizeof record, "%02dXXDEMO.BAL", c.year % 100);
      // The sandbox is new for this pair, so a file found after a refusal could only have been
      // written by the refused run.
      EXPECT_EQ(harness::fs::exists(d406_dir(sb) / file), own) << r.last().text();
      if (!own) {
        EXPECT_NE(r.last().text().find("Fisier " + std::string(record) + " al editiei " + data.edition->served),
                  std::string::npos);
      }
    }
  }
}

// Keys: the order, the first and last day, the first and last note.
std::vector<std::string> ids_written(const JournalUnit& j, int month, const std::string& keys) {
  Sandbox sb;
  lay_journal_unit(sb, j);
  harness::Run r = sb.run_deliverable("audflcl", {"C", params(month, j.unit.year)}, keys + "k");
  // An EXPECT and not an ASSERT, because the fatal form returns without a value and cannot be used
  // in a function that returns one.
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  std::vector<std::string> ids;
  char name[16];
  std::snprintf(name, sizeof name, "406_%02d%02d.xml", month, j.unit.year % 100);
  // The prefix is 13 blanks plus the 10 characters of the opening tag, 23 in all, and the closing
  // tag takes 11. A line of 35 characters therefore leaves an id of one.
  for (const std::string& l : split_lines(harness::read_file(d406_dir(sb) / name)))
    if (l.rfind("             <SystemID>", 0) == 0) ids.push_back(l.substr(23, l.size() - 23 - 11));
  return ids;
}

TEST(CompleteMonthly, ThePromptsChooseTheNotesAndTheirOrder) {
  // March 2026, by SystemID (the record's place): 1 note 5 of day 9,
  // 2 note 3 of day 10, 3 note 7 of 28 February, 4 note 3 of day 12, 5 an
  // empty record, 6 note 1 of day 13, 7 note 6 of day 12, 8 note 65535.
  JournalUnit j;
  // Records 2 and 4 share note 3, so the sorted case also shows that equal notes keep the file's
  // order: ids 3, 6, 2, 4, 1, 7, 8. Record 5 has number 0 and is expected in none of the lists,
  // yet it still takes up id 5.
  j.journals[3] = {
      {.number = 5, .debit = "4111", .credit = "707", .lei = 1.00, .day = 9},
      {.number = 3, .debit = "4111", .credit = "707", .lei = 1.00, .day = 10},
      {.number = 7, .debit = "4111", .credit = "707", .lei = 1.00, .day = 28, .month = 2},
      {.number = 3, .debit = "4111", .credit = "707", .lei = 1.00, .day = 12},
      {.number = 0, .debit = "4111", .credit = "707"},
      {.number = 1, .debit = "4111", .credit = "707", .lei = 1.00, .day = 13},
      {.number = 6, .debit = "4111", .credit = "707", .lei = 1.00, .day = 12},
      {.number = 65535, .debit = "4111", .credit = "707", .lei = 1.00, .day = 31},
  };
  // In the refusals case the accepted answers are order 2, first day 5, Enter, first note 2 and
  // Enter. That drops record 6, which is note 1, and the empty record 5, leaving 1, 2, 3, 4, 7, 8.
  struct Case {
    const char* name;
    std::string keys;
    std::vector<std::string> ids;
  } cases[] = {
      {"everything, sorted by month, year and note", "1\r\r\r\r\r", {"3", "6", "2", "4", "1", "7", "8"}},
      {"everything, in the file's order", "2\r\r\r\r\r", {"1", "2", "3", "4", "6", "7", "8"}},
      {"days 10 to 12: the note of February whatever its day", "6\r" "10\r" "12\r" "\r\r", {"2", "3", "4", "7"}},
      {"notes 3 to 6", "2\r" "\r\r" "3\r" "6\r", {"1", "2", "4", "7"}},
      {"the last note the journal can hold", "2\r" "\r\r" "65535\r" "\r", {"8"}},
      {"refusals asked again: order 0 and 7, day 32, a last day before the first, note 0, a last note before "
       "the first, a note above 65535",
       "0\r" "7\r" "2\r" "32\r" "05\r" "04\r" "\r" "0\r" "65536\r" "2\r" "1\r" "\r",
       {"1", "2", "3", "4", "7", "8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ids_written(j, 3, c.keys), c.ids);
  }
}

TEST(CompleteMonthly, AMonthWithoutTransactionsStillGivesAWholeDocument) {
  Sandbox sb;
  JournalUnit j;
  j.unit.accounts = {{"4111", 100.00}, {"4423", 0, 0, {}, months({{1, 3.00}})}};
  // The month needs a journal with a record in it, since an absent journal is refused. This note
  // touches class 8, so it is left out and its 12.00 does not reach the totals.
  j.journals[1] = {{.number = 4, .debit = "901", .credit = "8035", .lei = 12.00}};
  lay_journal_unit(sb, j);
  harness::Run r = sb.run_deliverable("audflcl", {"C", params(1, 2026)}, kEnterEverywhere);
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  harness::fs::path file = d406_dir(sb) / "406_0126.xml";
  std::string xml = harness::read_file(file);
  // No tax account of the five holds a balance (4423 is not one of them):
  // the single entry 000; a Journal holds at least one transaction, so
  // there is none.
  std::vector<std::string> want =
      std::vector<std::string>{" <Customers></Customers>", " <Suppliers></Suppliers>", " <TaxTable>"} +
      flat_entry("000", "0.00") + std::vector<std::string>{" </TaxTable>"} + kAfterTaxTable + totals("0", "0.00") +
      kEnd;
  EXPECT_EQ(after_accounts(xml), want);
  EXPECT_EQ(not_well_formed(file), "");
  EXPECT_EQ(schema_errors(file), std::vector<std::string>{});
}

TEST(CompleteMonthly, EachTaxAccountWithABalanceGivesItsEntry) {
  Sandbox sb;
  JournalUnit j;
  // The amount is credit less debit, opening balance and turnover together: 4316 gives 20.00 and
  // 4315 gives -30.00. The 60.00 of 44401 gets no entry and is not added to the 10.00 of 444.
  j.unit.accounts = {
      {"444", 0, 10.00},
      {"4316", 0, 0, {}, months({{1, 20.00}})},
      {"4315", 0, 0, months({{1, 30.00}})},  // a debit balance: negative
      {"447", 0, 40.00},
      {"436", 0, 50.00},
      {"44401", 0, 60.00},  // an analytic account: not the account itself
  };
  j.journals[1] = {{.number = 1, .debit = "4111", .credit = "707", .lei = 1.00}};
  lay_journal_unit(sb, j);
  harness::Run r = sb.run_deliverable("audflcl", {"C", params(1, 2026)}, kEnterEverywhere);
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::vector<std::string> lines = after_accounts(harness::read_file(d406_dir(sb) / "406_0126.xml"));
  ASSERT_GT(lines.size(), 100u);
  // The slice skips the customers and suppliers lines and takes 98: the two table tags and six
  // entries of 16 lines. If the length of an entry changes, the bound of 100 must change too.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 100),
            std::vector<std::string>{" <TaxTable>"} + flat_entry("602", "10.00") + flat_entry("432", "20.00") +
                flat_entry("412", "-30.00") + flat_entry("810", "40.00") + flat_entry("480", "50.00") +
                flat_entry("000", "0.00") + std::vector<std::string>{" </TaxTable>"});
}

TEST(CompleteMonthly, AnyInputThatFailsLeavesAnEarlierFileAsItWas) {
  // Both bad amounts sit at index 1, the record the message calls 2. It is the class 8 note that
  // the file would leave out, so amounts are checked even in notes that are not written. The value
  // 1e16 is the smallest with seventeen integer digits.
  struct Case {
    const char* name;
    void (*spoil)(JournalUnit&);
    std::string keys;
    const char* message;
  } cases[] = {
      {"journal absent", [](JournalUnit& j) { j.journals.clear(); }, "1\r", "28DDDEMO.L02 absent."},
      {"chart absent", [](JournalUnit& j) { j.with_chart = false; }, "1\r\r\r\r\r", "28CONT00.BAL absent."},
      {"a note's amount that is no number", [](JournalUnit& j) { j.journals[2][1].lei = std::nan(""); },
       "1\r\r\r\r\r", "Fisier 28DDDEMO.L02 corupt: inregistrarea 2 are o suma eronata."},
      {"a note's amount of seventeen integer digits", [](JournalUnit& j) { j.journals[2][1].lei = 1e16; },
       "1\r\r\r\r\r", "Fisier 28DDDEMO.L02 corupt: inregistrarea 2 are o suma eronata."},
      {"x at an account the chart lacks",
       [](JournalUnit& j) { j.unit.accounts.push_back({"4099", 0, 0, months({{2, 1.00}})}); }, "x",
       "Nu gasesc contul 4099"},
      {"archive absent", [](JournalUnit& j) { j.unit.with_archive = false; }, "", "28AADEMO.BAL absent."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    JournalUnit j = february_2028();
    // The unit must be spoiled before it is laid out, because the change is made to the
    // description from which the input files are written.
    c.spoil(j);
    lay_journal_unit(sb, j);
    harness::fs::path file = d406_dir(sb) / "406_0228.xml";
    const std::string earlier = "<AuditFile>an earlier file</AuditFile>\r\n";
    // The earlier file carries text the program would not write, so the last comparison catches a
    // rewrite, a truncation or a deletion, even when the run shows the right message.
    harness::write_file(file, earlier);
    harness::Run r = sb.run_deliverable("audflcl", {"C", params(2, 2028)}, c.keys + "k");
    // 0 where the user stops it (Esc, x), 1 where it refuses.
    EXPECT_LE(r.exit_code, 1);
    EXPECT_NE(r.last().text().find(c.message), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(file), earlier);
  }
}

}  // namespace
