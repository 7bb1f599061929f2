// Builder of the statements records (annual aaBAuuuu.BIL, interim
// aaB?uuuu.BIL) from readable
// values: the head's texts and numbers, and cells by form, slot and column
// in whole lei.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/balance_sheet.h"
#include "builders/common.h"

namespace builders {

struct BalanceCell {
  int form;  // F10, F20, F30, F40
  unsigned slot;
  unsigned column;
  double lei;
};

struct BalanceSheetValues {
  uint8_t county = 40;
  uint8_t ownership = 35;
  uint16_t caen = 6201;
  double fiscal_code = 12345674;
  uint8_t entity_kind = 0;
  std::string name = "FIRMA DE PROBA SRL";
  std::string locality = "Bucuresti";
  uint8_t sector = 1;
  std::string street = "Str. Lunga";
  std::string street_number = "12";
  std::string block, apartment, staircase;
  std::string telephone = "0211234567";
  std::string trade_register = "J40/123/2010";
  std::string administrator = "Popescu Ion";
  std::string preparer = "Popescu Ion";
  uint8_t preparer_type = 4;
  std::string preparer_number;
  std::string image1, image2, image3;  // signature and stamp images, relative to the data folder
  uint16_t year = 0;
  std::vector<BalanceCell> cells;
  std::string preparer_fiscal_code;
};

// A record of the layout: every text blank, every value 0, then the values.
BalanceSheetRecord make_balance_sheet(const BalanceSheetLayout& layout, const BalanceSheetValues& v);
// Writes aaBAuuuu.BIL of the unit's year (or of `year` when given); returns
// its path. `period` replaces the A: the quarter digit of the quarterly
// records (aaB2uuuu.BIL), S for the half-year's.
fs::path write_balance_sheet(const UnitFiles& unit, const BalanceSheetLayout& layout, const BalanceSheetValues& v = {},
                             int year = -1, char period = 'A');
// Writes raw bytes as aaBAuuuu.BIL (a record of another edition, or a damaged one).
fs::path write_balance_sheet_bytes(const UnitFiles& unit, const std::vector<uint8_t>& bytes, int year = -1,
                                   char period = 'A');

}  // namespace builders
