// Monthly first step of the D406 file (header and accounts), generation A.
#include "auditfile/ledger/ledger_piece.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("AUDFLAL1", argc, argv);
  static constexpr ledger::LedgerEdition kEdition{
      .title = "A U D F L A L 1",
      .subtitle = "Preluare solduri din Balanta",
      .declaration = &decl_2024_jul_2025,
      .flow = &ledger::kMonthlyFirstStep,
  };
  ledger::run_ledger_piece(kEdition, argc, argv);
}
