// The complete monthly D406 file, written whole in one run from the
// general ledger alone: the header, the general-ledger accounts by the
// sign of their balance, a tax table of five tax accounts' balances, empty
// reference tables, and the journal of the month's notes in a day and note
// range; customers, suppliers and the source documents stay empty.
#pragma once

#include "auditfile/ledger/ledger_piece.h"

namespace ledger {

// main of `audflal`, `audflbl` and `audflcl`.
[[noreturn]] void run_complete_monthly(const PieceEdition& edition, int argc, char** argv);

}  // namespace ledger
