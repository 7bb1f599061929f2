// The head of a new statements record, shared by the annual and the
// interim programs: taken from the unit header and the declaration record,
// then from the most recent of the three earlier periods' records; and the
// unit's fiscal-code checks made before any record is touched.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/balance_sheet.h"
#include "records/unit_header.h"

namespace annual {

// The county number the trade-register number starts with: the first digit
// among its first ten characters, with the next one when that is a digit
// too; the default (40) when the first digit stands past position 7 or
// there is none.
uint8_t county_from_register(const char* reg);

// Every text blank and every value 0.0, then the head from the unit header
// and, when present with one of the declaration record's lengths, from the
// declaration record (`declaration_length` is the edition's own).
void fill_new_head(BalanceSheetRecord& art, const unit_header& u, const std::string& folder,
                   uint32_t declaration_length);

// The first 644 bytes of the first record found among `earlier` (nearest
// first) that is at least that long, over the head.
void take_earlier_head(BalanceSheetRecord& art, const std::string& folder, const std::vector<std::string>& earlier);

// The record of a unit's first start of the annual statements of `year`:
// the head (fill_new_head), over it the most recent of the three earlier
// years' records (take_earlier_head); every value 0. The names take the
// unit code of the startup globals.
void make_annual_record(BalanceSheetRecord& art, const unit_header& u, const std::string& folder,
                        uint32_t declaration_length, int year);

// After a record of another length was kept as `copy` and recreated: says
// so, and that a key goes on, and waits for it.
void report_recreated(const std::string& record, const std::string& copy);

// Fiscal code below 100, a personal numeric code, or a wrong check digit:
// the message, a key and the end of the program.
void check_fiscal_code(double cf);

// A whole file of the data folder.
std::vector<uint8_t> read_whole(const std::string& folder, const std::string& name);

}  // namespace annual
