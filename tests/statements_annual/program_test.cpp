// The annual statements programs end to end: start-up, the record file
// created, kept or recreated, the menu, and the import into the forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "statements/annual/edition.h"
#include "statements/annual/books.h"
#include "statements/annual/totals.h"
#include "tests/harness/verdict.h"
#include "tests/statements_annual/annual_unit.h"

namespace {

using namespace annual_test;
using namespace annual;
using harness::Sandbox;

std::string text(const char* field, size_t n) { return std::string(field, n); }

TEST(AnnualProgram, fsgy2025_FirstStartCreatesTheRecordFromTheOlderRecordsHead) {
  Sandbox sb;
  lay_unit(sb, 2025);
  // The record of two years before, of another edition's length.
  builders::BalanceSheetValues old;
  old.name = "OLD NAME";
  old.caen = 4520;
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutSmall2024, old, 2023);

  harness::Run r = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const std::string first = harness::read_file(record_path(sb, 2025));
  ASSERT_EQ(first.size(), 12088u);
  BalanceSheetRecord rec = read_record(sb, 2025, kFsgy2025);
  EXPECT_EQ(text(rec.head().name, 8), "OLD NAME");
  EXPECT_EQ(rec.head().caen, 4520);  // the older head wins over the declaration's
  EXPECT_EQ(rec.get(F10, 1, 1), 0.0);
  EXPECT_EQ(text(rec.preparer_fiscal_code(), 13), std::string(13, ' '));
  EXPECT_NE(r.last().text().find("0.STOP Program (sau END)"), std::string::npos);

  harness::Run again = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "0");
  ASSERT_EQ(again.exit_code, 0) << again.stderr_text;
  EXPECT_EQ(harness::read_file(record_path(sb, 2025)), first);
}

TEST(AnnualProgram, fssy2025_FirstStartTakesTheHeaderAndTheDeclaration) {
  Sandbox sb;
  lay_unit(sb, 2025);
  harness::Run r = sb.run_deliverable("fssy2025", {"x", params(12, 2025)}, harness::kEsc);
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  BalanceSheetRecord rec = read_record(sb, 2025, kFssy2025);
  const balance_sheet_head& h = rec.head();
  EXPECT_EQ(h.county, 10);  // J10/123/2005
  EXPECT_EQ(h.caen, 6201);
  EXPECT_EQ(h.ownership, 35);
  EXPECT_EQ(h.preparer_type, 4);
  EXPECT_EQ(text(h.name, 20), "FIRMA DE PROBA SRL  ");
  EXPECT_EQ(text(h.trade_register, 12), "J10/123/2005");
  EXPECT_EQ(text(h.administrator, 12), "Ion Popescu ");
  EXPECT_EQ(text(h.telephone, 10), "0211234567");
  double cf = h.fiscal_code;
  EXPECT_EQ(cf, 12345674.0);
}

// Two copies on one record would each write back what it read: while the
// first runs (the record held, also one it created at start), a second is
// refused at start naming the record and the first, and the first ends
// with its record whole.
TEST(AnnualProgram, fsgy2025_ASecondCopyIsRefusedWhileTheFirstHoldsTheRecord) {
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "record present" : "record absent");
    Sandbox sb;
    lay_unit(sb, 2025);
    builders::BalanceSheetValues v;
    v.cells = {{F10, 1, 1, 77}};
    if (present) builders::write_balance_sheet(unit_files(sb, 2025), kLayoutLarge2025, v);
    expect_second_copy_refused(sb, "fsgy2025", {"x", params(12, 2025)}, "25BADEMO.BIL");
    ASSERT_EQ(harness::read_file(record_path(sb, 2025)).size(), 12088u);
    EXPECT_EQ(read_record(sb, 2025, kFsgy2025).get(F10, 1, 1), present ? 77.0 : 0.0);
  }
}

TEST(AnnualProgram, ARecordOfAnotherLengthIsKeptBesideItAndCreatedAnew) {
  Sandbox sb;
  lay_unit(sb, 2025);
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutSmall2025, {});
  harness::Run r = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, std::string("x") + "0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(harness::read_file(record_path(sb, 2025)).size(), 12088u);
  fs::path copy = unit_dir(sb) / "25BADEMO.BIL.11240.1";
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(fs::file_size(copy), 11240u);
  bool said = false;
  for (const harness::Screen& s : r.screens)
    if (s.text().find("Am recreat fisierul.") != std::string::npos) said = true;
  EXPECT_TRUE(said);
}

