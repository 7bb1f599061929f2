// The annual fixed-asset D406 file, filed on zero: the unit's header, six
// fixed-asset accounts with zero balances, empty master files and journal,
// and no asset transactions. Every element carries the nsSAFT: prefix.
#pragma once

#include "records/declaration.h"

namespace ledger {

struct AssetEdition {
  const char* title;
  const char* subtitle;
  const DeclarationEdition* declaration;  // the declaration record demanded
};

// main of the program.
[[noreturn]] void run_asset_file(const AssetEdition& edition, int argc, char** argv);

}  // namespace ledger
