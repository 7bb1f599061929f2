// Declarations hub, August to December 2025 edition.
#include "declarations/hub.h"

int main(int argc, char** argv) {
  static constexpr hub::HubEdition kEdition{
      .title = "D C H U B K 2 5",
      .declaration = &decl_aug_dec_2025,
      .updated_date = "04-ian-2026",
      .updated_time = "16:22:52",
  };
  hub::run_hub(kEdition, argc, argv);
}
