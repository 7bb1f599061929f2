// The quarter payments totals step of a quarterly D406 run: it opens
// `Payments` with the count and totals of the payments of a period (by
// default the quarter ending in the passed month), read from the cash and
// bank registers of its months and the compensations of its journals, before the three payments steps of the
// quarter write the payments themselves. It counts an entry by the rule the
// payments steps write it by (payments.h), so the finished file agrees
// with itself.
#pragma once
#include <cstdint>

#include "auditfile/ledger/payments.h"

namespace ledger {

namespace msg {
inline constexpr const char kFromDate[] = "\nDe   la data (zzllaa)/ENTER:";
inline constexpr const char kToDate[] = "\nPana la data (zzllaa)/ENTER:";
inline constexpr const char kTotalsWritten[] = "\nS-au adaugat totalurile Casa/Banca in fisierul %s";
}  // namespace msg

// A day of the period; year in full.
struct PeriodDate {
  unsigned day = 0, month = 0, year = 0;
  // Year, month, day as one number that orders dates.
  unsigned long key() const { return (year * 100ul + month) * 100ul + day; }
};

struct PaymentPeriod {
  PeriodDate from, to;
  bool holds(unsigned year, unsigned month, unsigned day) const {
    unsigned long k = PeriodDate{day, month, year}.key();
    return k >= from.key() && k <= to.key();
  }
};

// The quarter ending in `month` (3, 6, 9; any other month the fourth).
PaymentPeriod quarter_period(unsigned month, unsigned year);

// A typed date as the toolkit's date reading takes it (zzllaa, zz.ll.aa,
// zz.ll.aaaa): a day of the calendar; false otherwise.
bool parse_period_date(const char* text, PeriodDate& out);

// Count and totals of the payments of the period from the registers of
// its months that exist in `folder` (a missing one adds nothing), showing
// the reading progress of each, and from the compensations of their
// journals (the partners kept as records).
PaymentTotals period_totals(const char* folder, const PaymentPeriod& period, const PaymentPartners& partners);

struct PaymentTotalsEdition {
  const char* title;
  const char* subtitle;
};

// main of audfll00 and audflm00.
[[noreturn]] void run_payment_totals(const PaymentTotalsEdition& edition, int argc, char** argv);

}  // namespace ledger
