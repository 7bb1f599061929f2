// Complete monthly D406 file from the general ledger, generation B.
#include "auditfile/ledger/complete_monthly.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflbl", argc, argv);
  static constexpr ledger::PieceEdition kEdition{
      .title = "A U D F L B L",
      .subtitle = "Generare XML 406-Balanta",
      .declaration = &decl_aug_dec_2025,
  };
  ledger::run_complete_monthly(kEdition, argc, argv);
}
