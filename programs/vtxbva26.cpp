// VAT transaction base generator, 2026 edition.
#include "vat/generator.h"

// Runs the shared generator without a call to refuse_unserved_period; the edition carries its own
// lower limit instead.
int main(int argc, char** argv) {
  // first_year, first_month and the too_early text state the same limit, August 2025, and must
  // change together.
  static constexpr vat::GeneratorEdition kEdition{
      .title = "V T X B V A 2 6",
      .first_year = 2025,
      .first_month = 8,
      .too_early = "Numai incepand cu AUGUST 2025.",
      .rates = &vat::cote_from_aug_2025,
      .receipt_pass_keeps_type_2 = false,
  };
  vat::run_generator(kEdition, argc, argv);
}
