// The field editors driven by key scripts through the real key reader.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

using namespace harness;

struct Case {
  const char* name;
  const char* scenario;
  const char* probe;
  std::string keys;
  const char* want;  // row 20 after the editor returned
};

const Case kCases[] = {
    // cit_text: the field starts with what the screen shows.
    {"text right enter keeps the shown text", "cit_text", "6|ABC", kRight() + kEnter, "rc=0 out=[ABC   ] ix=5 iy=5"},
    {"text enter first is 13, blank out", "cit_text", "6|ABC", kEnter, "rc=13 out=[      ] ix=5 iy=5"},
    {"text esc is 79", "cit_text", "6|ABC", "x" + std::string(kEsc), "rc=79 out=[      ] ix=5 iy=5"},
    {"text del at 0", "cit_text", "6|ABC", kDel(), "rc=83 out=[      ] ix=5 iy=5"},
    {"text left at 0", "cit_text", "6|ABC", kLeft(), "rc=75 out=[      ] ix=5 iy=5"},
    {"text end at 0 is esc", "cit_text", "6|ABC", kEnd(), "rc=79 out=[      ] ix=5 iy=5"},
    {"text up later is ignored, the first key replaced the text", "cit_text", "6|ABC", "X" + kUp() + kEnter, "rc=0 out=[X     ] ix=5 iy=5"},
    {"text full field keeps its text and waits for Enter", "cit_text", "3|", "abcd\r", "rc=0 out=[abc] ix=5 iy=5"},
    {"text Tab moves on", "cit_text", "5|", "ab\t", "rc=0 out=[ab   ] ix=5 iy=5"},
    {"text insert mode shifts right", "cit_text", "5|ABCD", kIns() + "x" + kEnter, "rc=0 out=[xABCD] ix=5 iy=5"},
    {"text backspace and del", "cit_text", "6|ABCDE", kRight() + kRight() + "\b" + kDel() + kEnter,
     "rc=0 out=[ADE   ] ix=5 iy=5"},
    // An extended key outside Ch (Alt+B, Ctrl+Left) is refused, never
    // typed as the letter of its code.
    {"text extended key outside Ch is refused", "cit_text", "4|", ext(48) + "a" + kEnter, "rc=0 out=[a   ] ix=5 iy=5"},
    {"text Ctrl+Left is refused", "cit_text", "3|", ext(115) + kEnter, "rc=13 out=[   ] ix=5 iy=5"},
    {"text F12 at 0", "cit_text", "3|AB", kF(12), "rc=134 out=[   ] ix=5 iy=5"},
    {"text home at 0", "cit_text", "3|AB", kHome(), "rc=71 out=[   ] ix=5 iy=5"},
    {"text right stops at the end of the field", "cit_text", "2|AB", kRight() + kRight() + kRight() + "\r",
     "rc=0 out=[AB] ix=5 iy=5"},
    {"text control characters and backspace at 0 do nothing", "cit_text", "3|", "\b\x01q\r",
     "rc=0 out=[q  ] ix=5 iy=5"},
    {"text left later moves back", "cit_text", "4|ABCD", kRight() + kRight() + kLeft() + "x\r",
     "rc=0 out=[AxCD] ix=5 iy=5"},
    {"text del later pulls the rest", "cit_text", "4|ABCD", kRight() + kDel() + "\r", "rc=0 out=[ACD ] ix=5 iy=5"},
    // citire_text
    {"answer of one key waits for Enter", "citire_text", "1", "a\r", "rc=0 out=[a]"},
    {"answer backspace", "citire_text", "10", "ab\b\r", "rc=0 out=[a]"},
    {"answer command key returns its scan code", "citire_text", "10", "ab" + kF(2), "rc=60 out=[ab]"},
    {"answer enter on nothing clears", "citire_text", "3|xy", kEnter, "rc=13 out=[]"},
    {"answer esc", "citire_text", "3", "a\x1b", "rc=79 out=[a]"},
    {"answer backspace first is ignored", "citire_text", "3", "\bq\r", "rc=0 out=[q]"},
    {"answer extended key outside Ch is refused", "citire_text", "3", ext(115) + "b\r", "rc=0 out=[b]"},
    {"answer command key first", "citire_text", "3|xy", kUp(), "rc=72 out=[xy]"},
    {"answer full keeps its text until Enter", "citire_text", "3", "abcd\r", "rc=0 out=[abc]"},
    {"answer Tab moves on", "citire_text", "3", "ab\t", "rc=0 out=[ab]"},
    {"answer Tab on nothing is Enter on nothing", "citire_text", "3|xy", "\t", "rc=13 out=[]"},
    {"long text Tab moves on", "cit_txt", "4|8|", "ab\t", "rc=0 text=[ab      ]"},
    // citire_numar, every sign mode
    {"number waits for decimals", "numar", "3|2|0", "123.456\r", "rc=0 out=[123.45]"},
    {"number full keeps its digits until Enter", "numar", "2|0|0", "123\r", "rc=0 out=[12]"},
    {"number Tab moves on", "numar", "4|0|0", "12\t", "rc=0 out=[12]"},
    {"number Tab on nothing is Enter on nothing", "numar", "4|0|0", "\t", "rc=13 out=[]"},
    {"number lone zero in mode -1", "numar", "5|0|-1", "0", "rc=0 out=[0]"},
    {"number trailing minus in mode 1", "numar", "6|0|1", "-12-\r", "rc=0 out=[12-]"},
    {"number plus refused in mode 1", "numar", "6|0|1", "1+\r", "rc=0 out=[1]"},
    {"number plus in mode 2", "numar", "6|0|2", "7+\r", "rc=0 out=[7+]"},
    {"number minus refused in mode 0", "numar", "4|0|0", "5-\r", "rc=0 out=[5]"},
    {"number comma is a point", "numar", "3|2|0", ",5\r", "rc=0 out=[.5]"},
    {"number sign after point refused", "numar", "3|2|1", "1.-\r", "rc=0 out=[1.]"},
    {"number second point refused", "numar", "3|2|0", "1..2\r", "rc=0 out=[1.2]"},
    {"number letters refused", "numar", "3|0|0", "a1b\r", "rc=0 out=[1]"},
    {"number backspace removes the point", "numar", "3|2|0", "1.\b2.5\r", "rc=0 out=[12.5]"},
    {"number too many integer digits", "numar", "2|1|0", "123\r", "rc=0 out=[12]"},
    {"number enter on nothing", "numar", "3|0|0", "\r", "rc=13 out=[]"},
    {"number mode -1 a leading non-zero digit waits", "numar", "5|0|-1", "10\r", "rc=0 out=[10]"},
    {"number mode -1 with decimals a lone 0 waits", "numar", "3|2|-1", "0.55\r", "rc=0 out=[0.55]"},
    {"number mode -1 all digits wait", "numar", "2|0|-1", "12\r", "rc=0 out=[12]"},
    {"number mode 1 all digits wait for a sign", "numar", "2|0|1", "12-\r", "rc=0 out=[12-]"},
    {"number mode 1 decimals full wait for a sign", "numar", "3|1|1", "1.23-\r", "rc=0 out=[1.2-]"},
    {"number mode 2 minus", "numar", "6|0|2", "3-\t", "rc=0 out=[3-]"},
    {"number mode 2 plus first refused", "numar", "6|0|2", "+4+\r", "rc=0 out=[4+]"},
    {"number point first", "numar", "3|2|0", ".25\r", "rc=0 out=[.25]"},
    {"number point with no decimals refused", "numar", "3|0|0", "1.\r", "rc=0 out=[1]"},
    {"number backspace first refused", "numar", "3|0|0", "\b5\r", "rc=0 out=[5]"},
    {"number backspace of a decimal", "numar", "3|2|0", "1.5\b7\r", "rc=0 out=[1.7]"},
    {"number extended key outside Ch is refused", "numar", "3|0|0", ext(48) + "7\r", "rc=0 out=[7]"},
    {"number esc", "numar", "3|0|0", "1\x1b", "rc=79 out=[1]"},
    {"number command key", "numar", "3|0|0", "1" + kDown(), "rc=80 out=[1]"},
    // cit_txt over rows of 4
    {"long text typing fills rows", "cit_txt", "4|10|", "abcdefghij\r", "rc=0 text=[abcdefghij]"},
    {"long text enter first", "cit_txt", "4|10|abc", kEnter, "rc=13 text=[abc       ]"},
    {"long text down first", "cit_txt", "4|10|abc", kDown(), "rc=80 text=[abc       ]"},
    {"long text down later accepts", "cit_txt", "4|10|abc", "x" + kDown(), "rc=0 text=[x         ]"},
    {"long text end later blanks", "cit_txt", "4|10|abc", "x" + kEnd(), "rc=13 text=[          ]"},
    {"long text left from first wraps to last", "cit_txt", "4|6|abcdef", kLeft() + "Z\r", "rc=0 text=[abcdeZ]"},
    {"long text backspace", "cit_txt", "4|6|abcdef", kRight() + kRight() + "\b\x1b", "rc=79 text=[acdef ]"},
    {"long text del", "cit_txt", "4|6|abcdef", kDel() + "\x1b", "rc=79 text=[bcdef ]"},
    {"long text del at the last place", "cit_txt", "4|6|abcdef", kLeft() + kDel() + "\x1b", "rc=79 text=[abcdef]"},
    {"long text right from the last wraps to the first", "cit_txt", "4|6|abcdef", kLeft() + kRight() + "Z\x1b",
     "rc=79 text=[Zbcdef]"},
    {"long text right across a row", "cit_txt", "4|6|abcdef", kRight() + kRight() + kRight() + kRight() + "Z\x1b",
     "rc=79 text=[abcdZf]"},
    {"long text left from column 0 goes up a row", "cit_txt", "4|6|abcdef",
     kRight() + kRight() + kRight() + kRight() + kLeft() + "Z\x1b", "rc=79 text=[abcZef]"},
    {"long text insert mode shifts the rest", "cit_txt", "4|6|abcde", kIns() + "Z\x1b", "rc=79 text=[Zabcde]"},
    {"long text other command keys beep", "cit_txt", "4|6|abcdef", kHome() + kF(1) + "Q\x1b", "rc=79 text=[Qbcdef]"},
    {"long text enter later accepts", "cit_txt", "4|6|abc", "x\r", "rc=0 text=[x     ]"},
    {"long text up, pgup and pgdn first", "cit_txt", "4|6|abc", ext(73), "rc=73 text=[abc   ]"},
    {"long text end first is esc", "cit_txt", "4|6|abc", kEnd(), "rc=79 text=[abc   ]"},
    {"long text control characters are typed", "cit_txt", "4|6|abc", kRight() + "\x01\x1b", "rc=79 text=[a c   ]"},  // shown as a blank
    {"long text backspace first beeps", "cit_txt", "4|6|abc", "\bQ\x1b", "rc=79 text=[Qbc   ]"},
};

