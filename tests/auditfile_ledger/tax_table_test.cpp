// The tax-table program audflal4, end to end: the credit balances of the
// tax and contribution accounts at the end of the month, appended as flat
// tax amounts; the refusals that leave the file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/auditfile_ledger/journal_unit.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/harness.h"

namespace {

using namespace ledger_test;
using harness::Sandbox;

std::vector<std::string> entry(const std::string& type, const std::string& description, const std::string& amount) {
  return flat_tax_entry(type, description, amount);
}

const std::string kEarlier = "earlier sections\r\n";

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
  harness::write_file(file, kEarlier);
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
  } cases[] = {
      {1, std::vector<std::string>{"earlier sections", "    <TaxTable>"} +
              entry("100", "Impozit pe profit", "130.00") + entry("301", "Taxa pe valoarea adaugata-lunar", "0.00") +
              entry("602", "Impozit pe veniturile din salarii si asimilate salariilor", "-30.00") +
              std::vector<std::string>{" </TaxTable>"}},
      {12, std::vector<std::string>{"earlier sections", "    <TaxTable>"} +
               entry("100", "Impozit pe profit", "130.00") + entry("301", "Taxa pe valoarea adaugata-lunar", "0.00") +
               entry("602", "Impozit pe veniturile din salarii si asimilate salariilor", "-30.00") +
               entry("410", "Contributia de asigurari sociale", "40.00") + std::vector<std::string>{" </TaxTable>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    Sandbox sb;
    harness::fs::path file = lay(sb, kAccounts, c.month);
    harness::Run r = sb.run_deliverable("audflal4", {"C", params(c.month, 2025)}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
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
  expect_lines(harness::read_file(file), std::vector<std::string>{"earlier sections", "    <TaxTable>"} +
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
       "Fisier 25AADEMO.BAL corupt."},
      {"balances that add up past any number", {{"444", 0, 1e306}, {"444", 0, 1e306}}, &decl_2024_jul_2025, "k",
       "Fisier 25AADEMO.BAL corupt."},
      {"declaration data of another generation", {{"444", 0, 5.00}}, &decl_aug_dec_2025, "k",
       "Fisier 25XXDEMO.BAL corupt."},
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
    harness::write_file(file, kEarlier);
    harness::Run r = sb.run_deliverable("audflal4", {"C", params(1, 2025)}, c.keys);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.last().text().find(c.message), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(file), kEarlier);
  }
}

TEST(TaxTable, AnAccountTheChartLacksAddsNothingAfterAnotherKey) {
  Sandbox sb;
  harness::fs::path file = lay(sb, {{"4099", 0, 0, months({{1, 1.00}})}, {"444", 0, 5.00}}, 1);
  harness::Run r = sb.run_deliverable("audflal4", {"C", params(1, 2025)}, " k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  expect_lines(harness::read_file(file),
              std::vector<std::string>{"earlier sections", "    <TaxTable>"} +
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
  EXPECT_EQ(r.exit_code, 0);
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
  const size_t lines_before = split_lines(harness::read_file(file)).size();
  ASSERT_EQ(sb.run_deliverable("audflal4", {"C", params(1, 2025)}, "k").exit_code, 0);
  harness::write_file(file, harness::read_file(file) +
                                " <UOMTable></UOMTable>\r\n <AnalysisTypeTable></AnalysisTypeTable>\r\n"
                                " <MovementTypeTable></MovementTypeTable>\r\n <Products></Products>\r\n <Owners />\r\n"
                                " <Assets />\r\n </MasterFiles>\r\n <GeneralLedgerEntries></GeneralLedgerEntries>\r\n"
                                " <SourceDocuments><SalesInvoices></SalesInvoices><PurchaseInvoices></PurchaseInvoices>"
                                "<Payments></Payments><MovementOfGoods></MovementOfGoods></SourceDocuments>\r\n"
                                "</AuditFile>\r\n");
  EXPECT_EQ(not_well_formed(file), "");
  // The header and accounts are the first step's.
  for (const std::string& e : schema_errors(file)) EXPECT_LE(std::strtoul(e.c_str() + 5, nullptr, 10), lines_before) << e;
}

}  // namespace
