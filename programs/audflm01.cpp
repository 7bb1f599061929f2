// Quarterly first step of the D406 file (header and accounts), generation M.
#include "auditfile/ledger/ledger_piece.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflm01", argc, argv);
  static constexpr ledger::LedgerEdition kEdition{
      .title = "A U D F L M 0 1",
      .subtitle = "Preluare solduri trimestriale din Balanta",
      .declaration = &decl_2026,
      .flow = &ledger::kQuarterlyFirstStep,
  };
  ledger::run_ledger_piece(kEdition, argc, argv);
}