// Stopped at the key after "Am recreat fisierul." (its keys end there),
// twice: the record is recreated by then, and the copy made once.
TEST(AnnualProgram, AProgramStoppedAtTheRecreatedRecordsKeyLeavesOneCopy) {
  Sandbox sb;
  lay_unit(sb, 2025);
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutSmall2025, {});
  const std::string earlier = harness::read_file(record_path(sb, 2025));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    harness::Run r = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "");
    EXPECT_EQ(r.exit_code, 3) << r.stderr_text;
    EXPECT_EQ(harness::read_file(record_path(sb, 2025)).size(), 12088u);
  }
  std::vector<std::string> copies;
  for (const auto& e : fs::directory_iterator(unit_dir(sb)))
    if (e.path().filename().string().rfind("25BADEMO.BIL.", 0) == 0) copies.push_back(e.path().filename().string());
  EXPECT_EQ(copies, std::vector<std::string>{"25BADEMO.BIL.11240.1"});
  EXPECT_EQ(harness::read_file(unit_dir(sb) / "25BADEMO.BIL.11240.1"), earlier);
}

TEST(AnnualProgram, AMicroRecordWithoutThePreparersFiscalCodeIsExtended) {
  Sandbox sb;
  lay_unit(sb, 2025);
  builders::BalanceSheetValues v;
  v.cells = {{F10, 1, 1, 77}};
  BalanceSheetRecord full = builders::make_balance_sheet(kLayoutMicro2025, v);
  std::vector<uint8_t> shorter(full.data(), full.data() + full.size() - 13);
  builders::write_balance_sheet_bytes(unit_files(sb, 2025), shorter);
  harness::Run r = sb.run_deliverable("fsmy2025", {"x", params(12, 2025)}, "0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  BalanceSheetRecord rec = read_record(sb, 2025, kFsmy2025);
  EXPECT_EQ(rec.get(F10, 1, 1), 77.0);
  EXPECT_EQ(text(rec.preparer_fiscal_code(), 13), std::string(13, ' '));
}

TEST(AnnualProgram, AMonthOutsideTheYearIsRefused) {
  Sandbox sb;
  lay_unit(sb, 2025);
  harness::Run r = sb.run_deliverable("fsgy2025", {"x", params(13, 2025)}, "x");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("INTRATI CORECT."), std::string::npos);
  EXPECT_FALSE(fs::exists(record_path(sb, 2025)));
}

TEST(AnnualProgram, MenuRefusesSevenAndTakesLowerCaseB) {
  Sandbox sb;
  lay_unit(sb, 2025);
  harness::Run r = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "7b0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  fs::path zip = sb.drive('C') / "xml" / "12345674" / "a25.zip";
  ASSERT_TRUE(fs::exists(zip));
  EXPECT_EQ(harness::read_file(zip), "Urato !");
}

// The first digit among the first ten characters, with the next when it is
// a digit too; none there, or one past position 7, gives the default (40).
TEST(AnnualProgram, TheCountyComesFromTheTradeRegisterNumber) {
  struct Case {
    const char* reg;
    int county;
  } cases[] = {{"J10/123/2005", 10}, {"J8/12/1999", 8}, {"J/123", 12}, {"J/ABC/", 40}, {"J/ABCDEF/12", 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reg);
    Sandbox sb;
    lay_unit(sb, 2025);
    builders::UnitHeaderValues h;
    h.trade_register = c.reg;
    builders::write_unit_header(unit_files(sb, 2025), h);
    harness::Run r = sb.run_deliverable("fssy2025", {"x", params(12, 2025)}, "0");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(read_record(sb, 2025, kFssy2025).head().county, c.county);
  }
}

// A file time at local midnight of a day.
std::filesystem::file_time_type local_day(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = 12, t.tm_isdst = -1;
  auto since = std::chrono::system_clock::from_time_t(std::mktime(&t)) - std::chrono::system_clock::now();
  return std::filesystem::file_time_type::clock::now() + since;
}

