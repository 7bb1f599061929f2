// Start-up: the command line, the parameter string, the settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using harness::Sandbox;

namespace {

harness::fs::path probe() { return harness::testbin_dir() / "toolkit_probe"; }

TEST(Startup, AnyButTwoArgumentsIsRefusedAfterOneKey) {
  struct Case {
    std::vector<std::string> args;
  } const cases[] = {{{}}, {{"startup"}}, {{"startup", "DEMO012600107d\\", "x"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    Sandbox sb;
    harness::Run r = sb.run(probe(), c.args, "xy");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.last().row(1), "");
    EXPECT_EQ(r.last().row(2), "INTRATI CORECT.");
    EXPECT_EQ(r.last().cursor_y, 3);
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
  sb.set_env("PROBE", "--- key 9 cursor 1,1 ---");
  harness::Run r = sb.run(probe(), {"eroare", "DEMO012600107d\\"}, "k");
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(r.screens[0].row(25), "--- key 9 cursor 1,1 ---");
  EXPECT_EQ(r.screens[0].cursor_y, 25);
}

TEST(Startup, KeyScriptRunningOutEndsWithCode3) {
  Sandbox sb;
  harness::Run r = sb.run(probe(), {"a", "b", "c"}, "");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.stderr_text.find("end of the key script"), std::string::npos);
  EXPECT_EQ(r.last().what, "end");
  EXPECT_EQ(r.last().row(2), "INTRATI CORECT.");
}

TEST(Startup, AProgramPathWithoutAFolderLeavesTheProgramFolderEmpty) {
  Sandbox sb;
  const char* path = std::getenv("PATH");
  sb.set_env("PATH", harness::testbin_dir().string() + ":" + (path ? path : ""));
  harness::Run r = sb.run("toolkit_probe", {"startup", "AB120326051d\\"});
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_NE(r.last().text().find("pathp=[]"), std::string::npos) << r.last().text();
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
  EXPECT_NE(t.find("pathp=[" + (harness::testbin_dir()).string() + "/]"), std::string::npos) << t;
}

TEST(Startup, PayrollFolderAndFieldsOfOtherParameterStrings) {
  struct Case {
    const char* params;
    const char* want;
  } const cases[] = {
      {"AB120026051C:\\Suite\\glx70\\F\\", "paths=[C:\\Suite\\PAY9\\F\\]"},     // found without regard to case
      {"AB120026051C:\\GLX70X\\F\\", "paths=[C:\\GLX70X\\F\\]"},                // a name that only begins so
      {"AB120026051C:\\GLX70\\A\\GLX70\\", "paths=[C:\\PAY9\\A\\GLX70\\]"},  // the first one
      {"AB120000051C:\\U\\", "ILUNA=0 IANUL=2000 margin=5 tip=1"},
      {"0042129912aD:\\U\\", "ILUNA=12 IANUL=2099 margin=12 tip=0 unit=0042/42 aa=99"},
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
  harness::Run r = sb.run(probe(), {"startup", "0001009900ld\\"});
  std::string t = r.last().text();
  EXPECT_NE(t.find("ILUNA=0 IANUL=2099"), std::string::npos) << t;
  EXPECT_NE(t.find("setari0=11 setari1=2"), std::string::npos) << t;
}

TEST(Startup, AProgramFolderLongerThan63CharactersIsRefused) {
  Sandbox sb;
  harness::fs::path folder = sb.root() / std::string(64, 'p');
  harness::fs::create_directories(folder);
  harness::fs::create_symlink(probe(), folder / "toolkit_probe");
  harness::Run r = sb.run(folder / "toolkit_probe", {"startup", "0001260000d\\"}, "k");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.last().row(2), "INTRATI CORECT.");
}

TEST(Startup, ShortSettingsFileIsAReadFailure) {
  Sandbox sb;
  harness::write_file(sb.work_dir().parent_path() / "setari.tvs", std::string(20, 'x'));
  harness::Run r = sb.run(probe(), {"startup", "0001260000d\\"}, "k");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.last().text().find("EROARE CITIRE fisier " + (sb.work_dir().parent_path() / "setari.tvs").string() + "."),
            std::string::npos)
      << r.last().text();
}

TEST(Startup, ParameterStringsTheGlobalsCannotHoldAreRefused) {
  struct Case {
    std::string params;
    bool refused;
  } const cases[] = {
      {"0001260", true},                                  // fields past its end
      {"0001260000", true},                               // no viewer mode
      {"00012600001", false},                             // an empty data folder
      {"00012600001" + std::string(63, 'd'), false},      // 63 characters and the terminator
      {"00012600001" + std::string(64, 'd'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Sandbox sb;
    harness::Run r = sb.run(probe(), {"startup", c.params}, "k");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.last().row(2) == "INTRATI CORECT.", c.refused) << r.last().text();
  }
}

}  // namespace
