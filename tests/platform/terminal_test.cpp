// The terminal backend in a real terminal (tmux): the banner in colour with
// the box characters, keys decoded as the key reader returns them, and the
// terminal restored however the program ends: after its last key, through
// the fail-fast path, on Ctrl+C or on SIGTERM. Skipped where tmux is absent.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "tests/harness/harness.h"
#include "tests/harness/tmux.h"

namespace {

using namespace harness;

const std::string kParams = "'DEMO012600107d\\'";

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (plat::find_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    session_ = "suite-term-" + std::to_string(::getpid());
  }
  void TearDown() override {
    if (!socket_.empty()) tmux("kill-server 2>/dev/null");
  }
  std::string tmux(const std::string& words) { return capture("tmux -S " + socket_ + " " + words); }
  // Starts the probe in a terminal, its output recorded in out.bin; after
  // it ends the terminal's settings go to stty.txt. The shell outlives a
  // Ctrl+C that ends the probe.
  void start_probe(const std::string& probe_values, const std::string& args, const std::string& size = "-x 100 -y 30",
                   const std::string& env = "") {
    // A server of its own for each run: one being killed may still hold
    // the last socket.
    socket_ = (sb_.root() / ("tmux" + std::to_string(++runs_) + ".sock")).string();
    fs::path script = sb_.root() / "run.sh";
    fs::path tmp = sb_.root() / "stty.tmp";
    // A fresh record: screens of an earlier run must not count as this one's.
    fs::remove(sb_.root() / "out.bin");
    write_file(script, "trap 'true' INT\nunset DISPLAY WAYLAND_DISPLAY CLIPBOARD_FILE\necho $$ > " + (sb_.root() / "pid").string() + "\nread go\n" + env + " PROBE='" +
                           probe_values + "' " + (testbin_dir() / "toolkit_probe").string() + " " + args +
                           "\nstty -a > " + tmp.string() + "\nmv " + tmp.string() + " " +
                           (sb_.root() / "stty.txt").string() + "\nexec cat\n");
    tmux("new-session -d -s " + session_ + " " + size + " sh " + script.string());
    tmux("set-option -g status off");
    ASSERT_TRUE(eventually([&] { return fs::exists(sb_.root() / "pid"); }));
    tmux("set-option -g set-clipboard on");
    tmux("pipe-pane -O -t " + session_ + " 'cat >> " + (sb_.root() / "out.bin").string() + "'");
    keys({"Enter"});
    // The first screen is shown once the probe waits for a key.
    // A dumb terminal gets no control sequence: any output is a screen.
    const bool dumb = env.find("TERM=dumb") != std::string::npos;
    ASSERT_TRUE(eventually([&] { return refreshes() > 0 || (dumb && !read_file(sb_.root() / "out.bin").empty()); }));
  }
  // The shell's reports of a stopped job so far.
  int stops() {
    std::string out = read_file(sb_.root() / "out.bin");
    int n = 0;
    for (size_t at = out.find("Stopped"); at != std::string::npos; at = out.find("Stopped", at + 1)) ++n;
    return n;
  }
  // Screens drawn so far: each ends by showing the cursor.
  int refreshes() {
    std::string out = read_file(sb_.root() / "out.bin");
    int n = 0;
    for (size_t at = out.find("\x1b[?25h"); at != std::string::npos; at = out.find("\x1b[?25h", at + 1)) ++n;
    return n;
  }
  void keys(const std::vector<std::string>& names) {
    for (const std::string& k : names) tmux("send-keys -t " + session_ + " " + k);
  }
  std::string pane(bool colours) { return tmux("capture-pane -p " + std::string(colours ? "-e " : "") + "-t " + session_); }
  bool shows(const std::string& text) { return pane(false).find(text) != std::string::npos; }
  bool ended() { return fs::exists(sb_.root() / "stty.txt"); }
  // The terminal back in its own modes, colours and cursor.
  void expect_restored() {
    ASSERT_TRUE(eventually([&] { return ended(); }));
    std::string stty = read_file(sb_.root() / "stty.txt");
    EXPECT_NE(stty.find("icanon"), std::string::npos);
    EXPECT_EQ(stty.find("-icanon"), std::string::npos);
    EXPECT_EQ(stty.find("-echo "), std::string::npos);
    std::string out = read_file(sb_.root() / "out.bin");
    size_t shape = out.rfind(" q");
    ASSERT_NE(shape, std::string::npos);
    EXPECT_EQ(out.substr(shape - 3, 5), "\x1b[0 q") << "the cursor's own shape";
    EXPECT_GT(out.rfind("\x1b[?25h"), out.rfind("\x1b[?25l")) << "the cursor shown";
    EXPECT_GT(out.rfind("\x1b[0m"), out.rfind("\x1b[0;")) << "the default colours";
  }

