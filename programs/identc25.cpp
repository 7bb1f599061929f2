// Declaration data editor, 2024 to July 2025 edition.
#include "declarations/editor_editions.h"
#include "toolkit/editions.h"

// Checks the period, then runs the shared editor on the 2024 to July 2025 record. Record, totals
// and CAEN table are chosen together for that form.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("identc25", argc, argv);
  // The title shows 2 4 although the period check is made under the name identc25.
  static constexpr editor::EditorEdition kEdition{
      .title = "I D E N T C 2 4",
      .subtitle = "Actualizare DECLARATIE 2024",
      .declaration = &decl_2024_jul_2025,
      .totals = editor::kTotals2024Jul2025,
      .checked_rates = 2,
      .caen = &editor::kCaenRev2,
      .updated_date = "14-dec-2026",
      .updated_time = "09:00:00",
  };
  editor::run_editor(kEdition, argc, argv);
}
