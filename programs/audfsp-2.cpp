// Supplier journal transactions of the quarter's first month.
#include "auditfile/suppliers/supplier_sections.h"
#include "records/supplier_ledger.h"

// Asks the shared supplier-journal routine for the transactions two months before the quarter's
// last, with the journal left open.
int main(int argc, char** argv) {
  // Apart from the texts, month is what sets this edition apart from audfsp-1; the other settings
  // should be changed in both together.
  static constexpr suppliers::JournalEdition kEdition{
      .section = {.title = "A U D F S P - 2",
                  .subtitle = "Nota Contabila Furnizori LUNA-2",
                  .documents = nume_FF,
                  .month = partners::DocumentMonth::quarter_first,
                  .types = partners::kJournalTypes,
                  .message = "\nS-a adaugat Nota Contabila Furnizori detaliata la luna-2\n    in fisierul %s",
                  .nothing_message = true,
                  .end_when_empty = false,
                  .quarter_end_only = true},
      .closes = false,
  };
  suppliers::run_journal(kEdition, argc, argv);
}
