// The count and totals lines that open a D406 section (the journal's
// entries, the sales and purchase invoices, the payments), read from the
// finished file and rewritten in place.
//
// A section's header is written before its entries, sometimes by another
// piece that asked a partner or entry range of its own. The piece that
// closes the section recounts what the file holds and puts the header
// right: each line is re-laid within its own bytes (its indentation gives
// way first, blanks after the end tag fill the rest), so the file's length
// and everything after the line stay as they are.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledger {

// A total of amounts in hundredths, exact whatever it adds: a section of
// amounts of 16 integer digits each, which the file holds, goes past what
// a double holds to the ban (2^53 hundredths) and past 2^63.
using HundredthsSum = __int128;
// Room for the text of any total, with its end.
inline constexpr size_t kSumRoom = 48;
// "-1234.56" of a total into `out`; its length.
size_t format_sum(HundredthsSum h, char* out);

// NumberOfEntries, TotalDebit and TotalCredit; the totals in hundredths.
struct SectionTotals {
  uint64_t entries = 0;
  HundredthsSum debit = 0, credit = 0;
  bool operator==(const SectionTotals&) const = default;
};

// The three lines as the file holds them: where each starts and its text
// up to (not with) its CR LF.
struct TotalsLines {
  struct Line {
    uint64_t at = 0;
    std::string text;
  };
  Line entries, debit, credit;
  SectionTotals values;
};

// The three lines right after the first `start` tag of the open file.
bool read_totals_lines(int handle, std::string_view start, TotalsLines& lines);
// "-1234.56" as hundredths (up to 36 integer digits); false for anything
// else.
bool parse_hundredths(std::string_view text, HundredthsSum& out);
// The line with `value` between its tags, as long as `line`: false when it
// does not fit even without its indentation, or is no element of `tag`.
bool relay_line(std::string_view line, std::string_view tag, std::string_view value, std::string& out);
// The lines of a header to rewrite: where each starts and its new text.
struct TotalsPatch {
  struct Line {
    uint64_t at;
    std::string text;
  };
  std::vector<Line> lines;
};
// The patch that gives the three lines of `lines` the values `totals`;
// false when a value does not fit its line.
bool relay_totals(const TotalsLines& lines, const SectionTotals& totals, TotalsPatch& patch);
// Writes the patch into the file at `path` (the system's form), which is
// claimed for it; false when a write fails.
bool write_totals_patch(const char* path, const TotalsPatch& patch);

// The sections whose header the closing piece recounts: the journal's
// entries (GeneralLedgerEntries: its Transactions and the amounts of their
// debit and credit lines), the sales and purchase invoices, the payments.
enum class SectionKind { sales_invoices, purchase_invoices, payments, entries };

enum class Settled {
  unchanged,      // the header already was what the section holds
  corrected,      // rewritten (or to be) to what it holds
  not_corrected,  // it has no header lines, or they cannot be re-laid
};

// What the last section of `kind` in the D406 file at `path` holds: its
// Invoice or Payment elements and their line amounts (payments by their
// debit or credit side), and the patch that puts its header right. Reads
// only.
struct Recount {
  Settled result = Settled::unchanged;
  SectionTotals held;
  TotalsPatch patch;
};
Recount recount_section(const char* path, SectionKind kind);
// recount_section, and the patch written.
Settled settle_section_totals(const char* path, SectionKind kind, SectionTotals* held = nullptr);

// A section whose pieces all take every document (every partner, every
// entry, the whole period) has, by their one rule of counting, the header
// its entries add up to; only one that some piece wrote or counted over a
// narrower range needs the recount. Such a piece marks the file (a mark
// beside it, "<file>.<section>.part"); the piece closing a section another
// opened recounts it when marked and removes the mark.
//
// The end of a piece that writes part of a section, in two steps.
// prepare(), its output flushed but still open: a section it closes is
// recounted when marked or narrowed by the piece itself; a header that
// cannot be put right stops the program there, so its part is put back.
// finish(), once its output is closed: the header rewritten (and said),
// the mark set or removed. A piece that opens the section counts its own
// range and marks nothing.
class SectionEnd {
 public:
  void prepare(const char* path, SectionKind kind, bool narrowed, bool opens, bool closes);
  void finish();

 private:
  std::string path_;
  SectionKind kind_ = SectionKind::sales_invoices;
  bool mark_ = false, settle_ = false;
  Recount recount_;
};

// The mark of a header piece that counted over a narrower range (its file
// closed).
void mark_section_partial(const char* path, SectionKind kind);

// ---- rewrites that may be cut ----
// A header is rewritten in place only with a mark beside the file, set
// before the first line is written and removed once every line is written
// and synced: a rewrite cut short always leaves its mark. A mark holds
// nothing that is read: it says that the section's header must be made
// what the section holds, by a recount of the file, once the section is
// closed (by the piece that closes it, or the next piece that opens the
// file: d406_state.h). A mark that cannot be removed stops the program,
// naming it and what to do.
//
// The mark of a section is named after the file: "<file>.entries.part",
// ".sales.part", ".purchases.part", ".payments.part". Whether anything
// stands at the section's mark:
bool section_marked(const char* path, SectionKind kind);
// A marked section the file holds closed: recounted and its header put
// right (said on the screen), the mark removed; a header that cannot be put
// right stops the program (code 1), the file as it was.
void settle_marked_section(const char* path, SectionKind kind);
// Removes every mark beside the file at `path`: the file is begun anew.
void drop_marks(const char* path);

// The lowering of the journal entries' header by a partner journal piece
// whose range left partners out: the three values before and after, and
// the patch from one to the other.
struct EntryLowering {
  SectionTotals from, to;
  TotalsPatch patch;
};
// The patch written under the entries' mark; false when any of it fails
// (the mark then stays when it was set, and the entries are recounted once
// the journal is closed).
bool write_lowering(const char* path, const EntryLowering& lowering);

// An amount as the file writes it, in hundredths: the value of
// format_amount's text for hundredths h (h itself when whole), or of
// fixed_two's for an amount in lei. Every total adds these, so that it
// equals the sum of its lines as written, whatever the amounts' digits
// past the hundredth (an invoice of 1,800.005 lei), and added exactly.
HundredthsSum written_hundredths(double h);
HundredthsSum written_lei(double lei);

// A section's NumberOfEntries, TotalDebit and TotalCredit under `indent`
// (totals in hundredths). With `room` (a header counted over a narrower
// range, which the closing piece may set to any count or amount) blanks
// follow each end tag, so that any value fits its line.
void write_totals_lines(std::string_view indent, uint64_t entries, HundredthsSum debit, HundredthsSum credit,
                        bool room);

}  // namespace ledger
