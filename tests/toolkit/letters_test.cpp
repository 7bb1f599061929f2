// The letters of code page 852 and their case, and what a paste of text
// the page cannot hold whole becomes in a field: the nearest characters the
// page has, or nothing at all with the character named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp852.h"
#include "tests/harness/terminal_reads.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/letters.h"

namespace {

std::string cp852(const char* utf8) { return plat::utf8_to_cp852(utf8); }

TEST(Letters, RomanianLettersChangeCaseAsAsciiOnesDo) {
  const std::string small = cp852("aăâîsşţtz"), capital = cp852("AĂÂÎSŞŢTZ");
  for (size_t i = 0; i < small.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(is_letter(small[i]));
    EXPECT_TRUE(is_letter(capital[i]));
    EXPECT_EQ(upper_letter(small[i]), capital[i]);
    EXPECT_EQ(lower_letter(capital[i]), small[i]);
    EXPECT_EQ(upper_letter(capital[i]), capital[i]);
    EXPECT_EQ(lower_letter(small[i]), small[i]);
  }
  // Not letters, and left as they are: digits, signs, the box characters,
  // the blank; a letter without a capital on the page stays as it is.
  for (const char* other : {"7", "-", " ", "\xC4", "\xB3", "'"}) {
    EXPECT_FALSE(is_letter(other[0])) << other;
    EXPECT_EQ(upper_letter(other[0]), other[0]);
  }
  EXPECT_EQ(upper_letter(cp852("ß")[0]), cp852("ß")[0]);
}

TEST(Letters, TheCapitalisersDropNoLetter) {
  struct Case {
    const char* text;
    const char* upper;
    const char* words;
  } const cases[] = {
      {"ȘERBĂNESCU ȚICU", "ŞERBĂNESCU ŢICU", "Şerbănescu Ţicu"},  // comma below read as cedilla
      {"ştefănescu ţicu-ălin", "ŞTEFĂNESCU ŢICU-ĂLIN", "Ştefănescu Ţicu-Ălin"},
      {"îNGER âNCA", "ÎNGER ÂNCA", "Înger Ânca"},
      {"braşov", "BRAŞOV", "Braşov"},
      {"cîmpina româneşti braţ ţărmul", "CÎMPINA ROMÂNEŞTI BRAŢ ŢĂRMUL", "Cîmpina Româneşti Braţ Ţărmul"},
      {"ÂÎŞŢĂ şĂ", "ÂÎŞŢĂ ŞĂ", "Âîşţă Şă"},
      {"o'neil 2x", "O'NEIL 2X", "O'Neil 2X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string u = cp852(c.text), w = u;
    upper_case(u);
    capitalise_words(w.data(), w.size());
    EXPECT_EQ(u, cp852(c.upper));
    EXPECT_EQ(w, cp852(c.words));
  }
}

// A terminal that keeps row 25 as it was at each read, to see the notes.
class Watched final : public plat::KeySource {
 public:
  explicit Watched(const std::vector<std::string>& reads) : reads_(reads) {}
  int read(uint8_t* buf, int cap, int timeout_ms) override {
    const std::string screen = plat::screen_text();
    size_t row25 = 0;
    for (int r = 0; r < 24; ++r) row25 = screen.find('\n', row25) + 1;
    notes.push_back(screen.substr(row25, screen.find('\n', row25) - row25));
    return reads_.read(buf, cap, timeout_ms);
  }
  void flush() override {}
  std::vector<std::string> notes;

 private:
  harness::Reads reads_;
};

// A paste (one read of the terminal) holding a dash, typographic quotes or
// the euro sign is written with the nearest the page has; one holding a
// character with no nearest is refused whole, the field as it was and the
// character named until the next key, which goes to the field (Esc leaves
// it as Esc always does).
TEST(Letters, APasteTheCodePageLacksIsWrittenNearestOrRefusedWhole) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    const char* want;  // the field after (UTF-8)
    const char* note;  // a note seen on row 25, or ""
    int rc = 0;        // what the field returned
  } const cases[] = {
      {"a dash", {"Banca Transilvania \xE2\x80\x93 sucursala Bra\xC8\x99ov", "\r"},
       "Banca Transilvania - sucursala Braşov", ""},
      {"the euro sign", {"STR. EURO\xE2\x82\xAC NR 5", "\r"}, "STR. EUROEUR NR 5", ""},
      {"typographic quotes", {"\xE2\x80\x9E" "Alfa\xE2\x80\x9D SRL \xE2\x80\x94 l\xE2\x80\x99or", "\r"},
       "\"Alfa\" SRL - l'or", ""},
      {"a character the page has no nearest for", {"ab\xE4\xB8\xAD" "cd", "x", "\r"}, "x",
       "Text lipit refuzat: caracterul U+4E2D nu exista in pagina de cod 852."},
      {"Esc after a refused paste", {"ab\xE4\xB8\xAD" "cd", "\x1b"}, "",
       "Text lipit refuzat: caracterul U+4E2D nu exista in pagina de cod 852.", 79},
      {"the same character typed alone", {"a", "\xE4\xB8\xAD", "b", "\r"}, "ab",
       "Caracterul U+4E2D nu exista in pagina de cod 852: nu a fost scris."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Watched keys(c.reads);
    char out[61];
    {
      harness::TerminalKeys at(keys, 5, 5);
      EXPECT_EQ(cit_text(60, out), c.rc);
    }
    std::string got(out, 60);
    got.erase(got.find_last_not_of(' ') + 1);
    EXPECT_EQ(got, cp852(c.want));
    bool noted = false;
    for (const std::string& n : keys.notes) noted = noted || (*c.note && n == c.note);
    EXPECT_EQ(noted, *c.note != '\0');
    // The note is gone once the next key came: at the field's next read
    // (a field left by that key reads no more), and once it is left.
    if (c.rc == 0) {
      EXPECT_EQ(keys.notes.back().find("U+"), std::string::npos);
    }
    const std::string screen = plat::screen_text();
    EXPECT_EQ(screen.find("U+"), std::string::npos) << screen;
  }
}

}  // namespace
