// Books imported by every statements edition inside the test's process:
// the unit's files written to a folder of the test, the edition's import
// (menu option 1) run over them, and what the program would check before
// writing the declaration (the equalities the forms keep) worked out from
// the record, so that a test can run hundreds of books per edition in
// seconds. The folder is laid anew for each book. The record is not
// written: the import's balances without a row come back instead of
// ending the process.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "builders/closed_books.h"
#include "records/balance_sheet.h"
#include "statements/annual/books.h"
#include "statements/annual/edition.h"
#include "statements/annual/form_rows.h"
#include "statements/annual/state.h"
#include "statements/annual/totals.h"
#include "statements/interim/frame.h"
#include "statements/interim/halfyear.h"
#include "statements/interim/quarterly.h"
#include "toolkit/globals.h"

namespace imported_books {

namespace fs = std::filesystem;

// An edition and the period it is run for.
struct Edition {
  const char* program;
  int year, month;
  const annual::AnnualEdition* annual;    // an annual edition, or
  const interim::InterimEdition* interim;  // an interim one
  bool micro;
};

inline const Edition kEditions[] = {
    {"fsgy2025", 2025, 12, &annual::kFsgy2025, nullptr, false},
    {"fsgy2024", 2024, 12, &annual::kFsgy2024, nullptr, false},
    {"fssy2025", 2025, 12, &annual::kFssy2025, nullptr, false},
    {"fssy2024", 2024, 12, &annual::kFssy2024, nullptr, false},
    {"fsmy2025", 2025, 12, &annual::kFsmy2025, nullptr, true},
    {"fsmy2024", 2024, 12, &annual::kFsmy2024, nullptr, true},
    {"fssq2025", 2025, 6, nullptr, &interim::kFssq2025, false},
    {"fsmq2025", 2025, 6, nullptr, &interim::kFsmq2025, true},
    {"fssh2025", 2025, 6, nullptr, &interim::kFssh2025, false},
    {"fsmh2025", 2025, 6, nullptr, &interim::kFsmh2025, true},
};

// What an import gave: every input cell (a row that is no total) of the
// current period's column that holds a figure, by form (10, 20, 30) and
// printed row; and the equalities that do not hold, as the screen would
// name them before writing (empty: written without a question).
struct Imported {
  std::map<std::pair<int, unsigned>, double> inputs;
  std::vector<std::string> broken;
  // The balances the import named as having no row (then nothing is
  // written).
  std::vector<annual::UnplacedBalance> unplaced;
  // An annual edition's fixed-asset table (F40), every cell that holds a
  // figure, by slot and column.
  std::map<std::pair<unsigned, unsigned>, double> fixed_assets;
};

class Importer {
 public:
  Importer() : dir_(fs::temp_directory_path() / ("imported_books_" + std::to_string(::getpid()))) {}
  ~Importer() { fs::remove_all(dir_); }

  Imported run(const Edition& e, const builders::ClosedBooks& books) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "pay");
    builders::UnitFiles u;
    u.data_folder = dir_ / "data";
    u.payroll_folder = dir_ / "pay";
    u.unit = "DEMO";
    u.year = e.year;
    builders::write_closed_books(u, books);
    std::snprintf(start.unit_code, sizeof start.unit_code, "DEMO");
    start.IANUL = static_cast<uint16_t>(e.year);
    start.ILUNA = static_cast<uint8_t>(e.month);
    Imported out;
    if (e.annual) {
      annual::AnnualState s(*e.annual);
      s.folder = u.data();
      s.paths = u.payroll();
      s.record_name = "BOOKS.BIL";
      out.unplaced = annual::import_forms(s);
      annual::FormCells f(s.art, *e.annual);
      out.broken = annual::broken_equalities(
          annual::form_equalities(e.annual->entity),
          [&](int form, unsigned slot, unsigned col) { return f.get(form, slot, col); },
          [](int, unsigned slot) { return slot; });
      for (const annual::FormRow& r : e.annual->rows().rows) {
        if (r.form == 40 && r.slot != 0)
          for (unsigned col = 1; col <= 5; ++col)
            if (const double v = s.art.get(3, r.slot, col); v != 0) out.fixed_assets[{r.slot, col}] = v;
        if (r.slot == 0 || r.form == 40 || r.flags[1] != 1) continue;
        const double v = s.art.get(r.form / 10 - 1, r.slot, 2);
        if (v != 0) out.inputs[{r.form, r.row}] = v;
      }
    } else {
      interim::InterimState s(*e.interim);
      s.folder = u.data();
      s.paths = u.payroll();
      s.record_name = "BOOKS.BIL";
      if (e.interim->period == interim::Period::half_year) {
        interim::HalfYearCells r(s.art, e.interim->micro);
        out.unplaced = interim::import_halfyear(
            r, {s.folder, s.paths, start.IANUL, start.ILUNA, e.interim->other_equity_slot});
      } else {
        out.unplaced = interim::import_quarterly(s);
      }
      out.broken = annual::broken_equalities(
          e.interim->equalities, [&](int form, unsigned slot, unsigned col) { return s.art.get(form, slot, col); },
          [](int, unsigned slot) { return slot; });
      for (size_t i = 0; i < e.interim->rows.count; ++i) {
        const interim::InterimRow& r = e.interim->rows.rows[i];
        if (r.slot == 0 || r.kinds[1] != 1) continue;
        const double v = s.art.get(r.form / 10 - 1, r.slot, 2);
        if (v != 0) out.inputs[{r.form, r.code}] = v;
      }
    }
    return out;
  }

 private:
  fs::path dir_;
};

}  // namespace imported_books
