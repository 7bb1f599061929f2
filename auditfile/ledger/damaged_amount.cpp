/*
 * Stops the run over an unfit ledger amount.
 */
#include "auditfile/ledger/damaged_amount.h"

#include "toolkit/files.h"
#include "toolkit/numbers.h"

namespace ledger {

// Index 0 is reported as record 1.
void refuse_damaged_amount(const char* name, size_t i) {
  fail_fast(kDamagedAmount, name, static_cast<unsigned long>(i + 1));
}

}  // namespace ledger
