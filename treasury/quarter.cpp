// The quarterly sums of the start-up: quarterly and half-yearly
// obligations are declared in their period's last month, so their amounts
// are gathered there, as the D100 gathers them, before the import takes the
// obligations of the month.
#include <cstdint>
#include <limits>

#include "records/d100.h"
#include "records/obligations.h"
#include "treasury/state.h"

namespace treasury {

namespace {

bool fits(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

int32_t amount(const d100_amounts& a, int k) {
  switch (k) {
    case 0: return a.suma_dat;
    case 1: return a.suma_ded;
    case 2: return a.suma_plata;
    default: return a.suma_rest;
  }
}

void set_amount(d100_amounts& a, int k, int32_t v) {
  switch (k) {
    case 0: a.suma_dat = v; break;
    case 1: a.suma_ded = v; break;
    case 2: a.suma_plata = v; break;
    default: a.suma_rest = v; break;
  }
}

}  // namespace

bool quarterly_sums(DeclarationRecord& artdl, unsigned month) {
  if (month < 1 || month > 12) return true;
  bool salary_quarterly = (artdl.id().periods & 3u) == 3u;
  auto salary_row = [](const ImpoRow& r) { return (r.slot == 9 && r.kind == 0) || r.kind == 2; };
  if (month % 3 != 0) {
    for (size_t i = 0; i < kImpoRows; ++i)
      if (impo[i].periodicity != 'T' && salary_row(impo[i]) && artdl.head(month).declared[i] == 0)
        artdl.head(month).declared[i] = 1;
    return true;
  }
  unsigned m1 = month - 2, m2 = month - 1, m3 = month;
  // The salary rows of a quarterly payroll; the quarterly and half-yearly
  // rows are gathered below as the D100 gathers them.
  auto quarterly = [&](const ImpoRow& r) {
    return salary_quarterly && salary_row(r) && r.periodicity != 'T' && r.periodicity != 'S';
  };
  // Every sum is checked before anything changes.
  for (size_t i = 0; i < kImpoRows; ++i) {
    if (!quarterly(impo[i]) || impo[i].slot == 9) continue;
    for (int k = 0; k < 4; ++k) {
      int64_t sum = int64_t{amount(artdl.head(m1).d100[i], k)} + amount(artdl.head(m2).d100[i], k) +
                    amount(artdl.head(m3).d100[i], k);
      if (!fits(sum)) return false;
    }
  }
  if (!gather_obligations(artdl, month)) return false;
  for (size_t i = 0; i < kImpoRows; ++i) {
    if (!quarterly(impo[i])) continue;
    if (impo[i].slot != 9) {
      for (int k = 0; k < 4; ++k) {
        d100_amounts a1 = artdl.head(m1).d100[i], a2 = artdl.head(m2).d100[i], a3 = artdl.head(m3).d100[i];
        set_amount(a3, k, amount(a1, k) + amount(a2, k) + amount(a3, k));
        set_amount(a1, k, 0);
        set_amount(a2, k, 0);
        artdl.head(m1).d100[i] = a1;
        artdl.head(m2).d100[i] = a2;
        artdl.head(m3).d100[i] = a3;
      }
    }
    if (artdl.head(m3).declared[i] == 0 && (artdl.head(m1).declared[i] || artdl.head(m2).declared[i]))
      artdl.head(m3).declared[i] = 1;
  }
  return true;
}

}  // namespace treasury
