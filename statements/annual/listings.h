// The listings of the annual statements program over its own record and
// tables: the form-row listing (option 3), the summary (option 5), the
// declaration and activity report (option 6) and the notes (option 8).
// The routines they share with the interim programs are in reports.h.
#pragma once
#include <string>
#include <vector>

#include "statements/annual/edition.h"
#include "statements/annual/form_rows.h"
#include "statements/annual/reports.h"

namespace annual {

// ---- form-row listing (option 3) ----
// A row as the form-row listing shows it: its form, its row number (0 for a
// heading), the place (from 1) of its last column with a cell, its label.
struct FormListRow {
  unsigned form;
  unsigned row;
  unsigned columns;
  std::string label;
};
// The six lines of the page head of page `page`: the title ("%u" the year)
// spread over 80 columns with the page number at its end, and the table's
// head.
std::vector<std::string> form_list_head(const char* title, unsigned year, unsigned page);
std::vector<std::string> form_list_head(unsigned year, unsigned page);  // the annual title
// The lines of a row: one per 65 characters of its label.
std::vector<std::string> form_list_block(const FormListRow& r);
std::vector<std::string> form_list_block(const FormRow& r);
// `lista`: every row, 86 lines a page, through the paged listing under the
// title; returns through inapoi (or ends the program as it does).
void lista(const std::vector<FormListRow>& rows, const char* title, unsigned year);
void lista(const FormRowTable& rows, unsigned year);  // the annual table and title

// ---- sources of the edition ----
// The slot of a form's printed row in the table (0 when the form lacks it).
unsigned slot_of_row(const FormRowTable& rows, int form, unsigned row);
// The summary's layout of an edition.
SummaryLayout summary_layout(const AnnualEdition& e);
// The activity report's figures of an annual record.
ActivityFigures activity_figures(const BalanceSheetRecord& r, const AnnualEdition& e);

}  // namespace annual
