// Monthly D406 launcher: the eleven pieces of generation C in one sequence.
#include "auditfile/ledger/pipeline.h"

int main(int argc, char** argv) {
  static constexpr ledger::MonthlyLauncher kEdition{
      .declaration = &decl_2026,
      .pipeline = &ledger::kMonthlyPipeline,
      .from = {},
      .default_column = ledger::kGenC,
      .menu_column = 0,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
