// The master data in a whole D406 file: after the first step, the
// customers' and suppliers' elements meet the tax authority's schema; and
// on the bundled sample unit every supplier with a sum is written with the
// balances of its open items.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "records/partner_files.h"
#include "tests/auditfile_ledger/unit_builder.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/auditfile_partners/partner_unit.h"

namespace {

using partners_test::name;
using partners_test::put;
using harness::Sandbox;
namespace fs = std::filesystem;

// What the pieces after the suppliers' element write, reduced to the
// empty sections the schema accepts, and the ends of the document.
const char kTail[] =
    " \t\t<TaxTable></TaxTable>\r\n"
    " \t\t<UOMTable></UOMTable>\r\n"
    " \t\t<AnalysisTypeTable></AnalysisTypeTable>\r\n"
    " \t\t<MovementTypeTable></MovementTypeTable>\r\n"
    " \t\t<Products></Products>\r\n"
    " \t\t<Owners></Owners>\r\n"
    " \t\t<Assets></Assets>\r\n"
    " </MasterFiles>\r\n"
    " <GeneralLedgerEntries></GeneralLedgerEntries>\r\n"
    " <SourceDocuments>\r\n"
    "  <SalesInvoices/>\r\n"
    "  <PurchaseInvoices/>\r\n"
    "  <Payments/>\r\n"
    "  <MovementOfGoods></MovementOfGoods>\r\n"
    " </SourceDocuments>\r\n"
    "</AuditFile>\r\n";

// Works through one D406 file: the ledgers are laid on a sandbox drive, three programs run over it
// in turn, and the result is closed with kTail before it is checked, because the programs leave
// the document open after the suppliers.
TEST(MasterDataSchema, TheElementsOfBothSidesMeetTheSchema) {
  Sandbox sb;
  ledger_test::UnitValues unit;  // no accounts: the first step's own layout is not under test here
  ledger_test::lay_unit(sb, unit);

  using builders::OpenItemValues;
  fs::path spl = partners_test::suppliers_dir(sb);
  put(spl, name(nume_ANTE_furnizori, 2026),
      builders::bytes_of(builders::make(builders::SupplierHeaderValues{.fiscal_code = "RO12345674"})));
  using SV = builders::SupplierValues;
  // The rows vary what the identifier is built from: a prefixed company code, a thirteen-digit
  // personal code, no code, a foreign code with its number, and bare country letters. The names
  // carry characters that XML must escape.
  put(spl, name(nume_FR, 2026),
      builders::bytes_of(std::vector<supplier_record>{
          builders::make(SV{1, "A & B <SRL>", "CLUJ", "RO12345678", 1, 1, 401}),
          builders::make(SV{2, "PERSOANA \"X\"", "DEJ", "1800101221144", 1, 2, 401}),
          builders::make(SV{3, "FARA COD", "ARAD", "", 0, 3, 401}),
          builders::make(SV{4, "GMBH", "BERLIN", "DE123456789", 2, 4, 401}),
          builders::make(SV{5, "AG", "ZURICH", "CH", 4, 5, 401}),
          builders::make(SV{6, "ALTII", "X", "NO", 6, 6, 401}),
      }));
  std::vector<supplier_open_item> items;
  for (uint16_t p = 1; p <= 6; ++p)
    items.push_back(builders::make_supplier_item(OpenItemValues{.partner = p, .kind = 1, .amount = 1000.0 * p}));
  // Supplier 1 now has 1000 on the credit side and 123456 on the debit side, a net of -122456
  // hundredths, so a negative balance also goes through the schema check.
  items.push_back(builders::make_supplier_item(OpenItemValues{.partner = 1, .kind = 2, .amount = 123456}));
  put(spl, name(nume_FS, 2026, 3), builders::bytes_of(items));
  // April's open items are what March closes with; the same items in both months make each
  // supplier's opening and closing balances equal.
  put(spl, name(nume_FS, 2026, 4), builders::bytes_of(items));
  put(spl, name(nume_FF, 2026, 3), "");
  put(spl, name(nume_FY, 2026, 3), builders::supplier_payments_file(1, {}));

  fs::path cst = partners_test::customers_dir(sb);
  put(cst, name(nume_ANTE_clienti, 2026),
      builders::bytes_of(builders::make(builders::CustomerHeaderValues{.fiscal_code = "12345674"})));
  using CV = builders::CustomerValues;
  // The counties cover two that must map to a region code, one that is no county at all, and two
  // rows with none given.
  put(cst, name(nume_CL, 2026),
      builders::bytes_of(std::vector<customer_record>{
          builders::make(CV{.code = 1, .name = "C & D 'SRL'", .county = "Bucuresti", .locality = "A&B",
                            .fiscal_code = "RO12345678", .category = 1}),
          builders::make(CV{.code = 2, .name = "OCAZIONALI", .county = "Satu-Mare", .locality = "CAREI",
                            .category = 0}),
          builders::make(CV{.code = 3, .name = "KUNDE", .locality = "WIEN", .fiscal_code = "AT123", .category = 5}),
          builders::make(CV{.code = 4, .name = "NIMENI", .county = "Nicaieri", .locality = "X",
                            .fiscal_code = "RO1", .category = 1}),
          builders::make(CV{.code = 5, .name = "ALTUL", .locality = "Y", .fiscal_code = "SE", .category = 8}),
      }));
  std::vector<customer_open_item> citems;
  for (uint16_t p = 1; p <= 5; ++p)
    citems.push_back(builders::make_customer_item(OpenItemValues{.partner = p, .kind = 1, .amount = 500.0 * p}));
  put(cst, name(nume_CS, 2026, 3), builders::bytes_of(citems));
  // With no open items in April, the customers have opening sums but nothing to close with, unlike
  // the suppliers.
  put(cst, name(nume_CS, 2026, 4), "");
  put(cst, name(nume_CF, 2026, 3), "");
  put(cst, name(nume_CY, 2026, 3), builders::customer_receipts_file(0, {}));

  // The order matters: each program adds its part to the same file, and the suppliers must come
  // last because kTail continues from the end of their element.
  for (const char* program : {"audflcl1", "audfcsn", "audfspn"}) {
    harness::Run r = sb.run_deliverable(program, {"C", ledger_test::params(3, 2026)}, "k");
    // An assertion, not an expectation: after a failed step the later checks would only report a
    // half-written file.
    ASSERT_EQ(r.exit_code, 0) << program << "\n" << r.last().text();
  }
  fs::path file = ledger_test::d406_dir(sb) / "406_0326.xml";
  std::string text = harness::read_file(file);
  EXPECT_NE(text.find("<Name>A &amp; B &lt;SRL&gt;</Name>"), std::string::npos);
  // Comes from customer 2, whose county is spelled "Satu-Mare" with a hyphen.
  EXPECT_NE(text.find("<Region>RO-SM</Region>"), std::string::npos);
  EXPECT_NE(text.find("<Region>RO-B</Region>"), std::string::npos);
  harness::write_file(file, text + kTail);
  EXPECT_EQ(ledger_test::not_well_formed(file), "");
  EXPECT_EQ(ledger_test::schema_errors(file), std::vector<std::string>{});
}

// ---- the sample unit ----

// The net of each supplier's open items in a file, in hundredths: credit
// items (kind 1) less debit items.
std::map<uint16_t, double> nets(const std::string& folder, const std::string& file) {
  // A supplier with no items gets no entry here; the caller's operator[] then supplies 0. Records
  // with supplier 0 are skipped, and every kind other than 1 is subtracted.
  std::map<uint16_t, double> net;
  for (const supplier_open_item& r : read_partner_file<supplier_open_item>(folder.c_str(), file.c_str()).records)
    if (r.supplier) net[r.supplier] += r.kind == 1 ? r.amount : -r.amount;
  return net;
}

std::string lei(double hundredths) {
  char t[48];
  // Adding 0.0 turns a negative zero into plain zero, so a nil balance prints "0.00" and not
  // "-0.00"; 123456 prints "1234.56".
  std::snprintf(t, sizeof t, "%.2f", hundredths / 100 + 0.0);
  return t;
}

TEST(SampleUnit, audfspn_WritesTheSuppliersOfMarchWithTheirOpenItems) {
  Sandbox sb;
  harness::Run made =
      sb.run(harness::bin_dir() / "mksample", {"sample", (harness::source_dir() / "examples/sample").string(),
                                               sb.drive('C').string()});
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  // Month 03 and year 26 follow the unit's name, which is why the file read below is 406_0326.xml.
  const std::string params = "DEMO0326001C:\\GLX70\\DEMO\\";
  for (const char* program : {"audflcl1", "audfcsn", "audfspn"}) {
    harness::Run r = sb.run_deliverable(program, {"C", params}, "k");
    ASSERT_EQ(r.exit_code, 0) << program << "\n" << r.last().text();
  }
  std::string xml = harness::read_file(sb.drive('C') / "xml" / "913572461" / "406_0326.xml");
  size_t from = xml.find(" \t\t<Suppliers>\r\n");
  // Must stop here when the element is missing, since substr with npos would throw.
  ASSERT_NE(from, std::string::npos);
  // Cutting at the suppliers' element keeps the customers written before it out of the searches
  // and the count.
  std::string section = xml.substr(from);

  // Identifiers of examples/sample/suppliers.csv by hand; balances from the
  // open items of March and of April.
  std::string folder = (sb.drive('C') / "SPL5" / "DEMO").string() + "/";
  std::map<uint16_t, double> opening = nets(folder, "26FSDEMO.F03");
  std::map<uint16_t, double> closing = nets(folder, "26FSDEMO.F04");
  struct Supplier {
    uint16_t code;
    std::string id;
  };
  const Supplier suppliers[] = {
      {1, "00924681359"}, {2, "00935791462"}, {3, "00946802575"},
      {4, "00957913684"}, {5, "01DE555000123"}, {6, "031780304000127"},
  };
  // Each search starts where the previous supplier was found, so the suppliers must also stand in
  // the order of the table.
  size_t at = 0;
  for (const Supplier& s : suppliers) {
    SCOPED_TRACE(s.code);
    // One unbroken string, with its line ends and indentation, ties both balances to this
    // supplier's identifier; a line between them would fail the match.
    std::string element = "<SupplierID>" + s.id + "</SupplierID>\r\n"
                          "         \t\t<SelfBillingIndicator>0</SelfBillingIndicator>\r\n"
                          "         \t\t<AccountID>401</AccountID>\r\n"
                          "         \t\t<OpeningCreditBalance>" + lei(opening[s.code]) + "</OpeningCreditBalance>\r\n"
                          "         \t\t<ClosingCreditBalance>" + lei(closing[s.code]) + "</ClosingCreditBalance>\r\n";
    size_t found = section.find(element, at);
    EXPECT_NE(found, std::string::npos) << section;
    if (found != std::string::npos) at = found;
  }
  size_t count = 0;
  // The closing bracket in the pattern keeps "<Suppliers>" and "<SupplierID>" from being counted.
  // The total catches a supplier written beyond the six expected, which the ordered search alone
  // would miss.
  for (size_t p = section.find("<Supplier>"); p != std::string::npos; p = section.find("<Supplier>", p + 1)) ++count;
  EXPECT_EQ(count, 6u);
}

}  // namespace
