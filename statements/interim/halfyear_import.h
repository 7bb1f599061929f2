// Menu option 1 of the half-year programs, `preluare`: the three forms
// rebuilt from the unit's files (F10 from the current year's account
// archive; F20 and F30 from the archives and journals of the previous and
// the current year; the staff rows from the payroll staff files of January
// to June), then every derived total. The caller writes the record.
#pragma once
#include <string>

#include "statements/interim/halfyear_record.h"

namespace interim {

struct ImportContext {
  std::string folder;  // pathd, the unit's data folder
  std::string paths;   // the payroll folder
  int IANUL;           // the year of the statements
  unsigned ILUNA;      // the month (6)
};

// A missing current-year archive or a damaged archive or journal ends the
// program with the file layer's message before anything is written.
void import_halfyear(HalfYearRecord& art, const ImportContext& c);

}  // namespace interim
