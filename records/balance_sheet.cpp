// Cell access and the blank record of the annual statements.
#include "records/balance_sheet.h"

#include <cstdio>
#include <cstdlib>

// Reads, writes and blanks the cells of a statements record held as raw bytes. Each access by
// form, slot and column first passes check, then copies eight bytes at the offset the layout
// computes. The same code thus serves every edition's sizes.
void BalanceSheetRecord::check(int form, unsigned slot, unsigned column) const {
  if (form < 0 || form >= kForms || slot < 1 || slot > layout_->slots[form] || column < 1 ||
      column > kFormColumns[form]) {
    // A table entry that names a cell the edition lacks: the program's own fault.
    std::fprintf(stderr, "balance sheet cell out of range: form %d slot %u column %u\n", form, slot, column);
    // Stopping here keeps a wrong cell number from reaching another form's bytes.
    std::abort();
  }
}

double BalanceSheetRecord::get(int form, unsigned slot, unsigned column) const {
  check(form, slot, column);
  double v;
  // In kLayoutLarge2025, F20 slot 2 column 1 lies at 2371 + 16 = 2387, not a multiple of 8, hence
  // the copy.
  std::memcpy(&v, bytes_.data() + layout_->cell(form, slot, column), sizeof v);
  return v;
}

void BalanceSheetRecord::set(int form, unsigned slot, unsigned column, double value) {
  check(form, slot, column);
  std::memcpy(bytes_.data() + layout_->cell(form, slot, column), &value, sizeof value);
}

void BalanceSheetRecord::clear_forms() {
  // A form with 0 slots, such as F40 in the interim layouts, is passed over.
  for (int f = 0; f < kForms; ++f)
    for (unsigned s = 1; s <= layout_->slots[f]; ++s)
      for (unsigned c = 1; c <= kFormColumns[f]; ++c) set(f, s, c, 0.0);
}

void BalanceSheetRecord::make_blank() {
  // Spaces suit the text fields only; the numeric head fields and the cells would hold meaningless
  // numbers, so they are zeroed afterwards.
  std::memset(bytes_.data(), ' ', bytes_.size());
  balance_sheet_head& h = head();
  h.county = 0;
  h.ownership = 0;
  h.caen = 0;
  h.fiscal_code = 0;
  h.entity_kind = 0;
  h.sector = 0;
  h.preparer_type = 0;
  h.year = 0;
  clear_forms();
}
