// Quarterly D406 launcher: the 25 pieces of generation M in one sequence.
#include "auditfile/ledger/pipeline.h"

int main(int argc, char** argv) {
  static constexpr ledger::QuarterlyLauncher kEdition{
      .declaration = &decl_2026,
      .pipeline = &ledger::kQuarterlyPipeline,
      .from = {},
      .default_column = ledger::kGenM,
      .menu_column = 0,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
