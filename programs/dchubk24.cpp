// Declarations hub, 2024 to July 2025 edition.
#include "declarations/hub.h"

int main(int argc, char** argv) {
  static constexpr hub::HubEdition kEdition{
      .title = "D C H U B K 2 4",
      .declaration = &decl_2024_jul_2025,
      .updated_date = "17-mar-2025",
      .updated_time = "20:45:53",
  };
  hub::run_hub(kEdition, argc, argv);
}
