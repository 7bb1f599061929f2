// Numbers as the users write them: '.' between groups of three digits, ','
// before the decimals, a leading '-', and nothing at all for zero so that
// the empty cells of a form stay blank.
//
// The formatters come in pairs: Scr<suffix> writes the text, Aflu<suffix>
// measures it beforehand so that a listing can size its columns. The suffix
// names the scale of the stored value:
//
//   writer  measurer  value     stored in             decimals  conversion
//   Scr6    Aflu6     double    millionths            0-6       "%.6f" of |v| x 1e-6
//   Scr5    Aflu5     double    hundred-thousandths   0-5       "%.5f" of |v| x 1e-5
//   Scr4    Aflu4     double    ten-thousandths       0-4       "%.4f" of |v| x 1e-4
//   Scr3    Aflu3     double    thousandths           0-3       "%.3f" of |v| x 0.001
//   Scr2    Aflu2     double    hundredths            0-2       "%.2f" of |v| x 0.01
//   Scr01   Aflu01    double    tenths                0-1       "%.1f" of |v| x 0.1
//   Scr0    Aflu0     double    whole units           none      "%.0f" of |v|
//   Scr1    Aflu1     int32     whole units           none      "%lu" of |v|
//   Scr1u   Aflu1u    uint32    whole units           none      "%lu" of v
//
// The digits are exactly those of the C library's conversion in the table
// (its rounding included), produced without locale and without allocation.
// Decimals beyond the conversion's are cut, never rounded again. Scr2 and
// Scr01 show one decimal for a count they do not know; Scr3 to Scr6 show all
// of theirs for a count above their maximum.
//
// Each operation takes the value by pointer, as the programs call it, or by
// value (a field of a packed record, whose address may be misaligned).
// `out` must hold width + ndec + 2 characters as the measurer gives them;
// a buffer of kNumberTextRoom holds the text of any double or integer, so
// a caller that has not measured sizes its buffer with it.
// A non-finite value (only a damaged file holds one) is written as the C
// library writes it: "inf", "-inf" or "nan".
#pragma once
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

// Room for the text of any value any writer here produces, NUL included:
// the largest double has 309 integer digits, 102 dots between their groups,
// then a sign, a comma and up to six decimals.
constexpr size_t kNumberTextRoom = 309 + 102 + 1 + 1 + 6 + 1;

// Room for "%.<n>f" (n up to 6) of any double, sign and NUL included.
constexpr size_t kFixedTextRoom = 309 + 1 + 1 + 6 + 1;

