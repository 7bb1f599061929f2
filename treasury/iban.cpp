#include "treasury/iban.h"

#include <cstdio>
#include <cstring>

namespace treasury {

int ver_IBAN1(const char* text, uint16_t& rest) {
  if (text[0] != 'R' || text[1] != 'O') return 1;
  // The basic account number, then the country and "00".
  char moved[24];
  std::memcpy(moved, text + 4, 20);
  std::memcpy(moved + 20, "RO00", 4);
  unsigned r = 0;
  for (char c : moved) {
    if (c >= '0' && c <= '9') {
      r = (10 * r + static_cast<unsigned>(c - '0')) % 97;
    } else if (c >= 'A' && c <= 'Z') {
      unsigned v = static_cast<unsigned>(c - 'A') + 10;
      r = (10 * r + v / 10) % 97;
      r = (10 * r + v % 10) % 97;
    } else {
      return 1;  // lower case, blanks and signs are never valid
    }
  }
  rest = static_cast<uint16_t>(98 - r);
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02u", static_cast<unsigned>(rest));
  return (text[2] == digits[0] && text[3] == digits[1]) ? 0 : 1;
}

void set_check_digits(char* iban) {
  iban[2] = iban[3] = '0';
  uint16_t rest = 0;
  ver_IBAN1(iban, rest);
  iban[2] = static_cast<char>('0' + rest / 10);
  iban[3] = static_cast<char>('0' + rest % 10);
}

void tax_account(char* iban, unsigned treasury_code, const payable_tax_row& row) {
  char text[32];
  bool vat = row.tax_code == kTaxVatMonthly || row.tax_code == kTaxVatQuarterly;
  std::snprintf(text, sizeof text, "RO00TREZ%03u%10.10s%s", treasury_code % 1000, row.budget_account,
                vat ? "TVA" : "XXX");
  std::memcpy(iban, text, 24);
  set_check_digits(iban);
}

void budget_payer_account(char* iban, const char* sector, const uint8_t functional[3], const uint8_t economic[3]) {
  char text[40];
  std::snprintf(text, sizeof text, "RO00TREZ%3.3s%02u%02u%02u%02u%02u%02uX", sector, functional[0] % 100u,
                functional[1] % 100u, functional[2] % 100u, economic[0] % 100u, economic[1] % 100u,
                economic[2] % 100u);
  std::memcpy(iban, text, 24);
  set_check_digits(iban);
}

void treasury_bank_name(char* out, unsigned width, const Treasury& t, unsigned town_width) {
  char text[128];
  if (town_width)
    std::snprintf(text, sizeof text, "Trezoreria operativa %-*.*s", static_cast<int>(town_width),
                  static_cast<int>(town_width), t.town);
  else
    std::snprintf(text, sizeof text, "Trezoreria operativa %s", t.town);
  std::memset(out, ' ', width);
  size_t n = std::strlen(text);
  std::memcpy(out, text, n < width ? n : width);
}

}  // namespace treasury
