// The half-year statements' compiled tables: `TEXTE`, one row per line of
// the forms F10, F20, F30 (form, internal row, form code, the kinds of its
// five columns, caption), and `cnt`, the account mapping of the import
// (leading digits of the accounts, kind, target form and internal row),
// ended by an empty entry. Both are generated (halfyear_tables.cpp).
#pragma once
#include <cstdint>
#include <cstring>

namespace interim {

// Column kinds.
enum : uint8_t { kNoCell = 0, kEnteredCell = 1, kComputedCell = 2 };

struct HalfYearRow {
  uint8_t form;      // 10, 20 or 30
  uint16_t row;      // internal row index within the form, from 1
  uint16_t code;     // the official row number, or 301-325 for inserted rows
  char kinds[6];     // kinds of columns 1 to 5 as digits '0', '1', '2'
  const char* text;  // caption; a leading '?' is shown as a blank

  unsigned kind(unsigned column0) const { return static_cast<unsigned>(kinds[column0] - '0'); }
};

// `cnt` kinds: 1 debit balance, 2 credit balance (positive only), 3 debit
// balance with its sign, 4 debit turnover, 5 credit turnover; negative
// subtracts what the kind of the same magnitude gives.
struct HalfYearCnt {
  const char* digits;  // the account number as written; "" ends the table
  int8_t kind;
  uint8_t form;        // 10, 20 or 30
  uint16_t row;        // internal row of that form

  // Whether an account symbol (blank-padded) begins with the digits.
  bool matches(const char* symbol) const { return std::strncmp(symbol, digits, std::strlen(digits)) == 0; }
};

extern const HalfYearRow kFsshTexte[317];
extern const HalfYearRow kFsmhTexte[288];
extern const HalfYearCnt kFsshCnt[472];
extern const HalfYearCnt kFsmhCnt[452];

}  // namespace interim
