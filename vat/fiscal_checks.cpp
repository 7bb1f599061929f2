// The D394 programs' code checks over the toolkit's check digits.
#include "vat/fiscal_checks.h"

#include <cmath>

#include "toolkit/fiscal_codes.h"

namespace vat {

int val_CUI(double code, CuiCheck variant) {
  if (variant == CuiCheck::conversion && code > 1e10 && std::isfinite(code)) return 0;
  // A longer code would be checked on the first ten of its digits, which
  // says nothing about it: it is refused.
  return company_check_digit_ok(code) ? 0 : 1;
}

int val_CNP(double code) { return ::val_CNP(code) == 0 ? 0 : 1; }

}  // namespace vat
