// Number-to-text formatting: the grouping, the decimals shown, the empty
// zero, the measurers, and the digits of the C library's conversion.
#include "toolkit/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <vector>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

using Writer = void (*)(double, char*, uint8_t);
// Scr2 in the writers' common form, told the 64 bytes every table's buffer
// has at least.
void Scr2_64(double v, char* out, uint8_t ndec) { Scr2(v, out, 64, ndec); }
using Measurer = void (*)(double, uint8_t*, uint8_t*);

struct ScaledCase {
  const char* name;
  Writer scr;
  double value;
  uint8_t ndec;
  const char* want;
};

TEST(Numbers, ScaledWritersGroupAndCutTheDecimals) {
  const double inf = HUGE_VAL;
  const ScaledCase cases[] = {
      {"Scr2", Scr2_64, 123456789, 2, "1.234.567,89"},
      {"Scr2", Scr2_64, 99999999, 2, "999.999,99"},
      {"Scr2", Scr2_64, 99999999, 0, "999.999"},
      {"Scr2", Scr2_64, -5, 2, "-0,05"},
      {"Scr2", Scr2_64, 0, 2, ""},
      {"Scr2", Scr2_64, 0, 0, ""},
      {"Scr2", Scr2_64, -0.0, 2, ""},
      {"Scr2", Scr2_64, 100, 2, "1,00"},
      {"Scr2", Scr2_64, 100, 0, "1"},
      {"Scr2", Scr2_64, 1257, 1, "12,5"},        // cut, not rounded
      {"Scr2", Scr2_64, 1257, 3, "12,5"},        // an unknown count shows one decimal
      {"Scr2", Scr2_64, 1257, 255, "12,5"},
      {"Scr2", Scr2_64, 99999, 2, "999,99"},
      {"Scr2", Scr2_64, 100000, 2, "1.000,00"},
      {"Scr2", Scr2_64, -123456789, 2, "-1.234.567,89"},
      {"Scr2", Scr2_64, 0.5, 2, "0,01"},         // "%.2f" of 0.005, whose double lies above the half
      {"Scr2", Scr2_64, 1.5, 2, "0,01"},         // 1.5 x 0.01 is the double just below 0.015
      {"Scr2", Scr2_64, -0.001, 2, "-0,00"},     // not zero, so the sign stays
      {"Scr2", Scr2_64, -0.001, 0, "-0"},
      {"Scr2", Scr2_64, 1e17, 2, "1.000.000.000.000.000,00"},
      {"Scr2", Scr2_64, inf, 2, "inf"},
      {"Scr2", Scr2_64, -inf, 2, "-inf"},
      {"Scr2", Scr2_64, std::nan(""), 2, "nan"},
      {"Scr01", Scr01, 12345, 1, "1.234,5"},
      {"Scr01", Scr01, 12345, 3, "1.234,5"},
      {"Scr01", Scr01, 12345, 0, "1.234"},
      {"Scr3", Scr3, 1234567, 3, "1.234,567"},
      {"Scr3", Scr3, 1234567, 2, "1.234,56"},
      {"Scr3", Scr3, 1234567, 9, "1.234,567"},  // above the maximum: all decimals
      {"Scr3", Scr3, -999, 3, "-0,999"},
      {"Scr4", Scr4, -50000, 4, "-5,0000"},
      {"Scr4", Scr4, 12345678, 5, "1.234,5678"},
      {"Scr5", Scr5, 123456789, 5, "1.234,56789"},
      {"Scr5", Scr5, 123456789, 1, "1.234,5"},
      {"Scr6", Scr6, 1, 6, "0,000001"},
      {"Scr6", Scr6, 1, 7, "0,000001"},
      {"Scr6", Scr6, 1234567890123, 6, "1.234.567,890123"},
      {"Scr6", Scr6, 0, 6, ""},
  };
  for (const ScaledCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.value) + " ndec " + std::to_string(c.ndec));
    char out[64];
    c.scr(c.value, out, c.ndec);
    EXPECT_STREQ(out, c.want);
  }
}

struct MeasureCase {
  const char* name;
  Measurer aflu;
  double value;
  uint8_t width;
  uint8_t ndec;
};

