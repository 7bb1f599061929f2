// The unit of the statements' end-to-end tests: DEMO in C:\GLX70\DEMO\,
// fiscal code 12345674, statements of December 2025; the outside programs
// a run sees: none found unless a test names one.
#pragma once
#include <string>
#include <vector>

#include "builders/balance_sheet_files.h"
#include "builders/common.h"
#include "tests/declarations/hub_unit.h"
#include "tests/harness/harness.h"

namespace annual_xml_test {

namespace fs = std::filesystem;

inline std::string params(int month = 12, int year = 2025) {
  char p[16];
  std::snprintf(p, sizeof p, "DEMO%02d%02d001", month, year % 100);
  return p + std::string("C:\\GLX70\\DEMO\\");
}

inline fs::path unit_dir(harness::Sandbox& sb) { return sb.drive('C') / "GLX70" / "DEMO"; }
inline fs::path xml_dir(harness::Sandbox& sb) { return sb.drive('C') / "xml" / "12345674"; }
inline fs::path scratch(harness::Sandbox& sb) { return sb.drive('C') / "1"; }

inline builders::UnitFiles unit_files(harness::Sandbox& sb, int year = 2025) {
  builders::UnitFiles u;
  u.data_folder = unit_dir(sb);
  u.unit = "DEMO";
  u.year = year;
  return u;
}

// Lays the record and sets what the runs see: no Java, no PDF reader.
inline fs::path lay_record(harness::Sandbox& sb, const BalanceSheetLayout& layout,
                           const builders::BalanceSheetValues& v) {
  fs::create_directories(unit_dir(sb));
  sb.set_env("JAVA", (sb.root() / "no-java").string());
  sb.set_env("PDF_VIEWER", (sb.root() / "no-pdf-viewer").string());
  return builders::write_balance_sheet(unit_files(sb), layout, v);
}

using hub_test::lines_of;
using hub_test::shown;
using hub_test::write_script;

// A program that writes its arguments, one a line, to <name>.txt, then
// runs `then` with them when given.
inline fs::path recorder(harness::Sandbox& sb, const std::string& name, const std::string& then = "") {
  fs::path rec = hub_test::recorder(sb, name);
  if (!then.empty()) harness::write_file(rec, harness::read_file(rec) + "exec \"" + then + "\" \"$@\"\n");
  return rec;
}

// The program folder of the runs: C:\suite\ of the sandbox (the blank
// PDF forms lie there).
inline fs::path program_dir(harness::Sandbox& sb) { return sb.drive('C') / "suite"; }

// Runs the probe over the unit: the operation, the edition and more values.
inline harness::Run probe(harness::Sandbox& sb, const std::string& values, const std::string& keys) {
  sb.set_env("PROBE", values);
  fs::create_directories(program_dir(sb));
  return sb.run(harness::testbin_dir() / "annual_probe", {"C:\\suite\\", params()}, keys);
}

inline BalanceSheetRecord read_record(const fs::path& p, const BalanceSheetLayout& layout) {
  BalanceSheetRecord r(layout);
  std::string bytes = harness::read_file(p);
  if (bytes.size() == r.size()) std::memcpy(r.data(), bytes.data(), bytes.size());
  return r;
}

}  // namespace annual_xml_test
