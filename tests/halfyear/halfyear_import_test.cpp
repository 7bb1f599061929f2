// The half-year import over a unit's files laid out in a temporary folder:
// the figures worked out by hand from the ledgers, the staff rules (partial
// months, June 30, norm 0, unusable staff files) and the 711/121 closing
// notes assigned once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "builders/ledger_files.h"
#include "statements/annual/books.h"
#include "statements/interim/halfyear.h"
#include "tests/harness/harness.h"
#include "toolkit/globals.h"

namespace {

using namespace interim;
namespace fs = std::filesystem;

// Fixture for the half-year import. A test lays ledgers, and where needed a journal or staff
// files, for 2025 or 2024; it then wraps a blank record in HalfYearCells, runs import_halfyear
// over context() and reads the cells back. The files must be on disk before the import runs, since
// the context carries folders and a period, not figures.
class HalfYearImport : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side apart. Tests within one process share
  // the path, so TearDown has to delete it, or one test's journal would add to the next one's
  // figures.
  fs::path dir = fs::temp_directory_path() / ("halfyear_import_" + std::to_string(::getpid()));
  builders::UnitFiles y25, y24;

  void SetUp() override {
    std::snprintf(start.unit_code, sizeof start.unit_code, "DEMO");
    // Both years share the same folders and differ in the year alone, which lets the import find
    // the 2024 archive beside the 2025 one.
    for (builders::UnitFiles* u : {&y25, &y24}) {
      u->data_folder = dir / "data";
      u->payroll_folder = dir / "pay";
      u->unit = "DEMO";
    }
    y25.year = 2025;
    y24.year = 2024;
    fs::create_directories(y25.data_folder);
    fs::create_directories(y25.payroll_folder);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The period is June 2025. The previous year is not passed; the import works it out itself.
  ImportContext context() const { return {y25.data(), y25.payroll(), 2025, 6}; }

  // 5121: 10000.00 at the start of the year, 1000.00 in and 500.00 out each
  // month; 7041: 1234.56 sold and closed into 121 each month (7407.36 in six
  // months).
  void lay_ledgers() {
    builders::Account bank{.symbol = "5121", .opening_debit = 10000};
    builders::Account sales{.symbol = "7041"};
    // Months are counted from 0 here, so 0 to 5 are January to June. The bank ends June at 10000 +
    // 6 * (1000 - 500) = 13000.
    for (int m = 0; m < 6; ++m) {
      bank.debit[m] = 1000, bank.credit[m] = 500;
      // Equal debit and credit leave 7041 without a balance, so the 7407 expected in F20 has to
      // come from its turnover.
      sales.debit[m] = 1234.56, sales.credit[m] = 1234.56;
    }
    builders::write_account_archive(y25, {bank, sales});
  }

  void lay_staff(const std::vector<builders::Contract>& contracts, int from = 3, int to = 6, uint32_t size = 240) {
    for (int m = from; m <= to; ++m) builders::write_payroll_staff(y25, m, contracts, size);
  }
};

TEST_F(HalfYearImport, SmallEditionFiguresWorkedOutFromTheLedgers) {
  lay_ledgers();
  // The two notes net to 500 - 200 = 300 in favour of 711 to 121, which goes to row 7 while row 8
  // stays 0. Row 16 is then 7407 + 300 = 7707.
  builders::write_journal(y25, 3, {{.number = 1, .debit = "711", .credit = "121", .lei = 500},
                                   {.number = 2, .debit = "121", .credit = "711", .lei = 200}});
  // Staff files are laid for March to June. January and February have none, yet the average is
  // still divided by six.
  lay_staff({{.start_date = 20250311, .end_date = 20991231, .norm = 8, .hours_tenths = 80, .kind = 1}});
  BalanceSheetRecord record(kLayoutHalfSmall2025);
  HalfYearCells art(record, false);
  import_halfyear(art, context());
  struct Want {
    int form;
    unsigned row, column;
    double lei;
  };
  // Column 0 of F20 is the previous year, 0 here because no 2024 archive is laid; in F10 it is the
  // start of the year.
  const Want want[] = {
      {F10, 10, 0, 10000}, {F10, 10, 1, 13000}, {F10, 11, 1, 13000}, {F10, 17, 1, 13000},
      {F20, 3, 1, 7407},   {F20, 1, 1, 7407},   {F20, 7, 1, 300},    {F20, 8, 1, 0},
      {F20, 16, 1, 7707},  {F20, 83, 1, 7707},  {F20, 3, 0, 0},      {F20, 83, 0, 0},
      {F30, 1, 0, 1},      {F30, 1, 1, 7707},   {F30, 3, 0, 0},
      // March 21/31, then April to June whole: 3.68 / 6 rounds to 1.
      {F30, 20, 0, 0},     {F30, 20, 1, 1},     {F30, 21, 0, 0},     {F30, 21, 1, 1},
  };
  for (const Want& w : want)
    EXPECT_EQ(art.get(w.form, w.row, w.column), w.lei)
        << "F" << int(kFormNumber[w.form]) << " row " << w.row << " column " << w.column;
}

TEST_F(HalfYearImport, ClosingNotesTheOtherWayRoundGoToSoldD) {
  lay_ledgers();
  // The net is now 500 - 200 = 300 the other way, so row 8 takes it and row 7 stays 0. The note
  // numbered 0 must be ignored: its 9000 would turn the net round to 8700 in row 7.
  builders::write_journal(y25, 2, {{.number = 1, .debit = "711", .credit = "121", .lei = 200},
                                   {.number = 2, .debit = "121", .credit = "711", .lei = 500},
                                   {.number = 0, .debit = "711", .credit = "121", .lei = 9000}});
  BalanceSheetRecord record(kLayoutHalfSmall2025);
  HalfYearCells art(record, false);
  import_halfyear(art, context());
  EXPECT_EQ(art.get(F20, 7, 1), 0);
  EXPECT_EQ(art.get(F20, 8, 1), 300);
}

// The expected figures are the cells as reported, after rounding: average is F30 row 20, june is
// row 21, both in column 1.
struct StaffCase {
  const char* what;
  std::vector<builders::Contract> contracts;
  double average, june;
};

TEST_F(HalfYearImport, StaffRules) {
  // In the first case the average is (5 + 15/30) / 6 = 0.92, rounded to 1, while nobody is left on
  // June 30. The last case shows that kind 7 counts, unlike kinds 3, 4, 5 and 9.
  const StaffCase cases[] = {
      {"ends June 15: half of June, not counted on June 30",
       {{.start_date = 20200101, .end_date = 20250615}}, 1, 0},
      {"ends June 30: counted", {{.start_date = 20200101, .end_date = 20250630}}, 1, 1},
      {"part time 4 of 8 hours", {{.start_date = 20200101, .end_date = 20991231, .hours_tenths = 40}}, 1, 1},
      {"norm 0 not counted", {{.start_date = 20200101, .end_date = 20991231, .norm = 0}}, 0, 0},
      {"kinds 3, 4, 5, 9 ignored",
       {{.start_date = 20200101, .end_date = 20991231, .kind = 3}, {.start_date = 20200101, .end_date = 20991231, .kind = 4},
        {.start_date = 20200101, .end_date = 20991231, .kind = 5}, {.start_date = 20200101, .end_date = 20991231, .kind = 9}},
       0, 0},
      {"two full-time contracts", {{.start_date = 20200101, .end_date = 20991231}, {.start_date = 20200101, .end_date = 20991231, .kind = 7}}, 2, 2},
  };
  lay_ledgers();
  for (const StaffCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All six months are rewritten for every case, so no contract of the case before remains. The
    // record size is 236 here and 240 in the first test; the import reads both.
    lay_staff(c.contracts, 1, 6, 236);
    BalanceSheetRecord record(kLayoutHalfSmall2025);
  HalfYearCells art(record, false);
    import_halfyear(art, context());
    EXPECT_EQ(art.get(F30, 20, 1), c.average);
    EXPECT_EQ(art.get(F30, 21, 1), c.june);
    // Dividing hours by a norm of 0 would leave inf or nan in the cell.
    EXPECT_TRUE(std::isfinite(art.get(F30, 20, 1)));
  }
}

TEST_F(HalfYearImport, StaffFilesOfRecordSizeZeroOrShortAreSkipped) {
  lay_ledgers();
  lay_staff({{.start_date = 20200101, .end_date = 20991231}}, 1, 6, 236);
  // January of size 0 and February of size 100: neither read, the rest
  // averaged over six months: 4 / 6 rounds to 1.
  for (auto [month, size] : {std::pair{1, "   0"}, std::pair{2, "0100"}}) {
    std::string bytes(48, '\0');
    // The record size stands as four characters of text at offset 4 of the 48-byte header. The 300
    // bytes after the header would make three whole records of 100, so February is not skipped for
    // want of data.
    std::memcpy(&bytes[4], size, 4);
    bytes += std::string(300, '\x01');
    // This replaces files lay_staff has just written, so it must come after it.
    harness::write_file(y25.payroll_folder / y25.name(nume_per, month).c_str(), bytes);
  }
  BalanceSheetRecord record(kLayoutHalfSmall2025);
  HalfYearCells art(record, false);
  import_halfyear(art, context());
  EXPECT_EQ(art.get(F30, 20, 1), 1);
  EXPECT_EQ(art.get(F30, 21, 1), 1);
}

TEST_F(HalfYearImport, PreviousYearIntoColumnZero) {
  lay_ledgers();
  builders::Account goods{.symbol = "707"};
  goods.debit[0] = 100, goods.debit[6] = 999;  // July lies after June
  goods.credit[0] = 100, goods.credit[6] = 999;  // sold, then closed into 121
  builders::Account neg_goodwill{.symbol = "7815"};
  neg_goodwill.debit[1] = 30, neg_goodwill.credit[1] = 30;
  builders::Account subsidies{.symbol = "7584"};
  subsidies.debit[1] = 20, subsidies.credit[1] = 20;
  builders::Account discounts{.symbol = "709"};
  discounts.debit[2] = 10, discounts.credit[2] = 10;
  builders::write_account_archive(y24, {goods, neg_goodwill, subsidies, discounts});
  BalanceSheetRecord record(kLayoutHalfSmall2025);
  HalfYearCells art(record, false);
  import_halfyear(art, context());
  // July's turnover would make this 1099.
  EXPECT_EQ(art.get(F20, 4, 0), 100);
  EXPECT_EQ(art.get(F20, 5, 0), 10);
  EXPECT_EQ(art.get(F20, 1, 0), 90);   // 709 deducted once
  EXPECT_EQ(art.get(F20, 13, 0), 50);  // 758 and 7815
  EXPECT_EQ(art.get(F20, 14, 0), 30);  // negative goodwill: 7815
  EXPECT_EQ(art.get(F20, 15, 0), 20);  // investment subsidies: 7584
  // The 2025 ledger has no 707, so the 2024 sales must not show in the current year's column.
  EXPECT_EQ(art.get(F20, 4, 1), 0);
}

TEST_F(HalfYearImport, MicroEditionAssignsTheClosingNotesOnce) {
  builders::Account wip{.symbol = "711"};
  wip.debit[2] = 800, wip.credit[2] = 800;  // closed into 121
  builders::Account bank{.symbol = "5121", .opening_debit = 100};
  builders::write_account_archive(y25, {wip, bank});
  // The note repeats the March closing already in the ledger's 711 turnover. Adding both would
  // give 1600 where 800 is expected below.
  builders::write_journal(y25, 3, {{.number = 1, .debit = "711", .credit = "121", .lei = 800}});
  BalanceSheetRecord record(kLayoutHalfMicro2020);
  HalfYearCells art(record, true);
  import_halfyear(art, context());
  EXPECT_EQ(art.get(F30, 166, 1), 800);
  EXPECT_EQ(art.get(F30, 167, 1), 0);
  EXPECT_EQ(art.get(F30, 175, 1), 800);
  EXPECT_EQ(art.get(F20, 2, 1), 800);  // other revenues: the closing notes
  EXPECT_EQ(art.get(F20, 8, 1), 800);
  EXPECT_EQ(art.get(F30, 1, 0), 1);
  EXPECT_EQ(art.get(F10, 10, 1), 100);
}

}  // namespace

