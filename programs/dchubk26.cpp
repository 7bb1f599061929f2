// Declarations hub, 2026 edition.
#include "declarations/hub.h"
#include "toolkit/editions.h"

int main(int argc, char** argv) {
  editions::refuse_unserved_period("dchubk26", argc, argv);
  static constexpr hub::D300Version kD300[] = {{0, 0, 12}};
  static constexpr hub::HubEdition kEdition{
      .title = "D C H U B K 2 6",
      .declaration = &decl_2026,
      .updated_date = "23-apr-2026",
      .updated_time = "13:58:18",
      .d300_versions = kD300,
      .d300_version_count = 1,
      .budget_account_620 = kAccount620From2026,
      // The D300 v12 schema takes the legal-ground mark as 0 or 2.
      .temei_set = 2,
      .registration_page = "/Inreg150/",
  };
  hub::run_hub(kEdition, argc, argv);
}
