// Cumulation of several units of one year into a result unit: the list of
// units, the partner master files merged by fiscal code with every partner
// given its code in the result unit, and the data files of the cumulated
// units summed (the account archive) or laid end to end month by month
// (journals, cash/bank registers, partner documents) with their partner
// codes translated, each unit's notes numbered apart, and a partner's
// documents that two units number alike given numbers of their own.
//
// Everything here works on bytes in memory; the program checks every file
// before it writes the result unit's files, and lays the month files'
// records a piece at a time (cumulate_source).
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "records/account_archive.h"
#include "records/customer_ledger.h"
#include "records/file_names.h"
#include "records/journal.h"
#include "records/partner_key.h"
#include "records/record_file.h"
#include "records/supplier_ledger.h"

namespace utilities {

// ---- the unit list ----

// `unit_list_entry`: a unit found by its header ANTEuuuu.BAL.
struct UnitEntry {
  uint16_t code = 0;
  double fiscal_code = 0;  // the unit_header's
  std::string name;        // its 38 characters, code page 852
  char role = 'N';         // 'N' not taking part, 'R' result unit, 'C' cumulated
};
// Inserts the entry in the list's order `fcu`: fiscal code ascending, equal
// fiscal codes by unit code.
void insert_unit(std::vector<UnitEntry>& list, UnitEntry entry);

// ---- partner keys ----

// The fiscal key, the VAT-payer mark and the substitute key of a partner
// without digits (records/partner_key.h).
using ::fiscal_key;
using ::kFiscalField;
using ::put_substitute_key;
using ::vat_payer_mark;

// What differs between the two sides.
struct PartnerSide {
  const char* who;   // in messages: "furnizor", "client"
  double key_limit;  // keys above it beginning with 1111 or 1000 are substitute keys
  uint32_t codes;    // new codes are 1 to codes - 1
};
// Suppliers' codes keep below 10000; customers' are searched up to what
// the 16-bit code field holds.
inline constexpr PartnerSide kSupplierSide{"furnizor", kSupplierKeyLimit, 10000};
inline constexpr PartnerSide kCustomerSide{"client", kCustomerKeyLimit, 65536};

// A substitute key of an earlier cumulation found in the result unit's own
// master (::is_substitute_key with the side's limit).
inline bool is_substitute_key(const char* field, const PartnerSide& side) {
  return ::is_substitute_key(field, side.key_limit);
}

// The master file of one cumulated unit.
template <class R>
struct UnitMaster {
  uint16_t unit;
  std::span<const R> records;
};

// A partner of the result unit: its fiscal key, its account and its code.
struct MergedCode {
  double key;
  uint32_t account;
  uint16_t code;
};
// The merge of one side: the result unit's new master file and, for every
// fiscal key and account, the partner's code in the result unit. One firm
// kept on two accounts (4111 and 4118, 401 and 404) stays two partners,
// one per account, as in its unit: the partners of an account add up to it.
template <class R>
struct MergedSide {
  RecordVector<R> master;           // in order of fiscal key and account
  RecordVector<MergedCode> codes;   // in the same order
  bool out_of_codes = false;        // a new partner found no free code: nothing may be written
};
template <class R>
MergedSide<R> merge_side(std::span<const R> own, const std::vector<UnitMaster<R>>& cumulated,
                         const PartnerSide& side);

// Old partner code of one cumulated unit -> its code in the result unit.
class CodeMap {
 public:
  void add(uint16_t from, uint16_t to);
  // The new code; 0 and codes not in the map stay as they are.
  uint16_t operator()(uint16_t code) const { return in(to_, code); }
  // The new code of `code` in a table of new codes by old code.
  static uint16_t in(std::span<const uint16_t> table, uint16_t code) {
    return code < table.size() && table[code] ? table[code] : code;
  }
  // The new codes by old code (0: not in the map), for a loop that keeps
  // them at hand.
  std::span<const uint16_t> table() const { return to_; }