TEST(AnnualProgram, AnnexesOlderThanOctoberOfTheYearAreRemoved) {
  Sandbox sb;
  lay_unit(sb, 2025);
  fs::path xml = sb.drive('C') / "xml" / "12345674";
  fs::create_directories(xml);
  harness::write_file(xml / "anexa1.pdf", "old");
  harness::write_file(xml / "anexa2.jpg", "new");
  harness::write_file(xml / "atas.zip", "z");
  harness::write_file(xml / "other.pdf", "keep");
  fs::last_write_time(xml / "anexa1.pdf", local_day(2025, 9, 30));
  fs::last_write_time(xml / "anexa2.jpg", local_day(2025, 10, 1));
  fs::last_write_time(xml / "other.pdf", local_day(2020, 1, 1));
  harness::Run r = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_FALSE(fs::exists(xml / "anexa1.pdf"));
  EXPECT_TRUE(fs::exists(xml / "anexa2.jpg"));
  EXPECT_FALSE(fs::exists(xml / "atas.zip"));
  EXPECT_TRUE(fs::exists(xml / "other.pdf"));
}

// ---- the import ----

// A cell of the record and the amount it must hold.
struct Cell {
  int form;
  unsigned slot, column;
  double want;
};
template <size_t N>
void expect_cells(const BalanceSheetRecord& rec, const Cell (&cells)[N]) {
  for (const Cell& c : cells)
    EXPECT_EQ(rec.get(c.form, c.slot, c.column), c.want) << "form " << c.form << " slot " << c.slot << " column "
                                                          << c.column;
}

// The accounts of the acceptance checks: 2025 archive, an empty 2024
// archive, and a January note 7111 / 1211 of 500.
void lay_ledgers(Sandbox& sb, bool with_609) {
  builders::UnitFiles y25 = unit_files(sb, 2025), y24 = unit_files(sb, 2024);
  builders::Account a5121{.symbol = "5121", .opening_debit = 1000};
  a5121.debit[0] = 500;
  builders::Account a4011{.symbol = "4011", .opening_credit = 200};
  builders::Account a701{.symbol = "701"};
  a701.debit[0] = 3000, a701.credit[0] = 3000;
  builders::Account a211{.symbol = "211", .opening_debit = 10000};
  std::vector<builders::Account> accounts{a5121, a4011, a701, a211};
  if (with_609) {
    builders::Account a609{.symbol = "609"};
    a609.debit[0] = 40, a609.credit[0] = 40;
    accounts.push_back(a609);
  }
  builders::write_account_archive(y25, accounts);
  builders::write_account_archive(y24, {});
  builders::write_journal(y25, 1, {{.number = 1, .debit = "7111", .credit = "1211", .lei = 500}});
}

TEST(AnnualImport, fsgy2025_ImportFillsTheFormsFromTheLedgers) {
  Sandbox sb;
  lay_unit(sb, 2025);
  lay_ledgers(sb, false);
  harness::Run r = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "10");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  BalanceSheetRecord rec = read_record(sb, 2025, kFsgy2025);
  const Cell cells[] = {
      // Inputs, worked out from the formula table.
      {F10, 41, 1, 1000}, {F10, 41, 2, 1500},  // 5121: signed debit balance
      {F10, 49, 1, 200},  {F10, 49, 2, 200},   // 4011: credit balance, up to a year
      {F10, 60, 2, 0},                         // and not over a year too
      {F10, 8, 2, 10000},                      // 211
      {F20, 3, 2, 3000},  {F20, 3, 1, 0},      // 701 debit turnover
      {F20, 7, 2, 500},   {F20, 8, 2, 0},      // stock variation from the journal
      {F40, 8, 1, 10000}, {F40, 8, 5, 10000}, {F40, 8, 2, 0},
      // Totals.
      {F10, 17, 2, 10000}, {F10, 25, 2, 10000},  // fixed assets
      {F10, 42, 2, 1500},  {F10, 54, 2, 200},    // current assets, short-term debts
      {F10, 55, 2, 1300},  {F10, 56, 2, 11300},  // net current assets, total less current debts
      {F10, 65, 2, 0},
      {F20, 1, 2, 3000},   {F20, 16, 2, 3500},   // turnover, operating revenue
      {F20, 55, 2, 3500},  {F20, 74, 2, 3500},   {F20, 76, 2, 3500}, {F20, 83, 2, 3500}, {F20, 84, 2, 0},
      {F30, 1, 1, 1},      {F30, 1, 2, 3500},    {F30, 3, 1, 0},
      {F40, 18, 1, 10000}, {F40, 18, 5, 10000},  {F40, 20, 5, 10000},
  };
  expect_cells(rec, cells);

  // The totals run again change nothing.
  BalanceSheetRecord again = rec;
  all_totals(again, kFsgy2025);
  EXPECT_EQ(std::memcmp(again.data(), rec.data(), rec.size()), 0);
}