// One editor of the probe run on its keys.
harness::Run run_editor(const char* scenario, const char* probe, const std::string& keys) {
  Sandbox sb;
  sb.set_env("PROBE", probe);
  return sb.run(testbin_dir() / "toolkit_probe", {scenario, "DEMO012600107d\\"}, keys);
}

TEST(Fields, EditorsFollowTheirKeys) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    harness::Run r = run_editor(c.scenario, c.probe, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.last().row(20), c.want);
  }
}

// A key typed past a full field lands in no other field: the field keeps
// its text and says it is full; Enter or Tab moves on.
TEST(Fields, AFullFieldKeepsItsTextAndSaysSo) {
  const char* const full = "Campul e plin: Enter sau Tab trece la campul urmator.";
  const Case cases[] = {
      {"text", "cit_text", "4|", "abcde\r", "rc=0 out=[abcd] ix=5 iy=5"},
      {"text in insert mode", "cit_text", "3|", kIns() + "abc" + kLeft() + kLeft() + "x\r", "rc=0 out=[abc] ix=5 iy=5"},
      {"answer", "citire_text", "2", "abc\t", "rc=0 out=[ab]"},
      {"number", "numar", "10|0|0", "12345678901\r", "rc=0 out=[1234567890]"},
      {"decimals", "numar", "3|2|0", "1.234\r", "rc=0 out=[1.23]"},
      {"amount decimals", "suma", "8|2|-1", "1,234\r", "rc=0 out=[1.23]"},
      {"long text", "cit_txt", "4|6|", "abcdefg\r", "rc=0 text=[abcdef]"},
      {"long text in insert mode", "cit_txt", "4|6|abcdef", kIns() + "Z\r", "rc=13 text=[abcdef]"},
      {"number after its sign", "numar", "6|0|1", "12-3\r", "rc=0 out=[12-]"},
      {"number edited in place", "numar", "4|0|0", "1234" + kLeft() + kIns() + "5\r", "rc=0 out=[1234]"},
      {"amount after its sign", "suma", "9|0|1", "1.500-3\r", "rc=0 out=[1500-]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Run r = run_editor(c.scenario, c.probe, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.last().row(20), c.want);
    EXPECT_TRUE(noted(r, full)) << r.last().text();
  }
  // A refused amount is never stored cut: ten digits in a field of nine
  // are refused again at Enter; Backspace takes the tenth back.
  harness::Run cut = run_editor("suma", "9|0|1", "1234567890\r\x1b");
  EXPECT_EQ(cut.last().row(20), "rc=79 out=[]");
  EXPECT_TRUE(noted(cut, "Suma are prea multe cifre: cel mult 9 inainte de virgula."));
  harness::Run fixed = run_editor("suma", "9|0|1", "1234567890\b\r");
  EXPECT_EQ(fixed.last().row(20), "rc=0 out=[123456789]");
}

// The editing keys the README lists (the arrows, Backspace, Del, Ins and
// Ctrl+K) edit what is typed in place in every field that holds a text or
// an amount: a text, an answer, an amount, a number and a long text, each taking
// "1234", then the keys, then Enter.
TEST(Fields, TheEditingKeysWorkInEveryFieldOfTextOrAmount) {
  const std::string left = kLeft(), right = kRight(), del = kDel(), ins = kIns(), ctrl_k = "\x0b";
  struct Keys {
    const char* name;
    std::string keys;  // after "1234"
    const char* kept;  // what the field holds then
  } const keys[] = {
      {"Del under the cursor", left + left + del, "124"},
      {"Backspace before it", left + "\b", "124"},
      {"Ctrl+K from the cursor on", left + left + ctrl_k, "12"},
      {"Left and Right", left + left + left + right + "\b", "134"},
      {"a key typed over", left + left + "5", "1254"},
      {"Ins, a key put in", left + left + ins + "5", "12534"},
  };
  struct Kind {
    const char* scenario;
    const char* probe;
    std::string (*want)(const std::string& kept);
  } const kinds[] = {
      {"cit_text", "8|", [](const std::string& k) { return "rc=0 out=[" + k + std::string(8 - k.size(), ' ') + "] ix=5 iy=5"; }},
      {"citire_text", "8", [](const std::string& k) { return "rc=0 out=[" + k + "]"; }},
      {"suma", "9|2|0", [](const std::string& k) { return "rc=0 out=[" + k + ".00]"; }},
      {"numar", "8|0|0", [](const std::string& k) { return "rc=0 out=[" + k + "]"; }},
      {"cit_txt", "4|8|", [](const std::string& k) { return "rc=0 text=[" + k + std::string(8 - k.size(), ' ') + "]"; }},
  };
  for (const Kind& kind : kinds)
    for (const Keys& k : keys) {
      SCOPED_TRACE(std::string(kind.scenario) + ": " + k.name);
      harness::Run r = run_editor(kind.scenario, kind.probe, "1234" + k.keys + "\r");
      ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
      EXPECT_EQ(r.last().row(20), kind.want(k.kept));
    }
}

TEST(Fields, CitTextShowsTheFieldInTheEditColours) {
  Sandbox sb;
  sb.set_env("PROBE", "4|AB");
  harness::Run r = sb.run(testbin_dir() / "toolkit_probe", {"cit_text", "DEMO012600107d\\"}, "x\r");
  EXPECT_EQ(r.last().row(5), "    x");  // the first key replaced what the field showed
  EXPECT_EQ(r.screens[1].cursor_x, 6);  // after one character the cursor is on the next cell
}

// The clipboard fills the field and no more; its first line only, its
// TAB and no-break blanks as blanks.
TEST(Fields, AClipboardPasteFillsTheFieldWithItsFirstLine) {
  struct ClipCase {
    const char* clipboard;
    const char* want;
    const char* note;
  } const cases[] = {
      {"0123456789", "rc=0 out=[012345] ix=5 iy=5", "Textul lipit nu incape in camp: restul a fost ignorat."},
      {"Ion\tPo\nStr. Mare", "rc=0 out=[Ion Po] ix=5 iy=5", "Textul lipit are mai multe randuri: s-a luat doar primul."},
      {"Ion\xFFP", "rc=0 out=[Ion PZ] ix=5 iy=5", ""},  // the page's no-break blank
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.clipboard);
    Sandbox sb;
    fs::path clip = sb.root() / "clip.txt";
    write_file(clip, c.clipboard);
    sb.set_env("CLIPBOARD_FILE", clip.string());
    sb.set_env("PROBE", "6|");
    harness::Run r = sb.run(testbin_dir() / "toolkit_probe", {"cit_text", "DEMO012600107d\\"}, "\x16Z\r");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.last().row(20), c.want);
    if (*c.note) {
      EXPECT_TRUE(noted(r, c.note)) << c.note;
    }
  }
}

