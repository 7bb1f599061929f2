// VAT transaction base generator, October 2024 to July 2025 edition.
#include "vat/generator.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("vtxbva24", argc, argv);
  static constexpr vat::GeneratorEdition kEdition{
      .title = "V T X B V A 2 4",
      .rates = &vat::cote_oct_2024_jul_2025,
      .receipt_pass_keeps_type_2 = true,
  };
  vat::run_generator(kEdition, argc, argv);
}
