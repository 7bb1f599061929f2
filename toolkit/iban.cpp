/*
 * Refuses an IBAN at the first failed test, in the order length, country, characters, check
 * digits, the last two resting on one remainder.
 */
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
      // A letter's value goes in as two decimal digits, so R, 27, feeds 2 and then 7.
      r = (10 * r + v / 10) % 97;
      r = (10 * r + v % 10) % 97;
    } else {
      return -1;  // a NUL ends here too, before reading past the text
    }
  }
  return static_cast<int>(r);
}

const char* iban_refusal(const char* iban) {
  // Reads back from the 24th character, so the buffer must hold 24 even for a shorter code.
  int n = 24;
  while (n > 0 && iban[n - 1] == ' ') --n;
  if (n < 24) return "IBAN eronat: are mai putin de 24 de caractere.";
  if (iban[0] != 'R' || iban[1] != 'O') return "IBAN eronat: nu incepe cu RO.";
  int r = iban_remainder(iban);
  if (r < 0) return "IBAN eronat: numai cifre si litere.";
  // The remainder is 0 to 96, so this is 2 to 98 and fits two digits: 95 gives 3, compared as
  // "03".
  int check = 98 - r;
  if (iban[2] != '0' + check / 10 || iban[3] != '0' + check % 10) return "IBAN eronat: cifrele de control sunt gresite.";
  return nullptr;
}
