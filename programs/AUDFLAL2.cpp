// Monthly journal step of the D406 file, generation A (the name the monthly
// launchers start for declaration data of 2024 to July 2025).
#include "auditfile/customers/sales_programs.h"
#include "auditfile/ledger/journal_entries.h"
#include "auditfile/suppliers/supplier_sections.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("AUDFLAL2", argc, argv);
  static constexpr ledger::JournalEdition kEdition{
      .title = "A U D F L A L 2",
      .subtitle = "Adaugare Note Contabile in 406",
      .declaration = &decl_2024_jul_2025,
      .tax_entries = 11,
      .quarterly = false,
      .partner_journals = {&customers::journal_tally, &suppliers::journal_tally},
  };
  ledger::run_journal_step(kEdition, argc, argv);
}
