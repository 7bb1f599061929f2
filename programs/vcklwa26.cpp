// D394 control list, 2026 edition.
#include "vat/control_list.h"

int main(int argc, char** argv) {
  static constexpr vat::ControlEdition kEdition{
      .title = "V C K L W A 2 6",
      .rates = &vat::cote_from_aug_2025,
  };
  vat::run_control_list(kEdition, argc, argv);
}
