// The quarterly statements programs fssq2025 (small entities, form S1121)
// and fsmq2025 (micro entities, form S1120): their editions and the menu
// options of their own.
#pragma once
#include <vector>

#include "statements/annual/books.h"
#include "statements/annual/reports.h"
#include "statements/interim/edition.h"
#include "statements/interim/frame.h"

namespace interim {

extern const InterimEdition kFssq2025;
extern const InterimEdition kFsmq2025;

// Menu 1, `preluare`: both columns of F10 and F20 from the ledgers, the
// totals, the record written (quarterly_import.cpp).
void preluare(InterimState& s);
// The import without the record written: F10 and F20 rebuilt in `s.art`;
// the balances no row of the sheet takes.
std::vector<annual::UnplacedBalance> import_quarterly(InterimState& s);

// Menu 5: the declaration and the activity report of the quarter
// (quarterly_report.cpp); the report's figures of the record.
void listare_model(InterimState& s);
annual::DeclarationReport quarterly_report(const InterimState& s);

}  // namespace interim
