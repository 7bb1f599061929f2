// Quarter payments totals of the D406 file (opens Payments), generation M.
#include "auditfile/ledger/payment_totals.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflm00", argc, argv);
  static constexpr ledger::PaymentTotalsEdition kEdition{
      .title = "A U D F L M O O",
      .subtitle = "Totaluri trimestru Casa/banca",
  };
  ledger::run_payment_totals(kEdition, argc, argv);
}
