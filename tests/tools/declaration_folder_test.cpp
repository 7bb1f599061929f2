// Every program that opens the unit's declaration folder first finishes
// or undoes the replacement a stopped run left there, naming its journal,
// whatever declaration that was; a journal the folder does not allow is
// refused naming it, and nothing changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/replaced_together.h"
#include "tests/harness/sample_unit.h"
#include "tests/harness/writer_lock.h"

namespace {

using harness::Sandbox;
namespace fs = std::filesystem;

const char kMonth[] = "DEMO0126001C:\\GLX70\\DEMO\\";
const char kQuarter[] = "DEMO0326001C:\\GLX70\\DEMO\\";
const char kFolder[] = "C:\\xml\\913572461\\";

fs::path declaration_folder(Sandbox& sb) { return sb.drive('C') / "xml" / "913572461"; }

// The D300 of January stopped between its journal and its renames: the new
// XML staged, the earlier one kept, neither in place yet.
void lay_stopped_d300(Sandbox& sb, const std::string& journal_line) {
  const fs::path d = declaration_folder(sb);
  fs::create_directories(d);
  harness::write_file(d / "300_0126.xml", "earlier");
  harness::write_file(d / "300_0126.xml.old-77", "earlier");
  harness::write_file(d / "300_0126.xml.new-77", "new");
  harness::write_file(d / "394_0126.XML", "the month's D394");
  harness::write_file(d / "300_0126.JRN", "DECLARATIE DEMO\n" + journal_line + "\nSFARSIT\n");
}

std::string line_of(const std::string& name, const std::string& fresh, const std::string& old) {
  return std::string(kFolder) + name + "\t" + std::string(kFolder) + fresh + "\t" + std::string(kFolder) + old;
}

// The sample unit, the hub's outside programs stood in for.
void lay_unit(Sandbox& sb) {
  const harness::Run made = harness::lay_sample_unit(sb);
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  sb.set_env("PDF_VIEWER", "true");
  sb.set_env("BROWSER", "true");
}

struct Door {
  const char* program;
  const char* params;
  std::string keys;  // the key for the journal's message first
};

// The hub, the D406 launcher, the D394 writer, the interim statements and
// the treasury orders: each opens the folder at its start.
const std::vector<Door>& doors() {
  static const std::vector<Door> d = {
      {"dchubk26", kMonth, "x0"},
      {"runr426l", kMonth, "x" + std::string(30, '\r')},
      {"vxm39426", kMonth, "x0"},
      {"fssq2025", kQuarter, "x0"},
      {"budpay26", kMonth, "x\x1b" "0"},
  };
  return d;
}

TEST(DeclarationFolder, EveryProgramOpeningItFinishesAStoppedReplacementFirstNamingIt) {
  for (const Door& door : doors()) {
    SCOPED_TRACE(door.program);
    Sandbox sb;
    lay_unit(sb);
    lay_stopped_d300(sb, line_of("300_0126.xml", "300_0126.xml.new-77", "300_0126.xml.old-77"));
    const harness::Run r = sb.run_deliverable(door.program, {"C", door.params}, door.keys);
    const fs::path d = declaration_folder(sb);
    EXPECT_EQ(harness::read_file(d / "300_0126.xml"), "new");
    EXPECT_EQ(harness::left_beside(d), std::vector<std::string>{}) << r.last().text();
    EXPECT_TRUE(harness::screens_show(r, "fusese oprita")) << r.screens.front().text();
    EXPECT_TRUE(harness::screens_show(r, "300_0126.JRN")) << r.screens.front().text();
    EXPECT_EQ(harness::read_file(d / "394_0126.XML"), "the month's D394");
  }
}

// What stopped runs left beside the declarations is cleared by every door
// and named: a staged copy of a process that has ended, a file being
// written that no program holds. A chain's copy of the month's D406,
// between two of its programs (the file's name held by its launcher),
// stays.
TEST(DeclarationFolder, EveryProgramOpeningItClearsWhatStoppedRunsLeftButAChainsCopy) {
  for (const Door& door : doors()) {
    SCOPED_TRACE(door.program);
    Sandbox sb;
    lay_unit(sb);
    const fs::path d = declaration_folder(sb);
    fs::create_directories(d / ".claims");
    harness::write_file(d / "300_0126.pdf.new-999999999", "staged");
    harness::write_file(d / "394_0126.XML.partial-Ab12Cd", "half");
    harness::write_file(d / "406_0326.xml.partial-Ch41n0", "the chain's copy");
    harness::write_file(d / ".claims" / "406_0326.XML", "");
    const harness::WriterLock chain(d / ".claims" / "406_0326.XML");
    const harness::Run r = sb.run_deliverable(door.program, {"C", door.params}, door.keys);
    EXPECT_EQ(harness::left_beside(d), std::vector<std::string>{"406_0326.xml.partial-Ch41n0"}) << r.last().text();
    EXPECT_TRUE(harness::screens_show(r, "300_0126.pdf.new-999999999")) << r.screens.front().text();
    EXPECT_TRUE(harness::screens_show(r, "394_0126.XML.partial-Ab12Cd")) << r.screens.front().text();
  }
}

// A journal naming a file outside its declaration (the month's D394), or
// not whole, is refused by every door, naming it; nothing is changed.
TEST(DeclarationFolder, AJournalTheFolderDoesNotAllowIsRefusedByEveryDoor) {
  const struct {
    const char* what;
    std::string line;
    const char* said;
  } journals[] = {
      {"another declaration's file", line_of("394_0126.XML", "300_0126.xml.new-77", "300_0126.xml.old-77"),
       "al unei declaratii"},
      {"a row that is no journal's", "C:\\xml\\913572461\\300_0126.xml", "nu este intreg"},
  };
  for (const auto& j : journals) {
    for (const Door& door : doors()) {
      SCOPED_TRACE(std::string(j.what) + ", " + door.program);
      Sandbox sb;
      lay_unit(sb);
      lay_stopped_d300(sb, j.line);
      const fs::path d = declaration_folder(sb);
      const std::vector<std::string> before = harness::file_names_in(d);
      const harness::Run r = sb.run_deliverable(door.program, {"C", door.params}, door.keys);
      EXPECT_EQ(r.exit_code, 1) << r.last().text();
      EXPECT_TRUE(harness::screens_show(r, j.said)) << r.last().text();
      EXPECT_TRUE(harness::screens_show(r, "300_0126.JRN")) << r.last().text();
      EXPECT_EQ(harness::file_names_in(d), before);
      EXPECT_EQ(harness::read_file(d / "300_0126.xml"), "earlier");
      EXPECT_EQ(harness::read_file(d / "394_0126.XML"), "the month's D394");
    }
  }
}

}  // namespace
