// Supplier journal transactions of the quarter's second month.
#include "auditfile/suppliers/supplier_sections.h"
#include "records/supplier_ledger.h"

// Asks the shared supplier-journal routine for the middle month's transactions, leaving the
// journal open for audfsp-0.
int main(int argc, char** argv) {
  // quarter_end_only is true although the documents are the second month's: month is relative to
  // the quarter, as the "luna-1" in the texts shows.
  static constexpr suppliers::JournalEdition kEdition{
      .section = {.title = "A U D F S P - 1",
                  .subtitle = "Nota Contabila Furnizori LUNA-1",
                  .documents = nume_FF,
                  .month = partners::DocumentMonth::quarter_second,
                  .types = partners::kJournalTypes,
                  .message = "\nS-a adaugat Nota Contabila Furnizori detaliata la luna-1\n    in fisierul %s",
                  .nothing_message = true,
                  .end_when_empty = false,
                  .quarter_end_only = true},
      .closes = false,
  };
  suppliers::run_journal(kEdition, argc, argv);
}
