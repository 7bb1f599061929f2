// Quarterly payments, first month of the quarter, generation M.
#include "auditfile/ledger/payments.h"

int main(int argc, char** argv) {
  static constexpr ledger::PaymentsEdition kEdition{
      .title = "A U D F L M _ 2",
      .subtitle = "Adaugare Plati si Incasari din luna-2 in XML",
      .declaration = &decl_2026,
      .flow = &ledger::kQuarterFirstMonth,
  };
  ledger::run_payments_piece(kEdition, argc, argv);
}
