// Which orders belong to a period: the rules the listings, the exports and
// the import share.
#pragma once
#include <cstdint>
#include <string>

#include "treasury/order_file.h"

namespace treasury {

// Periodicity codes of `payment_order::periodicity`.
constexpr uint8_t kAnnual = 0, kMonthly = 1, kOccasional = 2, kQuarterly = 3, kHalfYearly = 6;

// An order of a dated period: annual, monthly, quarterly or half-yearly.
inline bool dated(const payment_order& o) {
  return o.periodicity == kAnnual || o.periodicity == kMonthly || o.periodicity == kQuarterly ||
         o.periodicity == kHalfYearly;
}

// Whether a dated order is of the period of the run (month 1 to 12, two-
// digit year): its month, the month's quarter or half-year, or its year
// when the month is 12. An order of any other periodicity belongs to every
// period.
inline bool in_run_period(const payment_order& o, unsigned month, unsigned year2) {
  switch (o.periodicity) {
    case kMonthly: return o.period_year == year2 && o.period_month == month;
    case kQuarterly: return o.period_year == year2 && o.period_quarter == (month + 2) / 3;
    case kHalfYearly: return o.period_year == year2 && o.period_half == (month + 5) / 6;
    case kAnnual: return o.period_year == year2 && month == 12;
    default: return true;
  }
}

// Whether an order falls in the months first to last of the year: a
// quarter or half-year by its last month, a year when last is 12.
inline bool in_month_range(const payment_order& o, unsigned first, unsigned last, unsigned year2) {
  unsigned m;
  switch (o.periodicity) {
    case kMonthly: m = o.period_month; break;
    case kQuarterly: m = 3u * o.period_quarter; break;
    case kHalfYearly: m = 6u * o.period_half; break;
    case kAnnual: return o.period_year == year2 && last == 12;
    default: return true;
  }
  return o.period_year == year2 && first <= m && m <= last;
}

// The orders' text of a period: " anul 2026", " luna 05-2026", " trim.2-2026",
// " sem.1-2026", nothing for an occasional order (with the leading blank).
void period_text(const payment_order& o, char* out, unsigned room);

// The payment details of an order (the statement of payment orders, the
// treasury's import text): the obligation's name, the period unless the
// order is occasional, then the explanation, separated by blanks.
std::string payment_details(const payment_order& o);

}  // namespace treasury
