// Declaration data editor, August to December 2025 edition.
#include "declarations/editor_editions.h"
#include "toolkit/editions.h"

// Checks the period, then runs the shared editor on the August to December 2025 record, with the
// totals of the same form.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("identcz5", argc, argv);
  // checked_rates is 5 here and 2 in identc25 and identc26; copying settings between them must
  // keep that difference.
  static constexpr editor::EditorEdition kEdition{
      .title = "I D E N T C Z 5",
      .subtitle = "Actualizare DECLARATIE 2025",
      .declaration = &decl_aug_dec_2025,
      .totals = editor::kTotalsAugDec2025,
      .checked_rates = 5,
      .caen = &editor::kCaenRev3,
      .updated_date = "14-dec-2026",
      .updated_time = "09:00:00",
  };
  editor::run_editor(kEdition, argc, argv);
}
