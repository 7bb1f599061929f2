// The tax table of the tax and contribution accounts' balances, appended to
// the D406 file of the month.
#include "auditfile/ledger/tax_table.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflal4", argc, argv);
  static constexpr ledger::PieceEdition kEdition{
      .title = "A U D F L A L 4",
      .subtitle = "Tabelul de Taxe",
      .declaration = &decl_2024_jul_2025,
  };
  ledger::run_tax_table_piece(kEdition, argc, argv);
}
