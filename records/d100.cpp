// The D100's obligation table and rules (see d100.h).
#include "records/d100.h"

#include <cstdio>
#include <iterator>
#include <limits>

#include "records/obligations.h"

namespace {

// `cod_bug`: budget accounts by obligation code; the first row with the
// code wins (the rows are not sorted). Obligation 620's account is the
// edition's.
struct BudgetAccount {
  uint16_t code;
  // A null account marks a row whose account the caller of d100_budget_account supplies.
  const char* account;
};
constexpr BudgetAccount cod_bug[] = {
    {211, "20A140205X"}, {212, "20A140203X"}, {213, "20A140204X"}, {214, "20A140202X"},
    {215, "20A140201X"}, {216, "20A140208X"}, {217, "20A140207X"}, {221, "20A140301X"},
    {222, "20A140302X"}, {223, "20140103XX"}, {224, "20A140303X"}, {225, "20A140304X"},
    {231, "20A140101X"}, {232, "20A140102X"}, {233, "20A140103X"}, {234, "20A140104X"},
    {235, "20A140105X"}, {236, "20A140106X"}, {237, "20A140107X"}, {238, "20A140108X"},
    {240, "20140104XX"}, {242, "2014010402"}, {243, "2014010403"}, {244, "2014010401"},
    {250, "20140105XX"}, {251, "2014010501"}, {252, "2014010502"}, {253, "2014010503"},
    {254, "2014010504"}, {255, "2014010505"}, {256, "2014010506"}, {257, "2014010507"},
    {258, "2014010508"}, {259, "2014010509"}, {261, "20140109XX"}, {270, "20A140600X"},
    {275, "2014010110"}, {450, "26A120900X"}, {504, "20A160103X"}, {510, "2016010101"},
    {535, "20A160104X"}, {536, "20A160107X"}, {537, "20A160108X"}, {620, nullptr},
    {701, "20070104XX"}, {711, "20A121100X"}, {712, "20A121200X"}, {713, "20A121300X"},
    {750, "20A160400X"}, {755, "20A300501X"}, {756, "20A300502X"}, {758, "20A300505X"},
    {781, "20A300804X"}, {941, "20A140308X"}, {942, "20A141308X"}, {943, "20A140210X"},
    {944, "20A141200X"}, {945, "20A160500X"}, {960, "20360120XX"}, {825, "20A215000X"},
};
static_assert(std::size(cod_bug) == 60);

unsigned next_month(unsigned m) { return m == 12 ? 1 : m + 1; }
// December rolls the year over with the month: month 12 of 2025 gives month 1 here and year 2026.
unsigned next_month_year(unsigned m, unsigned y) { return m == 12 ? y + 1 : y; }

// Months whose obligations go into `last` for a row of this periodicity.
struct Gathering {
  unsigned first, last;
};

// Fills g with the whole period that contains the month, not just the part up to it: month 5 gives
// 4 to 6 for 'T' and 1 to 6 for 'S'. For other periodicities it returns false and leaves g unset,
// so callers must skip the row.
bool gathering_of(char periodicity, unsigned month, Gathering& g) {
  if (periodicity == 'T') {
    g.last = (month - 1) / 3 * 3 + 3;
    g.first = g.last - 2;
    return true;
  }
  if (periodicity == 'S') {
    g.last = month <= 6 ? 6 : 12;
    g.first = g.last - 5;
    return true;
  }
  return false;
}

// The four amounts of an obligation as plain numbers (the record's fields
// are packed).
struct Amounts {
  // 64 bits wide, so that adding up to six 32-bit amounts cannot overflow before fits() looks at
  // the sum.
  int64_t v[4];
};

Amounts amounts_of(const d100_amounts& a) { return {{a.suma_dat, a.suma_ded, a.suma_plata, a.suma_rest}}; }

// Narrows without checking, so the values must already have passed fits().
d100_amounts as_record(const Amounts& a) {
  d100_amounts r;
  r.suma_dat = static_cast<int32_t>(a.v[0]);
  r.suma_ded = static_cast<int32_t>(a.v[1]);
  r.suma_plata = static_cast<int32_t>(a.v[2]);
  r.suma_rest = static_cast<int32_t>(a.v[3]);
  return r;
}

bool fits(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

}  // namespace

// For 620 the result is built from account_620, which must therefore not be null when that code is
// asked for.
std::string d100_budget_account(uint16_t code, const char* account_620) {
  for (const BudgetAccount& b : cod_bug)
    if (b.code == code) return b.account ? b.account : account_620;
  return code == 628 ? "5503XXXXXX" : "20470101XX";
}

// The exceptions come first, and the general rule is the 25th of the following month. For 780 and
// 781 the year moves on only from December: month 12 of 2024 gives 29 July 2025, month 11 gives 29
// July 2024.
DueDate d100_due(uint16_t code, unsigned month, unsigned year) {
  unsigned m1 = next_month(month), y1 = next_month_year(month, year);
  if (code == 780 || code == 781) return {29, 7, y1};
  if (code == 701) return {25, 5, year};
  if (code == 121 && month == 12 && year >= 2022) return {25, 6, year + 1};
  return {25, m1, y1};
}

// The prefix must hold seven digits, since the sum below reads exactly 21 characters (7 + 4 + 6 +
// 4) as digits. Prefix 1012101, month 3 of 2025, due 25 April 2025 gives 101210103252504250000,
// whose digits add up to 34, so 34 is appended.
std::string evidence_number(std::string_view prefix7, unsigned month, unsigned year, const DueDate& due) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.7s%02u%02u%02u%02u%02u0000", std::string(prefix7).c_str(), month % 100,
                year % 100, due.day % 100, due.month % 100, due.year % 100);
  unsigned sum = 0;
  for (int i = 0; i < 21; ++i) sum += static_cast<unsigned>(digits[i] - '0');
  char check[8];
  std::snprintf(check, sizeof check, "%02u", sum % 100);
  return std::string(digits, 21) + check;
}