// A paste (keys in one burst) stops at the end of its field: the rest is
// dropped, with the note on the status line while the field is edited (an
// editor that ends at once leaves it there); a pasted line end alone is no
// text lost. Typed keys keep the editors' ways.
TEST(Fields, APasteNeverRunsOnPastItsField) {
  // A text keeps what fits; a number refused whole says so.
  const std::string cut = "Textul lipit nu incape in camp: restul a fost ignorat.";
  const std::string refused = "Textul lipit nu incape in camp: a fost refuzat intreg.";
  struct PasteCase {
    Case run;
    bool noted;
    bool note_stays = false;
  } const cases[] = {
      {{"text: the rest dropped, the field stays", "cit_text", "3|", burst("abcdef") + "\r", "rc=0 out=[abc] ix=5 iy=5"}, true},
      {{"text: the last cell can still be typed over", "cit_text", "3|", burst("abcdef") + "\bZ\r", "rc=0 out=[abZ] ix=5 iy=5"}, true},
      {{"text: a pasted line that fits is taken with its line end", "cit_text", "3|", burst("abc\r"), "rc=0 out=[abc] ix=5 iy=5"}, false},
      {{"text: a paste that fits leaves the field to the keys", "cit_text", "5|", burst("ab") + "cd\r", "rc=0 out=[abcd ] ix=5 iy=5"}, false},
      {{"text: typing past the end is refused", "cit_text", "3|", "abcd\r", "rc=0 out=[abc] ix=5 iy=5"}, false},
      // A number is taken whole or refused whole: one that does not fit is
      // not cut to what fits.
      {{"number: overrunning the whole digits, refused whole", "numar", "2|0|0", burst("123") + "\r", "rc=13 out=[]"}, true},
      {{"number: no room for a digit, refused whole", "numar", "3|2|0", burst("12345.678") + "\r", "rc=13 out=[]"}, true},
      {{"number: overrunning the decimals, refused whole", "numar", "3|2|0", burst("1.234") + "\r", "rc=13 out=[]"}, true},
      {{"number: a pasted sign with more after it, refused whole", "numar", "6|0|1", burst("12-34") + "\x1b", "rc=79 out=[]"},
       true},
      {{"number: a paste that fills the field waits for Enter", "numar", "2|0|0", burst("12") + "\r", "rc=0 out=[12]"}, false},
      {{"number: a pasted sign ends the field", "numar", "6|0|1", burst("12-\r"), "rc=0 out=[12-]"}, false},
      {{"number: a blank grouping thousands is skipped", "numar", "6|2|0", burst("1 500,00") + "\r", "rc=0 out=[1500.00]"}, false},
      {{"number: groups of three in a field of whole numbers", "numar", "7|0|0", burst("1 234 567") + "\r", "rc=0 out=[1234567]"},
       false},
      {{"number: a grouped paste ended by its line end", "numar", "6|0|0", burst("12\xFF" "345\r"), "rc=0 out=[12345]"}, false},
      {{"number: a blank after the last digit groups nothing", "numar", "6|0|0", burst("150 ") + "\r", "rc=0 out=[150]"}, false},
      {{"answer: a full answer keeps its text, the rest dropped", "citire_text", "3", burst("abcdef") + "\r", "rc=0 out=[abc]"}, true},
      {{"long text: the rest dropped, the last place kept", "cit_txt", "4|6|", burst("abcdefgh") + "\x1b", "rc=79 text=[abcdef]"}, true},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.run.name);
    harness::Run r = run_editor(c.run.scenario, c.run.probe, c.run.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.last().row(20), c.run.want);
    const std::string& note = std::string(c.run.scenario) == "numar" ? refused : cut;
    bool noted = false;
    for (const Screen& s : r.screens) noted = noted || s.row(25) == note;
    EXPECT_EQ(noted, c.noted);
    EXPECT_EQ(r.last().row(25), c.note_stays ? note : "");  // else the status line as it was
  }
}

