// Declaration data editor, 2026 edition.
#include "declarations/editor_editions.h"
#include "toolkit/editions.h"

// Checks the period, then runs the shared editor on the 2026 record, with the totals that belong
// to it.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("identc26", argc, argv);
  // It shares kCaenRev3 with identcz5 but checks 2 rates, not 5, so the two editions are not
  // interchangeable.
  static constexpr editor::EditorEdition kEdition{
      .title = "I D E N T C 2 6",
      .subtitle = "Actualizare DECLARATIE 2026",
      .declaration = &decl_2026,
      .totals = editor::kTotals2026,
      .checked_rates = 2,
      .caen = &editor::kCaenRev3,
      .updated_date = "14-dec-2026",
      .updated_time = "09:00:00",
  };
  editor::run_editor(kEdition, argc, argv);
}
