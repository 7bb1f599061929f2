/*
 * Turns one stored supplier document line into the values its D406 entries need: the supplier's
 * identifier, the kind of line, amounts in lei and tax codes. The code lookups share one step: the
 * rate is turned into a row number, and that row is read from the table of the family the supplier
 * and flags select. A rate without a row gives nullptr, which callers must expect. The functions
 * keep no state between calls; the two amount writers send their lines to the XmlWriter they are
 * given.
 */
#include "auditfile/suppliers/supplier_documents.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "auditfile/indexes/partner_id.h"

namespace suppliers {

namespace {

// Appends text of n bytes to an identifier.
void append(SupplierId& id, const char* text, int n) {
  // The caller must see that the text fits: id.text has 100 bytes and one is needed for the
  // closing zero, so len + n may reach 99 at most.
  std::memcpy(id.text + id.len, text, static_cast<size_t>(n));
  id.len += n;
  id.text[id.len] = '\0';
}

// The rates of the nomenclature's rows, in the order of the rows' last
// digits (xx01 to xx05 for the families that run without a gap).
constexpr uint8_t kRates[5] = {19, 9, 5, 21, 11};

// The result indexes the code rows directly, so each caller must test for -1 first. Rate 0 also
// gives -1.
int rate_row(uint8_t rate) {
  for (int i = 0; i < 5; ++i)
    if (kRates[i] == rate) return i;
  return -1;
}

// Rows by rate: 19, 9, 5, 21, 11.
using CodeRow = const char* const[5];

constexpr CodeRow kEuServices = {"300701", "300702", "300703", "300704", "300705"};
constexpr CodeRow kEuGoods = {"300201", "300202", "300203", "300204", "300205"};
constexpr CodeRow kOutsideEu = {"300501", "300502", "300503", "300504", "300505"};
// The numbers jump from 03 to 06 at 21 %, so a code cannot be computed from its row number and the
// rows are spelled out.
constexpr CodeRow kReverseCharge = {"300901", "300902", "300903", "300906", "300907"};

// Domestic families: [family][on collection ? 0 : 1]. Under VAT on
// collection the ordinary and non-deductible families skip a number at 21 %
// and 11 %; the deductible-half family does not.
constexpr CodeRow kDomestic[3][2] = {
    {{"301301", "301302", "301303", "301305", "301306"}, {"301101", "301102", "301103", "301104", "301105"}},
    {{"341301", "341302", "341303", "341304", "341305"}, {"341101", "341102", "341103", "341104", "341105"}},
    {{"390901", "390902", "390903", "390906", "390907"}, {"391101", "391102", "391103", "391104", "391105"}},
};

}  // namespace

// When there is no identifier, the result keeps its defaults: present false and an empty text.
SupplierId document_supplier_id(const supplier_record& s) {
  SupplierId id;
  auditfile::PartnerId p = auditfile::supplier_identifier(s);
  if (p.kind == auditfile::PartnerIdKind::none) return id;
  id.present = true;
  ledger::Escaped t = ledger::escape(p.text.c_str(), static_cast<int>(p.text.size()));
  append(id, t.text, t.len);
  return id;
}

// The order decides: a domestic line without a rate is domestic_zero whatever its flags, and
// reverse charge wins over half deductible when both are set.
DocumentKind kind_of(const supplier_document& doc, uint8_t category) {
  if (!is_domestic(category)) return DocumentKind::foreign;
  if (doc.vat_rate == 0) return DocumentKind::domestic_zero;
  if (doc.reverse_charge != 0) return DocumentKind::reverse_charge;
  if (doc.half_deductible != 0) return DocumentKind::half_deductible;
  return DocumentKind::domestic;
}

// Rounding the absolute value and restoring the sign treats corrections like the original amounts:
// 101 gives 51 and -101 gives -51.
double deductible_half(double hundredths) {
  double half = std::floor(std::fabs(hundredths) * 0.5 + 0.5);
  return hundredths < 0 ? -half : half;
}

DocumentAmounts amounts_of(const supplier_document& doc) {
  const double value = doc.value_with_vat;
  const double vat = doc.vat_amount;
  const double retail = doc.retail_value;
  const double n = value - vat;
  // Dividing hundredths by 100 plus the rate removes the VAT and converts to lei in one step:
  // 13090 at 19 % gives 110.00, leaving 20.90 as retail VAT.
  const double retail_net = retail / (100.0 + doc.retail_vat_rate);
  const double n_half = deductible_half(n);
  const double v_half = deductible_half(vat);
  DocumentAmounts a;
  a.gross = value / 100;
  a.net = n / 100;
  a.vat = vat / 100;
  a.markup = retail_net - a.net;
  a.retail_vat = retail / 100 - retail_net;
  a.net_deductible = n_half / 100;
  // Taken as the remainder, not rounded by itself, so the two parts add up to the net: 101
  // hundredths split into 0.51 and 0.50.
  a.net_nondeductible = (n - n_half) / 100;
  a.vat_deductible = v_half / 100;
  a.vat_nondeductible = (vat - v_half) / 100;
  return a;
}

// services changes the result only for an EU supplier. For example, 21 gives 300704 for EU
// services, 300204 for EU goods and 300504 outside the EU.
const char* foreign_tax_code(uint8_t category, bool services, uint8_t external_vat_code) {
  const bool eu = is_eu(category);
  int row = rate_row(external_vat_code);
  if (row < 0) return nullptr;
  return eu && services ? kEuServices[row] : eu ? kEuGoods[row] : kOutsideEu[row];
}

LineTax foreign_tax(const supplier_document& doc, uint8_t category, const expense_destination* dest) {
  // Must come before the lookup: such an import has a foreign VAT code of 0, for which
  // foreign_tax_code gives nullptr.
  if (customs_import(doc, category, dest)) return {"000", "000000"};
  return {"300", foreign_tax_code(category, services_destination(dest), doc.external_vat_code)};
}

const char* reverse_charge_tax_code(uint8_t vat_rate) {
  int row = rate_row(vat_rate);
  return row < 0 ? nullptr : kReverseCharge[row];
}

const char* domestic_tax_code(TaxFamily family, uint8_t vat_rate, bool on_collection) {
  int row = rate_row(vat_rate);
  if (row < 0) return nullptr;
  // The family's enum value is the first index, so the order of TaxFamily and of the rows in
  // kDomestic must change together. Ordinary at 11 % on collection reads [0][0][4], 301306.
  return kDomestic[static_cast<int>(family)][on_collection ? 0 : 1][row];
}

void write_amount_lines(XmlWriter& o, std::string_view indent, double lei) {
  // "%.2f" of the amount, formatted once for both lines.
  char text[kAmountRoom];
  ledger::write_ron_amount(o, indent, {text, fixed_two(lei, text)});
}

void write_tax_amount(XmlWriter& o, double lei) {
  o.fixed_line("                        ", "<TaxAmount>");
  write_amount_lines(o, "                            ", lei);
  o.fixed_line("                        ", "</TaxAmount>");
}

// Leading blanks are skipped only up to the measured length, so a field of blanks ends as an empty
// text and the scan never leaves the field.
ledger::Escaped field_text(const char* field, int width) {
  int n = ledger::text_length(field, width);
  int start = 0;
  while (start < n && field[start] == ' ') ++start;
  return ledger::escape(field + start, n - start);
}

}  // namespace suppliers
