// Monthly D406 launcher for 2024 to July 2025, on the declaration record of
// that form (22836 bytes): the eleven pieces of generation A in one
// sequence.
#include "auditfile/ledger/pipeline.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("runr416l", argc, argv);
  static constexpr ledger::MonthlyLauncher kEdition{
      .declaration = &decl_2024_jul_2025,
      .pipeline = &ledger::kMonthlyPipeline,
      .from = {},
      .default_column = ledger::kGenA,
      .menu_column = 0,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
