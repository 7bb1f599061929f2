// Quarterly payments, third month of the quarter (closes the document), generation L.
#include "auditfile/ledger/payments.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audfll_0", argc, argv);
  static constexpr ledger::PaymentsEdition kEdition{
      .title = "A U D F L L _ 0",
      .subtitle = "Adaugare Plati si Incasari din luna curenta in XML",
      .declaration = &decl_aug_dec_2025,
      .flow = &ledger::kQuarterThirdMonth,
  };
  ledger::run_payments_piece(kEdition, argc, argv);
}