TEST(AnnualImport, fsmy2025_MicroImportTakesTheTurnoverIntoF30AndTheResultIntoF20) {
  Sandbox sb;
  lay_unit(sb, 2025);
  lay_ledgers(sb, true);
  harness::Run r = sb.run_deliverable("fsmy2025", {"x", params(12, 2025)}, "10");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  BalanceSheetRecord rec = read_record(sb, 2025, kFsmy2025);
  EXPECT_EQ(rec.get(F20, 4, 2), -40.0);   // 601 + 602 - 609
  EXPECT_EQ(rec.get(F30, 202, 2), 40.0);  // 609 by its turnover
  EXPECT_EQ(rec.get(F20, 1, 2), 3000.0);
  EXPECT_EQ(rec.get(F20, 2, 2), rec.get(F20, 1, 2));
  EXPECT_EQ(rec.get(F20, 3, 2), 500.0);   // other revenues: the stock variation
  // Net result: 3000 + 500 - (-40).
  EXPECT_EQ(rec.get(F20, 12, 2), 3540.0);
  EXPECT_EQ(rec.get(F20, 13, 2), 0.0);
  EXPECT_EQ(rec.get(F30, 1, 2), 3540.0);
  EXPECT_EQ(rec.get(F10, 10, 2), 1500.0);
  EXPECT_EQ(rec.get(F10, 15, 2), 200.0);
  EXPECT_EQ(rec.get(F40, 8, 5), 10000.0);
  BalanceSheetRecord again = rec;
  all_totals(again, kFsmy2025);
  EXPECT_EQ(std::memcmp(again.data(), rec.data(), rec.size()), 0);
}

TEST(AnnualImport, StaffFromThePayrollFilesSkipsANormOfZero) {
  Sandbox sb;
  lay_unit(sb, 2025);
  lay_ledgers(sb, false);
  builders::UnitFiles y25 = unit_files(sb, 2025);
  // Full time all year; in December a second contract of norm 0, which is
  // not counted.
  for (int m = 1; m <= 12; ++m) {
    std::vector<builders::Contract> staff{{.start_date = 20200101, .end_date = 20991231}};
    if (m == 12) staff.push_back({.start_date = 20251201, .end_date = 20991231, .norm = 0, .hours_tenths = 80});
    builders::write_payroll_staff(y25, m, staff);
  }
  harness::Run r = sb.run_deliverable("fssy2025", {"x", params(12, 2025)}, "10");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  BalanceSheetRecord rec = read_record(sb, 2025, kFssy2025);
  EXPECT_EQ(rec.get(F30, 20, 2), 1.0);  // average staff
  EXPECT_EQ(rec.get(F30, 21, 2), 1.0);  // at 31 December
  EXPECT_EQ(rec.get(F30, 20, 1), 0.0);
}

TEST(AnnualImport, AMissingCurrentArchiveEndsWithoutTouchingTheRecord) {
  Sandbox sb;
  lay_unit(sb, 2025);
  builders::BalanceSheetValues v;
  v.cells = {{F10, 1, 1, 5}};
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutLarge2025, v);
  const std::string before = harness::read_file(record_path(sb, 2025));
  harness::Run r = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "1x");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("absent"), std::string::npos);
  EXPECT_EQ(harness::read_file(record_path(sb, 2025)), before);
}