  Sandbox sb_;
  std::string session_, socket_;
  int runs_ = 0;
};

TEST_F(Terminal, DrawsTheBannerInColour) {
  start_probe("F S G Y 2 0 2 5|Bilant AN 2025", "banner " + kParams);
  ASSERT_TRUE(eventually([&] { return shows("└"); })) << pane(false);
  EXPECT_TRUE(shows("│Actualizat la : 15-Ian-2026 ora:08:09:10  │")) << pane(false);
  std::string coloured = pane(true);
  EXPECT_NE(coloured.find("\x1b[97m\x1b[44m"), std::string::npos);      // bright white on blue
  EXPECT_NE(coloured.find("\x1b[41m 15-Ian-2026"), std::string::npos);  // the red highlight
  keys({"x"});
  expect_restored();
}

TEST_F(Terminal, RestoresTheTerminalHoweverTheProgramEnds) {
  struct Case {
    const char* name;
    const char* probe;
    std::string args;
    const char* shown;  // what is on the screen before the program is ended
    std::string end;    // keys sent, or "TERM" for the signal
  } const cases[] = {
      {"after its last key", "T|S", "banner " + kParams, "└", "x"},
      {"through the fail-fast path", "T|S", "banner", "INTRATI CORECT.", "x"},
      // A text field that ignores control characters: only the interrupt
      // ends it.
      {"on Ctrl+C", "4|", "cit_text " + kParams, "", "C-c"},
      {"on SIGTERM", "T|S", "banner " + kParams, "└", "TERM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    fs::remove(sb_.root() / "pid");
    fs::remove(sb_.root() / "stty.txt");
    fs::remove(sb_.root() / "out.bin");
    start_probe(c.probe, c.args);
    ASSERT_TRUE(eventually([&] { return shows(c.shown); })) << pane(false);
    if (c.end == "TERM") {
      // The shell runs the probe as its child: signal the shell's children.
      std::string pid = read_file(sb_.root() / "pid");
      capture("pkill -TERM -P " + std::to_string(std::stoi(pid)));
    } else {
      keys({c.end});
    }
    expect_restored();
  }
}

TEST_F(Terminal, KeysArriveAsTheKeyReaderReturnsThem) {
  struct Case {
    const char* name;
    const char* scenario;
    const char* probe;
    std::vector<std::string> keys;
    const char* want;
  } const cases[] = {
      // Ctrl+Left has no role: refused, never typed as a letter.
      {"Ctrl+Left is refused, Home and F5 later do nothing", "cit_text", "4|",
       {"C-Left", "x", "Home", "F5", "Enter"}, "rc=0 out=[x   ] ix=5 iy=5"},
      {"F2 at the first position", "cit_text", "4|AB", {"F2"}, "rc=60 out=[    ] ix=5 iy=5"},
      {"Up after a digit", "numar", "3|0|0", {"1", "Up"}, "rc=72 out=[1]"},
      {"Backspace and Esc", "citire_text", "5", {"a", "b", "BSpace", "Escape"}, "rc=79 out=[a]"},
      {"extended keys in two reads", "keys", "4", {"Up", "F12"}, "keys=224 72 224 134"},
      // Alt with a key, sent as Esc and the key, is refused: neither Esc
      // nor the letter; nor is a modified function key read as a key.
      {"Alt+x as Esc and x", "keys", "2", {"'\x1bx'", "S-F1", "y", "z"}, "keys=121 122"},
      // Keys that arrive in one read (a paste) are taken whole, in order.
      {"a paste", "cit_text", "8|", {"'ABC DEF'", "Enter"}, "rc=0 out=[ABC DEF ] ix=5 iy=5"},
      // A pasted dash and euro sign are the nearest the code page has.
      {"a paste of what the page lacks", "cit_text", "10|", {"'A\xE2\x80\x93" "B\xE2\x82\xAC'", "Enter"},
       "rc=0 out=[A-BEUR    ] ix=5 iy=5"},
      // A pasted number grouped with blanks (a no-break one too) is its digits.
      {"a pasted grouped number", "numar", "8|0|0", {"'1\xC2\xA0" "500 000'", "Enter"}, "rc=0 out=[1500000]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    fs::remove(sb_.root() / "pid");
    fs::remove(sb_.root() / "stty.txt");
    start_probe(c.probe, std::string(c.scenario) + " " + kParams);
    // Each key once the program waits for it: a key typed while it works
    // would be dropped, as on the console.
    for (const std::string& k : c.keys) {
      int before = refreshes();
      keys({k});
      eventually([&] { return ended() || refreshes() > before; });
    }
    ASSERT_TRUE(eventually([&] { return ended(); })) << pane(false);
    EXPECT_TRUE(shows(c.want)) << pane(false);
  }
}

// A letter a modern Romanian keyboard sends (ș ț Ș Ț, comma below) is the
// code page's cedilla letter; a character the page lacks is not written,
// and the status line names it until the next key.
TEST_F(Terminal, RomanianLettersAreKeptAndACharacterThePageLacksIsNamed) {
  start_probe("8|", "cit_text " + kParams);
  for (const char* k : {"a", "'\xC8\x99'", "'\xC8\x9B'", "'\xC8\x98'", "'\xC8\x9A'", "'\xE2\x82\xAC'"}) {
    int before = refreshes();
    keys({k});
    eventually([&] { return refreshes() > before; });
  }
  EXPECT_TRUE(eventually([&] { return shows("Caracterul U+20AC nu exista in pagina de cod 852: nu a fost scris."); }))
      << pane(false);
  keys({"b"});
  EXPECT_TRUE(eventually([&] { return !shows("U+20AC"); })) << pane(false);
  keys({"Enter"});
  ASSERT_TRUE(eventually([&] { return ended(); })) << pane(false);
  EXPECT_TRUE(shows("rc=0 out=[a\xC5\x9F\xC5\xA3\xC5\x9E\xC5\xA2" "b  ]")) << pane(false);  // aşţŞŢb
}

// Taken off the clipboard as the program ends, by its last key or by
// Ctrl+C: an empty text, and the terminal restored.
TEST_F(Terminal, TextPutOnTheClipboardArrivesAsUtf8AndLeavesAtTheEnd) {
  for (const char* end : {"x", "C-c"}) {
    SCOPED_TRACE(end);
    TearDown();
    fs::remove(sb_.root() / "pid");
    fs::remove(sb_.root() / "stty.txt");
    start_probe("Parol\xC7 \xB5", "clipb " + kParams);  // "Parolă Á" in code page 852
    ASSERT_TRUE(eventually([&] { return shows("copied"); })) << pane(false);
    EXPECT_EQ(tmux("show-buffer"), "Parol\xC4\x83 \xC3\x81");
    keys({end});
    expect_restored();
    std::string out = read_file(sb_.root() / "out.bin");
    EXPECT_NE(out.rfind("\x1b]52;c;\a"), std::string::npos);
  }
}

TEST_F(Terminal, OutputShowsWhileTheProgramWorks) {
  fs::path stop = sb_.root() / "stop";
  start_probe(stop.string(), "busy " + kParams);
  EXPECT_TRUE(eventually([&] { return shows("working"); })) << pane(false);
  write_file(stop, "");
  expect_restored();
}

}  // namespace

namespace {

TEST_F(Terminal, RedrawsOnAResizeAndAsksForRoomWhileTooSmall) {
  start_probe("T|S", "banner " + kParams);
  ASSERT_TRUE(eventually([&] { return shows("└"); })) << pane(false);
  tmux("resize-window -t " + session_ + " -x 60 -y 20");
  EXPECT_TRUE(eventually([&] { return shows("Terminal prea mic: marimea minima este 80 x 24"); })) << pane(false);
  EXPECT_FALSE(shows("Actualizat la")) << pane(false);
  tmux("resize-window -t " + session_ + " -x 100 -y 30");
  EXPECT_TRUE(eventually([&] { return shows("Actualizat la") && !shows("Terminal prea mic"); })) << pane(false);
  EXPECT_TRUE(shows("│Actualizat la : 15-Ian-2026 ora:08:09:10  │")) << pane(false);
  keys({"x"});
  expect_restored();
}

// Keys typed while the terminal is too small reach nothing: the field
// shown before is as it was once there is room again.
TEST_F(Terminal, KeysTypedWhileTooSmallDoNothing) {
  start_probe("4|AB", "cit_text " + kParams);
  tmux("resize-window -t " + session_ + " -x 60 -y 20");
  ASSERT_TRUE(eventually([&] { return shows("Terminal prea mic"); })) << pane(false);
  // Letters that would type over the field, F2 and Esc that would end it.
  for (const char* k : {"x", "y", "F2", "Escape"}) {
    int before = refreshes();
    keys({k});
    ASSERT_TRUE(eventually([&] { return refreshes() > before; })) << k;
  }
  EXPECT_FALSE(ended());
  tmux("resize-window -t " + session_ + " -x 100 -y 30");
  ASSERT_TRUE(eventually([&] { return !shows("Terminal prea mic"); })) << pane(false);
  int before = refreshes();
  keys({"Right"});
  ASSERT_TRUE(eventually([&] { return refreshes() > before; }));
  keys({"Enter"});
  ASSERT_TRUE(eventually([&] { return ended(); })) << pane(false);
  EXPECT_TRUE(shows("rc=0 out=[AB  ] ix=5 iy=5")) << pane(false);
}

TEST_F(Terminal, TheLastScreenStaysWholeWithThePromptBelowIt) {
  struct Case {
    const char* name;
    const char* probe;
    std::string args;
    const char* shown;
    std::string end;
  } const cases[] = {
      {"after a normal end", "T|S", "banner " + kParams, "└", "x"},
      {"after Ctrl+C", "4|", "cit_text " + kParams, "", "C-c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    fs::remove(sb_.root() / "pid");
    fs::remove(sb_.root() / "stty.txt");
    start_probe(c.probe, c.args);
    ASSERT_TRUE(eventually([&] { return shows(c.shown); })) << pane(false);
    std::string before = pane(false);
    keys({c.end});
    expect_restored();
    // The cursor, where the shell's prompt starts, on the row below the
    // screen's 25; the screen's first row still the first on the terminal.
    EXPECT_EQ(tmux("display-message -p -t " + session_ + " '#{cursor_y} #{cursor_x}'"), "25 0\n") << pane(false);
    std::string after = pane(false);
    EXPECT_EQ(after.substr(0, after.find('\n')), before.substr(0, before.find('\n'))) << after;
  }
}

}  // namespace

namespace {

// 80 x 24, xterm's and an ssh window's size, runs the screens: the first
// row stays the screen's first, the status line shows over row 24 while it
// holds a note. Narrower, the request for room names the size whole.
TEST_F(Terminal, RunsIn80By24WithTheStatusLineShown) {
  start_probe("4|AB", "cit_text " + kParams, "-x 80 -y 24");
  ASSERT_TRUE(eventually([&] { return shows("AB"); })) << pane(false);
  EXPECT_FALSE(shows("Terminal prea mic")) << pane(false);
  int before = refreshes();
  keys({"C-Right"});
  ASSERT_TRUE(eventually([&] { return refreshes() > before; }));
  ASSERT_TRUE(eventually([&] { return shows("Tasta fara efect aici"); })) << pane(false);
  std::vector<std::string> rows = rows_of(pane(false));
  ASSERT_GE(rows.size(), 24u);
  EXPECT_EQ(rows[4].substr(4, 2), "AB") << pane(false);
  EXPECT_EQ(rows[23].rfind("Tasta fara efect aici", 0), 0u) << pane(false);
  tmux("resize-window -t " + session_ + " -x 30 -y 20");
  ASSERT_TRUE(eventually([&] { return shows("Terminal prea mic"); })) << pane(false);
  EXPECT_TRUE(shows("80 x 24")) << pane(false);
  tmux("resize-window -t " + session_ + " -x 80 -y 24");
  ASSERT_TRUE(eventually([&] { return !shows("Terminal prea mic"); })) << pane(false);
  before = refreshes();
  keys({"x"});
  ASSERT_TRUE(eventually([&] { return refreshes() > before; }));
  keys({"Enter"});
  ASSERT_TRUE(eventually([&] { return ended(); })) << pane(false);
  EXPECT_TRUE(shows("rc=0 out=[x   ]")) << pane(false);
}

// At 80 x 24 a program's last message, printed on row 24, shows with the
// wait for its last key under it.
TEST_F(Terminal, TheLastMessageShowsAbove80By24sLastKey) {
  start_probe("Documente cu numar nou: 35", "last_message " + kParams, "-x 80 -y 24");
  ASSERT_TRUE(eventually([&] { return shows("SFARSIT PROGRAM. Apasa o tasta..."); })) << pane(false);
  std::vector<std::string> rows = rows_of(pane(false));
  ASSERT_GE(rows.size(), 24u);
  EXPECT_EQ(rows[22], "Documente cu numar nou: 35") << pane(false);
  EXPECT_EQ(rows[23].rfind("SFARSIT PROGRAM. Apasa o tasta...", 0), 0u) << pane(false);
  keys({"x"});
  ASSERT_TRUE(eventually([&] { return ended(); })) << pane(false);
}

// Where the terminal has no job control (the probe runs under a shell
// without it, as under script -c or a terminal's -e command), nothing would
// bring a stopped program back: Ctrl+Z leaves the program and the terminal
// as they were, and says so; keys are keys, nothing echoed.
TEST_F(Terminal, CtrlZWithoutJobControlLeavesAllAsItWas) {
  start_probe("4|", "cit_text " + kParams);
  int before = refreshes();
  keys({"a"});
  ASSERT_TRUE(eventually([&] { return refreshes() > before; }));
  const std::string tty = tmux("display-message -p -t " + session_ + " '#{pane_tty}'");
  const std::string stty = "stty -a -F " + tty.substr(0, tty.find('\n'));
  keys({"C-z"});
  ASSERT_TRUE(eventually([&] { return shows("Ctrl+Z fara efect"); })) << pane(false);
  EXPECT_NE(capture(stty).find("-icanon"), std::string::npos) << capture(stty);
  before = refreshes();
  keys({"b"});
  ASSERT_TRUE(eventually([&] { return refreshes() > before; }));
  keys({"Enter"});
  ASSERT_TRUE(eventually([&] { return ended(); })) << pane(false);
  EXPECT_TRUE(shows("rc=0 out=[ab  ]")) << pane(false);
}

// Under a shell with job control, Ctrl+Z gives the terminal back as it
// was and fg takes it again, the screen drawn anew and keys read, every
// time: the program alone, and started by a launcher that waits for it
// (the launcher is stopped first, and the shell takes the terminal back
// before the program's own stop). A few cycles each here; the loop has
// been run by hand over twenty.
TEST_F(Terminal, ComesBackWholeFromCtrlZEveryTime) {
  if (plat::find_program("bash").empty()) GTEST_SKIP() << "bash is not installed";
  for (const char* scenario : {"cit_text", "launch"}) {
    SCOPED_TRACE(scenario);
    TearDown();
    socket_ = (sb_.root() / ("tmux" + std::to_string(++runs_) + ".sock")).string();
    fs::remove(sb_.root() / "out.bin");
    fs::remove(sb_.root() / "stty.txt");
    const fs::path job = sb_.root() / "job.sh";
    write_file(job, "PROBE='24|' " + (testbin_dir() / "toolkit_probe").string() + " " + scenario + " " + kParams + "\n");
    // No line editing: the shell reads its commands in line mode, so the
    // terminal's modes tell who has it.
    tmux("new-session -d -s " + session_ +
         " -x 100 -y 30 'env -i PATH=/usr/bin:/bin TERM=xterm PS1=$ bash --norc --noprofile --noediting -i'");
    tmux("set-option -g status off");
    tmux("pipe-pane -O -t " + session_ + " 'cat >> " + (sb_.root() / "out.bin").string() + "'");
    const std::string tty = tmux("display-message -p -t " + session_ + " '#{pane_tty}'");
    const std::string stty = "stty -a -F " + tty.substr(0, tty.find('\n'));
    ASSERT_TRUE(eventually([&] { return shows("$"); })) << pane(false);
    keys({"'. " + job.string() + " ; stty -a > " + (sb_.root() / "stty.txt").string() + "'", "Enter"});
    ASSERT_TRUE(eventually([&] { return capture(stty).find("-icanon") != std::string::npos && refreshes() > 0; }));
    std::string typed;
    for (int cycle = 0; cycle < 3; ++cycle) {
      SCOPED_TRACE(cycle);
      keys({"C-z"});
      ASSERT_TRUE(eventually([&] { return stops() > cycle; })) << pane(false);
      ASSERT_TRUE(eventually([&] { return capture(stty).find(" icanon") != std::string::npos; })) << capture(stty);
      const int before = refreshes();
      keys({"fg", "Enter"});
      ASSERT_TRUE(eventually([&] { return refreshes() > before && capture(stty).find("-icanon") != std::string::npos; }))
          << capture(stty) << pane(false);
      const int drawn = refreshes();
      const std::string letter(1, static_cast<char>('a' + cycle));
      keys({letter});
      typed += letter;
      ASSERT_TRUE(eventually([&] { return refreshes() > drawn && shows(typed); })) << pane(false);
    }
    keys({"Enter"});
    ASSERT_TRUE(eventually([&] { return ended(); })) << pane(false);
    // A launcher draws its own screen again once its program ends: the
    // program's last screen is in the record.
    const std::string result = "rc=0 out=[" + typed + std::string(24 - typed.size(), ' ') + "]";
    EXPECT_TRUE(eventually([&] { return read_file(sb_.root() / "out.bin").find(result) != std::string::npos; }));
  }
}

// A Latin-2 terminal (the locale's set): its keyboard's ţ is ţ, and the
// screen comes in its bytes, frames in ASCII. TERM=dumb gets no colours
// and no box characters.
TEST_F(Terminal, ALatin2TerminalAndADumbOneGetWhatTheyShow) {
  fs::path locales = sb_.root() / "locales";
  fs::create_directories(locales);
  if (std::system(("localedef -i ro_RO -f ISO-8859-2 " + (locales / "ro_RO.ISO-8859-2").string() +
                   " >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no Latin-2 locale can be made here";
  const std::string latin2 = "LOCPATH=" + locales.string() + " LC_ALL=ro_RO.ISO-8859-2";
  start_probe("4|", "cit_text " + kParams, "-x 100 -y 30", latin2);
  int before = refreshes();
  tmux("send-keys -t " + session_ + " -H 69 fe ba");  // i ţ ş
  ASSERT_TRUE(eventually([&] { return refreshes() > before; }));
  keys({"Enter"});
  ASSERT_TRUE(eventually([&] { return ended(); })) << pane(false);
  EXPECT_NE(read_file(sb_.root() / "out.bin").find("out=[i\xFE\xBA ]"), std::string::npos);

  for (const std::string& env : {latin2, std::string("TERM=dumb")}) {
    SCOPED_TRACE(env);
    TearDown();
    fs::remove(sb_.root() / "pid");
    fs::remove(sb_.root() / "stty.txt");
    start_probe("T|S", "banner " + kParams, "-x 100 -y 30", env);
    ASSERT_TRUE(eventually([&] { return shows("+---"); })) << pane(false);
    EXPECT_TRUE(shows("|Actualizat la : 15-Ian-2026 ora:08:09:10  |")) << pane(false);
    keys({"x"});
    ASSERT_TRUE(eventually([&] { return ended(); })) << pane(false);
    const std::string out = read_file(sb_.root() / "out.bin");
    EXPECT_EQ(out.find("\xE2\x94"), std::string::npos) << "no box character sent";
    if (env == "TERM=dumb") {
      EXPECT_EQ(out.find("\x1b["), std::string::npos) << "no control sequence";
    }
  }
}

}  // namespace
