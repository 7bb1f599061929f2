// The D394 data entry's reference tables.
#pragma once
#include <cstdint>

namespace d394 {

constexpr int kCounties = 42;
constexpr int kCountries = 249;
constexpr int kProducts = 26;
constexpr int kActivities = 14;

struct County {
  uint8_t number;    // 1 to 40, 51, 52
  const char* name;  // without diacritics
};
struct Country {
  char code[3];      // ISO 3166 alpha-2
  const char* name;  // Romanian name, upper case, without diacritics
};
struct Product {
  uint32_t code;
  uint8_t restriction;  // 1 VAT payers only, 2 non-payers only, 3 both
  uint8_t group;        // the declaration's group
  const char* name;
};
struct Activity {
  uint32_t caen;
  const char* name;
};

extern const County judetze[kCounties];
extern const Country tari[kCountries];
extern const Product Cereale[kProducts];
extern const Activity activity_table[kActivities];
extern const char kBaseLetter852[129];

// The row of a country code in `tari`, or -1.
int country_row(const char* code2);
// The row of a county number in `judetze`, or -1.
int county_row(unsigned number);
// The row of a product code in `Cereale`, or -1.
int product_row(uint32_t code);
// A code page 852 byte without its diacritic: ASCII kept, letters to their
// base letter, other characters to a blank.
inline char base_letter(uint8_t b) { return b < 128 ? static_cast<char>(b) : kBaseLetter852[b - 128]; }

}  // namespace d394
