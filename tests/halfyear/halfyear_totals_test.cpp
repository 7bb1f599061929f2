// The half-year totals: the cases the forms' rules name, each run twice to
// show that the totals change nothing the second time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statements/interim/halfyear.h"

using namespace interim;

namespace {

// One cell as HalfYearCells addresses it. The form is an index into kFormNumber, not the number
// 10, 20 or 30. Columns count from 0, whereas BalanceSheetRecord counts them from 1: the share at
// column 1 here is column 2 there.
struct Cell {
  int form;
  unsigned row, column;
  double lei;
};

struct Case {
  const char* what;
  const InterimEdition* edition;
  std::vector<Cell> given;
  // Only the cells listed are compared, so a case says nothing of the others.
  std::vector<Cell> want;
};


TEST(HalfYearTotals, Cases) {
  // Netting leaves the difference on the larger side: 200 against 500 gives 0 and 300, and row 16
  // takes -300. Overdue payments add 10 + 7 = 17 and 5 + 1 = 6, hence 23 in column 0; adding row
  // 18 as well would give 30. Shares are rounded to whole percents: 1 and 2 of 3 give 33 and 67.
  // In the micro detail 1000 - 100 = 900, less the netted 80 - 50 = 30, gives 870, and less 200
  // gives 670.
  const Case cases[] = {
      {"net profit: sales 7407 and production in progress 300", &kFssh2025,
       {{F20, 3, 1, 7407}, {F20, 7, 1, 300}},
       {{F20, 1, 1, 7407}, {F20, 16, 1, 7707}, {F20, 55, 1, 7707}, {F20, 74, 1, 7707}, {F20, 76, 1, 7707},
        {F20, 83, 1, 7707}, {F20, 84, 1, 0}, {F30, 1, 0, 1}, {F30, 1, 1, 7707}, {F30, 3, 0, 0}}},
      {"net loss", &kFssh2025, {{F20, 17, 1, 300}},
       {{F20, 54, 1, 300}, {F20, 56, 1, 300}, {F20, 84, 1, 300}, {F30, 2, 0, 1}, {F30, 2, 1, 300},
        {F30, 1, 0, 0}, {F30, 3, 0, 0}}},
      {"neither profit nor loss", &kFssh2025, {}, {{F30, 3, 0, 1}, {F30, 3, 1, 0}, {F30, 1, 0, 0}}},
      {"709 and 609 deducted once", &kFssh2025,
       {{F20, 3, 1, 1000}, {F20, 5, 1, 100}, {F20, 17, 1, 300}, {F20, 23, 1, 40}},
       {{F20, 1, 1, 900}, {F20, 54, 1, 260}, {F20, 83, 1, 640}}},
      {"production in progress netted", &kFssh2025, {{F20, 7, 0, 200}, {F20, 8, 0, 500}},
       {{F20, 7, 0, 0}, {F20, 8, 0, 300}, {F20, 16, 0, -300}}},
      {"retained result netted", &kFssh2025, {{F10, 43, 0, 700}, {F10, 44, 0, 1000}},
       {{F10, 43, 0, 0}, {F10, 44, 0, 300}, {F10, 48, 0, -300}, {F10, 51, 0, -300}}},
      {"balance sheet totals", &kFssh2025,
       {{F10, 1, 1, 10}, {F10, 5, 1, 20}, {F10, 6, 1, 3}, {F10, 10, 1, 13000}, {F10, 15, 1, 5},
        {F10, 32, 1, 200}},
       {{F10, 4, 1, 10}, {F10, 8, 1, 3}, {F10, 11, 1, 13023}, {F10, 16, 1, 13018}, {F10, 17, 1, 13028},
        {F10, 31, 1, 200}, {F10, 48, 1, 200}}},
      {"overdue payments: row 18 is part of row 17, row 19 enters the total", &kFssh2025,
       {{F30, 6, 1, 10}, {F30, 10, 2, 5}, {F30, 17, 1, 7}, {F30, 18, 1, 7}, {F30, 19, 2, 1}},
       {{F30, 5, 1, 10}, {F30, 9, 2, 5}, {F30, 4, 1, 17}, {F30, 4, 2, 6}, {F30, 4, 0, 23}, {F30, 18, 0, 7}}},
      {"informative totals", &kFssh2025, {{F30, 99, 1, 5}, {F30, 100, 1, 6}, {F30, 162, 2, 4}},
       {{F30, 98, 1, 11}, {F30, 161, 2, 4}, {F30, 160, 2, 4}, {F30, 162, 3, 100}, {F30, 161, 3, 100}}},
      {"capital by holder", &kFssh2025, {{F30, 162, 0, 1}, {F30, 164, 0, 2}},
       {{F30, 161, 0, 1}, {F30, 160, 0, 3}, {F30, 161, 1, 33}, {F30, 162, 1, 33}, {F30, 164, 1, 67}}},
      {"micro capital shares", &kFsmh2025, {{F30, 144, 0, 600}, {F30, 145, 0, 400}},
       {{F30, 143, 0, 1000}, {F30, 142, 0, 1000}, {F30, 142, 1, 0}, {F30, 143, 1, 100}, {F30, 144, 1, 60},
        {F30, 145, 1, 40}, {F30, 146, 1, 0}}},
      {"micro capital: no total, no shares", &kFsmh2025, {}, {{F30, 142, 0, 0}, {F30, 144, 1, 0}}},
      {"micro result", &kFsmh2025, {{F20, 1, 1, 900}, {F20, 6, 1, 400}},
       {{F20, 8, 1, 500}, {F20, 9, 1, 0}, {F30, 1, 0, 1}, {F30, 1, 1, 500}, {F30, 3, 0, 0}}},
      {"micro loss", &kFsmh2025, {{F20, 4, 1, 250}},
       {{F20, 8, 1, 0}, {F20, 9, 1, 250}, {F30, 2, 0, 1}, {F30, 2, 1, 250}}},
      {"micro profit and loss detail", &kFsmh2025,
       {{F30, 162, 1, 1000}, {F30, 164, 1, 100}, {F30, 166, 1, 50}, {F30, 167, 1, 80}, {F30, 176, 1, 200}},
       {{F30, 161, 1, 900}, {F30, 166, 1, 0}, {F30, 167, 1, 30}, {F30, 175, 1, 870}, {F30, 200, 1, 200},
        {F30, 201, 1, 670}, {F30, 220, 1, 870}, {F30, 222, 1, 670}, {F30, 227, 1, 670}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new record for each case, so no amount carries over and the cells not given start at zero.
    BalanceSheetRecord art(*c.edition->layout);
    // The cells are a view on art: what is set here is what the totals read, and get sees what
    // they wrote.
    HalfYearCells r(art, c.edition->micro);
    for (const Cell& g : c.given) r.set(g.form, g.row, g.column, g.lei);
    // Netting reads cells that it also writes, and a total that added to its own old value would
    // double on the second run. After 0 and 300 there is nothing left to net, so the same figures
    // must come back.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "first pass" : "second pass");
      c.edition->totals(art);
      // The comparison is exact, which works because amounts are whole lei and shares whole
      // percents.
      for (const Cell& w : c.want)
        EXPECT_EQ(r.get(w.form, w.row, w.column), w.lei)
            << "F" << int(kFormNumber[w.form]) << " row " << w.row << " column " << w.column;
    }
  }
}

}  // namespace
