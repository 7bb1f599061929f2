/*
 * Turns customer-ledger lines into the D406 sales invoices and counts them for the section's
 * header. The expected order is start, totals, the writer's invoices, end; the totals come before
 * the invoices, so tally_invoices has to pass over the same lines with the same rule and amount
 * beforehand. Output goes to the shared xml_out. The writer keeps finished text per customer,
 * document and destination code and reuses it, so lines grouped by customer and document cost
 * least.
 */
#include "auditfile/customers/sales_invoices.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/ledger/section_totals.h"
#include "auditfile/ledger/tax_table.h"
#include "reference/counties.h"

namespace customers {

bool becomes_invoice(InvoiceFile file, const customer_invoice& line, const customer_record* customer) {
  // The null test comes first because tally_invoices passes the ledger's look-up result straight
  // in. Code 0 is refused even when a record was found for it.
  if (!customer || line.customer_code == 0) return false;
  if (customer->category == 3) return false;
  return file == InvoiceFile::fiscal_receipts || line.document_type == 1 || line.document_type == kFiscalReceipt;
}

bool fiscal_receipt(InvoiceFile file, const customer_invoice& line) {
  return file == InvoiceFile::fiscal_receipts || line.document_type == kFiscalReceipt;
}

// A line of 11900 with 1900 VAT gives 10000, written as 100.00 lei.
double invoice_line_amount(const customer_invoice& line) { return line.value_with_vat - line.vat_amount; }

InvoiceTally tally_invoices(InvoiceFile file, const CustomerLedger& ledger, std::span<const customer_invoice> lines,
                            partners::Range range) {
  InvoiceTally t;
  for (const customer_invoice& f : lines) {
    if (!range.has(f.customer_code)) continue;
    if (!becomes_invoice(file, f, ledger.partner(f.customer_code))) continue;
    // Lines are counted, not documents: a document of three lines adds three, since write()
    // produces one Invoice for each line.
    ++t.count;
    // Each line's amount is converted before it is added, so the total is a sum of per-line
    // results rather than one conversion of a raw sum.
    t.amount += ledger::written_lei(invoice_line_amount(f) / 100);
  }
  return t;
}

void write_sales_invoices_start() {
  put_line("    ", "<SourceDocuments>");
  put_line("        ", "<SalesInvoices>");
}

void write_sales_invoices_totals(const InvoiceTally& tally, bool room) {
  ledger::write_totals_lines(P12, tally.count, 0, tally.amount, room);
}

// Closes SalesInvoices alone; the SourceDocuments element opened by write_sales_invoices_start is
// still open afterwards.
void write_sales_invoices_end() { put_line("        ", "</SalesInvoices>"); }

CountyCodes::CountyCodes(const CountySpelling& spelling) {
  // The index runs from 0 to 255, the range toupper accepts, so letters above 127 never reach it
  // as negative values.
  for (unsigned c = 0; c < 256; ++c) upper_[c] = static_cast<char>(std::toupper(static_cast<int>(c)));
  for (size_t r = 0; r < keys_.size(); ++r) {
    const reference::CountyRow& row = reference::DENJD[r];
    const char* name = row.name;
    if (std::strcmp(row.code, "BN") == 0) name = spelling.bistrita_nasaud;
    if (std::strcmp(row.code, "SM") == 0) name = spelling.satu_mare;
    keys_[r].code = row.code;
    capitals(name, std::strlen(name), keys_[r].name);
  }
}

void CountyCodes::capitals(const char* text, size_t n, char* key) const {
  // Reading stops at n and blanks fill the rest, so a key has no terminator and must be compared
  // over the full kWidth. The unsigned cast keeps a signed char from indexing before the table.
  for (size_t i = 0; i < kWidth; ++i) key[i] = upper_[static_cast<unsigned char>(i < n ? text[i] : ' ')];
}

const char* CountyCodes::find(const char* county16) const {
  char want[kWidth];
  // The field may fill all 15 characters without a terminator, hence the bounded length. A name
  // ended by a zero byte and the same name padded with blanks give the same key.
  capitals(county16, strnlen(county16, kWidth), want);
  for (const Key& k : keys_)
    if (std::memcmp(k.name, want, kWidth) == 0) return k.code;
  return nullptr;
}

const char* county_code(const char* county16, const CountySpelling& spelling) {
  // The table is built anew for each call, yet the result outlives it: the pointer leads to the
  // county table's code, not into the temporary object.
  return CountyCodes(spelling).find(county16);
}

SalesInvoiceWriter::SalesInvoiceWriter(InvoiceFile file, const CustomerLedger& ledger, unsigned month, unsigned year,
                                       Reports reports)
    : file_(file),
      ledger_(ledger),
      month_(month),
      year_(year),
      reports_(std::move(reports)),
      counties_(file == InvoiceFile::invoices ? kInvoiceCounties : kReceiptCounties) {
  // The remainders keep the text within the buffers: month 3 gives "03", and no value can exceed
  // two digits here or four for the year.
  std::snprintf(period_, sizeof period_, "%02u", month % 100);
  std::snprintf(year_text_, sizeof year_text_, "%04u", year % 10000);
}

void SalesInvoiceWriter::take_customer(const customer_record& c) {
  // The customer is recognised by the record's address, so a record must stay in place and
  // unchanged while its lines are written. Reusing one buffer for successive customers would keep
  // the first one's identifier and address.
  if (&c == customer_) return;
  customer_ = &c;
  // Emptying the kept text forces it to be built again; otherwise the new customer's invoices
  // would carry the previous one's block.
  customer_lines_.clear();
  region_ = nullptr;
  const auditfile::PartnerId id = auditfile::customer_identifier(c);
  // The unit's own digits are compared with "00" in front, so digits 123 match the identifier
  // "00123".
  self_ = id.kind != auditfile::PartnerIdKind::none && id.text == "00" + ledger_.fiscal_digits;
  if (c.category == 0 || c.category == 1) {
    region_ = counties_.find(c.county);
    // A county without a row has no Region (the element is optional),
    // never the code of a customer read before.
    if (!region_) reports_.unknown_county(c.code, c.county, 15);
  }
}

// Needs take_customer to have run, since it dereferences customer_ and relies on region_.
void SalesInvoiceWriter::write_customer_lines(XmlWriter& o) const {
  const customer_record& c = *customer_;
  // The customer's one identifier, as the master data name it.
  const auditfile::PartnerId id = auditfile::customer_identifier(c);
  // The EU and other foreign forms sit four blanks less deep: the
  // system's indentation, kept.
  const char* id_prefix = nullptr;
  switch (id.kind) {
    // Leaves the prefix null, which makes the CustomerID line below drop out altogether.
    case auditfile::PartnerIdKind::none: break;
    case auditfile::PartnerIdKind::eu:
    case auditfile::PartnerIdKind::non_eu: id_prefix = P16; break;
    default: id_prefix = P20; break;
  }
  const ledger::Escaped city = escaped_field(c.locality, sizeof c.locality);
  const std::string country_code = auditfile::customer_country(c);
  const ledger::Escaped country = ledger::escape(country_code.c_str(), static_cast<int>(country_code.size()));
  // "RO-" and the code as "%2.2s" writes it.
  char region[5] = "RO-";
  size_t region_len = 0;
  if (region_) {
    // A two-character code fills the field, as in "RO-CJ"; a single character is set to the right,
    // after a blank. The five bytes leave no room for a terminator, so the length travels
    // separately.
    size_t k = strnlen(region_, 2);
    std::memset(region + 3, ' ', 2 - k);
    std::memcpy(region + 3 + 2 - k, region_, k);
    region_len = 5;
  }
  o.fixed_line(P16, "<CustomerInfo>");
  if (id_prefix) o.element(id_prefix, "CustomerID", id.text);
  o.fixed_line(P20, "<BillingAddress>");
  o.element(P24, "City", {city.text, static_cast<size_t>(city.len)});
  if (region_) o.element(P24, "Region", {region, region_len});
  o.element("                 \t\t", "Country", {country.text, static_cast<size_t>(country.len)});
  o.fixed_line(P24, "<AddressType>PostalAddress</AddressType>");
  o.fixed_line(P20, "</BillingAddress>");
  o.fixed_line(P16, "</CustomerInfo>");
  o.number_element(P16, "AccountID", c.account);
  o.element(P16, "Period", period_);
  o.element(P16, "PeriodYear", year_text_);
}

SalesInvoiceWriter::Destination& SalesInvoiceWriter::destination(uint8_t code) {
  // The array has a slot for every value of the one-byte code, so no range check is needed, and
  // the returned reference stays valid while other codes are looked up.
  Destination& d = destinations_[code];
  if (!d.looked_up) {
    const DestinationValues v = destination_of(ledger_, code);
    d.looked_up = true;
    d.named = v.named;
    d.found = v.found;
    d.foreign_tax_flag = v.foreign_tax_flag;
  }
  return d;
}

void SalesInvoiceWriter::write(const customer_invoice& f, const customer_record& c) {
  // Must precede the output below, which uses the customer's kept lines and self_.
  take_customer(c);
  const unsigned long number = f.document_number;
  const uint8_t code = f.destination_code;
  Destination& dest = destination(code);
  // The look-up is remembered but the report is not: each line naming a missing destination is
  // reported again.
  if (dest.named && !dest.found) reports_.unknown_destination(f.document_number, code);
  const double net = invoice_line_amount(f);

  const char* tax_code;
  // Reverse charge is tested before the customer's category, so it wins for a foreign customer
  // too. Lines of the fiscal-receipts file skip both tests and take their code from the rate.
  if (file_ == InvoiceFile::invoices && f.reverse_charge != 0)
    tax_code = "310312";
  else if (file_ == InvoiceFile::invoices && c.category >= 2 && !charges_domestic_vat(f))
    tax_code = foreign_tax_code(c.category, dest.foreign_tax_flag);
  else
    tax_code = rate_tax_code(f.vat_rate, partners::sells_on_collection(ledger_));
  // Covers a look-up that finds no code, so the calls below that read tax_code never get a null
  // pointer.
  if (!tax_code) tax_code = "310314";
  // The rate and the VAT its code gives the line: none under a code the
  // table lists at 0 % (a reverse charge's VAT is the customer's).
  const bool charged = !ledger::listed_at_zero(tax_code);

  // UnitPrice and TaxBase are the one amount, formatted once.
  char net_text[kAmountRoom];
  // fixed_two is given lei, hence the division, while ron_amount further down is given the same
  // net in hundredths.
  const std::string_view net_lei(net_text, fixed_two(net / 100, net_text));
  // The invoice's date, in three elements.
  char date_chars[kDateRoom];
  const std::string_view date(date_chars, date_text(year_, month_, f.day, date_chars));

  XmlWriter& o = xml_out;
  o.fixed_line(P12, "<Invoice>");
  o.number_element(P16, "InvoiceNo", number);
  // The customer's lines, alike for each of its invoices.
  o.repeated(customer_lines_, [this](XmlWriter& w) { write_customer_lines(w); });
  o.ascii_element(P16, "InvoiceDate", date);
  // Self-invoicing outranks the fiscal receipt: a receipt line issued to the unit itself is 389,
  // not 751.
  o.ascii_element(P16, "InvoiceType", self_ ? kSelfInvoiceType : fiscal_receipt(file_, f) ? "751" : "380");
  o.ascii_element(P16, "SelfBillingIndicator", self_ ? kSelfInvoiceType : "0");
  o.fixed_line(P16, "<BatchID>915</BatchID>");
  // The journal's transaction of the document (the sales journal's ID).
  // The same for each line of the document. (The key's parts are copied
  // out of the packed record: a reference may not bind to them.)
  const uint16_t customer = f.customer_code;
  const uint8_t type = f.document_type;
  const uint32_t document = f.document_number;
  // The month also goes into the ID but not into the key, because it is fixed for the writer's
  // lifetime.
  o.repeated(transaction_line_.of({customer, type, document}), [&](XmlWriter& w) {
    ledger::write_document_transaction_id(w, P16, "TransactionID", ledger::kCustomerDocumentsNote, f.customer_code,
                                          f.document_type, number, month_);
  });
  o.fixed_line(P16, "<InvoiceLine>");
  o.number_element(P20, "LineNumber", f.line_number);
  // The destination's lines, alike for each line that names it. A line
  // without a destination has no account: the element, which the schema
  // requires, is written empty.
  o.repeated(dest.account_lines, [&](XmlWriter& w) {
    // The account and text are fetched again here because the destination slot keeps only flags
    // and finished lines.
    const DestinationValues v = destination_of(ledger_, code);
    w.element(P20, "AccountID", v.account);
    if (v.named) w.element(P20, "ProductDescription", {v.text.text, static_cast<size_t>(v.text.len)});
    w.fixed_line(P20, "<Quantity>1.000</Quantity>");
  });
  o.ascii_element(P20, "UnitPrice", net_lei);
  o.ascii_element(P20, "TaxPointDate", date);
  o.repeated(dest.description_line, [&](XmlWriter& w) {
    const DestinationValues v = destination_of(ledger_, code);
    w.element(P20, "Description", {v.text.text, static_cast<size_t>(v.text.len)});
  });
  o.fixed_line(P20, "<InvoiceLineAmount>");
  ron_amount(o, P24, net);
  o.fixed_line(P20, "</InvoiceLineAmount>");
  o.fixed_line(P20, "<DebitCreditIndicator>C</DebitCreditIndicator>");
  o.fixed_line(P20, "<TaxInformation>");
  o.fixed_line(P24, "<TaxType>300</TaxType>");
  o.ascii_element(P24, "TaxCode", tax_code);
  // The percentage follows the chosen code, not the line's own vat_rate, so the two elements agree
  // even when the fallback code was used.
  o.number_element(P24, "TaxPercentage", ledger::tax_percentage(tax_code));
  o.ascii_element(P24, "TaxBase", net_lei);
  o.fixed_line(P24, "<TaxAmount>");
  ron_amount(o, P28, charged ? f.vat_amount : 0.0);
  o.fixed_line(P24, "</TaxAmount>");
  o.ascii_element(P24, "TaxDeclarationPeriod", date);
  o.fixed_line(P20, "</TaxInformation>");
  o.fixed_line(P16, "</InvoiceLine>");
  o.fixed_line(P12, "</Invoice>");
}

}  // namespace customers
