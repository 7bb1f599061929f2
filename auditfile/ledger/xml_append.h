// Appending values to a line or a block of XML held in one reused buffer:
// numbers without the C library's formatting, two-digit dates and account
// symbols. The hot writers of the D406 file (journal transactions,
// payments) build each record's lines with these and hand the block to the
// XML writer whole.
#pragma once
#include <cstdint>
#include <string>

#include "toolkit/account_code.h"

namespace ledger {

// v in decimal ("%u").
inline void append_uint(std::string& b, uint32_t v) {
  char d[10];
  int n = 0;
  do {
    d[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n > 0) b += d[--n];
}

// The last two decimal digits of v ("%02u" of a value below 100).
inline void append_two(std::string& b, unsigned v) {
  b += static_cast<char>('0' + v / 10 % 10);
  b += static_cast<char>('0' + v % 10);
}

// The account's symbol without the blanks of its nine places.
inline void append_account(std::string& b, uint32_t code) {
  char symbol[10];
  despachetez_cont(code, symbol);
  int from = 0, to = 9;
  while (from < to && symbol[from] == ' ') ++from;
  while (to > from && symbol[to - 1] == ' ') --to;
  b.append(symbol + from, static_cast<size_t>(to - from));
}

}  // namespace ledger
