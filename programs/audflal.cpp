// Complete monthly D406 file from the general ledger, generation A.
#include "auditfile/ledger/complete_monthly.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflal", argc, argv);
  static constexpr ledger::PieceEdition kEdition{
      .title = "A U D F L A L",
      .subtitle = "Generare XML 406-Balanta",
      .declaration = &decl_2024_jul_2025,
  };
  ledger::run_complete_monthly(kEdition, argc, argv);
}