TEST(AnnualImport, ADamagedArchiveEndsWithoutTouchingTheRecord) {
  Sandbox sb;
  lay_unit(sb, 2025);
  lay_ledgers(sb, false);
  fs::path archive = unit_dir(sb) / "25AADEMO.BAL";
  harness::write_file(archive, harness::read_file(archive) + "x");
  harness::Run first = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "0");
  ASSERT_EQ(first.exit_code, 0) << first.stderr_text;
  const std::string before = harness::read_file(record_path(sb, 2025));
  harness::Run r = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "1x");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("corupt"), std::string::npos);
  EXPECT_EQ(harness::read_file(record_path(sb, 2025)), before);
}

// An archive longer than the import's reading buffer: every account is
// taken once; a symbol of two digits (a group of the chart, no account)
// and an amount that is no number far into the file stop the import
// before the record is touched, the symbol named with its balance.
TEST(AnnualImport, AnArchiveIsTakenWholeAcrossItsReadingBlocks) {
  struct Case {
    const char* name;
    bool damaged, short_symbol;
  } cases[] = {{"2,500 customers", false, false},
               {"2,500 customers and a short symbol", false, true},
               {"an amount that is no number at 2,001", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_unit(sb, 2025);
    std::vector<builders::Account> accounts;
    for (int i = 0; i < 2500; ++i) {
      char symbol[16];
      std::snprintf(symbol, sizeof symbol, "4111%05d", i);
      accounts.push_back({.symbol = symbol, .opening_debit = 1});
    }
    if (c.short_symbol) accounts.push_back({.symbol = "41", .opening_debit = 7});
    accounts.push_back({.symbol = "5121", .opening_debit = 1000});
    if (c.damaged) accounts[2000].opening_credit = std::numeric_limits<double>::quiet_NaN();
    builders::write_account_archive(unit_files(sb, 2025), accounts);
    builders::write_account_archive(unit_files(sb, 2024), {});
    harness::Run first = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "0");
    ASSERT_EQ(first.exit_code, 0) << first.stderr_text;
    const std::string before = harness::read_file(record_path(sb, 2025));
    harness::Run r = sb.run_deliverable("fsgy2025", {"x", params(12, 2025)}, "10");
    ASSERT_EQ(r.exit_code, c.damaged || c.short_symbol ? 1 : 0) << r.stderr_text << r.last().text();
    if (c.damaged || c.short_symbol) {
      EXPECT_NE(r.last().text().find(c.damaged ? "corupt" : "contul 41: sold debitor 7 lei la inceputul anului"),
                std::string::npos)
          << r.last().text();
      EXPECT_EQ(harness::read_file(record_path(sb, 2025)), before);
      continue;
    }
    const Cell cells[] = {
        {F10, 31, 1, 2500}, {F10, 31, 2, 2500},  // 411: every customer once
        {F10, 41, 1, 1000}, {F10, 41, 2, 1000},  // 5121
    };
    expect_cells(read_record(sb, 2025, kFsgy2025), cells);
  }
}

TEST(AnnualImport, AMidYearMonthTakesTheBalancesAtItsEnd) {
  Sandbox sb;
  lay_unit(sb, 2025);
  builders::Account a5121{.symbol = "5121", .opening_debit = 1000};
  a5121.debit[5] = 300;  // June
  a5121.debit[6] = 700;  // July, after the period
  builders::write_account_archive(unit_files(sb, 2025), {a5121});
  harness::Run r = sb.run_deliverable("fssy2025", {"x", params(6, 2025)}, "10");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  BalanceSheetRecord rec = read_record(sb, 2025, kFssy2025);
  EXPECT_EQ(rec.get(F10, 10, 1), 1000.0);
  EXPECT_EQ(rec.get(F10, 10, 2), 1300.0);
  EXPECT_EQ(rec.get(F20, 1, 1), 0.0);  // no previous year's archive
}

