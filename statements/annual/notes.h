// The notes to the annual statements (menu option 8): the template page
// `Note` filled from the record, from the account archive's receivables
// and debts and from three answers, then printed through the paged listing
// and closed by the signature block.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "records/account_archive.h"
#include "records/balance_sheet.h"
#include "statements/annual/edition.h"
#include "statements/annual/tables.h"

namespace annual {

extern const char* const kNoteTemplate[kNoteLines];

// `leg`: the fields of the template in reading order (line by line, left
// to right), each from its '@' to the next '@' on the line.
std::vector<NoteField> note_fields(const char* const* note, int lines);

// What the archive gives the notes: the receivables `XX` and debts `XY` of
// Note 5 (rows 0 to 10, whole lei) and the average balances of customers
// and suppliers (whole lei).
struct ArchiveFigures {
  std::array<double, 11> XX{};
  std::array<double, 11> XY{};
  double customers = 0, suppliers = 0;
};
// The pass over the archive's accounts up to the closing month. A credit
// balance of a 438 account counts once, among the other debts (row 7). The
// receivables of current assets (rows 2 to 8) are what the balance sheet
// of the edition (class and year) takes of each account, by its formula
// table, allowances deducted.
ArchiveFigures archive_figures(const account_balance_record* accounts, size_t count, unsigned month, EntityClass entity,
                               int year = 2025);

// When Note 5's total debts (from the archive) differ from the balance
// sheet's (the record's debt rows, both terms): the line naming both, the
// rows and the difference; empty when they agree.
std::string notes_debt_difference(const BalanceSheetRecord& r, const AnnualEdition& e, const ArchiveFigures& a);
inline constexpr char kNotesDebtsDiffer[] = "Nota 5 Total datorii = %.0f, F10 rd.%d+%d = %.0f, diferenta %.0f";
// The same for the receivables of current assets (Note 5 row II, the
// sheet's receivables row).
std::string notes_receivable_difference(const BalanceSheetRecord& r, const AnnualEdition& e, const ArchiveFigures& a);
inline constexpr char kNotesReceivablesDiffer[] = "Nota 5 Creante din active circulante = %.0f, F10 rd.%d = %.0f, diferenta %.0f";
inline constexpr char kListNotesAnyway[] = "\nListati notele asa? (Da,Nu):";
inline constexpr char kNotesNotListed[] = "\nNotele nu s-au listat.";

// The three answers asked at the start.
struct NotesAnswers {
  double salary = 0;     // the administrator's gross monthly salary, lei
  bool rented = false;   // held rented goods
  bool leasing = false;  // has leasing contracts
};

// The printed lines of the notes (before the signature block): the
// template filled, the salary alternative chosen, the insertions made.
std::vector<std::string> note_lines(const BalanceSheetRecord& r, const AnnualEdition& e, const ArchiveFigures& a,
                                    const NotesAnswers& answers, unsigned year);

}  // namespace annual
