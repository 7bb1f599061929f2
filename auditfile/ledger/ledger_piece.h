// The programs that create the D406 file from the balance: the monthly and
// quarterly first steps (header and accounts, the document left open for
// the pieces that follow) and the complete quarterly files (header,
// accounts and every other section empty, the document closed). Their
// editions differ in the declaration data they demand and their banner.
#pragma once

#include "auditfile/ledger/accounts.h"
#include "reference/chart.h"
#include "auditfile/ledger/d406_file.h"
#include "records/declaration.h"
#include "records/unit_header.h"

namespace ledger {

// The reference tables, named as the ledger code has always named them.
using namespace ::reference;

// What a family of these programs writes.
struct LedgerFlow {
  const ChartEdition* chart;
  BalanceRule rule;
  const HeaderStyle* header;
  bool quarter_end_only;     // refuses a month that ends no quarter
  const char* const* tail;   // lines after the accounts, up to a nullptr; nullptr: none
};

extern const LedgerFlow kMonthlyFirstStep;    // AUDFLAL1, audflbl1, audflcl1
extern const LedgerFlow kQuarterlyFirstStep;  // audfll01, audflm01
extern const LedgerFlow kCompleteQuarterly;   // audflalt, audflblt, audflclt

struct LedgerEdition {
  const char* title;                       // banner title, letter-spaced name
  const char* subtitle;
  const DeclarationEdition* declaration;   // the declaration record demanded
  const LedgerFlow* flow;
};

// The banner and the declaration record of a piece whose editions differ
// in nothing else.
struct PieceEdition {
  const char* title;                       // banner title, letter-spaced name
  const char* subtitle;
  const DeclarationEdition* declaration;   // the declaration record demanded
};

// main of these programs.
[[noreturn]] void run_ledger_piece(const LedgerEdition& edition, int argc, char** argv);

// What every ledger piece reads first: the declaration record of its
// generation and the unit header.
struct LedgerStart {
  DeclarationRecord artdl;
  unit_header antet;
};

// The start-up every ledger piece takes: the command line, the banner, the
// refusal of a month that ends no quarter (when asked), the arena, the
// declaration record of the length demanded and the unit header, whose
// fiscal code must be a whole number that can name the unit's folder.
LedgerStart start_ledger_piece(int argc, char** argv, const char* title, const char* subtitle,
                               const DeclarationEdition& declaration, bool quarter_end_only);

// The title the banner of every audit-file ledger program names as its
// module.
inline constexpr char kLedgerModule[] = "Balanta - SAF-T D406";

}  // namespace ledger