// Books of 2025 in lei: capital 1012 of 1000 paid in cash; goods of 300.50
// paid in cash (607), sales of 500.50 collected at the bank (707); closed,
// 607 and 707 are closed into 121 (a profit of 200.00). The cash ends at
// 699.50 and the bank at 500.50: rounded once each, 700 and 501.
void lay_books(Sandbox& sb, bool closed, const std::vector<builders::Account>& more = {}) {
  builders::Account capital{.symbol = "1012", .opening_credit = 1000}, cash{.symbol = "5311", .opening_debit = 1000},
      bank{.symbol = "5121"}, goods{.symbol = "607"}, sales{.symbol = "707"}, result{.symbol = "121"};
  cash.credit[0] = 300.50;
  goods.debit[0] = 300.50;
  bank.debit[0] = 500.50;
  sales.credit[0] = 500.50;
  if (closed) {
    goods.credit[0] = 300.50, result.debit[0] = 300.50;
    sales.debit[0] = 500.50, result.credit[0] = 500.50;
  }
  std::vector<builders::Account> accounts = {capital, cash, bank, goods, sales, result};
  // An account laid twice (121) holds the sum of both.
  for (const builders::Account& m : more) {
    auto same = std::find_if(accounts.begin(), accounts.end(), [&](const builders::Account& a) { return a.symbol == m.symbol; });
    if (same == accounts.end()) {
      accounts.push_back(m);
      continue;
    }
    same->opening_debit += m.opening_debit;
    same->opening_credit += m.opening_credit;
  }
  builders::write_account_archive(unit_files(sb, 2025), accounts);
  builders::write_account_archive(unit_files(sb, 2024), {});
}

bool screens_hold(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    if (s.text().find(text) != std::string::npos) return true;
  return false;
}

TEST(AnnualImport, fssy2025_ClosedBooksGiveStatementsThatAgreeWithThemselves) {
  Sandbox sb;
  lay_unit(sb, 2025);
  lay_books(sb, true);
  harness::Run r = sb.run_deliverable("fssy2025", {"x", params(12, 2025)}, "10");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  EXPECT_FALSE(screens_hold(r, "nu sunt inchise"));
  BalanceSheetRecord rec = read_record(sb, 2025, kFssy2025);
  const Cell cells[] = {
      {F10, 10, 1, 1000}, {F10, 32, 1, 1000}, {F10, 36, 1, 0},  {F10, 51, 1, 1000},
      {F10, 10, 2, 1201},                      // cash and bank: 700 + 501
      {F30, 99, 2, 700},  {F30, 102, 2, 501},  // the same accounts in F30
      {F10, 32, 2, 1000}, {F10, 45, 2, 200},   // capital, the result (121)
      {F10, 36, 2, 1},                         // 700 + 501 - 1000 - 200: the rounding
      {F10, 17, 2, 1201}, {F10, 48, 2, 1201}, {F10, 51, 2, 1201},
      {F20, 1, 2, 501},   {F20, 22, 2, 301},   {F20, 83, 2, 200}, {F20, 84, 2, 0},
  };
  expect_cells(rec, cells);
  FormCells f(rec, kFssy2025);
  EXPECT_EQ(broken_equalities(
                form_equalities(EntityClass::small),
                [&](int form, unsigned slot, unsigned col) { return f.get(form, slot, col); },
                [&](int form, unsigned slot) { return unsigned{kFssy2025.rows().printed_row(form, slot)}; }),
            std::vector<std::string>{});
}

// Not closed: the import says what it leaves out, and the balance sheet
// does not balance: its rows are named and no question is asked, so no
// answer writes it (the Enter after option 4 answers the size warning of
// these small amounts; the menu comes back).
TEST(AnnualImport, fssy2025_UnclosedBooksAreNamedAndNeverWrittenUnbalanced) {
  {
    Sandbox sb;
    lay_unit(sb, 2025);
    lay_books(sb, false);
    sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
    harness::Run r = sb.run_deliverable("fssy2025", {"x", params(12, 2025)}, "1\r4\r0");
    // The expenses are taken by their debit turnover: the import leaves out
    // the revenue and the result only.
    for (const char* text : {"Conturile claselor 6 si 7 nu sunt inchise in 121 la 12.2025: 2 conturi cu sold.",
                             "Raman in afara: venituri 501 lei, rezultat 200 lei.",
                             "Cheltuielile (301 lei) se preiau din rulajul debitor.",
                             "F10 col.2: rd.4+9+10-13-16-17-18 = 1201, rd.49 = 1001, diferenta 200",
                             "F10 col.2: rd.43-44 = 0, F20 rd.69-70 = -301, diferenta 301",
                             "Bilantul nu este in echilibru: nu se depune asa.",
                             "Declaratia nu s-a scris."})
      EXPECT_TRUE(screens_hold(r, text)) << text;
    EXPECT_FALSE(screens_hold(r, "Scrieti declaratia asa?"));
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_FALSE(fs::exists(sb.drive('C') / "xml" / "12345674" / "FSRY_2025.xml"));
  }
}

