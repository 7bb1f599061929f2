// The quarterly forms' totals (`calcf10`, `calcf20`), both columns. Each
// rule, run again on its own output, changes nothing: the import and every
// pass of the editor run them.
#pragma once
#include "records/balance_sheet.h"

namespace interim {

// F10 totals, the same in both quarterly programs.
void calcf10(BalanceSheetRecord& art);
// F20 totals of fssq2025.
void calcf20_small(BalanceSheetRecord& art);
// F20 result of fsmq2025: profit (slot 14) or loss (slot 15).
void calcf20_micro(BalanceSheetRecord& art);

// Every total of the edition.
void quarterly_totals_small(BalanceSheetRecord& art);
void quarterly_totals_micro(BalanceSheetRecord& art);

}  // namespace interim
