#include "toolkit/iban.h"

int iban_remainder(const char* iban) {
  static constexpr char kCountry[] = "RO00";
  unsigned r = 0;
  for (int i = 0; i < 24; ++i) {
    char c = i < 20 ? iban[4 + i] : kCountry[i - 20];
    if (c >= '0' && c <= '9') {
      r = (10 * r + static_cast<unsigned>(c - '0')) % 97;
    } else if (c >= 'A' && c <= 'Z') {
      unsigned v = static_cast<unsigned>(c - 'A') + 10;
      r = (10 * r + v / 10) % 97;
      r = (10 * r + v % 10) % 97;
    } else {
      return -1;  // a NUL ends here too, before reading past the text
    }
  }
  return static_cast<int>(r);
}