// Closed books whose sheet balances but whose result is not the profit
// and loss account's (reserves of 50 set against a loss carried in 121 at
// the start of the year: the sheet's result at the end is 200 - 50 = 150,
// F20's 200): the rows are named, and only a typed "Da" writes it; Esc,
// Enter, "Nu" and any other answer do not.
TEST(AnnualImport, fssy2025_AResultThatIsNotTheProfitAndLossWaitsForDa) {
  struct Case {
    const char* answer;
    bool written;
  } const cases[] = {{"\x1bNU", false}, {"\rNU", false}, {"NU", false}, {"qqNU", false}, {"DA", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Sandbox sb;
    lay_unit(sb, 2025);
    lay_books(sb, true, {{.symbol = "1068", .opening_credit = 50}, {.symbol = "121", .opening_debit = 50}});
    sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
    harness::Run r = sb.run_deliverable("fssy2025", {"x", params(12, 2025)}, std::string("1\r4\r") + c.answer + "0");
    for (const char* text : {"F10 col.2: rd.43-44 = 150, F20 rd.69-70 = 200, diferenta -50", "Scrieti declaratia asa? (Da,Nu):"})
      EXPECT_TRUE(screens_hold(r, text)) << text << r.last().text();
    EXPECT_FALSE(screens_hold(r, "rd.4+9+10-13-16-17-18"));
    EXPECT_EQ(fs::exists(sb.drive('C') / "xml" / "12345674" / "FSRY_2025.xml"), c.written);
    if (c.written) continue;
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(screens_hold(r, "Declaratia nu s-a scris."));
    EXPECT_FALSE(fs::exists(sb.drive('C') / "xml" / "12345674" / "FSRY_2025.xml"));
    // Esc, Enter and any answer but Da or Nu are refused: only NU stops.
    if (c.answer[0] != 'N') {
      EXPECT_TRUE(screens_hold(r, "Raspundeti cu Da sau Nu."));
    }
  }
}

// The micro F30 detail takes an expense once, from its turnover, whether
// or not the books were closed.
TEST(AnnualImport, fsmy2025_TheF30DetailTakesEachExpenseOnce) {
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed);
    Sandbox sb;
    lay_unit(sb, 2025);
    lay_books(sb, closed);
    harness::Run r = sb.run_deliverable("fsmy2025", {"x", params(12, 2025)}, closed ? "10" : "1\r0");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    BalanceSheetRecord rec = read_record(sb, 2025, kFsmy2025);
    EXPECT_EQ(rec.get(F30, 201, 2), 301.0);  // 607
    EXPECT_EQ(rec.get(F20, 7, 2), 301.0);
    EXPECT_EQ(rec.get(F30, 183, 2), closed ? 501.0 : 0.0);  // 707, through its closing
    EXPECT_EQ(rec.get(F20, 1, 2), closed ? 501.0 : 0.0);
  }
}

