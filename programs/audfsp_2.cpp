// Purchase invoices of the quarter's first month.
#include "auditfile/suppliers/supplier_sections.h"
#include "records/supplier_ledger.h"

// Runs the supplier invoice step for the opening month of a quarter, again without opening or
// closing the section. Its texts say luna-2 while the selection is quarter_first, the reverse of
// the numbering one would expect.
int main(int argc, char** argv) {
  // A change of month here must keep the pairing with audfsp_1, or one month is taken twice.
  static constexpr suppliers::InvoicesEdition kEdition{
      .section = {.title = "A U D F S P _ 2",
                  .subtitle = "Preluare facturi Furnizori luna-2",
                  .documents = nume_FF,
                  .month = partners::DocumentMonth::quarter_first,
                  .types = suppliers::kPurchaseInvoiceTypes,
                  .message = "\nS-au adaugat facturile de la furnizori din luna-2 in fisierul %s",
                  .nothing_message = false,
                  .end_when_empty = false,
                  .quarter_end_only = true},
      .opens = false,
      .closes = false,
  };
  suppliers::run_invoices(kEdition, argc, argv);
}
