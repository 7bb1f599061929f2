// Monthly D406 launcher with a menu, on the declaration record of the
// period's form; the ledger pieces of generation A (2024 to July 2025), B
// (August to December 2025) or C (from 2026).
#include "auditfile/ledger/pipeline.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("runr4061", argc, argv);
  static constexpr ledger::MonthlyLauncher kEdition{
      .declaration = nullptr,
      .pipeline = &ledger::kMonthlyPipeline,
      .from = {{2026, 1, ledger::kGenC}, {2025, 8, ledger::kGenB}},
      .default_column = ledger::kGenA,
      .menu_column = 17,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
