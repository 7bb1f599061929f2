#include "auditfile/indexes/partner_id.h"

#include <cstring>

namespace auditfile {

std::string digits_of(const char* text, size_t width) {
  std::string d;
  for (size_t i = 0; i < width; ++i)
    if (text[i] >= '0' && text[i] <= '9') d += text[i];
  return d;
}

namespace {

bool blank(char c) { return c == ' ' || c == '\0'; }

// A code of a digit first and a twelfth character is a personal code.
bool personal_code(const char* code) { return code[0] >= '0' && code[0] <= '9' && !blank(code[11]); }

// "02", the code, and the partner's number when the code is a bare country
// (its third place blank).
PartnerId non_eu(const char* code, size_t width, uint16_t number) {
  return {PartnerIdKind::non_eu, "02" + trimmed(code, width) + (blank(code[2]) ? std::to_string(number) : std::string())};
}

}  // namespace

PartnerId domestic_identifier(const char* code) {
  if (personal_code(code)) return {PartnerIdKind::personal, "03" + digits_of(code, 13)};
  return {PartnerIdKind::company, "00" + digits_of(code, 13)};
}

PartnerId supplier_identifier(const supplier_record& s) {
  const char* code = s.fiscal_code;
  constexpr size_t w = sizeof s.fiscal_code;
  switch (s.category & 7) {
    case 0:
    case 1: {
      if (personal_code(code)) return {PartnerIdKind::personal, "03" + digits_of(code, w)};
      bool all_blank = true;
      for (int i = 0; i < 12; ++i) all_blank = all_blank && blank(code[i]);
      if (all_blank) return {PartnerIdKind::ledger_number, "03" + std::to_string(s.code)};
      return {PartnerIdKind::company, "00" + digits_of(code, w)};
    }
    case 2:
    case 5:
      return {PartnerIdKind::eu, "01" + trimmed(code, w)};
    case 4:
      return non_eu(code, w, s.code);
    default:
      return {};
  }
}

PartnerId customer_identifier(const customer_record& c) {
  const char* code = c.fiscal_code;
  constexpr size_t w = sizeof c.fiscal_code;
  std::string t = trimmed(code, w);
  switch (c.category) {
    case 0:
    case 1: {
      bool digit_first = code[0] >= '0' && code[0] <= '9';
      if (code[0] != 'R' && !digit_first) return {PartnerIdKind::no_code, "080000000000000"};
      return domestic_identifier(code);
    }
    case 2:
    case 5:
      return {PartnerIdKind::eu, "01" + t};
    case 4:
      return non_eu(code, w, c.code);
    default:
      return {};
  }
}

}  // namespace auditfile
