// A payment or refund whose ledger record names several documents, read
// back as an auditor reads it: one PaymentLine per document named, each in
// the payment's own direction and equal to what is open of its document
// (the last taking the rest), the lines adding up to the payment, the
// description saying which way the money went. Both ledgers, a month and a
// quarter's last month.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builders/partner_builders.h"
#include "tests/auditfile_ledger/payments_unit.h"
#include "tests/auditfile_ledger/xml_check.h"

namespace {

using namespace ledger_test;
using harness::kEnter;
using harness::Sandbox;

// A PaymentLine read back: its document, indicator and amount.
struct Line {
  std::string document;
  std::string indicator;
  std::string amount;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Line& l) {
  return o << l.document << " " << l.indicator << " " << l.amount;
}

// The Description of the Payment whose PaymentRefNo is `ref`, then its
// lines.
std::vector<Line> payment_lines(const fs::path& file, const std::string& ref, std::string* description = nullptr) {
  std::vector<Line> lines;
  std::string text = harness::read_file(file);
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return {{"<no document>", "", ""}};
  xmlNodePtr payments = child(child(xmlDocGetRootElement(doc), "SourceDocuments"), "Payments");
  for (xmlNodePtr p = payments ? payments->children : nullptr; p; p = p->next) {
    if (p->type != XML_ELEMENT_NODE || xmlStrcmp(p->name, BAD_CAST "Payment") != 0) continue;
    if (child_text(p, "PaymentRefNo") != ref) continue;
    if (description) *description = child_text(p, "Description");
    for (xmlNodePtr l = p->children; l; l = l->next)
      if (l->type == XML_ELEMENT_NODE && xmlStrcmp(l->name, BAD_CAST "PaymentLine") == 0)
        lines.push_back({child_text(l, "SourceDocumentID"), child_text(l, "DebitCreditIndicator"),
                         child_text(child(l, "PaymentLineAmount"), "Amount")});
  }
  xmlFreeDoc(doc);
  return lines;
}

constexpr uint16_t kCustomer = 7, kSupplier = 9;

// A case of one side: the documents open at the month's start (open
// items), those of the month (document lines), the register entry and its
// ledger record, and the lines an auditor expects: each document's open
// amount in the payment's direction, after what the ledger's records
// before it in the month settled.
struct Earlier {
  builders::Paid record;
  bool registered;  // a register entry of the 10th (document 500); else a compensation or a note
};
struct Case {
  const char* what;
  bool supplier;
  std::vector<builders::OpenItemValues> items;
  std::vector<builders::LineValues> documents;
  double lei;                               // the refund or payment
  bool refund;
  std::vector<paid_document> named;
  std::vector<Line> want;
  std::vector<Earlier> earlier = {};
};

const std::vector<Case> kCases = {
    // Two credit notes of -605.00 and -363.00 refunded together.
    {"two credit notes refunded to a customer", false, {},
     {{.partner = kCustomer, .number = 1021, .day = 5, .value_with_vat = -60500},
      {.partner = kCustomer, .number = 1022, .day = 6, .value_with_vat = -36300}},
     968.00, true, {{1, 1021}, {1, 1022}},
     {{"1021", "D", "605.00"}, {"1022", "D", "363.00"}}},
    // An invoice of 1,210.00 and a larger credit note of -1,815.00: the
    // refund of 605.00 nets the invoice against the credit note.
    {"an invoice and a larger credit note refunded to a customer", false, {},
     {{.partner = kCustomer, .number = 1023, .day = 5, .value_with_vat = 121000},
      {.partner = kCustomer, .number = 1024, .day = 6, .value_with_vat = -181500}},
     605.00, true, {{1, 1023}, {1, 1024}},
     {{"1023", "D", "-1210.00"}, {"1024", "D", "1815.00"}}},
    // The same named the other way round.
    {"a credit note and a smaller invoice refunded to a customer", false, {},
     {{.partner = kCustomer, .number = 1023, .day = 5, .value_with_vat = 121000},
      {.partner = kCustomer, .number = 1024, .day = 6, .value_with_vat = -181500}},
     605.00, true, {{1, 1024}, {1, 1023}},
     {{"1024", "D", "1815.00"}, {"1023", "D", "-1210.00"}}},
    // An advance of 500.00 (open on the other side since December), an
    // invoice of 363.00 it pays, the rest refunded.
    {"an advance partly used and refunded to a customer", false,
     {{.partner = kCustomer, .kind = 2, .type = 4, .number = 9101, .day = 20, .month = 12, .year = 25,
       .amount = 50000}},
     {{.partner = kCustomer, .number = 1020, .day = 5, .value_with_vat = 36300}},
     137.00, true, {{1, 1020}, {4, 9101}},
     {{"1020", "D", "-363.00"}, {"9101", "D", "500.00"}}},
    // A receipt that nets a credit note named after the invoice.
    {"a receipt netting a credit note", false,
     {{.partner = kCustomer, .number = 1001, .day = 10, .month = 12, .year = 25, .amount = 121000}},
     {{.partner = kCustomer, .number = 1025, .day = 6, .value_with_vat = -60500}},
     605.00, false, {{1, 1001}, {1, 1025}},
     {{"1001", "C", "1210.00"}, {"1025", "C", "-605.00"}}},
    // The supplier's side: its credit notes refunded to the unit.
    {"two credit notes refunded by a supplier", true, {},
     {{.partner = kSupplier, .number = 7021, .day = 5, .value_with_vat = -60500},
      {.partner = kSupplier, .number = 7022, .day = 6, .value_with_vat = -36300}},
     968.00, true, {{1, 7021}, {1, 7022}},
     {{"7021", "C", "605.00"}, {"7022", "C", "363.00"}}},
    {"an invoice and a larger credit note refunded by a supplier", true, {},
     {{.partner = kSupplier, .number = 7023, .day = 5, .value_with_vat = 121000},
      {.partner = kSupplier, .number = 7024, .day = 6, .value_with_vat = -181500}},
     605.00, true, {{1, 7023}, {1, 7024}},
     {{"7023", "C", "-1210.00"}, {"7024", "C", "1815.00"}}},
    {"an advance to a supplier partly used and refunded", true,
     {{.partner = kSupplier, .kind = 2, .type = 4, .number = 8101, .day = 20, .month = 12, .year = 25,
       .amount = 50000}},
     {{.partner = kSupplier, .number = 7020, .day = 5, .value_with_vat = 36300}},
     137.00, true, {{1, 7020}, {4, 8101}},
     {{"7020", "C", "-363.00"}, {"8101", "C", "500.00"}}},
    // A payment of two invoices, the second paid in part.
    {"a payment of an invoice and part of another", true,
     {{.partner = kSupplier, .number = 5120, .day = 18, .month = 12, .year = 25, .amount = 100000}},
     {{.partner = kSupplier, .number = 7025, .day = 6, .value_with_vat = 50000}},
     1200.00, false, {{1, 5120}, {1, 7025}},
     {{"5120", "D", "1000.00"}, {"7025", "D", "200.00"}}},
    // Invoice 1011 of 20,845.00, 5,000.00 of it received on the 10th; the
    // receipt of 17,055.00 takes the rest of it and the whole of 1016.
    {"a receipt after a part of its first invoice was received", false, {},
     {{.partner = kCustomer, .number = 1011, .day = 5, .value_with_vat = 2084500},
      {.partner = kCustomer, .number = 1016, .day = 6, .value_with_vat = 121000}},
     17055.00, false, {{1, 1011}, {1, 1016}},
     {{"1011", "C", "15845.00"}, {"1016", "C", "1210.00"}},
     {{{kCustomer, 500000, {{1, 1011}}}, true}}},
    // The same after 5,000.00 of 1011 was compensated.
    {"a receipt after a part of its first invoice was compensated", false, {},
     {{.partner = kCustomer, .number = 1011, .day = 5, .value_with_vat = 2084500},
      {.partner = kCustomer, .number = 1016, .day = 6, .value_with_vat = 121000}},
     17055.00, false, {{1, 1011}, {1, 1016}},
     {{"1011", "C", "15845.00"}, {"1016", "C", "1210.00"}},
     {{{kCustomer, 500000, {{1, 1011}}}, false}}},
    // Invoice 14 of 1,500.00, 200.00 of it paid on the 10th, and credit
    // note 16 of -2,000.00: the supplier refunds 700.00.
    {"a supplier's refund after a part of its invoice was paid", true, {},
     {{.partner = kSupplier, .number = 14, .day = 5, .value_with_vat = 150000},
      {.partner = kSupplier, .number = 16, .day = 6, .value_with_vat = -200000}},
     700.00, true, {{1, 14}, {1, 16}},
     {{"14", "C", "-1300.00"}, {"16", "C", "2000.00"}},
     {{{kSupplier, 20000, {{1, 14}}}, true}}},
};

// The case's ledger files of `month` in the unit laid by
// lay_payments_unit's shape, and its register entry (document 501).
void lay_case(Sandbox& sb, const Case& c, int month) {
  UnitValues v;
  v.accounts = {{"4111", 1000.00, 0}, {"401", 0, 300.00}};
  lay_unit(sb, v);
  write_chart(sb, kChart);
  write_customers(sb, {{.code = kCustomer, .name = "CLIENT SAPTE SRL", .fiscal_code = "RO87654321", .category = 1,
                        .name_rank = 1}});
  write_suppliers(sb, {{.code = kSupplier, .name = "FURNIZOR NOUA SRL", .fiscal_code = "RO18547290", .category = 1,
                        .ordinal = 1}});
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "DEMO.F%02d", month);
  const fs::path folder = sb.drive('C') / (c.supplier ? "SPL5" : "CST5") / "DEMO";
  const std::string side = c.supplier ? "F" : "C";
  std::vector<supplier_open_item> fs_items;
  std::vector<customer_open_item> cs_items;
  for (const auto& i : c.items)
    c.supplier ? fs_items.push_back(builders::make_supplier_item(i)) : cs_items.push_back(builders::make_customer_item(i));
  std::vector<supplier_document> ff;
  std::vector<customer_invoice> cf;
  for (const auto& l : c.documents)
    c.supplier ? ff.push_back(builders::supplier_line(l)) : cf.push_back(builders::invoice_line(l));
  std::vector<builders::Paid> records;
  for (const Earlier& e : c.earlier) records.push_back(e.record);
  records.push_back({c.supplier ? kSupplier : kCustomer, c.lei * 100, c.named});
  if (c.supplier) {
    harness::write_file(folder / ("26FS" + std::string(suffix)), builders::bytes_of(fs_items));
    harness::write_file(folder / ("26FF" + std::string(suffix)), builders::bytes_of(ff));
    harness::write_file(folder / ("26FY" + std::string(suffix)), builders::supplier_payments_file(3, records));
  } else {
    harness::write_file(folder / ("26CS" + std::string(suffix)), builders::bytes_of(cs_items));
    harness::write_file(folder / ("26CF" + std::string(suffix)), builders::bytes_of(cf));
    harness::write_file(folder / ("26CY" + std::string(suffix)), builders::customer_receipts_file(3, records));
  }
  // Money in: a customer's receipt, a supplier's refund; out: the others.
  const std::string partner_account = c.supplier ? "401" : "4111";
  auto entry = [&](bool in, double lei, uint8_t day, uint32_t document) {
    return Entry{.reg = kBankRegister, .side = in ? kRegisterDebit : kRegisterCredit,
                 .debit = in ? "5121" : partner_account, .credit = in ? partner_account : "5121", .lei = lei,
                 .day = day, .document = document, .supplier = c.supplier ? kSupplier : uint16_t{0},
                 .customer = c.supplier ? uint16_t{0} : kCustomer};
  };
  std::vector<Entry> entries;
  // The earlier settlements the register holds: a receipt or a payment.
  for (const Earlier& e : c.earlier)
    if (e.registered) entries.push_back(entry(!c.supplier, e.record.amount / 100, 10, 500));
  entries.push_back(entry(c.supplier == c.refund, c.lei, 25, 501));
  write_register(sb, month, entries);
}

