// The half-year statements programs fssh2025 (small entities, form S1027)
// and fsmh2025 (the older micro edition, form S1050): their editions, the
// record's cells by internal row, the derived totals, the import, the
// declaration and the menu options of their own.
//
// The record aaBSuuuu.BIL (layouts kLayoutHalfSmall2025, 8688 bytes, and
// kLayoutHalfMicro2020, 9824 bytes): the 704-byte interim head, then F10
// (51 rows of 2 doubles) at 704, F20 (84 or 13 rows of 2) at 1520 and F30
// (182 rows of 4 at 2864, or 253 rows of 4 at 1728). A row's slot is its
// internal row.
#pragma once
#include <string>
#include <vector>

#include "records/balance_sheet.h"
#include "statements/annual/books.h"
#include "statements/interim/edition.h"
#include "statements/interim/frame.h"

namespace interim {

extern const InterimEdition kFssh2025;
extern const InterimEdition kFsmh2025;

// A half-year record's cells by form (F10, F20, F30), internal row (from
// 1) and column (from 0), as the forms' formulas name them.
class HalfYearCells {
 public:
  HalfYearCells(BalanceSheetRecord& art, bool micro) : art_(&art), micro_(micro) {}
  double get(int form, unsigned row, unsigned column) const { return art_->get(form, row, column + 1); }
  void set(int form, unsigned row, unsigned column, double v) { art_->set(form, row, column + 1, v); }
  void add(int form, unsigned row, unsigned column, double v) { art_->add(form, row, column + 1, v); }
  bool micro() const { return micro_; }
  BalanceSheetRecord& record() { return *art_; }

 private:
  BalanceSheetRecord* art_;
  bool micro_;
};

// ---- totals (halfyear_totals.cpp); each rule run again changes nothing ----

// F10 totals, both columns (both editions).
void f10_totals(HalfYearCells& r);
// `calcf20` of fssh2025: the F20 totals, both columns.
void calcf20(HalfYearCells& r);
// `calcf30` of the edition (fsmh2025's also computes its F20 result).
void calcf30(HalfYearCells& r);
// fsmh2025: F30 rows 166 (Sold C) and 167 (Sold D) of a column netted.
void net_production_in_progress(HalfYearCells& r, unsigned column);
// fsmh2025: the F20 result and the F30 profit-and-loss totals of a column.
void micro_result_totals(HalfYearCells& r, unsigned column);
// Every total as the editor runs them on each pass (the edition's
// `totals`): fssh2025 calcf20, the F10 totals and calcf30 (calcf30 reads
// the F20 result); fsmh2025 the 166/167 netting and the profit-and-loss
// detail of both columns, the F10 totals and its calcf30.
void halfyear_totals_small(BalanceSheetRecord& art);
void halfyear_totals_micro(BalanceSheetRecord& art);

// ---- import (halfyear_import.cpp) ----

struct ImportContext {
  std::string folder;  // pathd, the unit's data folder
  std::string paths;   // the payroll folder
  int IANUL;           // the year of the statements
  unsigned ILUNA;      // the month (6)
  unsigned other_equity_slot = 36;  // F10 row taking the rounding difference (books.h)
};
// The three forms rebuilt from the unit's files, then every derived total;
// returns the balances no row of the sheet takes, and the caller writes
// the record when there are none. A missing current-year archive or a
// damaged archive or journal ends the program before anything changes.
std::vector<annual::UnplacedBalance> import_halfyear(HalfYearCells& r, const ImportContext& c);
// Menu 1, `preluare`: the import, then the record written.
void preluare_halfyear(InterimState& s);

// ---- declaration (halfyear_xml.cpp) ----

// bifaAA: total assets minus current debts (F10 row 17) below half of the
// capital (F10 row 31), at the end of the period.
unsigned net_assets_below_half_capital(const BalanceSheetRecord& art);
// The declaration of the record (fssh2025's F20 totals made current in a
// copy first) written to `path`, all or nothing; returns bifaAA.
unsigned write_halfyear_record_xml(const std::string& path, const BalanceSheetRecord& art, const InterimEdition& e,
                                   unsigned month, unsigned year);
// The edition's `write_xml`.
unsigned write_halfyear_xml(const std::string& path, const InterimState& s);

// ---- listings (halfyear_options.cpp) ----

void lista_halfyear(InterimState& s);    // menu 3: the form rows
void rezumat_halfyear(InterimState& s);  // menu 5: the summary

// The half-year trade-register rule: blank, or J or C, the county's two
// digits and a slash ("Sa incepi cu J%2.2s/ sau C%2.2s/"), a registration
// number that is not 0 ("Lipseste numarul de inregistrare."), a slash
// after it ("Lipseste / dupa numar de inregistrare.") and a year of four
// digits, at least 1990 ("Pune anul din 4 cifre.").
RegisterVerdict halfyear_register_rule(const char* typed, uint8_t county, char out[18], std::string& message);

}  // namespace interim
