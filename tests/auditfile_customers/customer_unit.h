// A unit's customer ledger for the end-to-end tests of the customer
// sections, laid through the builders: unit DEMO with its data in
// C:\GLX70\DEMO\ and its customer ledger in C:\CST5\DEMO\ (the partner
// tests' unit), fiscal code RO12345674, whose D406 files go to
// C:\xml\12345674\.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "builders/common.h"
#include "builders/partner_builders.h"
#include "records/customer_ledger.h"
#include "tests/auditfile_partners/partner_unit.h"
#include "tests/harness/harness.h"

namespace customers_test {

namespace fs = std::filesystem;

struct CustomerUnit {
  int year = 2026;
  std::string fiscal_code = "RO12345674";
  uint8_t ledger_flags = 0;
  std::vector<builders::CustomerValues> customers;
  std::vector<builders::RevenueDestinationValues> destinations;
  std::map<int, std::vector<builders::LineValues>> invoices;  // aaCF by month
  std::map<int, std::vector<builders::LineValues>> receipts;  // aaCG by month
};

using partners_test::params;

// Writes the unit's customer ledger; every month named in invoices or
// receipts gets both its files (empty when not given).
inline void lay_customer_unit(harness::Sandbox& sb, const CustomerUnit& u) {
  fs::create_directories(sb.drive('C') / "GLX70" / "DEMO");
  builders::UnitFiles unit;
  unit.data_folder = partners_test::customers_dir(sb);
  unit.unit = "DEMO";
  unit.year = u.year;
  fs::create_directories(unit.data_folder);
  auto put = [&](const char* tmpl, int month, const std::string& bytes) {
    harness::write_file(unit.data_folder / unit.name(tmpl, month).c_str(), bytes);
  };
  put(nume_ANTE_clienti, -1,
      builders::bytes_of(builders::make(builders::CustomerHeaderValues{
          .fiscal_code = u.fiscal_code, .currencies_used = 0, .ledger_flags = u.ledger_flags})));
  std::vector<customer_record> cs;
  for (const auto& c : u.customers) cs.push_back(builders::make(c));
  put(nume_CL, -1, builders::bytes_of(cs));
  std::vector<revenue_destination> ds;
  for (const auto& d : u.destinations) ds.push_back(builders::make(d));
  put(nume_DS_clienti, -1, builders::bytes_of(ds));
  auto lines = [](const std::map<int, std::vector<builders::LineValues>>& by_month, int month) {
    std::vector<customer_invoice> r;
    auto it = by_month.find(month);
    if (it != by_month.end())
      for (const auto& l : it->second) r.push_back(builders::invoice_line(l));
    return builders::bytes_of(r);
  };
  for (int month = 1; month <= 12; ++month) {
    if (!u.invoices.count(month) && !u.receipts.count(month)) continue;
    put(nume_CF, month, lines(u.invoices, month));
    put(nume_CG, month, lines(u.receipts, month));
  }
}

// The D406 file as the earlier pieces of the chain left it.
inline fs::path start_d406(harness::Sandbox& sb, int month, int year, const std::string& text) {
  fs::create_directories(partners_test::d406_dir(sb));
  fs::path p = partners_test::d406_file(sb, month, year);
  harness::write_file(p, text);
  return p;
}

// Keys: Enter twice for the whole range, Enter at the first page prompt
// (the listing to the viewer's file).
inline const std::string kWholeRange = "\r\r";
inline const std::string kListToViewer = "\r";
// A range typed: the lower bound, Enter, the upper bound, Enter.
inline std::string range_keys(int from, int to) { return std::to_string(from) + "\r" + std::to_string(to) + "\r"; }

}  // namespace customers_test
