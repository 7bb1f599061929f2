// The unit of the annual statements' end-to-end tests: DEMO in
// C:\GLX70\DEMO\, fiscal code 12345674, trade register J10/123/2005, its
// payroll folder C:\PAY9\DEMO\; no Java, no PDF reader, no browser (the
// validator stand-in of bin/ is found).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "builders/balance_sheet_files.h"
#include "builders/declaration_files.h"
#include "builders/ledger_files.h"
#include "builders/unit_files.h"
#include "records/balance_sheet.h"
#include "statements/annual/edition.h"
#include "tests/harness/harness.h"

namespace annual_test {

namespace fs = std::filesystem;

inline constexpr char kUnitFolder[] = "C:\\GLX70\\DEMO\\";

inline std::string params(int month, int year) {
  char p[16];
  std::snprintf(p, sizeof p, "DEMO%02d%02d001", month, year % 100);
  return p + std::string(kUnitFolder);
}

inline fs::path unit_dir(harness::Sandbox& sb) { return sb.drive('C') / "GLX70" / "DEMO"; }

inline builders::UnitFiles unit_files(harness::Sandbox& sb, int year) {
  builders::UnitFiles u;
  u.data_folder = unit_dir(sb);
  u.payroll_folder = sb.drive('C') / "PAY9" / "DEMO";
  u.unit = "DEMO";
  u.year = year;
  return u;
}

inline fs::path record_path(harness::Sandbox& sb, int year) {
  char name[16];
  std::snprintf(name, sizeof name, "%02dBADEMO.BIL", year % 100);
  return unit_dir(sb) / name;
}

// The unit header (257 bytes) and the declaration record (22740 bytes,
// CAEN 6201) of the acceptance checks.
inline void lay_unit(harness::Sandbox& sb, int year) {
  builders::UnitFiles f = unit_files(sb, year);
  fs::create_directories(f.data_folder);
  fs::create_directories(f.payroll_folder);
  builders::UnitHeaderValues h;
  h.trade_register = "J10/123/2005";
  h.fiscal_code = 12345674;
  builders::write_unit_header(f, h);
  builders::DeclarationValues d;
  d.caen = 6201;
  builders::write_declaration(f, decl_2026, d);
  sb.set_env("JAVA", (sb.root() / "no-java").string());
  sb.set_env("PDF_VIEWER", (sb.root() / "no-pdf-viewer").string());
  sb.set_env("BROWSER", (sb.root() / "no-browser").string());
}

// The record file as a record of the edition (its length checked).
inline BalanceSheetRecord read_record(harness::Sandbox& sb, int year, const annual::AnnualEdition& e) {
  std::string bytes = harness::read_file(record_path(sb, year));
  BalanceSheetRecord r(*e.layout);
  EXPECT_EQ(bytes.size(), r.size());
  std::memcpy(r.data(), bytes.data(), std::min<size_t>(bytes.size(), r.size()));
  return r;
}

// Two copies on one record would each write back what it read: with a
// first copy of `program` at its menu (the record held, also one it
// created at start), a second is refused at start naming the record and
// the first; the first then ends from its menu.
inline void expect_second_copy_refused(harness::Sandbox& sb, const std::string& program,
                                       const std::vector<std::string>& args, const std::string& record_name) {
  harness::Started first(sb, harness::bin_dir() / program, args);
  first.wait_for_key(1);  // at the menu, the record read
  harness::Run second = sb.run_deliverable(program, args, "0");
  EXPECT_EQ(second.exit_code, 1);
  const std::string said = second.last().text();
  EXPECT_NE(said.find(record_name + " folosit de alt program."), std::string::npos) << said;
  EXPECT_NE(said.find("Il foloseste programul " + program + ", proces "), std::string::npos) << said;
  first.send("0");
  EXPECT_EQ(first.finish().exit_code, 0);
}

}  // namespace annual_test
