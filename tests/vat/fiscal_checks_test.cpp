// The D394 programs' fiscal-code and personal-code checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "vat/fiscal_checks.h"

namespace {

using vat::CuiCheck;

TEST(ValCui, ChecksTheTenthDigitOfTheZeroPaddedCode) {
  struct Case {
    double code;
    int writer, conversion;
  } const cases[] = {
      {12345674, 0, 0},     // 0012345674: sum 213, 213 mod 11 = 4
      {20000005, 0, 0},     // 0020000005: sum 16, 16 mod 11 = 5
      {12345675, 1, 1},
      {0, 0, 0},            // ten zeros: sum 0, check digit 0
      {123456789, 0, 0},    // nine digits: sum 273, 273 mod 11 = 9
      {18547290, 0, 0},     // remainder 10 taken as 0
      {12345678901.0, 1, 0},  // a longer code: refused by the writer, passed by the conversion
      {1234567.5, 1, 1},    // no whole number
      {-12345674, 1, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1, 1},
      {std::numeric_limits<double>::infinity(), 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(vat::val_CUI(c.code, CuiCheck::writer), c.writer);
    EXPECT_EQ(vat::val_CUI(c.code, CuiCheck::conversion), c.conversion);
  }
}

// The published control key of the company code: the code without its
// check digit, right-aligned on the weights 7, 5, 3, 2, 1, 7, 5, 3, 2; the
// sum times 10 modulo 11, 10 giving 0. The check's weights are these times
// 10 modulo 11, so both must agree on every code.
int standard_check_digit(uint64_t code_without_digit) {
  static const int key[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
  int sum = 0;
  for (int i = 8; i >= 0; --i, code_without_digit /= 10) sum += static_cast<int>(code_without_digit % 10) * key[i];
  int c = sum * 10 % 11;
  return c == 10 ? 0 : c;
}

TEST(ValCui, AgreesWithThePublishedControlKey) {
  // Codes spread over two to ten digits, each with all ten last digits.
  for (uint64_t stem = 1; stem < 1000000000; stem = stem * 7 + 3) {
    for (int last = 0; last < 10; ++last) {
      double code = static_cast<double>(stem * 10 + static_cast<uint64_t>(last));
      int want = last == standard_check_digit(stem) ? 0 : 1;
      ASSERT_EQ(vat::val_CUI(code, CuiCheck::writer), want) << code;
    }
  }
}

TEST(ValCnp, ChecksTheDigitTheMonthAndTheDay) {
  struct Case {
    double code;
    int want;
  } const cases[] = {
      {1000229000005.0, 0},  // 29 February 2000 (sum 49 -> 5)
      {1000230000006.0, 1},  // 30 February: right check digit (sum 28 -> 6), no such day
      {1010229000003.0, 1},  // 29 February 2001
      {9001301000001.0, 0},  // first digit 9: month 13 passes (sum 34 -> 1)
      {9001301000002.0, 1},  // the same with a wrong check digit
      {1001301000007.0, 1},  // first digit 1 and month 13 (sum 18 -> 7)
      {1800101221144.0, 0},
      {1800101221145.0, 1},
      {0, 1},                // first digit 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(vat::val_CNP(c.code), c.want);
  }
}

}  // namespace