// A paste the number editor refuses is named by what it holds that the
// field never takes (a letter; a point where the field keeps no decimals),
// rather than by its length or the key that met the refusal.
TEST(Fields, ARefusedPastedNumberSaysWhatTheFieldDoesNotTake) {
  struct ReasonCase {
    const char* name;
    const char* probe;
    std::string keys;
    const char* note;
  } const cases[] = {
      {"digits that fill the field, then a letter", "3|0|0", burst("217a") + "\r", "In acest camp se scriu numai cifre."},
      {"a point in a field of whole numbers", "4|0|0", burst("46.34") + "\r", "In acest camp se scriu numai cifre."},
      {"digits alone, too many", "3|0|0", burst("2171") + "\r", "Textul lipit nu incape in camp: a fost refuzat intreg."},
      {"a point typed where there are no decimals", "4|0|0", "46.\r", "Acest camp nu are zecimale."},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Run r = run_editor("numar", c.probe, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(noted(r, c.note)) << r.last().text();
  }
}

// What a person types or pastes is what the field holds: the first key
// replaces a shown value, editing keys edit it in place, Ctrl+K clears
// from the cursor on, a line end in a paste ends the paste in its field,
// an IBAN's printed form is taken without its blanks, and a numeric cell
// takes only an amount, saying why it refuses one.
TEST(Fields, AFieldHoldsWhatWasTypedOrPasted) {
  const std::string lines = "Textul lipit are mai multe randuri: s-a luat doar primul.";
  const char* const ambiguous = "Suma nu e clara: '.' desparte grupe de 3 cifre, ',' zecimalele (1.500,00).";
  struct HoldCase {
    Case run;
    const char* note;  // shown on row 25 while the field was edited, or ""
  } const cases[] = {
      {{"a shorter paste over a longer text leaves no tail", "cit_text", "15|STR. EXEMPLULUI", burst("STR. MARE") + "\r",
        "rc=0 out=[STR. MARE      ] ix=5 iy=5"}, ""},
      {{"a no-break blank typed is a blank", "cit_text", "6|", "a\xFF" "b\r", "rc=0 out=[a b   ] ix=5 iy=5"}, ""},
      {{"a TAB inside a paste is a blank", "cit_text", "10|", burst("Dir\tgen") + "\r", "rc=0 out=[Dir gen   ] ix=5 iy=5"},
       ""},
      {{"a shorter typed text leaves no tail", "cit_text", "20|SOCIETATEA EXEMPLU", "ABC\r",
        "rc=0 out=[ABC                 ] ix=5 iy=5"}, ""},
      {{"Ctrl+K clears from the cursor on", "cit_text", "10|ABCDEFGHIJ", kRight() + kRight() + kRight() + "\x0b\r",
        "rc=0 out=[ABC       ] ix=5 iy=5"}, ""},
      {{"a line end inside a paste ends the paste there", "cit_text", "30|", burst("PLATA TVA IANUARIE\r2500") + "\r",
        "rc=0 out=[PLATA TVA IANUARIE            ] ix=5 iy=5"}, lines.c_str()},
      {{"a line feed inside a paste ends it too", "cit_text", "10|", burst("BL. A4\nSC. 2") + "\r",
        "rc=0 out=[BL. A4    ] ix=5 iy=5"}, lines.c_str()},
      {{"a line end inside a long text's paste", "cit_txt", "4|10|", burst("ab\rcd") + "\x1b", "rc=79 text=[ab        ]"},
       lines.c_str()},
      {{"an IBAN pasted in its printed form", "cit_text", "24||iban", burst("RO49 AAAA 1B31 0075 9384 0000\r"),
        "rc=0 out=[RO49AAAA1B31007593840000] ix=5 iy=5"}, ""},
      {{"an IBAN typed in groups", "cit_text", "24||iban", "RO49 AAAA 1B31 0075 9384 0000\r",
        "rc=0 out=[RO49AAAA1B31007593840000] ix=5 iy=5"}, ""},
      {{"a figure typed over a filled cell replaces it", "cit_text", "11|     36.000|amount", "1500\r",
        "rc=0 out=[1500       ] ix=5 iy=5"}, ""},
      {{"a figure pasted over a filled cell replaces it", "cit_text", "11|      9.680|amount", burst("1.500,00\r"),
        "rc=0 out=[1.500,00   ] ix=5 iy=5"}, ""},
      {{"arrows and Backspace edit a cell in place", "cit_text", "11|     36.000|amount",
        kRight() + kRight() + kRight() + kRight() + kRight() + "4\r", "rc=0 out=[     46.000] ix=5 iy=5"}, ""},
      {{"Backspace in a cell takes a digit out", "cit_text", "11|     36.000|amount",
        kRight() + kRight() + kRight() + kRight() + kRight() + kRight() + "\b\r", "rc=0 out=[     6.000 ] ix=5 iy=5"}, ""},
      {{"a cell refuses what could mean two amounts", "cit_text", "11|     36.000|amount", "1.5\r\x1b",
        "rc=79 out=[           ] ix=5 iy=5"}, "Suma nu e clara: '.' desparte grupe de 3 cifre, ',' zecimalele (1.500,00)."},
      {{"a cell refuses letters", "cit_text", "11||amount", "12a3\r\x1b", "rc=79 out=[           ] ix=5 iy=5"},
       "Suma se scrie cu cifre, '.' intre grupe de trei cifre si ',' la zecimale."},
      {{"a refused cell is typed over by the next key", "cit_text", "11||amount", "1500,5\r1500\r",
        "rc=0 out=[1500       ] ix=5 iy=5"}, "Suma se scrie in lei intregi, fara bani."},
      {{"a code pasted with a letter is refused whole", "numar", "2|0|0", burst("J12/0/2019") + "\x1b", "rc=79 out=[]"},
       "In acest camp se scriu numai cifre."},
      {{"typed digits stay when a paste after them is refused", "numar", "4|0|0", "1" + burst("2a") + "3\r", "rc=0 out=[13]"},
       "In acest camp se scriu numai cifre."},
      // A pasted blank groups thousands as in an amount field, and only so;
      // a typed one is refused as any other key that is not a digit.
      {{"a pasted blank not between groups of three", "numar", "6|0|0", burst("1 50") + "\r", "rc=13 out=[]"}, ambiguous},
      {{"a pasted first group longer than three", "numar", "6|0|0", burst("12 34") + "\r", "rc=13 out=[]"}, ambiguous},
      {{"a paste filling the field with a short group", "numar", "3|0|0", burst("1 50") + "\r", "rc=13 out=[]"}, ambiguous},
      {{"a short group before pasted decimals", "numar", "6|2|0", burst("1 50,25") + "\r", "rc=13 out=[]"}, ambiguous},
      {{"a short group ended by the paste's line end", "numar", "6|0|0", burst("1 50\r") + "\x1b", "rc=79 out=[]"},
       ambiguous},
      {{"two pasted blanks", "numar", "6|0|0", burst("1  500") + "\r", "rc=13 out=[]"}, "In acest camp se scriu numai cifre."},
      {{"a pasted group after typed digits", "numar", "6|0|0", "1" + burst(" 50") + "\r", "rc=0 out=[1]"}, ambiguous},
      {{"a typed blank groups thousands as in an amount", "numar", "6|0|0", "1 500\r", "rc=0 out=[1500]"}, ""},
      {{"a typed short group is refused as in an amount", "numar", "6|0|0", "1 50\r\x1b", "rc=79 out=[]"}, ambiguous},
      {{"a corrected cell is taken", "cit_text", "11||amount", "1.5\r\b\b\b1,5\r\b\b\b1.500\r",
        "rc=0 out=[1.500      ] ix=5 iy=5"}, "Suma se scrie in lei intregi, fara bani."},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.run.name);
    harness::Run r = run_editor(c.run.scenario, c.run.probe, c.run.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.last().row(20), c.run.want);
    bool noted = false;
    for (const Screen& s : r.screens) noted = noted || (*c.note && s.row(25) == c.note);
    EXPECT_EQ(noted, *c.note != '\0');
  }
}

