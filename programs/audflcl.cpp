// Complete monthly D406 file from the general ledger, generation C.
#include "auditfile/ledger/complete_monthly.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflcl", argc, argv);
  static constexpr ledger::PieceEdition kEdition{
      .title = "A U D F L C L",
      .subtitle = "Generare XML 406-Balanta",
      .declaration = &decl_2026,
  };
  ledger::run_complete_monthly(kEdition, argc, argv);
}
