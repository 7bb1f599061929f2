// A chain's pieces append only to a period file the earlier pieces wrote,
// at the period's own path: a text, an empty file or a copy of a system
// file in its place is refused (code 1) and left as it was, and a chain
// copy the environment names outside the period's folder is never written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/sample_unit.h"

namespace {

namespace fs = std::filesystem;

const std::string kParams = "DEMO0126001C:\\GLX70\\DEMO\\";
const std::string kKeys(40, '\r');

struct ForeignPeriodFile : ::testing::Test {
  harness::Sandbox sb;
  fs::path file;
  void SetUp() override {
    harness::Run made = harness::lay_sample_unit(sb);
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    file = sb.drive('C') / "xml" / "913572461" / "406_0126.xml";
    fs::create_directories(file.parent_path());
  }
};

// Each step of the launcher's menu after the first runs its pieces as a
// chain on a copy of the period's file.
TEST_F(ForeignPeriodFile, EveryStepRefusesAFileTheChainDidNotWrite) {
  const std::string passwd = harness::read_file("/etc/passwd");
  const std::vector<std::string> contents = {"hello\n", "", passwd, "hello</GeneralLedgerAccounts>\r\n",
                                             "hello</Customers>\r\n</Suppliers>\r\n"};
  for (const char* option : {"2", "3", "4", "5", "6", "7"}) {
    for (const std::string& content : contents) {
      SCOPED_TRACE(std::string("step ") + option + " on '" + content.substr(0, 20) + "'");
      harness::write_file(file, content);
      harness::Run r = sb.run_deliverable("runr4061", {"C", kParams}, option + kKeys);
      EXPECT_EQ(r.exit_code, 1) << r.last().text();
      EXPECT_EQ(harness::read_file(file), content);
      bool said = false;
      for (const harness::Screen& s : r.screens) said = said || s.text().find("nu i se adauga nimic") != std::string::npos;
      EXPECT_TRUE(said) << r.last().text();
    }
  }
}

// SUITE_CHAIN_COPY names where a chain's pieces write instead of the
// period's file: only a copy beside it, named after it, as the launcher
// makes it. Any other path is not written; the piece works on the period's
// file as when run alone.
TEST_F(ForeignPeriodFile, AChainCopyOutsideThePeriodsFolderIsNeverWritten) {
  ASSERT_EQ(sb.run_deliverable("audflcl1", {"C", kParams}, kKeys).exit_code, 0);
  const std::string started = harness::read_file(file);
  const fs::path outside = sb.root() / "outside.xml";
  harness::write_file(outside, started);
  sb.set_env("SUITE_CHAIN_FILE", file.string());
  sb.set_env("SUITE_CHAIN_COPY", outside.string());
  harness::Run r = sb.run_deliverable("audfcsn", {"C", kParams}, kKeys);
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_EQ(harness::read_file(outside), started);
  EXPECT_NE(harness::read_file(file).find("</Customers>"), std::string::npos);
}

}  // namespace
