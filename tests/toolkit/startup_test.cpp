// Start-up: the command line, the parameter string, the settings file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/writer_lock.h"

using harness::Sandbox;

namespace {

harness::fs::path probe() { return harness::testbin_dir() / "toolkit_probe"; }

TEST(Startup, AnyButTwoArgumentsIsRefusedAfterOneKey) {
  struct Case {
    std::vector<std::string> args;
    const char* why;
  } const cases[] = {
      {{}, "Lipseste cuvantul si sirul de parametri."},
      {{"startup"}, "Lipseste sirul de parametri."},
      {{"startup", "DEMO012600107d\\", "x"}, "Prea multe argumente (3): se cer doua, un cuvant si sirul de parametri."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    Sandbox sb;
    harness::Run r = sb.run(probe(), c.args, "xy");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.last().row(1), "");
    EXPECT_EQ(r.last().row(2), "INTRATI CORECT.");
    EXPECT_EQ(r.last().row(3), c.why);
    EXPECT_EQ(r.last().row(4), "Parametri: <cuvant> UUUULLAAMMV<director>\\ (ex. DEMO0126001C:\\GLX70\\DEMO\\)");
    EXPECT_EQ(r.last().cursor_y, 5);
    ASSERT_EQ(r.screens.size(), 2u);  // one key read, then the end
    // The trace: a separator line, then the 25 rows of the screen.
    EXPECT_EQ(r.screens[0].what, "key 1");
    EXPECT_EQ(r.screens[1].what, "end");
    EXPECT_EQ(r.screens[0].rows.size(), 25u);
    EXPECT_EQ(r.screens[1].rows.size(), 25u);
  }
}

TEST(Startup, TraceRowsMayBeginLikeItsSeparator) {
  Sandbox sb;
  sb.set_env("PROBE", "--- key 9 cursor 40,12 ---");
  harness::Run r = sb.run(probe(), {"eroare", "DEMO012600107d\\"}, "k");
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].row(25), "--- key 9 cursor 40,12 ---");
  // The message waits with the cursor where the program had it.
  EXPECT_EQ(r.screens[0].cursor_x, 1);
  EXPECT_EQ(r.screens[0].cursor_y, 1);
}

