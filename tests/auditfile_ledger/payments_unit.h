// The unit of the payments tests, laid from readable values: the sample
// unit of unit_builder.h (DEMO in C:\GLX70\DEMO\, fiscal code 12345674),
// its cash and bank registers, its chart aaCONT00.BAL, the customers in
// C:\CST5\DEMO\ and the suppliers in C:\SPL5\DEMO\; and the read-back of a
// finished file's Payments section.
#pragma once
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "reference/unit_chart.h"
#include "tests/auditfile_ledger/unit_builder.h"
#include "tests/auditfile_ledger/xml_lines.h"
#include "builders/ledger_files.h"
#include "builders/partner_builders.h"
#include "tests/harness/d406_prefix.h"
#include "tests/harness/harness.h"

namespace ledger_test {

// A register entry; amounts in lei.
struct Entry {
  uint8_t reg = kBankRegister;
  uint8_t side = kRegisterCredit;
  std::string debit{};
  std::string credit{};
  double lei = 0;
  uint8_t day = 1;
  uint32_t document = 0;
  uint16_t supplier = 0;
  uint16_t customer = 0;
};

inline cash_bank_entry make_entry(const Entry& v) {
  auto e = builders::zeroed<cash_bank_entry>();
  e.register_kind = v.reg;
  e.side = v.side;
  e.debit_account = v.debit.empty() ? 0 : builders::account(v.debit);
  e.credit_account = v.credit.empty() ? 0 : builders::account(v.credit);
  e.amount = builders::hundredths(v.lei);
  e.day = v.day;
  e.document_number = v.document;
  e.supplier_code = v.supplier;
  e.customer_code = v.customer;
  return e;
}

// The register aaCBDEMO.Lll of a month.
inline fs::path register_path(harness::Sandbox& sb, int month, int year = 2026) {
  char name[16];
  std::snprintf(name, sizeof name, "%02dCBDEMO.L%02d", year % 100, month);
  return unit_dir(sb) / name;
}

inline void write_register(harness::Sandbox& sb, int month, const std::vector<Entry>& entries, int year = 2026) {
  std::vector<cash_bank_entry> records;
  for (const Entry& e : entries) records.push_back(make_entry(e));
  harness::write_file(register_path(sb, month, year), builders::bytes_of(records));
}

// The unit's journal aaDDDEMO.Lll of a month.
inline void write_unit_journal(harness::Sandbox& sb, int month, const std::vector<builders::Note>& notes) {
  builders::UnitFiles files;
  files.data_folder = unit_dir(sb);
  files.unit = "DEMO";
  files.year = 2026;
  builders::write_journal(files, month, notes);
}

// A row of the unit's chart: its symbol, name and the length of its
// parent's symbol.
struct ChartRow {
  std::string symbol;
  std::string name;
  uint8_t parent_length = 0;
};

inline void write_chart(harness::Sandbox& sb, const std::vector<ChartRow>& rows, int year = 2026) {
  std::vector<reference::unit_chart_record> records;
  for (const ChartRow& r : rows) {
    auto c = builders::zeroed<reference::unit_chart_record>();
    c.account = builders::account(r.symbol);
    char name[28];
    builders::put_text(name, r.name);
    std::memcpy(c.unread_4, name, sizeof name);
    c.parent_length = r.parent_length;
    records.push_back(c);
  }
  char file[16];
  std::snprintf(file, sizeof file, "%02dCONT00.BAL", year % 100);
  harness::write_file(unit_dir(sb) / file, builders::bytes_of(records));
}

inline const std::vector<ChartRow> kChart = {
    {"4111", "Clienti", 3},       {"401", "Furnizori"},      {"5311", "Casa in lei", 3},
    {"5121", "Conturi la banci in lei", 3}, {"581", "Viramente interne"}, {"421", "Personal - salarii datorate"},
    {"4423", "TVA de plata", 3},  {"411", "Clienti"},
};

// A ledger's partner file aaXXDEMO.HHH in its folder beside GLX70.
template <class Values>
void write_partners(harness::Sandbox& sb, const char* ledger, const char* kind, const std::vector<Values>& values,
                    int year) {
  std::vector<decltype(builders::make(values.front()))> records;
  for (const Values& v : values) records.push_back(builders::make(v));
  char file[16];
  std::snprintf(file, sizeof file, "%02d%sDEMO.HHH", year % 100, kind);
  harness::write_file(sb.drive('C') / ledger / "DEMO" / file, builders::bytes_of(records));
}

inline void write_customers(harness::Sandbox& sb, const std::vector<builders::CustomerValues>& customers,
                            int year = 2026) {
  write_partners(sb, "CST5", "CL", customers, year);
}

inline void write_suppliers(harness::Sandbox& sb, const std::vector<builders::SupplierValues>& suppliers,
                            int year = 2026) {
  write_partners(sb, "SPL5", "FR", suppliers, year);
}

// What the earlier pieces of a run leave in the file for the payments
// pieces (harness::d406_prefix, unit 12345674 without other books): a
// document open after the purchase invoices, a month's for a monthly filer
// (the tests' month 1), a quarter's for a quarterly one (months 3, 6, 9).
inline std::vector<std::string> open_document(int month, int year = 2026) {
  harness::D406Unit u;
  u.month = month;
  u.year = year;
  u.quarter = month % 3 == 0;
  return harness::d406_prefix_lines(u, harness::D406Part::purchases_closed);
}

inline fs::path d406_file(harness::Sandbox& sb, int month, int year = 2026) {
  char name[16];
  std::snprintf(name, sizeof name, "406_%02d%02d.xml", month, year % 100);
  return d406_dir(sb) / name;
}

inline void write_open_document(harness::Sandbox& sb, int month, int year = 2026) {
  fs::create_directories(d406_dir(sb));
  harness::write_file(d406_file(sb, month, year), crlf(open_document(month, year)));
}

// Runs a program that must refuse: it ends with the message, and the file
// of the month is as it was.
inline void expect_refused(harness::Sandbox& sb, const std::string& program, int month, const std::string& keys,
                           const std::string& message) {
  std::string before = harness::read_file(d406_file(sb, month));
  harness::Run r = sb.run_deliverable(program, {"C", params(month, 2026)}, keys + "k");
  // 0 where the user stops it (Esc, x), 1 where it refuses.
  EXPECT_LE(r.exit_code, 1) << r.last().text();
  EXPECT_NE(r.last().text().find(message), std::string::npos) << r.last().text();
  EXPECT_EQ(harness::read_file(d406_file(sb, month)), before);
}

// The Payments section of a file read back: its own count and totals (-1
// where absent) and what its payments hold.
struct PaymentsReadBack {
  bool found = false;
  long number_of_entries = -1;
  double total_debit = -1, total_credit = -1;
  long payments = 0;
  double debit = 0, credit = 0;  // sums of the lines' amounts by indicator
};

inline std::string child_text(xmlNodePtr parent, const char* name) {
  for (xmlNodePtr c = parent->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0) {
      xmlChar* t = xmlNodeGetContent(c);
      std::string s = reinterpret_cast<const char*>(t);
      xmlFree(t);
      return s;
    }
  return {};
}

inline xmlNodePtr child(xmlNodePtr parent, const char* name) {
  for (xmlNodePtr c = parent ? parent->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0) return c;
  return nullptr;
}

inline PaymentsReadBack read_back_payments(const fs::path& file) {
  PaymentsReadBack r;
  std::string text = harness::read_file(file);
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), file.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return r;
  xmlNodePtr payments = child(child(xmlDocGetRootElement(doc), "SourceDocuments"), "Payments");
  if (payments) {
    r.found = true;
    if (child(payments, "NumberOfEntries")) r.number_of_entries = std::stol(child_text(payments, "NumberOfEntries"));
    if (child(payments, "TotalDebit")) r.total_debit = std::stod(child_text(payments, "TotalDebit"));
    if (child(payments, "TotalCredit")) r.total_credit = std::stod(child_text(payments, "TotalCredit"));
    for (xmlNodePtr p = payments->children; p; p = p->next) {
      if (p->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(p->name), "Payment") != 0)
        continue;
      ++r.payments;
      for (xmlNodePtr l = p->children; l; l = l->next) {
        if (l->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(l->name), "PaymentLine") != 0)
          continue;
        double amount = std::stod(child_text(child(l, "PaymentLineAmount"), "Amount"));
        (child_text(l, "DebitCreditIndicator") == "D" ? r.debit : r.credit) += amount;
      }
    }
  }
  xmlFreeDoc(doc);
  return r;
}

// The section's own figures equal what it holds (the figures may be left
// out only when both totals are 0).
inline void expect_payments_agree(const fs::path& file) {
  PaymentsReadBack r = read_back_payments(file);
  ASSERT_TRUE(r.found) << file;
  if (r.number_of_entries < 0) {
    EXPECT_EQ(r.total_debit, -1);
    EXPECT_EQ(r.total_credit, -1);
    EXPECT_NEAR(r.debit, 0, 0.001);
    EXPECT_NEAR(r.credit, 0, 0.001);
    return;
  }
  EXPECT_EQ(r.number_of_entries, r.payments);
  EXPECT_NEAR(r.total_debit, r.debit, 0.001);
  EXPECT_NEAR(r.total_credit, r.credit, 0.001);
}

}  // namespace ledger_test
