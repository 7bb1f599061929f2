// The half-year statements declaration (forms S1027 and S1050): the
// identification attributes of the record's head, then one element per
// form with a cell attribute for every column with a cell and a value,
// named by the row's form code.
#pragma once
#include <string>

#include "statements/interim/halfyear_record.h"

namespace interim {

// bifaAA: total assets minus current debts (F10 row 17) below half of the
// capital (F10 row 31), at the end of the period.
bool net_assets_below_half_capital(const HalfYearRecord& art);

// Writes the declaration of the record to `path` (a path of the system's
// form), all or nothing.
void write_halfyear_xml(const std::string& path, const HalfYearRecord& art, unsigned month, unsigned year);

// `xml`: fssh2025's F20 totals made current; the earlier run's error file,
// B.XML and B.PDF deleted; the folders made; "%c:\1\B.XML" written and
// copied to "%c:\xml\<fiscal code>\FSRH_<year>.xml", whose path is printed
// and returned.
std::string halfyear_xml(HalfYearRecord& art, char drive, unsigned month, unsigned year);

}  // namespace interim