// A refusal's "press a key" met by the end of the key script ends the
// program as the refusal does (1); a script that runs out while the job is
// still undecided ends it with 3.
TEST(Startup, TheEndOfTheKeyScriptEndsAsTheJobStands) {
  struct Case {
    std::vector<std::string> args;
    std::string probe;  // PROBE
    int code;
    const char* shown;
  } const cases[] = {
      {{"a", "b", "c"}, "", 1, "INTRATI CORECT."},
      {{"files", "DEMO012600107d\\"}, "read|C:\\absent.dat|0", 1, "absent"},
      {{"files", "DEMO012600107d\\"}, "records|C:\\three.dat|2|0|exact", 1, "corupt"},
      {{"eroare", "DEMO012600107d\\"}, "Mesaj", 3, "Mesaj"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Sandbox sb;
    harness::write_file(sb.drive('C') / "three.dat", "abc");
    if (!c.probe.empty()) sb.set_env("PROBE", c.probe);
    harness::Run r = sb.run(probe(), c.args, "");
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_NE(r.stderr_text.find("end of the key script"), std::string::npos);
    EXPECT_EQ(r.last().what, "end");
    EXPECT_NE(r.last().text().find(c.shown), std::string::npos) << r.last().text();
  }
}

// A program started by a bare name found through PATH takes the folder
// its file was found in, not the working folder.
TEST(Startup, AProgramFoundThroughPathTakesTheFolderOfItsOwnFile) {
  Sandbox sb;
  const char* path = std::getenv("PATH");
  sb.set_env("PATH", harness::testbin_dir().string() + ":" + (path ? path : ""));
  harness::Run r = sb.run("toolkit_probe", {"startup", "AB120326051d\\"});
  ASSERT_EQ(r.exit_code, 0);
  std::string joined;
  for (const std::string& row : r.last().rows) joined += row;
  const std::string own = harness::fs::canonical(probe()).parent_path().string() + "/";
  EXPECT_NE(joined.find("pathp=[" + own + "]"), std::string::npos) << r.last().text();
}

TEST(Startup, ParameterStringFillsTheGlobals) {
  Sandbox sb;
  harness::Run r = sb.run(probe(), {"startup", "AB120326051C:\\SUITE\\GLX70\\FIRMA\\"});
  ASSERT_EQ(r.exit_code, 0);
  std::string t = r.last().text();
  EXPECT_NE(t.find("pathd=[C:\\SUITE\\GLX70\\FIRMA\\]"), std::string::npos) << t;
  EXPECT_NE(t.find("paths=[C:\\SUITE\\PAY9\\FIRMA\\]"), std::string::npos) << t;
  EXPECT_NE(t.find("ILUNA=3 IANUL=2026 margin=5 tip=1 unit=AB12/0 aa=26"), std::string::npos) << t;
  EXPECT_NE(t.find("setari0=70 setari1=0 drive=C"), std::string::npos) << t;
  // A deep build folder wraps over several rows of the screen: read them
  // joined.
  std::string joined;
  for (const std::string& row : r.last().rows) joined += row;
  EXPECT_NE(joined.find("pathp=[" + (harness::testbin_dir()).string() + "/]"), std::string::npos) << t;
}

TEST(Startup, PayrollFolderAndFieldsOfOtherParameterStrings) {
  struct Case {
    const char* params;
    const char* want;
  } const cases[] = {
      {"AB120126051C:\\Suite\\glx70\\F\\", "paths=[C:\\Suite\\PAY9\\F\\]"},     // found without regard to case
      {"AB120126051C:\\GLX70X\\F\\", "paths=[C:\\GLX70X\\F\\]"},                // a name that only begins so
      {"AB120126051C:\\GLX70\\A\\GLX70\\", "paths=[C:\\PAY9\\A\\GLX70\\]"},  // the first one
      {"AB120100051C:\\U\\", "ILUNA=1 IANUL=2000 margin=5 tip=1"},
      {"00421299120C:\\U\\", "ILUNA=12 IANUL=2099 margin=12 tip=0 unit=0042/42 aa=99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Sandbox sb;
    harness::Run r = sb.run(probe(), {"startup", c.params});
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_NE(r.last().text().find(c.want), std::string::npos) << r.last().text();
  }
}

TEST(Startup, YearsHaveNoCenturyWindowAndTheSettingsFileIsRead) {
  Sandbox sb;
  std::string settings(128, '\0');
  settings[0] = 0x11;
  settings[1] = 2;
  harness::write_file(sb.work_dir().parent_path() / "setari.tvs", settings);
  harness::Run r = sb.run(probe(), {"startup", "00011099001d\\"});
  std::string t = r.last().text();
  EXPECT_NE(t.find("ILUNA=10 IANUL=2099"), std::string::npos) << t;
  EXPECT_NE(t.find("setari0=11 setari1=2"), std::string::npos) << t;
}

TEST(Startup, AProgramFolderOfHundredsOfCharactersIsTaken) {
  Sandbox sb;
  harness::fs::path folder = sb.root();
  for (int i = 0; i < 4; ++i) folder /= std::string(100, static_cast<char>('p' + i));
  harness::fs::create_directories(folder);
  harness::fs::copy_file(probe(), folder / "toolkit_probe");
  harness::Run r = sb.run(folder / "toolkit_probe", {"startup", "00010126001d\\"}, "k");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.last().text().find("pathp=[" + folder.string().substr(0, 40)), std::string::npos) << r.last().text();
  EXPECT_NE(r.last().text().find("ILUNA=1 IANUL=2026"), std::string::npos) << r.last().text();
}

TEST(Startup, ShortSettingsFileIsAReadFailure) {
  Sandbox sb;
  harness::write_file(sb.work_dir().parent_path() / "setari.tvs", std::string(20, 'x'));
  harness::Run r = sb.run(probe(), {"startup", "00010126001d\\"}, "k");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("EROARE CITIRE fisier " + (sb.work_dir().parent_path() / "setari.tvs").string() + "."),
            std::string::npos)
      << r.last().text();
}

