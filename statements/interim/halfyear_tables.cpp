// TEXTE and cnt of the half-year editions, built once from the generated
// tables: fsmh2025's rows are fssh2025's F10 followed by its own.
#include "statements/interim/halfyear_tables.h"

#include <cstdio>
#include <iterator>

#include "statements/interim/halfyear_table_data.h"

namespace interim {

namespace {

InterimRow row_of(const HalfYearRowSpec& r) {
  return {r.form, r.row, r.row, 0, r.code, {r.kinds[0], r.kinds[1], r.kinds[2], r.kinds[3]}, r.text};
}

std::vector<InterimRow> build_rows(bool micro) {
  std::vector<InterimRow> out;
  for (const HalfYearRowSpec& r : kFsshRows)
    if (!micro || r.form == 10) out.push_back(row_of(r));
  if (micro)
    for (const HalfYearRowSpec& r : kFsmhOwnRows) out.push_back(row_of(r));
  return out;
}

template <size_t N>
std::vector<CntEntry> build_cnt(const HalfYearCntSpec (&spec)[N]) {
  std::vector<CntEntry> out;
  for (const HalfYearCntSpec& c : spec) {
    CntEntry e{c.account, c.kind, c.form, c.row, {}, 0};
    e.digits_length = static_cast<uint8_t>(std::snprintf(e.digits, sizeof e.digits, "%u", c.account));
    out.push_back(e);
  }
  return out;
}

}  // namespace

RowTable halfyear_rows(bool micro) {
  static const std::vector<InterimRow> small = build_rows(false), micro_rows = build_rows(true);
  const std::vector<InterimRow>& v = micro ? micro_rows : small;
  return {v.data(), v.size()};
}

const std::vector<CntEntry>& halfyear_cnt(bool micro) {
  static const std::vector<CntEntry> small = build_cnt(kFsshCnt), micro_cnt = build_cnt(kFsmhCnt);
  return micro ? micro_cnt : small;
}

}  // namespace interim
