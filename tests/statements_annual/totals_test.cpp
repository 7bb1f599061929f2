// The form totals and the formula tables: the cases the forms' rules name,
// each run twice to show the totals change nothing the second time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "builders/balance_sheet_files.h"
#include "statements/annual/formulas.h"
#include "statements/annual/totals.h"

using namespace annual;

namespace {

// One amount in a record, addressed the way get and set take it. The slot is a place in the
// edition's own table, not the row number printed on the form.
struct Cell {
  int form;
  unsigned slot, column;
  // Compared for exact equality, so a wanted share is the whole number the totals leave, such as
  // 33 for 1 part of 3.
  double lei;
};

// The slots of a case hold only for its edition: the same micro net revenue stands in F20 slot 12
// for 2025 and slot 13 for 2024.
struct Case {
  const char* what;
  const AnnualEdition* edition;
  // Set on a blank record; a cell not listed here keeps its blank value.
  std::vector<Cell> given;
  // Only these cells are compared with an amount. A wanted 0 matters too: it shows that a cell was
  // cleared or that the opposite row stayed empty.
  std::vector<Cell> want;
};

// The wanted amounts can be worked out by hand. In "609 and 709 deducted once", 1000 - 100 gives
// 900 and 300 - 40 gives 260; in "capital shares", 1 and 2 make 3, hence 33 and 67; in
// "depreciation closes in column 4", 50 + 10 - 5 gives 55.
const std::vector<Case>& cases() {
  // Built on the first call and kept, so the reference returned stays valid while the test loops
  // over it.
  static const std::vector<Case> c = {
      {"net profit 5000", &kFssy2025, {{F20, 3, 2, 5000}},
       {{F20, 83, 2, 5000}, {F30, 1, 1, 1}, {F30, 1, 2, 5000}, {F30, 2, 1, 0}, {F30, 3, 1, 0}, {F30, 3, 2, 0}}},
      {"net loss 300", &kFssy2025, {{F20, 17, 2, 300}},
       {{F20, 84, 2, 300}, {F30, 2, 1, 1}, {F30, 2, 2, 300}, {F30, 1, 1, 0}, {F30, 1, 2, 0}, {F30, 3, 1, 0}}},
      {"neither", &kFssy2025, {}, {{F30, 3, 1, 1}, {F30, 3, 2, 0}, {F30, 1, 1, 0}, {F30, 2, 1, 0}}},
      {"a previous-year loss reaches no unit row", &kFssy2025, {{F20, 17, 1, 300}},
       {{F20, 84, 1, 300}, {F30, 3, 1, 1}, {F30, 2, 1, 0}}},
      {"retained result split", &kFsgy2025, {{F10, 96, 1, 700}, {F10, 97, 1, 1000}},
       {{F10, 96, 1, 0}, {F10, 97, 1, 300}, {F10, 101, 1, -300}}},
      {"operating loss", &kFsgy2025, {{F20, 3, 2, 100}, {F20, 17, 2, 150}},
       {{F20, 16, 2, 100}, {F20, 54, 2, 150}, {F20, 55, 2, 0}, {F20, 56, 2, 50}, {F20, 84, 2, 50}}},
      {"609 and 709 deducted once", &kFsgy2025,
       {{F20, 3, 2, 1000}, {F20, 5, 2, 100}, {F20, 17, 2, 300}, {F20, 23, 2, 40}},
       {{F20, 1, 2, 900}, {F20, 54, 2, 260}}},
      {"capital shares", &kFssy2025, {{F30, 162, 1, 1}, {F30, 164, 1, 2}},
       {{F30, 161, 1, 1}, {F30, 160, 1, 3}, {F30, 161, 2, 33}, {F30, 162, 2, 33}, {F30, 164, 2, 67}, {F30, 160, 2, 0}}},
      {"no capital: no shares", &kFssy2025, {}, {{F30, 160, 1, 0}, {F30, 161, 2, 0}, {F30, 171, 4, 0}}},
      {"overdue payments; row 301 outside the total", &kFssy2025,
       {{F30, 6, 2, 10}, {F30, 10, 3, 5}, {F30, 18, 2, 7}, {F30, 18, 3, 1}},
       {{F30, 5, 2, 10}, {F30, 9, 3, 5}, {F30, 4, 1, 15}, {F30, 18, 1, 8}, {F30, 4, 2, 10}}},
      {"advances for intangible assets", &kFsgy2025, {{F40, 6, 1, 100}, {F40, 6, 2, 20}},
       {{F40, 6, 5, 120}, {F40, 7, 5, 120}, {F40, 20, 5, 120}, {F40, 20, 1, 100}}},
      {"depreciation closes in column 4", &kFsgy2025, {{F40, 27, 1, 50}, {F40, 27, 2, 10}, {F40, 27, 3, 5}},
       {{F40, 27, 4, 55}, {F40, 34, 4, 55}, {F40, 35, 4, 55}, {F40, 53, 4, 0}}},
      {"short balance sheet", &kFssy2025, {{F10, 1, 2, 10}, {F10, 5, 2, 20}, {F10, 15, 2, 5}, {F10, 45, 2, 4}},
       {{F10, 4, 2, 10}, {F10, 11, 2, 20}, {F10, 16, 2, 15}, {F10, 17, 2, 25}, {F10, 48, 2, 4}}},
      {"2024 turnover rows one lower", &kFsgy2024, {{F20, 4, 2, 100}, {F20, 3, 2, 7}},
       {{F20, 1, 2, 100}, {F20, 17, 2, 100}}},
      {"micro net revenue", &kFsmy2025, {{F20, 1, 2, 1000}},
       {{F20, 12, 2, 1000}, {F20, 13, 2, 0}, {F30, 1, 1, 1}, {F30, 1, 2, 1000}}},
      {"micro net loss", &kFsmy2025, {{F20, 5, 1, 80}}, {{F20, 12, 1, 0}, {F20, 13, 1, 80}}},
      {"micro detailed account", &kFsmy2025, {{F30, 182, 2, 500}, {F30, 202, 2, 40}, {F30, 196, 2, 100}},
       {{F30, 180, 2, 500}, {F30, 181, 2, 500}, {F30, 195, 2, 500}, {F30, 236, 2, 60}, {F30, 237, 2, 440},
        {F30, 265, 2, 440}}},
      {"micro 2024 slots", &kFsmy2024, {{F20, 2, 2, 1}, {F20, 3, 2, 9}, {F20, 4, 2, 50}, {F30, 183, 2, 500}},
       {{F20, 13, 2, 50}, {F30, 180, 2, 500}, {F30, 182, 2, 0}}},
  };
  return c;
}

TEST(FormTotals, FollowTheFormsRulesAndChangeNothingTheSecondTime) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(std::string(c.edition->program) + ": " + c.what);
    // The layout and the totals must come from the same edition, or the slots would name other
    // rows.
    BalanceSheetRecord r(*c.edition->layout);
    r.make_blank();
    for (const Cell& g : c.given) r.set(g.form, g.slot, g.column, g.lei);
    all_totals(r, *c.edition);
    for (const Cell& w : c.want)
      EXPECT_EQ(r.get(w.form, w.slot, w.column), w.lei) << "form " << w.form << " slot " << w.slot << " column "
                                                         << w.column;
    // Copied after the first run, so that r keeps the result the second run is measured against.
    BalanceSheetRecord again = r;
    all_totals(again, *c.edition);
    // Compares the whole record, so a change in a cell the case doesn't list fails as well. In
    // "retained result split" the first run turns 1000 into 300; taking the 700 off again would
    // show here.
    EXPECT_EQ(std::memcmp(again.data(), r.data(), r.size()), 0);
  }
}