TEST(Startup, ParameterStringsTheGlobalsCannotHoldAreRefusedSayingWhy) {
  struct Case {
    std::string params;
    const char* why;  // the line under "INTRATI CORECT."; nullptr: accepted
  } const cases[] = {
      {"0001260", "Parametrii au 7 caractere, cel putin 11: UUUULLAAMMV<director>\\"},  // fields past its end
      {"0001260000", "Parametrii au 10 caractere, cel putin 11: UUUULLAAMMV<director>\\"},  // no viewer mode
      {"00010126001", nullptr},                            // an empty data folder: the working folder
      {std::string("00010126001").append(63, 'd') + "\\", nullptr},    // once the limit of fixed fields
      {std::string("00010126001").append(4095, 'd') + "\\", nullptr},  // what the platform allows for a path
      {"00000026001d\\", "Luna 00: se cer doua cifre, de la 01 la 12."},
      {"00001326001d\\", "Luna 13: se cer doua cifre, de la 01 la 12."},
      {"00009926001d\\", "Luna 99: se cer doua cifre, de la 01 la 12."},
      {"0000AB26001d\\", "Luna AB: se cer doua cifre, de la 01 la 12."},
      {"00001 26001d\\", "Luna 1 : se cer doua cifre, de la 01 la 12."},
      {"000012X6001d\\", "Anul X6: se cer ultimele doua cifre ale anului."},
      {"00001226001d\\", nullptr},
      {"00001226X01d\\", "Marginea X0: se cer doua cifre (de ex. 00)."},
      {"000012260 1d\\", "Marginea 0 : se cer doua cifre (de ex. 00)."},
      {"0000122600Yd\\", "Modul vizualizatorului Y: se cere o cifra (1; 4 chenare ASCII)."},
      {"00001226001C:\\GLX70\\DEMO", "Folderul de date C:\\GLX70\\DEMO nu se termina cu \\: scrieti C:\\GLX70\\DEMO\\."},
      {"00001226001C:\\GLX70\\DEMO/", nullptr},  // a folder of this machine's form
      {"00001226001Q:\\U\\", "Discul Q: nu are folder: setati variabila DRIVE_Q (de ex. DRIVE_Q=/cale/q)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.substr(0, 20));
    Sandbox sb;
    harness::Run r = sb.run(probe(), {"startup", c.params}, "k");
    EXPECT_EQ(r.exit_code, c.why ? 1 : 0);
    EXPECT_EQ(r.last().row(2) == "INTRATI CORECT.", c.why != nullptr) << r.last().text();
    if (c.why) {
      EXPECT_EQ(r.last().row(3), c.why);
    }
  }
}

// Without DRIVE_C drive C: is the home folder: a data folder missing there
// is named with the variable and the home folder, before anything is read.
TEST(Startup, AMissingDataFolderOnTheHomeFolderNamesDriveCAndHome) {
  Sandbox sb;
  sb.set_env("DRIVE_C", "");  // empty: as unset
  harness::Run r = sb.run(probe(), {"startup", "DEMO0126001C:\\GLX70\\DEMO\\"}, "k");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.last().row(2), "INTRATI CORECT.") << r.last().text();
  EXPECT_EQ(r.last().row(3), "Folderul de date C:\\GLX70\\DEMO\\ nu exista: variabila DRIVE_C nu este setata,")
      << r.last().text();
  EXPECT_NE(r.last().row(4).find("$HOME (" + (sb.root() / "home").string() + ")"), std::string::npos)
      << r.last().text();
  // The same folder made in the home folder is taken.
  harness::fs::create_directories(sb.root() / "home" / "GLX70" / "DEMO");
  EXPECT_EQ(sb.run(probe(), {"startup", "DEMO0126001C:\\GLX70\\DEMO\\"}, "k").exit_code, 0);
}

