// Purchase invoices of the quarter's second month.
#include "auditfile/suppliers/supplier_sections.h"
#include "records/supplier_ledger.h"

// Runs the supplier invoice step for the middle month of a quarter, with the section neither
// opened nor closed by this run. The luna-1 in its texts is not the month's place in the quarter:
// the selection is quarter_second.
int main(int argc, char** argv) {
  // The subtitle and the message both name luna-1, so they must change together.
  static constexpr suppliers::InvoicesEdition kEdition{
      .section = {.title = "A U D F S P _ 1",
                  .subtitle = "Preluare facturi Furnizori luna-1",
                  .documents = nume_FF,
                  .month = partners::DocumentMonth::quarter_second,
                  .types = suppliers::kPurchaseInvoiceTypes,
                  .message = "\nS-au adaugat facturile de la furnizori din luna-1 in fisierul %s",
                  .nothing_message = false,
                  .end_when_empty = false,
                  .quarter_end_only = true},
      .opens = false,
      .closes = false,
  };
  suppliers::run_invoices(kEdition, argc, argv);
}
