// Quarter payments totals of the D406 file (opens Payments), generation M.
#include "auditfile/ledger/payment_totals.h"

int main(int argc, char** argv) {
  static constexpr ledger::PaymentTotalsEdition kEdition{
      .title = "A U D F L M O O",
      .subtitle = "Totaluri trimestru Casa/banca",
  };
  ledger::run_payment_totals(kEdition, argc, argv);
}
