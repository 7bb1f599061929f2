#include "auditfile/indexes/partner_id.h"

#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "records/partner_key.h"
#include "reference/countries.h"

namespace auditfile {

std::string digits_of(const char* text, size_t width) {
  std::string d;
  for (size_t i = 0; i < width; ++i)
    if (text[i] >= '0' && text[i] <= '9') d += text[i];
  return d;
}

namespace {

constexpr size_t kWidth = 13;

bool blank(char c) { return c == ' ' || c == '\0'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return c >= 'A' && c <= 'Z'; }

enum class Side { customer, supplier };

// A fiscal code as the file reads it: its letters in capitals (ro41000008
// is RO41000008), and the substitute key the cumulation of units gives a
// partner without a code read as no code.
struct Code {
  char c[kWidth];
  Code(const char* field, Side side) {
    const double limit = side == Side::customer ? kCustomerKeyLimit : kSupplierKeyLimit;
    if (is_substitute_key(field, limit)) {
      std::memset(c, ' ', kWidth);
      return;
    }
    for (size_t i = 0; i < kWidth; ++i) c[i] = field[i] >= 'a' && field[i] <= 'z' ? field[i] - 'a' + 'A' : field[i];
  }
  // Without the blanks on either side (up to a NUL): a view of c.
  std::string_view stored() const {
    size_t end = field_length(c, kWidth), start = 0;
    while (start < end && c[start] == ' ') ++start;
    return {c + start, end - start};
  }
};

// The kind's two digits, then the digits of the code's places.
std::string kind_and_digits(const char* kind, const char* code) {
  char t[2 + kWidth];
  t[0] = kind[0];
  t[1] = kind[1];
  size_t n = 2;
  for (size_t i = 0; i < kWidth; ++i)
    if (digit(code[i])) t[n++] = code[i];
  return std::string(t, n);
}

// The country a code's first two places name: an ISO code, or the prefix
// the EU's VAT numbers give Greece (EL) and Northern Ireland (XI).
std::string country_of_prefix(std::string_view own) {
  if (own.size() < 2 || !letter(own[0]) || !letter(own[1])) return {};
  const char prefix[3] = {own[0], own[1], '\0'};
  if (own.starts_with("EL")) return "GR";
  if (own.starts_with("XI")) return "GB";
  return reference::country_row(prefix) >= 0 ? std::string(prefix, 2) : std::string();
}

PartnerId identifier(Side side, unsigned category, const char* field, uint16_t number, const std::string& country) {
  const Code code(field, side);
  const std::string_view own = code.stored();
  const char* c = code.c;
  // A foreign partner without a code, or an EU one whose code is a bare
  // country, is told apart by its number after its country.
  if ((category == 2 || category == 5) && own.size() <= 2)
    return {PartnerIdKind::foreign_no_code, "02" + country + std::to_string(number)};
  if (category == 4 && own.empty()) return {PartnerIdKind::foreign_no_code, "02" + country + std::to_string(number)};
  switch (category) {
    case 0:
    case 1:
      if (c[0] != 'R' && !digit(c[0])) {
        if (side == Side::customer) return {PartnerIdKind::no_code, "080000000000000"};
        return {PartnerIdKind::ledger_number, "03" + std::to_string(number)};
      }
      if (digit(c[0]) && !blank(c[11])) return {PartnerIdKind::personal, kind_and_digits("03", c)};
      return {PartnerIdKind::company, kind_and_digits("00", c)};
    case 2:
    case 5:
      // An EU code written without its country takes the country of the
      // partner's data, as its VAT number carries it.
      if (!letter(own[0]) || !letter(own[1])) return {PartnerIdKind::eu, "01" + country + std::string(own)};
      return {PartnerIdKind::eu, "01" + std::string(own)};
    case 4:
      // A bare country (the third place blank) is told apart by the
      // partner's number.
      return {PartnerIdKind::non_eu, "02" + std::string(own) + (blank(c[2]) ? std::to_string(number) : std::string())};
    default:
      return {};
  }
}

}  // namespace

PartnerId customer_identifier(unsigned category, const char* fiscal_code13, uint16_t number,
                              const std::string& country) {
  return identifier(Side::customer, category, fiscal_code13, number, country);
}

PartnerId supplier_identifier(unsigned category, const char* fiscal_code13, uint16_t number,
                              const std::string& country) {
  return identifier(Side::supplier, category, fiscal_code13, number, country);
}

PartnerId customer_identifier(const customer_record& c) { return customer_identifier(c, customer_country(c)); }

PartnerId supplier_identifier(const supplier_record& s) { return supplier_identifier(s, supplier_country(s)); }

PartnerId customer_identifier(const customer_record& c, const std::string& country) {
  static_assert(sizeof c.fiscal_code == kWidth);
  return customer_identifier(c.category, c.fiscal_code, c.code, country);
}

PartnerId supplier_identifier(const supplier_record& s, const std::string& country) {
  static_assert(sizeof s.fiscal_code == kWidth);
  return supplier_identifier(s.category & 7u, s.fiscal_code, s.code, country);
}

namespace {

// The country a foreign code's prefix names, else the first of the texts
// that names a country.
std::string foreign_country(const char* field, Side side, std::initializer_list<std::pair<const char*, size_t>> texts) {
  const Code code(field, side);
  const std::string_view own = code.stored();
  if (std::string prefix = country_of_prefix(own); !prefix.empty()) return prefix;
  for (const auto& [text, width] : texts)
    if (int row = reference::country_in(text, width); row >= 0) return reference::tari[row].code;
  return {};
}

}  // namespace

std::string customer_country(const customer_record& c) {
  if (c.category <= 1) return "RO";
  return foreign_country(c.fiscal_code, Side::customer, {{c.county, sizeof c.county}, {c.locality, sizeof c.locality}});
}

std::string supplier_country(const supplier_record& s) {
  if ((s.category & 7u) <= 1) return "RO";
  return foreign_country(s.fiscal_code, Side::supplier, {{s.locality, sizeof s.locality}});
}

}  // namespace auditfile
