#include "auditfile/ledger/damaged_amount.h"

#include "toolkit/files.h"
#include "toolkit/numbers.h"

namespace ledger {

void require_amount(double hundredths, const char* name, size_t i) {
  if (!amount_fits(hundredths, kAuditFileDigits, 100))
    fail_fast(kDamagedAmount, name, static_cast<unsigned long>(i + 1));
}

}  // namespace ledger
