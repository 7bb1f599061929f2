// Quarterly payments, second month of the quarter, generation M.
#include "auditfile/ledger/payments.h"
#include "toolkit/editions.h"

// Checks the period, then runs the shared payments routine for the middle month.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflm_1", argc, argv);
  // The flow must be the second-month one, since audflm_0 closes the document.
  static constexpr ledger::PaymentsEdition kEdition{
      .title = "A U D F L M _ 1",
      .subtitle = "Adaugare Plati si Incasari din luna-1 in XML",
      .declaration = &decl_2026,
      .flow = &ledger::kQuarterSecondMonth,
  };
  ledger::run_payments_piece(kEdition, argc, argv);
}
