// Complete quarterly D406 file with balances only, generation C.
#include "auditfile/ledger/ledger_piece.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflclt", argc, argv);
  static constexpr ledger::LedgerEdition kEdition{
      .title = "A U D F L C L T",
      .subtitle = "SAFT Trimestrial",
      .declaration = &decl_2026,
      .flow = &ledger::kCompleteQuarterly,
  };
  ledger::run_ledger_piece(kEdition, argc, argv);
}
