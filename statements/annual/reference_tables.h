// The reference lists the statements editor shows and looks codes up in:
// counties, ownership forms, CAEN classes and preparer types.
#pragma once
#include <cstddef>
#include <cstdint>

#include "statements/annual/edition.h"

namespace annual {

// `jud` entry of a county number through `tab_j`: 17 characters, the
// number as two characters then the name (15); null when no county has
// the number (0, 41 to 50, above 52).
const char* county_row(uint8_t number);
// The i-th `jud` entry (0 to 41).
const char* county_list_row(int i);

// `propr`: the 40 ownership rows, 72 characters each.
extern const char propr[40][73];
// The first row whose code (`atoi` of its first two characters) is the
// given one; null for 0 or a code no row has.
const char* ownership_row(uint8_t code);

// `Tipp`: the preparer types, code and title; `tipp`: their display texts.
extern const char* const Tipp[5];
extern const char* const tipp[5];

// The CAEN classes of an edition.
struct CaenList {
  size_t count;
  uint16_t code(size_t i) const;
  const char* name(size_t i) const;
  const void* table;
};
CaenList caen_list(const AnnualEdition& e);
// The class name of a code; null when the edition's table lacks it.
const char* caen_name(const AnnualEdition& e, uint16_t code);

}  // namespace annual
