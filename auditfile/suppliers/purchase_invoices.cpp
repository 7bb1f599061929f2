// The entries of the purchase invoices, line by line with the prefixes the
// file has always had.
#include "auditfile/suppliers/purchase_invoices.h"

#include "auditfile/indexes/partner_id.h"

#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/section_totals.h"
#include "toolkit/xml_writer.h"
#include "auditfile/suppliers/supplier_documents.h"

namespace suppliers {

namespace {


constexpr std::string_view P12 = "            ";
constexpr std::string_view P16 = "                ";
constexpr std::string_view P20 = "                    ";
constexpr std::string_view P24 = "                        ";

enum class InvoiceKind : uint8_t { foreign, reverse_charge, domestic };

InvoiceKind invoice_kind(const supplier_document& doc, uint8_t category) {
  if (!is_domestic(category)) return InvoiceKind::foreign;
  return doc.reverse_charge != 0 ? InvoiceKind::reverse_charge : InvoiceKind::domestic;
}

const char* invoice_tax_code(const supplier_document& doc, uint8_t category, const expense_destination* dest) {
  switch (invoice_kind(doc, category)) {
    case InvoiceKind::foreign:
      return foreign_tax_code(category, services_destination(dest), doc.external_vat_code);
    case InvoiceKind::reverse_charge:
      return reverse_charge_tax_code(doc.vat_rate);
    case InvoiceKind::domestic:
      if (doc.vat_rate == 0) return "308302";
      return domestic_tax_code(doc.half_deductible != 0 ? TaxFamily::deductible_half : TaxFamily::ordinary,
                               doc.vat_rate, on_collection(doc));
  }
  return nullptr;
}

}  // namespace

double invoice_line_hundredths(const supplier_document& doc) { return doc.value_with_vat - doc.vat_amount; }

void write_invoices_start() {
  XmlWriter& o = xml_out;
  o.fixed_line("        ", "<PurchaseInvoices>");
}

void write_invoices_totals(const InvoiceTotals& totals, bool always) {
  // Whenever the section holds an entry, so that its count is stated.
  if (totals.entries == 0 && !always) return;
  ledger::write_totals_lines(P12, totals.entries, totals.hundredths, 0, always);
}

void write_invoices_end() {
  XmlWriter& o = xml_out;
  o.fixed_line("        ", "</PurchaseInvoices>");
}

void write_invoice(const InvoiceMonth& when, const supplier_document& doc, const supplier_record& supplier,
                   const expense_destination* dest) {
  const uint8_t category = category_of(supplier);
  const DocumentAmounts a = amounts_of(doc);
  const double line_amount = invoice_line_hundredths(doc) / 100;
  const SupplierId id = document_supplier_id(supplier);
  const ledger::Escaped city = field_text(supplier.locality);
  const ledger::Escaped text = dest ? field_text(dest->text) : ledger::escape("", 0);
  const Digits account = dest ? digits_of(dest->account) : Digits{};
  const unsigned y = when.year, m = when.month, day = doc.day;
  const char* code = invoice_tax_code(doc, category, dest);
  const std::string_view city_text(city.text, static_cast<size_t>(city.len));
  const std::string_view dest_text(text.text, static_cast<size_t>(text.len));

  XmlWriter& o = xml_out;
  o.fixed_line(P12, "<Invoice>");
  o.number_element(P16, "InvoiceNo", doc.document_number);
  o.fixed_line(P16, "<SupplierInfo>");
  if (id.present)
    o.raw(is_domestic(category) ? P20 : P16).raw("<SupplierID>").text(id.text, static_cast<size_t>(id.len))
        .raw("</SupplierID>").eol();
  o.fixed_line(P20, "<BillingAddress>");
  o.fixed_line(P24, "<StreetName>-</StreetName>");
  o.raw(P24).raw("<City>").text(city_text).raw("</City>").eol();
  if (is_domestic(category)) {
    o.fixed_line("                 \t\t", "<Country>RO</Country>");
  } else {
    const std::string code = auditfile::supplier_country(supplier);
    const ledger::Escaped country = ledger::escape(code.c_str(), static_cast<int>(code.size()));
    o.raw("                 \t\t<Country>").text(country.text, static_cast<size_t>(country.len));
    o.raw("</Country>").eol();
  }
  o.fixed_line(P24, "<AddressType>PostalAddress</AddressType>");
  o.fixed_line(P20, "</BillingAddress>");
  o.fixed_line(P16, "</SupplierInfo>");
  o.number_element(P16, "AccountID", supplier.account);
  o.raw(P16).raw("<Period>").number(m, 2).raw("</Period>").eol();
  o.raw(P16).raw("<PeriodYear>").number(y, 4).raw("</PeriodYear>").eol();
  o.date_element(P16, "InvoiceDate", y, m, day);
  o.fixed_line(P16, doc.document_type == 1 ? "<InvoiceType>380</InvoiceType>" : "<InvoiceType>751</InvoiceType>");
  o.fixed_line(P16, "<SelfBillingIndicator>0</SelfBillingIndicator>");
  o.fixed_line(P16, "<BatchID>905</BatchID>");
  // The journal's transaction of the document (the supplier journal's ID).
  ledger::write_document_transaction_id(o, P16, "TransactionID", ledger::kSupplierDocumentsNote, doc.supplier_code,
                                     doc.document_type, doc.document_number, m);
  o.fixed_line(P16, "<InvoiceLine>");
  o.number_element(P20, "LineNumber", doc.line_number);
  // The line's account is required: a line without a destination has it
  // empty, and no product description.
  o.ascii_element(P20, "AccountID", {account.text, static_cast<size_t>(account.len)});
  if (dest) o.raw(P20).raw("<ProductDescription>").text(dest_text).raw("</ProductDescription>").eol();
  o.fixed_line(P20, "<Quantity>1.000</Quantity>");
  o.amount_element(P20, "UnitPrice", a.net);
  o.date_element(P20, "TaxPointDate", y, m, day);
  o.raw(P20).raw("<Description>").text(dest_text).raw("</Description>").eol();
  o.fixed_line(P20, "<InvoiceLineAmount>");
  write_amount_lines(o, P24, line_amount);
  o.fixed_line(P20, "</InvoiceLineAmount>");
  o.fixed_line(P20, "<DebitCreditIndicator>D</DebitCreditIndicator>");
  o.fixed_line(P20, "<TaxInformation>");
  o.fixed_line(P24, "<TaxType>300</TaxType>");
  o.ascii_element(P24, "TaxCode", code ? code : "");
  o.number_element(P24, "TaxPercentage", doc.vat_rate);
  o.amount_element(P24, "TaxBase", a.net);
  write_tax_amount(o, a.vat);
  o.date_element(P24, "TaxDeclarationPeriod", y, m, day);
  o.fixed_line(P20, "</TaxInformation>");
  o.fixed_line(P16, "</InvoiceLine>");
  o.fixed_line(P12, "</Invoice>");
}

}  // namespace suppliers
