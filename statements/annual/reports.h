// The listings the statements programs share, annual and interim alike:
// the summary of a record (`rezumat`), the administrator's declaration and
// activity report (`model`) and the signature block that closes a listing
// (`end_lista`), with the close-out of an HTML listing.
//
// They read a record through its head (the first bytes of every statements
// record, annual or interim, share the layout of balance_sheet_head: cast
// the record's bytes, at least kBalanceHeadSize of them) and through a cell
// reader, so that each program passes its own record, its own layout and
// its own edition's figures. Everything else they read is the toolkit's
// start-up state (`start`: year, program and data folders, viewer mode,
// browser found) and listing state.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/balance_sheet.h"

namespace annual {

// The amount of a cell in whole lei: form (F10 .. F40), slot and column,
// both from 1, within the rows and columns the caller declared.
using CellReader = std::function<double(int form, unsigned slot, unsigned column)>;

// ---- summary (rezumat) ----

inline constexpr char kSummaryTitle[] = "REZUMAT BILANT %u";                       // annual editions
inline constexpr char kHalfYearTitle[] = "SITUATII FINANCIARE SEMESTRUL 1/%u";  // half-year programs

// What a summary lists: L lines a block (four blocks side by side must hold
// every row), the slots of each form (0: the form is absent), the title with
// "%u" for the year. Columns: F10 and F20 two, F30 four, F40 five.
struct SummaryLayout {
  unsigned lines_per_block;
  std::array<uint16_t, kForms> rows;
  const char* title;
};

// The lines of the summary, without line breaks: the spaced fiscal code and
// name, the spaced title, then the four boxes side by side (top, header,
// separator, L lines, bottom).
std::vector<std::string> summary_lines(const balance_sheet_head& head, const CellReader& cell,
                                       const SummaryLayout& layout, unsigned year);

// `rezumat`: writes the summary as "L.LST" in the current folder (CR LF
// lines, whole or not at all), starts the viewer from the program folder
// with "1 L.LST" and returns when it ends.
void rezumat(const balance_sheet_head& head, const CellReader& cell, const SummaryLayout& layout, unsigned year);

// ---- declaration and activity report (model) ----

// The report's figures, current year, whole lei.
struct ActivityFigures {
  double total_income = 0, operating_income = 0, financial_income = 0;
  double total_expenses = 0, operating_expenses = 0, financial_expenses = 0;
  double gross_profit = 0, gross_loss = 0;
  double profit_tax = 0, other_taxes = 0;  // other taxes print instead of the profit tax when not 0
  double net_profit = 0, net_loss = 0;
};

// The period the documents speak of: quarter 0 for the annual statements
// (31/12 of the year), 1 to 4 for the quarterly variant (`trim`), with the
// closing month and its number of days.
struct ReportPeriod {
  unsigned year = 0;
  unsigned quarter = 0;
  unsigned month = 12;
  unsigned last_day = 31;
};

struct DeclarationReport {
  const balance_sheet_head* head = nullptr;
  ActivityFigures figures;
  ReportPeriod period;
  uint16_t caen_classes = 648;  // the CAEN table of the activity name: 648 (revision 3) or 615
  // The micro quarterly report's four figures only: total income, total
  // expenses, the tax (profit_tax) and the net result.
  bool short_figures = false;
};

// One piece of the report as it goes to the listing: a line (escaped when
// the listing is HTML) or, with `raw`, HTML written into the file as it is.
struct ReportPiece {
  bool raw = false;
  std::string text;
};
// The pieces of the report for a text listing (html false) or an HTML one.
std::vector<ReportPiece> declaration_report(const DeclarationReport& r, bool html);

// `model`: asks the destination (a stop there returns at once) and prints
// the report. A text listing then ends the program (gatov); an HTML listing
// is completed and closed and goes through html_close_out.
void model(const DeclarationReport& r);

// ---- signature block (end_lista) and the HTML close-out ----

// The six lines of the signature block, the right edge at column `width`.
std::vector<std::string> signature_lines(const balance_sheet_head& head, unsigned width);

// `end_lista`: prints the signature block and ends the listing: through
// inapoi for a text listing; an HTML listing gets the signature images, its
// end, is closed and goes through html_close_out.
void end_lista(const balance_sheet_head& head, unsigned width);

// After an HTML listing is complete and closed: with the browser found at
// start-up, offers the editor REWR on it, then shows it with GATA; without
// a browser, says where the file is and which variable names the browser.
// Either way the program ends.
[[noreturn]] void html_close_out();

}  // namespace annual
