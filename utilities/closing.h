// Month-end closing of a retail goods account kept at selling price with
// VAT: the split of the month's sales into markup, cost of goods sold and
// non-exigible VAT, and the closing note that posts it into the journal.
#pragma once
#include <cstdint>
#include <string>
#include <span>
#include <vector>

#include "records/account_archive.h"
#include "records/journal.h"

namespace utilities {

// The accounts of one closing, packed.
struct ClosingAccounts {
  uint32_t k371 = 0, k378 = 0, k707 = 0, K707 = 0, k607 = 0, k4428 = 0;
};
// From the goods account's symbol (3 to 9 digits beginning with 371) and
// the analytic number of the sales account.
ClosingAccounts closing_accounts(const char* goods_symbol, uint32_t analitic);

// The rates the closing accepts.
bool closing_rate_allowed(unsigned rate);

// The quantities of the computation, amounts in hundredths.
struct ClosingFigures {
  double e = 0, a = 0, A = 0, c = 0, C = 0, D = 0, DD = 0, B = 0, J = 0;
  double k = 0, E = 0, F = 0, G = 0, H = 0, I = 0;
};

// Half away from zero to a whole number of hundredths.
double round_half_away(double x);

// The note number of the closing at a rate.
inline uint16_t closing_note(unsigned rate) { return static_cast<uint16_t>(900 + rate); }

// The accounts the closing posts to (the goods account, its 378, 607 and
// 4428) that the unit's chart (its account archive) lacks, as their
// symbols separated by blanks; empty when it has them all.
std::string missing_closing_accounts(std::span<const account_balance_record> archive, const ClosingAccounts& acc);

// Records of a journal that stay, as runs of the journal's own records:
// nothing of a month's journal is copied to keep them.
struct KeptRecords {
  std::vector<std::span<const journal_entry>> runs;
  size_t size() const;  // the records
};

// The journal pass, the one read of the journal's records: the records
// that stay (note number not 0, earlier closing note left out), and e
// from them; what the archive's carrying of the note needs; whether the
// month was closed before.
struct JournalPass {
  KeptRecords kept;
  double e = 0;  // not yet rounded
  // The month's credits of the goods account (records of note number 0
  // left out), not yet rounded, and the entries of the earlier closing
  // note of this rate and account (kind 10, note number 900 + rate,
  // crediting the goods account).
  double credited = 0;
  std::vector<journal_entry> earlier;
  // The journal already holds a closing note (of any rate).
  bool closed_before = false;
};
JournalPass journal_pass(std::span<const journal_entry> journal, const ClosingAccounts& acc, unsigned rate);

// Every quantity for month m at rate p; false when A is 0 (nothing on the
// goods account).
bool compute_closing(std::span<const account_balance_record> archive, const ClosingAccounts& acc,
                     double e_sum, int month, unsigned rate, ClosingFigures& out);

// The last day of a month (February 29 in years divisible by 4).
uint8_t last_day(int month, int year);

// The entries of the closing note, one per non-zero amount: 378 (G), 607
// (I), 4428 (H) against the goods account on the month's last day.
std::vector<journal_entry> closing_entries(const ClosingFigures& f, const ClosingAccounts& acc, unsigned rate,
                                           int month, int year);

// The listing lines of the computation, in order (code page 852 text).
std::vector<std::string> closing_listing(const ClosingFigures& f, const ClosingAccounts& acc, unsigned rate);

// The account archive's bytes (its header, then its records) carried to
// the journal's new closing note as the archive program posts a journal:
// each entry's amount on its debit account's debit and its credit
// account's credit of the month. The earlier note of this rate and account
// (the pass's `earlier`) is taken off first, unless the archive never
// took it in: its goods account's credit of the month is then the
// journal's without that note. The note's accounts are in the archive
// (missing_closing_accounts is empty).
void carry_note_into_archive(std::string& archive, const JournalPass& pass, std::span<const journal_entry> note,
                             const ClosingAccounts& acc, int month);

// Writes the new journal of a journal (folder and name of the system's
// form), whose records as read are `journal`: the records kept of it and
// then `note`, whole, under the name `written_as` of the same folder (the
// journal itself is replaced later, together with the account archive),
// after keeping the old journal as a copy beside it ("<name>.OLD", written
// the same way from `journal`). Both are written before either is synced,
// the disk taking them as they go; the copy takes its name, synced, before
// the new journal does. With `keep_earlier_copy` a copy already there
// stays: it is the journal as it was before the month's first closing. On
// any failure the journal is left as it was, nothing is left under
// `written_as`, and false returned with `error` naming the step.
bool write_new_journal(const char* folder, const char* name, const char* written_as,
                       std::span<const journal_entry> journal, const KeptRecords& kept,
                       std::span<const journal_entry> note, bool keep_earlier_copy, std::string& error);

}  // namespace utilities