// --help says what the program is and its command line, on standard
// output, and runs nothing: code 0 with no key read.
TEST(Startup, HelpSaysWhatTheProgramDoesAndRunsNothing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"C", "--help"}, {"-h", "DEMO0126001C:\\GLX70\\DEMO\\"}}) {
    Sandbox sb;
    harness::fs::create_directories(sb.drive('C') / "GLX70" / "DEMO");
    harness::Run r = sb.run_deliverable("runr426l", args, "");
    EXPECT_EQ(r.exit_code, 0) << r.stdout_text;
    EXPECT_EQ(r.stdout_text.rfind("runr426l: Lanseaza lantul D406 lunar", 0), 0u) << r.stdout_text;
    EXPECT_NE(r.stdout_text.find("UUUULLAAMMV<director>\\"), std::string::npos) << r.stdout_text;
    EXPECT_NE(r.stdout_text.find("130 Ctrl+C"), std::string::npos) << r.stdout_text;
    EXPECT_TRUE(harness::fs::is_empty(sb.drive('C') / "GLX70" / "DEMO"));
  }
}

TEST(Startup, ADataFolderLongerThanThePlatformAllowsIsSaidToBeTooLong) {
  Sandbox sb;
  harness::Run r = sb.run(probe(), {"startup", "00010126001" + std::string(4097, 'd')}, "k");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.last().row(2), "INTRATI CORECT.") << r.last().text();
  EXPECT_EQ(r.last().row(3), "Director prea lung (peste 4096 caractere).") << r.last().text();
}


// A program started through a link takes as its folder that of its own
// file, as the system resolved it: the suite's other programs are those
// beside it, never what lies beside the link (a script named as a piece).
TEST(Startup, AProgramStartedThroughALinkTakesTheFolderOfItsOwnFile) {
  Sandbox sb;
  const harness::fs::path folder = sb.root() / "launch";
  harness::fs::create_directories(folder);
  harness::fs::create_symlink(probe(), folder / "runr426l");
  harness::Run r = sb.run(folder / "runr426l", {"startup", "00010126001d\\"}, "k");
  EXPECT_EQ(r.exit_code, 0);
  const std::string own = harness::fs::canonical(probe()).parent_path().string() + "/";
  std::string joined;
  for (const std::string& row : r.last().rows) joined += row;
  EXPECT_NE(joined.find("pathp=[" + own + "]"), std::string::npos) << r.last().text();
}

