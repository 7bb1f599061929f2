// Monthly payments step of the D406 file (closes the document), generation B.
#include "auditfile/ledger/payments.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflbl3", argc, argv);
  static constexpr ledger::PaymentsEdition kEdition{
      .title = "A U D F L B L 3",
      .subtitle = "Adaugare Plati si Incasari in XML",
      .declaration = &decl_aug_dec_2025,
      .flow = &ledger::kMonthlyPlain,
  };
  ledger::run_payments_piece(kEdition, argc, argv);
}
