// Complete quarterly D406 file with balances only, generation B.
#include "auditfile/ledger/ledger_piece.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflblt", argc, argv);
  static constexpr ledger::LedgerEdition kEdition{
      .title = "A U D F L B L T",
      .subtitle = "SAFT Trimestrial",
      .declaration = &decl_aug_dec_2025,
      .flow = &ledger::kCompleteQuarterly,
  };
  ledger::run_ledger_piece(kEdition, argc, argv);
}