// What programs of the unit stopped by force left in its data folder is
// cleared at the start of the next one, and named: an output's
// temporary nobody holds, a replacement's new and kept copies, whatever
// process now bears the number in their names (here a running one: this
// test's) while no program holds the unit as its writer. Another unit's,
// and one a running program holds, stay; so does a copy of a running
// process while a writer of the unit runs.
TEST(Startup, WhatStoppedProgramsOfTheUnitLeftIsClearedAndNamed) {
  Sandbox sb;
  const harness::fs::path data = sb.drive('C') / "D";
  harness::fs::create_directories(data);
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::string running = "26FRDEMO.HHF.new-" + std::to_string(::getpid());
  const std::vector<std::string> cleared = {"26TXDEMO.B01.partial-Ab12Cd", "26DDDEMO.L01.OLD.partial-x1Y2z3",
                                            "26FRDEMO.HHH.new-" + dead, "26FRDEMO.HHH.old-" + dead, running};
  const std::vector<std::string> kept = {"26TXOTHR.B01.partial-Ab12Cd", "26ACDEMO.I01.partial-HeLd00"};
  for (const auto& n : cleared) harness::write_file(data / n, "x");
  for (const auto& n : kept) harness::write_file(data / n, "x");
  harness::write_file(data / "26FRDEMO.HHH", "in place");
  // A program still writing holds its temporary.
  const int held = ::open((data / "26ACDEMO.I01.partial-HeLd00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  harness::Run r = sb.run(probe(), {"startup", "DEMO0126001C:\\D\\"}, "k");
  ::close(held);
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_GE(r.screens.size(), 2u);
  const std::string said = r.screens[0].text();
  for (const auto& n : cleared) {
    EXPECT_FALSE(harness::fs::exists(data / n)) << n;
    EXPECT_NE(said.find(n), std::string::npos) << n << "\n" << said;
  }
  for (const auto& n : kept) EXPECT_TRUE(harness::fs::exists(data / n)) << n;
  EXPECT_EQ(harness::read_file(data / "26FRDEMO.HHH"), "in place");
  EXPECT_NE(r.last().text().find("unit=DEMO"), std::string::npos) << r.last().text();

  // A writer of the unit running (its hold's lock file held): the copy
  // bearing a running process's number may be its own, and stays.
  harness::write_file(data / running, "x");
  harness::write_file(data / ".claims" / "UNIT-DEMO", "");
  {
    harness::WriterLock writer(data / ".claims" / "UNIT-DEMO");
    harness::Run again = sb.run(probe(), {"startup", "DEMO0126001C:\\D\\"}, "k");
    EXPECT_EQ(again.exit_code, 0);
  }
  EXPECT_TRUE(harness::fs::exists(data / running));
}

}  // namespace

namespace startup_doors {

// A unit folder named with Romanian letters at a UTF-8 terminal is read in
// the terminal's character set: the program holds it as the system spells
// it (code page 852), shown as typed and found on this machine.
TEST(Startup, AUnitFolderWithRomanianLettersIsReadInTheTerminalsSet) {
  Sandbox sb;
  sb.set_env("LC_ALL", "C.UTF-8");
  harness::Run r = sb.run(probe(), {"startup", "AB120326051C:\\GLX70\\ĂŞŢ\\"});
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_NE(r.last().text().find("pathd=[C:\\GLX70\\ĂŞŢ\\]"), std::string::npos) << r.last().text();
}

// CONSOLE_TRACE is opened through the file layer: never through a link (at
// its name or at a folder of its path), never waited on (a FIFO), never
// into another user's file; the program runs on without a trace and says
// so on standard error. A plain file of its own is appended to.
TEST(Startup, TheTraceFileFollowsNoLinkWaitsOnNoFifoAndWritesNoOnesElse) {
  struct Case {
    const char* what;
    bool traced;
  } const cases[] = {
      {"a link to another's notes", false}, {"a FIFO", false},        {"a folder that is a link", false},
      {"another user's file", false},       {"a file of its own", true},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "another user's file" && ::geteuid() != 0) continue;
    SCOPED_TRACE(c.what);
    Sandbox sb;
    const harness::fs::path shared = sb.root() / "shared", own = sb.root() / "private";
    harness::fs::create_directories(shared);
    harness::fs::create_directories(own);
    const harness::fs::path notes = own / "notes.txt";
    {
      std::ofstream(notes) << "notes\n";
    }
    ::chmod(notes.c_str(), 0600);
    harness::fs::path trace = shared / "trace.txt";
    const std::string what = c.what;
    if (what == "a link to another's notes") harness::fs::create_symlink(notes, trace);
    if (what == "a FIFO") {
      ASSERT_EQ(::mkfifo(trace.c_str(), 0666), 0);
    }
    if (what == "a folder that is a link") {
      harness::fs::create_directory_symlink(own, shared / "linked");
      trace = shared / "linked" / "notes.txt";
    }
    if (what == "another user's file") {
      trace = notes;
      ASSERT_EQ(::chown(notes.c_str(), 4001, 4001), 0);
    }
    sb.set_env("CONSOLE_TRACE", trace.string());
    harness::Run r = sb.run(probe(), {"startup", "AB120326051C:\\U\\"});
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    std::ifstream in(notes);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "notes\n");
    if (c.traced) {
      std::ifstream t(trace);
      const std::string text((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("--- end cursor"), std::string::npos) << text;
    } else {
      EXPECT_NE(r.stderr_text.find("CONSOLE_TRACE"), std::string::npos) << r.stderr_text;
    }
  }
}

}  // namespace startup_doors
