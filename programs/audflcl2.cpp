// Monthly journal step of the D406 file (the end of the master files and the
// general-ledger notes), generation C.
#include "auditfile/customers/sales_programs.h"
#include "auditfile/ledger/journal_entries.h"
#include "auditfile/suppliers/supplier_sections.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("audflcl2", argc, argv);
  static constexpr ledger::JournalEdition kEdition{
      .title = "A U D F L C L 2",
      .subtitle = "Adaugare Note Contabile in 406",
      .declaration = &decl_2026,
      .tax_entries = 11,
      .quarterly = false,
      .partner_journals = {&customers::journal_tally, &suppliers::journal_tally},
  };
  ledger::run_journal_step(kEdition, argc, argv);
}
