// Purchase invoices of a monthly filer: the section's start, totals,
// entries and end.
#include "auditfile/suppliers/supplier_sections.h"
#include "records/supplier_ledger.h"

// Runs the same invoice step as audfsp_1 and audfsp_2, but for the current month and with the
// section both opened and closed in one run.
int main(int argc, char** argv) {
  // quarter_end_only is left out, so it takes the default of its type; the two quarterly programs
  // set it to true.
  static constexpr suppliers::InvoicesEdition kEdition{
      .section = {.title = "A U D F S P N 1",
                  .subtitle = "Preluare facturi Furnizori",
                  .documents = nume_FF,
                  .month = partners::DocumentMonth::current,
                  .types = suppliers::kPurchaseInvoiceTypes,
                  .message = "\nS-au adaugat facturile de la furnizori in fisierul %s",
                  .nothing_message = false,
                  .end_when_empty = false},
      .opens = true,
      .closes = true,
  };
  suppliers::run_invoices(kEdition, argc, argv);
}
