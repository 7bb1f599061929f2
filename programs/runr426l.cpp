// Monthly D406 launcher: the eleven pieces of generation C in one sequence.
#include "auditfile/ledger/pipeline.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("runr426l", argc, argv);
  static constexpr ledger::MonthlyLauncher kEdition{
      .declaration = &decl_2026,
      .pipeline = &ledger::kMonthlyPipeline,
      .from = {},
      .default_column = ledger::kGenC,
      .menu_column = 0,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
