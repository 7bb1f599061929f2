// Number-to-text formatting: the C library's fixed conversion of the
// scaled absolute value, then the system's grouping of its digits.
#include "toolkit/numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// One member of the family: what the stored value is multiplied by before
// the fixed conversion, the decimals of that conversion, and the decimals
// the writer shows for a count above them.
struct Scale {
  double factor;
  int decimals;
  int shown_over_max;
};

//                             factor  decimals  shown over max
constexpr Scale kMillionths  {1e-6,   6,        6};
constexpr Scale kHundredK    {1e-5,   5,        5};
constexpr Scale kTenK        {1e-4,   4,        4};
constexpr Scale kThousandths {0.001,  3,        3};
constexpr Scale kHundredths  {0.01,   2,        1};
constexpr Scale kTenths      {0.1,    1,        1};
constexpr Scale kUnits       {1.0,    0,        0};

constexpr uint64_t kPow10[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Below this an integral stored value converts to exactly its own digits
// with the point moved: the product by the factor is off by less than
// 2.3e-16 of itself, far inside half a unit of the last decimal, so the
// division in integers gives the C library's text without its cost.
constexpr double kExactBelow = 1e15;

// "ddd.ddd" as the C library prints the scaled absolute value.
struct FixedText {
  char t[352];     // the largest double has 309 integer digits
  int len;
  int digits;      // integer digits, from t[0]
  bool finite;
};

inline void convert(double v, const Scale& s, FixedText& f) {
  double a = std::fabs(v);
  f.finite = std::isfinite(a);
  if (!f.finite) {
    const char* text = std::isnan(a) ? "nan" : v < 0 ? "-inf" : "inf";
    f.len = static_cast<int>(std::strlen(text));
    std::memcpy(f.t, text, static_cast<size_t>(f.len) + 1);
    f.digits = 0;
    return;
  }
  if (a < kExactBelow && a == std::floor(a)) {
    uint64_t n = static_cast<uint64_t>(a);
    uint64_t unit = kPow10[s.decimals];
    char* e = std::to_chars(f.t, f.t + sizeof f.t, n / unit).ptr;
    f.digits = static_cast<int>(e - f.t);
    if (s.decimals > 0) {
      *e++ = '.';
      uint64_t r = n % unit;
      for (int i = s.decimals; i-- > 0; r /= 10) e[i] = static_cast<char>('0' + r % 10);
      e += s.decimals;
    }
    f.len = static_cast<int>(e - f.t);
    return;
  }
  char* e = std::to_chars(f.t, f.t + sizeof f.t, a * s.factor, std::chars_format::fixed, s.decimals).ptr;
  f.len = static_cast<int>(e - f.t);
  f.digits = f.len - (s.decimals > 0 ? s.decimals + 1 : 0);
}

inline int group_width(int digits, bool negative) { return digits + (digits - 1) / 3 + (negative ? 1 : 0); }

// The integer digits grouped by three from the right with '.', then ','
// and the first ndec decimals of the text (cut, not rounded), then the sign.
inline void write_grouped(const FixedText& f, bool negative, int ndec, char* out) {
  if (!f.finite) {
    std::memcpy(out, f.t, static_cast<size_t>(f.len) + 1);
    return;
  }
  int k = f.digits;
  int w = group_width(k, negative);
  char* p = out + w;
  if (ndec > 0) {
    *p++ = ',';
    std::memcpy(p, f.t + k + 1, static_cast<size_t>(ndec));
    p += ndec;
  }
  *p = '\0';
  const char* src = f.t + k;
  char* dst = out + w;
  for (int i = 1; i <= k; ++i) {
    *--dst = *--src;
    if (i % 3 == 0 && i < k) *--dst = '.';
  }
  if (negative) out[0] = '-';
}

inline int shown_decimals(const Scale& s, uint8_t ndec) {
  if (ndec == 0) return 0;
  return ndec <= s.decimals ? ndec : s.shown_over_max;
}

inline void write_scaled(double v, const Scale& s, uint8_t ndec, char* out) {
  if (v == 0) {  // negative zero too: an empty cell
    out[0] = '\0';
    return;
  }
  FixedText f;
  convert(v, s, f);
  write_grouped(f, v < 0, shown_decimals(s, ndec), out);
}

// No zero test here: zero measures as "0", width 1.
inline void measure_scaled(double v, const Scale& s, uint8_t* width, uint8_t* ndec) {
  FixedText f;
  convert(v, s, f);
  if (!f.finite) {
    *width = static_cast<uint8_t>(f.len);
    *ndec = 0;
    return;
  }
  *width = static_cast<uint8_t>(group_width(f.digits, v < 0));
  int last = 0;
  for (int i = 1; i <= s.decimals; ++i)
    if (f.t[f.digits + i] != '0') last = i;
  *ndec = static_cast<uint8_t>(last);
}

inline void integer_text(uint32_t magnitude, FixedText& f) {
  f.len = f.digits = static_cast<int>(std::to_chars(f.t, f.t + sizeof f.t, magnitude).ptr - f.t);
  f.finite = true;
}

void write_integer(uint32_t magnitude, bool negative, char* out) {
  if (magnitude == 0) {
    out[0] = '\0';
    return;
  }
  FixedText f;
  integer_text(magnitude, f);
  write_grouped(f, negative, 0, out);
}

uint8_t integer_width(uint32_t magnitude, bool negative) {
  FixedText f;
  integer_text(magnitude, f);
  return static_cast<uint8_t>(group_width(f.digits, negative));
}

// |v| of a 32-bit integer, the smallest one included.
uint32_t magnitude_of(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

}  // namespace

double round_to_lei(amount_hundredths x) { return x >= 0 ? std::floor(x * 0.01 + 0.5) : std::ceil(x * 0.01 - 0.5); }

bool amount_fits(double amount, int integer_digits, double scale) {
  if (!std::isfinite(amount)) return false;
  // 10^digits, exact as a double up to 10^22; checked once per amount of
  // every record read, so taken from a table.
  static constexpr double kLimits[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  double limit = 1;
  if (integer_digits >= 0 && integer_digits < static_cast<int>(std::size(kLimits))) {
    limit = kLimits[integer_digits];
  } else {
    for (int i = 0; i < integer_digits; ++i) limit *= 10;
  }
  // The whole part as the declaration writes it: rounded half away from
  // zero, as "%.0f" and "%.2f" of the amounts the programs keep round.
  return std::fabs(amount) / scale < limit - 0.5;
}

void Scr6(double v, char* out, uint8_t ndec) { write_scaled(v, kMillionths, ndec, out); }
void Scr5(double v, char* out, uint8_t ndec) { write_scaled(v, kHundredK, ndec, out); }
void Scr4(double v, char* out, uint8_t ndec) { write_scaled(v, kTenK, ndec, out); }
void Scr3(double v, char* out, uint8_t ndec) { write_scaled(v, kThousandths, ndec, out); }
size_t Scr2(double v, char* out, size_t size, uint8_t ndec) {
  if (size == 0) return 0;
  if (v == 0) {
    out[0] = '\0';
    return 0;
  }
  // The text's length is known from the conversion: it is written straight
  // into out when it fits.
  FixedText f;
  convert(v, kHundredths, f);
  const bool negative = v < 0;
  const int shown = shown_decimals(kHundredths, ndec);
  const size_t n = f.finite ? static_cast<size_t>(group_width(f.digits, negative) + (shown > 0 ? shown + 1 : 0))
                            : static_cast<size_t>(f.len);
  if (n < size) {
    write_grouped(f, negative, shown, out);
    return n;
  }
  std::memset(out, '*', size - 1);
  out[size - 1] = '\0';
  return size - 1;
}
void Scr01(double v, char* out, uint8_t ndec) { write_scaled(v, kTenths, ndec, out); }
void Scr0(double v, char* out) { write_scaled(v, kUnits, 0, out); }
void Scr1(int32_t v, char* out) { write_integer(magnitude_of(v), v < 0, out); }
void Scr1u(uint32_t v, char* out) { write_integer(v, false, out); }

void Aflu6(double v, uint8_t* width, uint8_t* ndec) { measure_scaled(v, kMillionths, width, ndec); }
void Aflu5(double v, uint8_t* width, uint8_t* ndec) { measure_scaled(v, kHundredK, width, ndec); }
void Aflu4(double v, uint8_t* width, uint8_t* ndec) { measure_scaled(v, kTenK, width, ndec); }
void Aflu3(double v, uint8_t* width, uint8_t* ndec) { measure_scaled(v, kThousandths, width, ndec); }
void Aflu2(double v, uint8_t* width, uint8_t* ndec) { measure_scaled(v, kHundredths, width, ndec); }
void Aflu01(double v, uint8_t* width, uint8_t* ndec) { measure_scaled(v, kTenths, width, ndec); }
void Aflu0(double v, uint8_t* width) {
  uint8_t unused;
  measure_scaled(v, kUnits, width, &unused);
}
void Aflu1(int32_t v, uint8_t* width) { *width = integer_width(magnitude_of(v), v < 0); }
void Aflu1u(uint32_t v, uint8_t* width) { *width = integer_width(v, false); }
