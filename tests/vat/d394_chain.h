// The VAT chain run as the user runs it on a test unit: the generator, the
// data entry's import and the writer, and what every declaration written
// must hold.
#pragma once
#include <string>
#include <vector>

#include "tests/vat/d394_check.h"
#include "tests/vat/d394_unit.h"

namespace vat_test {

// The generator's option 1 over every document type (a choice screen per
// ledger file family present: Esc takes it as shown), the data entry's
// import, and the writer with its header form left at once: no copy, no
// listing. A quarterly filer's writer asks the month first (Enter: the
// last one).
inline std::string generate_keys(int families) { return "\r\r1" + std::string(families, '\x1b') + "0x"; }
inline constexpr char kImport[] = "IMx\x1b";
inline constexpr char kWrite[] = "\x1bNUNUx";
inline constexpr char kWriteQuarter[] = "\r\x1bNUNUx";

inline void run_chain(harness::Sandbox& sb, const std::string& unit, int month, int families, const char* write_keys) {
  const std::string params = vat_test::params(unit, month);
  harness::Run g = sb.run_deliverable("vtxbva26", {"x", params}, generate_keys(families));
  ASSERT_EQ(g.exit_code, 0) << g.stderr_text << g.last().text();
  harness::Run im = sb.run_deliverable("vde39426", {"x", params}, kImport);
  ASSERT_EQ(im.exit_code, 0) << im.stderr_text << im.last().text();
  ASSERT_TRUE(shown(im, "pozitii importate.")) << im.last().text();
  write_header(sb, unit, header_values(), month);
  harness::Run w = sb.run_deliverable("vxm39426", {"x", params}, write_keys);
  ASSERT_EQ(w.exit_code, 0) << w.stderr_text << w.last().text();
  ASSERT_TRUE(shown(w, "S-a scris fisierul")) << w.last().text();
}

inline void expect_whole(const harness::fs::path& xml) {
  ASSERT_TRUE(harness::fs::exists(xml)) << xml;
  EXPECT_EQ(d394_schema_errors(xml), std::vector<std::string>{});
  EXPECT_EQ(summary_mismatches(xml), std::vector<std::string>{});
  EXPECT_FALSE(elements(xml, "op1").empty());
}

}  // namespace vat_test
