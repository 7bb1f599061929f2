// Quarterly payments, third month of the quarter (closes the document), generation M.
#include "auditfile/ledger/payments.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflm_0", argc, argv);
  static constexpr ledger::PaymentsEdition kEdition{
      .title = "A U D F L M _ 0",
      .subtitle = "Adaugare Plati si Incasari din luna curenta in XML",
      .declaration = &decl_2026,
      .flow = &ledger::kQuarterThirdMonth,
  };
  ledger::run_payments_piece(kEdition, argc, argv);
}
