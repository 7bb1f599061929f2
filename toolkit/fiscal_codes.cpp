// Checks of the company code and the personal numeric code.
#include "toolkit/fiscal_codes.h"

#include <cmath>
#include <cstdio>

const uint8_t ponderi[9] = {4, 6, 8, 9, 10, 4, 6, 8, 9};

namespace {

constexpr uint8_t kPersonalWeights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};

// A whole number in [0, limit): what a code held in a double must be.
bool whole_below(double code, double limit) { return code >= 0 && code < limit && std::floor(code) == code; }

// The code as `width` digits with leading zeros: a whole number below
// 10^width (whole_below is asked first), taken apart by division rather
// than formatted.
void digits_of(double code, int width, uint8_t* out) {
  uint64_t n = static_cast<uint64_t>(code);
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<uint8_t>(n % 10);
    n /= 10;
  }
}

}  // namespace

uint8_t val_CNP(double code) {
  // A value that is not a whole number of at most 13 digits is no code.
  if (!whole_below(code, 1e13)) return 0x10;
  uint8_t dg[13];
  digits_of(code, 13, dg);
  uint8_t flags = 0;
  if (dg[0] == 0) flags |= 1;
  unsigned s = 0;
  for (int i = 0; i < 12; ++i) s += dg[i] * kPersonalWeights[i];
  unsigned c = s % 11;
  if (c == 10) c = 1;
  if (c != dg[12]) flags |= 2;
  if (dg[0] >= 7) return flags;
  unsigned month = dg[3] * 10u + dg[4], day = dg[5] * 10u + dg[6];
  if (month == 0 || month > 12) return flags | 4;
  static constexpr uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  unsigned year = dg[1] * 10u + dg[2];
  unsigned last = month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
  if (day == 0 || day > last) flags |= 8;
  return flags;
}

bool company_check_digit_ok(double code) {
  if (!whole_below(code, 1e10)) return false;
  uint8_t dg[10];
  digits_of(code, 10, dg);
  return company_check_digit_ok(dg);
}

bool company_check_digit_ok(const uint8_t (&dg)[10]) {
  unsigned s = 0;
  for (int i = 0; i < 9; ++i) s += dg[i] * ponderi[i];
  unsigned c = s % 11;
  if (c == 10) c = 0;
  return c == dg[9];
}

int val_CF(double code) {
  if (code >= 1e11) return val_CNP(code) == 0 ? 0 : 1;
  // A company code has at most ten digits; anything else is refused
  // rather than checked on the wrong digits.
  if (code < 10) return 1;
  return company_check_digit_ok(code) ? 0 : 1;
}
