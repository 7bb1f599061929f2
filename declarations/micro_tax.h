// `micro_tax_record`: the unit's micro-enterprise file MIKRuuuu.BAL, kept
// by the suite outside this system. 152 bytes, no header: 19 year groups
// of 8 bytes, year 2016 first; a year group holds 4 quarter entries of 2
// bytes, quarter 1 first.
//
//   offset                          width  meaning
//   (Y - 2016) * 8 + (q - 1) * 2    1      'M' when the unit is a micro-enterprise in quarter q of year Y
//   (Y - 2016) * 8 + (q - 1) * 2 + 1  1    income-tax rate of that quarter, in percent
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct micro_quarter {
  char mark;     // 0 'M' = micro-enterprise in that quarter
  uint8_t rate;  // 1 income-tax rate, percent
};

struct micro_tax_record {
  micro_quarter quarter[19][4];  // 0 year 2016 + i, quarter q + 1
};

#pragma pack(pop)

constexpr uint32_t kMicroTaxSize = 152;
constexpr unsigned kMicroFirstYear = 2016;
constexpr unsigned kMicroYears = 19;

static_assert(sizeof(micro_quarter) == 2);
static_assert(offsetof(micro_quarter, rate) == 1);
static_assert(sizeof(micro_tax_record) == kMicroTaxSize);

// The entry of quarter q (1..4) of a year; null for a year before 2016 or
// after 2034, which has no entry.
const micro_quarter* micro_entry(const micro_tax_record& r, unsigned year, unsigned quarter);