TEST(PaymentSplits, EachDocumentNamedTakesWhatIsOpenOfItInThePaymentsDirection) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_case(sb, c, 1);
    harness::Run first = sb.run_deliverable("audflcl1", {"C", params(1, 2026)}, "k");
    ASSERT_EQ(first.exit_code, 0) << first.last().text();
    const fs::path file = d406_file(sb, 1);
    harness::write_file(file, harness::read_file(file) +
                                  crlf({" \t</MasterFiles>", " \t<GeneralLedgerEntries>", " \t</GeneralLedgerEntries>",
                                        " \t<SourceDocuments>", "     <SalesInvoices>", "     </SalesInvoices>",
                                        "     <PurchaseInvoices>", "     </PurchaseInvoices>"}));
    const std::string before = harness::read_file(file);
    harness::Run r = sb.run_deliverable("audflcl3", {"C", params(1, 2026)}, std::string(kEnter) + kEnter + "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    std::string description;
    EXPECT_EQ(payment_lines(file, "501", &description), c.want);
    expect_payments_agree(file);
    // Well formed, and the schema finds nothing wrong from the payments on
    // (the sections laid before them here are stand-ins).
    EXPECT_EQ(not_well_formed(file), "");
    const size_t first_line = split_lines(before).size() + 1;
    for (const std::string& e : schema_errors(file)) EXPECT_LT(std::stoul(e.substr(5)), first_line) << e;
    // Money received from the partner (a customer's receipt, a supplier's
    // refund) is an "Incasare", money paid to it an "Achitare".
    const char* name = c.supplier ? "FURNIZOR NOUA SRL" : "CLIENT SAPTE SRL";
    const bool received = c.supplier == c.refund;
    EXPECT_EQ(description, std::string(received ? "Incasare " : "Achitare ") + name);
  }
}

// The quarter's third month writes its payments by the same rule.
TEST(PaymentSplits, AQuartersMonthSplitsAsAMonthDoes) {
  for (const Case& c : {kCases[1], kCases[3], kCases[7]}) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_case(sb, c, 3);
    write_open_document(sb, 3);
    // The section's head with its count and totals, as the quarter's
    // chain writes it first.
    harness::Run head = sb.run_deliverable("audflm00", {"C", params(3, 2026)}, std::string(kEnter) + kEnter + "k");
    ASSERT_EQ(head.exit_code, 0) << head.last().text();
    harness::Run r = sb.run_deliverable("audflm_0", {"C", params(3, 2026)}, std::string(kEnter) + kEnter + "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_EQ(payment_lines(d406_file(sb, 3), "501"), c.want);
    expect_payments_agree(d406_file(sb, 3));
    EXPECT_EQ(not_well_formed(d406_file(sb, 3)), "");
    for (const std::string& e : schema_errors(d406_file(sb, 3))) ADD_FAILURE() << e;
  }
}

}  // namespace