 private:
  std::vector<uint16_t> to_;  // up to the largest code added; 0: not in the map
};
template <class R>
CodeMap code_map(const UnitMaster<R>& master, const MergedSide<R>& merged);

// ---- the account archive ----

// The archives summed per account, accounts in order of first appearance
// (units in list order, each in file order); accounts 0 are left out.
std::vector<account_balance_record> sum_archives(const std::vector<std::span<const account_balance_record>>& archives);

// ---- the month files ----

enum class DataFolder { data, suppliers, customers };
// Which records a month file keeps.
enum class KeptBy {
  u16_at_0,     // a partner code at offset 0 other than 0
  u16_at_4,     // a note number at offset 4 other than 0
  low_bits_0,   // the low two bits of byte 0 not both 0
};
// One kind of month file of the cumulation, in the order of the options.
struct MonthStep {
  const char* tmpl;
  DataFolder folder;
  uint32_t record_size;   // 0: a counted file (slot count, records of base + 5 x count)
  uint32_t counted_base;
  KeptBy kept;
  int supplier_at;        // offset of a supplier code translated, -1 none
  int customer_at;        // offset of a customer code translated, -1 none
  int option;             // the option (2 to 9) that chooses the step
  bool journal_partner;   // the journal's partner code, translated on the side its note names
  bool closing_items;     // open items at a month's start: the month after the range is the range's closing
  int number_at;          // offset of a number each unit gives apart (notes, register documents), -1 none
  uint8_t number_width;   // its bytes, 2 or 4
  int type_at;            // offsets of a partner document's type (u8) and number (u32) in a line or
  int document_at;        // open item, -1 none; a counted file's slots name the documents paid
};
// The invoices with fiscal receipt go with the customer invoices (option 8).
constexpr size_t kMonthStepCount = 9;
extern const MonthStep kMonthSteps[kMonthStepCount];

// Which partner a journal line's code (u32 at offset 25) names: the partner
// notes 905 (suppliers) and 915 (customers), else the first of its debit
// and credit accounts that is a supplier (40...) or customer (41...)
// account; none when neither says.
enum class JournalPartner { none, supplier, customer };
JournalPartner journal_partner_side(uint16_t number, uint32_t debit, uint32_t credit);
inline JournalPartner journal_partner_side(const journal_entry& e) {
  return journal_partner_side(e.number, e.debit, e.credit);
}

inline constexpr uint16_t kLeastSlots = 3;  // a counted target holds at least this slot count

// A unit's note numbers (or register document numbers) of a month and
// their numbers in the result, sorted by the first; a number not in it
// stays as it is.
using NumberMap = std::vector<std::pair<uint32_t, uint32_t>>;
// Each unit's numbers of a month kept apart in the result, so that note 1
// of one unit and note 1 of another stay two notes (two transactions of
// the D406): the first unit's file keeps its numbers; a later unit's
// numbers take, in their order, the numbers above the highest the result
// holds so far (the partner notes 905 and 915 stay as they are and are
// never given). Only records the step keeps count. False when the numbers
// run past what the field holds.
bool number_apart(const MonthStep& step, std::span<const uint8_t> records, bool first, uint32_t& highest,
                  NumberMap& out);
// The same in two steps, for a file read a piece at a time: the numbers
// of each piece gathered into `numbers`, then given apart (`numbers` is
// sorted on the way).
void gather_numbers(const MonthStep& step, std::span<const uint8_t> records, std::vector<uint32_t>& numbers);
bool give_numbers_apart(const MonthStep& step, std::vector<uint32_t>& numbers, bool first, uint32_t& highest,
                        NumberMap& out);
// The same while a file's records are laid, in one reading of it: the
// first unit's numbers stay (their highest is kept); a later unit's, met
// in ascending order as a journal's notes are, take the next numbers as
// they come, which is what give_numbers_apart gives them. A number met
// after a higher one that is not yet given (out_of_order) means the file
// must be numbered from its numbers gathered first; one past the field
// (run_out) means the numbers do not fit. Either way what was laid with
// these numbers is void.
class NumbersAsLaid {
 public:
  NumbersAsLaid(const MonthStep& step, bool first, uint32_t highest);
  // The number in the result of a kept record's number `n`.
  uint32_t operator()(uint32_t n) {
    if (n != last_in_) {
      last_out_ = give(n);
      last_in_ = n;
    }
    return last_out_;
  }
  bool out_of_order() const { return out_of_order_; }
  bool run_out() const { return run_out_; }
  bool failed() const { return out_of_order_ || run_out_; }
  // The highest number the result's file holds after this unit's.
  uint32_t highest() const { return static_cast<uint32_t>(next_); }

