// The half-year totals, written as the forms' own formulas: a list of
// internal rows, a negative number subtracting its row.
#include "statements/annual/totals.h"
#include "statements/interim/halfyear.h"

#include <cmath>
#include <initializer_list>

namespace interim {

namespace {

double sum(const HalfYearCells& r, int form, unsigned col, std::initializer_list<int> rows) {
  double v = 0;
  for (int row : rows) v += row > 0 ? r.get(form, row, col) : -r.get(form, -row, col);
  return v;
}

void total(HalfYearCells& r, int form, unsigned row, unsigned col, std::initializer_list<int> rows) {
  r.set(form, row, col, sum(r, form, col, rows));
}

// A pair of rows holding one signed amount: the first the positive side,
// the second the opposite of a negative one.
void net_into(HalfYearCells& r, int form, unsigned positive, unsigned negative, unsigned col, double v) {
  r.set(form, positive, col, v > 0 ? v : 0);
  r.set(form, negative, col, v < 0 ? -v : 0);
}
void net(HalfYearCells& r, int form, unsigned positive, unsigned negative, unsigned col) {
  net_into(r, form, positive, negative, col, r.get(form, positive, col) - r.get(form, negative, col));
}

// The share of a part in percent, rounded half up; 0 when the whole is 0.
double share(double part, double whole) { return whole == 0 ? 0 : std::floor(part * 100 / whole + 0.5); }

// Capital structure: the total of its parts in columns 0 and 2, and each
// part's share of it in columns 1 and 3.
void capital_structure(HalfYearCells& r, unsigned total_row, unsigned first, unsigned last,
                       std::initializer_list<int> parts) {
  for (unsigned col : {0u, 2u}) total(r, F30, total_row, col, parts);
  r.set(F30, total_row, 1, 0);
  r.set(F30, total_row, 3, 0);
  for (unsigned row = first; row <= last; ++row)
    for (unsigned col : {0u, 2u}) r.set(F30, row, col + 1, share(r.get(F30, row, col), r.get(F30, total_row, col)));
}

// F30 rows 1-3: the unit made a profit, a loss, or neither.
void result_rows(HalfYearCells& r, double profit, double loss) {
  for (unsigned row = 1; row <= 3; ++row)
    for (unsigned col = 0; col < 2; ++col) r.set(F30, row, col, 0);
  if (profit > 0) {
    r.set(F30, 1, 0, 1);
    r.set(F30, 1, 1, profit);
  } else if (loss > 0) {
    r.set(F30, 2, 0, 1);
    r.set(F30, 2, 1, loss);
  } else {
    r.set(F30, 3, 0, 1);
  }
}

// Overdue payments, rows 4-19: their two parts (columns 1 and 2) summed,
// then the total of each row in column 0. Row 19 (code 18, local budgets)
// enters the total; row 18 (code 301) is a part of row 17.
void overdue_payments(HalfYearCells& r) {
  for (unsigned col : {1u, 2u}) {
    total(r, F30, 5, col, {6, 7, 8});
    total(r, F30, 9, col, {10, 11, 12, 13, 14});
    total(r, F30, 4, col, {5, 9, 15, 16, 17, 19});
  }
  for (unsigned row = 4; row <= 19; ++row) r.set(F30, row, 0, r.get(F30, row, 1) + r.get(F30, row, 2));
}

void calcf30_small(HalfYearCells& r) {
  result_rows(r, r.get(F20, 83, 1), r.get(F20, 84, 1));
  overdue_payments(r);
  for (unsigned col : {0u, 1u}) {
    total(r, F30, 44, col, {45, 46});
    total(r, F30, 47, col, {48, 49});
    total(r, F30, 59, col, {60, 61, 62, 64});
    total(r, F30, 65, col, {66, 67});
    total(r, F30, 58, col, {59, 65});
    total(r, F30, 73, col, {74, 75, 76, 77, 78});
    total(r, F30, 83, col, {84, 85, 86});
    total(r, F30, 91, col, {92, 93, 94, 95});
    total(r, F30, 98, col, {99, 100});
    total(r, F30, 101, col, {102, 104});
    total(r, F30, 106, col, {107, 108});
    total(r, F30, 110, col, {111, 112});
    total(r, F30, 113, col, {114, 115});
    total(r, F30, 117, col, {118, 119});
    total(r, F30, 127, col, {128, 129, 130, 131});
    total(r, F30, 139, col, {140, 141, 142, 143, 144});
    total(r, F30, 109, col, {110, 113, 116, 117, 120, 123, 126, 127, 132, 136, 139, 145});
  }
  for (unsigned col : {0u, 2u}) total(r, F30, 161, col, {162, 163});
  // Capital by holder (codes 141-152): the total of rows 142, 145, 149-152
  // as its caption says, and the shares, as the micro edition computes them.
  capital_structure(r, 160, 161, 171, {161, 164, 168, 169, 170, 171});
}

void calcf30_micro(HalfYearCells& r) {
  overdue_payments(r);
  for (unsigned col : {0u, 1u}) {
    total(r, F30, 51, col, {52, 53, 54, 56});
    total(r, F30, 57, col, {58, 59});
    total(r, F30, 50, col, {51, 57});
    total(r, F30, 64, col, {65, 66, 67, 68, 69});
    total(r, F30, 72, col, {73, 74, 75});
    total(r, F30, 80, col, {81, 82, 83, 84});
    total(r, F30, 86, col, {87, 88});
    total(r, F30, 89, col, {90, 92});
    total(r, F30, 94, col, {95, 96});
    total(r, F30, 98, col, {99, 100});
    total(r, F30, 101, col, {102, 103});
    total(r, F30, 105, col, {106, 107});
    total(r, F30, 113, col, {114, 115, 116, 117});
    total(r, F30, 122, col, {123, 124, 125, 126, 127});
    total(r, F30, 97, col, {98, 101, 104, 105, 108, 110, 112, 113, 118, 119, 122, 128});
  }
  for (unsigned col : {0u, 2u}) total(r, F30, 143, col, {144, 145});
  capital_structure(r, 142, 143, 153, {143, 146, 150, 151, 152, 153});
  for (unsigned col : {0u, 1u}) net_into(r, F20, 8, 9, col, sum(r, F20, col, {1, 2, -3, -4, -5, -6, -7}));
  result_rows(r, r.get(F20, 8, 1), r.get(F20, 9, 1));
}

}  // namespace

void f10_totals(HalfYearCells& r) {
  for (unsigned col : {0u, 1u}) {
    total(r, F10, 4, col, {1, 2, 3});
    total(r, F10, 8, col, {6, 7});
    total(r, F10, 11, col, {5, 8, 9, 10});
    total(r, F10, 12, col, {13, 14});
    total(r, F10, 16, col, {11, 13, -15, -22, -25, -28});
    total(r, F10, 17, col, {4, 14, 16});
    total(r, F10, 21, col, {22, 23});
    total(r, F10, 24, col, {25, 26});
    total(r, F10, 27, col, {28, 29});
    total(r, F10, 20, col, {21, 24, 27, 30});
    total(r, F10, 31, col, {32, 33, 34, 35, 36});
    net(r, F10, 43, 44, col);
    net(r, F10, 45, 46, col);
    total(r, F10, 48, col, {31, 37, 38, 39, -40, 41, -42, 43, -44, 45, -46, -47});
    total(r, F10, 51, col, {48, 49, 50});
  }
}

void calcf20(HalfYearCells& r) {
  // The stock variation netted, then the profit and loss totals, which are
  // the annual account's row for row.
  annual::FormCells f(r.record());
  for (unsigned col : {0u, 1u}) {
    net(r, F20, 7, 8, col);
    annual::f20_totals(f, col + 1);
  }
}

void calcf30(HalfYearCells& r) {
  if (r.micro())
    calcf30_micro(r);
  else
    calcf30_small(r);
}

void net_production_in_progress(HalfYearCells& r, unsigned column) { net(r, F30, 166, 167, column); }

void micro_result_totals(HalfYearCells& r, unsigned col) {
  net_into(r, F20, 8, 9, col, sum(r, F20, col, {1, 2, -3, -4, -5, -6, -7}));
  total(r, F30, 161, col, {162, 163, -164, 165});
  total(r, F30, 175, col, {161, 166, -167, 168, 169, 170, 171, 172});
  total(r, F30, 181, col, {182, 183});
  total(r, F30, 184, col, {185, -186});
  total(r, F30, 187, col, {188, -189});
  total(r, F30, 190, col, {191, 192, 193, 194, 195, 196});
  total(r, F30, 197, col, {198, -199});
  total(r, F30, 200, col, {176, 177, 178, 179, -180, 181, 184, 187, 190, 197});
  net_into(r, F30, 201, 202, col, sum(r, F30, col, {175, -200}));
  total(r, F30, 210, col, {203, 205, 207, 208});
  total(r, F30, 211, col, {212, -213});
  total(r, F30, 217, col, {211, 214, 216});
  net_into(r, F30, 218, 219, col, sum(r, F30, col, {210, -217}));
  total(r, F30, 220, col, {175, 210});
  total(r, F30, 221, col, {200, 217});
  net_into(r, F30, 222, 223, col, sum(r, F30, col, {220, -221}));
  net_into(r, F30, 227, 228, col, sum(r, F30, col, {222, -223, -224, -225, -226}));
}

void halfyear_totals_small(BalanceSheetRecord& art) {
  HalfYearCells r(art, false);
  calcf20(r);
  f10_totals(r);
  calcf30(r);
}

void halfyear_totals_micro(BalanceSheetRecord& art) {
  HalfYearCells r(art, true);
  for (unsigned col : {0u, 1u}) {
    net_production_in_progress(r, col);
    micro_result_totals(r, col);
  }
  f10_totals(r);
  calcf30(r);
}

}  // namespace interim
