// The hub in a real 80 x 25 terminal (tmux) with a PDF reader and a
// browser found, its longest menu: the banner's top edge stays on the
// first row and the prompt on the last. Skipped where tmux is absent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/process.h"
#include "tests/declarations/hub_unit.h"
#include "tests/harness/tmux.h"

namespace {

using namespace hub_test;

using harness::quoted;

TEST(HubTerminal, TheLongestMenuLeavesTheBannerWholeAt80By25) {
  if (plat::find_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  harness::Sandbox sb;
  lay_unit(sb);
  sb.set_env("BROWSER", "true");
  sb.set_env("PDF_VIEWER", "true");
  // The hub starts once the terminal has its size and no status line.
  std::string run = "read go\ncd " + quoted(sb.work_dir().string()) + "\nexec env -i";
  for (const std::string& e : sb.environment()) run += " " + quoted(e);
  run += " " + quoted((harness::bin_dir() / "dchubk26").string()) + " x " + quoted(params(3)) + "\n";
  fs::path script = sb.root() / "hub.sh";
  harness::write_file(script, run);
  std::string tmux = "tmux -f /dev/null -S " + (sb.root() / "tmux.sock").string() + " ";
  std::string session = "hub-term-" + std::to_string(::getpid());
  harness::capture(tmux + "new-session -d -s " + session + " -x 80 -y 25 sh " + script.string());
  harness::capture(tmux + "set-option -g status off");
  harness::capture(tmux + "resize-window -t " + session + " -x 80 -y 25 2>/dev/null");
  harness::capture(tmux + "send-keys -t " + session + " Enter");
  auto pane = [&] { return harness::capture(tmux + "capture-pane -p -t " + session); };
  bool shown = harness::eventually([&] { return pane().find("P,Q):") != std::string::npos; });
  std::string screen = pane();
  harness::capture(tmux + "send-keys -t " + session + " 0");
  harness::capture(tmux + "kill-server 2>/dev/null");
  ASSERT_TRUE(shown) << screen;
  const std::vector<std::string> rows = harness::rows_of(screen);
  ASSERT_GE(rows.size(), 25u) << screen;
  EXPECT_EQ(rows[0].rfind("┌──", 0), 0u) << screen;
  EXPECT_NE(rows[1].find("D C H U B K 2 6"), std::string::npos) << screen;
  EXPECT_EQ(rows[24].rfind("Optiune (0,1,3,4,5,6,7,8,9,A,B,C,D,E,F,G,I,K,L,M,N,O,P,Q):", 0), 0u) << screen;
}

}  // namespace
