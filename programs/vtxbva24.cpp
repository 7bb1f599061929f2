// VAT transaction base generator, October 2024 to July 2025 edition.
#include "vat/generator.h"

int main(int argc, char** argv) {
  static constexpr vat::GeneratorEdition kEdition{
      .title = "V T X B V A 2 4",
      .first_year = 2024,
      .first_month = 10,
      .too_early = "Numai incepand cu OCTOMBRIE 2024.",
      .rates = &vat::cote_oct_2024_jul_2025,
      .receipt_pass_keeps_type_2 = true,
  };
  vat::run_generator(kEdition, argc, argv);
}
