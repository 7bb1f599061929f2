// A micro firm's fourth quarter of 2025, laid record by record as its
// books hold them, through the quarterly launcher of August-December 2025
// (runr4062): its declaration record (a quarterly filer), the account
// archive, the three months' journals (the partner documents under notes
// 905 and 915, the registers' notes, the firm's own notes), the cash and
// bank registers, both partner ledgers (partners, documents, payments and
// open items) and its chart. A supplier invoice of 3,000.00 + 21 % whose
// advance was paid on 4091 in October and set against it by a note in
// November, a customer's advance on 419 set against its invoice, invoices
// of September paid in the quarter (one of an EU supplier whose code lacks
// its country, one of a customer outside the EU without a code), a note
// of two compensations, a compensation dated in November in December's
// journal, a bank receipt of the amount of a compensation of the same
// partner and month, cash and bank payments. The advances are set against
// their invoices by ordinary notes, or by rows of the partner documents'
// notes beside the final invoices (as the ledgers' postings leave them);
// or the supplier's advance is an invoice of its own, reversed by a storno
// line of the final invoice. The quarter's file, and November's of the
// same firm filing monthly, pass the schema and the chain's read-back (each
// partner's balance under its own account as the ledger holds it), and
// each payment names its own documents.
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
using builders::LineValues;
using builders::Note;
using builders::OpenItemValues;
using builders::Paid;

constexpr int kYear = 2025;

// The firm's partner codes.
constexpr uint16_t kAdvancedSupplier = 1;  // FURNIZOR AVANS SRL, RO87654329
constexpr uint16_t kMixedPartner = 2;      // a supplier and a customer, compensated
constexpr uint16_t kOldSupplier = 3;       // its invoice of September, paid in October
constexpr uint16_t kAdvancingCustomer = 1; // CLIENT AVANS SRL, 18590001
// Foreign partners whose identifiers take their country from their data:
// an EU supplier whose code is written without its country, a customer
// outside the EU without a code.
constexpr uint16_t kEuSupplier = 4;
constexpr uint16_t kSwissCustomer = 3;

std::string ledger_name(const char* tmpl, int month = 1, int year = kYear) {
  return patch_name(tmpl, {.unit = "DEMO", .year = year, .month = month}).text;
}

// The numbers of two of the firm's notes.
struct Laid {
  uint16_t both;  // two compensations of 10.12
  uint16_t late;  // a compensation dated in November, entered in December's journal
};

// Where the advances are set against their final invoices: an ordinary
// note of their own, or a row of note 905 (401 = 4091) and of note 915
// (419 = 4111) beside the invoice's postings; or the supplier's advance
// is an invoice of its own (4091 = 401 and its VAT, paid by the bank),
// reversed by a storno line of the final invoice on 4091 (the customer's
// by an ordinary note).
enum class Reversal { own_note, document_notes, advance_invoice };

