// Quarterly payments, first month of the quarter, generation L.
#include "auditfile/ledger/payments.h"
#include "toolkit/editions.h"

// Checks the period, then runs the shared payments routine with the first-month flow.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("audfll_2", argc, argv);
  // audflm_2 pairs this same flow with decl_2026 instead.
  static constexpr ledger::PaymentsEdition kEdition{
      .title = "A U D F L L _ 2",
      .subtitle = "Adaugare Plati si Incasari din luna-2 in XML",
      .declaration = &decl_aug_dec_2025,
      .flow = &ledger::kQuarterFirstMonth,
  };
  ledger::run_payments_piece(kEdition, argc, argv);
}
