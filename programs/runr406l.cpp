// Monthly D406 launcher for August to December 2025, on the declaration
// record of that form (23700 bytes): the eleven pieces of generation B in
// one sequence.
#include "auditfile/ledger/pipeline.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("runr406l", argc, argv);
  static constexpr ledger::MonthlyLauncher kEdition{
      .declaration = &decl_aug_dec_2025,
      .pipeline = &ledger::kMonthlyPipeline,
      .from = {},
      .default_column = ledger::kGenB,
      .menu_column = 0,
  };
  ledger::run_launcher(kEdition, argc, argv);
}