// The debts the informative data reports are the balance sheet's: the
// dividends payable (457) and the sundry creditors (462) reach F30's other
// debts (rows 123, 124) once, so that its debts (rd.95; the micro form's
// rd.93) equal the sheet's, and the equalities checked before the
// declaration all hold. Books: cash 20,000 at the start, held against the
// capital and the debts; no profit and loss.
TEST(AnnualImport, TheInformativeDataReportsTheBalanceSheetsDebts) {
  struct Case {
    const char* name;
    double capital, dividends, creditors, unpaid_vat;  // 4428's credit: among the debts
  } const cases[] = {{"8,000 of dividends", 12000, 8000, 0, 0},
                     {"1,000 of 462 and 5,000 of 457", 14000, 5000, 1000, 0},
                     {"1,000 of 462, 5,000 of 457, 700 of 4428", 13300, 5000, 1000, 700}};
  for (const Case& c : cases)
    for (const AnnualEdition* e : {&kFssy2025, &kFsgy2025, &kFsmy2025}) {
      SCOPED_TRACE(std::string(c.name) + ", " + e->program);
      Sandbox sb;
      lay_unit(sb, 2025);
      builders::write_account_archive(unit_files(sb, 2025), {{"5311", 20000, 0},
                                                             {"1012", 0, c.capital},
                                                             {"457", 0, c.dividends},
                                                             {"462", 0, c.creditors},
                                                             {"4428", 0, c.unpaid_vat}});
      builders::write_account_archive(unit_files(sb, 2024), {});
      harness::Run r = sb.run_deliverable(e->program, {"x", params(12, 2025)}, "10");
      ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
      BalanceSheetRecord rec = read_record(sb, 2025, *e);
      const double debts = c.dividends + c.creditors + c.unpaid_vat;
      FormCells f(rec, *e);
      const auto cell = [&](int form, unsigned slot, unsigned col) { return f.get(form, slot, col); };
      const auto row = [&](int form, unsigned slot) { return unsigned{e->rows().printed_row(form, slot)}; };
      if (e->entity == EntityClass::micro) {
        EXPECT_EQ(rec.get(F30, 102, 2), debts);  // rd.93
        EXPECT_EQ(rec.get(F10, 15, 2), debts);
      } else {
        EXPECT_EQ(rec.get(F30, 109, 2), debts);             // rd.95
        EXPECT_EQ(rec.get(F30, 140, 2), c.dividends);       // rd.123
        EXPECT_EQ(rec.get(F30, 141, 2), c.creditors);       // rd.124
        EXPECT_EQ(rec.get(F30, 139, 2), c.dividends + c.creditors);
      }
      if (e->entity == EntityClass::large) {
        // Every debt within a year, once, as the short sheet has it.
        EXPECT_EQ(rec.get(F10, 54, 2), debts);
        EXPECT_EQ(rec.get(F10, 65, 2), 0);
        EXPECT_EQ(rec.get(F30, 129, 2), c.unpaid_vat);  // rd.113, fiscal debts
      } else {
        EXPECT_EQ(rec.get(F10, 15, 2), debts);  // rd.13
      }
      EXPECT_EQ(broken_equalities(form_equalities(e->entity), cell, row), std::vector<std::string>{});
    }
}

// A statement whose informative data no longer reports the sheet's debts
// (a cell typed since) is named, and not written without "Da".
TEST(AnnualImport, fssy2025_InformativeDataThatDisagreesIsNamedBeforeTheDeclaration) {
  Sandbox sb;
  lay_unit(sb, 2025);
  builders::write_account_archive(unit_files(sb, 2025), {{"5311", 20000, 0}, {"1012", 0, 12000}, {"457", 0, 8000}});
  builders::write_account_archive(unit_files(sb, 2024), {});
  ASSERT_EQ(sb.run_deliverable("fssy2025", {"x", params(12, 2025)}, "10").exit_code, 0);
  BalanceSheetRecord rec = read_record(sb, 2025, kFssy2025);
  rec.set(F30, 140, 2, 0);  // the dividends left out of rd.123, as before
  all_totals(rec, kFssy2025);
  harness::write_file(record_path(sb, 2025), std::string(reinterpret_cast<const char*>(rec.data()), rec.size()));
  harness::Run r = sb.run_deliverable("fssy2025", {"x", params(12, 2025)}, "4\rNU0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  EXPECT_TRUE(screens_hold(r, "F10 col.2: rd.13+16+22+25 = 8000, F30 rd.95 = 0, diferenta 8000"));
  EXPECT_TRUE(screens_hold(r, "Declaratia nu s-a scris."));
  EXPECT_FALSE(fs::exists(sb.drive('C') / "xml" / "12345674" / "FSRY_2025.xml"));
  EXPECT_EQ(harness::run_folders(sb.drive('C') / "1"), std::vector<fs::path>{});
}

}  // namespace