// The entries of a table that an account symbol feeds.
std::vector<std::string> fed(const AnnualEdition& e, const char* symbol) {
  // Nine characters and the terminating zero.
  char sym[10];
  // Symbols are matched padded with blanks to nine characters, so "40" is looked up as itself and
  // not as the start of "4011".
  std::snprintf(sym, sizeof sym, "%-9s", symbol);
  // Each entry reads form/slot:kind, in the table's order: "10/41:1" is form 10, slot 41, kind 1.
  // The kind may be negative, as in "20/4:-4".
  std::vector<std::string> out;
  for (const CntEntry& c : formula_table(e.entity, e.year))
    if (c.matches(sym)) out.push_back(std::to_string(c.form) + "/" + std::to_string(c.slot) + ":" + std::to_string(c.kind));
  return out;
}

TEST(FormulaTables, AccountsFeedTheRowsTheFormsName) {
  struct Row {
    const AnnualEdition* edition;
    const char* account;
    // The complete list in table order: a missing, extra or moved entry fails, and an empty list
    // means that the account feeds no row.
    std::vector<std::string> want;
  } rows[] = {
      // The bank by its debit among the cash, by its credit (an overdraft)
      // among the amounts owed to credit institutions and the other loans.
      {&kFsgy2025, "5121", {"10/41:1", "10/47:2", "30/102:1", "30/118:2"}},
      {&kFssy2025, "5121", {"10/10:1", "10/15:2", "30/102:1", "30/118:2"}},
      {&kFsgy2025, "5112", {"10/41:1", "30/107:1"}},
      {&kFsgy2025, "1012", {"10/81:2", "30/149:2", "30/152:2"}},
      {&kFsgy2025, "642", {"20/25:4", "30/40:4"}},
      {&kFsgy2024, "642", {"20/26:4", "30/40:4"}},
      {&kFsgy2025, "7584", {"20/13:2", "20/15:2"}},  // the captions hold over the forms' table
      {&kFsgy2025, "7815", {"20/13:2", "20/14:2"}},
      {&kFsmy2025, "7584", {"20/3:2", "30/192:2", "30/194:2"}},
      {&kFssy2024, "463", {"10/6:1"}},  // no row of its own: among the receivables
      {&kFssy2025, "463", {"10/7:1"}},
      {&kFsgy2025, "40", {}},
      {&kFsmy2025, "609", {"20/4:-4", "30/202:1"}},
      {&kFsmy2024, "609", {"20/5:-4", "30/203:1"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.edition->program) + " " + r.account);
    EXPECT_EQ(fed(*r.edition, r.account), r.want);
  }
  // 401 overpaid goes, in the medium/large edition, to the advances for stocks.
  std::vector<std::string> f401 = fed(kFsgy2025, "4011");
  // Looks for this one entry only, so the other rows 4011 feeds may change without failing here.
  EXPECT_NE(std::find(f401.begin(), f401.end(), "10/29:1"), f401.end());
}

}  // namespace
