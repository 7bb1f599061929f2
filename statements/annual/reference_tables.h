// The look-ups of the statements editor over the reference tables
// (tables.h): counties and ownership forms by code, and the CAEN classes of
// an edition.
#pragma once
#include <cstddef>
#include <cstdint>

#include "statements/annual/edition.h"
#include "statements/annual/tables.h"

namespace annual {

// The `jud` entry of a county number through `tab_j` (declared in tables.h):
// 17 characters, the number as two characters then the name (15); null
// when no county has the number (0, 41 to 50, above 52).
const char* county_row(uint8_t number);
// The i-th `jud` entry (0 to 41), laid out the same way.
const char* county_list_row(int i);
// The first `propr` row whose code is the given one; null for 0 or a code
// no row has.
const char* ownership_row(uint8_t code);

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
// The same by the size of the CAEN table: 648 classes (revision 3) or 615
// (revision 2), for programs without an annual edition.
CaenList caen_list(uint16_t classes);
const char* caen_name(uint16_t classes, uint16_t code);

}  // namespace annual
