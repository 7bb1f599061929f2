// The form totals: every total row of the four forms and the derived rows
// of the informative data F30, from the input rows by fixed formulas. Each
// rule, run again on its own output, changes nothing, so the totals may run
// any number of times on the same record (after the import, on every pass
// of the form editors).
#pragma once
#include <span>

#include "records/balance_sheet.h"
#include "statements/annual/books.h"
#include "statements/annual/edition.h"

namespace annual {

// The forms of a record addressed by the 2025 editions' slots: the 2024
// editions' forms carry one more row (F20 from slot 3, and the micro F30
// from slot 182), so their later slots are one higher.
class FormCells {
 public:
  // A record whose forms hold no inserted rows (the interim forms).
  explicit FormCells(BalanceSheetRecord& r) : r_(r), f20_insert_(0), f30_insert_(0) {}
  FormCells(BalanceSheetRecord& r, const AnnualEdition& e)
      : r_(r), f20_insert_(e.year <= 2024 ? 3 : 0),
        f30_insert_(e.year <= 2024 && e.entity == EntityClass::micro ? 182 : 0) {}
  unsigned slot(int form, unsigned s) const {
    if (form == F20 && f20_insert_ && s >= f20_insert_) return s + 1;
    if (form == F30 && f30_insert_ && s >= f30_insert_) return s + 1;
    return s;
  }
  double get(int form, unsigned s, unsigned c) const { return r_.get(form, slot(form, s), c); }
  void set(int form, unsigned s, unsigned c, double v) { r_.set(form, slot(form, s), c, v); }
  BalanceSheetRecord& record() { return r_; }

 private:
  BalanceSheetRecord& r_;
  unsigned f20_insert_, f30_insert_;
};

// F10 totals, both columns: the medium/large balance sheet or the short one.
void f10_totals(FormCells& f, EntityClass entity);
// F20 totals of one column (1 or 2), medium/large and small editions; the
// micro edition's F20 result is computed by its calcf30.
void f20_totals(FormCells& f, unsigned column);
// `calcf30`: the F30 rules (and, in the micro edition, its F20 result).
void calcf30(FormCells& f, EntityClass entity);
// F40 totals, all columns (every edition).
void f40_totals(FormCells& f);
// Every total in the editor's order: F10, F20 (both columns), calcf30, F40.
void all_totals(BalanceSheetRecord& r, const AnnualEdition& e);

// The equalities an edition's forms keep (2025 slots): the balance sheet
// balances, its result row equals the profit and loss account's net result
// (in the micro edition, the detailed account's too), and its debts equal
// the informative data's.
std::span<const FormEquality> form_equalities(EntityClass entity);
// The F10 row of other equity items (account 1031), which takes the
// balance sheet's rounding difference.
unsigned other_equity_slot(EntityClass entity);

}  // namespace annual
