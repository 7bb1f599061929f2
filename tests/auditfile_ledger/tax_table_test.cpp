// The tax-table program audflal4, end to end: the credit balances of the
// tax and contribution accounts at the end of the month, appended as flat
// tax amounts; the refusals that leave the file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "auditfile/ledger/tax_table.h"
#include "tests/auditfile_ledger/journal_unit.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/d406_prefix.h"
#include "tests/harness/harness.h"

namespace {

using namespace ledger_test;
using harness::Sandbox;

std::vector<std::string> entry(const std::string& type, const std::string& description, const std::string& amount) {
  return flat_tax_entry(type, description, amount);
}

// The file as the earlier pieces leave it for audflal4: up to the
// suppliers, a month of 2025.
std::string earlier(int month = 1) {
  harness::D406Unit u;
  u.month = month;
  u.year = 2025;
  return harness::d406_prefix(u, harness::part_before("audflal4"));
}

// A unit of 2025 with declaration data of generation A, the one audflal4
// demands, and an earlier file of the month.
harness::fs::path lay(Sandbox& sb, const std::vector<builders::Account>& accounts, int month) {
  UnitValues v;
  v.year = 2025;
  v.edition = &decl_2024_jul_2025;
  v.accounts = accounts;
  lay_unit(sb, v);
  char name[16];
  std::snprintf(name, sizeof name, "406_%02d25.xml", month);
  harness::fs::path file = d406_dir(sb) / name;
  harness::write_file(file, earlier(month));
  return file;
}

// 4411: 100.00 opening credit, 50.00 credit and 20.00 debit in January;
// 444: 30.00 debit in January (a debit balance); 44231, an analytic
// account of 4423, which does not count for 4423; 4315: 40.00 credit in
// March; 436 and 4418 nothing.
const std::vector<builders::Account> kAccounts = {
    {"4411", 0, 100.00, months({{1, 20.00}}), months({{1, 50.00}})},
    {"444", 0, 0, months({{1, 30.00}})},
    {"44231", 0, 0, {}, months({{1, 999.00}})},
    {"4315", 0, 0, {}, months({{3, 40.00}})},
    {"4111", 500.00, 0, months({{1, 10.00}})},
};

TEST(TaxTable, audflal4_AppendsTheTaxAccountsCreditBalances) {
  struct Case {
    int month;
    std::vector<std::string> lines;
    const char* keys = "k";
  } cases[] = {
      {1, split_lines(earlier()) + std::vector<std::string>{"    <TaxTable>"} +
              entry("100", "Impozit pe profit", "130.00") + entry("301", "Taxa pe valoarea adaugata-lunar", "0.00") +
              entry("602", "Impozit pe veniturile din salarii si asimilate salariilor", "-30.00") +
              std::vector<std::string>{" </TaxTable>"}},
      {7, split_lines(earlier(7)) + std::vector<std::string>{"    <TaxTable>"} +
               entry("100", "Impozit pe profit", "130.00") + entry("301", "Taxa pe valoarea adaugata-lunar", "0.00") +
               entry("602", "Impozit pe veniturile din salarii si asimilate salariilor", "-30.00") +
               entry("410", "Contributia de asigurari sociale", "40.00") + std::vector<std::string>{" </TaxTable>"},
       // The key script ends at the last "press a key": the part is
       // written, so 0 all the same.
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    Sandbox sb;
    harness::fs::path file = lay(sb, kAccounts, c.month);
    harness::Run r = sb.run_deliverable("audflal4", {"C", params(c.month, 2025)}, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_NE(r.last().text().find("S-a adaugat Tabelul de Taxe in fisierul"), std::string::npos);
    EXPECT_NE(r.last().text().find("SFARSIT PROGRAM"), std::string::npos);
    expect_lines(harness::read_file(file), c.lines);
  }
}

TEST(TaxTable, ZeroBalancesLeaveTheVatEntryAlone) {
  Sandbox sb;
  harness::fs::path file = lay(sb, {{"4111", 500.00}, {"4423", 0, 0, months({{1, 5.00}}), months({{1, 5.00}})}}, 1);
  harness::Run r = sb.run_deliverable("audflal4", {"C", params(1, 2025)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  expect_lines(harness::read_file(file), split_lines(earlier()) + std::vector<std::string>{"    <TaxTable>"} +
                                            entry("301", "Taxa pe valoarea adaugata-lunar", "0.00") +
                                            std::vector<std::string>{" </TaxTable>"});
}

TEST(TaxTable, RefusalsLeaveTheFileAsItWas) {
  struct Case {
    const char* name;
    std::vector<builders::Account> accounts;
    const DeclarationEdition* edition;
    std::string keys;
    const char* message;
  } cases[] = {
      {"x at an account the chart lacks", {{"4099", 0, 0, months({{1, 1.00}})}, {"444", 0, 5.00}},
       &decl_2024_jul_2025, "x", "Nu gasesc contul 4099"},
      {"an amount that is no number", {{"444", 0, std::nan("")}}, &decl_2024_jul_2025, "k",
       "Fisier 25AADEMO.BAL corupt: inregistrarea 1 are o suma eronata."},
      {"an amount of 230 digits", {{"444", 0, 1e228}}, &decl_2024_jul_2025, "k",
       "Fisier 25AADEMO.BAL corupt: inregistrarea 1 are o suma eronata."},
      {"balances that add up past what the D406 holds", {{"444", 0, 6e15}, {"444", 0, 6e15}}, &decl_2024_jul_2025,
       "k", "Fisier 25AADEMO.BAL corupt."},
      {"declaration data of another generation", {{"444", 0, 5.00}}, &decl_aug_dec_2025, "k",
       "Fisier 25XXDEMO.BAL al editiei august-decembrie 2025"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    UnitValues v;
    v.year = 2025;
    v.edition = c.edition;
    v.accounts = c.accounts;
    lay_unit(sb, v);
    harness::fs::path file = d406_dir(sb) / "406_0125.xml";
    harness::write_file(file, earlier());
    harness::Run r = sb.run_deliverable("audflal4", {"C", params(1, 2025)}, c.keys);
    // 0 where the user stops it (Esc, x), 1 where it refuses.
    EXPECT_LE(r.exit_code, 1);
    EXPECT_NE(r.last().text().find(c.message), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(file), earlier());
  }
}

// An account the chart lacks, with turnover, stops the program as it stops
// every D406 program, naming the chart accounts it may be posted to; one
// without balance or turnover is passed over.
TEST(TaxTable, AnAccountTheChartLacksStopsTheProgramUnlessItIsEmpty) {
  {
    Sandbox sb;
    harness::fs::path file = lay(sb, {{"4099", 0, 0, months({{1, 1.00}})}, {"444", 0, 5.00}}, 1);
    harness::Run r = sb.run_deliverable("audflal4", {"C", params(1, 2025)}, "k");
    EXPECT_EQ(r.exit_code, 1) << r.last().text();
    EXPECT_NE(r.last().text().find("Contul 4099 lipseste din planul de conturi SAF-T D406.\n"
                                   "Inregistrati-l pe unul din conturile 4091-4094, apoi reluati."),
              std::string::npos)
        << r.last().text();
    EXPECT_EQ(harness::read_file(file), earlier());
  }
  Sandbox sb;
  harness::fs::path file = lay(sb, {{"4099", 0, 0}, {"444", 0, 5.00}}, 1);
  harness::Run r = sb.run_deliverable("audflal4", {"C", params(1, 2025)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  expect_lines(harness::read_file(file),
              split_lines(earlier()) + std::vector<std::string>{"    <TaxTable>"} +
                  entry("301", "Taxa pe valoarea adaugata-lunar", "0.00") +
                  entry("602", "Impozit pe veniturile din salarii si asimilate salariilor", "5.00") +
                  std::vector<std::string>{" </TaxTable>"});
}

TEST(TaxTable, AMissingD406FileIsReportedAndNotCreated) {
  Sandbox sb;
  UnitValues v;
  v.year = 2025;
  v.edition = &decl_2024_jul_2025;
  lay_unit(sb, v);
  harness::Run r = sb.run_deliverable("audflal4", {"C", params(1, 2025)}, "k");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("406_0125.xml absent."), std::string::npos) << r.last().text();
  EXPECT_FALSE(harness::fs::exists(d406_dir(sb) / "406_0125.xml"));
}

}  // namespace

namespace {

// The table where the chain's master files would hold it: after the first
// step's accounts and the partners, before the other reference tables.
TEST(TaxTable, TheTableFitsTheMasterFilesOfThePublishedSchema) {
  Sandbox sb;
  harness::fs::path file = lay(sb, kAccounts, 1);
  ASSERT_EQ(sb.run_deliverable("AUDFLAL1", {"C", params(1, 2025)}, "k").exit_code, 0);
  harness::write_file(file, harness::read_file(file) + " \t\t<Customers></Customers>\r\n \t\t<Suppliers></Suppliers>\r\n");
  ASSERT_EQ(sb.run_deliverable("audflal4", {"C", params(1, 2025)}, "k").exit_code, 0);
  harness::write_file(file, harness::read_file(file) +
                                " <UOMTable></UOMTable>\r\n <AnalysisTypeTable></AnalysisTypeTable>\r\n"
                                " <MovementTypeTable></MovementTypeTable>\r\n <Products></Products>\r\n <Owners />\r\n"
                                " <Assets />\r\n </MasterFiles>\r\n <GeneralLedgerEntries></GeneralLedgerEntries>\r\n"
                                " <SourceDocuments><SalesInvoices></SalesInvoices><PurchaseInvoices></PurchaseInvoices>"
                                "<Payments></Payments><MovementOfGoods></MovementOfGoods></SourceDocuments>\r\n"
                                "</AuditFile>\r\n");
  EXPECT_EQ(not_well_formed(file), "");
  EXPECT_EQ(schema_errors(file), std::vector<std::string>{});
}

}  // namespace

namespace {

// The partner sections' codes: one row a code, each with the rate its
// rate table gives it and a description that names the rate.
TEST(TaxTable, PartnerCodesCarryTheirRates) {
  std::vector<ledger::TaxCodeRow> rows = ledger::partner_tax_codes();
  std::set<std::string> codes;
  for (const ledger::TaxCodeRow& r : rows) EXPECT_TRUE(codes.insert(r.code).second) << r.code << " twice";
  struct Case {
    const char* code;
    unsigned rate;
    const char* description;
  } cases[] = {
      {"310344", 21, "Livrari de bunuri si prestari de serv. taxabile cu cota 21%"},
      {"310351", 11, "Livrari de bunuri si prestari de serv. taxabile cu cota 11%"},
      {"310354", 11, "Livrari/ prestari de catre furnizorii care aplica TVA la incasare 11%"},
      {"301104", 21, "Achiz. de bunuri si serv. taxabile cu cota de 21%, altele decat importurile si cele supuse "
                     "masurilor de simplif."},
      {"301305", 21, "Achiz. de la furnizori care aplica TVA la incasare 21%"},
      {"300906", 21, "Achiz. de bunuri si serv. supuse masurilor de simplif. (taxare inversa) 21%"},
      {"390907", 11, "TVA nedeductibila 50% la achiz. de la furnizori care aplica TVA la incasare 11%"},
      {"300203", 5, "Achiz. intracomunit. de bunuri de la un furnizor inregistrat in scopuri de TVA in statul membru "
                    "din care a avut loc livr. intracomunit. 5%"},
      {"310314", 0, "Livrari de bunuri si prestari de serv. scutite sau neimpozabile"},
      {"310312", 0, "Livrari de bunuri si prestari de serv. supuse masurilor de simplif. (taxare inversa)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto it = std::find_if(rows.begin(), rows.end(), [&](const ledger::TaxCodeRow& r) { return c.code == std::string(r.code); });
    ASSERT_NE(it, rows.end());
    EXPECT_STREQ(it->type, "300");
    EXPECT_EQ(it->rate, c.rate);
    EXPECT_STREQ(it->description, c.description);
  }
  // Every family of five rates, and the seven codes without a rate.
  EXPECT_EQ(rows.size(), 12u * 5 + 7);
}

}  // namespace

namespace {

// The codes the table lists at 0 %, whose lines carry no rate and no VAT:
// the reverse charge's, the exempt and the foreign deliveries', the
// generic one; a code of a rate family, or one the table lacks, is not.
TEST(TaxTable, ListedAtZero) {
  for (const char* code : {"310312", "310314", "310301", "310306", "310313", "310305", "308302", "000000", "380200"})
    EXPECT_TRUE(ledger::listed_at_zero(code)) << code;
  for (const char* code : {"310309", "310344", "310350", "300906", "301101", "999999", ""})
    EXPECT_FALSE(ledger::listed_at_zero(code)) << code;
}

}  // namespace
