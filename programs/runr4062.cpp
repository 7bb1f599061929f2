// Quarterly D406 launcher: the 25 pieces of generation L in one sequence.
#include "auditfile/ledger/pipeline.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("runr4062", argc, argv);
  static constexpr ledger::QuarterlyLauncher kEdition{
      .declaration = &decl_aug_dec_2025,
      .pipeline = &ledger::kQuarterlyPipeline,
      .from = {},
      .default_column = ledger::kGenL,
      .menu_column = 0,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