// The amount fields take the forms the screens show as that amount, in
// fields of lei and bani and of whole lei alike; what could mean two
// amounts, or holds a letter, is refused with the reason, the field kept.
TEST(Fields, AmountFieldsReadTheSuitesForms) {
  struct AmountCase {
    const char* name;
    const char* probe;  // int digits|decimals|sign mode|what the field showed
    std::string keys;
    const char* want;
    const char* note = "";
  } const cases[] = {
      {"1.500,00 in a field of bani", "11|2|-1", "1.500,00\r", "rc=0 out=[1500.00]"},
      {"1.500", "11|2|-1", "1.500\r", "rc=0 out=[1500.00]"},
      {"1500,00", "11|2|-1", "1500,00\r", "rc=0 out=[1500.00]"},
      {"1500", "11|2|-1", "1500\r", "rc=0 out=[1500.00]"},
      {"1,5 is one leu fifty", "11|2|-1", "1,5\r", "rc=0 out=[1.50]"},
      {"whole lei: 1.500,00", "8|0|0", "1.500,00\r", "rc=0 out=[1500]"},
      {"whole lei: 1.500", "8|0|0", "1.500\r", "rc=0 out=[1500]"},
      {"whole lei: 1500,00", "8|0|0", "1500,00\r", "rc=0 out=[1500]"},
      {"whole lei: 1500", "8|0|0", "1500\r", "rc=0 out=[1500]"},
      {"a full field waits for Enter: 1500,00 is not cut at 1500", "4|0|0", "1500,00\r", "rc=0 out=[1500]"},
      {"a sign after the digits waits for Enter", "9|0|1", "1.500-\r", "rc=0 out=[1500-]"},
      {"a sign before the digits", "9|0|1", "-1.500\r", "rc=0 out=[1500-]"},
      {"a pasted amount", "11|2|-1", burst("1.500,00\r"), "rc=0 out=[1500.00]"},
      {"the first key replaces the value shown", "9|0|1|36.000", "1500\r", "rc=0 out=[1500]"},
      {"1.5 is refused, the field kept", "11|2|-1", "1.5\r\x1b", "rc=79 out=[]",
       "Suma nu e clara: '.' desparte grupe de 3 cifre, ',' zecimalele (1.500,00)."},
      {"a pasted amount with a letter is refused whole", "8|0|0", burst("12a3") + "\r", "rc=13 out=[]",
       "Suma se scrie cu cifre, '.' intre grupe de trei cifre si ',' la zecimale."},
      {"a pasted amount too long is refused whole", "4|0|0", burst("123456") + "\r", "rc=13 out=[]",
       "Suma are prea multe cifre: cel mult 4 inainte de virgula."},
      {"a sign where the field takes none", "8|0|0", "-\r", "rc=13 out=[]", "Suma nu poate avea semn in acest camp."},
      {"bani in a field of whole lei", "8|0|0", "1500,50\r\x1b", "rc=79 out=[]", "Suma se scrie in lei intregi, fara bani."},
      {"a line end inside a pasted amount", "8|0|0", burst("1.500\r2500") + "\r", "rc=0 out=[1500]",
       "Textul lipit are mai multe randuri: s-a luat doar primul."},
      {"a refused amount is typed over by the next key", "8|0|0", "1500,5\r1500\r", "rc=0 out=[1500]",
       "Suma se scrie in lei intregi, fara bani."},
      {"Backspace edits a refused amount in place", "8|0|0", "1500,5\r\b\b\r", "rc=0 out=[1500]",
       "Suma se scrie in lei intregi, fara bani."},
      // A blank groups thousands as a dot does, typed or pasted alike.
      {"1 500,00 pasted", "11|2|-1", burst("1 500,00") + "\r", "rc=0 out=[1500.00]"},
      {"1 500,00 typed", "11|2|-1", "1 500,00\r", "rc=0 out=[1500.00]"},
      {"12 345 pasted with no-break blanks", "8|0|0", burst("12\xFF" "345") + "\r", "rc=0 out=[12345]"},
      {"1 5 is refused as 1.5 is", "11|2|-1", burst("1 5") + "\r\x1b", "rc=79 out=[]",
       "Suma nu e clara: '.' desparte grupe de 3 cifre, ',' zecimalele (1.500,00)."},
  };
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Run r = run_editor("suma", c.probe, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.last().row(20), c.want);
    bool noted = false;
    for (const Screen& s : r.screens) noted = noted || (*c.note && s.row(25) == c.note);
    EXPECT_EQ(noted, *c.note != '\0');
  }
  // Typed letters: refused with the reason as they come, never taken.
  harness::Run r = run_editor("suma", "8|0|0", "12a");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.last().row(25), "Suma se scrie cu cifre, '.' intre grupe de trei cifre si ',' la zecimale.");
  EXPECT_EQ(r.last().row(5), "    12");
}

