// The general-ledger journal of the D406 file: the month's accounting notes
// read into rows, the entry count and totals, and one Transaction per row
// with its debit and its credit line.
//
// Two families write it: the journal steps of the chain (the notes of a
// month, or of the three months of a quarter; the partner documents'
// postings in notes 905 and 915 are counted here and written by the
// partner pieces, DocumentPostings), and the complete monthly
// file (a day and note range, optionally sorted). Both count and write by
// the same rule: a note gives a row unless its debit or its credit account
// lies in class 8 or 9, and the count and totals are those of the rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/ledger_piece.h"
#include "auditfile/ledger/note_partners.h"
#include "auditfile/ledger/section_totals.h"
#include "records/journal.h"
#include "records/record_file.h"
#include "reference/unit_chart.h"
#include "toolkit/account_code.h"
#include "toolkit/xml_writer.h"

namespace ledger {

#pragma pack(push, 1)

// A note that gives a transaction. The first four bytes, read as one
// little-endian unsigned number, are the order of the complete monthly
// file's sorted journal: month, then year, then note number.
struct NoteRow {
  uint16_t number;       // 0  note number
  uint8_t year;          // 2  two-digit year, plus 100 when 49 or less
  uint8_t month;         // 3
  uint8_t day;           // 4
  uint16_t explanation;  // 5  explanation code; 0 none
  uint32_t debit;        // 7  packed_account_code
  uint32_t credit;       // 11 packed_account_code
  uint32_t ordinal;      // 15 the record's 1-based place in the journal, empty records counted
  double amount;         // 19 amount_hundredths
  uint32_t partner;      // 27 partner number; 0 none
};

#pragma pack(pop)

static_assert(sizeof(NoteRow) == 31);
static_assert(offsetof(NoteRow, year) == 2);
static_assert(offsetof(NoteRow, month) == 3);
static_assert(offsetof(NoteRow, day) == 4);
static_assert(offsetof(NoteRow, explanation) == 5);
static_assert(offsetof(NoteRow, debit) == 7);
static_assert(offsetof(NoteRow, credit) == 11);
static_assert(offsetof(NoteRow, ordinal) == 15);
static_assert(offsetof(NoteRow, amount) == 19);
static_assert(offsetof(NoteRow, partner) == 27);

// Notes 905 and 915: the partner documents' notes, whose postings the
// supplier and customer journal steps write (DocumentPostings, payments.h).
inline bool partner_note(uint16_t number) { return number == kSupplierDocumentsNote || number == kCustomerDocumentsNote; }

// Whether an account lies outside the balance, in class 8 or 9: its symbol
// begins with 8 or 9. (The account's dotted form in the unit's chart always
// begins with the symbol's first character.)
// Asked of every journal line: inline.
inline bool off_balance(uint32_t account) {
  const uint32_t top = account_lead(account, 1);
  return top == symbol_lead("8", 1) || top == symbol_lead("9", 1);
}

// Which notes of a journal are taken: every note lies between the first
// and the last note number; a note dated in the journal's own month and
// year also lies between the first and the last day.
struct NoteRange {
  unsigned first_day = 1, last_day = 31;
  unsigned first_note = 1, last_note = 65535;
  // Whether a row of the journal of `month` of `year` (its year as the row
  // holds it) lies in the range; `before`, when not, whether it is dated in
  // that month before the first day.
  bool takes(const NoteRow& row, unsigned month, unsigned year) const;
  bool before(const NoteRow& row, unsigned month, unsigned year) const;
  // Whether every note of a month of `days` days is taken.
  bool whole(unsigned days) const {
    return first_day <= 1 && last_day >= days && first_note <= 1 && last_note >= 65535;
  }
};

// Reads a journal a piece at a time and gives, one by one, the
// notes in `range` that give rows. A length that is not a multiple of 50,
// or a note whose amount is not a number or whose date is no day of the
// year's calendar, ends the program with "Fisier <name> corupt.".
class NoteReader {
 public:
  // The journal folder + name of `month` of `year`; `shown`: the reading
  // progress at the cursor ("<name> citire:<records>/" and the count).
  NoteReader(const char* folder, const char* name, unsigned month, unsigned year, const NoteRange& range = {},
             bool shown = true);
  ~NoteReader();
  NoteReader(const NoteReader&) = delete;
  NoteReader& operator=(const NoteReader&) = delete;

  // The next row; false after the last.
  bool next(NoteRow& row);
  // "<rows> Sortare" where the running count stood (at the cursor when
  // the progress is not shown).
  void sorted(uint32_t rows);

 private:
  bool refill();

