// Monthly payments step of the D406 file (closes the document), generation A.
#include "auditfile/ledger/payments.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflal3", argc, argv);
  static constexpr ledger::PaymentsEdition kEdition{
      .title = "A U D F L A L 3",
      .subtitle = "Adaugare Plati si Incasari in XML",
      .declaration = &decl_2024_jul_2025,
      .flow = &ledger::kMonthlyNumbered,
  };
  ledger::run_payments_piece(kEdition, argc, argv);
}
