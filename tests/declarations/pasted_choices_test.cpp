// A paste (keys that reach the program in one burst) at a menu or a
// one-key question chooses nothing: it is dropped with a note on the
// status line and the menu waits for a typed key. While the terminal is
// too small for the screen, keys do nothing to the hidden form. A menu's
// options show whole at 80 columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/declarations/d205_unit.h"
#include "tests/treasury/budpay_unit.h"

namespace {

using harness::Sandbox;

const std::string kNote = "Un text lipit nu este o alegere: tastati optiunea.";
const std::string kEnter = harness::kEnter, kEsc = harness::kEsc;

TEST(PastedChoices, APasteAtAMenuRunsNothingAndATypedKeyThenDoes) {
  struct Case {
    const char* program;
    void (*lay)(Sandbox&);
    std::vector<std::string> args;
    std::string keys;
    const char* not_run;  // what the option the paste begins with shows
    const char* menu;     // the menu's prompt, on the last screen
  } const cases[] = {
      // The hub's E opens a blank form, absent here: its name would show.
      {"dchubk26", [](Sandbox& sb) { hub_test::lay_unit(sb); }, {"x", hub_test::params(3)}, harness::burst("EXEMPLU") + "0", "088.pdf",
       "Optiune (0,1,3,4"},
      // budpay26's A opens the form of a new order.
      {"budpay26", [](Sandbox& sb) { budpay_test::lay_unit(sb); }, {"C", budpay_test::params(3)},
       harness::burst("AMENDA DE PLATIT") + "T",
       "ADAUGARI", "Optiune"},
      // ben20526's two-letter menu: AI pasted, then TP typed.
      {"ben20526", [](Sandbox& sb) { hub_test::lay_unit(sb); }, {"x", hub_test::params(12)}, harness::burst("AI") + "TP", "Cod taxa sau END",
       "Optiune (PI,AI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    c.lay(sb);
    harness::Run r = sb.run_deliverable(c.program, c.args, c.keys);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_FALSE(hub_test::shown(r, c.not_run)) << r.last().text();
    EXPECT_TRUE(harness::noted(r, kNote));
    // The paste left nothing in the answer's place: the screen after it
    // shows the prompt as before.
    bool prompt_clean = false;
    for (const harness::Screen& s : r.screens)
      if (s.row(25).find(kNote) != std::string::npos) prompt_clean = s.text().find("EXEMPLU") == std::string::npos &&
                                                                     s.text().find("AMENDA") == std::string::npos;
    EXPECT_TRUE(prompt_clean);
  }
}

// budpay26's company data (D): the name typed over, Enter, and Esc writes
// the header, when there is room; while the terminal is too small every
// key is dropped: the script runs out with the order file as it was.
TEST(TerminalTooSmall, KeysDoNothingToTheHiddenForm) {
  const std::string keys = "D" + std::string("XYZ") + kEnter + kEsc + "T";
  Sandbox roomy;
  budpay_test::lay_unit(roomy);
  harness::Run typed = roomy.run_deliverable("budpay26", {"C", budpay_test::params(3)}, keys);
  ASSERT_EQ(typed.exit_code, 0) << typed.stderr_text << typed.last().text();
  treasury::payment_order_header h;
  std::string bytes = harness::read_file(budpay_test::order_file(roomy));
  ASSERT_GE(bytes.size(), sizeof h);
  std::memcpy(&h, bytes.data(), sizeof h);
  EXPECT_EQ(std::string(h.unit_name, 3), "XYZ");

  Sandbox small;
  budpay_test::lay_unit(small);
  small.set_env("SUITE_TERMINAL_SIZE", "60x20");
  harness::Run hidden = small.run_deliverable("budpay26", {"C", budpay_test::params(3)}, keys);
  EXPECT_EQ(hidden.exit_code, 3) << hidden.stderr_text;
  Sandbox untouched;
  budpay_test::lay_unit(untouched);
  harness::Run none = untouched.run_deliverable("budpay26", {"C", budpay_test::params(3)}, "T");
  ASSERT_EQ(none.exit_code, 0);
  EXPECT_EQ(harness::read_file(budpay_test::order_file(small)), harness::read_file(budpay_test::order_file(untouched)));
  // Each key was waited for and dropped: the menu still shows, untouched.
  EXPECT_EQ(hidden.screens.size(), keys.size() + 2);
  EXPECT_EQ(hidden.last().text(), hidden.screens.front().text());
}

// ben20526's menu: a row of two options wider than the screen shows them
// on two rows, each whole.
TEST(MenuCaptions, ben20526_EveryOptionShowsWhole) {
  Sandbox sb;
  hub_test::lay_unit(sb);
  harness::Run r = sb.run_deliverable("ben20526", {"x", hub_test::params(12)}, "TP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  const harness::Screen& menu = r.screens.front();
  std::vector<std::string> rows;
  for (int y = 1; y <= 25; ++y) rows.push_back(menu.row(y));
  for (const char* option : {" PI=Preluare Inregistari din anul precedent", " AI=Adaugari de Inregistrari de la consola",
                             " MI=Modificare de Inregistrari                   SI=Stergere de Inregistrari"})
    EXPECT_NE(std::find(rows.begin(), rows.end(), option), rows.end()) << option << "\n" << menu.text();
}

}  // namespace