// Ctrl+V takes the desktop's clipboard (UTF-8): ș is the page's ş, the
// euro sign the nearest the page has, EUR; a text with a character the page
// has no nearest for is taken not at all, the character named on the status
// line and the field as it was until the next key, which goes to the field
// (a first character replaces what it showed; Esc leaves it as Esc does).
TEST(Fields, APasteFromTheDesktopKeepsRomanianLettersAndNamesWhatItCannotTake) {
  const char* const refused = "Text lipit refuzat: caracterul U+4E2D nu exista in pagina de cod 852.";
  const std::string then_enter = kRight() + "\r";
  struct Case {
    const char* clipboard;  // printf's form
    std::string keys;  // after Ctrl+V
    const char* want;
    const char* note;
  } const cases[] = {
      {"Media\\310\\231 \\342\\202\\254", then_enter, "rc=0 out=[Media\xC5\x9F EUR  ] ix=5 iy=5", ""},  // Mediaş EUR
      {"Media\\310\\231 \\344\\270\\255", then_enter, "rc=0 out=[ABC         ] ix=5 iy=5", refused},
      {"Media\\310\\231 \\344\\270\\255", "X\r", "rc=0 out=[X           ] ix=5 iy=5", refused},
      {"Media\\310\\231 \\344\\270\\255", "\x1b", "rc=79 out=[            ] ix=5 iy=5", refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clipboard) + " then " + c.keys);
    Sandbox sb;
    fs::path bin = sb.root() / "bin";
    fs::create_directories(bin);
    harness::write_file(bin / "wl-paste", std::string("#!/bin/sh\nprintf '") + c.clipboard + "'\n");
    fs::permissions(bin / "wl-paste", fs::perms::owner_all);
    sb.set_env("PATH", bin.string() + ":/usr/bin:/bin");
    sb.set_env("WAYLAND_DISPLAY", "wayland-test");
    sb.set_env("PROBE", "12|ABC");
    harness::Run r = sb.run(testbin_dir() / "toolkit_probe", {"cit_text", "DEMO012600107d\\"}, "\x16" + c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.last().row(20), c.want);
    bool noted = false;
    for (const Screen& s : r.screens) noted = noted || (*c.note && s.row(25) == c.note);
    EXPECT_EQ(noted, *c.note != '\0');
    EXPECT_EQ(r.last().row(25), "");  // the note went with the next key
  }
}

TEST(Fields, StatusLineMessageShowsItsFirst79AndClearsAfterAKey) {
  Sandbox sb;
  std::string msg(100, 'm');
  sb.set_env("PROBE", msg);
  harness::Run r = sb.run(testbin_dir() / "toolkit_probe", {"eroare", "DEMO012600107d\\"}, "k");
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].row(25), std::string(79, 'm'));
  EXPECT_EQ(r.last().row(25), "");
  EXPECT_EQ(r.last().row(20), "after");
}

}  // namespace
