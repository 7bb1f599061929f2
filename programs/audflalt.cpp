// Complete quarterly D406 file with balances only, generation A.
#include "auditfile/ledger/ledger_piece.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflalt", argc, argv);
  static constexpr ledger::LedgerEdition kEdition{
      .title = "A U D F L A L T",
      .subtitle = "SAFT Trimestrial",
      .declaration = &decl_2024_jul_2025,
      .flow = &ledger::kCompleteQuarterly,
  };
  ledger::run_ledger_piece(kEdition, argc, argv);
}
