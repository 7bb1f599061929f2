// The unit of the quarterly statements' tests: DEMO in C:\GLX70\DEMO\,
// fiscal code 12345674, payroll folder C:\PAY9\DEMO\; no Java, no PDF
// reader, no browser (the validator stand-in of bin/ is found).
#pragma once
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
#include "tests/annual_xml/schema_check.h"
#include "tests/declarations/hub_unit.h"
#include "tests/harness/harness.h"
#include "tests/harness/xml_schema.h"
#include "tests/statements_annual/annual_unit.h"

namespace interim_test {

namespace fs = std::filesystem;

using annual_test::unit_dir;
using annual_test::unit_files;
inline std::string params(int month) { return annual_test::params(month, 2025); }
inline fs::path xml_dir(harness::Sandbox& sb) { return sb.drive('C') / "xml" / "12345674"; }

// aaB<q>DEMO.BIL
inline fs::path record_path(harness::Sandbox& sb, int quarter, int year = 2025) {
  char name[16];
  std::snprintf(name, sizeof name, "%02dB%dDEMO.BIL", year % 100, quarter);
  return unit_dir(sb) / name;
}

// The unit header and the declaration record (annual_unit.h); what the
// runs see.
inline void lay_unit(harness::Sandbox& sb) { annual_test::lay_unit(sb, 2025); }

// The archive of the acceptance checks: 5121 with an opening debit of
// 10000.00, debits of 1000.00 and credits of 500.00 in months 1 to 6;
// 7041 with sales of 1234.56 in months 1 to 6, each closed into 121. The
// books hold no capital and no 121: the balance sheet does not balance.
// The bank and the sales of 2025, and `more` accounts besides.
inline void lay_archive(harness::Sandbox& sb, std::vector<builders::Account> more = {}) {
  builders::Account bank{"5121", 10000.00, 0, {}, {}};
  builders::Account sales{"7041", 0, 0, {}, {}};
  for (int m = 0; m < 6; ++m) {
    bank.debit[m] = 1000.00;
    bank.credit[m] = 500.00;
    sales.debit[m] = 1234.56, sales.credit[m] = 1234.56;  // sold and closed into 121
  }
  more.insert(more.begin(), {bank, sales});
  builders::write_account_archive(unit_files(sb, 2025), more);
}

inline BalanceSheetRecord read_record(const fs::path& p, const BalanceSheetLayout& layout) {
  BalanceSheetRecord r(layout);
  std::string bytes = harness::read_file(p);
  EXPECT_EQ(bytes.size(), r.size());
  if (bytes.size() == r.size()) std::memcpy(r.data(), bytes.data(), bytes.size());
  return r;
}

inline bool well_formed(const std::string& text) {
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "B.XML", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  xmlFreeDoc(doc);
  return true;
}

using annual_xml_test::crlf_lines;
using hub_test::lines_of;
using hub_test::shown;

// A program that writes its arguments, one a line, to <name>.txt, then
// runs `then` with them when given.
inline fs::path recorder(harness::Sandbox& sb, const std::string& name, const std::string& then = "") {
  fs::path rec = hub_test::recorder(sb, name);
  if (!then.empty()) harness::write_file(rec, harness::read_file(rec) + "exec \"" + then + "\" \"$@\"\n");
  return rec;
}

}  // namespace interim_test
