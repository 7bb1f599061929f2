// What differs between the editions of the payment-order program: the
// banner, the declaration record, the payroll header size and the budget
// accounts of three rows of the tax list.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/declaration.h"
#include "treasury/tables.h"

namespace treasury {

struct TreasuryEdition {
  const char* title;                       // banner
  const DeclarationEdition* declaration;   // record length and month blocks
  uint32_t payroll_header_size;            // RCS_112
  const BudgetAccountOverride* overrides;  // rows whose account differs
  size_t override_count;
};

inline constexpr BudgetAccountOverride kAccounts2025[] = {{120, "20030118XX"}, {160, "20030118XX"}};
inline constexpr BudgetAccountOverride kAccounts2024[] = {
    {120, "20030118XX"}, {160, "20030118XX"}, {161, "20A121200X"}};

inline constexpr TreasuryEdition kBudpay26{"B U D P A Y 2 6", &decl_2026, 2873, nullptr, 0};
inline constexpr TreasuryEdition kBudpay25{"B U D P A Y 2 5", &decl_aug_dec_2025, 2873, kAccounts2025, 2};
inline constexpr TreasuryEdition kBudpay24{"B U D P A Y 2 4", &decl_2024_jul_2025, 2777, kAccounts2024, 3};

}  // namespace treasury
