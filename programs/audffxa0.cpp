// Annual fixed-asset D406 file on zero.
#include "auditfile/ledger/asset_file.h"

int main(int argc, char** argv) {
  static constexpr ledger::AssetEdition kEdition{
      .title = "A U D F F X A 0",
      .subtitle = "SAFT Anual pe ZERO",
      .declaration = &decl_aug_dec_2025,
  };
  ledger::run_asset_file(kEdition, argc, argv);
}
