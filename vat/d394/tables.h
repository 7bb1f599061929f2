// The D394 data entry's reference tables.
#pragma once
#include <cstdint>

#include "reference/countries.h"
#include "vat/d394_tables.h"

namespace d394 {

constexpr int kCounties = 42;
// The declaration's products and activities.
constexpr int kProducts = vat::kDeclarationProducts;
using vat::activity_table;
using vat::Cereale;
using vat::kActivities;
using vat::product_row;

struct County {
  uint8_t number;    // 1 to 40, 51, 52
  const char* name;  // without diacritics
};
using reference::Country;
using reference::country_row;
using reference::kCountries;
using reference::tari;

extern const County judetze[kCounties];
extern const char kBaseLetter852[129];

// The row of a county number in `judetze`, or -1.
int county_row(unsigned number);
// A code page 852 byte without its diacritic: ASCII kept, letters to their
// base letter, other characters to a blank.
inline char base_letter(uint8_t b) { return b < 128 ? static_cast<char>(b) : kBaseLetter852[b - 128]; }

}  // namespace d394
