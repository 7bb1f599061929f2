// Declarations hub, 2024 to July 2025 edition.
#include "declarations/hub.h"
#include "toolkit/editions.h"

// Checks the period, then starts the shared hub with this edition's declaration form, D300 version
// table and account setting.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("dchubk24", argc, argv);
  // Static storage lets the constexpr edition hold this array's address. The version goes 10, 9,
  // 10 down the rows, so none can be merged; d300_version_count must stay equal to the row count.
  static constexpr hub::D300Version kD300[] = {{0, 0, 10}, {2024, 1, 9}, {2024, 5, 10}};
  static constexpr hub::HubEdition kEdition{
      .title = "D C H U B K 2 4",
      .declaration = &decl_2024_jul_2025,
      .updated_date = "17-mar-2025",
      .updated_time = "20:45:53",
      .d300_versions = kD300,
      .d300_version_count = 3,
      .budget_account_620 = kAccount620Before2026,
      .temei_set = 1,
      .registration_page = "/inregcalificat",
  };
  hub::run_hub(kEdition, argc, argv);
}
