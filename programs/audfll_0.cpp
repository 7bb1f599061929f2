// Quarterly payments, third month of the quarter (closes the document), generation L.
#include "auditfile/ledger/payments.h"

int main(int argc, char** argv) {
  static constexpr ledger::PaymentsEdition kEdition{
      .title = "A U D F L L _ 0",
      .subtitle = "Adaugare Plati si Incasari din luna curenta in XML",
      .declaration = &decl_aug_dec_2025,
      .flow = &ledger::kQuarterThirdMonth,
  };
  ledger::run_payments_piece(kEdition, argc, argv);
}
