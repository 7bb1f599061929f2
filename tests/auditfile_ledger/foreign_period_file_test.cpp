// A chain's pieces append only to a period file the earlier pieces wrote,
// at the period's own path: a text, an empty file or a copy of a system
// file in its place is refused (code 1) and left as it was, and a chain
// copy the environment names outside the period's folder is never written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/d406_prefix.h"
#include "tests/harness/harness.h"
#include "tests/harness/sample_unit.h"

namespace {

namespace fs = std::filesystem;

const std::string kParams = "DEMO0126001C:\\GLX70\\DEMO\\";
const std::string kKeys(40, '\r');

bool shown(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    if (s.text().find(text) != std::string::npos) return true;
  return false;
}

// The sample unit's identity in the header its first step writes.
harness::D406Unit identity(int month, bool quarter) {
  harness::D406Unit u;
  u.fiscal_code = "913572461";
  u.month = month;
  u.quarter = quarter;
  return u;
}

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

// Every appending piece, started by hand, takes only the period's own file
// of its kind holding the parts it follows in the earlier pieces' shape;
// anything else is refused (code 1), the file named with what it lacks,
// and nothing is appended.
TEST_F(ForeignPeriodFile, EveryPieceRunByHandRefusesAFileWithoutThePartsItFollows) {
  const std::vector<std::string> pieces = {"audfcsn",  "audfspn",  "audflcl2", "audfcsn2", "audfspn2",
                                           "audfcsn0", "audfcsn1", "audfcsn3", "audfspn1", "audflcl3"};
  const std::string passwd = harness::read_file("/etc/passwd");
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    const harness::D406Part part = harness::part_before(piece);
    // The part another piece of the chain follows: the one after, or for
    // the last piece the one before.
    const std::string& other = pieces[i + 1 < pieces.size() ? i + 1 : i - 1];
    const harness::D406Part other_part = harness::part_before(other) != part
                                             ? harness::part_before(other)
                                             : harness::part_before(pieces[i > 1 ? i - 2 : i + 2]);
    harness::D406Unit unit = identity(1, false);
    harness::D406Unit quarter = unit;
    quarter.quarter = true;
    quarter.month = 3;
    harness::D406Unit february = unit;
    february.month = 2;
    struct Case {
      const char* what;
      std::string content;
      const char* said;
    };
    const std::vector<Case> cases = {
        {"an empty file", "", "lipseste partea scrisa de pasul dinainte"},
        {"hello", "hello\n", "lipseste partea scrisa de pasul dinainte"},
        {"a copy of a text file", passwd, "lipseste partea scrisa de pasul dinainte"},
        {"a file ending with another piece's part", harness::d406_prefix(unit, other_part), "Reluati de la pasul 1"},
        {"a quarterly file for a monthly unit", harness::d406_prefix(quarter, part), "<HeaderComment>L</HeaderComment>"},
        {"another month's file", harness::d406_prefix(february, part), "lipseste perioada 2026-01-01 - 2026-01-31"},
        {"the part ending a text", "hello</GeneralLedgerAccounts>\r\n</Customers>\r\n</Suppliers>\r\n",
         "Reluati de la pasul 1"},
    };
    for (const Case& c : cases) {
      // A quarterly file's period is the quarter ending in March: January
      // is its first month, so only its kind tells it from the month's.
      SCOPED_TRACE(piece + " on " + c.what);
      harness::write_file(file, c.content);
      harness::Run r = sb.run_deliverable(piece, {"C", kParams}, kKeys);
      EXPECT_EQ(r.exit_code, 1) << r.last().text();
      EXPECT_EQ(harness::read_file(file), c.content);
      EXPECT_TRUE(shown(r, "C:\\xml\\913572461\\406_0126.xml")) << r.last().text();
      EXPECT_TRUE(shown(r, c.said)) << r.last().text();
    }
    // The file the earlier pieces leave is taken.
    SCOPED_TRACE(piece + " on the earlier pieces' file");
    const std::string earlier = harness::d406_prefix(unit, part);
    harness::write_file(file, earlier);
    harness::Run r = sb.run_deliverable(piece, {"C", kParams}, kKeys);
    EXPECT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_EQ(harness::read_file(file).compare(0, earlier.size(), earlier), 0);
  }
}

// A quarterly chain's piece refuses the month's file at a quarter's end.
TEST_F(ForeignPeriodFile, AQuarterlyPieceRefusesAMonthlyFile) {
  harness::D406Unit month = identity(3, false);
  const fs::path march = sb.drive('C') / "xml" / "913572461" / "406_0326.xml";
  for (const std::string piece : {"audfcs01", "audfsp_2", "audflm_0"}) {
    SCOPED_TRACE(piece);
    const std::string content = harness::d406_prefix(month, harness::part_before(piece));
    harness::write_file(march, content);
    harness::Run r = sb.run_deliverable(piece, {"C", "DEMO0326001C:\\GLX70\\DEMO\\"}, kKeys);
    EXPECT_EQ(r.exit_code, 1) << r.last().text();
    EXPECT_EQ(harness::read_file(march), content);
    EXPECT_TRUE(shown(r, "<HeaderComment>T</HeaderComment>")) << r.last().text();
  }
}

// SUITE_CHAIN_COPY names where a chain's pieces write instead of the
// period's file: only a copy beside it, named after it, as the launcher
// makes it. A piece given any other path refuses (code 1), naming it, and
// writes neither there nor in the period's file.
TEST_F(ForeignPeriodFile, AChainCopyOutsideThePeriodsFolderIsRefused) {
  ASSERT_EQ(sb.run_deliverable("audflcl1", {"C", kParams}, kKeys).exit_code, 0);
  const std::string started = harness::read_file(file);
  const fs::path outside = sb.root() / "outside.xml";
  harness::write_file(outside, started);
  sb.set_env("SUITE_CHAIN_FILE", file.string());
  sb.set_env("SUITE_CHAIN_COPY", outside.string());
  harness::Run r = sb.run_deliverable("audfcsn", {"C", kParams}, kKeys);
  EXPECT_EQ(r.exit_code, 1) << r.last().text();
  EXPECT_TRUE(shown(r, "SUITE_CHAIN_COPY numeste")) << r.last().text();
  EXPECT_EQ(harness::read_file(outside), started);
  EXPECT_EQ(harness::read_file(file), started);
}

}  // namespace
