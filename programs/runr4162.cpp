// Quarterly D406 launcher: the 25 pieces of generation M in one sequence.
#include "auditfile/ledger/pipeline.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("runr4162", argc, argv);
  static constexpr ledger::QuarterlyLauncher kEdition{
      .declaration = &decl_2026,
      .pipeline = &ledger::kQuarterlyPipeline,
      .from = {},
      .default_column = ledger::kGenM,
      .menu_column = 0,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
