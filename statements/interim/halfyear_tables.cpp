// TEXTE and cnt of the half-year editions, built once from the generated
// tables: fsmh2025's rows are fssh2025's F10 followed by its own.
#include "statements/interim/halfyear_tables.h"

#include <cstdio>
#include <iterator>

#include "statements/interim/halfyear_table_data.h"

namespace interim {

namespace {

InterimRow row_of(const HalfYearRowLine& r) {
  return {r.form, r.row, r.row, 0, r.code, {r.kinds[0], r.kinds[1], r.kinds[2], r.kinds[3]}, r.text};
}

std::vector<InterimRow> build_rows(bool micro) {
  std::vector<InterimRow> out;
  for (const HalfYearRowLine& r : kFsshRows)
    if (!micro || r.form == 10) out.push_back(row_of(r));
  if (micro)
    for (const HalfYearRowLine& r : kFsmhOwnRows) out.push_back(row_of(r));
  return out;
}

// The F10 entries the micro balance sheet does not take: 44283 (stocks).
// Its prepaid expenses (471) and dividends receivable (463) stand in their
// own rows, as the small sheet's.
struct Dropped {
  uint32_t account;
  uint16_t row;
};
constexpr Dropped kNotInMicro[] = {{44283, 5}};

bool dropped_in_micro(const HalfYearCntLine& c) {
  if (c.form != 10) return false;
  for (const Dropped& d : kNotInMicro)
    if (d.account == c.account && d.row == c.row) return true;
  return false;
}

void add(std::vector<CntEntry>& out, const HalfYearCntLine& c, uint16_t row) {
  CntEntry e{c.account, c.kind, c.form, row, {}, 0};
  e.digits_length = static_cast<uint8_t>(std::snprintf(e.digits, sizeof e.digits, "%u", c.account));
  out.push_back(e);
}

std::vector<CntEntry> build_cnt(bool micro) {
  std::vector<CntEntry> out;
  for (const HalfYearCntLine& c : kFsshCnt)
    if (!micro)
      add(out, c, c.row);
    else if (c.form == 10 && !dropped_in_micro(c))
      add(out, c, c.row);
  if (micro)
    for (const HalfYearCntLine& c : kFsmhOwnCnt) add(out, c, c.row);
  return out;
}

}  // namespace

RowTable halfyear_rows(bool micro) {
  static const std::vector<InterimRow> small = build_rows(false), micro_rows = build_rows(true);
  const std::vector<InterimRow>& v = micro ? micro_rows : small;
  return {v.data(), v.size()};
}

const std::vector<CntEntry>& halfyear_cnt(bool micro) {
  static const std::vector<CntEntry> small = build_cnt(false), micro_cnt = build_cnt(true);
  return micro ? micro_cnt : small;
}

}  // namespace interim