// `vat_period` 3: a quarterly filer (its D406 quarterly too); 1 monthly.
Laid lay_firm(harness::Sandbox& sb, Reversal reversal, uint8_t vat_period = 3) {
  HandLaidBooks b;
  // 1 January: the capital in the bank and the cash.
  b.account("1012").opening_credit = 12000.00;
  b.account("5121").opening_debit = 11000.00;
  b.account("5311").opening_debit = 1000.00;
  // September: supplier 3's invoice 20 of 15.09 (1,000.00 + 210.00),
  // open on 1 October; its VAT deducted in the third quarter.
  b.post(9, 905, "371", "401", 1000.00, 15, kOldSupplier);
  b.post(9, 905, "44281", "401", 210.00, 15, kOldSupplier);
  // Supplier 4's acquisition of September (its VAT self-assessed) and
  // customer 3's export, open on 1 October.
  b.post(9, 905, "371", "401", 2000.00, 20, kEuSupplier);
  b.post(9, 915, "4111", "707", 1500.00, 22, kSwissCustomer);
  b.post(9, 1, "4426", "44281", 210.00, 30);
  b.post(9, 2, "4424", "4426", 210.00, 30);
  const auto suppliers_dir = sb.drive('C') / "SPL5" / "DEMO";
  const auto customers_dir = sb.drive('C') / "CST5" / "DEMO";

  std::map<int, std::vector<supplier_document>> purchases;
  std::map<int, std::vector<customer_invoice>> sales;
  std::map<int, std::vector<Paid>> payments, receipts;
  // A document line and its postings (note 905 or 915): net on the
  // destination's account, VAT on 44281 or 44282, the whole on the
  // partner's own account.
  auto purchase = [&](int month, int day, uint16_t supplier, uint32_t number, uint8_t destination,
                      const std::string& account, double net, uint8_t rate) {
    const double vat = net * rate / 100;
    purchases[month].push_back(builders::supplier_line({.partner = supplier, .type = 1, .number = number,
                                                        .day = static_cast<uint8_t>(day),
                                                        .value_with_vat = builders::hundredths(net + vat),
                                                        .vat_amount = builders::hundredths(vat), .vat_rate = rate,
                                                        .destination = destination}));
    b.post(month, 905, account, "401", net, day, supplier);
    if (vat != 0) b.post(month, 905, "44281", "401", vat, day, supplier);
  };
  auto sale = [&](int month, int day, uint16_t customer, uint32_t number, double net, uint8_t rate) {
    const double vat = net * rate / 100;
    sales[month].push_back(builders::invoice_line({.partner = customer, .type = 1, .number = number,
                                                   .day = static_cast<uint8_t>(day),
                                                   .value_with_vat = builders::hundredths(net + vat),
                                                   .vat_amount = builders::hundredths(vat), .vat_rate = rate,
                                                   .destination = 1}));
    b.post(month, 915, "4111", "707", net, day, customer);
    if (vat != 0) b.post(month, 915, "4111", "44282", vat, day, customer);
  };
  auto hundredths = [](double lei) { return builders::hundredths(lei); };
  // An open item of 2025 (kind 1 the partner's own side, 2 the other way).
  const auto item = [&](uint16_t partner, uint8_t kind, uint8_t type, uint32_t number, int day, int month,
                        double lei) {
    return OpenItemValues{.partner = partner, .kind = kind, .type = type, .number = number,
                          .day = static_cast<uint8_t>(day), .month = static_cast<uint8_t>(month), .year = 25,
                          .amount = hundredths(lei)};
  };
  const auto supplier_item = [&](auto... v) { return builders::make_supplier_item(item(v...)); };
  const auto customer_item = [&](auto... v) { return builders::make_customer_item(item(v...)); };

  // October.
  b.paid(10, true, false, "401", 1210.00, 3, 101, kOldSupplier, 0);
  payments[10].push_back({kOldSupplier, hundredths(1210.00), {{1, 20}}});
  if (reversal == Reversal::advance_invoice) {
    purchase(10, 6, kAdvancedSupplier, 7000, 3, "4091", 3000.00, 21);
    b.paid(10, true, false, "401", 3630.00, 6, 102, kAdvancedSupplier, 0);
    payments[10].push_back({kAdvancedSupplier, hundredths(3630.00), {{1, 7000}}});
  } else {
    b.paid(10, true, false, "4091", 3630.00, 6, 102, kAdvancedSupplier, 0);  // the advance
    payments[10].push_back({kAdvancedSupplier, hundredths(3630.00)});
  }
  b.paid(10, true, true, "419", 2420.00, 8, 103, 0, kAdvancingCustomer);  // the customer's advance
  receipts[10].push_back({kAdvancingCustomer, hundredths(2420.00)});
  sale(10, 10, kMixedPartner, 1001, 1000.00, 21);
  b.paid(10, true, false, "401", 2000.00, 20, 105, kEuSupplier, 0);
  payments[10].push_back({kEuSupplier, hundredths(2000.00), {{1, 30}}});
  // November: the invoice the advance paid, set against it by a note;
  // the customer's invoice, its advance set against it.
  const auto reverse = [&](uint16_t documents, const std::string& debit, const std::string& credit, double lei,
                           int day, uint16_t partner) {
    if (reversal == Reversal::document_notes) b.post(11, documents, debit, credit, lei, day, partner);
    else b.note(11, debit, credit, lei, day, partner);
  };
  purchase(11, 5, kAdvancedSupplier, 7001, 1, "371", 3000.00, 21);
  if (reversal == Reversal::advance_invoice) {
    purchase(11, 5, kAdvancedSupplier, 7001, 3, "4091", -3000.00, 21);
  } else {
    reverse(905, "401", "4091", 3630.00, 5, kAdvancedSupplier);
    payments[11].push_back({kAdvancedSupplier, hundredths(3630.00), {{1, 7001}, {4, 102}}});
  }
  sale(11, 12, kAdvancingCustomer, 1002, 2000.00, 21);
  reverse(915, "419", "4111", 2420.00, 12, kAdvancingCustomer);
  receipts[11].push_back({kAdvancingCustomer, hundredths(2420.00), {{1, 1002}, {4, 103}}});
  purchase(11, 15, kMixedPartner, 8001, 2, "628", 500.00, 21);
  purchase(11, 20, kMixedPartner, 8002, 2, "628", 100.00, 21);
  b.paid(11, true, true, "4111", 1500.00, 20, 106, 0, kSwissCustomer);
  receipts[11].push_back({kSwissCustomer, hundredths(1500.00), {{1, 2001}}});
  // December: partner 2's invoice 1003 set against its own 8001 by a
  // compensation, then half of its invoice 1001 through the bank, of the
  // same amount (the ledger's records in that order); a service of
  // supplier 3 paid in cash.
  sale(12, 2, kMixedPartner, 1003, 500.00, 21);
  purchase(12, 3, kMixedPartner, 8003, 2, "628", 200.00, 21);
  // One note of two compensations: 8001 against 1003, 8003 against part
  // of 1001.
  const uint16_t both = b.next++;
  b.post(12, both, "401", "4111", 605.00, 10, kMixedPartner);
  payments[12].push_back({kMixedPartner, hundredths(605.00), {{1, 8001}}});
  receipts[12].push_back({kMixedPartner, hundredths(605.00), {{1, 1003}}});
  b.post(12, both, "401", "4111", 242.00, 10, kMixedPartner);
  payments[12].push_back({kMixedPartner, hundredths(242.00), {{1, 8003}}});
  receipts[12].push_back({kMixedPartner, hundredths(242.00), {{1, 1001}}});
  b.paid(12, true, true, "4111", 605.00, 15, 104, 0, kMixedPartner);
  receipts[12].push_back({kMixedPartner, hundredths(605.00), {{1, 1001}}});
  // A compensation of 28.11 entered in December's journal: the journal
  // and the payments both list it under its own date.
  const uint16_t late = b.next;
  b.note(12, "401", "4111", 121.00, 28, kMixedPartner, 11);
  payments[12].push_back({kMixedPartner, hundredths(121.00), {{1, 8002}}});
  receipts[12].push_back({kMixedPartner, hundredths(121.00), {{1, 1001}}});
  purchase(12, 1, kOldSupplier, 21, 2, "628", 200.00, 21);
  b.paid(12, false, false, "401", 242.00, 5, 1, kOldSupplier, 0);
  payments[12].push_back({kOldSupplier, hundredths(242.00), {{1, 21}}});
  // The quarter's VAT: the pending VAT to its accounts each month, then
  // the quarter settled.
  double deductible = 0, collected = 0;
  for (int m = 10; m <= 12; ++m) {
    const double d = b.account("44281").debit[static_cast<size_t>(m - 1)];
    const double c = b.account("44282").credit[static_cast<size_t>(m - 1)];
    if (d != 0) b.note(m, "4426", "44281", d, m == 11 ? 30 : 31);
    if (c != 0) b.note(m, "44282", "4427", c, m == 11 ? 30 : 31);
    deductible += d;
    collected += c;
  }
  // More deducted than collected: the rest to recover.
  b.note(12, "4427", "4426", collected, 31);
  b.note(12, "4424", "4426", deductible - collected, 31);

  // The general ledger.
  UnitValues unit;
  unit.year = kYear;
  unit.edition = &decl_aug_dec_2025;
  unit.declaration.vat_period = vat_period;
  unit.header.balance_variant = 2;  // a micro entity
  for (auto& [symbol, a] : b.accounts) unit.accounts.push_back(a);
  lay_unit(sb, unit);
  builders::UnitFiles gl;
  gl.data_folder = unit_dir(sb);
  gl.unit = "DEMO";
  gl.year = kYear;
  for (const auto& [month, notes] : b.journal) builders::write_journal(gl, month, notes);
  for (int m = 10; m <= 12; ++m) write_register(sb, m, b.registers[m], kYear);
  std::vector<std::string> symbols;
  for (const auto& [symbol, a] : b.accounts) symbols.push_back(symbol);
  builders::write_unit_chart(gl, 0, builders::chart_of(symbols));

  // The supplier ledger.
  put_ledger_file(suppliers_dir, ledger_name(nume_ANTE_furnizori),
      builders::bytes_of(builders::make(builders::SupplierHeaderValues{.unit_name = "A SI B SRL",
                                                                       .fiscal_code = "RO12345674"})));
  put_ledger_file(suppliers_dir, ledger_name(nume_FR),
      builders::bytes_of(std::vector<supplier_record>{
          builders::make(builders::SupplierValues{.code = kAdvancedSupplier, .name = "FURNIZOR AVANS SRL",
                                                  .locality = "CLUJ-NAPOCA", .fiscal_code = "RO87654329",
                                                  .category = 1, .ordinal = 1, .account = 401}),
          builders::make(builders::SupplierValues{.code = kMixedPartner, .name = "PARTENER MIXT SRL",
                                                  .locality = "DEJ", .fiscal_code = "RO18590001", .category = 1,
                                                  .ordinal = 2, .account = 401}),
          builders::make(builders::SupplierValues{.code = kOldSupplier, .name = "SERVICII VECHI SRL",
                                                  .locality = "TURDA", .fiscal_code = "12345682", .category = 1,
                                                  .ordinal = 3, .account = 401}),
          builders::make(builders::SupplierValues{.code = kEuSupplier, .name = "LIEFERANT DEMO GMBH",
                                                  .locality = "GERMANIA", .fiscal_code = "999000111", .category = 2,
                                                  .ordinal = 4, .account = 401})}));
  put_ledger_file(suppliers_dir, ledger_name(nume_DS_furnizori),
      builders::bytes_of(std::vector<expense_destination>{
          builders::make(builders::ExpenseDestinationValues{.code = 1, .text = "MARFURI", .account = "371"}),
          builders::make(
              builders::ExpenseDestinationValues{.code = 2, .text = "SERVICII", .account = "628", .services = 1}),
          builders::make(builders::ExpenseDestinationValues{.code = 3, .text = "AVANSURI", .account = "4091"})}));
  for (int m = 10; m <= 12; ++m) {
    put_ledger_file(suppliers_dir, ledger_name(nume_FF, m), builders::bytes_of(purchases[m]));
    put_ledger_file(suppliers_dir, ledger_name(nume_FY, m), builders::supplier_payments_file(2, payments[m]));
  }
  put_ledger_file(suppliers_dir, ledger_name(nume_FS, 1), "");
  put_ledger_file(suppliers_dir, ledger_name(nume_FS, 10),
      builders::bytes_of(std::vector<supplier_open_item>{supplier_item(kOldSupplier, 1, 1, 20, 15, 9, 1210.00),
                                                         supplier_item(kEuSupplier, 1, 1, 30, 20, 9, 2000.00)}));
  std::vector<supplier_open_item> november_items;
  if (reversal != Reversal::advance_invoice)
    november_items.push_back(supplier_item(kAdvancedSupplier, 2, 4, 102, 6, 10, 3630.00));
  put_ledger_file(suppliers_dir, ledger_name(nume_FS, 11), builders::bytes_of(november_items));
  put_ledger_file(suppliers_dir, ledger_name(nume_FS, 12),
      builders::bytes_of(std::vector<supplier_open_item>{supplier_item(kMixedPartner, 1, 1, 8001, 15, 11, 605.00),
                                                         supplier_item(kMixedPartner, 1, 1, 8002, 20, 11, 121.00)}));
  put_ledger_file(suppliers_dir, ledger_name(nume_FS, 1, kYear + 1), "");

  // The customer ledger.
  put_ledger_file(customers_dir, ledger_name(nume_ANTE_clienti),
      builders::bytes_of(builders::make(builders::CustomerHeaderValues{.fiscal_code = "12345674"})));
  put_ledger_file(customers_dir, ledger_name(nume_CL),
      builders::bytes_of(std::vector<customer_record>{
          builders::make(builders::CustomerValues{.code = kAdvancingCustomer, .name = "CLIENT AVANS SRL",
                                                  .county = "Cluj", .locality = "DEJ", .street = "STR. MARE",
                                                  .street_number = "1", .fiscal_code = "14399840", .category = 1,
                                                  .name_rank = 1, .account = 4111}),
          builders::make(builders::CustomerValues{.code = kMixedPartner, .name = "PARTENER MIXT SRL",
                                                  .county = "Cluj", .locality = "DEJ", .street = "STR. MICA",
                                                  .street_number = "2", .fiscal_code = "RO18590001", .category = 1,
                                                  .name_rank = 2, .account = 4111}),
          builders::make(builders::CustomerValues{.code = kSwissCustomer, .name = "SWISS DEMO AG", .county = "CH",
                                                  .locality = "ZURICH", .street = "BAHNHOFSTRASSE",
                                                  .street_number = "3", .category = 4, .name_rank = 3,
                                                  .account = 4111})}));
  put_ledger_file(customers_dir, ledger_name(nume_DS_clienti),
      builders::bytes_of(std::vector<revenue_destination>{
          builders::make(builders::RevenueDestinationValues{.code = 1, .text = "VANZARI", .account = "707"})}));
  for (int m = 10; m <= 12; ++m) {
    put_ledger_file(customers_dir, ledger_name(nume_CF, m), builders::bytes_of(sales[m]));
    put_ledger_file(customers_dir, ledger_name(nume_CG, m), "");
    put_ledger_file(customers_dir, ledger_name(nume_CY, m), builders::customer_receipts_file(2, receipts[m]));
  }
  put_ledger_file(customers_dir, ledger_name(nume_CS, 1), "");
  put_ledger_file(customers_dir, ledger_name(nume_CS, 10),
      builders::bytes_of(std::vector<customer_open_item>{customer_item(kSwissCustomer, 1, 1, 2001, 22, 9, 1500.00)}));
  put_ledger_file(customers_dir, ledger_name(nume_CS, 11),
      builders::bytes_of(std::vector<customer_open_item>{
          customer_item(kAdvancingCustomer, 2, 4, 103, 8, 10, 2420.00),
          customer_item(kMixedPartner, 1, 1, 1001, 10, 10, 1210.00),
          customer_item(kSwissCustomer, 1, 1, 2001, 22, 9, 1500.00)}));
  put_ledger_file(customers_dir, ledger_name(nume_CS, 12),
      builders::bytes_of(std::vector<customer_open_item>{customer_item(kMixedPartner, 1, 1, 1001, 10, 10, 1210.00)}));
  put_ledger_file(customers_dir, ledger_name(nume_CS, 1, kYear + 1),
      builders::bytes_of(std::vector<customer_open_item>{customer_item(kMixedPartner, 1, 1, 1001, 10, 10, 242.00)}));
  return {both, late};
}

