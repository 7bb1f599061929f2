// Code page 852 to UTF-8 and back.
#include "platform/cp852.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp852, TextGoesToUtf8AndBack) {
  struct Case {
    std::string cp852;
    std::string utf8;
  } const cases[] = {
      {"abc 123", "abc 123"},
      {"\xC6\xC7\xB8\xAD\xDD\xEE", "\xC4\x82\xC4\x83\xC5\x9E\xC5\x9F\xC5\xA2\xC5\xA3"},  // Ă ă Ş ş Ţ ţ
      {"\xDA\xC4\xBF", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90"},                      // ┌─┐
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(plat::cp852_to_utf8(c.cp852), c.utf8);
    EXPECT_EQ(plat::utf8_to_cp852(c.utf8), c.cp852);
  }
}

// The comma-below letters of a modern Romanian keyboard (U+0218 to
// U+021B) are the page's cedilla letters; the first character left out is
// told.
TEST(Cp852, CommaBelowLettersAreTheCedillaOnes) {
  EXPECT_EQ(plat::utf8_to_cp852("\xC8\x98\xC8\x99\xC8\x9A\xC8\x9B"), "\xB8\xAD\xDD\xEE");  // ȘșȚț: ŞşŢţ
  EXPECT_EQ(plat::unicode_to_cp852(0x0219), plat::unicode_to_cp852(0x015F));
  char32_t dropped = 0;
  EXPECT_EQ(plat::utf8_to_cp852("Media\xC8\x99 \xE2\x82\xAC \xC3\x91", &dropped), "Media\xAD  ");
  EXPECT_EQ(dropped, U'\u20AC');
  dropped = 0;
  plat::utf8_to_cp852("Media\xC8\x99", &dropped);
  EXPECT_EQ(dropped, 0u);
}

TEST(Cp852, Utf8ThePageCannotHoldIsLeftOut) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string want;
  } const cases[] = {
      {"euro sign", "a\xE2\x82\xAC" "b", "ab"},
      {"stray continuation byte", "a\x83" "b", "ab"},
      {"sequence cut short", "a\xC4", "a"},
      {"lead byte followed by a letter", "\xC4z", "z"},
      {"four-byte character", "\xF0\x9F\x98\x80!", "!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::utf8_to_cp852(c.utf8), c.want);
  }
}

// A paste writes what the page lacks as the nearest it has; the first
// character with none is told, for the paste to be refused whole.
TEST(Cp852, APasteTakesTheNearestOrTellsWhatHasNone) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string want;
    char32_t refused;
  } const cases[] = {
      {"dashes", "a\xE2\x80\x93" "b\xE2\x80\x94" "c\xE2\x88\x92" "1", "a-b-c-1", 0},
      {"double quotes", "\xE2\x80\x9E" "x\xE2\x80\x9D \xE2\x80\x9C" "y", "\"x\" \"y", 0},
      {"single quotes", "l\xE2\x80\x99or \xE2\x80\x98z", "l'or 'z", 0},
      {"euro and ellipsis", "5\xE2\x82\xAC\xE2\x80\xA6", "5EUR...", 0},
      {"a narrow blank between thousands", "1\xE2\x80\xAF" "500", "1 500", 0},
      {"letters the page has, comma below too", "\xC8\x99\xC4\x83", "\xAD\xC7", 0},
      {"no nearest", "a\xE4\xB8\xAD" "b\xF0\x9F\x98\x80", "ab", U'\u4E2D'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char32_t refused = 7;
    EXPECT_EQ(plat::utf8_paste_to_cp852(c.utf8, &refused), c.want);
    EXPECT_EQ(refused, c.refused);
  }
  EXPECT_EQ(plat::cp852_nearest(U'\u20AC'), "EUR");
  EXPECT_EQ(plat::cp852_nearest(U'\u4E2D'), "");
}

// An imported text file is read as UTF-8 when it is UTF-8, else as the
// page's bytes: Ştefan Ţuţea in cedilla and comma-below letters alike; the
// first character with no place in the page is told with its line.
TEST(Cp852, AnImportedTextIsReadAsUtf8WhenItIsUtf8) {
  const std::string kStefan = "\xB8tefan \xDDu\xEE" "ea";  // Ştefan Ţuţea in the page
  struct Case {
    const char* name;
    std::string bytes;
    std::string want;
    char32_t refused;
    unsigned line;
  } const cases[] = {
      {"UTF-8, cedilla letters", "1 \xC5\x9Etefan \xC5\xA2u\xC5\xA3" "ea\r\n", "1 " + kStefan + "\r\n", 0, 0},
      {"UTF-8, comma-below letters", "1 \xC8\x98tefan \xC8\x9Au\xC8\x9B" "ea\r\n", "1 " + kStefan + "\r\n", 0, 0},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "1 \xC8\x98tefan", "1 \xB8tefan", 0, 0},
      {"the code page's own bytes", "1 " + kStefan + "\r\n", "1 " + kStefan + "\r\n", 0, 0},
      {"a no-break blank, UTF-8 and the page's", "a\xC2\xA0" "b\n", "a b\n", 0, 0},
      {"a no-break blank of the page", "a\xFF" "b\xB8\n", "a b\xB8\n", 0, 0},
      {"the nearest of a dash and quotes", "\xE2\x80\x9EX\xE2\x80\x9D \xE2\x80\x93 Y", "\"X\" - Y", 0, 0},
      {"no place in the page, on line 3", "a\nb\nc\xE4\xB8\xAD\n\xF0\x9F\x98\x80", "a\nb\nc\n", U'\u4E2D', 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char32_t refused = 7;
    unsigned line = 7;
    EXPECT_EQ(plat::imported_text_to_cp852(c.bytes, &refused, &line), c.want);
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(line, c.line);
  }
}

}  // namespace
