// The editor's look-ups.
#include "statements/annual/reference_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "declarations/editor_tables.h"

namespace annual {

// `tab_j` counts entries from 1 and keeps 0 for "no county", hence the subtraction.
const char* county_row(uint8_t number) {
  int entry = tab_j(number);
  return entry ? jud[entry - 1].number : nullptr;
}

// The index is not checked; the caller must stay within 0 to 41.
const char* county_list_row(int i) { return jud[i].number; }

const char* ownership_row(uint8_t code) {
  // Zero is turned away before the scan, so a row whose code reads as 0 can never match.
  if (code == 0) return nullptr;
  for (int row = 0; row < 40; ++row)
    if (propr_code(row) == code) return propr[row];
  return nullptr;
}

namespace {
// Any size other than 615 selects revision 3.
const editor::CaenTable& table_of(uint16_t classes) {
  return classes == 615 ? editor::kCaenRev2 : editor::kCaenRev3;
}
}  // namespace

// `table` must point to a CaenTable, as caen_list sets it; the index must be below `count`.
uint16_t CaenList::code(size_t i) const { return static_cast<const editor::CaenTable*>(table)->rows[i].code; }
const char* CaenList::name(size_t i) const { return static_cast<const editor::CaenTable*>(table)->rows[i].name; }

CaenList caen_list(const AnnualEdition& e) { return caen_list(e.caen_classes); }
const char* caen_name(const AnnualEdition& e, uint16_t code) { return caen_name(e.caen_classes, code); }

CaenList caen_list(uint16_t classes) {
  const editor::CaenTable& t = table_of(classes);
  // The list borrows the table by address and copies no rows.
  return {t.count, &t};
}

const char* caen_name(uint16_t classes, uint16_t code) {
  const editor::CaenTable& t = table_of(classes);
  for (size_t i = 0; i < t.count; ++i)
    if (t.rows[i].code == code) return t.rows[i].name;
  return nullptr;
}

}  // namespace annual
