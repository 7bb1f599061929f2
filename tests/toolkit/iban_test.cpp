#include "toolkit/iban.h"

#include <gtest/gtest.h>

TEST(IbanRemainder, RemainderOfTheRearrangedAccount) {
  struct Case {
    const char* iban;
    int want;
  } const cases[] = {
      {"RO61TREZ70674181050XXXXX", 37},  // 98 - 61
      {"RO00TREZ70674181050XXXXX", 37},  // the check digits do not count
      {"RO49AAAA1B31007593840000", 49},
      {"RO49aaaa1B31007593840000", -1},  // lower case
      {"RO49AAAA1B3100759384 000", -1},  // a blank
      {"RO49AAAA1B31007593840#00", -1},  // a sign
      {"RO49AAAA1B310075938", -1},       // the text ends early
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iban);
    EXPECT_EQ(iban_remainder(c.iban), c.want);
  }
}
