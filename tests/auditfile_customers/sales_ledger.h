// A customer ledger in memory for the section writers' tests, built from
// readable values, and the lines a writer sends through the XML writer.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "auditfile/customers/sales_lines.h"
#include "auditfile/indexes/ledger_indexes.h"
#include "builders/partner_builders.h"
#include "tests/auditfile_partners/partner_unit.h"
#include "tests/harness/harness.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"

namespace customers_test {

// The frame's reading of a customer ledger, from readable values.
struct TestLedger {
  std::unique_ptr<partners::CustomerLedger> ledger = std::make_unique<partners::CustomerLedger>();

  TestLedger(const std::vector<builders::CustomerValues>& cs,
             const std::vector<builders::RevenueDestinationValues>& ds, uint8_t ledger_flags = 0) {
    partners::CustomerLedger& l = *ledger;
    l.antet.ledger_flags = ledger_flags;
    l.partners.name = "26CLDEMO.HHH";
    l.destinations.name = "26DSDEMO.HHH";
    for (const auto& c : cs) l.partners.records.push_back(builders::make(c));
    for (const auto& d : ds) l.destinations.records.push_back(builders::make(d));
    l.partner_index = auditfile::partner_index(l.partners);
    l.destination_index = auditfile::destination_index(l.destinations);
    l.index_codes();
  }
  const partners::CustomerLedger& operator*() const { return *ledger; }
  const customer_record& customer(uint16_t code) const { return *ledger->partner(code); }
};

// The lines `write` sends to xml_out, CR LF checked.
inline std::vector<std::string> written(const std::function<void()>& write) {
  harness::Sandbox sb;
  std::string path = (sb.root() / "out.xml").string();
  xml_out.attach(OPEN(path.c_str(), kModeCreate));
  write();
  xml_out.close();
  std::string text = harness::read_file(path);
  EXPECT_TRUE(text.empty() || text.ends_with("\r\n"));
  return partners_test::split_lines(text);
}

// Compares line by line so that a failure names the first line that differs.
inline void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(got.size(), want.size());
}

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The four lines of an amount in lei at a prefix.
inline std::vector<std::string> ron(const std::string& prefix, const std::string& lei) {
  return {prefix + "<Amount>" + lei + "</Amount>", prefix + "<CurrencyCode>RON</CurrencyCode>",
          prefix + "<CurrencyAmount>" + lei + "</CurrencyAmount>", prefix + "<ExchangeRate>1.0000</ExchangeRate>"};
}

// Lines of a written block that begin with the text after their prefix.
inline std::vector<std::string> lines_with(const std::vector<std::string>& lines, const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) found.push_back(l);
  return found;
}

}  // namespace customers_test
