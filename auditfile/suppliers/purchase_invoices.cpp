// The entries of the purchase invoices, line by line with the prefixes the
// file has always had.
#include "auditfile/suppliers/purchase_invoices.h"

#include "auditfile/ledger/d406_file.h"
#include "auditfile/suppliers/supplier_documents.h"

namespace suppliers {

namespace {

using ledger::xml_line;

enum class InvoiceKind : uint8_t { foreign, reverse_charge, domestic };

InvoiceKind invoice_kind(const supplier_document& doc, uint8_t category) {
  if (!is_domestic(category)) return InvoiceKind::foreign;
  return doc.reverse_charge != 0 ? InvoiceKind::reverse_charge : InvoiceKind::domestic;
}

const char* invoice_tax_code(const supplier_document& doc, uint8_t category, const expense_destination* dest) {
  switch (invoice_kind(doc, category)) {
    case InvoiceKind::foreign:
      return foreign_tax_code(category, dest && dest->services == 1, doc.external_vat_code);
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

void write_invoices_start() { xml_line("        <PurchaseInvoices>"); }

void write_invoices_totals(const InvoiceTotals& totals) {
  // Whenever the section holds an entry, so that its count is stated.
  if (totals.entries == 0) return;
  xml_line("            <NumberOfEntries>%lu</NumberOfEntries>", static_cast<unsigned long>(totals.entries));
  xml_line("            <TotalDebit>%.2f</TotalDebit>", totals.hundredths / 100);
  xml_line("            <TotalCredit>0.00</TotalCredit>");
}

void write_invoices_end() { xml_line("        </PurchaseInvoices>"); }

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

  xml_line("            <Invoice>");
  xml_line("                <InvoiceNo>%lu</InvoiceNo>", static_cast<unsigned long>(doc.document_number));
  xml_line("                <SupplierInfo>");
  if (id.present)
    xml_line("%s<SupplierID>%.*s</SupplierID>", is_domestic(category) ? "                    " : "                ",
             id.len, id.text);
  xml_line("                    <BillingAddress>");
  xml_line("                        <StreetName>-</StreetName>");
  xml_line("                        <City>%.*s</City>", city.len, city.text);
  if (is_domestic(category)) {
    xml_line("                 \t\t<Country>RO</Country>");
  } else {
    const ledger::Escaped country = field_text(supplier.fiscal_code, 2);
    xml_line("                 \t\t<Country>%.*s</Country>", country.len, country.text);
  }
  xml_line("                        <AddressType>PostalAddress</AddressType>");
  xml_line("                    </BillingAddress>");
  xml_line("                </SupplierInfo>");
  xml_line("                <AccountID>%lu</AccountID>", static_cast<unsigned long>(supplier.account));
  xml_line("                <Period>%02u</Period>", m);
  xml_line("                <PeriodYear>%04u</PeriodYear>", y);
  xml_line("                <InvoiceDate>%04u-%02u-%02u</InvoiceDate>", y, m, day);
  xml_line("                <InvoiceType>380</InvoiceType>");
  xml_line("                <SelfBillingIndicator>0</SelfBillingIndicator>");
  xml_line("                <BatchID>905</BatchID>");
  xml_line("                <TransactionID>905</TransactionID>");
  xml_line("                <InvoiceLine>");
  xml_line("                    <LineNumber>%u</LineNumber>", static_cast<unsigned>(doc.line_number));
  // The line's account is required: a line without a destination has it
  // empty, and no product description.
  xml_line("                    <AccountID>%.*s</AccountID>", account.len, account.text);
  if (dest) xml_line("                    <ProductDescription>%.*s</ProductDescription>", text.len, text.text);
  xml_line("                    <Quantity>1.000</Quantity>");
  xml_line("                    <UnitPrice>%.2f</UnitPrice>", a.net);
  xml_line("                    <TaxPointDate>%04u-%02u-%02u</TaxPointDate>", y, m, day);
  xml_line("                    <Description>%.*s</Description>", text.len, text.text);
  xml_line("                    <InvoiceLineAmount>");
  write_amount_lines("                        ", line_amount);
  xml_line("                    </InvoiceLineAmount>");
  xml_line("                    <DebitCreditIndicator>D</DebitCreditIndicator>");
  xml_line("                    <TaxInformation>");
  xml_line("                        <TaxType>300</TaxType>");
  xml_line("                        <TaxCode>%s</TaxCode>", code ? code : "");
  xml_line("                        <TaxPercentage>%u</TaxPercentage>", static_cast<unsigned>(doc.vat_rate));
  xml_line("                        <TaxBase>%.2f</TaxBase>", a.net);
  write_tax_amount(a.vat);
  xml_line("                        <TaxDeclarationPeriod>%04u-%02u-%02u</TaxDeclarationPeriod>", y, m, day);
  xml_line("                    </TaxInformation>");
  xml_line("                </InvoiceLine>");
  xml_line("            </Invoice>");
}

}  // namespace suppliers
