// The derived totals of the half-year forms, by internal row. Each rule run
// again on its own output changes nothing, so the totals may run any number
// of times (after the import, on every pass of the editor, before the XML).
#pragma once
#include "statements/interim/halfyear_record.h"

namespace interim {

// F10 totals, both columns (both editions).
void f10_totals(HalfYearRecord& r);
// `calcf20` of fssh2025: the F20 totals, both columns.
void calcf20(HalfYearRecord& r);
// `calcf30` of the edition (fsmh2025's also computes its F20 result).
void calcf30(HalfYearRecord& r);

// fsmh2025: F30 rows 166 (Sold C) and 167 (Sold D) of a column netted.
void net_production_in_progress(HalfYearRecord& r, unsigned column);
// fsmh2025: the F20 result and the F30 profit-and-loss totals of a column.
void micro_result_totals(HalfYearRecord& r, unsigned column);

// Every total as the editor runs them on each pass: fsmh2025 first nets
// rows 166/167 and computes the profit-and-loss detail of both columns;
// then F10 and calcf30 (fssh2025's calcf20 runs with its F20 grid and the
// XML).
void editor_totals(HalfYearRecord& r);

}  // namespace interim
