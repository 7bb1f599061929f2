// The quarterly forms' totals.
#include "statements/interim/quarterly_totals.h"

#include <initializer_list>

namespace interim {

namespace {

// One column of one form, addressed by slot.
struct Column {
  // Held by reference, so a value set through the column is seen at once by the next read. The
  // formulas below rely on this and must keep their order.
  BalanceSheetRecord& art;
  int form;
  unsigned col;
  double operator[](unsigned slot) const { return art.get(form, slot, col); }
  void set(unsigned slot, double v) { art.set(form, slot, col, v); }
  double sum(std::initializer_list<unsigned> slots) const {
    double v = 0;
    for (unsigned s : slots) v += (*this)[s];
    return v;
  }
  // A profit/loss pair from a signed amount: the profit slot when it is
  // not negative, else the loss slot with its absolute value.
  void split(unsigned profit, unsigned loss, double v) {
    set(profit, v < 0 ? 0 : v);
    set(loss, v < 0 ? -v : 0);
  }
  // Nets a credit/debit pair: what remains of the larger, the other 0.
  void net(unsigned credit, unsigned debit) { split(credit, debit, (*this)[credit] - (*this)[debit]); }
};

}  // namespace

// Subtotals come before the totals that use them: 12 before 17, 17 before 18, and 22, 25 and 28
// before 21.
void calcf10(BalanceSheetRecord& art) {
  for (unsigned col = 1; col <= 2; ++col) {
    Column c{art, F10, col};
    c.set(4, c.sum({1, 2, 3}));
    c.set(9, c.sum({7, 8}));
    c.set(12, c.sum({6, 9, 10, 11}));
    c.set(13, c.sum({14, 15}));
    c.set(17, c[12] + c[14] - c[16] - c[23] - c[26] - c[29]);
    // Takes slot 15 and not the prepaid total in 13, because slot 14 is already inside 17.
    c.set(18, c.sum({4, 15, 17}));
    c.set(22, c.sum({23, 24}));
    c.set(25, c.sum({26, 27}));
    c.set(28, c.sum({29, 30}));
    c.set(21, c.sum({22, 25, 28, 31}));
    c.set(33, c.sum({34, 35, 36, 37, 38}));
    // Netting must come before slot 51 so the stored pair agrees with the total: 500 in credit and
    // 200 in debit become 300 and 0. Repeating it changes nothing.
    c.net(45, 46);
    c.net(48, 49);
    c.set(51, c[33] + c[39] + c[40] + c[41] - c[42] + c[43] - c[44] + c[45] - c[46] + c[48] - c[49] - c[50]);
    c.set(54, c.sum({51, 52, 53}));
  }
}

void calcf20_small(BalanceSheetRecord& art) {
  for (unsigned col = 1; col <= 2; ++col) {
    Column c{art, F20, col};
    c.set(1, c[4] + c[5] - c[6] + c[7]);
    c.set(18, c[1] + c[9] - c[10] + c[11] + c[12] + c[13] + c[14] + c[15]);
    c.set(26, c.sum({27, 28}));
    c.set(29, c[30] + c[31] - c[32]);
    c.set(33, c[34] - c[35]);
    // Slots 39 to 41, 43, 45 and 47 are left out because they detail the rows above them.
    c.set(36, c.sum({37, 38, 42, 44, 46, 48, 49, 50, 51, 52}));
    c.set(53, c[54] - c[55]);
    c.set(56, c[19] + c[20] + c[21] + c[24] - c[25] + c[26] + c[29] + c[33] + c[36] + c[53]);
    c.split(58, 59, c[18] - c[56]);
    c.set(67, c.sum({60, 62, 64, 65}));
    c.set(68, c[69] - c[70]);
    c.set(74, c.sum({68, 71, 73}));
    c.split(76, 77, c[67] - c[74]);
    c.set(78, c[18] + c[67]);
    c.set(79, c[56] + c[74]);
    c.split(81, 82, c[78] - c[79]);
    // Starts from the signed gross result, 81 less 82: a gross profit of 1000 with 160 of tax in
    // slot 83 gives 840 in slot 89 and 0 in slot 90.
    c.split(89, 90, c[81] + c[85] - c[82] - c[83] - c[84] - c[86] - c[87]);
  }
}

void calcf20_micro(BalanceSheetRecord& art) {
  for (unsigned col = 1; col <= 2; ++col) {
    Column c{art, F20, col};
    // Slots 9 and 10 are left out, as entry 605 already brings those amounts into slot 8.
    c.split(14, 15, c[1] + c[4] - c[5] - c[6] - c[7] - c[8] - c[11] + c[12]);
  }
}

void quarterly_totals_small(BalanceSheetRecord& art) {
  calcf10(art);
  calcf20_small(art);
}

void quarterly_totals_micro(BalanceSheetRecord& art) {
  calcf10(art);
  calcf20_micro(art);
}

}  // namespace interim
