// Cursor, rectangles, clipboard text and console output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "tests/harness/harness.h"
#include "toolkit/console.h"

namespace {

TEST(Console, CursorIsOneBased) {
  gotoxy(1, 1);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
  gotoxy(80, 25);
  EXPECT_EQ(wherex(), 80);
  EXPECT_EQ(wherey(), 25);
}

TEST(Console, GettextThenPuttextRestoresTheScreen) {
  clrscr();
  textattr(0x1E);
  gotoxy(3, 4);
  cprintf("Hello");
  textattr(0x07);
  uint8_t saved[2 * 5 * 2];
  ASSERT_EQ(Gettext(3, 4, 7, 5, saved), 1);
  EXPECT_EQ(saved[0], 'H');
  EXPECT_EQ(saved[1], 0x1E);
  clrscr();
  puttext(3, 4, 7, 5, saved);
  EXPECT_EQ(plat::screen().cells[3][6].ch, 'o');
  EXPECT_EQ(plat::screen().cells[3][6].attr, 0x1E);
  uint8_t one[2] = {'Z', 0x4F};
  puttext(80, 25, 80, 25, one);
  uint8_t back[2] = {};
  Gettext(80, 25, 80, 25, back);
  EXPECT_EQ(back[0], 'Z');
  EXPECT_EQ(back[1], 0x4F);
}

TEST(Console, OutputWrapsAndScrolls) {
  clrscr();
  gotoxy(79, 25);
  cprintf("ab");  // the last column written: the cursor wraps and the screen scrolls
  EXPECT_EQ(plat::screen().cells[23][78].ch, 'a');
  EXPECT_EQ(plat::screen().cells[23][79].ch, 'b');
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 25);
  cprintf("\rX\ty\n");
  EXPECT_EQ(plat::screen().cells[23][0].ch, 'X');
  EXPECT_EQ(plat::screen().cells[23][8].ch, 'y');
  EXPECT_EQ(wherex(), 1);
}

TEST(Console, LongFormattedOutputIsWrittenWhole) {
  clrscr();
  std::string text(1000, 'x');
  text[999] = 'y';
  EXPECT_EQ(cprintf("%s", text.c_str()), 1000);
  // Twelve full rows, then 40 characters of row 13.
  EXPECT_EQ(plat::screen().cells[11][79].ch, 'x');
  EXPECT_EQ(plat::screen().cells[12][39].ch, 'y');
  EXPECT_EQ(plat::screen().cells[12][40].ch, ' ');
  EXPECT_EQ(wherex(), 41);
  EXPECT_EQ(wherey(), 13);
  gotoxy(1, 1);
  EXPECT_EQ(cprintf("%-600d|", 7), 601);
  EXPECT_EQ(plat::screen().cells[0][0].ch, '7');
  EXPECT_EQ(plat::screen().cells[7][40].ch, '|');  // character 601: row 8, column 41
}

TEST(Console, ClipboardTextIsCutTo99Characters) {
  harness::Sandbox sb;
  harness::fs::path f = sb.root() / "clip";
  setenv("CLIPBOARD_FILE", f.c_str(), 1);
  harness::write_file(f, std::string(150, 'c'));
  uclip();
  EXPECT_EQ(std::strlen(clip), 99u);
  harness::write_file(f, "");
  uclip();
  EXPECT_STREQ(clip, "");
  unsetenv("CLIPBOARD_FILE");
}

}  // namespace