  std::string name_;
  unsigned month_, year_;
  NoteRange range_;
  bool whole_range_;    // every note of the month taken: no row asked
  uint8_t days_[13]{};  // the days of each month of the year
  int16_t handle_;
  std::optional<RecordPieces<journal_entry>> pieces_;  // made once the file is open
  size_t at_ = 0;  // next record of the piece
  std::unique_ptr<reference::ReadCount> progress_;
};

// The rows of one month's journal, in file order, and their total.
struct JournalMonth {
  std::vector<NoteRow> rows;
  HundredthsSum total = 0;  // hundredths
};

// Reads every row of a journal (NoteReader), then shows the count kept.
JournalMonth read_notes(const char* folder, const char* name, unsigned month, unsigned year,
                        const NoteRange& range = {});

// ---- writing ----
// What the two families write differently.
struct JournalStyle {
  const HeaderStyle* lines;  // with tabs (journal steps) or blanks only
  const char* journal_id;
  const char* description;
  const char* type;
  // TransactionID, BatchID and SystemID begin with the note's month ("02-12"):
  // a quarter's three journals number their notes from 1 each.
  bool month_in_ids;
};

extern const JournalStyle kJournalStepStyle;        // monthly journal steps
extern const JournalStyle kQuarterJournalStepStyle; // quarterly journal steps
extern const JournalStyle kCompleteMonthlyJournal;  // complete monthly files

// Transactions a writer of the journal writes and the sums of their debit
// and of their credit lines, in hundredths.
struct EntryTally {
  uint64_t transactions = 0;
  HundredthsSum debit = 0, credit = 0;
  EntryTally& operator+=(const EntryTally& o) {
    transactions += o.transactions;
    debit += o.debit;
    credit += o.credit;
    return *this;
  }
};

// NumberOfEntries, TotalDebit and TotalCredit.
void write_entry_totals(const JournalStyle& style, const EntryTally& tally);
// The patch that lowers the same three lines of the D406 file at `path`
// (the system's form) by what a partner journal piece left out of the
// count the journal step wrote (its range of partners was narrower than
// every partner), each value re-laid within its own line
// (section_totals.h). Reads only. False when the lines are not found or a
// value would not fit its line.
bool lowered_entry_totals(const char* path, const EntryTally& left_out, EntryLowering& lowering);
// The Journal's start tag and its identification.
void write_journal_open(const JournalStyle& style);

// The Journal of the chain's file. A Journal holds at least one
// Transaction, so a period without any entry has none: its opening is
// written before the first transaction, by whichever piece writes one (the
// journal step for its notes, a partner journal piece for its documents),
// and the piece that closes the entries closes the Journal only when one
// is open.
class JournalFrame {
 public:
  // Once, before the piece writes anything: whether the D406 file at
  // `path` (the system's form) ends inside an open Journal.
  void begin(const char* path);
  // Before each transaction: the opening, when no Journal is open.
  void transaction() {
    if (!open_) open();
  }
  // "</Journal>" when one is open, then "</GeneralLedgerEntries>".
  void end();

 private:
  void open();
  bool begun_ = false;
  bool open_ = false;
};

// Writes the transactions. The whole transaction is formatted into one
// buffer from a template compiled once, and handed to the XML writer in one
// piece as UTF-8: the journal is most of a D406 file.
//
// A row's transaction may also be formatted on another thread: prepare()
// (on the writing thread, in the rows' order) looks up everything the row
// names and fills the writer's caches; format() then reads only what
// prepare() gave and what the constructor built, into any buffer.
class TransactionWriter {
 public:
  // `explanations` is null when the unit keeps no explanation texts
  // ("Articol contabil"); with it, a note's description is the text of its
  // explanation code, empty when there is none. `partners` names the
  // partner of a row's partner line (note_partners.h); null: every line
  // is one without a partner (auditfile::kNoPartnerId), as in a file
  // without master data.
  TransactionWriter(const JournalStyle& style, unsigned year,
                    const reference::Explanations* explanations, NotePartners* partners = nullptr);
  void write(const NoteRow& row);

  // A row with what its transaction names: its description (null without
  // explanations) and its debit and credit lines' partners. The texts stay
  // where they are while the writer and the partners live.
  struct Prepared {
    NoteRow row;
    const std::string* text;
    NotePartners::Line lines[2];
  };
  Prepared prepare(const NoteRow& row);
  // The transaction's bytes appended to `out`: the XML writer, or a
  // buffer of the journal step's own (defined where those are).
  template <class Out>
  void format(Out& out, const Prepared& p) const;

 private:
  struct Segment {
    std::string text;  // written as it is
    char field;        // then this value; 0 none
    uint8_t slot;      // of a partner field: the PartnerSlot
  };
  // The CustomerID and SupplierID places of a transaction.
  enum PartnerSlot : uint8_t {
    kHeadCustomer, kHeadSupplier, kDebitCustomer, kDebitSupplier, kCreditCustomer, kCreditSupplier, kSlots
  };
  const std::string& description(uint16_t code);

  std::vector<Segment> segments_;
  const reference::Explanations* explanations_;
  NotePartners* partners_;
  std::string_view none_;  // the identifier of a line without a partner
  bool month_in_ids_;
  RecordVector<int32_t> text_of_code_;     // index into texts_, -1 not looked up yet
  std::deque<std::string> texts_;          // escaped explanation texts; added at the end only
};

// "%.2f" of hundredths / 100 (the XML writer's).
using ::format_amount;
using ::kAmountRoom;

// ---- the journal steps ----
// What a partner journal piece of the chain writes for a month, counted by
// its own walk and shapes before it runs (every partner in range). The
// command line is the journal step's own.
using PartnerJournalTally = EntryTally (*)(int argc, char** argv, unsigned month);

struct JournalEdition {
  const char* title;
  const char* subtitle;
  const DeclarationEdition* declaration;
  int tax_entries;  // entries of the fixed tax table
  bool quarterly;   // the three months of the quarter ending in the month
  // The customer and the supplier journal pieces that write notes 905 and
  // 915 after this step.
  PartnerJournalTally partner_journals[2] = {};
};

// main of the journal steps: appends the master-files tail, the start of
// GeneralLedgerEntries with its count and totals, the Journal's opening and
// the transactions; Journal and GeneralLedgerEntries stay open. The count
// and totals are those of the finished file: the notes this step writes
// and the transactions the partner journal pieces write after it.
[[noreturn]] void run_journal_step(const JournalEdition& edition, int argc, char** argv);

}  // namespace ledger
