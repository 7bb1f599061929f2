// VAT transaction base generator, August to December 2025 edition.
#include "vat/generator.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("vtxbva25", argc, argv);
  static constexpr vat::GeneratorEdition kEdition{
      .title = "V T X B V A 2 5",
      .rates = &vat::cote_from_aug_2025,
      .receipt_pass_keeps_type_2 = false,
  };
  vat::run_generator(kEdition, argc, argv);
}
