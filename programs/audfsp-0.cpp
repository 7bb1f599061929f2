// Supplier journal transactions of the quarter's last month; closes the
// journal.
#include "auditfile/suppliers/supplier_sections.h"
#include "records/supplier_ledger.h"

// Asks the shared supplier-journal routine for the current month's transactions and for the end of
// the journal.
int main(int argc, char** argv) {
  // closes is true here and false in audfsp-1 and audfsp-2, so this program has to run after both;
  // otherwise their transactions would follow the close.
  static constexpr suppliers::JournalEdition kEdition{
      .section = {.title = "A U D F S P - 0",
                  .subtitle = "Nota Contabila Furnizori LUNA curenta",
                  .documents = nume_FF,
                  .month = partners::DocumentMonth::current,
                  .types = partners::kJournalTypes,
                  .message = "\nS-a adaugat Nota Contabila Furnizori detaliata la luna curenta\n    in fisierul %s",
                  .nothing_message = true,
                  .end_when_empty = false,
                  .quarter_end_only = true},
      .closes = true,
  };
  suppliers::run_journal(kEdition, argc, argv);
}
