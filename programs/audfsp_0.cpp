// Purchase invoices of the quarter's last month; closes the section.
#include "auditfile/suppliers/supplier_sections.h"
#include "records/supplier_ledger.h"

// Has the shared purchase-invoice routine add the current month's entries and then end the
// section.
int main(int argc, char** argv) {
  // opens is false because audfsp00 has already written the section's start and totals. The types
  // match that header's, so that its totals and these entries cover the same kinds of document.
  static constexpr suppliers::InvoicesEdition kEdition{
      .section = {.title = "A U D F S P _ 0",
                  .subtitle = "Preluare facturi Furnizori luna curenta",
                  .documents = nume_FF,
                  .month = partners::DocumentMonth::current,
                  .types = suppliers::kPurchaseInvoiceTypes,
                  .message = "\nS-au adaugat facturile de la furnizori din luna curenta in fisierul %s",
                  .nothing_message = false,
                  .end_when_empty = false,
                  .quarter_end_only = true},
      .opens = false,
      .closes = true,
  };
  suppliers::run_invoices(kEdition, argc, argv);
}
