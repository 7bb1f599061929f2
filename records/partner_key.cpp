#include "records/partner_key.h"

#include <cstdio>
#include <cstring>

double fiscal_key(const char* field) {
  // At most 13 digits: the number is exact in a double, and the 0.1 the
  // system adds before rounding down changes nothing.
  uint64_t key = 0;
  for (int i = 0; i < kFiscalField; ++i)
    if (field[i] >= '0' && field[i] <= '9') key = key * 10 + static_cast<uint64_t>(field[i] - '0');
  return static_cast<double>(key);
}

// Read without regard to case, as every fiscal code is (ro41000008 is
// RO41000008).
bool vat_payer_mark(const char* field) {
  return (field[0] == 'R' || field[0] == 'r') && (field[1] == 'O' || field[1] == 'o');
}

double put_substitute_key(char* field, uint16_t unit, uint16_t partner) {
  char text[32];
  std::snprintf(text, sizeof text, "1000%04u%05u", static_cast<unsigned>(unit), static_cast<unsigned>(partner));
  std::memcpy(field, text, kFiscalField);
  return fiscal_key(field);
}

bool is_substitute_key(const char* field, double key_limit) {
  int digits = 0;
  while (digits < kFiscalField && field[digits] >= '0' && field[digits] <= '9') ++digits;
  for (int i = digits; i < kFiscalField; ++i)
    if (field[i] != ' ' && field[i] != '\0') return false;
  if (digits < 4 || fiscal_key(field) <= key_limit) return false;
  return std::memcmp(field, "1111", 4) == 0 || std::memcmp(field, "1000", 4) == 0;
}
