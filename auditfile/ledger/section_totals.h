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

namespace ledger {

// NumberOfEntries, TotalDebit and TotalCredit; the totals in hundredths.
struct SectionTotals {
  uint64_t entries = 0;
  int64_t debit = 0, credit = 0;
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
// "-1234.56" as hundredths; false for anything else.
bool parse_hundredths(std::string_view text, int64_t& out);
// The line with `value` between its tags, as long as `line`: false when it
// does not fit even without its indentation, or is no element of `tag`.
bool relay_line(std::string_view line, std::string_view tag, std::string_view value, std::string& out);
// Rewrites the three lines of `lines` with `totals` in the open file;
// nothing is written unless all three fit.
bool rewrite_totals(int handle, const TotalsLines& lines, const SectionTotals& totals);

// The sections whose header the closing piece recounts.
enum class SectionKind { sales_invoices, purchase_invoices, payments };

enum class Settled {
  unchanged,      // the header already was what the section holds
  corrected,      // rewritten to what it holds
  not_corrected,  // it has no header lines, or they could not be re-laid
};

// Recounts the last section of `kind` in the finished D406 file at `path`
// (the system's form): its Invoice or Payment elements and their line
// amounts (payments by their debit or credit side), and puts its header
// right. `held` gets what the section holds.
Settled settle_section_totals(const char* path, SectionKind kind, SectionTotals* held = nullptr);

// settle_section_totals, and on the screen what it did when it changed or
// could not change the header.
void settle_section_and_say(const char* path, SectionKind kind);

// A section whose pieces all take every document (every partner, every
// entry, the whole period) has, by their one rule of counting, the header
// its entries add up to; only one that some piece wrote or counted over a
// narrower range needs the recount. Such a piece marks the file (a mark
// beside it, "<file>.<section>.part"), and the piece closing the section
// recounts a marked section and removes the mark.
void mark_section_partial(const char* path, SectionKind kind);
void settle_marked_section(const char* path, SectionKind kind);

}  // namespace ledger
