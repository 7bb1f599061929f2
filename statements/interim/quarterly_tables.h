// The quarterly statements' compiled tables: `TEXTE`, the rows of F10
// (both programs) and F20 (fssq2025: 90 rows, fsmq2025: 15), and `cnt`, the
// account mapping of the import.
#pragma once
#include <cstdint>
#include <vector>

#include "statements/interim/edition.h"

namespace interim {

// TEXTE of the small (fssq2025) or the micro (fsmq2025) quarterly form:
// 55 F10 rows, then the F20 rows.
RowTable quarterly_rows(bool micro);

// One `cnt` entry: an account number (matching every symbol that begins
// with its digits), a kind (F10: 1 debit balance, 2 credit balance, 3
// signed balance, negative subtracts; F20: a negative kind subtracts the
// debit turnover, any other adds it), the form (10 or 20) and the slot.
struct CntEntry {
  uint32_t account;
  int8_t kind;
  uint8_t form;
  uint16_t slot;
  char digits[8];  // the account number as written
  uint8_t digits_length;

  // Whether a symbol (blank-padded) begins with the entry's digits.
  bool matches(const char* symbol) const;
};

// `cnt` of the small (315 entries) or the micro (286 entries) form.
const std::vector<CntEntry>& quarterly_cnt(bool micro);

}  // namespace interim
