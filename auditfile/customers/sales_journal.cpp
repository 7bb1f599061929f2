#include "auditfile/customers/sales_journal.h"

#include <cstdio>

#include "auditfile/indexes/partner_id.h"

namespace customers {

bool journal_document_type(uint8_t document_type) {
  return document_type == 1 || document_type == 3 || document_type == 7;
}

bool journal_takes(const customer_invoice& line, const customer_record* customer) {
  return journal_document_type(line.document_type) && customer && customer->category != 3;
}

TransactionShape transaction_shape(const customer_invoice& line, const customer_record& customer) {
  if (customer.category != 0 && customer.category != 1) return TransactionShape::foreign;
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
    (l.debit ? t.debit : t.credit) += amount;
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
    case TransactionShape::rated: tax_code = rate_tax_code(f.vat_rate, ledger_.antet.ledger_flags); break;
    case TransactionShape::zero_rate: tax_code = "310314"; break;
  }
  const double net = f.value_with_vat - f.vat_amount;
  const double vat = f.vat_amount;
  char vat_description[sizeof dest.text.text + 4];
  const int vat_description_len =
      std::snprintf(vat_description, sizeof vat_description, "TVA %.*s", dest.text.len, dest.text.text);

  put_line(P12, "<Transaction>");
  put_element(P16, "TransactionID", "915_%lu", number);
  put_value(P16, "Period", period_);
  put_value(P16, "PeriodYear", year_text_);
  put_date(P16, "TransactionDate", year_, month_, f.day);
  if (shape == TransactionShape::reverse_charge)
    put_element(P16, "Description", "Contare factura cu TAXARE INVERSA nr %lu catre %.*s", number, name_.len,
                name_.text);
  else if (shape == TransactionShape::foreign || f.document_type == 1)
    put_element(P16, "Description", "Contare factura nr %lu catre %.*s", number, name_.len, name_.text);
  else
    put_element(P16, "Description", "Contare Raport Z nr %lu", number);
  put_date(P16, "SystemEntryDate", year_, month_, f.day);
  put_date(P16, "GLPostingDate", year_, month_, f.day);
  put_value(P16, "CustomerID", id.c_str());
  put_value(P16, "SupplierID", "0");
  put_element(P16, "SystemID", "915_%lu", number);

  int record = 0;
  for (const LineRule& l : lines_of(shape)) {
    put_line(P16, "<TransactionLine>");
    put_number(P16t, "RecordID", ++record);
    switch (l.account) {
      case LineAccount::customer: put_number(P16t, "AccountID", static_cast<unsigned long>(c.account)); break;
      // A line without a destination, or of one the ledger does not hold,
      // has no account: the element, which the schema requires, is empty.
      case LineAccount::destination: put_value(P16t, "AccountID", dest.account); break;
      case LineAccount::vat: put_value(P16t, "AccountID", "44282"); break;
    }
    put_number(P16t, "SourceDocumentID", number);
    put_value(P20, "CustomerID", id.c_str());
    put_value(l.supplier_prefix, "SupplierID", "0");
    if (l.vat)
      put_value(P16t, "Description", vat_description, static_cast<size_t>(vat_description_len));
    else
      put_value(P16t, "Description", dest.text.text, static_cast<size_t>(dest.text.len));
    put_line(P16t, l.debit ? "<DebitAmount>" : "<CreditAmount>");
    put_ron_amount(P24, l.vat ? vat : net);
    put_line(P16t, l.debit ? "</DebitAmount>" : "</CreditAmount>");
    put_line(P16t, "<TaxInformation>");
    if (l.vat) {
      put_value(P24, "TaxType", "000");
      put_value(P24, "TaxCode", "000000");
      put_line(P24, "<TaxAmount>");
      put_ron_amount(P28, 0.0);
      put_line(P24, "</TaxAmount>");
    } else {
      put_value(P24, "TaxType", "300");
      // A rate the table lacks has no code; the element, which the schema
      // requires, is written empty.
      put_value(P24, "TaxCode", tax_code ? tax_code : "");
      put_number(P24, "TaxPercentage", static_cast<unsigned>(f.vat_rate));
      put_amount(P24, "TaxBase", net);
      put_line(P24, "<TaxAmount>");
      put_ron_amount(P28, vat);
      put_line(P24, "</TaxAmount>");
    }
    put_value(P24, "TaxDeclarationPeriod", period_);
    put_line(P16t, "</TaxInformation>");
    put_line(P16, "</TransactionLine>");
  }
  put_line(P12, "</Transaction>");
}

}  // namespace customers
