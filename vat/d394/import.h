// What the import from the VAT transaction base exposes for its tests.
#pragma once
#include <cstddef>

#include "records/d394_work.h"

namespace d394 {

// The county of a line whose county text matches neither a county nor a
// country: 0, "not applicable" (no county is guessed).
constexpr uint8_t kDefaultCounty = 0;

// Code page 852 text without diacritics, a NUL read as a blank.
void fold_text(const char* src, size_t n, char* dst);
// The county (and country) of a line from the transaction record's county text.
void place_county(const char (&county_text)[16], partner_line& line);

}  // namespace d394
