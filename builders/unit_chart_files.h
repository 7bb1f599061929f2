// Builders of the unit's own chart aaCONTrr.BAL and explanations file
// aaEXPLrr.BAL from readable values: accounts by symbol with the length of
// their parent's symbol, explanation texts by code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "builders/common.h"
#include "reference/unit_chart.h"

namespace builders {

// An account of the unit's chart; parent_length 0 for a top-level account.
struct ChartEntry {
  std::string symbol;
  uint8_t parent_length = 0;
};

reference::unit_chart_record make_chart_entry(const ChartEntry& e);
std::vector<reference::unit_chart_record> unit_chart_records(const std::vector<ChartEntry>& entries);

// The chart entries of the symbols given, each the child of the longest
// other symbol that begins it (411, 4111 and 411101 give parent lengths 0,
// 3 and 4).
std::vector<ChartEntry> chart_of(const std::vector<std::string>& symbols);

// Writes aaCONTrr.BAL of the unit's year and the chart code `chart_index`
// (an index into cifre); returns its path.
fs::path write_unit_chart(const UnitFiles& unit, int chart_index, const std::vector<ChartEntry>& entries);

// An explanation of the notes: its code and its text (60 characters at
// most, blank-padded in the file).
struct Explanation {
  uint16_t code;
  std::string text;
};

// Writes aaEXPLrr.BAL; returns its path.
fs::path write_explanations(const UnitFiles& unit, int chart_index, const std::vector<Explanation>& texts);

}  // namespace builders
