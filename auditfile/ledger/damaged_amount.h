// The one refusal of a ledger amount the D406 cannot hold, shared by every
// piece that reads partner ledgers.
#pragma once
#include <cstddef>
#include <string>

namespace ledger {

// An amount in hundredths the D406 cannot hold (not finite, more than 16
// integer digits) is a damaged record: record i + 1 of the file named, and
// nothing written.
void require_amount(double hundredths, const std::string& name, size_t i);

}  // namespace ledger
