// What differs between the editions of the payment-order program: the
// banner, the declaration record, the payroll header size and the D100's
// budget account of obligation 620.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/d100.h"
#include "records/declaration.h"
#include "treasury/tables.h"

namespace treasury {

struct TreasuryEdition {
  const char* title;                       // banner
  const DeclarationEdition* declaration;   // record length and month blocks
  uint32_t payroll_header_size;            // RCS_112
  const char* account_620;                 // the D100's budget account of obligation 620
};

inline constexpr TreasuryEdition kBudpay26{"B U D P A Y 2 6", &decl_2026, 2873, kAccount620From2026};
inline constexpr TreasuryEdition kBudpay25{"B U D P A Y 2 5", &decl_aug_dec_2025, 2873, kAccount620Before2026};
inline constexpr TreasuryEdition kBudpay24{"B U D P A Y 2 4", &decl_2024_jul_2025, 2777, kAccount620Before2026};

}  // namespace treasury
