// Quarterly D406 launcher with a menu; the ledger pieces of generation L,
// or M from 2026.
#include "auditfile/ledger/pipeline.h"

int main(int argc, char** argv) {
  static constexpr ledger::QuarterlyLauncher kEdition{
      .declaration = &decl_2026,
      .pipeline = &ledger::kQuarterlyPipeline,
      .from = {{2026, 1, ledger::kGenM}, {}},
      .default_column = ledger::kGenL,
      .menu_column = 27,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
