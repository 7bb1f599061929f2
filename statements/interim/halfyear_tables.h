// The half-year editions' `TEXTE` (rows of F10, F20, F30; a row's slot is
// its internal row, its code the form code of the XML cell names) and
// `cnt` (the import's account mapping, by internal row).
#pragma once
#include <vector>

#include "statements/interim/edition.h"
#include "statements/interim/quarterly_tables.h"

namespace interim {

// fssh2025 (317 rows) or fsmh2025 (288 rows).
RowTable halfyear_rows(bool micro);
// fssh2025 (512 entries: 462 in row 141 too) or fsmh2025 (525: 711 reaches its other revenues
// through the closing notes, not through the table).
const std::vector<CntEntry>& halfyear_cnt(bool micro);

}  // namespace interim