class HandLaidQuarter : public testing::TestWithParam<Reversal> {};

// Runs `launcher` for `month`: exit 0, the file written (not refused),
// passing the schema, the chain's read-back and the harness's checks of
// transaction IDs, references and invoice totals. Its text.
std::string passing_file(harness::Sandbox& sb, const char* launcher, int month) {
  const harness::Run r = sb.run_deliverable(launcher, {"C", params(month, kYear)}, std::string(400, '\r'));
  std::string screens;
  for (const harness::Screen& s : r.screens) screens += s.text() + "\n";
  EXPECT_EQ(r.exit_code, 0) << screens;
  // A refused file is kept beside: its faults are read back as well.
  const std::string stem = "406_" + std::to_string(month) + "25";
  const fs::path written = d406_dir(sb) / (stem + ".xml"), refused = d406_dir(sb) / (stem + "_refuzat.xml");
  EXPECT_TRUE(fs::exists(written));
  EXPECT_FALSE(fs::exists(refused));
  const fs::path file = fs::exists(written) ? written : refused;
  if (!fs::exists(file)) {
    ADD_FAILURE() << r.last().text();
    return "";
  }
  EXPECT_EQ(schema_errors(file), std::vector<std::string>{});
  const std::string xml = harness::read_file(file);
  const harness::D406Readback back = harness::read_d406_back(xml);
  for (const std::string& e : back.errors) ADD_FAILURE() << e;
  EXPECT_EQ(back.debit, back.credit);
  for (const std::string& f : harness::d406_transaction_id_faults(xml)) ADD_FAILURE() << f;
  for (const std::string& f : harness::d406_reference_faults(xml)) ADD_FAILURE() << f;
  for (const std::string& f : harness::d406_invoice_total_faults(xml)) ADD_FAILURE() << f;
  return xml;
}

