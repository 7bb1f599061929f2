// A place typed at a real keyboard, in a terminal (tmux): the comma-below
// letters a modern Romanian keyboard sends are kept as code page 852's
// cedilla letters, and the place then pays its own treasury. Skipped where
// tmux is absent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/harness/by_value.h"
#include "tests/harness/tmux.h"
#include "tests/treasury/budpay_unit.h"

using namespace budpay_test;

namespace {

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// identc26 in an 80 x 25 terminal on the unit, its output recorded, a file
// `done` made when it ends.
class EditorTerminal {
 public:
  explicit EditorTerminal(harness::Sandbox& sb) : sb_(sb) {
    socket_ = (sb.root() / "tmux.sock").string();
    session_ = "place-term-" + std::to_string(::getpid());
    std::string run = "read go\ncd " + quoted(sb.work_dir().string()) + "\nenv -i";
    for (const std::string& e : sb.environment()) run += " " + quoted(e);
    run += " " + quoted((harness::bin_dir() / "identc26").string()) + " x " + quoted(params(3)) + "\ntouch " +
           quoted((sb.root() / "done").string()) + "\n";
    harness::write_file(sb.root() / "run.sh", run);
    tmux("new-session -d -s " + session_ + " -x 80 -y 25 sh " + (sb.root() / "run.sh").string());
    tmux("pipe-pane -O -t " + session_ + " 'cat >> " + (sb.root() / "out.bin").string() + "'");
    tmux("send-keys -t " + session_ + " Enter");
  }
  ~EditorTerminal() { tmux("kill-server 2>/dev/null"); }
  std::string pane() { return tmux("capture-pane -p -t " + session_); }
  // Screens drawn so far: each ends by showing the cursor.
  int refreshes() {
    std::string out = harness::read_file(sb_.root() / "out.bin");
    int n = 0;
    for (size_t at = out.find("\x1b[?25h"); at != std::string::npos; at = out.find("\x1b[?25h", at + 1)) ++n;
    return n;
  }
  // Each key once the program waits for it, as a person types: a key that
  // comes while it works is typed ahead, and dropped.
  void type(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      int before = refreshes();
      tmux("send-keys -t " + session_ + " " + k);
      harness::eventually([&] { return ended() || refreshes() > before; });
    }
  }
  bool ended() { return fs::exists(sb_.root() / "done"); }

 private:
  std::string tmux(const std::string& words) { return harness::capture("tmux -f /dev/null -S " + socket_ + " " + words); }
  harness::Sandbox& sb_;
  std::string socket_, session_;
};

}  // namespace

TEST(BudpayTerminal, identc26_ACommaBelowLetterTypedIsKeptAndThePlacePaysItsTreasury) {
  if (plat::find_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  harness::Sandbox sb;
  // The unit of the other budpay tests, in Sibiu, with a fiscal code the
  // editor takes (its check digit right).
  builders::DeclarationValues v = firma_test();
  v.fiscal_code = "12345674";
  v.locality = "SIBIU";
  v.county = "Sibiu";
  builders::UnitFiles u = unit_files(sb);
  fs::create_directories(u.data_folder);
  builders::UnitHeaderValues h;
  h.fiscal_code = 12345674;
  h.locality = v.locality;
  h.county = "Sibiu";
  builders::write_unit_header(u, h);
  builders::write_declaration(u, decl_2026, v);
  {
    EditorTerminal t(sb);
    ASSERT_TRUE(harness::eventually([&] { return t.refreshes() > 0 && t.pane().find("SIBIU") != std::string::npos; }))
        << t.pane();
    // Down twice to the locality; "Mediaș" typed a key at a time (ș as the
    // keyboard sends it, U+0219), Enter; Esc twice ends the editor.
    t.type({"Down", "Down", "M", "e", "d", "i", "a", "'\xC8\x99'", "Enter", "Escape", "Escape"});
    ASSERT_TRUE(harness::eventually([&] { return t.ended(); })) << t.pane();
  }
  const std::string record = harness::read_file(unit_dir(sb) / "26XXDEMO.BAL");
  EXPECT_NE(record.find("Media\xAD              "), std::string::npos) << "Mediaş in code page 852, 20 places";

  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  payment_order_header stored;
  const std::string bytes = harness::read_file(order_file(sb));
  ASSERT_GE(bytes.size(), sizeof stored);
  std::memcpy(&stored, bytes.data(), sizeof stored);
  EXPECT_EQ(harness::by_value(stored.treasury_code), 577);
}
