// The shapes of the supplier transactions and their one writer. A
// transaction's lines are appended to the sections' buffer, with the
// prefixes of blanks and tabs the file has always had, and sent whole.
#include "auditfile/suppliers/supplier_journal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/section_totals.h"
#include "auditfile/ledger/tax_table.h"
#include "toolkit/xml_writer.h"
#include "auditfile/suppliers/supplier_documents.h"

namespace suppliers {

namespace {


// ---- what a line of a shape names ----

enum class Account : uint8_t {
  destination,  // the digits of the destination's account; empty without a destination
  supplier,     // the supplier's ledger account
  markup,       // 378
  vat_not_due,  // 4428
  nondeductible_cost,  // 6588
  vat_pending,  // 44281
  nondeductible_vat,   // 65810
  vat_collected_pending,  // 44282
};

enum class Text : uint8_t {
  destination,        // the destination's text
  markup,             // "Adaos " and the text
  retail_vat,         // "TVA neexigibil " and the text
  vat,                // "TVA " and the text
  half_purchase,      // "Achizitie deductibilitate 50%"
  half_fuel,          // "Achizitie combustibil deductibilitate 50%"
  vat_deductible,     // "TVA deductibil " and the text
  vat_nondeductible,  // "suma TVA nedeductibila " and the text
};

enum class Side : uint8_t { debit, credit };

enum class Amount : uint8_t {
  gross, net, vat, markup, retail_vat,
  net_deductible, net_nondeductible, vat_deductible, vat_nondeductible,
};

enum class Tax : uint8_t {
  foreign,          // 300, the foreign code, the document's rate, base the net value, tax the VAT
  zero_rate,        // 300, 308302, 0 %, base the gross value, no tax
  short_zero,       // 000, 000000, no tax
  full_zero,        // 000, 000000, 0 %, base 0.00, no tax, period
  reverse_charge,   // 300, the reverse-charge code, base the net value, tax the VAT
  ordinary,         // 300, 3013xx/3011xx, base the net value, tax the VAT
  deductible_half,  // 300, 3413xx/3411xx, the deductible halves
  nondeductible,    // 300, 3909xx/3911xx, the non-deductible halves
};

struct LineLayout {
  Account account;
  Text text;
  Side side;
  Amount amount;
  Tax tax;
};

using A = Account;
using T = Text;
using S = Side;
using M = Amount;
using X = Tax;

// The shapes, line by line in RecordID order.
constexpr LineLayout kForeign[] = {
    {A::destination, T::destination, S::debit, M::net, X::foreign},
    {A::supplier, T::destination, S::credit, M::net, X::foreign},
    {A::destination, T::markup, S::debit, M::markup, X::short_zero},
    {A::markup, T::markup, S::credit, M::markup, X::short_zero},
    {A::destination, T::retail_vat, S::debit, M::retail_vat, X::short_zero},
    {A::vat_not_due, T::retail_vat, S::credit, M::retail_vat, X::short_zero},
};
constexpr LineLayout kZeroRate[] = {
    {A::destination, T::destination, S::debit, M::gross, X::zero_rate},
    {A::supplier, T::destination, S::credit, M::gross, X::zero_rate},
    {A::destination, T::markup, S::debit, M::markup, X::full_zero},
    {A::markup, T::markup, S::credit, M::markup, X::full_zero},
    {A::destination, T::retail_vat, S::debit, M::retail_vat, X::full_zero},
    {A::vat_not_due, T::retail_vat, S::credit, M::retail_vat, X::full_zero},
};
constexpr LineLayout kReverseCharge[] = {
    {A::destination, T::destination, S::debit, M::net, X::reverse_charge},
    {A::supplier, T::destination, S::credit, M::net, X::reverse_charge},
    {A::destination, T::markup, S::debit, M::markup, X::full_zero},
    {A::markup, T::markup, S::credit, M::markup, X::full_zero},
    {A::destination, T::retail_vat, S::debit, M::retail_vat, X::full_zero},
    {A::vat_not_due, T::retail_vat, S::credit, M::retail_vat, X::full_zero},
};
constexpr LineLayout kHalfDeductible[] = {
    {A::destination, T::half_purchase, S::debit, M::net_deductible, X::deductible_half},
    {A::supplier, T::half_purchase, S::credit, M::net_deductible, X::deductible_half},
    {A::nondeductible_cost, T::half_purchase, S::debit, M::net_nondeductible, X::nondeductible},
    {A::supplier, T::half_fuel, S::credit, M::net_nondeductible, X::nondeductible},
    {A::vat_pending, T::vat_deductible, S::debit, M::vat_deductible, X::short_zero},
    {A::supplier, T::vat_deductible, S::credit, M::vat_deductible, X::short_zero},
    {A::nondeductible_vat, T::vat_nondeductible, S::debit, M::vat_nondeductible, X::short_zero},
    {A::supplier, T::vat_nondeductible, S::credit, M::vat_nondeductible, X::short_zero},
};
constexpr LineLayout kDomesticRetail[] = {
    {A::destination, T::destination, S::debit, M::net, X::ordinary},
    {A::supplier, T::destination, S::credit, M::net, X::ordinary},
    {A::destination, T::markup, S::debit, M::markup, X::short_zero},
    {A::markup, T::markup, S::credit, M::markup, X::short_zero},
    {A::destination, T::retail_vat, S::debit, M::retail_vat, X::short_zero},
    {A::vat_not_due, T::retail_vat, S::credit, M::retail_vat, X::short_zero},
    {A::vat_pending, T::vat, S::debit, M::vat, X::short_zero},
    {A::supplier, T::vat, S::credit, M::vat, X::short_zero},
};
constexpr LineLayout kDomestic[] = {
    {A::destination, T::destination, S::debit, M::net, X::ordinary},
    {A::supplier, T::destination, S::credit, M::net, X::ordinary},
    {A::vat_pending, T::vat, S::debit, M::vat, X::short_zero},
    {A::supplier, T::vat, S::credit, M::vat, X::short_zero},
};

// The VAT a foreign document carries (an intra-community acquisition) is
// self-assessed: deductible and collected at once, on the accounts the
// customer journal's VAT goes to as well, so that the books stay whole.
constexpr LineLayout kSelfAssessedVat[] = {
    {A::vat_pending, T::vat, S::debit, M::vat, X::short_zero},
    {A::vat_collected_pending, T::vat, S::credit, M::vat, X::short_zero},
};

std::span<const LineLayout> lines_of(JournalShape shape) {
  switch (shape) {
    case JournalShape::foreign: return std::span(kForeign).first(2);
    case JournalShape::foreign_retail: return kForeign;
    case JournalShape::zero_rate: return std::span(kZeroRate).first(2);
    case JournalShape::zero_rate_retail: return kZeroRate;
    case JournalShape::reverse_charge: return std::span(kReverseCharge).first(2);
    case JournalShape::reverse_charge_retail: return kReverseCharge;
    case JournalShape::half_deductible: return kHalfDeductible;
    case JournalShape::domestic_retail: return kDomesticRetail;
    case JournalShape::domestic: return kDomestic;
  }
  return {};
}

// Every line of a document's transaction: its shape's, then for a foreign
// document with VAT the self-assessment.
struct TransactionLines {
  std::span<const LineLayout> shape, self_assessed;
};
TransactionLines lines_of(JournalShape shape, const DocumentAmounts& a) {
  const bool foreign = shape == JournalShape::foreign || shape == JournalShape::foreign_retail;
  return {lines_of(shape), foreign && a.vat != 0 ? std::span<const LineLayout>(kSelfAssessedVat)
                                                  : std::span<const LineLayout>()};
}

// The transaction's own description, before the document number.
const char* description_of(JournalShape shape, uint8_t document_type) {
  const bool invoice = document_type == 1;
  switch (shape) {
    case JournalShape::foreign:
    case JournalShape::foreign_retail:
      return "Contare factura";
    case JournalShape::reverse_charge:
    case JournalShape::reverse_charge_retail:
      return "Contare factura cu TAXARE INVERSA";
    case JournalShape::half_deductible:
      return invoice ? "Contare factura deductibilitate 50%" : "Contare bon fiscal deductibilitate 50%";
    default:
      return invoice ? "Contare factura" : "Contare bon fiscal";
  }
}

double amount_of(Amount m, const DocumentAmounts& a) {
  switch (m) {
    case M::gross: return a.gross;
    case M::net: return a.net;
    case M::vat: return a.vat;
    case M::markup: return a.markup;
    case M::retail_vat: return a.retail_vat;
    case M::net_deductible: return a.net_deductible;
    case M::net_nondeductible: return a.net_nondeductible;
    case M::vat_deductible: return a.vat_deductible;
    case M::vat_nondeductible: return a.vat_nondeductible;
  }
  return 0;
}

// What every line of one transaction shares.
struct TransactionInHand {
  const JournalMonth& when;
  const supplier_document& doc;
  const supplier_record& supplier;
  const expense_destination* dest;
  uint8_t category;
  DocumentAmounts amounts;
  SupplierId id;
  Digits account_digits;  // the destination's account
  ledger::Escaped text;   // the destination's text
};

void write_supplier_id(XmlWriter& o, std::string_view indent, const SupplierId& id) {
  // The element is required on every transaction and line: a supplier
  // without an identifier gets it empty.
  o.raw(indent).raw("<SupplierID>").text(id.text, static_cast<size_t>(id.len)).raw("</SupplierID>").eol();
}

constexpr std::string_view kLine = "                \t";  // a transaction line's elements
constexpr std::string_view kTax = "                        ";  // a tax block's elements

void write_account(XmlWriter& o, const TransactionInHand& t, Account account) {
  o.raw(kLine).raw("<AccountID>");
  switch (account) {
    case A::destination: o.raw({t.account_digits.text, static_cast<size_t>(t.account_digits.len)}); break;
    case A::supplier: o.number(t.supplier.account); break;
    case A::markup: o.raw("378"); break;
    case A::vat_not_due: o.raw("4428"); break;
    case A::nondeductible_cost: o.raw("6588"); break;
    case A::vat_pending: o.raw("44281"); break;
    case A::nondeductible_vat: o.raw("65810"); break;
    case A::vat_collected_pending: o.raw("44282"); break;
  }
  o.raw("</AccountID>").eol();
}

// A fixed text and the destination's text after it; without a text the
// fixed one loses its trailing blank.
void write_line_description(XmlWriter& o, const TransactionInHand& t, Text text) {
  std::string_view prefix;
  switch (text) {
    case T::destination: break;
    case T::markup: prefix = "Adaos "; break;
    case T::retail_vat: prefix = "TVA neexigibil "; break;
    case T::vat: prefix = "TVA "; break;
    case T::vat_deductible: prefix = "TVA deductibil "; break;
    case T::vat_nondeductible: prefix = "suma TVA nedeductibila "; break;
    case T::half_purchase:
      o.fixed_line(kLine, "<Description>Achizitie deductibilitate 50%</Description>");
      return;
    case T::half_fuel:
      o.fixed_line(kLine, "<Description>Achizitie combustibil deductibilitate 50%</Description>");
      return;
  }
  if (t.text.len == 0 && !prefix.empty()) prefix.remove_suffix(1);
  o.raw(kLine).raw("<Description>").raw(prefix).text(t.text.text, static_cast<size_t>(t.text.len));
  o.raw("</Description>").eol();
}

// A code of the nomenclature; where none applies the element, which the
// schema requires, stays empty.
void write_tax_code(XmlWriter& o, const char* code) { o.ascii_element(kTax, "TaxCode", code ? code : ""); }

// The month of a tax declaration period, two digits ("%02u").
void write_period(XmlWriter& o, unsigned month) {
  o.raw(kTax).raw("<TaxDeclarationPeriod>").number(month, 2).raw("</TaxDeclarationPeriod>").eol();
}

// A TaxType with a code, its rate in the TaxTable, a base and a tax.
void write_rated_block(XmlWriter& o, const JournalMonth& when, LineTax code, unsigned rate, double base, double tax) {
  o.ascii_element(kTax, "TaxType", code.type);
  write_tax_code(o, code.code);
  o.number_element(kTax, "TaxPercentage", ledger::tax_percentage(code.code, rate));
  o.amount_element(kTax, "TaxBase", base);
  write_tax_amount(o, tax);
  write_period(o, when.month);
}

void write_tax_block(XmlWriter& o, const TransactionInHand& t, Tax tax) {
  const supplier_document& doc = t.doc;
  const DocumentAmounts& a = t.amounts;
  const bool collection = on_collection(doc);
  switch (tax) {
    case X::foreign: {
      // The purchase invoice's block: an intra-community acquisition's base
      // is the net value and its tax the self-assessed VAT.
      write_rated_block(o, t.when, foreign_tax(doc, t.category, t.dest), doc.vat_rate, a.net, a.vat);
      return;
    }
    case X::zero_rate:
      write_rated_block(o, t.when, {"300", "308302"}, 0, a.gross, 0.0);
      return;
    case X::reverse_charge:
      write_rated_block(o, t.when, {"300", reverse_charge_tax_code(doc.vat_rate)}, doc.vat_rate, a.net, a.vat);
      return;
    case X::ordinary:
      write_rated_block(o, t.when, {"300", domestic_tax_code(TaxFamily::ordinary, doc.vat_rate, collection)},
                        doc.vat_rate, a.net, a.vat);
      return;
    case X::deductible_half:
      write_rated_block(o, t.when, {"300", domestic_tax_code(TaxFamily::deductible_half, doc.vat_rate, collection)},
                        doc.vat_rate, a.net_deductible, a.vat_deductible);
      return;
    case X::nondeductible:
      write_rated_block(o, t.when, {"300", domestic_tax_code(TaxFamily::nondeductible, doc.vat_rate, collection)},
                        doc.vat_rate, a.net_nondeductible, a.vat_nondeductible);
      return;
    case X::short_zero:
      o.fixed_line(kTax, "<TaxType>000</TaxType>");
      o.fixed_line(kTax, "<TaxCode>000000</TaxCode>");
      write_tax_amount(o, 0.0);
      return;
    case X::full_zero:
      o.fixed_line(kTax, "<TaxType>000</TaxType>");
      o.fixed_line(kTax, "<TaxCode>000000</TaxCode>");
      o.fixed_line(kTax, "<TaxPercentage>0</TaxPercentage>");
      o.fixed_line(kTax, "<TaxBase>0.00</TaxBase>");
      write_tax_amount(o, 0.0);
      write_period(o, t.when.month);
      return;
  }
}

void write_line(XmlWriter& o, const TransactionInHand& t, unsigned record_id, const LineLayout& layout) {
  const unsigned long number = t.doc.document_number;
  const std::string_view element = layout.side == S::debit ? "DebitAmount" : "CreditAmount";
  const double amount = amount_of(layout.amount, t.amounts);
  o.fixed_line("                ", "<TransactionLine>");
  o.number_element(kLine, "RecordID", record_id);
  write_account(o, t, layout.account);
  o.number_element(kLine, "SourceDocumentID", number);
  o.fixed_line(kLine, "<CustomerID>0</CustomerID>");
  write_supplier_id(o, "                    ", t.id);
  write_line_description(o, t, layout.text);
  o.raw(kLine).raw('<').raw(element).raw('>').eol();
  write_amount_lines(o, "                        ", amount);
  o.raw(kLine).raw("</").raw(element).raw('>').eol();
  o.fixed_line(kLine, "<TaxInformation>");
  write_tax_block(o, t, layout.tax);
  o.fixed_line(kLine, "</TaxInformation>");
  o.fixed_line("                ", "</TransactionLine>");
}

}  // namespace

JournalShape journal_shape(const supplier_document& doc, uint8_t category, const expense_destination* dest) {
  const bool retail = dest && dest->retail_markup == 1;
  switch (kind_of(doc, category)) {
    case DocumentKind::foreign: return retail ? JournalShape::foreign_retail : JournalShape::foreign;
    case DocumentKind::domestic_zero: return retail ? JournalShape::zero_rate_retail : JournalShape::zero_rate;
    case DocumentKind::reverse_charge:
      return retail ? JournalShape::reverse_charge_retail : JournalShape::reverse_charge;
    case DocumentKind::half_deductible: return JournalShape::half_deductible;
    case DocumentKind::domestic: return retail ? JournalShape::domestic_retail : JournalShape::domestic;
  }
  return JournalShape::domestic;
}

void write_transaction(const JournalMonth& when, const supplier_document& doc, const supplier_record& supplier,
                       const expense_destination* dest) {
  const uint8_t category = category_of(supplier);
  const JournalShape shape = journal_shape(doc, category, dest);
  TransactionInHand t{
      .when = when,
      .doc = doc,
      .supplier = supplier,
      .dest = dest,
      .category = category,
      .amounts = amounts_of(doc),
      .id = document_supplier_id(supplier),
      .account_digits = dest ? digits_of(dest->account) : Digits{},
      .text = dest ? field_text(dest->text) : ledger::escape("", 0),
  };
  const unsigned long number = doc.document_number;
  const unsigned day = doc.day;
  const ledger::Escaped name = field_text(supplier.name);
  constexpr std::string_view P16 = "                ";

  XmlWriter& o = xml_out;
  o.fixed_line("            ", "<Transaction>");
  ledger::write_document_transaction_id(o, P16, "TransactionID", ledger::kSupplierDocumentsNote, doc.supplier_code,
                                     doc.document_type, number, when.month);
  o.raw(P16).raw("<Period>").number(when.month, 2).raw("</Period>").eol();
  o.raw(P16).raw("<PeriodYear>").number(when.year, 4).raw("</PeriodYear>").eol();
  o.date_element(P16, "TransactionDate", when.year, when.month, day);
  // A supplier without a name leaves no blank at the end.
  o.raw(P16).raw("<Description>").raw(description_of(shape, doc.document_type)).raw(" nr ").number(number);
  o.raw(" de la").raw(name.len ? " " : "").text(name.text, static_cast<size_t>(name.len)).raw("</Description>").eol();
  o.date_element(P16, "SystemEntryDate", when.year, when.month, day);
  o.date_element(P16, "GLPostingDate", when.year, when.month, day);
  o.fixed_line(P16, "<CustomerID>0</CustomerID>");
  write_supplier_id(o, P16, t.id);
  ledger::write_document_transaction_id(o, P16, "SystemID", ledger::kSupplierDocumentsNote, doc.supplier_code,
                                     doc.document_type, number, when.month);
  unsigned record_id = 0;
  const TransactionLines lines = lines_of(shape, t.amounts);
  for (const LineLayout& layout : lines.shape) write_line(o, t, ++record_id, layout);
  for (const LineLayout& layout : lines.self_assessed) write_line(o, t, ++record_id, layout);
  o.fixed_line("            ", "</Transaction>");
}

ledger::EntryTally transaction_tally(const supplier_document& doc, const supplier_record& supplier,
                                     const expense_destination* dest) {
  const DocumentAmounts a = amounts_of(doc);
  const TransactionLines lines = lines_of(journal_shape(doc, category_of(supplier), dest), a);
  ledger::EntryTally t;
  t.transactions = 1;
  for (std::span<const LineLayout> part : {lines.shape, lines.self_assessed})
    for (const LineLayout& l : part) {
      (l.side == S::debit ? t.debit : t.credit) += ledger::written_lei(amount_of(l.amount, a));
    }
  return t;
}

}  // namespace suppliers
