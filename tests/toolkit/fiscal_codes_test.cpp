// The company-code and personal-code checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/harness/harness.h"
#include "toolkit/fiscal_codes.h"

namespace {

using namespace harness;


TEST(FiscalCode, CompanyAndPersonalCodes) {
  struct Case {
    double code;
    int want;
  } const cases[] = {
      {9, 1},                 // below 10
      {0, 1},
      {18547290, 0},          // 0018547290: sum 285, 285 mod 11 = 10 -> 0
      {18547291, 1},
      {10, 1},                // 0000000010: sum 9, check digit 0
      {12345678901.0, 1},     // eleven digits: no company code
      {1800101221144.0, 0},   // sum 136, 136 mod 11 = 4; 1980-01-01
      {1800101221145.0, 1},   // wrong control digit
      {1801301221142.0, 1},   // month 13 (sum 145 -> 2)
      {7801301221143.0, 0},   // first digit 7: no date test (sum 157 -> 3)
      {1000229000005.0, 0},   // 29 February 2000 (sum 49 -> 5)
      {1010229000003.0, 1},   // 29 February 2001 (sum 58 -> 3)
      {18547290.5, 1},        // not a whole number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(val_CF(c.code), c.want);
  }
}

TEST(FiscalCode, PersonalCodeCheckTellsWhichTestsFailed) {
  struct Case {
    double code;
    uint8_t want;
  } const cases[] = {
      {0, 5},                  // first digit 0, month 00; the control 0 matches
      {1800101221144.0, 0},
      {1801301221142.0, 4},
      {1801301221141.0, 6},
      {1010229000003.0, 8},
      {7801301221143.0, 0},
      {7801301221144.0, 2},
      {-1, 0x10},              // not a code
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(val_CNP(c.code), c.want);
  }
}

}  // namespace
