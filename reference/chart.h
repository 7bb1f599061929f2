// The standard chart of accounts of the audit file, `conturi1`, and its two
// editions.
//
// A row's text layout, as the accounts section prints it:
//   columns 0-4    the account with a dot before its fourth digit (101.1),
//                  or three digits and two blanks
//   columns 5-8    AccountID: the digits without the dot, blank-padded
//   columns 9-20   AccountType: Activ, Pasiv or Bifunctional, blank-padded
//   columns 21-120 AccountDescription, blank-padded
#pragma once
#include <cstdint>

namespace reference {

inline constexpr int kChartRows = 457;

enum class ChartRowType : uint8_t {
  Activ,
  Pasiv,
  Bifunctional,
  ByClass,  // classes 6 and 7: the edition decides
};

struct ChartRow {
  const char* dotted;       // "101.1" or "105"
  ChartRowType type;
  const char* description;  // at most 100 characters, plain ASCII
};

// What differs between the two editions of the chart: the type of the
// expense (class 6) and revenue (class 7) rows.
struct ChartEdition {
  const char* class6_type;
  const char* class7_type;
};

// Complete and quarterly programs.
inline constexpr ChartEdition kStandardChart{"Activ", "Pasiv"};
// Monthly first steps.
inline constexpr ChartEdition kFirstStepChart{"Pasiv", "Activ"};

extern const ChartRow conturi1[kChartRows];

// The row's identifier digits (at most 4) and their count; NUL-terminated.
int chart_digits(const ChartRow& row, char out[5]);

// AccountType text of a row in an edition.
const char* chart_type(const ChartRow& row, const ChartEdition& edition);

// The row as its 121 text columns (no terminator).
void chart_text(const ChartRow& row, const ChartEdition& edition, char out[121]);

}  // namespace reference
