// What the supplier journal and the purchase invoices share about one line
// of a supplier document: the supplier's identifier, the kind of document
// its supplier and its flags make it, the amounts derived from its stored
// hundredths, the tax codes of the tax authority's nomenclature it takes,
// and the ledger's texts as they go into the D406 file.
#pragma once
#include <cstdint>
#include <string_view>

#include "auditfile/ledger/d406_file.h"
#include "toolkit/xml_writer.h"
#include "records/supplier_ledger.h"

namespace suppliers {

// The supplier's category: bits 0 to 2 of its byte (bit 3 marks an
// affiliated supplier). 0 and 1 domestic, 2 and 5 another EU state, 4
// outside the EU, 3 kept out of the audit file, 6 and 7 foreign without an
// identifier.
inline uint8_t category_of(const supplier_record& s) { return s.category & 7; }
inline bool is_domestic(uint8_t category) { return category <= 1; }

// The SupplierID of the supplier journal and the purchase invoices: the
// supplier's one identifier (auditfile::supplier_identifier), escaped.
struct SupplierId {
  bool present = false;  // false: categories 6 and 7 (and 3)
  char text[100] = "";   // the whole identifier, kind digits included
  int len = 0;
};
SupplierId document_supplier_id(const supplier_record& s);

// The kind of a document line, by its supplier and its flags.
enum class DocumentKind : uint8_t {
  foreign,         // category 2 and above (3 never reaches here)
  domestic_zero,   // domestic, no VAT rate
  reverse_charge,  // domestic with a rate, reverse charge
  half_deductible, // domestic with a rate, VAT and cost deductible at 50 %
  domestic,        // domestic with a rate
};
DocumentKind kind_of(const supplier_document& doc, uint8_t category);

// Amounts in lei from the stored hundredths, in floating point and not
// rounded before printing, except the two deductible halves, which are
// whole hundredths.
struct DocumentAmounts {
  double gross;               // value with VAT
  double net;                 // value without VAT
  double vat;
  double markup;              // retail value without VAT, less the net value
  double retail_vat;          // VAT inside the retail value
  double net_deductible;      // half the net, half a ban away from zero
  double net_nondeductible;   // the rest of the net
  double vat_deductible;      // half the VAT the same way
  double vat_nondeductible;   // the rest of the VAT
};
DocumentAmounts amounts_of(const supplier_document& doc);

// Half of a number of hundredths, rounded half away from zero: an odd ban
// goes to this half.
double deductible_half(double hundredths);

// ---- tax codes ----
// Each returns the code, or nullptr where the nomenclature has none for the
// value: the element is then written empty.

// A foreign document's code by its foreign VAT rate (external_vat_code):
// EU services 3007xx, EU goods 3002xx, outside the EU (and categories 6 and
// 7) 3005xx. A missing rate (0) has no code: the pieces refuse such a
// document before they write (foreign_code_missing), never putting a
// sentence in a code's place.
const char* foreign_tax_code(uint8_t category, bool services, uint8_t external_vat_code);
// Whether a supplier of that category is in the EU (categories 2 and 5).
inline bool is_eu(uint8_t category) { return category == 2 || category == 5; }
// Whether a document line goes to a destination of services.
inline bool services_destination(const expense_destination* dest) { return dest && dest->services == 1; }
// Whether a foreign document is an import of goods whose VAT was paid at
// customs: a supplier outside the EU, a destination of goods, and no VAT
// of the document's own (no rate, no VAT, no foreign VAT code: nothing to
// self-assess). The supplier's invoice bears no VAT; the customs' VAT is
// posted by a note of the journal of its own.
inline bool customs_import(const supplier_document& doc, uint8_t category, const expense_destination* dest) {
  return !is_domestic(category) && !is_eu(category) && !services_destination(dest) && doc.vat_rate == 0 &&
         doc.vat_amount == 0 && doc.external_vat_code == 0;
}
// Whether a document of a supplier of that category lacks the foreign VAT
// code its tax block needs (an import whose VAT was paid at customs needs
// none).
inline bool foreign_code_missing(const supplier_document& doc, uint8_t category, const expense_destination* dest) {
  return !is_domestic(category) && doc.external_vat_code == 0 && !customs_import(doc, category, dest);
}
// A foreign document's TaxType and TaxCode: an import whose VAT was paid at
// customs bears no tax of the invoice's own, the generic code (000,
// 000000, listed at 0 %); any other the foreign code of its rate (TaxType
// 300; nullptr where it has none).
struct LineTax {
  const char* type;
  const char* code;
};
LineTax foreign_tax(const supplier_document& doc, uint8_t category, const expense_destination* dest);
// Whether a foreign document takes the services column: an EU supplier's
// on a services destination.
inline bool eu_services(uint8_t category, const expense_destination* dest) {
  return is_eu(category) && services_destination(dest);
}
// A domestic reverse-charge document's code by its rate.
const char* reverse_charge_tax_code(uint8_t vat_rate);

// Families of the domestic codes with a rate, each with a column for VAT on
// collection and one without.
enum class TaxFamily : uint8_t {
  ordinary,        // 3013xx on collection, 3011xx otherwise
  deductible_half, // 3413xx, 3411xx
  nondeductible,   // 3909xx, 3911xx
};
const char* domestic_tax_code(TaxFamily family, uint8_t vat_rate, bool on_collection);

// Whether the document falls under VAT on collection: bit 0 of its byte as
// the ledger stored it.
inline bool on_collection(const supplier_document& doc) { return (doc.vat_on_collection & 1) != 0; }

// ---- lines both sections write ----
// Amount, CurrencyCode RON, CurrencyAmount and ExchangeRate 1.0000, each
// after `indent`.
void write_amount_lines(XmlWriter& o, std::string_view indent, double lei);
// The TaxAmount element of a tax block (24 blanks, its lines 28).
void write_tax_amount(XmlWriter& o, double lei);

// ---- texts ----
// A ledger text without the blanks around it, escaped whole.
ledger::Escaped field_text(const char* field, int width);
template <size_t N>
ledger::Escaped field_text(const char (&field)[N]) {
  return field_text(field, static_cast<int>(N));
}
// The digits of a fixed-width field, in order.
struct Digits {
  char text[16];
  int len;
};
template <size_t N>
Digits digits_of(const char (&field)[N]) {
  static_assert(N < sizeof(Digits::text));
  Digits d{};
  for (size_t i = 0; i < N; ++i)
    if (field[i] >= '0' && field[i] <= '9') d.text[d.len++] = field[i];
  return d;
}

}  // namespace suppliers
