// January 2026 of a firm that applies VAT on collection, laid record by
// record as its books hold them, through the monthly launcher (runr426l):
// a domestic purchase paid by the bank, an import of goods from outside
// the EU whose VAT was paid at customs (its own note), the import's
// supplier revalued by a row of note 905 that posts no document
// (6651 = 401), that supplier paid by a note that also holds the exchange
// difference (401 = 5121 and 6651 = 5121 for one register entry), a sale
// received by the bank and an invoice the firm issues to itself. The file
// passes the schema and the chain's read-back, and says each of these as
// the authority's lists and the books say it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "builders/ledger_files.h"
#include "builders/partner_builders.h"
#include "builders/unit_chart_files.h"
#include "records/customer_ledger.h"
#include "records/declaration.h"
#include "records/supplier_ledger.h"
#include "tests/auditfile_ledger/hand_laid_books.h"
#include "tests/auditfile_ledger/payments_unit.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/d406_readback.h"
#include "tests/harness/d406_references.h"

namespace {

using namespace ledger_test;
using builders::Note;
using builders::Paid;

constexpr int kMonthYear = 2026;

constexpr uint16_t kDomesticSupplier = 1, kImportSupplier = 2;
constexpr uint16_t kMonthCustomer = 1, kMonthItself = 2;

std::string month_name(const char* tmpl, int month = 1) {
  return patch_name(tmpl, {.unit = "DEMO", .year = kMonthYear, .month = month}).text;
}

void lay_month(harness::Sandbox& sb) {
  HandLaidBooks b;
  b.account("1012").opening_credit = 20000.00;
  b.account("5121").opening_debit = 20000.00;
  std::vector<supplier_document> purchases;
  std::vector<customer_invoice> sales;
  std::vector<Paid> payments, receipts;
  const auto h = [](double lei) { return builders::hundredths(lei); };

  // Invoice 501 of the domestic supplier, 1,000.00 + 21 %, paid by the
  // bank on the 15th (register entry 101).
  purchases.push_back(builders::supplier_line({.partner = kDomesticSupplier, .number = 501, .day = 5,
                                               .value_with_vat = h(1210.00), .vat_amount = h(210.00),
                                               .vat_rate = 21, .destination = 1}));
  b.post(1, 905, "371", "401", 1000.00, 5, kDomesticSupplier);
  b.post(1, 905, "44281", "401", 210.00, 5, kDomesticSupplier);
  b.entry(1, true, false, "401", 1210.00, 15, 101, kDomesticSupplier, 0);
  b.post(1, b.note_number(), "401", "5121", 1210.00, 15, kDomesticSupplier);
  payments.push_back({kDomesticSupplier, h(1210.00), {{1, 501}}});

  // Import 601 from outside the EU, 5,000.00 of goods; its VAT paid at
  // customs by a note of its own.
  purchases.push_back(builders::supplier_line({.partner = kImportSupplier, .number = 601, .day = 8,
                                               .value_with_vat = h(5000.00), .vat_rate = 0, .destination = 1}));
  b.post(1, 905, "371", "401", 5000.00, 8, kImportSupplier);
  b.post(1, b.note_number(), "4426", "5121", 1050.00, 8);
  // The supplier's balance revalued at the month's rate: a row of note 905
  // naming it, no document.
  b.post(1, 905, "6651", "401", 40.00, 12, kImportSupplier);
  // Paid on the 20th: the register's 5,100.00 is the 5,040.00 owed and the
  // exchange difference, both in the payment's note.
  b.entry(1, true, false, "401", 5100.00, 20, 9102, kImportSupplier, 0);
  const uint16_t shared = b.note_number();
  b.post(1, shared, "401", "5121", 5040.00, 20, kImportSupplier);
  b.post(1, shared, "6651", "5121", 60.00, 20);
  payments.push_back({kImportSupplier, h(5040.00), {{1, 601}}});

  // Invoice 1001 to the customer, 2,000.00 + 21 %, received on the 25th;
  // invoice 1002 of the firm to itself, 100.00 + 21 %, left open.
  sales.push_back(builders::invoice_line({.partner = kMonthCustomer, .number = 1001, .day = 7,
                                          .value_with_vat = h(2420.00), .vat_amount = h(420.00), .vat_rate = 21,
                                          .destination = 1}));
  b.post(1, 915, "4111", "707", 2000.00, 7, kMonthCustomer);
  b.post(1, 915, "4111", "44282", 420.00, 7, kMonthCustomer);
  b.entry(1, true, true, "4111", 2420.00, 25, 102, 0, kMonthCustomer);
  b.post(1, b.note_number(), "5121", "4111", 2420.00, 25, kMonthCustomer);
  receipts.push_back({kMonthCustomer, h(2420.00), {{1, 1001}}});
  sales.push_back(builders::invoice_line({.partner = kMonthItself, .number = 1002, .day = 28,
                                          .value_with_vat = h(121.00), .vat_amount = h(21.00), .vat_rate = 21,
                                          .destination = 1}));
  b.post(1, 915, "4111", "707", 100.00, 28, kMonthItself);
  b.post(1, 915, "4111", "44282", 21.00, 28, kMonthItself);

  UnitValues unit;
  unit.year = kMonthYear;
  unit.declaration.vat_on_collection = true;
  unit.declaration.manager = "MARIA DEMOIANU";
  for (auto& [symbol, a] : b.accounts) unit.accounts.push_back(a);
  lay_unit(sb, unit);
  builders::UnitFiles gl;
  gl.data_folder = unit_dir(sb);
  gl.unit = "DEMO";
  gl.year = kMonthYear;
  builders::write_journal(gl, 1, b.journal[1]);
  write_register(sb, 1, b.registers[1], kMonthYear);
  std::vector<std::string> symbols;
  for (const auto& [symbol, a] : b.accounts) symbols.push_back(symbol);
  builders::write_unit_chart(gl, 0, builders::chart_of(symbols));

  const auto suppliers_dir = sb.drive('C') / "SPL5" / "DEMO";
  put_ledger_file(suppliers_dir, month_name(nume_ANTE_furnizori),
      builders::bytes_of(builders::make(builders::SupplierHeaderValues{.unit_name = "FIRMA DE PROBA SRL",
                                                                       .fiscal_code = "RO12345674"})));
  put_ledger_file(suppliers_dir, month_name(nume_FR),
      builders::bytes_of(std::vector<supplier_record>{
          builders::make(builders::SupplierValues{.code = kDomesticSupplier, .name = "FURNIZOR INTERN SRL",
                                                  .locality = "DEJ", .fiscal_code = "RO87654329", .category = 1,
                                                  .ordinal = 1, .account = 401}),
          builders::make(builders::SupplierValues{.code = kImportSupplier, .name = "SWISS GOODS AG",
                                                  .locality = "ZURICH", .fiscal_code = "CHE123456789",
                                                  .category = 4, .ordinal = 2, .account = 401})}));
  put_ledger_file(suppliers_dir, month_name(nume_DS_furnizori),
      builders::bytes_of(std::vector<expense_destination>{
          builders::make(builders::ExpenseDestinationValues{.code = 1, .text = "MARFURI", .account = "371"})}));
  put_ledger_file(suppliers_dir, month_name(nume_FF), builders::bytes_of(purchases));
  put_ledger_file(suppliers_dir, month_name(nume_FY), builders::supplier_payments_file(2, payments));
  put_ledger_file(suppliers_dir, month_name(nume_FS), "");
  // The ledger keeps the invoice's lei: paid 5,040.00 for 5,000.00, it holds
  // 40.00 the other way, which the journal's revaluation makes up.
  put_ledger_file(suppliers_dir, month_name(nume_FS, 2),
                 builders::bytes_of(std::vector<supplier_open_item>{builders::make_supplier_item(
                     {.partner = kImportSupplier, .kind = 2, .type = 1, .number = 601, .day = 8, .month = 1,
                      .year = 26, .amount = h(40.00)})}));

  const auto customers_dir = sb.drive('C') / "CST5" / "DEMO";
  put_ledger_file(customers_dir, month_name(nume_ANTE_clienti),
      builders::bytes_of(builders::make(builders::CustomerHeaderValues{.fiscal_code = "12345674"})));
  put_ledger_file(customers_dir, month_name(nume_CL),
      builders::bytes_of(std::vector<customer_record>{
          builders::make(builders::CustomerValues{.code = kMonthCustomer, .name = "CLIENT PROBA SRL", .county = "Cluj",
                                                  .locality = "DEJ", .street = "STR. MARE", .street_number = "1",
                                                  .fiscal_code = "14399840", .category = 1, .name_rank = 1,
                                                  .account = 4111}),
          builders::make(builders::CustomerValues{.code = kMonthItself, .name = "FIRMA DE PROBA SRL",
                                                  .county = "Bucuresti", .locality = "BUCURESTI",
                                                  .street = "STR. LUNGA", .street_number = "12",
                                                  .fiscal_code = "RO12345674", .category = 1, .name_rank = 2,
                                                  .account = 4111})}));
  put_ledger_file(customers_dir, month_name(nume_DS_clienti),
      builders::bytes_of(std::vector<revenue_destination>{
          builders::make(builders::RevenueDestinationValues{.code = 1, .text = "VANZARI", .account = "707"})}));
  put_ledger_file(customers_dir, month_name(nume_CF), builders::bytes_of(sales));
  put_ledger_file(customers_dir, month_name(nume_CG), "");
  put_ledger_file(customers_dir, month_name(nume_CY), builders::customer_receipts_file(2, receipts));
  put_ledger_file(customers_dir, month_name(nume_CS), "");
  put_ledger_file(customers_dir, month_name(nume_CS, 2),
      builders::bytes_of(std::vector<customer_open_item>{builders::make_customer_item(
          {.partner = kMonthItself, .kind = 1, .type = 1, .number = 1002, .day = 28, .month = 1, .year = 26,
           .amount = h(121.00)})}));
}

// The element `tag` of the file whose child `key` holds `value`.
std::string month_element(const std::string& xml, const std::string& tag, const std::string& key,
                         const std::string& value) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">", wanted = "<" + key + ">" + value + "</" + key + ">";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    const std::string e = xml.substr(at, xml.find(close, at) - at);
    if (e.find(wanted) != std::string::npos) return e;
  }
  return {};
}

