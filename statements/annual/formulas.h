// `cnt`, the import's formula table of an edition: entries {account number,
// kind, form, slot}. An account matches an entry when its symbol begins
// with the entry's digits (121 matches 121, 1211, 1212; 1012 does not
// match 101).
#pragma once
#include <cstdint>
#include <vector>

#include "statements/annual/form_rows.h"

namespace annual {

struct CntEntry {
  uint32_t account;  // the leading digits of the symbols it matches
  int8_t kind;       // 1 debit, 2 credit, 3 signed, 4 debit turnover, 5 credit turnover; negative subtracts
  uint8_t form;      // 10, 20, 30 or 40
  uint16_t slot;     // slot of the row in the form (2024 slots in the 2024 tables)
  char digits[8];    // the account number as written, for the comparison
  uint8_t digits_length;

  // Whether a symbol (nine characters, blank-padded) begins with the digits.
  bool matches(const char* symbol) const;
};

// The table of an entity class and year (2024 or 2025).
const std::vector<CntEntry>& formula_table(EntityClass entity, int year);

// The fixed-asset table (F40), the same in every edition: a gross value's
// entry of kind 1 (its debit), a depreciation's or an adjustment's of kind
// 2 (its credit), by F40 slot.
const std::vector<CntEntry>& fixed_asset_table();

}  // namespace annual
