// The sales invoices of the D406 `SourceDocuments`: the section's opening
// with its count and totals, one `Invoice` for each invoice line of the
// customer ledger's invoice files (type 380 from aaCF, 751 from the
// invoices with fiscal receipt of aaCG), and the section's end.
//
// Which lines become invoices, and the amount each carries, is one rule
// (becomes_invoice, invoice_line_amount) that both the invoice writer and
// the header's count go by, so the header states exactly what the file
// holds once every piece has run.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "auditfile/customers/sales_lines.h"
#include "auditfile/ledger/section_totals.h"
#include "auditfile/partners/frame.h"
#include "records/customer_ledger.h"
#include "reference/counties.h"

namespace customers {

enum class InvoiceFile : uint8_t {
  invoices,         // aaCF: InvoiceType 380
  fiscal_receipts,  // aaCG, invoices issued with a fiscal receipt: InvoiceType 751
};

// The document type of a fiscal receipt (a Z report of the occasional
// customers among them).
inline constexpr uint8_t kFiscalReceipt = 7;

// Whether a line of the file becomes an `Invoice` (customer is nullptr when
// the ledger does not hold the line's customer, whose lines are reported
// and left out):
// - aaCF: an invoice (document type 1) or a fiscal receipt (type 7) of a
//   customer not kept out of the audit file (category 3): both are posted
//   in the sales journal, and a fiscal receipt stands in SalesInvoices
//   whichever file holds it; the file's other documents stand in the sales
//   journal only;
// - aaCG: every line of a customer not kept out of the audit file: the file
//   holds invoices issued with a fiscal receipt, whatever type the ledger
//   gave them, to private persons and occasional customers too.
bool becomes_invoice(InvoiceFile file, const customer_invoice& line, const customer_record* customer);
// Whether such a line is a fiscal receipt (InvoiceType 751): every line of
// aaCG, an aaCF line of type 7; else an invoice (380).
bool fiscal_receipt(InvoiceFile file, const customer_invoice& line);
// The InvoiceLineAmount of such a line, in hundredths: the amount without
// VAT (TaxInformation carries the VAT).
double invoice_line_amount(const customer_invoice& line);

// Count and total (hundredths) of invoices.
struct InvoiceTally {
  uint32_t count = 0;
  ledger::HundredthsSum amount = 0;
  InvoiceTally& operator+=(const InvoiceTally& o) {
    count += o.count;
    amount += o.amount;
    return *this;
  }
};

// The invoices the invoice piece of a file will write for a range: every
// line whose customer is in the range and that becomes_invoice.
InvoiceTally tally_invoices(InvoiceFile file, const CustomerLedger& ledger, std::span<const customer_invoice> lines,
                            partners::Range range);

// ---- the section's frame ----
// "    <SourceDocuments>" and "        <SalesInvoices>".
void write_sales_invoices_start();
// NumberOfEntries, TotalDebit (0.00: the sales are all credit) and
// TotalCredit; `room` for a header counted over ranges that leave
// partners out, whose lines the closing piece sets.
void write_sales_invoices_totals(const InvoiceTally& tally, bool room = false);
// "        </SalesInvoices>".
void write_sales_invoices_end();

// ---- the invoices ----
// How a county name is matched to its code: the rows of the county table,
// with two names written as each edition writes them.
struct CountySpelling {
  const char* bistrita_nasaud;  // the name of the row BN
  const char* satu_mare;        // the name of the row SM
};
inline constexpr CountySpelling kInvoiceCounties{"Bistrita", "Satu Mare"};
inline constexpr CountySpelling kReceiptCounties{"Bistrita", "Satu-Mare"};
// The code (two characters, Bucharest's "B" and a blank) of the first row
// whose name equals the field's first 15 characters, letter case ignored;
// nullptr when none does.
const char* county_code(const char* county16, const CountySpelling& spelling);
// The same look-up with the rows' names put in capitals once, for a writer
// that looks up every customer's county.
class CountyCodes {
 public:
  explicit CountyCodes(const CountySpelling& spelling);
  const char* find(const char* county16) const;

 private:
  static constexpr size_t kWidth = 15;
  // The first kWidth characters of text (n of them, then blanks) in
  // capitals (toupper).
  void capitals(const char* text, size_t n, char* key) const;
  struct Key {
    char name[kWidth];
    const char* code;
  };
  char upper_[256];
  std::array<Key, reference::kCountyRows> keys_;
};

// The InvoiceType and SelfBillingIndicator of the authority's list: an
// invoice the unit issues to itself (its customer the unit's own fiscal
// code) is a self-invoice, 389, by either; any other invoice is 380 (751 a
// line with fiscal receipt), not self-billed (0).
inline constexpr char kSelfInvoiceType[] = "389";

// Writes the `Invoice` elements of one file of one month. Values that
// depend only on the customer are worked out once for each run of its
// lines.
class SalesInvoiceWriter {
 public:
  // month: the invoice file's month; year the period's.
  SalesInvoiceWriter(InvoiceFile file, const CustomerLedger& ledger, unsigned month, unsigned year, Reports reports = {});

  // One `Invoice` for a line that becomes_invoice.
  void write(const customer_invoice& line, const customer_record& customer);

 private:
  void take_customer(const customer_record& customer);
  // From CustomerInfo to PeriodYear: the lines that depend only on the
  // customer taken (take_customer).
  void write_customer_lines(XmlWriter& o) const;
  // What an invoice takes from its destination, looked up once a code;
  // the lines kept as XmlWriter::repeated keeps them.
  struct Destination {
    bool looked_up = false;
    bool named = false;
    bool found = false;
    uint8_t foreign_tax_flag = 0;
    std::string account_lines;     // AccountID, ProductDescription, Quantity
    std::string description_line;  // Description
  };
  Destination& destination(uint8_t code);

  InvoiceFile file_;
  const CustomerLedger& ledger_;
  unsigned month_, year_;
  char period_[3];     // the month, two digits
  char year_text_[5];  // the year, four digits
  Reports reports_;
  const customer_record* customer_ = nullptr;
  const char* region_ = nullptr;  // of customer_; nullptr: no Region line
  bool self_ = false;             // customer_ is the unit itself (its own "00" code): a self-invoice
  std::string customer_lines_;    // kept for customer_
  // The TransactionID line of a document: customer, type, number.
  KeptLines<std::tuple<uint16_t, uint8_t, uint32_t>> transaction_line_;
  CountyCodes counties_;
  std::array<Destination, 256> destinations_;
};

}  // namespace customers
