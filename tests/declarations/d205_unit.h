// The unit of the D205 end-to-end tests (the hub's test unit DEMO) and the
// check of a D205 file against the published schema.
#pragma once
#include <cstdlib>
#include <string>

#include "builders/d205_files.h"
#include "tests/declarations/hub_unit.h"
#include "tests/harness/xml_schema.h"
#include "tools/validator/check.h"

namespace d205_test {

using namespace hub_test;

// The schema's findings on the text, empty when it passes (the stand-in's
// check: the published D205 schema compiled with its default namespace,
// cifSS as the authority's validator wants it).
// A root whose xsi:schemaLocation names another namespace is a finding too.
inline std::string schema_findings(const std::string& xml) {
  ::setenv("XSD_DIR", (harness::source_dir() / "tests/data/anaf").c_str(), 1);
  const std::string location = harness::schema_location_fault(xml);
  validator::CheckResult r = validator::check_declaration("D205", xml, "205.xml");
  if (r.valid()) return location;
  return location + validator::result_text(r.findings);
}

inline std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// The beneficiary file of the unit and year.
inline fs::path beneficiary_file(harness::Sandbox& sb, int year) {
  char n[16];
  std::snprintf(n, sizeof n, "%02dIGDEMO.BAL", year % 100);
  return unit_dir(sb) / n;
}

}  // namespace d205_test