TEST(Numbers, ScaledMeasurersGiveWidthAndLastNonZeroDecimal) {
  const MeasureCase cases[] = {
      {"Aflu2", Aflu2, -5, 2, 2},
      {"Aflu2", Aflu2, 0, 1, 0},
      {"Aflu2", Aflu2, -0.0, 1, 0},
      {"Aflu2", Aflu2, 100, 1, 0},
      {"Aflu2", Aflu2, 123456789, 9, 2},
      {"Aflu2", Aflu2, 123456780, 9, 1},
      {"Aflu2", Aflu2, -123456700, 10, 0},
      {"Aflu2", Aflu2, 99999, 3, 2},
      {"Aflu2", Aflu2, 100000, 5, 0},
      {"Aflu2", Aflu2, 0.5, 1, 2},
      {"Aflu2", Aflu2, -0.001, 2, 0},
      {"Aflu2", Aflu2, HUGE_VAL, 3, 0},
      {"Aflu01", Aflu01, 12345, 5, 1},
      {"Aflu01", Aflu01, 12340, 5, 0},
      {"Aflu3", Aflu3, 1234500, 5, 1},
      {"Aflu3", Aflu3, 1234005, 5, 3},
      {"Aflu4", Aflu4, -50000, 2, 0},
      {"Aflu4", Aflu4, 12345670, 5, 3},
      {"Aflu5", Aflu5, 123456789, 5, 5},
      {"Aflu6", Aflu6, 1, 1, 6},
      {"Aflu6", Aflu6, -1000000000000, 10, 0},
  };
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.value));
    uint8_t width = 99;
    uint8_t ndec = 99;
    c.aflu(c.value, &width, &ndec);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(ndec, c.ndec);
  }
}

TEST(Numbers, MeasuredDecimalsDropTrailingZeros) {
  // A caller that passes the measured ndec shows 1 lei as "1".
  double v = 100;
  uint8_t width;
  uint8_t ndec;
  Aflu2(&v, &width, &ndec);
  char out[16];
  Scr2(&v, out, ndec);
  EXPECT_STREQ(out, "1");
  EXPECT_EQ(width, 1);
}

enum class Whole { Scr0, Scr1, Scr1u };

TEST(Numbers, WholeNumberWriters) {
  struct Case {
    Whole writer;
    double value;  // converted to the writer's type
    const char* want;
    uint8_t width;
  };
  const Case cases[] = {
      {Whole::Scr0, 999999, "999.999", 7},
      {Whole::Scr0, 1000000, "1.000.000", 9},
      {Whole::Scr0, -1000, "-1.000", 6},
      {Whole::Scr0, 0, "", 1},
      {Whole::Scr0, 7, "7", 1},
      {Whole::Scr0, 0.4, "0", 1},  // not zero: "%.0f" gives 0
      {Whole::Scr0, 2.5, "2", 1},  // the C library rounds a tie to even
      {Whole::Scr0, 3.5, "4", 1},
      {Whole::Scr0, -1234567.5, "-1.234.568", 10},
      {Whole::Scr0, 1e20, "100.000.000.000.000.000.000", 27},
      {Whole::Scr1, INT32_MIN, "-2.147.483.648", 14},
      {Whole::Scr1, INT32_MAX, "2.147.483.647", 13},
      {Whole::Scr1, 0, "", 1},
      {Whole::Scr1, -1, "-1", 2},
      {Whole::Scr1, 999, "999", 3},
      {Whole::Scr1, 1000, "1.000", 5},
      {Whole::Scr1, -100000, "-100.000", 8},
      {Whole::Scr1u, 4294967295u, "4.294.967.295", 13},
      {Whole::Scr1u, 2147483648u, "2.147.483.648", 13},
      {Whole::Scr1u, 0, "", 1},
      {Whole::Scr1u, 12, "12", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.writer)) + " of " + std::to_string(c.value));
    char out[64];
    uint8_t width = 0;
    if (c.writer == Whole::Scr0) {
      Scr0(&c.value, out);
      Aflu0(&c.value, &width);
    } else if (c.writer == Whole::Scr1) {
      int32_t v = static_cast<int32_t>(c.value);
      Scr1(&v, out);
      Aflu1(&v, &width);
    } else {
      uint32_t v = static_cast<uint32_t>(c.value);
      Scr1u(&v, out);
      Aflu1u(&v, &width);
    }
    EXPECT_STREQ(out, c.want);
    EXPECT_EQ(width, c.width);
  }
}

