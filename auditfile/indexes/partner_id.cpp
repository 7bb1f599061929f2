#include "auditfile/indexes/partner_id.h"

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

PartnerId identifier(Side side, unsigned category, const char* code, uint16_t number) {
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
      return {PartnerIdKind::eu, "01" + stored(code)};
    case 4:
      // A bare country (the third place blank) is told apart by the
      // partner's number.
      return {PartnerIdKind::non_eu, "02" + stored(code) + (blank(code[2]) ? std::to_string(number) : std::string())};
    default:
      return {};
  }
}

}  // namespace

PartnerId customer_identifier(unsigned category, const char* fiscal_code13, uint16_t number) {
  return identifier(Side::customer, category, fiscal_code13, number);
}

PartnerId supplier_identifier(unsigned category, const char* fiscal_code13, uint16_t number) {
  return identifier(Side::supplier, category, fiscal_code13, number);
}

PartnerId customer_identifier(const customer_record& c) {
  static_assert(sizeof c.fiscal_code == kWidth);
  return customer_identifier(c.category, c.fiscal_code, c.code);
}

PartnerId supplier_identifier(const supplier_record& s) {
  static_assert(sizeof s.fiscal_code == kWidth);
  return supplier_identifier(s.category & 7u, s.fiscal_code, s.code);
}

}  // namespace auditfile