// November alone, the firm filing monthly: the month the advances are set
// against their invoices.
TEST_P(HandLaidQuarter, runr406l_NovemberAddsUp) {
  harness::Sandbox sb;
  lay_firm(sb, GetParam(), 1);
  passing_file(sb, "runr406l", 11);
}

TEST_P(HandLaidQuarter, runr4062_AdvancesSetAgainstInvoicesAndACompensationAddUp) {
  harness::Sandbox sb;
  const auto [both, late] = lay_firm(sb, GetParam());
  const std::string xml = passing_file(sb, "runr4062", 12);
  ASSERT_FALSE(xml.empty());
  // The cash register's payment (01), the bank's (03), the compensation
  // (02); the bank's receipt of 15.12 settles invoice 1001, the
  // compensation of 10.12 invoice 1003 and the supplier's 8001.
  std::map<std::string, std::string> payment_by_ref;
  for (size_t at = xml.find("<Payment>"); at != std::string::npos; at = xml.find("<Payment>", at + 1)) {
    const std::string payment = xml.substr(at, xml.find("</Payment>", at) - at);
    const size_t ref = payment.find("<PaymentRefNo>") + 14;
    payment_by_ref[payment.substr(ref, payment.find('<', ref) - ref)] = payment;
  }
  const auto holds = [&](const std::string& ref, const std::string& text) {
    return payment_by_ref[ref].find(text) != std::string::npos;
  };
  EXPECT_TRUE(holds("1", "<PaymentMethod>01</PaymentMethod>")) << payment_by_ref["1"];
  EXPECT_TRUE(holds("104", "<PaymentMethod>03</PaymentMethod>"));
  EXPECT_TRUE(holds("104", "<SourceDocumentID>1001</SourceDocumentID>")) << payment_by_ref["104"];
  // The note of two compensations gives each its own reference, both
  // posted by the note.
  for (const auto& [k, settled] : {std::pair<int, std::vector<std::string>>{1, {"8001", "1003"}}, {2, {"8003", "1001"}}}) {
    const std::string compensation = payment_by_ref[std::to_string(both) + "/" + std::to_string(k)];
    EXPECT_NE(compensation.find("<PaymentMethod>02</PaymentMethod>"), std::string::npos) << compensation;
    EXPECT_NE(compensation.find("<TransactionID>12-" + std::to_string(both) + "</TransactionID>"), std::string::npos);
    for (const std::string& document : settled)
      EXPECT_NE(compensation.find("<SourceDocumentID>" + document + "</SourceDocumentID>"), std::string::npos)
          << compensation;
  }
  const std::string number = std::to_string(late), dated = payment_by_ref[number];
  EXPECT_NE(dated.find("<Period>11</Period>"), std::string::npos) << dated;
  EXPECT_NE(dated.find("<TransactionID>11-" + number + "</TransactionID>"), std::string::npos) << dated;
  EXPECT_NE(dated.find("<TransactionDate>2025-11-28</TransactionDate>"), std::string::npos) << dated;
  EXPECT_NE(dated.find("<PaymentMethod>02</PaymentMethod>"), std::string::npos) << dated;
}

INSTANTIATE_TEST_SUITE_P(Reversals, HandLaidQuarter,
                         testing::Values(Reversal::own_note, Reversal::document_notes, Reversal::advance_invoice),
                         [](const testing::TestParamInfo<Reversal>& p) {
                           return p.param == Reversal::own_note         ? "InOwnNotes"
                                  : p.param == Reversal::document_notes ? "InDocumentNotes"
                                                                        : "ByAdvanceInvoice";
                         });

}  // namespace
