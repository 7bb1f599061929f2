// The half-year tables as generated (halfyear_table_data.cpp, from
// tools/halfyear_tables.py); halfyear_tables.h builds TEXTE and cnt from
// them.
#pragma once
#include <cstdint>

namespace interim {

// A row of a form: form (10, 20, 30), internal row (from 1), form code (the
// official row number, or 301-325 for inserted rows), the kinds of columns
// 1 to 4 (0 none, 1 entered, 2 computed) and the caption.
struct HalfYearRowLine {
  uint8_t form;
  uint16_t row;
  uint16_t code;
  uint8_t kinds[4];
  const char* text;
};

// A mapping entry: the account number's digits, the kind (1 debit, 2
// credit, 3 signed balance, 4 debit turnover; negative subtracts), the
// target form and internal row.
struct HalfYearCntLine {
  uint32_t account;
  int8_t kind;
  uint8_t form;
  uint16_t row;
};

extern const HalfYearRowLine kFsshRows[317];     // F10 (51), F20 (84), F30 (182)
extern const HalfYearRowLine kFsmhOwnRows[237];  // F20 (9), F30 (228); F10 is fssh2025's
extern const HalfYearCntLine kFsshCnt[512];
extern const HalfYearCntLine kFsmhOwnCnt[322];  // F20 and F30; F10 is fssh2025's, less a few

}  // namespace interim
