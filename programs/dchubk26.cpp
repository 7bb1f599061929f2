// Declarations hub, 2026 edition.
#include "declarations/hub.h"

int main(int argc, char** argv) {
  static constexpr hub::HubEdition kEdition{
      .title = "D C H U B K 2 6",
      .declaration = &decl_2026,
      .updated_date = "23-apr-2026",
      .updated_time = "13:58:18",
  };
  hub::run_hub(kEdition, argc, argv);
}
