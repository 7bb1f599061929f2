// The form totals of every edition. Slots are the 2025 editions'; FormCells
// moves them for the 2024 forms.
#include "statements/annual/totals.h"

#include <cmath>
#include <initializer_list>

namespace annual {

namespace {

// A cell := the signed sum of cells of the same form and column: each term
// a slot, negative for a slot subtracted.
void assign(FormCells& f, int form, unsigned slot, unsigned c, std::initializer_list<int> terms) {
  // The terms are summed completely before the cell is written, and the sign of a term carries the
  // operation: {42, 44, -54} with 100, 10 and 60 gives 50. Slot 0 can't be subtracted or added
  // meaningfully here, because it has no sign.
  double v = 0;
  for (int t : terms) v += t > 0 ? f.get(form, static_cast<unsigned>(t), c) : -f.get(form, static_cast<unsigned>(-t), c);
  f.set(form, slot, c, v);
}

// Both ends of the range count, so from 1 to 6 adds six cells.
double sum(const FormCells& f, int form, unsigned from, unsigned to, unsigned c) {
  double v = 0;
  for (unsigned s = from; s <= to; ++s) v += f.get(form, s, c);
  return v;
}

// The target slot must lie outside from..to. Inside it, the old total would be added to itself and
// grow on each run.
void assign_sum(FormCells& f, int form, unsigned slot, unsigned from, unsigned to, unsigned c) {
  f.set(form, slot, c, sum(f, form, from, to, c));
}

// A split pair: the result in the first slot when it is positive (or 0),
// its opposite in the second when it is negative.
void split(FormCells& f, int form, unsigned first, unsigned second, unsigned c, double r) {
  // For r = -20 the first slot gets 0 and the second 20, so at most one of the pair is nonzero and
  // neither is negative. Netting such a pair again gives the same pair.
  f.set(form, first, c, r >= 0 ? r : 0);
  f.set(form, second, c, r >= 0 ? 0 : -r);
}

// Same sign rule as assign, but the result is returned and not stored, so that split can
// distribute it over two slots.
double signed_sum(const FormCells& f, int form, unsigned c, std::initializer_list<int> terms) {
  double v = 0;
  for (int t : terms) v += t > 0 ? f.get(form, static_cast<unsigned>(t), c) : -f.get(form, static_cast<unsigned>(-t), c);
  return v;
}

// The order matters: a subtotal must stand before the rows that read it, since get returns
// whatever the record holds at that moment. Computing 25 before 7, 17 and 24 would use totals of
// the previous run.
void f10_large(FormCells& f, unsigned c) {
  assign_sum(f, F10, 7, 1, 6, c);
  assign_sum(f, F10, 17, 8, 16, c);
  assign_sum(f, F10, 24, 18, 23, c);
  assign(f, F10, 25, c, {7, 17, 24});
  assign_sum(f, F10, 30, 26, 29, c);
  assign_sum(f, F10, 37, 31, 36, c);
  assign(f, F10, 40, c, {38, 39});
  assign(f, F10, 42, c, {30, 37, 40, 41});
  assign(f, F10, 43, c, {44, 45});
  assign_sum(f, F10, 54, 46, 53, c);
  // Only the first part of each two-part row enters here: 44 of row 43, and 71, 74 and 77 of rows
  // 70, 73 and 76. These parts are not computed in this function, so row 55 may precede those
  // totals. With 42 = 100, 44 = 10, 54 = 60 and 71 = 5, the others 0, row 55 is 45.
  assign(f, F10, 55, c, {42, 44, -54, -71, -74, -77});
  // Slot 45, the part of row 43 left out of row 55, is added here, so row 43 is counted once in
  // full.
  assign(f, F10, 56, c, {25, 45, 55});
  assign_sum(f, F10, 65, 57, 64, c);
  assign(f, F10, 69, c, {66, 67, 68});
  assign(f, F10, 70, c, {71, 72});
  assign(f, F10, 73, c, {74, 75});
  assign(f, F10, 76, c, {77, 78});
  assign(f, F10, 80, c, {70, 73, 76, 79});
  assign_sum(f, F10, 86, 81, 85, c);
  assign(f, F10, 92, c, {89, 90, 91});
  // The pair is netted against itself: 30 in slot 96 and 50 in 97 become 0 and 20. The difference
  // is unchanged, which is why row 101 can add one and subtract the other.
  split(f, F10, 96, 97, c, signed_sum(f, F10, c, {96, -97}));
  split(f, F10, 98, 99, c, signed_sum(f, F10, c, {98, -99}));
  assign(f, F10, 101, c, {86, 87, 88, 92, -93, 94, -95, 96, -97, 98, -99, -100});
  assign(f, F10, 104, c, {101, 102, 103});
}

// The short form has its own slot numbers, so a slot here does not mean what it means in
// f10_large. Rows 16 and 17 are left until 4 and 11 are ready.
void f10_short(FormCells& f, unsigned c) {
  assign(f, F10, 4, c, {1, 2, 3});
  assign(f, F10, 8, c, {6, 7});
  assign(f, F10, 11, c, {5, 8, 9, 10});
  assign(f, F10, 12, c, {13, 14});
  assign(f, F10, 21, c, {22, 23});
  assign(f, F10, 24, c, {25, 26});
  assign(f, F10, 27, c, {28, 29});
  assign_sum(f, F10, 31, 32, 36, c);
  split(f, F10, 43, 44, c, signed_sum(f, F10, c, {43, -44}));
  split(f, F10, 45, 46, c, signed_sum(f, F10, c, {45, -46}));
  // Rows 12, 21, 24 and 27 each divide into two parts. Row 16 takes 13, 22, 25 and 28, while row
  // 17 adds 14, the other part of row 12.
  assign(f, F10, 16, c, {11, 13, -15, -22, -25, -28});
  assign(f, F10, 17, c, {4, 14, 16});
  assign(f, F10, 20, c, {21, 24, 27, 30});
  assign(f, F10, 48, c, {31, 37, 38, 39, -40, 41, -42, 43, -44, 45, -46, -47});
  assign(f, F10, 51, c, {48, 49, 50});
}

// Result units: 1 unit with a profit, a loss or neither, from the current
// year's net profit and loss (F20 slots `profit` and `loss`, column 2).
void result_units(FormCells& f, unsigned profit, unsigned loss) {
  // Every cell is reset to the "neither" case first, so a unit that changed from profit to loss
  // keeps no old count or amount. The F20 result must already be computed when this runs.
  f.set(F30, 1, 1, 0), f.set(F30, 1, 2, 0);
  f.set(F30, 2, 1, 0), f.set(F30, 2, 2, 0);
  f.set(F30, 3, 1, 1), f.set(F30, 3, 2, 0);
  const double p = f.get(F20, profit, 2), l = f.get(F20, loss, 2);
  if (p > 0) {
    f.set(F30, 1, 1, 1), f.set(F30, 1, 2, p);
    f.set(F30, 3, 1, 0);
  }
  // The loss is tested last and clears the profit row, so if both F20 slots were filled the loss
  // would win.
  if (l > 0) {
    f.set(F30, 2, 1, 1), f.set(F30, 2, 2, l);
    f.set(F30, 1, 1, 0), f.set(F30, 1, 2, 0);
    f.set(F30, 3, 1, 0);
  }
}

// Overdue payments: columns 2 and 3 summed, then column 1 the sum of both.
void overdue_payments(FormCells& f) {
  for (unsigned c : {2u, 3u}) {
    assign(f, F30, 5, c, {6, 7, 8});
    assign_sum(f, F30, 9, 10, 14, c);
    // Slot 18 is not part of the total in slot 4, although the loop below still fills its column
    // 1.
    assign(f, F30, 4, c, {5, 9, 15, 16, 17, 19});
  }
  // This must follow the loop above, because it also adds columns 2 and 3 of the totals 4, 5 and
  // 9.
  for (unsigned s = 4; s <= 19; ++s) f.set(F30, s, 1, f.get(F30, s, 2) + f.get(F30, s, 3));
}

// Subscribed capital by holder (columns 1 and 3) and each holder's share
// in per cent (columns 2 and 4) of the total in slot `total`.
void capital_shares(FormCells& f, unsigned total, unsigned state, unsigned holders[6]) {
  // The six holders are state and the slots 3, 7, 8, 9 and 10 after it. The slots between them get
  // a share below but do not enter the total directly, so amounts already contained in state are
  // not counted twice.
  for (unsigned c : {1u, 3u}) {
    assign(f, F30, state, c, {static_cast<int>(state + 1), static_cast<int>(state + 2)});
    f.set(F30, total, c, 0);
    double t = 0;
    for (int i = 0; i < 6; ++i) t += f.get(F30, holders[i], c);
    f.set(F30, total, c, t);
  }
  const double t1 = f.get(F30, total, 1), t3 = f.get(F30, total, 3);
  for (unsigned s = state; s <= state + 10; ++s) {
    // Shares are rounded to whole per cents, halves upward: 1 of 3 gives 33, 2 of 3 gives 67. Each
    // is rounded alone, so three equal holders show 99 together. A zero total gives zero shares
    // and avoids the division.
    f.set(F30, s, 2, t1 != 0 ? std::floor(f.get(F30, s, 1) * 100 / t1 + 0.5) : 0);
    f.set(F30, s, 4, t3 != 0 ? std::floor(f.get(F30, s, 3) * 100 / t3 + 0.5) : 0);
  }
}

// Reads the net result from F20 slots 83 and 84, so f20_totals must have run for column 2 before.
void calcf30_full(FormCells& f) {
  result_units(f, 83, 84);
  overdue_payments(f);
  for (unsigned c : {1u, 2u}) {
    assign(f, F30, 44, c, {45, 46});
    assign(f, F30, 47, c, {48, 49});
    // Slot 42 repeats 44 alone; the subtotal in 47 does not enter it.
    assign(f, F30, 42, c, {44});
    assign(f, F30, 59, c, {60, 61, 62, 64});
    assign(f, F30, 65, c, {66, 67});
    assign_sum(f, F30, 73, 74, 78, c);
    assign(f, F30, 58, c, {59, 65});
    assign(f, F30, 83, c, {84, 85, 86});
    assign_sum(f, F30, 91, 92, 96, c);
    assign(f, F30, 98, c, {99, 100});
    assign(f, F30, 101, c, {102, 104});
    assign(f, F30, 106, c, {107, 108});
    assign(f, F30, 110, c, {111, 112});
    assign(f, F30, 113, c, {114, 115});
    assign(f, F30, 117, c, {118, 119});
    assign_sum(f, F30, 127, 128, 131, c);
    assign_sum(f, F30, 139, 140, 144, c);
    // Takes the subtotals 110, 113, 117, 127 and 139 instead of their parts, so it has to come
    // after them. The third equality of the large and small forms compares this row with the debts
    // of F10.
    assign(f, F30, 109, c, {110, 113, 116, 117, 120, 123, 126, 127, 132, 136, 139, 145});
  }
  unsigned holders[6] = {161, 164, 168, 169, 170, 171};
  capital_shares(f, 160, 161, holders);
}

void calcf30_micro(FormCells& f) {
  // The micro F20 has no separate totals pass, so its net result is split into slots 12 and 13
  // here, ahead of result_units, which reads them.
  for (unsigned c : {1u, 2u}) split(f, F20, 12, 13, c, signed_sum(f, F20, c, {1, 3, -4, -5, -6, -7, -10, 11}));
  result_units(f, 12, 13);
  overdue_payments(f);
  for (unsigned c : {1u, 2u}) {
    assign(f, F30, 44, c, {45, 46});
    assign(f, F30, 47, c, {48, 49});
    assign(f, F30, 42, c, {44});
    assign(f, F30, 55, c, {56, 57, 58, 60});
    assign(f, F30, 61, c, {62, 63});
    assign(f, F30, 54, c, {55, 61});
    assign_sum(f, F30, 68, 69, 73, c);
    assign(f, F30, 91, c, {92, 93});
    assign(f, F30, 94, c, {95, 97});
    assign(f, F30, 99, c, {100, 101});
    assign(f, F30, 103, c, {104, 105});
    assign(f, F30, 106, c, {107, 108});
    assign(f, F30, 110, c, {111, 112});
    assign_sum(f, F30, 119, 120, 123, c);
    assign(f, F30, 102, c, {103, 106, 109, 110, 113, 116, 118, 119, 124, 125, 128, 134});
  }
  unsigned holders[6] = {149, 152, 156, 157, 158, 159};
  capital_shares(f, 148, 149, holders);
  // The detailed profit and loss account.
  for (unsigned c : {1u, 2u}) {
    assign(f, F30, 180, c, {182, 183, -184, 185});
    assign(f, F30, 181, c, {180});
    // Row 180 is used and its copy in 181 is not, otherwise the amount would count twice.
    assign(f, F30, 195, c, {180, 186, -187, 188, 189, 190, 191, 192});
    assign(f, F30, 203, c, {204, 205});
    assign(f, F30, 206, c, {207, 208, -209});
    assign(f, F30, 210, c, {211, -212});
    assign(f, F30, 213, c, {214, 215, 219, 221, 223, 225, 226, 227, 228, 232});
    assign(f, F30, 233, c, {234, -235});
    assign(f, F30, 236, c, {196, 197, 198, 201, -202, 203, 206, 210, 213, 233});
    // From here each result depends on the one before. With 195 = 500, 236 = 450, 246 = 10 and 253
    // = 80, slot 237 gets 50 and 255 gets 70. The sums 510 and 530 then put 20 into 259, and 260 =
    // 5 raises the loss in 266 to 25.
    split(f, F30, 237, 238, c, signed_sum(f, F30, c, {195, -236}));
    assign(f, F30, 246, c, {239, 241, 243, 244});
    assign(f, F30, 247, c, {248, -249});
    assign(f, F30, 253, c, {247, 250, 252});
    split(f, F30, 254, 255, c, signed_sum(f, F30, c, {246, -253}));
    assign(f, F30, 256, c, {195, 246});
    assign(f, F30, 257, c, {236, 253});
    split(f, F30, 258, 259, c, signed_sum(f, F30, c, {256, -257}));
    split(f, F30, 265, 266, c, signed_sum(f, F30, c, {258, 262, -259, -260, -261, -263, -264}));
  }
}

// Column `out` := column 1 + column 2 - column 3 for a slot.
void movement(FormCells& f, unsigned s, unsigned out) {
  f.set(F40, s, out, f.get(F40, s, 1) + f.get(F40, s, 2) - f.get(F40, s, 3));
}

// Applies one vertical sum to several columns; the total slot must lie outside the range, as for
// assign_sum.
void column_sums(FormCells& f, unsigned slot, std::initializer_list<unsigned> columns, unsigned from, unsigned to) {
  for (unsigned c : columns) assign_sum(f, F40, slot, from, to, c);
}

}  // namespace

// Small and micro entities share the short balance sheet, so a change to f10_short affects both.
void f10_totals(FormCells& f, EntityClass entity) {
  for (unsigned c : {1u, 2u}) {
    if (entity == EntityClass::large)
      f10_large(f, c);
    else
      f10_short(f, c);
  }
}

// Subtotals come first, then the partial results, then the net result. With 16 = 900 and 54 =
// 1000, slot 56 gets 100; 64 = 150 and 71 = 20 put 130 into 72. Rows 74 and 75 are 1050 and 1020,
// so 76 is 30, and 78 = 5 leaves 25 in 83.
void f20_totals(FormCells& f, unsigned c) {
  assign(f, F20, 1, c, {3, 4, -5, 6});
  assign(f, F20, 16, c, {1, 7, -8, 9, 10, 11, 12, 13});
  assign(f, F20, 24, c, {25, 26});
  assign(f, F20, 27, c, {28, 29, -30});
  assign(f, F20, 31, c, {32, -33});
  assign(f, F20, 34, c, {35, 36, 40, 42, 44, 46, 47, 48, 49, 50});
  assign(f, F20, 51, c, {52, -53});
  assign(f, F20, 54, c, {17, 18, 19, 22, -23, 24, 27, 31, 34, 51});
  split(f, F20, 55, 56, c, signed_sum(f, F20, c, {16, -54}));
  assign(f, F20, 64, c, {57, 59, 61, 62});
  assign(f, F20, 65, c, {66, -67});
  assign(f, F20, 71, c, {65, 68, 70});
  split(f, F20, 72, 73, c, signed_sum(f, F20, c, {64, -71}));
  assign(f, F20, 74, c, {16, 64});
  assign(f, F20, 75, c, {54, 71});
  split(f, F20, 76, 77, c, signed_sum(f, F20, c, {74, -75}));
  split(f, F20, 83, 84, c, signed_sum(f, F20, c, {76, -77, -78, -79, -81, -82, 80}));
}

// For the micro class this also writes F20, so a reader of the micro net result must call it
// first.
void calcf30(FormCells& f, EntityClass entity) {
  if (entity == EntityClass::micro)
    calcf30_micro(f);
  else
    calcf30_full(f);
}

void f40_totals(FormCells& f) {
  for (unsigned s = 1; s <= 7; ++s) movement(f, s, 5);
  // Replaces the movement just stored for slot 7 by the sum of slots 1 to 6, so the total always
  // follows its detail rows.
  column_sums(f, 7, {1, 2, 3, 5}, 1, 6);
  for (unsigned s = 8; s <= 17; ++s) movement(f, s, 5);
  movement(f, 19, 5);
  column_sums(f, 18, {1, 2, 3, 4, 5}, 8, 17);
  for (unsigned c = 1; c <= 5; ++c) assign(f, F40, 20, c, {7, 18, 19});
  // From slot 21 on the movement result goes to column 4, not 5 as in the slots before.
  for (unsigned s = 21; s <= 25; ++s) movement(f, s, 4);
  column_sums(f, 26, {1, 2, 3, 4}, 21, 25);
  for (unsigned s = 27; s <= 33; ++s) movement(f, s, 4);
  column_sums(f, 34, {1, 2, 3, 4}, 27, 33);
  for (unsigned c = 1; c <= 4; ++c) assign(f, F40, 35, c, {26, 34});
  for (unsigned s = 36; s <= 39; ++s) movement(f, s, 4);
  column_sums(f, 40, {1, 2, 3, 4}, 36, 39);
  for (unsigned s = 41; s <= 50; ++s) movement(f, s, 4);
  // Slot 52 stands outside the sum in 51 and is added separately in 53, as 19 is in 20.
  movement(f, 52, 4);
  column_sums(f, 51, {1, 2, 3, 4}, 41, 50);
  for (unsigned c = 1; c <= 4; ++c) assign(f, F40, 53, c, {40, 51, 52});
}

// F20 must precede calcf30, whose result units read the net result. Nothing here forces the forms
// to agree with each other; form_equalities describes that.
void all_totals(BalanceSheetRecord& r, const AnnualEdition& e) {
  FormCells f(r, e);
  f10_totals(f, e.entity);
  if (e.entity != EntityClass::micro) {
    f20_totals(f, 1);
    f20_totals(f, 2);
  }
  calcf30(f, e.entity);
  f40_totals(f);
}

namespace {

// Assets less debts, provisions and deferred income = total capital; the
// result rows of F10 (Sold C - Sold D) = the net profit less the net loss;
// the debts of the balance sheet (both terms), with the deferred income the
// informative data counts among its other debts (472, 478), = the
// informative data's debts, at the end of the period.
const FormEquality kLargeEqualities[] = {
    {{{{1, F10, 25}, {1, F10, 42}, {1, F10, 43}, {-1, F10, 54}, {-1, F10, 65}, {-1, F10, 69}, {-1, F10, 80}}},
     {{{1, F10, 104}}},
     true, true},
    {{{{1, F10, 98}, {-1, F10, 99}}}, {{{1, F20, 83}, {-1, F20, 84}}}, false},
    {{{{1, F10, 54}, {1, F10, 65}, {1, F10, 73}, {1, F10, 76}}}, {{{1, F30, 109}}}, false},
};
const FormEquality kSmallEqualities[] = {
    {{{{1, F10, 4}, {1, F10, 11}, {1, F10, 12}, {-1, F10, 15}, {-1, F10, 18}, {-1, F10, 19}, {-1, F10, 20}}},
     {{{1, F10, 51}}},
     true, true},
    {{{{1, F10, 45}, {-1, F10, 46}}}, {{{1, F20, 83}, {-1, F20, 84}}}, false},
    {{{{1, F10, 15}, {1, F10, 18}, {1, F10, 24}, {1, F10, 27}}}, {{{1, F30, 109}}}, false},
};
// The first entry is copied from kSmallEqualities, so that array must be defined above and a
// change to its balance equation applies here too. The net result sits in F20 slots 12 and 13, and
// the debts in F30 slot 102.
const FormEquality kMicroEqualities[] = {
    kSmallEqualities[0],
    {{{{1, F10, 45}, {-1, F10, 46}}}, {{{1, F20, 12}, {-1, F20, 13}}}, false},
    {{{{1, F30, 265}, {-1, F30, 266}}}, {{{1, F20, 12}, {-1, F20, 13}}}, false},
    {{{{1, F10, 15}, {1, F10, 18}, {1, F10, 24}, {1, F10, 27}}}, {{{1, F30, 102}}}, false},
};

}  // namespace

std::span<const FormEquality> form_equalities(EntityClass entity) {
  switch (entity) {
    case EntityClass::large: return kLargeEqualities;
    case EntityClass::micro: return kMicroEqualities;
    default: return kSmallEqualities;
  }
}

// Both slots are detail rows of a capital subtotal (81 to 85 in row 86, 32 to 36 in row 31), so an
// amount put there reaches total capital at the next totals run.
unsigned other_equity_slot(EntityClass entity) { return entity == EntityClass::large ? 85 : 36; }

}  // namespace annual
