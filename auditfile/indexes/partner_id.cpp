#include "auditfile/indexes/partner_id.h"

#include <cstring>

namespace auditfile {

std::string trimmed(const char* text, size_t width) {
  size_t n = strnlen(text, width);
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text, n);
}

std::string digits_of(const char* text, size_t width) {
  std::string d;
  for (size_t i = 0; i < width; ++i)
    if (text[i] >= '0' && text[i] <= '9') d += text[i];
  return d;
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
      // A code of a digit first and a twelfth character is a personal code.
      if (digit_first && code[11] != ' ' && code[11] != '\0')
        return {PartnerIdKind::personal, "03" + digits_of(code, w)};
      return {PartnerIdKind::company, "00" + digits_of(code, w)};
    }
    case 2:
    case 5:
      return {PartnerIdKind::eu, "01" + t};
    case 4: {
      // A code whose third place is blank (a country's two letters alone)
      // gets the partner's code after it.
      bool bare_country = code[2] == ' ' || code[2] == '\0';
      return {PartnerIdKind::non_eu, "02" + t + (bare_country ? std::to_string(c.code) : std::string())};
    }
    default:
      return {};
  }
}

}  // namespace auditfile
