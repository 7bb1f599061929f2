// The period rules of the listings and exports, the statements' text
// wrapping, and the budget classifications' lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "treasury/listings.h"
#include "treasury/period.h"
#include "treasury/picklists.h"
#include "treasury/tables.h"

using namespace treasury;

namespace {

// Value-initialised, so fields not passed in are zero; text fields must be filled with blanks
// before they are read.
payment_order period(uint8_t periodicity, uint8_t month, uint8_t quarter, uint8_t half, uint8_t year) {
  payment_order o{};
  o.periodicity = periodicity;
  o.period_month = month;
  o.period_quarter = quarter;
  o.period_half = half;
  o.period_year = year;
  return o;
}

}  // namespace

// A quarter or half matches a month inside it: quarter 2 takes month 5 but not 7. An annual order
// waits for month 12. An occasional order matches even with year 0 against a run of 26, so its
// year plays no part.
TEST(Period, OrdersOfTheRunsPeriod) {
  struct Case {
    payment_order o;
    unsigned month;
    bool want;
  } const cases[] = {
      {period(kMonthly, 5, 0, 0, 26), 5, true},
      {period(kMonthly, 5, 0, 0, 25), 5, false},
      {period(kMonthly, 4, 0, 0, 26), 5, false},
      {period(kQuarterly, 0, 2, 0, 26), 5, true},
      {period(kQuarterly, 0, 2, 0, 26), 7, false},
      {period(kHalfYearly, 0, 0, 1, 26), 5, true},
      {period(kHalfYearly, 0, 0, 1, 26), 7, false},
      {period(kAnnual, 0, 0, 0, 26), 5, false},
      {period(kAnnual, 0, 0, 0, 26), 12, true},
      {period(kOccasional, 0, 0, 0, 0), 5, true},
      {period(9, 0, 0, 0, 0), 5, true},  // outside the table: every period
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.o.periodicity) << " in month " << c.month);
    EXPECT_EQ(in_run_period(c.o, c.month, 26), c.want);
  }
}

// Here the month in which the period ends decides, unlike in_run_period: quarter 2 ends in month
// 6, so 4-5 misses it although both months lie inside it. Half 2 and the year end in month 12.
TEST(Period, OrdersOfAMonthRange) {
  struct Case {
    payment_order o;
    unsigned first, last;
    bool want;
  } const cases[] = {
      {period(kQuarterly, 0, 2, 0, 26), 4, 6, true},
      {period(kQuarterly, 0, 2, 0, 26), 4, 5, false},  // a quarter by its last month
      {period(kMonthly, 5, 0, 0, 26), 4, 6, true},
      {period(kAnnual, 0, 0, 0, 26), 4, 6, false},
      {period(kAnnual, 0, 0, 0, 26), 1, 12, true},
      {period(kHalfYearly, 0, 0, 2, 26), 7, 12, true},
      {period(kOccasional, 0, 0, 0, 0), 4, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.o.periodicity) << " " << c.first << "-" << c.last);
    EXPECT_EQ(in_month_range(c.o, c.first, c.last, 26), c.want);
  }
}

// The blank padding of each field is trimmed and parts are joined by one blank, so an empty
// explanation leaves no trailing blank and an occasional order, which has no period text, no
// double one.
TEST(Period, PaymentDetailsJoinObligationPeriodAndExplanation) {
  payment_order o = period(kQuarterly, 0, 2, 0, 26);
  std::memset(o.obligation_name, ' ', sizeof o.obligation_name);
  std::memcpy(o.obligation_name, "Tva", 3);
  std::memset(o.explanation, ' ', sizeof o.explanation);
  EXPECT_EQ(payment_details(o), "Tva trim.2-2026");
  std::memcpy(o.explanation, "PLATA", 5);
  EXPECT_EQ(payment_details(o), "Tva trim.2-2026 PLATA");
  o.periodicity = kOccasional;
  EXPECT_EQ(payment_details(o), "Tva PLATA");
}

TEST(Listings, SlipTextWrapsAtTheLastBlank) {
  // 90 characters: breaks before columns 40 and 80.
  std::string text = std::string(35, 'a').append(1, ' ').append(40, 'b').append(1, ' ').append(13, 'c');
  // The 40 b's do not fit after the 35 a's, so the first line breaks at the blank and is padded
  // with 5. The b's fill their line exactly and the blank after them is dropped, not carried to
  // the third line.
  std::vector<std::string> lines = wrap40(text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(35, 'a') + std::string(5, ' '));
  EXPECT_EQ(lines[1], std::string(40, 'b'));
  EXPECT_EQ(lines[2], std::string(13, 'c') + std::string(27, ' '));
  // A short text still takes two lines.
  EXPECT_EQ(wrap40("Tva").size(), 2u);
}

// Bounds hold for every row, while only the opening rows are pinned to exact values. In a1 a
// second of 0 marks a heading, and paragraph stays 0 throughout.
TEST(BudgetClasses, HeadingsAndRowsOfThePublicTable) {
  ASSERT_GT(kA1Rows, 0u);
  ASSERT_GT(kA2Rows, 0u);
  EXPECT_EQ(a1[0].first, 51);
  EXPECT_EQ(a1[0].second, 0);  // a chapter heading
  EXPECT_EQ(std::string(a1[1].name), "Autoritati executive si legislative");
  EXPECT_EQ(a2[0].first, 10);
  EXPECT_EQ(a2[1].second, 1);
  for (size_t i = 0; i < kA1Rows; ++i) {
    EXPECT_GE(a1[i].first, 51);
    EXPECT_LE(a1[i].first, 87);
    EXPECT_EQ(a1[i].paragraph, 0);
  }
  for (size_t i = 0; i < kA2Rows; ++i) {
    EXPECT_GE(a2[i].first, 10);
    EXPECT_LE(a2[i].first, 85);
  }
  EXPECT_LE(kA2Rows, 999u);  // row numbers take three digits
}

// Pages are 25 rows and poz is the zero-based first row shown. Paging up stops at 0. Twenty pages
// down would reach 500, but 267 rows stop it at 250, the last page start that still has rows (250
// to 266).
TEST(BudgetClasses, PagingOfTheClassificationLists) {
  constexpr int kPgUp = 73, kPgDn = 81;
  uint32_t poz = 25;
  next_for(kPgUp, poz, 267);
  EXPECT_EQ(poz, 0u);
  next_for(kPgUp, poz, 267);
  EXPECT_EQ(poz, 0u);
  for (int i = 0; i < 20; ++i) next_for(kPgDn, poz, 267);
  EXPECT_EQ(poz, 250u);
  next_for(kPgUp, poz, 267);
  EXPECT_EQ(poz, 225u);
}
