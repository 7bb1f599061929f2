/*
 * Looks up one quarter's entry, returning a pointer into the caller's record.
 */
#include "declarations/micro_tax.h"

const micro_quarter* micro_entry(const micro_tax_record& r, unsigned year, unsigned quarter) {
  if (year < kMicroFirstYear || year >= kMicroFirstYear + kMicroYears || quarter < 1 || quarter > 4) return nullptr;
  // Year 2018, quarter 3 reads quarter[2][2].
  return &r.quarter[year - kMicroFirstYear][quarter - 1];
}
