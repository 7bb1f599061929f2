// The rules of the statements editor's fields, the reading of typed
// amounts, the cell texts and the field numbers of the grids.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "statements/annual/statements_editor.h"

namespace {

using namespace annual;

// letters lists the first letters allowed: F10/1/2005 passes with JCF and is refused with JC.
// Small letters are stored as capitals, an empty text is accepted as 18 blanks, and a number that
// is 0 or absent between the slashes gives no_number. A null stored means the case claims nothing
// about the buffer.
TEST(TradeRegister, Checks) {
  struct Case {
    const char* typed;
    const char* letters;
    RegisterCheck want;
    const char* stored;
  } cases[] = {
      {"J10/1234/2005", "JCF", RegisterCheck::accepted, "J10/1234/2005     "},
      {"j10/1234/2005", "JC", RegisterCheck::accepted, "J10/1234/2005     "},
      {"J10/0/2005", "JCF", RegisterCheck::no_number, nullptr},
      {"J10//2005", "JCF", RegisterCheck::no_number, nullptr},
      {"J10/12/20X5", "JCF", RegisterCheck::beep, nullptr},
      {"J10/12A", "JCF", RegisterCheck::accepted, "J10/12A           "},
      {"", "JCF", RegisterCheck::accepted, "                  "},
      {" J10/1", "JCF", RegisterCheck::beep, nullptr},
      {"F10/1/2005", "JCF", RegisterCheck::accepted, "F10/1/2005        "},
      {"F10/1/2005", "JC", RegisterCheck::wrong_letter, nullptr},
      {"10/1/2005", "JC", RegisterCheck::wrong_letter, nullptr},
      // The sample's number and the register's newer form.
      {"J12/99999/2019", "JC", RegisterCheck::accepted, "J12/99999/2019    "},
      {"J2010000123456", "JC", RegisterCheck::accepted, "J2010000123456    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.typed + "' with " + c.letters);
    char out[18];
    // The # filling shows that the trailing blanks are written by the check itself and were not
    // there before.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(check_trade_register(c.typed, c.letters, out), c.want);
    if (c.stored) {
      EXPECT_EQ(std::string(out, 18), c.stored);
    }
  }
}

// 12345674 and 12345675 differ only in the last digit, so it is the control digit that makes the
// second invalid; a text that is too short or holds anything but digits gets the beep.
TEST(PreparerCode, ChecksBeforeStoring) {
  struct Case {
    const char* typed;
    PreparerCodeCheck want;
  } cases[] = {
      {"12345674", PreparerCodeCheck::accepted},
      {"12345675", PreparerCodeCheck::invalid},
      {"1", PreparerCodeCheck::beep},
      {"1234 5674", PreparerCodeCheck::beep},
      {"RO12345674", PreparerCodeCheck::beep},
      {"", PreparerCodeCheck::beep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char out[13];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(check_preparer_code(c.typed, out), c.want);
    if (c.want == PreparerCodeCheck::accepted)
      EXPECT_EQ(std::string(out, 13), "12345674     ");
    else
      EXPECT_EQ(std::string(out, 13), std::string(13, '#'));  // nothing reaches the record
  }
}

// A cell's amount is read as every amount is: whole lei, a sign before or
// after; a text that is no amount (bani, letters, nothing) is refused.
TEST(TypedAmount, CellAmountsInTheFormsTheScreensShow) {
  struct Case {
    const char* typed;
    bool taken;
    double want;
  } cases[] = {{"1.234      ", true, 1234}, {"12,50", false, 0},  {"12,00", true, 12},   {"-500", true, -500},
               {"500-", true, -500},        {"", false, 0},       {"  abc ", false, 0}, {"      1.234", true, 1234},
               {"51234", true, 51234},      {"1.5", false, 0},    {"12-34", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Refused cases want 0 as well, so no part of their text may come through: 12,50 must not
    // leave 12 behind. 12,00 is taken because its bani are nil, and 1.5 is refused because a point
    // parts groups of three digits.
    double v = 0;
    EXPECT_EQ(read_typed_amount(c.typed, v), c.taken);
    EXPECT_EQ(v, c.want);
  }
}

// Zero shows as blanks. The points stay while the text fits, as 123.456.789 just does in 11;
// -12345678901 takes 12 characters even without them, so asterisks fill the cell.
TEST(CellText, PointsThenPlainThenOverflowMark) {
  struct Case {
    double v;
    int width;
    const char* want;
  } cases[] = {
      {0, 11, "           "},
      {1234, 11, "      1.234"},
      {-1234567, 11, " -1.234.567"},
      {123456789, 11, "123.456.789"},
      {1234567890, 11, " 1234567890"},      // 13 with points: shown without
      {-12345678901, 11, "***********"},  // too wide even so: the mark
      {12345678901234, 14, "12345678901234"},
      {12345678901234, 13, "*************"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.v) + " in " + std::to_string(c.width));
    char out[32];
    cell_text(c.v, c.width, out);
    std::string want = c.want;
    want.resize(static_cast<size_t>(c.width), ' ');
    EXPECT_EQ(out, want.substr(0, static_cast<size_t>(c.width)));
  }
}

TEST(GridFields, NumbersOfTheCells) {
  // Medium/large 2025: F10 120 rows, F20 84, F30 195, F40 59.
  std::array<uint16_t, 4> npz{120, 84, 195, 59};
  // Grid numbers start at 25. Each form then takes rows times columns, with 2, 2, 3 and 5 columns:
  // 120 rows give 240 numbers, 84 give 168 and 195 give 585.
  EXPECT_EQ(first_cell(npz, 0), 25);
  EXPECT_EQ(first_cell(npz, 1), 25 + 240);
  EXPECT_EQ(first_cell(npz, 2), 25 + 240 + 168);
  EXPECT_EQ(first_cell(npz, 3), 25 + 240 + 168 + 585);
  struct Case {
    int nr;
    GridPosition want;
  } cases[] = {{25, {0, 0, 1}}, {26, {0, 0, 2}}, {27, {0, 1, 1}}, {264, {0, 119, 2}}, {265, {1, 0, 1}},
               {433, {2, 0, 1}}, {435, {2, 0, 3}}, {436, {2, 1, 1}}, {1018, {3, 0, 1}}, {1022, {3, 0, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nr);
    // Form and row count from 0, the column from 1. Number 264 lies 239 past 25: 239 / 2 gives row
    // 119, and the remainder 1 gives column 2.
    GridPosition p = grid_position(npz, c.nr);
    EXPECT_EQ(p.form, c.want.form);
    EXPECT_EQ(p.row, c.want.row);
    EXPECT_EQ(p.column, c.want.column);
  }
  // Micro 2025: F20 133 to 158, F30 159 to 956, F40 957 to 1251.
  std::array<uint16_t, 4> micro{54, 13, 266, 59};
  EXPECT_EQ(first_cell(micro, 1), 133);
  EXPECT_EQ(first_cell(micro, 2), 159);
  EXPECT_EQ(first_cell(micro, 3), 957);
  // Index 4, one past the last form, gives the number after the last cell: 957 + 59 * 5 = 1252.
  EXPECT_EQ(first_cell(micro, 4) - 1, 1251);
}

}  // namespace
