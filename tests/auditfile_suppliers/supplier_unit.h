// The unit of the supplier-section program tests, laid through the
// builders in the partner-section tests' folders (partner_unit.h): its
// supplier ledger (header fiscal code RO12345674) and its D406 file holding
// the chain's earlier sections, a skeleton that the published schema
// accepts once the later sections are added.
#pragma once
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <map>
#include <string>
#include <vector>

#include "builders/common.h"
#include "builders/partner_builders.h"
#include "records/supplier_ledger.h"
#include "tests/auditfile_customers/d406_document.h"
#include "tests/auditfile_partners/partner_unit.h"
#include "tests/harness/harness.h"

namespace suppliers_test {

namespace fs = std::filesystem;

// "DEMO", month, year within the century, margin 00, viewer mode 1, folder.
inline std::string params(int month, int year = 2026) { return partners_test::params(month, year); }
using partners_test::crlf;

struct LedgerValues {
  builders::SupplierHeaderValues header{.unit_name = "A SI B SRL", .fiscal_code = "RO12345674"};
  std::vector<supplier_record> suppliers;
  std::vector<expense_destination> destinations;
  std::map<int, std::vector<supplier_document>> documents;  // by month
  int year = 2026;
};

inline void lay_ledger(harness::Sandbox& sb, const LedgerValues& v) {
  fs::create_directories(sb.drive('C') / "GLX70" / "DEMO");
  builders::UnitFiles unit;
  unit.data_folder = partners_test::suppliers_dir(sb);
  unit.unit = "DEMO";
  unit.year = v.year;
  fs::create_directories(unit.data_folder);
  auto put = [&](const char* tmpl, int month, const std::string& bytes) {
    harness::write_file(unit.data_folder / unit.name(tmpl, month).c_str(), bytes);
  };
  put(nume_ANTE_furnizori, -1, builders::bytes_of(builders::make(v.header)));
  put(nume_FR, -1, builders::bytes_of(v.suppliers));
  put(nume_DS_furnizori, -1, builders::bytes_of(v.destinations));
  for (const auto& [month, docs] : v.documents) put(nume_FF, month, builders::bytes_of(docs));
}

inline fs::path d406_path(harness::Sandbox& sb, int month, int year = 2026) {
  return partners_test::d406_file(sb, month, year);
}

// The ledger, and the D406 file of the month holding `d406` (its folder
// made); returns the file's path.
inline fs::path lay_unit(harness::Sandbox& sb, const LedgerValues& v, int month, const std::string& d406) {
  lay_ledger(sb, v);
  fs::path file = d406_path(sb, month, v.year);
  fs::create_directories(file.parent_path());
  harness::write_file(file, d406);
  return file;
}

// What the chain's earlier pieces leave before the supplier journal of the
// month (harness::d406_prefix): the header, empty master files, the
// journal step's entries' totals, no Journal open yet.
inline std::string before_journal(int month = 3) { return customers_test::d406_before("audfspn2", month); }

// Between the supplier journal and the purchase invoices: the source
// documents with the sales invoices, as the customer pieces write them for
// a month without customer documents.
inline std::vector<std::string> skeleton_middle() {
  return {"    <SourceDocuments>", "        <SalesInvoices>", "        </SalesInvoices>"};
}

// After the purchase invoices: the payments and the end of the document,
// as the payments pieces write them for a period without payments.
inline std::vector<std::string> skeleton_end() {
  return {"    <Payments>", "     </Payments>", "     <MovementOfGoods>", "     </MovementOfGoods>",
          " </SourceDocuments>", "</AuditFile>"};
}

inline void append_lines(const fs::path& file, const std::vector<std::string>& lines) {
  harness::write_file(file, harness::read_file(file) + crlf(lines));
}

// A D406 section read back: the purchase invoices' totals and what their
// entries hold.
struct PurchaseInvoicesRead {
  int headers = 0;           // how many NumberOfEntries the section holds
  double number_of_entries = 0;
  double total_debit = 0;
  double total_credit = 0;
  double entries = 0;        // Invoice elements
  double amounts = 0;        // sum of their InvoiceLineAmount/Amount
};

inline PurchaseInvoicesRead read_purchase_invoices(const fs::path& file) {
  PurchaseInvoicesRead r;
  std::string text = harness::read_file(file);
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "d406", nullptr, XML_PARSE_NONET);
  if (!doc) return r;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  xmlXPathRegisterNs(ctx, BAD_CAST "d", BAD_CAST "mfp:anaf:dgti:d406:declaratie:v1");
  auto number = [&](const char* expr) {
    xmlXPathObjectPtr o = xmlXPathEvalExpression(BAD_CAST expr, ctx);
    double v = o ? xmlXPathCastToNumber(o) : -1;
    if (o) xmlXPathFreeObject(o);
    return v;
  };
  const std::string at = "/d:AuditFile/d:SourceDocuments/d:PurchaseInvoices/";
  r.headers = static_cast<int>(number(("count(" + at + "d:NumberOfEntries)").c_str()));
  r.number_of_entries = number(("sum(" + at + "d:NumberOfEntries)").c_str());
  r.total_debit = number(("sum(" + at + "d:TotalDebit)").c_str());
  r.total_credit = number(("sum(" + at + "d:TotalCredit)").c_str());
  r.entries = number(("count(" + at + "d:Invoice)").c_str());
  r.amounts = number(("sum(" + at + "d:Invoice/d:InvoiceLine/d:InvoiceLineAmount/d:Amount)").c_str());
  xmlXPathFreeContext(ctx);
  xmlFreeDoc(doc);
  return r;
}

}  // namespace suppliers_test
