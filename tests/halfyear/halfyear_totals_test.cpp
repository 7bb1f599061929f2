// The half-year totals: the cases the forms' rules name, each run twice to
// show that the totals change nothing the second time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statements/interim/halfyear_totals.h"

using namespace interim;

namespace {

struct Cell {
  int form;
  unsigned row, column;
  double lei;
};

struct Case {
  const char* what;
  const HalfYearEdition* edition;
  std::vector<Cell> given;
  std::vector<Cell> want;
};

void all_totals(HalfYearRecord& r) {
  editor_totals(r);
  if (!r.edition().micro) {
    calcf20(r);
    calcf30(r);
  }
}

TEST(HalfYearTotals, Cases) {
  const Case cases[] = {
      {"net profit: sales 7407 and production in progress 300", &kFssh2025,
       {{kF20, 3, 1, 7407}, {kF20, 7, 1, 300}},
       {{kF20, 1, 1, 7407}, {kF20, 16, 1, 7707}, {kF20, 55, 1, 7707}, {kF20, 74, 1, 7707}, {kF20, 76, 1, 7707},
        {kF20, 83, 1, 7707}, {kF20, 84, 1, 0}, {kF30, 1, 0, 1}, {kF30, 1, 1, 7707}, {kF30, 3, 0, 0}}},
      {"net loss", &kFssh2025, {{kF20, 17, 1, 300}},
       {{kF20, 54, 1, 300}, {kF20, 56, 1, 300}, {kF20, 84, 1, 300}, {kF30, 2, 0, 1}, {kF30, 2, 1, 300},
        {kF30, 1, 0, 0}, {kF30, 3, 0, 0}}},
      {"neither profit nor loss", &kFssh2025, {}, {{kF30, 3, 0, 1}, {kF30, 3, 1, 0}, {kF30, 1, 0, 0}}},
      {"709 and 609 deducted once", &kFssh2025,
       {{kF20, 3, 1, 1000}, {kF20, 5, 1, 100}, {kF20, 17, 1, 300}, {kF20, 23, 1, 40}},
       {{kF20, 1, 1, 900}, {kF20, 54, 1, 260}, {kF20, 83, 1, 640}}},
      {"production in progress netted", &kFssh2025, {{kF20, 7, 0, 200}, {kF20, 8, 0, 500}},
       {{kF20, 7, 0, 0}, {kF20, 8, 0, 300}, {kF20, 16, 0, -300}}},
      {"retained result netted", &kFssh2025, {{kF10, 43, 0, 700}, {kF10, 44, 0, 1000}},
       {{kF10, 43, 0, 0}, {kF10, 44, 0, 300}, {kF10, 48, 0, -300}, {kF10, 51, 0, -300}}},
      {"balance sheet totals", &kFssh2025,
       {{kF10, 1, 1, 10}, {kF10, 5, 1, 20}, {kF10, 6, 1, 3}, {kF10, 10, 1, 13000}, {kF10, 15, 1, 5},
        {kF10, 32, 1, 200}},
       {{kF10, 4, 1, 10}, {kF10, 8, 1, 3}, {kF10, 11, 1, 13023}, {kF10, 16, 1, 13018}, {kF10, 17, 1, 13028},
        {kF10, 31, 1, 200}, {kF10, 48, 1, 200}}},
      {"overdue payments: row 18 is part of row 17, row 19 enters the total", &kFssh2025,
       {{kF30, 6, 1, 10}, {kF30, 10, 2, 5}, {kF30, 17, 1, 7}, {kF30, 18, 1, 7}, {kF30, 19, 2, 1}},
       {{kF30, 5, 1, 10}, {kF30, 9, 2, 5}, {kF30, 4, 1, 17}, {kF30, 4, 2, 6}, {kF30, 4, 0, 23}, {kF30, 18, 0, 7}}},
      {"informative totals", &kFssh2025, {{kF30, 99, 1, 5}, {kF30, 100, 1, 6}, {kF30, 162, 2, 4}},
       {{kF30, 98, 1, 11}, {kF30, 161, 2, 4}, {kF30, 160, 2, 4}, {kF30, 162, 3, 100}, {kF30, 161, 3, 100}}},
      {"capital by holder", &kFssh2025, {{kF30, 162, 0, 1}, {kF30, 164, 0, 2}},
       {{kF30, 161, 0, 1}, {kF30, 160, 0, 3}, {kF30, 161, 1, 33}, {kF30, 162, 1, 33}, {kF30, 164, 1, 67}}},
      {"micro capital shares", &kFsmh2025, {{kF30, 144, 0, 600}, {kF30, 145, 0, 400}},
       {{kF30, 143, 0, 1000}, {kF30, 142, 0, 1000}, {kF30, 142, 1, 0}, {kF30, 143, 1, 100}, {kF30, 144, 1, 60},
        {kF30, 145, 1, 40}, {kF30, 146, 1, 0}}},
      {"micro capital: no total, no shares", &kFsmh2025, {}, {{kF30, 142, 0, 0}, {kF30, 144, 1, 0}}},
      {"micro result", &kFsmh2025, {{kF20, 1, 1, 900}, {kF20, 6, 1, 400}},
       {{kF20, 8, 1, 500}, {kF20, 9, 1, 0}, {kF30, 1, 0, 1}, {kF30, 1, 1, 500}, {kF30, 3, 0, 0}}},
      {"micro loss", &kFsmh2025, {{kF20, 4, 1, 250}},
       {{kF20, 8, 1, 0}, {kF20, 9, 1, 250}, {kF30, 2, 0, 1}, {kF30, 2, 1, 250}}},
      {"micro profit and loss detail", &kFsmh2025,
       {{kF30, 162, 1, 1000}, {kF30, 164, 1, 100}, {kF30, 166, 1, 50}, {kF30, 167, 1, 80}, {kF30, 176, 1, 200}},
       {{kF30, 161, 1, 900}, {kF30, 166, 1, 0}, {kF30, 167, 1, 30}, {kF30, 175, 1, 870}, {kF30, 200, 1, 200},
        {kF30, 201, 1, 670}, {kF30, 220, 1, 870}, {kF30, 222, 1, 670}, {kF30, 227, 1, 670}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HalfYearRecord r(*c.edition);
    for (const Cell& g : c.given) r.set(g.form, g.row, g.column, g.lei);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "first pass" : "second pass");
      all_totals(r);
      for (const Cell& w : c.want)
        EXPECT_EQ(r.get(w.form, w.row, w.column), w.lei)
            << "F" << int(kHalfYearFormNumber[w.form]) << " row " << w.row << " column " << w.column;
    }
  }
}

}  // namespace