// 10^0 to 10^19: every power of ten a uint64_t holds.
inline constexpr std::array<uint64_t, 20> kPowersOfTen = [] {
  std::array<uint64_t, 20> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// Decimal digits of a number (1 for zero), without a division.
constexpr int decimal_digits(uint64_t v) {
  v |= 1;  // zero has the one digit of 1; no power of ten above 1 is odd
  const int t = static_cast<int>((std::bit_width(v) * 1233) >> 12);  // log10 of the top bit's power, rounded down
  return t + (v >= kPowersOfTen[t] ? 1 : 0);
}

// A double holding a whole number of hundredths (bani) of the currency:
// the amount type of every ledger file.
using amount_hundredths = double;

// Whole lei of an amount in hundredths, half away from zero.
double round_to_lei(amount_hundredths x);

// ---- amounts a declaration can hold ----
// Integer digits of the declarations' amount types: the tax forms' whole
// lei (Int15SType and the like) and the D406's SAFmonetaryType (18 digits,
// 2 of them decimals).
constexpr int kDeclarationDigits = 15;
constexpr int kAuditFileDigits = 16;
// Whether an amount read from a unit's file can stand in a declaration
// whose type holds `integer_digits` integer digits: finite, with a whole
// part of at most that many digits once divided by `scale` (100 for an
// amount kept in hundredths). Anything else only a damaged file holds.
// Checked once per amount of every record read: inline.
inline bool amount_fits(double amount, int integer_digits, double scale = 1) {
  if (!std::isfinite(amount)) return false;
  // 10^digits, exact as a double up to 10^22.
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
// The message of a record whose amount no declaration can hold: the file
// and the record's number (from 1).
inline constexpr char kDamagedAmount[] = "\nFisier %s corupt: inregistrarea %lu are o suma eronata.";

// ---- writers ----
void Scr6(double v, char* out, uint8_t ndec);
void Scr5(double v, char* out, uint8_t ndec);
void Scr4(double v, char* out, uint8_t ndec);
void Scr3(double v, char* out, uint8_t ndec);
// Scr2 is told the size of its buffer: a text that does not fit is written
// as size - 1 stars, as a listing shows an amount too wide for its column
// (a cut number would show a wrong amount). An array's size is deduced.
// Returns the length of what it wrote.
size_t Scr2(double v, char* out, size_t size, uint8_t ndec);
template <size_t N>
size_t Scr2(double v, char (&out)[N], uint8_t ndec) {
  return Scr2(v, out, N, ndec);
}
void Scr01(double v, char* out, uint8_t ndec);
void Scr0(double v, char* out);
void Scr1(int32_t v, char* out);
void Scr1u(uint32_t v, char* out);

inline void Scr6(const double* v, char* out, uint8_t ndec) { Scr6(*v, out, ndec); }
inline void Scr5(const double* v, char* out, uint8_t ndec) { Scr5(*v, out, ndec); }
inline void Scr4(const double* v, char* out, uint8_t ndec) { Scr4(*v, out, ndec); }
inline void Scr3(const double* v, char* out, uint8_t ndec) { Scr3(*v, out, ndec); }
template <size_t N>
size_t Scr2(const double* v, char (&out)[N], uint8_t ndec) {
  return Scr2(*v, out, N, ndec);
}
inline void Scr01(const double* v, char* out, uint8_t ndec) { Scr01(*v, out, ndec); }
inline void Scr0(const double* v, char* out) { Scr0(*v, out); }
inline void Scr1(const int32_t* v, char* out) { Scr1(*v, out); }
inline void Scr1u(const uint32_t* v, char* out) { Scr1u(*v, out); }

// ---- measurers ----
// width: characters of the integer part with its dots, plus 1 when the
// value is negative (never for Aflu1u); zero measures as width 1.
// ndec: the place of the last non-zero decimal of the rounded value, 0 when
// all are zero.
void Aflu6(double v, uint8_t* width, uint8_t* ndec);
void Aflu5(double v, uint8_t* width, uint8_t* ndec);
void Aflu4(double v, uint8_t* width, uint8_t* ndec);
void Aflu3(double v, uint8_t* width, uint8_t* ndec);
void Aflu2(double v, uint8_t* width, uint8_t* ndec);
void Aflu01(double v, uint8_t* width, uint8_t* ndec);
void Aflu0(double v, uint8_t* width);
void Aflu1(int32_t v, uint8_t* width);
void Aflu1u(uint32_t v, uint8_t* width);

inline void Aflu6(const double* v, uint8_t* width, uint8_t* ndec) { Aflu6(*v, width, ndec); }
inline void Aflu5(const double* v, uint8_t* width, uint8_t* ndec) { Aflu5(*v, width, ndec); }
inline void Aflu4(const double* v, uint8_t* width, uint8_t* ndec) { Aflu4(*v, width, ndec); }
inline void Aflu3(const double* v, uint8_t* width, uint8_t* ndec) { Aflu3(*v, width, ndec); }
inline void Aflu2(const double* v, uint8_t* width, uint8_t* ndec) { Aflu2(*v, width, ndec); }
inline void Aflu01(const double* v, uint8_t* width, uint8_t* ndec) { Aflu01(*v, width, ndec); }
inline void Aflu0(const double* v, uint8_t* width) { Aflu0(*v, width); }
inline void Aflu1(const int32_t* v, uint8_t* width) { Aflu1(*v, width); }
inline void Aflu1u(const uint32_t* v, uint8_t* width) { Aflu1u(*v, width); }
