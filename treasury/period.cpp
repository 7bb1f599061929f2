/*
 * Words an order's period and joins it with the order's other text: payment_details puts the
 * result of period_text between the obligation's name and the explanation.
 */
#include "treasury/period.h"

#include <cstdio>

#include "treasury/text.h"

namespace treasury {

void period_text(const payment_order& o, char* out, unsigned room) {
  unsigned y = o.period_year % 100u;
  switch (o.periodicity) {
    case kAnnual: std::snprintf(out, room, " anul 20%02u", y); break;
    case kMonthly: std::snprintf(out, room, " luna %02u-20%02u", o.period_month % 100u, y); break;
    case kQuarterly: std::snprintf(out, room, " trim.%u-20%02u", o.period_quarter % 10u, y); break;
    case kHalfYearly: std::snprintf(out, room, " sem.%u-20%02u", o.period_half % 10u, y); break;
    default: out[0] = '\0'; break;
  }
}

std::string payment_details(const payment_order& o) {
  std::string t = trimmed(o.obligation_name);
  char period[32];
  period_text(o, period, sizeof period);
  // The period starts with a blank, which is skipped when no name precedes it: " luna 05-2026"
  // becomes "luna 05-2026".
  if (period[0]) t += t.empty() ? period + 1 : period;
  std::string e = trimmed(o.explanation);
  if (!e.empty()) t += (t.empty() ? "" : " ") + e;
  return t;
}

}  // namespace treasury
