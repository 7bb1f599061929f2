// What the supplier-section tests share: records from readable values, the
// lines a section writer writes caught in a file, and the golden lines'
// fixed blocks as the file's layout gives them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "builders/common.h"
#include "builders/partner_builders.h"
#include "records/supplier_ledger.h"
#include "tests/harness/harness.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"

namespace suppliers_test {

// A document line with every field the sections read; amounts in lei.
struct Doc {
  uint16_t supplier = 5;
  uint8_t type = 1;
  uint32_t number = 77;
  uint8_t day = 15;
  double value = 0, vat = 0;
  uint8_t rate = 0;
  uint8_t destination = 1;
  uint8_t reverse = 0;
  uint8_t collection = 0;
  uint8_t half = 0;
  uint8_t external = 0;
  double retail = 0;
  uint8_t retail_rate = 0;
  uint16_t line = 1;
};

inline supplier_document make_doc(const Doc& d) {
  supplier_document r = builders::supplier_line({.partner = d.supplier,
                                                 .type = d.type,
                                                 .number = d.number,
                                                 .day = d.day,
                                                 .value_with_vat = builders::hundredths(d.value),
                                                 .vat_amount = builders::hundredths(d.vat),
                                                 .vat_rate = d.rate,
                                                 .destination = d.destination,
                                                 .line = d.line,
                                                 .reverse_charge = d.reverse,
                                                 .vat_on_collection = d.collection});
  r.half_deductible = d.half;
  r.external_vat_code = d.external;
  r.retail_value = builders::hundredths(d.retail);
  r.retail_vat_rate = d.retail_rate;
  return r;
}

// "ALFA & CO", RO18590001, domestic, account 401.
inline supplier_record alfa(uint8_t category = 1, const std::string& fiscal_code = "RO18590001") {
  return builders::make(builders::SupplierValues{.code = 5,
                                                 .name = "ALFA & CO",
                                                 .locality = "Brasov",
                                                 .fiscal_code = fiscal_code,
                                                 .category = category,
                                                 .ordinal = 1,
                                                 .account = 401});
}

// Destination 1: goods, account 371.
inline expense_destination goods(uint8_t retail_markup = 0, uint8_t services = 0) {
  return builders::make(builders::ExpenseDestinationValues{
      .code = 1, .text = "Marfuri", .account = "371", .retail_markup = retail_markup, .services = services});
}

// The lines a writer writes through xml_out, without their CR LF (which
// is checked once for the whole text).
inline std::vector<std::string> written_lines(const std::function<void()>& write) {
  harness::Sandbox sb;
  std::string path = (sb.root() / "out.xml").string();
  xml_out.attach(OPEN(path.c_str(), kModeCreate));
  write();
  xml_out.close();
  std::string text = harness::read_file(path);
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find("\r\n", i);
    if (j == std::string::npos) {
      lines.push_back("<no CR LF>" + text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, j - i));
    i = j + 2;
  }
  return lines;
}

inline std::vector<std::string>& operator+=(std::vector<std::string>& a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Compares line by line so that a failure names the first line that differs.
inline void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(got.size(), want.size());
}

}  // namespace suppliers_test
