// The half-year record's cells and the row counts of its tables.
#include "statements/interim/halfyear_record.h"

#include <cassert>

namespace interim {

// Counts by form number, so the start indices that first() derives hold only while TEXTE lists
// F10, F20 and F30 in that order.
RowCounts count_rows(const HalfYearEdition& e) {
  RowCounts c;
  for (uint16_t i = 0; i < e.texte_rows; ++i)
    for (int f = 0; f < 3; ++f)
      if (e.texte[i].form == kHalfYearFormNumber[f]) ++c.npz[f];
  return c;
}

uint32_t HalfYearRecord::offset(int form, unsigned row, unsigned column) const {
  assert(form >= 0 && form < 3 && row >= 1 && row <= edition_->rows[form] && column < kHalfYearColumns[form]);
  // For fssh2025, F30 row 2, column 3 lies at 2864 + 1 x 32 + 24 = 2920.
  return edition_->base(form) + (row - 1) * 8 * kHalfYearColumns[form] + 8 * column;
}

void HalfYearRecord::clear_forms() {
  std::memset(bytes_.data() + kHalfYearAreas, 0, bytes_.size() - kHalfYearAreas);
}

void HalfYearRecord::make_blank() {
  std::memset(bytes_.data(), ' ', kHalfYearAreas);
  clear_forms();
  // Has to follow the blank fill, which puts 0x20 bytes into the head's numeric fields too.
  head().sector = 0;
}

}  // namespace interim
