// Declarations hub, August to December 2025 edition.
#include "declarations/hub.h"
#include "toolkit/editions.h"

// Checks the period, then starts the shared hub with the August to December 2025 form and a single
// D300 version.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("dchubk25", argc, argv);
  // One row, version 11, so d300_version_count is 1; a row added here needs the count raised too.
  // The array is static so that the constexpr edition can point to it.
  static constexpr hub::D300Version kD300[] = {{0, 0, 11}};
  static constexpr hub::HubEdition kEdition{
      .title = "D C H U B K 2 5",
      .declaration = &decl_aug_dec_2025,
      .updated_date = "04-ian-2026",
      .updated_time = "16:22:52",
      .d300_versions = kD300,
      .d300_version_count = 1,
      .budget_account_620 = kAccount620Before2026,
      .temei_set = 1,
      .registration_page = "/inregcalificat",
  };
  hub::run_hub(kEdition, argc, argv);
}
