// Monthly journal step of the D406 file (the end of the master files and the
// general-ledger notes), generation C.
#include "auditfile/ledger/journal_entries.h"

int main(int argc, char** argv) {
  static constexpr ledger::JournalEdition kEdition{
      .title = "A U D F L C L 2",
      .subtitle = "Adaugare Note Contabile in 406",
      .declaration = &decl_2026,
      .tax_entries = 11,
      .quarterly = false,
  };
  ledger::run_journal_step(kEdition, argc, argv);
}
