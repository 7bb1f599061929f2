// The terminal's character set: what the bytes of a Latin-2 or CP1250
// keyboard are, and how the screen's characters are sent to a terminal of
// such a set or to one that shows no box characters.
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/cp852.h"

namespace {

// The bytes sent for one code page 852 character, given as UTF-8.
std::string sent(const plat::TerminalCharset& set, const char* utf8) {
  return set.shown[static_cast<uint8_t>(plat::utf8_to_cp852(utf8)[0])];
}

TEST(TerminalCharset, RomanianLettersOfLatin2AndCp1250AreRead) {
  // ă â î ş ţ Ă Â Î Ş Ţ: the same bytes in both sets.
  const std::string typed = "\xE3\xE2\xEE\xBA\xFE\xC3\xC2\xCE\xAA\xDE";
  for (const char* name : {"ISO-8859-2", "CP1250"}) {
    SCOPED_TRACE(name);
    const plat::TerminalCharset set = plat::make_terminal_charset(name, false);
    EXPECT_FALSE(set.utf8);
    EXPECT_EQ(plat::terminal_bytes_to_utf8(set, "Ion " + typed), "Ion ăâîşţĂÂÎŞŢ");
  }
  // CP1250's ş ţ Ş Ţ keep their own bytes where Latin-2 has others: š is
  // 0x9A in CP1250 and 0xB9 in Latin-2.
  EXPECT_EQ(plat::terminal_bytes_to_utf8(plat::make_terminal_charset("CP1250", false), "\x9A"), "š");
  EXPECT_EQ(plat::terminal_bytes_to_utf8(plat::make_terminal_charset("ISO-8859-2", false), "\xB9"), "š");
}

TEST(TerminalCharset, AByteTheSetDoesNotMapIsNoCharacter) {
  const std::string unmapped(1, static_cast<char>(plat::kUnmappedByte));
  // Latin-2's C1 controls, CP1250's holes.
  EXPECT_EQ(plat::terminal_bytes_to_utf8(plat::make_terminal_charset("ISO-8859-2", false), "a\x85"), "a" + unmapped);
  EXPECT_EQ(plat::terminal_bytes_to_utf8(plat::make_terminal_charset("CP1250", false), "\x81" "b\x98"),
            unmapped + "b" + unmapped);
  // A set iconv does not know keeps ASCII alone.
  EXPECT_EQ(plat::terminal_bytes_to_utf8(plat::make_terminal_charset("NO-SUCH-SET", false), "x\xE3"), "x" + unmapped);
  // UTF-8 passes as it is.
  EXPECT_EQ(plat::terminal_bytes_to_utf8(plat::make_terminal_charset("UTF-8", false), "\xC8\x9B"), "\xC8\x9B");
}

TEST(TerminalCharset, TheScreenIsSentInWhatTheTerminalShows) {
  const plat::TerminalCharset utf8 = plat::make_terminal_charset("UTF-8", false);
  const plat::TerminalCharset dumb = plat::make_terminal_charset("UTF-8", true);
  const plat::TerminalCharset latin2 = plat::make_terminal_charset("ISO-8859-2", false);
  struct Case {
    const char* character;
    std::string utf8, dumb, latin2;
  } const cases[] = {
      {"─", "─", "-", "-"}, {"│", "│", "|", "|"}, {"┌", "┌", "+", "+"}, {"┼", "┼", "+", "+"},
      {"═", "═", "=", "="}, {"║", "║", "|", "|"}, {"╬", "╬", "+", "+"}, {"█", "█", "#", "#"},
      {"ţ", "ţ", "ţ", "\xFE"}, {"Ş", "Ş", "Ş", "\xAA"}, {"ă", "ă", "ă", "\xE3"},
      {"«", "«", "«", "?"},  // Latin-2 lacks it
      {"A", "A", "A", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(sent(utf8, c.character), c.utf8);
    EXPECT_EQ(sent(dumb, c.character), c.dumb);
    EXPECT_EQ(sent(latin2, c.character), c.latin2);
  }
}

}  // namespace

namespace argument_charset {

// A command-line text is read in the locale's set: UTF-8 typed at a UTF-8
// terminal becomes the page's bytes; the page's own bytes (handed on by
// the suite's programs) and a text the page cannot spell stay as given.
TEST(Charset, AnArgumentIsReadInTheLocalesSet) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  struct Case {
    const char* what;
    std::string given, want;
  } const cases[] = {
      {"plain", "C:\\GLX70\\DEMO\\", "C:\\GLX70\\DEMO\\"},
      {"typed in UTF-8", "C:\\GLX70\\ĂŞŢ\\", "C:\\GLX70\\\xC6\xB8\xDD\\"},
      {"the page's bytes", "C:\\GLX70\\\xC6\xB8\xDD\\", "C:\\GLX70\\\xC6\xB8\xDD\\"},
      {"a letter the page lacks", "C:\\GLX70\\\xE2\x9C\x93\\", "C:\\GLX70\\\xE2\x9C\x93\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(plat::argument_to_cp852(c.given), c.want);
  }
  ::unsetenv("LC_ALL");
}

}  // namespace argument_charset
