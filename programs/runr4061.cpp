// Monthly D406 launcher with a menu; the ledger pieces of generation A, B
// or C by the year.
#include "auditfile/ledger/pipeline.h"

int main(int argc, char** argv) {
  static constexpr ledger::MonthlyLauncher kEdition{
      .declaration = &decl_2026,
      .pipeline = &ledger::kMonthlyPipeline,
      .from = {{2026, 1, ledger::kGenC}, {2025, 1, ledger::kGenB}},
      .default_column = ledger::kGenA,
      .menu_column = 17,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
