// Account symbols packed into base-11 numbers (`packed_account_code`), the
// form every ledger file keys its accounts by.
#pragma once
#include <cstdint>

// An account symbol of up to nine characters as nine base-11 digits, most
// significant first, left-aligned: '0'..'9' are 1..10, a blank, anything up
// to '/' or a place past the end is 0, so packed codes sort like the
// symbols (401 < 4011 < 402). Nine '9's give 11^9 - 1.
uint32_t impachetez_cont(const char* symbol);
// out (10 bytes): the nine characters of the code, a zero digit as a blank,
// then NUL.
void despachetez_cont(uint32_t code, char* out);

// The first `n` (1 to 9) base-11 digits of a packed code as one number: the
// symbol's first n characters, so that an account's family (its first
// three digits, its class) is one division away.
constexpr uint32_t account_lead(uint32_t packed, int n) {
  uint32_t below = 1;
  for (int i = n; i < 9; ++i) below *= 11;
  return packed / below;
}
// account_lead of a symbol's first `n` characters, digits alone.
constexpr uint32_t symbol_lead(const char* digits, int n) {
  uint32_t lead = 0;
  for (int i = 0; i < n; ++i) lead = lead * 11 + static_cast<uint32_t>(digits[i] - '0' + 1);
  return lead;
}
