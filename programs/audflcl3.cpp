// Monthly payments step of the D406 file (closes the document), generation C.
#include "auditfile/ledger/payments.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflcl3", argc, argv);
  static constexpr ledger::PaymentsEdition kEdition{
      .title = "A U D F L C L 3",
      .subtitle = "Adaugare Plati si Incasari in XML",
      .declaration = &decl_2026,
      .flow = &ledger::kMonthlyPlain,
  };
  ledger::run_payments_piece(kEdition, argc, argv);
}
