// D394 control list, 2026 edition.
#include "vat/control_list.h"
#include "toolkit/editions.h"

// Checks the period, then runs the shared control list; the 2026 edition uses the rate table that
// begins in August 2025.
int main(int argc, char** argv) {
  editions::refuse_unserved_period("vcklwa26", argc, argv);
  static constexpr vat::ControlEdition kEdition{
      .title = "V C K L W A 2 6",
      .rates = &vat::cote_from_aug_2025,
  };
  vat::run_control_list(kEdition, argc, argv);
}
