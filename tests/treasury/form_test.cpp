/*
 * Checks evidence_code against one base order, monthly for March 2026, which each case alters
 * through its own lambda. The expected text is 23 digits or 23 blanks, so an order that gets no
 * code still has the whole field filled.
 */
#include "treasury/form.h"
#include "records/d100.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace treasury;

namespace {

payment_order monthly_tax_one() {
  payment_order o;
  std::memset(&o, 0, sizeof o);
  o.tax_code = 1;  // obligation code 100
  o.document_code = 10;
  o.fiscal_category = 1;
  o.periodicity = 1;
  o.period_month = 3;
  o.period_year = 26;
  o.due_date = {25, 4, 26};
  return o;
}

}  // namespace

// Periodicity picks the period that counts: period_month stays 3, yet quarter 2 gives 06 and half
// 2 gives 12. The closing digit sum follows, 33 - 3 + 6 = 36 for the quarter.
TEST(EvidenceCode, FollowsTheOrderFields) {
  std::vector<payable_tax_row> taxes = build_tax_list(kAccount620From2026);
  struct Case {
    const char* what;
    void (*change)(payment_order&);
    const char* want;  // 23 characters
  } cases[] = {
      // 1+0+1+0+0+0+1+0+3+2+6+2+5+0+4+2+6 = 33
      {"monthly", [](payment_order&) {}, "10100010326250426000033"},
      {"occasional", [](payment_order& o) { o.periodicity = 2; }, "                       "},
      {"quarter 2", [](payment_order& o) { o.periodicity = 3, o.period_quarter = 2; }, "10100010626250426000036"},
      {"half 2", [](payment_order& o) { o.periodicity = 6, o.period_half = 2; }, "10100011226250426000033"},
      {"annual", [](payment_order& o) { o.periodicity = 0; }, "10100011226250426000033"},
      {"category 0", [](payment_order& o) { o.fiscal_category = 0; }, "                       "},
      {"no obligation code", [](payment_order& o) { o.tax_code = 170; }, "                       "},
      {"fixed row", [](payment_order& o) { o.tax_code = 199; }, "                       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    payment_order o = monthly_tax_one();
    c.change(o);
    // No room for a terminator, so the string below is built with an explicit length.
    char code[23];
    evidence_code(o, taxes, code);
    EXPECT_EQ(std::string(code, 23), c.want);
  }
}
