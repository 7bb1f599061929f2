// Quarterly journal step of the D406 file, generation L.
#include "auditfile/customers/sales_programs.h"
#include "auditfile/ledger/journal_entries.h"
#include "auditfile/suppliers/supplier_sections.h"
#include "toolkit/editions.h"

// Checks the period, then runs the shared journal step with quarterly settings.
int main(int argc, char** argv) {
  // Must stay ahead of run_journal_step, or the step would run before the period is checked.
  editions::refuse_unserved_period("audfll02", argc, argv);
  // Unlike AUDFLAL2 and audflcl2, quarterly is true; tax_entries and the partner tallies are the
  // same.
  static constexpr ledger::JournalEdition kEdition{
      .title = "A U D F L L 0 2",
      .subtitle = "Adaugare Note Contabile trimestru in 406",
      .declaration = &decl_aug_dec_2025,
      .tax_entries = 11,
      .quarterly = true,
      .partner_journals = {&customers::journal_tally, &suppliers::journal_tally},
  };
  ledger::run_journal_step(kEdition, argc, argv);
}