// The texts of a child element, in order.
std::vector<std::string> month_texts(const std::string& xml, const std::string& tag) {
  std::vector<std::string> v;
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    const size_t from = at + open.size();
    v.push_back(xml.substr(from, xml.find(close, from) - from));
  }
  return v;
}

TEST(HandLaidMonth, runr426l_OneFirmReadOneWay) {
  harness::Sandbox sb;
  lay_month(sb);
  const harness::Run r = sb.run_deliverable("runr426l", {"C", params(1, kMonthYear)}, std::string(400, '\r'));
  std::string screens;
  for (const harness::Screen& s : r.screens) screens += s.text() + "\n";
  ASSERT_EQ(r.exit_code, 0) << screens;
  const fs::path file = d406_dir(sb) / "406_0126.xml";
  ASSERT_TRUE(fs::exists(file)) << screens;
  EXPECT_EQ(schema_errors(file), std::vector<std::string>{});
  const std::string xml = harness::read_file(file);
  const harness::D406Readback back = harness::read_d406_back(xml);
  for (const std::string& e : back.errors) ADD_FAILURE() << e;
  for (const std::string& f : harness::d406_transaction_id_faults(xml)) ADD_FAILURE() << f;
  for (const std::string& f : harness::d406_reference_faults(xml)) ADD_FAILURE() << f;

  // The manager typed first name, then surname.
  EXPECT_EQ(month_texts(xml, "FirstName"), std::vector<std::string>{"MARIA"});
  EXPECT_EQ(month_texts(xml, "LastName"), std::vector<std::string>{"DEMOIANU"});

  // Each payment line on the side its account moves in its note: the
  // supplier's 401 debited (D), the customer's 4111 credited (C).
  const std::string paid = month_element(xml, "Payment", "PaymentRefNo", "101");
  EXPECT_EQ(month_texts(paid, "DebitCreditIndicator"), std::vector<std::string>{"D"}) << paid;
  const std::string received = month_element(xml, "Payment", "PaymentRefNo", "102");
  EXPECT_EQ(month_texts(received, "DebitCreditIndicator"), std::vector<std::string>{"C"}) << received;
  // The payment whose note holds its exchange difference: the supplier's
  // part settling its invoice, then the difference, both debited.
  const std::string shared = month_element(xml, "Payment", "PaymentRefNo", "9102");
  EXPECT_EQ(month_texts(shared, "AccountID"), (std::vector<std::string>{"401", "6651"})) << shared;
  EXPECT_EQ(month_texts(shared, "DebitCreditIndicator"), (std::vector<std::string>{"D", "D"})) << shared;
  EXPECT_EQ(month_texts(shared, "SourceDocumentID"), std::vector<std::string>{"601"}) << shared;
  EXPECT_EQ(month_texts(shared, "Amount"), (std::vector<std::string>{"5040.00", "0.00", "60.00", "0.00"})) << shared;

  // The revaluation row is a transaction of the journal, on the
  // supplier's 401 with its identifier.
  EXPECT_NE(xml.find("<AccountID>6651</AccountID>"), std::string::npos);

  // Sales under VAT on collection take the system's code of their rate;
  // every line's percentage is its code's.
  const std::string sale = month_element(xml, "Invoice", "InvoiceNo", "1001");
  EXPECT_EQ(month_texts(sale, "TaxCode"), std::vector<std::string>{"310350"}) << sale;
  EXPECT_EQ(month_texts(sale, "TaxPercentage"), std::vector<std::string>{"21"}) << sale;
  EXPECT_EQ(month_texts(sale, "InvoiceType"), std::vector<std::string>{"380"});

  // The invoice to itself is a self-invoice.
  const std::string self = month_element(xml, "Invoice", "InvoiceNo", "1002");
  EXPECT_EQ(month_texts(self, "InvoiceType"), std::vector<std::string>{"389"}) << self;
  EXPECT_EQ(month_texts(self, "SelfBillingIndicator"), std::vector<std::string>{"389"}) << self;

  // The import bears no VAT of its own invoice: the generic code at 0 %.
  const std::string import = month_element(xml, "Invoice", "InvoiceNo", "601");
  EXPECT_EQ(month_texts(import, "TaxType"), std::vector<std::string>{"000"}) << import;
  EXPECT_EQ(month_texts(import, "TaxCode"), std::vector<std::string>{"000000"}) << import;
  EXPECT_EQ(month_texts(import, "TaxPercentage"), std::vector<std::string>{"0"}) << import;
}

}  // namespace