namespace {

// The dividends payable (457) and the sundry creditors (462) reach the
// informative data's debts once in both editions: its debts (F30 row 109;
// the micro form's row 97) are the balance sheet's (row 15, code 13), and
// every equality checked before the declaration holds.
TEST_F(HalfYearImport, TheInformativeDataReportsTheBalanceSheetsDebts) {
  // The opening balances agree, 20000 = 14000 + 1000 + 5000, and nothing moves later. The debts
  // are 1000 + 5000 = 6000; counting either account twice would give 7000 or 11000.
  builders::write_account_archive(y25, {{"5311", 20000, 0}, {"1012", 0, 14000}, {"462", 0, 1000}, {"457", 0, 5000}});
  for (const InterimEdition* e : {&kFssh2025, &kFsmh2025}) {
    SCOPED_TRACE(e->program);
    BalanceSheetRecord record(*e->layout);
    HalfYearCells art(record, e->micro);
    import_halfyear(art, context());
    EXPECT_EQ(art.get(F10, 15, 1), 6000);
    EXPECT_EQ(art.get(F30, e->micro ? 97 : 109, 1), 6000);
    // The equalities are read from the record itself, not through art, so this also checks that
    // the cells were written into it. The slots are passed on unchanged, and an empty list means
    // every equality holds.
    EXPECT_EQ(annual::broken_equalities(
                  e->equalities, [&](int form, unsigned slot, unsigned col) { return record.get(form, slot, col); },
                  [](int, unsigned slot) { return slot; }),
              std::vector<std::string>{});
  }
}

}  // namespace
