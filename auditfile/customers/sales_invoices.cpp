#include "auditfile/customers/sales_invoices.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/ledger/section_totals.h"
#include "reference/counties.h"

namespace customers {

bool becomes_invoice(InvoiceFile file, const customer_invoice& line, const customer_record* customer) {
  if (!customer || line.customer_code == 0) return false;
  if (customer->category == 3) return false;
  return file == InvoiceFile::fiscal_receipts || line.document_type == 1;
}

double invoice_line_amount(const customer_invoice& line) { return line.value_with_vat - line.vat_amount; }

InvoiceTally tally_invoices(InvoiceFile file, const CustomerLedger& ledger, std::span<const customer_invoice> lines,
                            partners::Range range) {
  InvoiceTally t;
  for (const customer_invoice& f : lines) {
    if (!range.has(f.customer_code)) continue;
    if (!becomes_invoice(file, f, ledger.partner(f.customer_code))) continue;
    ++t.count;
    t.amount += invoice_line_amount(f);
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

void write_sales_invoices_end() { put_line("        ", "</SalesInvoices>"); }

const char* county_code(const char* county16, const CountySpelling& spelling) {
  char want[15];
  size_t n = strnlen(county16, sizeof want);
  std::memset(want, ' ', sizeof want);
  std::memcpy(want, county16, n);
  for (const reference::CountyRow& row : reference::DENJD) {
    const char* name = row.name;
    if (std::strcmp(row.code, "BN") == 0) name = spelling.bistrita_nasaud;
    if (std::strcmp(row.code, "SM") == 0) name = spelling.satu_mare;
    size_t k = std::strlen(name);
    size_t i = 0;
    while (i < sizeof want) {
      char c = i < k ? name[i] : ' ';
      if (std::toupper(static_cast<unsigned char>(c)) != std::toupper(static_cast<unsigned char>(want[i]))) break;
      ++i;
    }
    if (i == sizeof want) return row.code;
  }
  return nullptr;
}

SalesInvoiceWriter::SalesInvoiceWriter(InvoiceFile file, const CustomerLedger& ledger, unsigned month, unsigned year,
                                       Reports reports)
    : file_(file), ledger_(ledger), month_(month), year_(year), reports_(std::move(reports)) {
  std::snprintf(period_, sizeof period_, "%02u", month % 100);
  std::snprintf(year_text_, sizeof year_text_, "%04u", year % 10000);
}

void SalesInvoiceWriter::take_customer(const customer_record& c) {
  if (&c == customer_) return;
  customer_ = &c;
  const bool domestic = c.category == 0 || c.category == 1;
  // The customer's one identifier, as the master data name it.
  auditfile::PartnerId id = auditfile::customer_identifier(c);
  id_ = id.text;
  // The EU and other foreign forms sit four blanks less deep: the
  // system's indentation, kept.
  switch (id.kind) {
    case auditfile::PartnerIdKind::none: id_prefix_ = nullptr; break;
    case auditfile::PartnerIdKind::eu:
    case auditfile::PartnerIdKind::non_eu: id_prefix_ = P16; break;
    default: id_prefix_ = P20; break;
  }
  city_ = escaped_field(c.locality, sizeof c.locality);
  region_ = nullptr;
  if (domestic) {
    region_ = county_code(c.county, file_ == InvoiceFile::invoices ? kInvoiceCounties : kReceiptCounties);
    // A county without a row has no Region (the element is optional),
    // never the code of a customer read before.
    if (!region_) reports_.unknown_county(c.code, c.county, 15);
  }
  const std::string country = auditfile::customer_country(c);
  country_ = ledger::escape(country.c_str(), static_cast<int>(country.size()));
}

void SalesInvoiceWriter::write(const customer_invoice& f, const customer_record& c) {
  take_customer(c);
  const unsigned long number = f.document_number;
  const DestinationValues dest = destination_of(ledger_, f.destination_code);
  if (dest.named && !dest.found) reports_.unknown_destination(f.document_number, f.destination_code);
  const double net = invoice_line_amount(f);

  const char* tax_code;
  if (file_ == InvoiceFile::invoices && f.reverse_charge != 0)
    tax_code = "310312";
  else if (file_ == InvoiceFile::invoices && c.category >= 2 && !charges_domestic_vat(f))
    tax_code = foreign_tax_code(c.category, dest.foreign_tax_flag);
  else
    tax_code = rate_tax_code(f.vat_rate, ledger_.antet.ledger_flags);
  if (!tax_code) tax_code = "310314";

  // "RO-" and the code as "%2.2s" writes it.
  char region[5] = "RO-";
  size_t region_len = 0;
  if (region_) {
    size_t k = strnlen(region_, 2);
    std::memset(region + 3, ' ', 2 - k);
    std::memcpy(region + 3 + 2 - k, region_, k);
    region_len = 5;
  }

  XmlWriter& o = xml_out;
  o.fixed_line(P12, "<Invoice>");
  o.number_element(P16, "InvoiceNo", number);
  o.fixed_line(P16, "<CustomerInfo>");
  if (id_prefix_) o.element(id_prefix_, "CustomerID", id_);
  o.fixed_line(P20, "<BillingAddress>");
  o.element(P24, "City", {city_.text, static_cast<size_t>(city_.len)});
  if (region_) o.element(P24, "Region", {region, region_len});
  o.element("                 \t\t", "Country", {country_.text, static_cast<size_t>(country_.len)});
  o.fixed_line(P24, "<AddressType>PostalAddress</AddressType>");
  o.fixed_line(P20, "</BillingAddress>");
  o.fixed_line(P16, "</CustomerInfo>");
  o.number_element(P16, "AccountID", c.account);
  o.element(P16, "Period", period_);
  o.element(P16, "PeriodYear", year_text_);
  date_element(o, P16, "InvoiceDate", year_, month_, f.day);
  o.fixed_line(P16, file_ == InvoiceFile::invoices ? "<InvoiceType>380</InvoiceType>" : "<InvoiceType>751</InvoiceType>");
  o.fixed_line(P16, "<SelfBillingIndicator>0</SelfBillingIndicator>");
  o.fixed_line(P16, "<BatchID>915</BatchID>");
  // The journal's transaction of the document (the sales journal's ID).
  ledger::write_document_transaction_id(o, P16, "TransactionID", ledger::kCustomerDocumentsNote, f.customer_code,
                                     f.document_type, number, month_);
  o.fixed_line(P16, "<InvoiceLine>");
  o.number_element(P20, "LineNumber", f.line_number);
  // A line without a destination has no account: the element, which the
  // schema requires, is written empty.
  o.element(P20, "AccountID", dest.account);
  if (dest.named) o.element(P20, "ProductDescription", {dest.text.text, static_cast<size_t>(dest.text.len)});
  o.fixed_line(P20, "<Quantity>1.000</Quantity>");
  o.amount_element(P20, "UnitPrice", net / 100);
  date_element(o, P20, "TaxPointDate", year_, month_, f.day);
  o.element(P20, "Description", {dest.text.text, static_cast<size_t>(dest.text.len)});
  o.fixed_line(P20, "<InvoiceLineAmount>");
  ron_amount(o, P24, net);
  o.fixed_line(P20, "</InvoiceLineAmount>");
  o.fixed_line(P20, "<DebitCreditIndicator>C</DebitCreditIndicator>");
  o.fixed_line(P20, "<TaxInformation>");
  o.fixed_line(P24, "<TaxType>300</TaxType>");
  o.element(P24, "TaxCode", tax_code);
  o.number_element(P24, "TaxPercentage", f.vat_rate);
  o.amount_element(P24, "TaxBase", net / 100);
  o.fixed_line(P24, "<TaxAmount>");
  ron_amount(o, P28, f.vat_amount);
  o.fixed_line(P24, "</TaxAmount>");
  date_element(o, P24, "TaxDeclarationPeriod", year_, month_, f.day);
  o.fixed_line(P20, "</TaxInformation>");
  o.fixed_line(P16, "</InvoiceLine>");
  o.fixed_line(P12, "</Invoice>");
}

}  // namespace customers