TEST(Numbers, LeiRoundHalfAwayFromZero) {
  struct Case {
    double hundredths;
    double lei;
  };
  const Case cases[] = {
      {150, 2}, {-150, -2}, {149, 1}, {-149, -1}, {250, 3}, {-250, -3}, {0.5, 0}, {0, 0}, {123456789, 1234568},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hundredths);
    EXPECT_EQ(round_to_lei(c.hundredths), c.lei);
  }
}

// The digits shown are those of the C library's "%.Nf" of the scaled
// absolute value, for whole and fractional stored values of every size.
// What a declaration's amount type holds: finite, and no more integer
// digits than it has once the scale is taken off; the whole part is the
// rounded one the writers print.
TEST(Numbers, AmountFitsHoldsTheDigitsOfTheDeclarationsType) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double amount;
    int digits;
    double scale;
    bool fits;
  } const cases[] = {
      {0, 15, 1, true},
      {999999999999999.0, 15, 1, true},
      {-999999999999999.0, 15, 1, true},
      {999999999999999.25, 15, 1, true},   // printed 999999999999999
      {999999999999999.5, 15, 1, false},   // printed 1000000000000000
      {1e15, 15, 1, false},
      {1e300, 15, 1, false},
      {-std::numeric_limits<double>::max(), 15, 1, false},
      {std::nan(""), 15, 1, false},
      {inf, 15, 1, false},
      {-inf, 16, 100, false},
      {99999999999999900.0, 16, 100, true},  // 999,999,999,999,999.00 in hundredths
      {1e18, 16, 100, false},                // 10^16 lei
      {1e17, 15, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.amount) + " digits " + std::to_string(c.digits));
    EXPECT_EQ(amount_fits(c.amount, c.digits, c.scale), c.fits);
  }
}

struct Member {
  const char* name;
  Writer scr;
  Measurer aflu;
  double factor;
  int decimals;
};
const Member kMembers[] = {
    {"Scr6", Scr6, Aflu6, 1e-6, 6},  {"Scr5", Scr5, Aflu5, 1e-5, 5},  {"Scr4", Scr4, Aflu4, 1e-4, 4},
    {"Scr3", Scr3, Aflu3, 0.001, 3}, {"Scr2", Scr2_64, Aflu2, 0.01, 2}, {"Scr01", Scr01, Aflu01, 0.1, 1},
};

// Every writer's digits of v are those of "%.<decimals>f" of its scaled
// |v|, its sign is v's, and its measurer's width is its integer part's.
void expect_library_digits(double v) {
  for (const Member& m : kMembers) {
    char ref[400];
    std::snprintf(ref, sizeof ref, "%.*f", m.decimals, std::fabs(v) * m.factor);
    char out[400];
    m.scr(v, out, static_cast<uint8_t>(m.decimals));
    std::string digits;
    for (const char* p = out; *p; ++p)
      if (*p != '.' && *p != '-') digits.push_back(*p == ',' ? '.' : *p);
    if (digits != ref || (out[0] == '-') != (v < 0)) {
      FAIL() << m.name << " of " << v << ": " << out << " against " << ref;
    }
    uint8_t width;
    uint8_t ndec;
    m.aflu(v, &width, &ndec);
    size_t integer_part = std::string(out).find(',');
    ASSERT_EQ(width, integer_part) << m.name << " of " << v;
  }
}

TEST(Numbers, DigitsAreThoseOfTheLibraryConversion) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    double v;
    switch (i % 4) {
      case 0: v = static_cast<double>(static_cast<int64_t>(rng() % 2000000000000000ull) - 1000000000000000ll); break;
      case 1: v = static_cast<double>(static_cast<int64_t>(rng() % 200001) - 100000); break;
      case 2: v = static_cast<double>(static_cast<int64_t>(rng() % 20000001) - 10000000) + 0.5; break;
      default: v = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 80) - 60); break;
    }
    if (v == 0) continue;
    expect_library_digits(v);
    if (HasFatalFailure() || HasFailure()) return;
  }
}