std::string d100_evidence(uint16_t code, unsigned month, unsigned year) {
  char prefix[16];
  // Three places for the code keep the prefix at seven digits: code 5 gives 1000501.
  std::snprintf(prefix, sizeof prefix, "10%03u01", code % 1000u);
  return evidence_number(prefix, month, year, d100_due(code, month, year));
}

// Returns row indices into `impo`, in ascending order, not obligation codes.
std::vector<size_t> declared_obligations(const DeclarationRecord& r, unsigned month) {
  std::vector<size_t> out;
  const declaration_month_head& h = r.head(month);
  bool quarter_end = month % 3 == 0, half_end = month % 6 == 0;
  for (size_t i = 0; i < kImpoRows; ++i) {
    if (!h.declared[i]) continue;
    if (impo[i].periodicity == 'T' && !quarter_end) continue;
    if (impo[i].periodicity == 'S' && !half_end) continue;
    out.push_back(i);
  }
  return out;
}

// An out-of-range month counts as success and changes nothing. Calling it again for the same
// period is harmless, because the earlier months were zeroed by the first call.
bool gather_obligations(DeclarationRecord& artdl, unsigned month) {
  if (month < 1 || month > 12) return true;
  // Every sum is checked before anything changes.
  for (size_t i = 0; i < kImpoRows; ++i) {
    Gathering g;
    if (!gathering_of(impo[i].periodicity, month, g)) continue;
    Amounts sum{};
    // Includes the last month's own amount, as the second pass adds the earlier months on top of
    // it.
    for (unsigned m = g.first; m <= g.last; ++m) {
      Amounts a = amounts_of(artdl.head(m).d100[i]);
      for (int k = 0; k < 4; ++k) sum.v[k] += a.v[k];
    }
    for (int k = 0; k < 4; ++k)
      if (!fits(sum.v[k])) return false;
  }
  for (size_t i = 0; i < kImpoRows; ++i) {
    Gathering g;
    if (!gathering_of(impo[i].periodicity, month, g)) continue;
    declaration_month_head& last = artdl.head(g.last);
    Amounts into = amounts_of(last.d100[i]);
    // Stops before the last month, whose amount is already in `into`: 100, 50 and 30 in January to
    // March become 0, 0 and 180.
    for (unsigned m = g.first; m < g.last; ++m) {
      declaration_month_head& earlier = artdl.head(m);
      Amounts from = amounts_of(earlier.d100[i]);
      for (int k = 0; k < 4; ++k) into.v[k] += from.v[k];
      earlier.d100[i] = as_record(Amounts{});
      // One flagged month is enough to declare the period, since declared_obligations looks only
      // at the last month's flag. The earlier flags stay set.
      if (earlier.declared[i]) last.declared[i] = 1;
    }
    last.d100[i] = as_record(into);
  }
  return true;
}
