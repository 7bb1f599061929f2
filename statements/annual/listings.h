// The listings of the annual statements program over its own record and
// tables: the form specification (option 3), the summary (option 5), the
// declaration and activity report (option 6) and the notes (option 8).
// The routines they share with the interim programs are in reports.h.
#pragma once
#include <string>
#include <vector>

#include "statements/annual/edition.h"
#include "statements/annual/form_rows.h"
#include "statements/annual/reports.h"

namespace annual {

// ---- form specification (option 3) ----
// The six lines of the page head of page `page`.
std::vector<std::string> specification_head(unsigned year, unsigned page);
// The lines of a row: one per 65 characters of its label.
std::vector<std::string> specification_block(const FormRow& r);
// `lista`: every row of the table, 86 lines a page, through the paged
// listing; returns through inapoi (or ends the program as it does).
void lista(const FormRowTable& rows, unsigned year);

// ---- sources of the edition ----
// The slot of a form's printed row in the table (0 when the form lacks it).
unsigned slot_of_row(const FormRowTable& rows, int form, unsigned row);
// The summary's layout of an edition.
SummaryLayout summary_layout(const AnnualEdition& e);
// The activity report's figures of an annual record.
ActivityFigures activity_figures(const BalanceSheetRecord& r, const AnnualEdition& e);

}  // namespace annual
