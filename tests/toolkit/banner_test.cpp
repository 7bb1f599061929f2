// The start banner: its box, widths, highlight and final cursor.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "tests/harness/harness.h"
#include "toolkit/console.h"

namespace {

std::string row_chars(int y, int from, int to) {
  std::string s;
  for (int x = from; x <= to; ++x) s.push_back(static_cast<char>(plat::screen().cells[y - 1][x - 1].ch));
  return s;
}

TEST(Banner, TraceShowsTheBoxAndTheCursorRightOfItsBottomBorder) {
  harness::Sandbox sb;
  sb.set_env("PROBE", "F S G Y 2 0 2 5|Bilant AN 2025");
  harness::Run r = sb.run(harness::testbin_dir() / "toolkit_probe", {"banner", "DEMO012600107d\\"}, "x");
  ASSERT_EQ(r.exit_code, 0);
  const harness::Screen& s = r.screens.front();
  // Longest line: "Actualizat la :?15-Ian-2026 ora:08:09:10?" of 41 characters, W = 42.
  std::string dashes;
  for (int i = 0; i < 42; ++i) dashes += "─";
  EXPECT_EQ(s.row(1), "┌" + dashes + "┐");
  EXPECT_EQ(s.row(2), "│             F S G Y 2 0 2 5              │");
  EXPECT_EQ(s.row(3), "│            Aplicatia Balanta             │");
  EXPECT_EQ(s.row(4), "│              Bilant AN 2025              │");
  EXPECT_EQ(s.row(5), "│    Creat la :02-Ian-2025 ora:10:11:12    │");
  EXPECT_EQ(s.row(6), "│Actualizat la : 15-Ian-2026 ora:08:09:10  │");
  EXPECT_EQ(s.row(7), "└" + dashes + "┘");
  EXPECT_EQ(s.cursor_x, 45);
  EXPECT_EQ(s.cursor_y, 7);
}

TEST(Banner, UpdateDateIsHighlightedBetweenTwoBlanks) {
  banner = BannerTexts{"X", "01-Ian-2025", "01:02:03", "15-Ian-2026", "08:09:10"};
  prez("t", "sub");
  // Line 5 is the longest (41 characters): W = 42, it starts right after the border.
  const plat::Cell* line = plat::screen().cells[5];
  int first = 1 + 15;  // the cell of the first '?'
  EXPECT_EQ(row_chars(6, 2, 16), "Actualizat la :");
  for (int x = 1; x < first; ++x) EXPECT_EQ(line[x].attr, 0x1F) << x;
  for (int x = first; x <= first + 25; ++x) EXPECT_EQ(line[x].attr, 0x4F) << x;
  EXPECT_EQ(line[first].ch, ' ');
  EXPECT_EQ(line[first + 25].ch, ' ');
  EXPECT_EQ(line[first + 26].attr, 0x1F);
  EXPECT_EQ(line[0].ch, 179);
  EXPECT_EQ(plat::screen().cells[0][0].ch, 218);
}

TEST(Banner, WidthIsTheLongestLineRoundedUpToEven) {
  struct Case {
    const char* title;
    int width;
  };
  // The date line has 41 characters with empty texts it has 24.
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABC", 30},   // 29 characters
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", 30},  // 30 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    banner = BannerTexts{};
    prez(c.title, "");
    EXPECT_EQ(plat::screen().cells[0][c.width + 1].ch, 191);
    EXPECT_EQ(wherex(), c.width + 3);
    EXPECT_EQ(wherey(), 7);
  }
  // A line of W - 1 characters gets its one blank on the right.
  EXPECT_EQ(row_chars(2, 1, 32), "\xB3" "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD" "\xB3");
}

TEST(Banner, ATitleHoldingAQuestionMarkIsHighlightedFromIt) {
  banner = BannerTexts{};
  prez("ab?cd", "");
  // Lines: "AB?CD", "Aplicatia ", "", " Creat la : ora:", "Actualizat la :? ora:?" of 22
  // characters: W = 22, the title centred after (22 - 5) / 2 = 8 blanks.
  const plat::Cell* line = plat::screen().cells[1];
  EXPECT_EQ(row_chars(2, 1, 24), "\xB3        AB CD         \xB3");
  struct Case {
    int column;
    uint8_t attr;
  } const cases[] = {{9, 0x1F}, {10, 0x1F}, {11, 0x1F}, {12, 0x4F}, {13, 0x4F}, {14, 0x4F}, {15, 0x1F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(line[c.column - 1].attr, c.attr);
  }
}

}  // namespace
