// The table of outside programs: names of the system, the variables that
// override them, and the "properties" probe.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/outside.h"
#include "tests/harness/harness.h"

namespace {

using namespace harness;

// Sets an environment variable for the life of the object.
struct EnvVar {
  EnvVar(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
  ~EnvVar() { ::unsetenv(name_); }
  const char* name_;
};

TEST(OutsidePrograms, NamesMapToTheirCommands) {
  Sandbox sb;
  fs::path browser = sb.root() / "browser";
  write_file(browser, "#!/bin/sh\n");
  fs::permissions(browser, fs::perms::owner_all);
  EnvVar b("BROWSER", browser.string());
  EnvVar v("VWR", "/opt/pager");
  EnvVar e("REWR", "/opt/editor");
  struct Case {
    const char* name;
    std::vector<std::string> want;
  } const cases[] = {
      {"Iexplore", {browser.string()}},
      {"chrome.EXE", {browser.string()}},                     // case and ".exe" do not matter
      {"C:\\Program Files\\X\\FireFox", {browser.string()}},  // a path: its name decides
      {"/prog/VWR", {"/opt/pager"}},
      {"C:\\SUITE\\REWR", {"/opt/editor"}},
      {"C:\\x\\Other", {"C:\\x\\Other"}},                      // not in the table: itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::program_words(c.name), c.want);
  }
  EXPECT_TRUE(plat::outside_program_found("FireFox"));
}

TEST(OutsidePrograms, TheViewerWithoutItsVariableIsStartedFromWhereTheSystemSays) {
  ::unsetenv("VWR");
  ::unsetenv("REWR");
  EXPECT_TRUE(plat::outside_command("VWR").empty());
  EXPECT_EQ(plat::program_words("C:\\SUITE\\VWR"), std::vector<std::string>{"C:\\SUITE\\VWR"});
  EXPECT_EQ(plat::program_words("C:\\SUITE\\REWR"), std::vector<std::string>{"C:\\SUITE\\REWR"});
}

TEST(OutsidePrograms, ThePropertiesProbeSaysWhetherTheProgramIsFound) {
  Sandbox sb;
  EnvVar b("BROWSER", (sb.root() / "absent").string());
  EnvVar p("PDF_VIEWER", "sh");
  EXPECT_FALSE(plat::outside_program_found("Iexplore"));
  EXPECT_TRUE(plat::outside_program_found("AcroRd32.exe"));
  EXPECT_TRUE(plat::outside_program_found("Acrobat"));
  EXPECT_FALSE(plat::outside_program_found("C:\\nowhere\\VWR"));
}

}  // namespace
