// Cursor, rectangles, clipboard text and console output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

std::string row_text(int y) {
  std::string s;
  for (const plat::Cell& c : plat::screen().cells[y - 1]) s += static_cast<char>(c.ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A message laid for reading: no word and no folder name is cut at the
// right edge; a long path breaks after a separator, an indented line goes
// on indented.
TEST(Console, LaidMessagesBreakBetweenWordsAndAfterPathSeparators) {
  struct Case {
    int x;  // where the message starts on row 2
    const char* text;
    std::vector<std::string> rows;  // rows 2 on
  } const cases[] = {
      {1, "\nProgramul audfcsn nu s-a incheiat.\nFisierul C:\\UNITATI\\FIRMA CU NUME LUNG SRL\\DECLARATII\\"
          "DECLARATII 2026\\AUDIT FINANCIAR\\406_0326.xml a ramas cel de dinainte.",
       {"", "Programul audfcsn nu s-a incheiat.",
        "Fisierul C:\\UNITATI\\FIRMA CU NUME LUNG SRL\\DECLARATII\\DECLARATII 2026\\AUDIT",
        "FINANCIAR\\406_0326.xml a ramas cel de dinainte."}},
      {61, "Fisier C:\\A\\406_0326.xml absent.", {"Fisier", "C:\\A\\406_0326.xml absent."}},
      // A path wider than a line: broken after its separators.
      {1, "C:\\" "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\BBBB.XML",
       {"C:\\", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\", "BBBB.XML"}},
      // The validator's indented lines stay indented when they go on.
      {1, " eroare regula: R15.1: scadenta eronata pentru obligatia 604 din declaratia depusa, corectati data",
       {" eroare regula: R15.1: scadenta eronata pentru obligatia 604 din declaratia",
        " depusa, corectati data"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    clrscr();
    gotoxy(c.x, 2);
    cprintf_laid("%s", c.text);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      std::string want = (i == 0 && c.x > 1 ? std::string(static_cast<size_t>(c.x - 1), ' ') : "") + c.rows[i];
      while (!want.empty() && want.back() == ' ') want.pop_back();
      EXPECT_EQ(row_text(2 + static_cast<int>(i)), want) << i;
    }
  }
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
