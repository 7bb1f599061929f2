// Quarterly D406 launcher: the 25 pieces of generation L in one sequence.
#include "auditfile/ledger/pipeline.h"

int main(int argc, char** argv) {
  static constexpr ledger::QuarterlyLauncher kEdition{
      .declaration = &decl_aug_dec_2025,
      .pipeline = &ledger::kQuarterlyPipeline,
      .from = {},
      .default_column = ledger::kGenL,
      .menu_column = 0,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
