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

// Below this an integral stored value converts to exactly its own digits
// with the point moved: the product by the factor is off by less than
// 2.3e-16 of itself, far inside half a unit of the last decimal, so the
// division in integers gives the C library's text without its cost.
constexpr double kExactBelow = 1e15;

// "000" to "999", three characters each: the integer part is written a
// group at a time.
struct Triplets {
  char text[3000];
  constexpr Triplets() : text() {
    for (int i = 0; i < 1000; ++i) {
      text[3 * i] = static_cast<char>('0' + i / 100);
      text[3 * i + 1] = static_cast<char>('0' + i / 10 % 10);
      text[3 * i + 2] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr Triplets kTriplets;

inline int group_width(int digits, bool negative) { return digits + (digits - 1) / 3 + (negative ? 1 : 0); }

// The digits of a value the integers convert exactly: its whole units and
// its decimals (the conversion's count of them, as one integer).
struct ExactText {
  uint64_t whole;
  uint64_t decimals;
  int width;  // of the integer part with its dots and sign
  bool negative;
};

// Whether |v| is an integral stored value below kExactBelow (every amount a
// ledger keeps), and then its digits.
inline bool exact_digits(double v, const Scale& s, ExactText& e) {
  const double a = std::fabs(v);
  if (!(a < kExactBelow)) return false;
  const uint64_t n = static_cast<uint64_t>(a);
  if (static_cast<double>(n) != a) return false;  // a fraction of the stored unit
  const uint64_t unit = kPowersOfTen[s.decimals];
  e.whole = n / unit;
  e.decimals = n % unit;
  e.negative = v < 0;
  e.width = group_width(decimal_digits(e.whole), e.negative);
  return true;
}

inline size_t exact_length(const ExactText& e, int ndec) {
  return static_cast<size_t>(e.width + (ndec > 0 ? ndec + 1 : 0));
}

// The text of exact_length characters and its NUL: the integer digits
// grouped by three from the right with '.', then ',' and the first ndec
// decimals (cut, not rounded), the sign in front.
inline void write_exact(const ExactText& e, const Scale& s, int ndec, char* out) {
  char* p = out + e.width;
  if (ndec > 0) {
    char* d = p;
    *d++ = ',';
    uint64_t shown = ndec == s.decimals ? e.decimals : e.decimals / kPowersOfTen[s.decimals - ndec];
    if (ndec <= 3) {
      // The last ndec characters of its three, leading zeros included.
      const char* t = kTriplets.text + 3 * shown + 3 - ndec;
      d[0] = t[0];
      if (ndec > 1) d[1] = t[1];
      if (ndec > 2) d[2] = t[2];
    } else {
      for (int i = ndec; i-- > 0; shown /= 10) d[i] = static_cast<char>('0' + shown % 10);
    }
    d[ndec] = '\0';
  } else {
    *p = '\0';
  }
  uint64_t x = e.whole;
  for (; x >= 1000; x /= 1000) {
    p -= 3;
    std::memcpy(p, kTriplets.text + 3 * (x % 1000), 3);
    *--p = '.';
  }
  // The leading group: its one to three digits, without leading zeros.
  const char* t = kTriplets.text + 3 * x;
  *--p = t[2];
  if (x >= 10) *--p = t[1];
  if (x >= 100) *--p = t[0];
  if (e.negative) *--p = '-';
}

// "ddd.ddd" as the C library prints the scaled absolute value: the text of
// a value the integers do not convert exactly.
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
  char* e = std::to_chars(f.t, f.t + sizeof f.t, a * s.factor, std::chars_format::fixed, s.decimals).ptr;
  f.len = static_cast<int>(e - f.t);
  f.digits = f.len - (s.decimals > 0 ? s.decimals + 1 : 0);
}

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
  ExactText e;
  if (exact_digits(v, s, e)) {
    write_exact(e, s, shown_decimals(s, ndec), out);
    return;
  }
  FixedText f;
  convert(v, s, f);
  write_grouped(f, v < 0, shown_decimals(s, ndec), out);
}

// No zero test here: zero measures as "0", width 1.
inline void measure_scaled(double v, const Scale& s, uint8_t* width, uint8_t* ndec) {
  ExactText e;
  if (exact_digits(v, s, e)) {
    *width = static_cast<uint8_t>(e.width);
    int last = s.decimals;
    for (uint64_t d = e.decimals; last > 0 && d % 10 == 0; d /= 10) --last;
    *ndec = static_cast<uint8_t>(e.decimals == 0 ? 0 : last);
    return;
  }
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

void write_integer(uint32_t magnitude, bool negative, char* out) {
  if (magnitude == 0) {
    out[0] = '\0';
    return;
  }
  write_exact({magnitude, 0, group_width(decimal_digits(magnitude), negative), negative}, kUnits, 0, out);
}

uint8_t integer_width(uint32_t magnitude, bool negative) {
  return static_cast<uint8_t>(group_width(decimal_digits(magnitude), negative));
}

// |v| of a 32-bit integer, the smallest one included.
uint32_t magnitude_of(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

}  // namespace

double round_to_lei(amount_hundredths x) { return x >= 0 ? std::floor(x * 0.01 + 0.5) : std::ceil(x * 0.01 - 0.5); }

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
  const bool negative = v < 0;
  const int shown = shown_decimals(kHundredths, ndec);
  ExactText e;
  if (exact_digits(v, kHundredths, e)) {
    const size_t n = exact_length(e, shown);
    if (n < size) {
      write_exact(e, kHundredths, shown, out);
      return n;
    }
  } else {
    FixedText f;
    convert(v, kHundredths, f);
    const size_t n = f.finite ? static_cast<size_t>(group_width(f.digits, negative) + (shown > 0 ? shown + 1 : 0))
                              : static_cast<size_t>(f.len);
    if (n < size) {
      write_grouped(f, negative, shown, out);
      return n;
    }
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
