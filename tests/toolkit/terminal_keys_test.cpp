// Every key a terminal sends, at every kind of field and question: a
// modified cursor or function key, or Alt with a key, is refused with its
// note and never typed as a letter or taken as a choice; letters typed on a
// Latin-2 or CP1250 keyboard are the letters meant, a byte the set does not
// map is refused with a note.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/keys.h"
#include "tests/harness/terminal_reads.h"
#include "toolkit/choices.h"
#include "toolkit/yes_no.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"

namespace {

// A terminal whose reads hand over the bytes given, one read each, and
// keep the status line as it was when each read began.
class Keyboard final : public plat::KeySource {
 public:
  explicit Keyboard(const std::vector<std::string>& reads) : reads_(reads) {}
  int read(uint8_t* buf, int cap, int timeout_ms) override {
    // Each read is a whole key's, or a paste's: the rest of a sequence
    // comes in the same read, never in the next.
    if (timeout_ms >= 0) return 0;
    status_lines.push_back(row(25));
    return reads_.read(buf, cap, timeout_ms);
  }
  void flush() override {}
  size_t left() const { return reads_.left(); }
  bool noted(const std::string& note) const {
    for (const std::string& s : status_lines)
      if (s.find(note) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> status_lines;

 private:
  static std::string row(int y) {
    std::string all = plat::screen_text();
    size_t at = 0;
    for (int i = 1; i < y; ++i) at = all.find('\n', at) + 1;
    return all.substr(at, all.find('\n', at) - at);
  }
  harness::Reads reads_;
};

// What xterm, VTE, tmux, screen, rxvt and the Linux console send for the
// modified cursor and function keys, and Alt with a key.
const std::vector<std::string> kModifiedKeys = {
    "\x1b[1;5D",   // Ctrl+Left (xterm, VTE, tmux, screen)
    "\x1b[1;5C",   // Ctrl+Right
    "\x1b[1;3A",   // Alt+Up
    "\x1b[1;2P",   // Shift+F1
    "\x1b[15;2~",  // Shift+F5
    "\x1b[18;2~",  // Shift+F7
    "\x1b[1;5S",   // Ctrl+F4
    "\x1b[5;5~",   // Ctrl+PgUp
    "\x1b[3;3~",   // Alt+Del
    "\x1bO5P",     // Ctrl+F1, SS3 form
    "\x1bOd",      // Ctrl+Left (rxvt)
    "\x1b[11^",    // Ctrl+F1 (rxvt)
    "\x1b[2^",     // Ctrl+Ins (rxvt)
    "\x1b[25~",    // Shift+F3 (Linux console)
    "\x1b[Z",      // Shift+Tab
    "\x1b" "x",    // Alt+x
    "\x1b" "d",    // Alt+d
    "\x1b\x1b[B",  // Alt+Down (rxvt)
    "\x1b[E",      // keypad 5
};

// Runs `read` on a clear screen with the keys given, one read each.
template <typename F>
void at_terminal(Keyboard& k, F read, const std::string& codeset = "UTF-8") {
  plat::use_terminal_keys(&k, codeset);
  clrscr();
  gotoxy(10, 10);
  read();
  plat::use_terminal_keys(nullptr);
}

// What stands in the cell where at_terminal puts the cursor (a row's
// trailing blanks are not in the screen's text).
char answer_cell() {
  const std::string all = plat::screen_text();
  size_t row10 = 0;
  for (int i = 1; i < 10; ++i) row10 = all.find('\n', row10) + 1;
  const size_t end = all.find('\n', row10);
  return row10 + 9 < end ? all[row10 + 9] : ' ';
}

TEST(TerminalKeys, AModifiedKeyIsRefusedWithItsNoteInEveryField) {
  for (const std::string& key : kModifiedKeys) {
    SCOPED_TRACE(testing::PrintToString(key));
    {
      Keyboard k({key, "a", key, "b", "\r"});
      char out[8] = "";
      int rc = -1;
      at_terminal(k, [&] { rc = cit_text(6, out); });
      EXPECT_EQ(rc, 0);
      EXPECT_STREQ(out, "ab    ") << "a text field";
      EXPECT_TRUE(k.noted(kKeyWithoutEffect));
      EXPECT_EQ(k.left(), 0u);
    }
    {
      Keyboard k({key, "1", key, "2", "\r"});
      char out[16] = "";
      int rc = -1;
      at_terminal(k, [&] { rc = citire_suma(AmountField{9, 2, 0}, out); });
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(std::string(out).substr(0, 2), "12") << "an amount";
      EXPECT_TRUE(k.noted(kKeyWithoutEffect));
    }
    {
      Keyboard k({key, "b"});
      char out[4] = "";
      int rc = -1;
      at_terminal(k, [&] { rc = read_choice(1, out); });
      EXPECT_EQ(rc, 0);
      EXPECT_STREQ(out, "b") << "a menu";
      EXPECT_TRUE(k.noted(kKeyWithoutEffect));
    }
    {
      Keyboard k({key, "n", "u"});
      bool yes = true;
      at_terminal(k, [&] { yes = read_da_nu(); });
      EXPECT_FALSE(yes) << "a (Da,Nu) question";
      EXPECT_TRUE(k.noted(kKeyWithoutEffect));
      EXPECT_EQ(k.left(), 0u);
    }
  }
}

// Once something is typed in a text field, a command key with no effect
// there says so; before, it is the form's.
TEST(TerminalKeys, ACommandKeyWithoutEffectInATypedFieldSaysSo) {
  for (const char* key : {"\x1b[A", "\x1b[B", "\x1b[H", "\x1b[F", "\x1b[5~", "\x1b[6~", "\x1bOP", "\x1b[24~"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(key)));
    Keyboard k({"a", key, "b", "\r"});
    char out[8] = "";
    int rc = -1;
    at_terminal(k, [&] { rc = cit_text(4, out); });
    EXPECT_EQ(rc, 0);
    EXPECT_STREQ(out, "ab  ");
    EXPECT_TRUE(k.noted(kFieldKeyWithoutEffect));
  }
  Keyboard first({"\x1b[A"});
  char out[8] = "";
  int rc = -1;
  at_terminal(first, [&] { rc = cit_text(4, out); });
  EXPECT_EQ(rc, 72) << "Up on an untouched field is the form's";
}

// One rule for every "(Da,Nu)" question: the two letters, in either case;
// Enter, Esc, a single letter and any other answer are refused. A letter
// that begins no answer is refused at once and not kept, so the next
// letters answer without a Backspace first.
TEST(TerminalKeys, ADaNuQuestionTakesOnlyDaOrNu) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    bool yes;
  } const cases[] = {
      {"DA", {"D", "A"}, true},
      {"nu", {"n", "u"}, false},
      {"Enter refused", {"\r", "d", "a"}, true},
      {"Esc refused", {"\x1b", "N", "U"}, false},
      {"a single D and Enter refused", {"D", "\r", "\x7f", "N", "U"}, false},
      {"another answer refused", {"d", "u", "N", "u"}, false},
      {"Enter after D refused, the D kept", {"D", "\r", "A"}, true},
      {"a stray first letter refused, not kept", {"U", "N", "U"}, false},
      {"D then N refused with it", {"D", "N", "d", "a"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keyboard k(c.reads);
    bool yes = !c.yes;
    at_terminal(k, [&] { yes = read_da_nu(); });
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(k.left(), 0u);
  }
}

// A "(Da,Nu)" field of a form: the answer as the question takes it, and
// the form's keys leave it as the field editors return them.
TEST(TerminalKeys, ADaNuFieldLeavesWithTheFormsKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    int rc;
    bool yes;
  } const cases[] = {
      {"NU", {"N", "U"}, 0, false},
      {"da after a stray letter", {"x", "d", "a"}, 0, true},
      {"Up", {"\x1b[A"}, 72, false},
      {"Enter on nothing typed", {"\r"}, 13, false},
      {"Down drops the letter begun", {"D", "\x1b[B"}, 80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keyboard k(c.reads);
    bool yes = false;
    int rc = -1;
    at_terminal(k, [&] { rc = read_da_nu_field(yes); });
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(k.left(), 0u);
  }
}

// A one-letter D/N field of a form: the letter taken at once, any other
// refused at once and not kept; a blank only where the form takes it for
// no; the form's keys leave it as the field editors return them.
TEST(TerminalKeys, ADNFieldTakesOneLetterAndLeavesWithTheFormsKeys) {
  struct Case {
    const char* name;
    bool blank_is_n;
    std::vector<std::string> reads;
    int rc;
    char answer;
    bool refused;
  } const cases[] = {
      {"d", false, {"d"}, 0, 'D', false},
      {"N", false, {"N"}, 0, 'N', false},
      {"x and a blank refused, then n", false, {"x", " ", "n"}, 0, 'N', true},
      {"a blank for no", true, {" "}, 0, 'N', false},
      {"Enter", false, {"\r"}, 13, 0, false},
      {"Esc after a refused letter", false, {"a", "\x1b"}, 79, 0, true},
      {"Up", false, {"\x1b[A"}, 72, 0, false},
      {"PgDn", false, {"\x1b[6~"}, 81, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keyboard k(c.reads);
    char answer = 0;
    int rc = -1;
    at_terminal(k, [&] { rc = read_d_n_field(answer, c.blank_is_n); });
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(k.noted(kAnswerDN), c.refused);
    EXPECT_EQ(k.left(), 0u);
    // A refused letter is not kept in the cell.
    EXPECT_EQ(answer_cell(), rc == 0 ? c.reads.back()[0] : ' ');
  }
}

// A "(D,N)" question takes the one letter; any other key is refused at
// once. A letter shown is what Enter takes; a letter typed replaces it.
TEST(TerminalKeys, ADNQuestionTakesOneLetter) {
  struct Case {
    const char* name;
    char shown;
    std::vector<std::string> reads;
    bool yes;
    char cell;  // what stands at the cursor after the answer
  } const cases[] = {
      {"D", 0, {"D"}, true, 'D'},
      {"n", 0, {"n"}, false, 'n'},
      {"Enter and another letter refused", 0, {"\r", "x", "d"}, true, 'd'},
      {"Enter takes the D shown", 'D', {"\r"}, true, 'D'},
      {"Enter takes the N shown", 'N', {"\r"}, false, 'N'},
      {"n typed over the D shown", 'D', {"n"}, false, 'n'},
      {"another letter refused, the D shown kept", 'D', {"x", "\x1b", "\r"}, true, 'D'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keyboard k(c.reads);
    bool yes = !c.yes;
    at_terminal(k, [&] { yes = read_d_n(c.shown); });
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(k.left(), 0u);
    EXPECT_EQ(answer_cell(), c.cell);
  }
}

// ş ţ ă â î typed on a keyboard of the locale's set are those letters;
// a byte the set does not map is refused with a note naming the set.
TEST(TerminalKeys, TypedTextIsReadInTheLocalesCharacterSet) {
  const std::string letters = plat::utf8_to_cp852("şţăâîŞŢ");
  struct Case {
    const char* codeset;
    std::vector<std::string> reads;
    std::string stored;
    std::string note;
  } const cases[] = {
      {"UTF-8", {"ş", "ț", "ă", "â", "î", "Ș", "Ţ", "\r"}, letters, ""},
      {"ISO-8859-2", {"\xBA", "\xFE", "\xE3", "\xE2", "\xEE", "\xAA", "\xDE", "\r"}, letters, ""},
      {"CP1250", {"\xBA", "\xFE", "\xE3", "\xE2", "\xEE", "\xAA", "\xDE", "\r"}, letters, ""},
      // A Latin-2 C1 byte and CP1250's holes stand for no character.
      {"ISO-8859-2", {"a", "\x85", "b", "\r"}, "ab",
       "Octeti fara caracter in setul terminalului (ISO-8859-2): nu au fost scrisi."},
      {"CP1250", {"a", "\x81", "b", "\r"}, "ab",
       "Octeti fara caracter in setul terminalului (CP1250): nu au fost scrisi."},
      // A Latin-2 byte is no UTF-8: refused, never stored as the code
      // page's byte of that value.
      {"UTF-8", {"a", "\xFE", "b", "\r"}, "ab", "Octeti care nu sunt text UTF-8 valid: nu au fost scrisi."},
      // Ó is code page 852's 0xE0: a letter, not an extended key's mark.
      {"UTF-8", {"Ó", "a", "\r"}, plat::utf8_to_cp852("Óa"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codeset) + " " + plat::cp852_to_utf8(c.stored));
    Keyboard k(c.reads);
    char out[12] = "";
    int rc = -1;
    at_terminal(k, [&] { rc = cit_text(10, out); }, c.codeset);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(std::string(out), c.stored + std::string(10 - c.stored.size(), ' '));
    if (!c.note.empty()) {
      EXPECT_TRUE(k.noted(c.note));
    }
  }
}

}  // namespace
