// The one refusal of a ledger amount the D406 cannot hold, shared by every
// D406 piece: the partner ledgers, the journal, the account archive and
// the cash and bank register.
#pragma once
#include <cstddef>
#include <string>

#include "toolkit/numbers.h"

namespace ledger {

// An amount in hundredths the D406 cannot hold (not finite, more than 16
// integer digits) is a damaged record: record i + 1 of the file named, and
// nothing written.
[[noreturn]] void refuse_damaged_amount(const char* name, size_t i);
// Checked for every amount of every record read: inline.
inline void require_amount(double hundredths, const char* name, size_t i) {
  if (!amount_fits(hundredths, kAuditFileDigits, 100)) refuse_damaged_amount(name, i);
}
inline void require_amount(double hundredths, const std::string& name, size_t i) {
  require_amount(hundredths, name.c_str(), i);
}

}  // namespace ledger