TEST(Numbers, DecimalDigitsChangeAtEachPowerOfTen) {
  EXPECT_EQ(decimal_digits(0), 1);
  EXPECT_EQ(decimal_digits(UINT64_MAX), 20);
  uint64_t power = 1;
  for (int k = 1; k <= 19; ++k) {
    power *= 10;
    SCOPED_TRACE(power);
    EXPECT_EQ(decimal_digits(power - 1), k);
    EXPECT_EQ(decimal_digits(power), k + 1);
    EXPECT_EQ(decimal_digits(power + 1), k + 1);
  }
}

// The count of digits changes at each power of ten: the values on both
// sides of every one, up to past the largest converted in integers.
TEST(Numbers, DigitsAtEveryPowerOfTenAreThoseOfTheLibraryConversion) {
  double power = 1;
  for (int k = 0; k <= 17; ++k, power *= 10) {
    for (double v : {power - 1, power, power + 1, -(power - 1), -power, -(power + 1)}) {
      if (v == 0) continue;
      expect_library_digits(v);
      if (HasFatalFailure() || HasFailure()) return;
    }
  }
}

}  // namespace

namespace {

// Scr2 writes within the size it is given (a heap buffer of exactly that
// size: a byte past it is an overrun the address sanitizer reports); a
// text that does not fit is all stars.
TEST(Numbers, Scr2KeepsToItsBufferAndStarsAnAmountTooWide) {
  struct Case {
    double v;
    size_t size;
    const char* want;
  } const cases[] = {
      {123456, 16, "1.234,56"},
      {123456, 9, "1.234,56"},
      {123456, 8, "*******"},
      {-123456, 9, "********"},
      {1e300, 16, "***************"},
      {0, 1, ""},
      {0, 8, ""},
      {-0.001, 8, "-0,00"},
      {0.5, 8, "0,01"},
      {std::numeric_limits<double>::infinity(), 8, "inf"},
      {-std::numeric_limits<double>::infinity(), 8, "-inf"},
      {-std::numeric_limits<double>::infinity(), 4, "***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.v) + " in " + std::to_string(c.size));
    std::vector<char> out(c.size);
    size_t n = Scr2(c.v, out.data(), c.size, 2);
    EXPECT_STREQ(out.data(), c.want);
    EXPECT_EQ(n, std::strlen(c.want)) << "the length returned is the text's";
  }
  char array[64];
  Scr2(std::numeric_limits<double>::max(), array, 2);  // the size deduced
  EXPECT_EQ(std::string(array), std::string(63, '*'));
}

// A buffer of exactly kNumberTextRoom on the heap: a byte written past it
// is an overrun that the address sanitizer reports.
TEST(Numbers, TheTextOfAnyDoubleFitsTheRoomGiven) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    void (*write)(double, char*);
  } const cases[] = {
      {"Scr0", [](double v, char* out) { Scr0(v, out); }},
      {"Scr01", [](double v, char* out) { Scr01(v, out, 1); }},
      {"Scr2", [](double v, char* out) { Scr2(v, out, kNumberTextRoom, 2); }},
      {"Scr6", [](double v, char* out) { Scr6(v, out, 6); }},
  };
  for (const Case& c : cases) {
    for (double v : {kMax, -kMax, 1e31, -1e300, std::numeric_limits<double>::denorm_min()}) {
      SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(v).substr(0, 20));
      std::vector<char> out(kNumberTextRoom);
      c.write(v, out.data());
      size_t n = std::strlen(out.data());
      EXPECT_LT(n, kNumberTextRoom);
      if (std::fabs(v) > 1e300) {
        EXPECT_GT(n, 300u) << "every digit written";
      }
    }
  }
  // The largest: 309 digits in 103 groups, a sign, six decimals.
  std::vector<char> out(kNumberTextRoom);
  Scr0(-kMax, out.data());
  EXPECT_EQ(std::strlen(out.data()), 1u + 309 + 102);
  std::vector<char> fixed(kFixedTextRoom);
  EXPECT_EQ(static_cast<size_t>(std::snprintf(fixed.data(), fixed.size(), "%.6f", -kMax)), kFixedTextRoom - 1);
}

}  // namespace
