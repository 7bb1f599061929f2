#include "auditfile/customers/sales_journal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/ledger/section_totals.h"
#include "auditfile/ledger/tax_table.h"

namespace customers {

bool journal_document_type(uint8_t document_type) {
  return document_type == 1 || document_type == 3 || document_type == 7;
}

bool journal_takes(const customer_invoice& line, const customer_record* customer) {
  return journal_document_type(line.document_type) && customer && customer->category != 3;
}

TransactionShape transaction_shape(const customer_invoice& line, const customer_record& customer) {
  if (customer.category != 0 && customer.category != 1)
    return charges_domestic_vat(line) ? TransactionShape::rated : TransactionShape::foreign;
  if (line.reverse_charge != 0) return TransactionShape::reverse_charge;
  return line.vat_rate != 0 ? TransactionShape::rated : TransactionShape::zero_rate;
}

namespace {

// One TransactionLine of a shape.
enum class LineAccount : uint8_t { customer, destination, vat };
struct LineRule {
  LineAccount account;
  bool debit;
  bool vat;                     // the VAT amount, "TVA " before the text and the VAT-line tax block
  const char* supplier_prefix;  // the prefix of its SupplierID line
};

// The second line of a reverse-charge transaction has its SupplierID after
// a tab and a blank, the first line of the two-line foreign and
// reverse-charge shapes after 20 blanks: the system's indentation, kept.
constexpr char P16tb[] = "                \t ";

constexpr LineRule kForeign[] = {
    {LineAccount::customer, true, false, P20},
    {LineAccount::destination, false, false, P16t},
};
constexpr LineRule kReverseCharge[] = {
    {LineAccount::customer, true, false, P20},
    {LineAccount::destination, false, false, P16tb},
};
constexpr LineRule kRated[] = {
    {LineAccount::customer, true, false, P16t},
    {LineAccount::destination, false, false, P16t},
    {LineAccount::customer, true, true, P16t},
    {LineAccount::vat, false, true, P16t},
};
constexpr LineRule kZeroRate[] = {
    {LineAccount::customer, true, false, P16t},
    {LineAccount::destination, false, false, P16t},
};

// A value joined from fixed texts, ledger texts and a number.
struct Joined {
  char text[512];
  size_t n = 0;
  Joined& add(std::string_view s) {
    size_t k = std::min(s.size(), sizeof text - n);
    if (k) std::memcpy(text + n, s.data(), k);
    n += k;
    return *this;
  }
  Joined& add(unsigned long v) {
    auto r = std::to_chars(text + n, text + sizeof text, v);
    n = static_cast<size_t>(r.ptr - text);
    return *this;
  }
  std::string_view view() const { return {text, n}; }
};

std::span<const LineRule> lines_of(TransactionShape shape) {
  switch (shape) {
    case TransactionShape::foreign: return kForeign;
    case TransactionShape::reverse_charge: return kReverseCharge;
    case TransactionShape::rated: return kRated;
    case TransactionShape::zero_rate: return kZeroRate;
  }
  return {};
}

}  // namespace

ledger::EntryTally transaction_tally(const customer_invoice& f, const customer_record& c) {
  ledger::EntryTally t;
  t.transactions = 1;
  for (const LineRule& l : lines_of(transaction_shape(f, c))) {
    const double amount = l.vat ? f.vat_amount : f.value_with_vat - f.vat_amount;
    (l.debit ? t.debit : t.credit) += ledger::written_hundredths(amount);
  }
  return t;
}

SalesJournalWriter::SalesJournalWriter(const CustomerLedger& ledger, unsigned month, unsigned year, Reports reports)
    : ledger_(ledger), month_(month), year_(year), reports_(std::move(reports)) {
  std::snprintf(period_, sizeof period_, "%02u", month % 100);
  std::snprintf(year_text_, sizeof year_text_, "%04u", year % 10000);
}

void SalesJournalWriter::take_customer(const customer_record& c) {
  if (&c == customer_) return;
  customer_ = &c;
  // The customer's one identifier, as the master data name it, on every
  // shape (a reverse charge's too).
  identifier_ = auditfile::customer_identifier(c).text;
  name_ = escaped_field(c.name, sizeof c.name);
}

void SalesJournalWriter::write(const customer_invoice& f, const customer_record& c) {
  take_customer(c);
  const TransactionShape shape = transaction_shape(f, c);
  const unsigned long number = f.document_number;
  const DestinationValues dest = destination_of(ledger_, f.destination_code);
  if (dest.named && !dest.found) reports_.unknown_destination(f.document_number, f.destination_code);
  // Categories 6 and above have no identifier: the element, which the
  // schema requires, is written empty.
  const std::string& id = identifier_;

  const char* tax_code = nullptr;
  switch (shape) {
    case TransactionShape::foreign: tax_code = foreign_tax_code(c.category, dest.foreign_tax_flag); break;
    case TransactionShape::reverse_charge: tax_code = "310312"; break;
    case TransactionShape::rated: tax_code = rate_tax_code(f.vat_rate, partners::sells_on_collection(ledger_)); break;
    case TransactionShape::zero_rate: tax_code = "310314"; break;
  }
  const double net = f.value_with_vat - f.vat_amount;
  const double vat = f.vat_amount;
  // The rate and the VAT of the net lines' tax block, as the invoice
  // writes them: none under a code the table lists at 0 %.
  const bool charged = !tax_code || !ledger::listed_at_zero(tax_code);
  const std::string_view dest_text(dest.text.text, static_cast<size_t>(dest.text.len));
  const std::string_view name(name_.text, static_cast<size_t>(name_.len));
  // Texts that join a fixed part and a ledger text, built whole so that
  // the element loses the blanks at either end of the joined value.
  Joined vat_description;
  vat_description.add("TVA ").add(dest_text);
  Joined description;
  if (shape == TransactionShape::reverse_charge)
    description.add("Contare factura cu TAXARE INVERSA nr ").add(number).add(" catre ").add(name);
  else if (shape == TransactionShape::foreign || f.document_type == 1)
    description.add("Contare factura nr ").add(number).add(" catre ").add(name);
  else
    description.add("Contare Raport Z nr ").add(number);

  XmlWriter& o = xml_out;
  o.fixed_line(P12, "<Transaction>");
  ledger::write_document_transaction_id(o, P16, "TransactionID", ledger::kCustomerDocumentsNote, f.customer_code,
                                     f.document_type, number, month_);
  o.element(P16, "Period", period_);
  o.element(P16, "PeriodYear", year_text_);
  date_element(o, P16, "TransactionDate", year_, month_, f.day);
  o.element(P16, "Description", description.view());
  date_element(o, P16, "SystemEntryDate", year_, month_, f.day);
  date_element(o, P16, "GLPostingDate", year_, month_, f.day);
  o.element(P16, "CustomerID", id);
  o.fixed_line(P16, "<SupplierID>0</SupplierID>");
  ledger::write_document_transaction_id(o, P16, "SystemID", ledger::kCustomerDocumentsNote, f.customer_code,
                                     f.document_type, number, month_);

  int record = 0;
  for (const LineRule& l : lines_of(shape)) {
    o.fixed_line(P16, "<TransactionLine>");
    o.number_element(P16t, "RecordID", static_cast<unsigned long>(++record));
    switch (l.account) {
      case LineAccount::customer: o.number_element(P16t, "AccountID", c.account); break;
      // A line without a destination, or of one the ledger does not hold,
      // has no account: the element, which the schema requires, is empty.
      case LineAccount::destination: o.element(P16t, "AccountID", dest.account); break;
      case LineAccount::vat: o.fixed_line(P16t, "<AccountID>44282</AccountID>"); break;
    }
    o.number_element(P16t, "SourceDocumentID", number);
    o.element(P20, "CustomerID", id);
    o.fixed_line(l.supplier_prefix, "<SupplierID>0</SupplierID>");
    o.element(P16t, "Description", l.vat ? vat_description.view() : dest_text);
    o.fixed_line(P16t, l.debit ? "<DebitAmount>" : "<CreditAmount>");
    ron_amount(o, P24, l.vat ? vat : net);
    o.fixed_line(P16t, l.debit ? "</DebitAmount>" : "</CreditAmount>");
    o.fixed_line(P16t, "<TaxInformation>");
    if (l.vat) {
      o.fixed_line(P24, "<TaxType>000</TaxType>");
      o.fixed_line(P24, "<TaxCode>000000</TaxCode>");
      o.fixed_line(P24, "<TaxAmount>");
      ron_amount(o, P28, 0.0);
      o.fixed_line(P24, "</TaxAmount>");
    } else {
      o.fixed_line(P24, "<TaxType>300</TaxType>");
      // A rate the table lacks has no code; the element, which the schema
      // requires, is written empty.
      o.element(P24, "TaxCode", tax_code ? tax_code : "");
      o.number_element(P24, "TaxPercentage", ledger::tax_percentage(tax_code, f.vat_rate));
      o.amount_element(P24, "TaxBase", net / 100);
      o.fixed_line(P24, "<TaxAmount>");
      ron_amount(o, P28, charged ? vat : 0.0);
      o.fixed_line(P24, "</TaxAmount>");
    }
    o.element(P24, "TaxDeclarationPeriod", period_);
    o.fixed_line(P16t, "</TaxInformation>");
    o.fixed_line(P16, "</TransactionLine>");
  }
  o.fixed_line(P12, "</Transaction>");
}

}  // namespace customers