 private:
  uint32_t give(uint32_t n);
  MonthStep step_;
  bool first_;
  uint64_t next_, limit_;
  uint32_t top_ = 0;  // the highest number given so far (a later unit's)
  uint32_t last_in_ = 0, last_out_ = 0;
  bool out_of_order_ = false, run_out_ = false;
  NumberMap given_;  // in ascending order of both numbers
};

// ---- partner documents numbered apart ----

// A partner's document, known by its partner's code, its type and its
// number, as one key.
constexpr uint64_t document_key(uint16_t partner, uint8_t type, uint32_t number) {
  return uint64_t{partner} << 40 | uint64_t{type} << 32 | number;
}
// A unit's documents of one side whose numbers change in the result: the
// key of each under the unit's own partner code, and its new number,
// sorted by key; a document not in it keeps its number.
using DocumentMap = std::vector<std::pair<uint64_t, uint32_t>>;

// The highest document number of either side's files: both ledgers'
// fields hold 32 bits, and every reader takes a number as it stands (a
// customer invoice numbered with its year in front, 2026000001, included).
inline constexpr uint32_t kDocumentLimit = 0xFFFFFFFF;

// Whether the step's files hold partner documents (lines, open items, or
// payments that name the documents they settle), and which side's.
inline bool holds_documents(const MonthStep& step) { return step.document_at >= 0 || step.record_size == 0; }
inline bool supplier_documents(const MonthStep& step) { return step.folder == DataFolder::suppliers; }

// The documents of one side's files of the run, gathered unit by unit,
// then numbered apart: the partner master files are merged by fiscal code,
// so one supplier (customer) of two units is one partner in the result, and
// its documents of one type and number in both would be one document of
// the result (one ID in the D406). The first unit's documents keep their
// numbers, and so does a later unit's document that no earlier unit holds
// (partner in the result, type, number); one that an earlier unit holds
// takes a number of its own, the same in every file and month of the run:
// in its partner's numbers of that type, the next above the highest any
// unit holds there (up to the side's limit), in order of unit, partner
// code in its unit and number. Documents of number 0 are left as they are.
class DocumentNumbering {
 public:
  explicit DocumentNumbering(size_t units) : maps_(units) {}
  // The documents a month file of the step names, of the `unit`-th
  // cumulated unit, its partner codes taken into the result by `codes`:
  // the records after the slot count of a counted file, of `slots` slots.
  void add(const MonthStep& step, uint16_t slots, std::span<const uint8_t> records, size_t unit, const CodeMap& codes);
  // From here on, add() leaves out the documents of a partner that only
  // one code of one unit brings into the result (by the units' code maps):
  // no other document can have its partner, type and number. A document
  // whose partner its unit's map lacks keeps its code; should that be a
  // code a map gives, what was left out may clash with it, and sound()
  // says false: everything is then seen again with nothing left out
  // (see_all(), then add() anew).
  void leave_out_single(const std::vector<CodeMap>& maps);
  bool sound() const { return sound_; }
  void see_all();
  // The documents add()ed by `see`, leaving out single partners by `maps`;
  // seen again with nothing left out when that proves unsound.
  template <class See>
  void see_leaving_out_single(const std::vector<CodeMap>& maps, See see) {
    leave_out_single(maps);
    see();
    if (sound_) return;
    see_all();
    see();
  }
  // Gives the new numbers; false, and no map, when one would pass `limit`.
  bool number_apart(uint32_t limit);
  const DocumentMap& map(size_t unit) const { return maps_[unit]; }
  // Documents given a new number.
  size_t renumbered() const { return renumbered_; }

 private:
  struct Seen {
    uint64_t key;      // partner in the result, type, number
    uint32_t unit;
    uint16_t partner;  // its code in its unit
  };
  std::vector<Seen> seen_;
  std::vector<uint8_t> sources_;  // by code in the result: how many codes of units map to it (0, 1, 2 or more)
  bool sound_ = true;
  std::vector<DocumentMap> maps_;
  size_t renumbered_ = 0;
};

// One cumulated unit's file of a month: its records (after the slot count
// of a counted file) and the maps of its codes and numbers.
struct MonthSource {
  std::span<const uint8_t> records;
  uint16_t slots = 0;  // counted files
  const CodeMap* suppliers = nullptr;
  const CodeMap* customers = nullptr;
  const NumberMap* numbers = nullptr;
  const DocumentMap* documents = nullptr;  // its partner documents' new numbers
  NumbersAsLaid* laid = nullptr;           // or its numbers given as its records are laid
};
// The slot count of a counted target: the largest of its sources', at
// least 3; 0 for a file of fixed records.
uint16_t target_slots(const MonthStep& step, const std::vector<uint16_t>& source_slots);
// The records' size of a month file of the step (of `slots`, counted files).
uint32_t month_record_size(const MonthStep& step, uint16_t slots);
// The kept records of one source, codes translated, laid at `out` as
// records of the target's `slots` (shorter ones padded with zeros); returns
// the bytes laid. The source may lie in the same buffer, ending where its
// records would end laid at `out` at the target's size: records only move
// towards `out`, none over one not yet read.
size_t cumulate_source(const MonthStep& step, uint16_t slots, const MonthSource& source, uint8_t* out);
// The whole target file of the month: for a counted file its slot count
// (target_slots) and records of that size; then the kept records of every
// source in order (cumulate_source).
std::vector<uint8_t> cumulate_month(const MonthStep& step, const std::vector<MonthSource>& sources);

}  // namespace utilities
