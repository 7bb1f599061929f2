// The unit of the supplier-section program tests, laid through the
// builders: unit DEMO with its data folder C:\GLX70\DEMO\, its supplier
// ledger in C:\SPL5\DEMO\ (header fiscal code RO12345674), and its D406 file
// in C:\xml\12345674\ holding the chain's earlier sections: a skeleton
// that the published schema accepts once the later sections are added.
#pragma once
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <map>
#include <string>
#include <vector>

#include "builders/common.h"
#include "builders/partner_builders.h"
#include "records/supplier_ledger.h"
#include "tests/harness/harness.h"

namespace suppliers_test {

namespace fs = std::filesystem;

// "DEMO", month, year within the century, margin 00, viewer mode 1, folder.
inline std::string params(int month, int year = 2026) {
  char p[64];
  std::snprintf(p, sizeof p, "DEMO%02d%02d001C:\\GLX70\\DEMO\\", month, year % 100);
  return p;
}

struct LedgerValues {
  builders::SupplierHeaderValues header{.unit_name = "A SI B SRL", .fiscal_code = "RO12345674"};
  std::vector<supplier_record> suppliers;
  std::vector<expense_destination> destinations;
  std::map<int, std::vector<supplier_document>> documents;  // by month
  int year = 2026;
};

inline fs::path ledger_dir(harness::Sandbox& sb) { return sb.drive('C') / "SPL5" / "DEMO"; }

inline void lay_ledger(harness::Sandbox& sb, const LedgerValues& v) {
  fs::create_directories(sb.drive('C') / "GLX70" / "DEMO");
  builders::UnitFiles unit;
  unit.data_folder = ledger_dir(sb);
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
  char name[32];
  std::snprintf(name, sizeof name, "406_%02d%02d.xml", month, year % 100);
  return sb.drive('C') / "xml" / "12345674" / name;
}

inline std::string crlf(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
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

// What the chain has written before the supplier journal: the prolog, the
// header, empty master files and the opening of the one Journal.
inline std::vector<std::string> skeleton_start() {
  return {
      "<?xml version='1.0'?>",
      "<AuditFile xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns='mfp:anaf:dgti:d406:declaratie:v1'>",
      " <Header>",
      "  <AuditFileVersion>2.0</AuditFileVersion>",
      "  <AuditFileCountry>RO</AuditFileCountry>",
      "  <AuditFileRegion>RO-AB</AuditFileRegion>",
      "  <AuditFileDateCreated>2026-03-31</AuditFileDateCreated>",
      "  <SoftwareCompanyName>TORVA SOFT</SoftwareCompanyName>",
      "  <SoftwareID>KIVO</SoftwareID>",
      "  <SoftwareVersion>2026</SoftwareVersion>",
      "  <Company>",
      "   <RegistrationNumber>12345674</RegistrationNumber>",
      "   <Name>A SI B SRL</Name>",
      "   <Address><City>Cluj-Napoca</City><Country>RO</Country></Address>",
      "   <Contact><ContactPerson><FirstName>Ion</FirstName><LastName>Popescu</LastName></ContactPerson>"
      "<Telephone>0264123456</Telephone></Contact>",
      "   <TaxRegistration><TaxRegistrationNumber>12345674</TaxRegistrationNumber></TaxRegistration>",
      "   <BankAccount><BankAccountNumber>RO49AAAA1B31007593840000</BankAccountNumber></BankAccount>",
      "  </Company>",
      "  <DefaultCurrencyCode>RON</DefaultCurrencyCode>",
      "  <SelectionCriteria><SelectionStartDate>2026-01-01</SelectionStartDate>"
      "<SelectionEndDate>2026-03-31</SelectionEndDate></SelectionCriteria>",
      "  <HeaderComment>T</HeaderComment><SegmentIndex>1</SegmentIndex>",
      "  <TotalSegmentsInsequence>1</TotalSegmentsInsequence><TaxAccountingBasis>A</TaxAccountingBasis>",
      " </Header>",
      " <MasterFiles>",
      "  <GeneralLedgerAccounts></GeneralLedgerAccounts>",
      "  <Customers></Customers>",
      "  <Suppliers></Suppliers>",
      "  <TaxTable></TaxTable>",
      "  <UOMTable></UOMTable>",
      "  <AnalysisTypeTable></AnalysisTypeTable>",
      "  <MovementTypeTable></MovementTypeTable>",
      "  <Products></Products>",
      "  <Owners />",
      "  <Assets />",
      " </MasterFiles>",
      " <GeneralLedgerEntries>",
      "  <Journal>",
      "   <JournalID>1</JournalID>",
      "   <Description>Registru Jurnal</Description>",
      "   <Type>1</Type>",
  };
}

// Between the supplier journal and the purchase invoices: the source
// documents with the sales invoices.
inline std::vector<std::string> skeleton_middle() {
  return {" <SourceDocuments>", "  <SalesInvoices></SalesInvoices>"};
}

// After the purchase invoices: the payments and the end of the document.
inline std::vector<std::string> skeleton_end() {
  return {"  <Payments></Payments>", "  <MovementOfGoods></MovementOfGoods>", " </SourceDocuments>",
          "</AuditFile>"};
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
