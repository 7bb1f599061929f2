// Choices and waits a paste never answers, and the refusals of the text
// area editor, each with its reason on the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"
#include "tests/harness/harness.h"
#include "tests/harness/terminal_reads.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"

namespace {

using namespace harness;

const std::string kPasteNote = "Un text lipit nu este o alegere: tastati optiunea.";

struct Case {
  const char* name;
  const char* scenario;
  const char* probe;
  std::string keys;
  const char* want;  // row 20 once the probe is done
  std::string note;  // seen on the status line on the way, or ""
};

harness::Run run_probe(const Case& c) {
  Sandbox sb;
  sb.set_env("PROBE", c.probe);
  return sb.run(testbin_dir() / "toolkit_probe", {c.scenario, "DEMO012600107d\\"}, c.keys);
}

TEST(Choices, APasteAnswersNothingAtAChoiceOrAStopWait) {
  const Case cases[] = {
      {"Da/Nu pasted, then typed", "choice", "2", burst("DA") + "NU", "rc=0 out=[NU]", kPasteNote},
      {"Da/Nu typed", "choice", "2", "DA", "rc=0 out=[DA]", ""},
      {"one key pasted, then typed", "choice", "1", burst("1") + "2", "rc=0 out=[2]", kPasteNote},
      {"x pasted goes on, x typed stops", "stop", "", burst("x") + "a" + "x", "stopped after 1", kPasteNote},
      {"x typed stops at once", "stop", "", "x", "stopped after 0", ""},
      {"a capital X goes on", "stop", "", "Xx", "stopped after 1", ""},
      // F9's scan code (67) is read with it, never taken as a key of its own.
      {"an extended key is one key", "stop", "", kF(9) + "x", "stopped after 1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Run r = run_probe(c);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.last().row(20), c.want);
    EXPECT_EQ(harness::noted(r, kPasteNote), !c.note.empty()) << r.last().text();
  }
}

TEST(Choices, TheTextAreaSaysWhyItRefusesAKey) {
  const Case cases[] = {
      {"a command key it does not take", "cit_txt", "4|6|abcdef", kHome() + "\x1b", "rc=79 text=[abcdef]",
       "In text: sageti, PgUp, PgDn, End, Ins, Del, Backspace, Enter, Esc."},
      {"backspace at the start", "cit_txt", "4|6|abc", "\b\x1b", "rc=79 text=[abc   ]",
       "Cursorul e la inceputul textului: nu e nimic de sters inainte."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Run r = run_probe(c);
    EXPECT_EQ(r.last().row(20), c.want);
    EXPECT_TRUE(harness::noted(r, c.note)) << r.last().text();
  }
}

// At the terminal two letters typed quickly can come in one read: they are
// the answer; a read with more than the answer holds is a paste.
TEST(Choices, AnAnswerTypedInOneReadIsTakenAndALongerReadIsAPaste) {
  struct TermCase {
    const char* name;
    std::vector<std::string> reads;
    const char* want;
  } const cases[] = {
      {"DA in one read", {"DA"}, "DA"},
      {"DA in two reads", {"D", "A"}, "DA"},
      {"a longer read answers nothing", {"DAX", "NU"}, "NU"},
  };
  for (const TermCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reads reads(c.reads);
    harness::TerminalKeys at(reads, 10, 10);
    char out[4] = "";
    EXPECT_EQ(read_choice(2, out), 0);
    EXPECT_STREQ(out, c.want);
    EXPECT_EQ(reads.left(), 0u);
  }
}

}  // namespace
