// Monthly D406 launcher for 22836-byte declaration data: the eleven pieces
// of generation A, or B from August 2025, in one sequence.
#include "auditfile/ledger/pipeline.h"

int main(int argc, char** argv) {
  static constexpr ledger::MonthlyLauncher kEdition{
      .declaration = &decl_2024_jul_2025,
      .pipeline = &ledger::kMonthlyPipeline,
      .from = {{2025, 8, ledger::kGenB}, {}},
      .default_column = ledger::kGenA,
      .menu_column = 0,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
