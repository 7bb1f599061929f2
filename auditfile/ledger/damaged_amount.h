// The one refusal of a ledger amount the D406 cannot hold, shared by every
// D406 piece: the partner ledgers, the journal, the account archive and
// the cash and bank register.
#pragma once
#include <cstddef>
#include <string>

namespace ledger {

// An amount in hundredths the D406 cannot hold (not finite, more than 16
// integer digits) is a damaged record: record i + 1 of the file named, and
// nothing written.
void require_amount(double hundredths, const char* name, size_t i);
inline void require_amount(double hundredths, const std::string& name, size_t i) {
  require_amount(hundredths, name.c_str(), i);
}

}  // namespace ledger
