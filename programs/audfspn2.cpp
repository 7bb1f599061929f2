// Supplier journal transactions of a monthly filer; closes the journal.
#include "auditfile/suppliers/supplier_sections.h"
#include "records/supplier_ledger.h"

// Hands the supplier journal step its settings: the current month, the journal's document types
// instead of the purchase invoice types, and the closing flag set.
int main(int argc, char** argv) {
  // Unlike the invoice programs, this one sets nothing_message to true.
  static constexpr suppliers::JournalEdition kEdition{
      .section = {.title = "A U D F S P N 2",
                  .subtitle = "Nota Contabila Furnizori",
                  .documents = nume_FF,
                  .month = partners::DocumentMonth::current,
                  .types = partners::kJournalTypes,
                  .message = "\nS-a adaugat Nota Contabila Furnizori detaliata\n    in fisierul %s",
                  .nothing_message = true,
                  .end_when_empty = false},
      .closes = true,
  };
  suppliers::run_journal(kEdition, argc, argv);
}
