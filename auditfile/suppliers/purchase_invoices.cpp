// The entries of the purchase invoices, line by line with the prefixes the
// file has always had.
#include "auditfile/suppliers/purchase_invoices.h"

#include "auditfile/indexes/partner_id.h"

#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/section_totals.h"
#include "auditfile/ledger/tax_table.h"
#include "toolkit/xml_writer.h"
#include "auditfile/suppliers/supplier_documents.h"

namespace suppliers {

namespace {


constexpr std::string_view P12 = "            ";
constexpr std::string_view P16 = "                ";
constexpr std::string_view P20 = "                    ";
constexpr std::string_view P24 = "                        ";

// The kind only settles where the tax code is looked up. A zero rate and half deductibility are
// not kinds of their own here; the domestic branch of invoice_tax handles them.
enum class InvoiceKind : uint8_t { foreign, reverse_charge, domestic };

// The category is tested first, so a foreign supplier's document stays foreign whatever its
// reverse_charge flag holds. The flag is looked at before the rate, whereas kind_of looks at the
// rate first.
InvoiceKind invoice_kind(const supplier_document& doc, uint8_t category) {
  if (!is_domestic(category)) return InvoiceKind::foreign;
  return doc.reverse_charge != 0 ? InvoiceKind::reverse_charge : InvoiceKind::domestic;
}

// The code in the result may be nullptr, when the rate has no row in the code tables; write then
// leaves TaxCode empty. dest may be nullptr and counts only for a foreign document.
LineTax invoice_tax(const supplier_document& doc, uint8_t category, const expense_destination* dest) {
  switch (invoice_kind(doc, category)) {
    case InvoiceKind::foreign:
      return foreign_tax(doc, category, dest);
    case InvoiceKind::reverse_charge:
      return {"300", reverse_charge_tax_code(doc.vat_rate)};
    case InvoiceKind::domestic:
      // Rate 0 has no row in the rate table, so domestic_tax_code would give nullptr; the fixed
      // code has to be chosen before that lookup.
      if (doc.vat_rate == 0) return {"300", "308302"};
      // For example, a half-deductible document at 9 % under VAT on collection takes 341302, and
      // the same document outside VAT on collection takes 341102.
      return {"300", domestic_tax_code(doc.half_deductible != 0 ? TaxFamily::deductible_half : TaxFamily::ordinary,
                                       doc.vat_rate, on_collection(doc))};
  }
  // Each enumerator returns above; this return covers a value outside them.
  return {"300", nullptr};
}

}  // namespace

// A line stored as 11900 with VAT of 1900 gives 10000, written as 100.00. InvoiceTotals::add calls
// this function too, so a change here moves the section's total and its entries together.
double invoice_line_hundredths(const supplier_document& doc) { return doc.value_with_vat - doc.vat_amount; }

void write_invoices_start() {
  XmlWriter& o = xml_out;
  o.fixed_line("        ", "<PurchaseInvoices>");
}

void write_invoices_totals(const InvoiceTotals& totals, bool always) {
  // Whenever the section holds an entry, so that its count is stated.
  if (totals.entries == 0 && !always) return;
  // Each entry is written with the debit indicator, so the credit side is a constant 0.
  ledger::write_totals_lines(P12, totals.entries, totals.hundredths, 0, always);
}

void write_invoices_end() {
  XmlWriter& o = xml_out;
  o.fixed_line("        ", "</PurchaseInvoices>");
}

// A new writer for each call keeps no lines from one entry to the next. For a run of entries, one
// PurchaseInvoiceWriter for the month saves the repeated formatting.
void write_invoice(const InvoiceMonth& when, const supplier_document& doc, const supplier_record& supplier,
                   const expense_destination* dest) {
  PurchaseInvoiceWriter(when).write(doc, supplier, dest);
}

// The output is kept and used again under the address of the supplier record, so it may depend
// only on that record and on when_. Anything taken from a document would be repeated in the
// supplier's other invoices. A buffer refilled with another supplier would still have the same
// key.
void PurchaseInvoiceWriter::write_supplier_lines(XmlWriter& o, const supplier_record& supplier) const {
  const uint8_t category = category_of(supplier);
  const SupplierId id = document_supplier_id(supplier);
  const ledger::Escaped city = field_text(supplier.locality);
  o.fixed_line(P16, "<SupplierInfo>");
  // A supplier without an identifier gets no SupplierID element at all, not an empty one. The
  // indent differs too: 20 blanks for a domestic supplier, 16 for a foreign one.
  if (id.present)
    o.raw(is_domestic(category) ? P20 : P16).raw("<SupplierID>").text(id.text, static_cast<size_t>(id.len))
        .raw("</SupplierID>").eol();
  o.fixed_line(P20, "<BillingAddress>");
  o.fixed_line(P24, "<StreetName>-</StreetName>");
  o.raw(P24).raw("<City>").text(city.text, static_cast<size_t>(city.len)).raw("</City>").eol();
  if (is_domestic(category)) {
    // This prefix is 17 blanks and two tabs, unlike the lines around it; the foreign branch
    // repeats it.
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
  o.raw(P16).raw("<Period>").number(when_.month, 2).raw("</Period>").eol();
  o.raw(P16).raw("<PeriodYear>").number(when_.year, 4).raw("</PeriodYear>").eol();
}

// Each call writes one whole Invoice, so a document of three lines gives three Invoice elements
// with the same InvoiceNo. Nothing is refused here: a missing destination or tax code only leaves
// elements empty or out, so checks that must stop the piece belong before the first call.
void PurchaseInvoiceWriter::write(const supplier_document& doc, const supplier_record& supplier,
                                  const expense_destination* dest) {
  const uint8_t category = category_of(supplier);
  const unsigned y = when_.year, m = when_.month;
  const LineTax tax = invoice_tax(doc, category, dest);
  // UnitPrice, the line's amount and TaxBase are the one amount, the
  // value without VAT, formatted once.
  char net_text[kAmountRoom];
  // net is a view into net_text, which must stay unchanged until TaxBase, the last element to use
  // it, is written.
  const std::string_view net(net_text, fixed_two(invoice_line_hundredths(doc) / 100, net_text));
  char date_text[kDateRoom];
  // Only the day comes from the document; month and year are the writer's. The same text serves
  // InvoiceDate, TaxPointDate and TaxDeclarationPeriod.
  const std::string_view date(date_text, format_date(y, m, doc.day, date_text));

  XmlWriter& o = xml_out;
  o.fixed_line(P12, "<Invoice>");
  o.number_element(P16, "InvoiceNo", doc.document_number);
  // The supplier's lines, alike for each of its documents.
  o.repeated(supplier_lines_.of(&supplier), [&](XmlWriter& w) { write_supplier_lines(w, supplier); });
  o.ascii_element(P16, "InvoiceDate", date);
  // Type 1 alone is written as 380; any other type becomes 751.
  o.fixed_line(P16, doc.document_type == 1 ? "<InvoiceType>380</InvoiceType>" : "<InvoiceType>751</InvoiceType>");
  o.fixed_line(P16, "<SelfBillingIndicator>0</SelfBillingIndicator>");
  o.fixed_line(P16, "<BatchID>905</BatchID>");
  // The journal's transaction of the document (the supplier journal's ID).
  // The same for each line of the document. (The key's parts are copied
  // out of the packed record: a reference may not bind to them.)
  const uint16_t supplier_code = doc.supplier_code;
  const uint8_t type = doc.document_type;
  const uint32_t document = doc.document_number;
  // The supplier and type are in the key because a number alone may recur with another supplier or
  // type. The month can stay out of it, since a writer serves a single month.
  o.repeated(transaction_line_.of({supplier_code, type, document}), [&](XmlWriter& w) {
    ledger::write_document_transaction_id(w, P16, "TransactionID", ledger::kSupplierDocumentsNote, doc.supplier_code,
                                          doc.document_type, doc.document_number, m);
  });
  o.fixed_line(P16, "<InvoiceLine>");
  // This is the line's number in the ledger document, so the only InvoiceLine of an Invoice may
  // well bear a number such as 3.
  o.number_element(P20, "LineNumber", doc.line_number);
  // The destination's lines, alike for each line that names it. The
  // line's account is required: a line without a destination has it
  // empty, and no product description.
  o.repeated(account_lines_[doc.destination_code].of(dest), [dest](XmlWriter& w) {
    // Only digits are kept: an account stored as "371.01" is written 37101. Without a destination
    // the length is 0 and the element comes out empty.
    const Digits account = dest ? digits_of(dest->account) : Digits{};
    w.ascii_element(P20, "AccountID", {account.text, static_cast<size_t>(account.len)});
    if (dest) {
      const ledger::Escaped text = field_text(dest->text);
      w.raw(P20).raw("<ProductDescription>").text(text.text, static_cast<size_t>(text.len));
      w.raw("</ProductDescription>").eol();
    }
    w.fixed_line(P20, "<Quantity>1.000</Quantity>");
  });
  // With the quantity fixed at 1.000, the unit price has to equal the line amount, so both are
  // written from net.
  o.ascii_element(P20, "UnitPrice", net);
  o.ascii_element(P20, "TaxPointDate", date);
  o.repeated(description_line_[doc.destination_code].of(dest), [dest](XmlWriter& w) {
    // Unlike ProductDescription, this element is written even without a destination, then with
    // empty text.
    const ledger::Escaped text = dest ? field_text(dest->text) : ledger::escape("", 0);
    w.raw(P20).raw("<Description>").text(text.text, static_cast<size_t>(text.len)).raw("</Description>").eol();
  });
  o.fixed_line(P20, "<InvoiceLineAmount>");
  ledger::write_ron_amount(o, P24, net);
  o.fixed_line(P20, "</InvoiceLineAmount>");
  o.fixed_line(P20, "<DebitCreditIndicator>D</DebitCreditIndicator>");
  o.fixed_line(P20, "<TaxInformation>");
  o.ascii_element(P24, "TaxType", tax.type);
  // A null code is turned into an empty string here, because ascii_element needs a text to write.
  o.ascii_element(P24, "TaxCode", tax.code ? tax.code : "");
  o.number_element(P24, "TaxPercentage", ledger::tax_percentage(tax.code, doc.vat_rate));
  o.ascii_element(P24, "TaxBase", net);
  // The stored VAT is written as it stands, not worked out from the rate. With 1900 stored it
  // gives 19.00, which together with a TaxBase of 100.00 makes up the 119.00 with VAT.
  write_tax_amount(o, doc.vat_amount / 100);
  o.ascii_element(P24, "TaxDeclarationPeriod", date);
  o.fixed_line(P20, "</TaxInformation>");
  o.fixed_line(P16, "</InvoiceLine>");
  o.fixed_line(P12, "</Invoice>");
}

}  // namespace suppliers
