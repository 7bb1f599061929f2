// The quarterly statements' declaration B.XML: form S1121 (root
// Bilant1121) of fssq2025, form S1120 (root Bilant1120) of fsmq2025.
#pragma once
#include <string>

#include "statements/interim/frame.h"

namespace interim {

// `bifaAA`: 1 when F10 row 15 (slot 18), column 2, is below half of F10
// row 29 (slot 33, the capital), column 2.
unsigned net_assets_below_half(const BalanceSheetRecord& art);

// Writes the declaration of the open record to `path` (a path of the
// system's form), all or nothing; returns bifaAA.
unsigned write_quarterly_xml(const std::string& path, const InterimState& s);

}  // namespace interim
