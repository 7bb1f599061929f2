// Quarterly D406 launcher with a menu, on the declaration record of the
// period's form; the ledger pieces of generation L (August to December
// 2025), or M from 2026.
#include "auditfile/ledger/pipeline.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("runr406t", argc, argv);
  static constexpr ledger::QuarterlyLauncher kEdition{
      .declaration = nullptr,
      .pipeline = &ledger::kQuarterlyPipeline,
      .from = {{2026, 1, ledger::kGenM}, {}},
      .default_column = ledger::kGenL,
      .menu_column = 27,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
