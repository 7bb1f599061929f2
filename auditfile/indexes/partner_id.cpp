#include "auditfile/indexes/partner_id.h"

#include <initializer_list>
#include <utility>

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

// The code without the blanks on either side.
std::string stored(const char* code) {
  std::string t = trimmed(code, kWidth);
  size_t start = t.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : t.substr(start);
}

enum class Side { customer, supplier };

PartnerId identifier(Side side, unsigned category, const char* code, uint16_t number, const std::string& country) {
  // A foreign partner without a code, or an EU one whose code is a bare
  // country, is told apart by its number after its country.
  const std::string own = stored(code);
  if ((category == 2 || category == 5) && own.size() <= 2)
    return {PartnerIdKind::foreign_no_code, "02" + (own.empty() ? country : own) + std::to_string(number)};
  if (category == 4 && own.empty()) return {PartnerIdKind::foreign_no_code, "02" + country + std::to_string(number)};
  switch (category) {
    case 0:
    case 1:
      if (code[0] != 'R' && !digit(code[0])) {
        if (side == Side::customer) return {PartnerIdKind::no_code, "080000000000000"};
        return {PartnerIdKind::ledger_number, "03" + std::to_string(number)};
      }
      if (digit(code[0]) && !blank(code[11])) return {PartnerIdKind::personal, "03" + digits_of(code, kWidth)};
      return {PartnerIdKind::company, "00" + digits_of(code, kWidth)};
    case 2:
    case 5:
      return {PartnerIdKind::eu, "01" + own};
    case 4:
      // A bare country (the third place blank) is told apart by the
      // partner's number.
      return {PartnerIdKind::non_eu, "02" + own + (blank(code[2]) ? std::to_string(number) : std::string())};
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

PartnerId customer_identifier(const customer_record& c) {
  static_assert(sizeof c.fiscal_code == kWidth);
  return customer_identifier(c.category, c.fiscal_code, c.code, customer_country(c));
}

PartnerId supplier_identifier(const supplier_record& s) {
  static_assert(sizeof s.fiscal_code == kWidth);
  return supplier_identifier(s.category & 7u, s.fiscal_code, s.code, supplier_country(s));
}

namespace {

// The country prefix of a foreign code, else the first of the texts that
// names a country.
std::string foreign_country(const char* code, std::initializer_list<std::pair<const char*, size_t>> texts) {
  const std::string own = stored(code);
  if (!own.empty()) return own.substr(0, 2);
  for (const auto& [text, width] : texts)
    if (int row = reference::country_in(text, width); row >= 0) return reference::tari[row].code;
  return {};
}

}  // namespace

std::string customer_country(const customer_record& c) {
  if (c.category <= 1) return "RO";
  return foreign_country(c.fiscal_code, {{c.county, sizeof c.county}, {c.locality, sizeof c.locality}});
}

std::string supplier_country(const supplier_record& s) {
  if ((s.category & 7u) <= 1) return "RO";
  return foreign_country(s.fiscal_code, {{s.locality, sizeof s.locality}});
}

}  // namespace auditfile
