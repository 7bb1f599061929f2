// The terminal backend in a real terminal (tmux): the banner in colour with
// the box characters, and the terminal restored when the program ends or is
// interrupted. Skipped where tmux is absent.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/process.h"
#include "tests/harness/harness.h"

namespace {

using namespace harness;

std::string capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Polls until the condition holds (at most ten seconds).
template <typename F>
bool eventually(F f) {
  for (int i = 0; i < 400; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (plat::find_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    session_ = "suite-term-" + std::to_string(::getpid());
    socket_ = (sb_.root() / "tmux.sock").string();
  }
  void TearDown() override {
    if (!session_.empty()) capture("tmux -S " + socket_ + " kill-server 2>/dev/null");
  }
  // Starts the banner probe in a terminal; after it ends, the terminal's
  // settings are written to stty.txt.
  void start_probe() {
    fs::path script = sb_.root() / "run.sh";
    write_file(script, "echo $$ > " + (sb_.root() / "pid").string() +
                           "\nPROBE='F S G Y 2 0 2 5|Bilant AN 2025' " + (testbin_dir() / "toolkit_probe").string() +
                           " banner 'DEMO012600107d\\'\nstty -a > " + (sb_.root() / "stty.tmp").string() + "\nmv " +
                           (sb_.root() / "stty.tmp").string() + " " + (sb_.root() / "stty.txt").string() +
                           "\nexec cat\n");
    capture("tmux -S " + socket_ + " new-session -d -s " + session_ + " -x 100 -y 30 sh " + script.string());
  }
  std::string pane(bool colours) {
    return capture("tmux -S " + socket_ + " capture-pane -p " + (colours ? "-e " : "") + "-t " + session_);
  }
  std::string stty() { return read_file(sb_.root() / "stty.txt"); }

  Sandbox sb_;
  std::string session_, socket_;
};

TEST_F(Terminal, DrawsTheBannerInColourAndRestoresTheTerminalAtTheEnd) {
  start_probe();
  ASSERT_TRUE(eventually([&] { return pane(false).find("└") != std::string::npos; })) << pane(false);
  std::string plain = pane(false);
  EXPECT_NE(plain.find("│Actualizat la : 15-Ian-2026 ora:08:09:10  │"), std::string::npos) << plain;
  std::string coloured = pane(true);
  EXPECT_NE(coloured.find("\x1b[97m\x1b[44m"), std::string::npos);  // bright white on blue
  EXPECT_NE(coloured.find("\x1b[41m 15-Ian-2026"), std::string::npos);  // the red highlight
  capture("tmux -S " + socket_ + " send-keys -t " + session_ + " x");
  ASSERT_TRUE(eventually([&] { return stty().find("icanon") != std::string::npos; }));
  EXPECT_EQ(stty().find("-icanon"), std::string::npos);
  EXPECT_EQ(stty().find("-echo "), std::string::npos);
}

TEST_F(Terminal, RestoresTheTerminalWhenInterrupted) {
  start_probe();
  ASSERT_TRUE(eventually([&] { return pane(false).find("└") != std::string::npos; }));
  std::string pid = read_file(sb_.root() / "pid");
  ASSERT_FALSE(pid.empty());
  // The shell runs the probe as its child: signal the shell's children.
  capture("pkill -TERM -P " + std::to_string(std::stoi(pid)));
  ASSERT_TRUE(eventually([&] { return stty().find("icanon") != std::string::npos; }));
  EXPECT_EQ(stty().find("-icanon"), std::string::npos);
  EXPECT_EQ(stty().find("-echo "), std::string::npos);
}

}  // namespace
