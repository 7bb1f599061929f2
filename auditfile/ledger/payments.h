// The cash and bank payments of the D406 file: one `Payment` of the
// `SourceDocuments` for each entry of the unit's cash and bank register,
// naming the counter account, the customer or supplier, the side and the
// amount.
//
// Two kinds of programs write them. The payments steps turn a range of one
// month's register into payments: the monthly steps write the whole
// `Payments` element (opening and totals, payments, end) and close the
// document; a quarterly run has one step per month of the quarter, the
// third of which closes the document. Before those, the quarter totals
// step opens `Payments` with the count and totals of the quarter's three
// registers (payment_totals.h). Both decide which entries become payments
// and on which side their amounts count through the one rule here
// (`check_entry`, `PaymentTotals::add`), so the totals written before the
// payments agree with them.
#pragma once
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "auditfile/ledger/section_totals.h"
#include "records/cash_bank.h"
#include "records/record_file.h"
#include "records/customer_ledger.h"
#include "records/declaration.h"
#include "records/supplier_ledger.h"
#include "records/unit_header.h"
#include "reference/unit_chart.h"
#include "toolkit/xml_writer.h"

namespace ledger {

namespace msg {
inline constexpr const char kBadMonth[] = "\nLuna gresita.";
inline constexpr const char kEntryCount[] = "\nSecvente:%lu";
inline constexpr const char kFromEntry[] = "\nDe la secventa:";
inline constexpr const char kToEntry[] = "Pana la secventa:";
inline constexpr const char kSignAdvice[] = "\nAcum mergi in 36, optiunea P si semneaza declaratia";
// An entry whose partner is not in the ledger's file stops the piece before
// the D406 file is touched: left out, the file would not add up.
inline constexpr const char kNoSupplier[] =
    "\nFurnizorul %u lipseste: documentul %lu nu se poate scrie.\nCompletati furnizorul si reluati.";
inline constexpr const char kNoCustomer[] =
    "\nClientul %u lipseste: documentul %lu nu se poate scrie.\nCompletati clientul si reluati.";
// An entry no note of the journal posts: written without a TransactionID.
// One such entry is named; several are counted on one line, the first
// kNoNoteNamed of them named ("12 din 03.01, ...").
inline constexpr const char kNoNote[] = "\nDocumentul %lu din %02u.%02u nu are nota in jurnal.";
inline constexpr const char kNoNotes[] = "\n%lu documente nu au nota in jurnal: %s";
inline constexpr unsigned kNoNoteNamed = 3;
// A range that leaves out entries of the month's register.
inline constexpr const char kPartOfRegister[] = "\nFisierul are doar secventele %lu-%lu din %lu ale lunii %u.";
}  // namespace msg

#pragma pack(push, 1)

// A record of the work file MANEVRA.MAN, one per partner read, customers
// first, then suppliers.
//   off  size  field
//     0    2   code
//     2   30   name
//    32    7   the first seven characters of the fiscal code (not read)
//    39    4   the partner's account, packed from its decimal digits (not read)
//    43   13   fiscal_code
//    56    2   type            customer type, or supplier category (bits 0-2)
//    58    2   not used
struct payment_partner_record {
  uint16_t code;
  char name[30];
  char fiscal_head[7];
  uint32_t account;
  char fiscal_code[13];
  uint16_t type;
  uint8_t unused_58[2];
};

#pragma pack(pop)

inline constexpr uint32_t RCSMAN = 60;
static_assert(sizeof(payment_partner_record) == RCSMAN);
static_assert(offsetof(payment_partner_record, name) == 2);
static_assert(offsetof(payment_partner_record, fiscal_head) == 32);
static_assert(offsetof(payment_partner_record, account) == 39);
static_assert(offsetof(payment_partner_record, fiscal_code) == 43);
static_assert(offsetof(payment_partner_record, type) == 56);
static_assert(offsetof(payment_partner_record, unused_58) == 58);

// The work file, in the current folder.
inline constexpr char nume_manevra[] = "MANEVRA.MAN";

// The folders of the customer and supplier ledgers, from the unit header's
// ledger versions byte: version 5 (also any customer version outside 5-6
// and any supplier version outside 2-6) keeps a ledger beside the unit's
// data folder, the folder above the unit's replaced by CST5 or SPL5; any
// other version keeps it in the current folder (empty text).
struct LedgerFolders {
  std::string customers;
  std::string suppliers;
};
LedgerFolders ledger_folders(uint8_t versions, const char* pathd);

// The partners the payments name, looked up by code. Where a ledger holds
// a code twice, the partner of lower alphabetical rank (ordinal) is the
// one found, and of two of equal rank the first in the file: the partner
// the system found searching its index sorted by rank.
class PaymentPartners {
 public:
  // What is kept of each partner read: its work record, or only that its
  // code is known (all that deciding which entries are payments needs).
  enum class Keep : uint8_t { records, codes };
  explicit PaymentPartners(Keep keep = Keep::records);
  // Its lookups point into its own slots.
  PaymentPartners(const PaymentPartners&) = delete;
  PaymentPartners& operator=(const PaymentPartners&) = delete;
  // Reads aaCLuuuu.HHH and aaFRuuuu.HHH from their folders when they exist
  // (a missing file leaves every code of its side unknown), showing the
  // reading progress.
  void read(const LedgerFolders& folders);
  // Adds a record of non-zero code; records are added in file order.
  void add_customer(const customer_record& c);
  void add_supplier(const supplier_record& s);

  // Whether the ledger holds the code.
  bool has_customer(uint16_t code) const { return customer_[code].record != 0; }
  bool has_supplier(uint16_t code) const { return supplier_[code].record != 0; }
  // The partner of the code; nullptr when the ledger lacks it. Records
  // kept only.
  const payment_partner_record* caut_cl(uint16_t code) const { return find(customer_, code); }
  const payment_partner_record* caut_fr(uint16_t code) const { return find(supplier_, code); }

  // Every partner read, customers first (the work file's records); none
  // when codes only are kept.
  const RecordVector<payment_partner_record>& work() const { return work_; }
  // Partners of non-zero code read so far.
  uint32_t kept() const { return kept_; }
  // A foreign partner's country (auditfile::customer_country,
  // supplier_country); empty for a domestic one. Records kept only.
  std::string country(const payment_partner_record& p) const;
  // Creates MANEVRA.MAN in the current folder with the work records.
  void write_work_file() const;
  // The accounts (packed, sorted, each once) of a ledger's destinations
  // (aaDS), which its documents post against their partners: read with
  // the ledgers when records are kept; none without the file.
  std::span<const uint32_t> destination_accounts(bool supplier) const {
    return supplier ? supplier_destinations_ : customer_destinations_;
  }
  // Adds a destination's account, given as the digits of its field.
  void add_destination_account(bool supplier, const char* field, size_t width);

 private:
  struct Slot {
    uint32_t record = 0;  // work record + 1 (1 when codes only are kept); 0: none
    uint16_t rank = 0;
  };
  const payment_partner_record* find(const Slot* side, uint16_t code) const {
    assert(keep_ == Keep::records);
    uint32_t r = side[code].record;
    return r ? &work_[r - 1] : nullptr;
  }
  void add(Slot* side, const payment_partner_record& p, uint16_t rank, const std::string& country);
  // The slot of a code when codes only are kept; false when the record is
  // to be made and added.
  bool note_code(Slot* side, uint16_t code);
  // The account's decimal digits, packed (the work record's form); the
  // last one packed is kept, as a ledger's partners share a few accounts.
  uint32_t packed_account(uint32_t account);

  Keep keep_;
  uint32_t kept_ = 0;
  bool packed_any_ = false;
  uint32_t last_account_ = 0, last_packed_ = 0;
  RecordVector<payment_partner_record> work_;
  std::vector<uint32_t> customer_destinations_, supplier_destinations_;
  RecordVector<std::array<char, 2>> countries_;  // by work record, up to the last foreign one
  // A slot per code of each side, in one block of large pages: a ledger's
  // codes are written and looked up at random, and one large page costs
  // less than the hundreds of small ones they would touch.
  RecordVector<Slot> slots_;
  Slot* customer_;  // by code, in slots_
  Slot* supplier_;
};

// The names of the unit's chart (aaCONTrr.BAL), by account.
class AccountNames {
 public:
  // Reads folder + name (it must exist; a length not a multiple of 36 is
  // "corupt"), showing the reading and sorting progress.
  void read(const char* folder, const char* name);
  void index(RecordVector<reference::unit_chart_record> records);
  // The account's 28-character name; nullptr when the chart lacks it.
  const char* name(uint32_t account) const;

 private:
  reference::UnitChart chart_;
  RecordVector<reference::unit_chart_record> records_;
};

// ---- the register ----

// Low two bits of an entry's register and side.
inline unsigned register_bits(const cash_bank_entry& e) { return e.register_kind & 3u; }
inline unsigned side_bits(const cash_bank_entry& e) { return e.side & 3u; }

// A register entry's payment line: the counter account and the side the
// entry's posting moves it on, which its DebitCreditIndicator gives (the
// side of the account in the ledger entry the payment names). A receipt
// (side 1, the register debited) credits its counter account (4111 paid
// in: C); every other entry debits it (401 paid out: D).
struct CounterLine {
  uint32_t account;
  bool debit;
};
inline CounterLine counter_line(const cash_bank_entry& e) {
  if (side_bits(e) == kRegisterDebit) return {e.credit_account, false};
  return {e.debit_account, true};
}

// The PaymentMethod of a payment, by the authority's list of payment
// mechanisms: "01" cash, "02" a compensation, "03" without cash. An entry
// of the cash register is cash; one of a bank register (bits 2 or 3) is
// paid without cash; a compensation is a journal note (CompensationNote).
inline constexpr char kCompensationMethod[] = "02";
inline const char* payment_method(const cash_bank_entry& e) { return register_bits(e) == kCashRegister ? "01" : "03"; }

// Reads the register of a month of year (read only), each entry handed to
// `visit` as it is read; returns the number of entries. Absent: "Fisier %s
// absent."; a length not a multiple of 50, or an entry in use whose amount
// is not a finite number or whose day is no day of that month (a date no
// declaration can hold): "Fisier %s corupt.".
uint32_t scan_cash_bank(const char* folder, const char* name, unsigned month, unsigned year,
                        const std::function<void(const cash_bank_entry&)>& visit);
// The same register read whole, every entry checked as scan_cash_bank does.
RecordVector<cash_bank_entry> read_cash_bank(const char* folder, const char* name, unsigned month, unsigned year);

// What becomes of a register entry.
enum class EntryFate : uint8_t {
  empty,             // register bits 0: not a payment
  payment,           // written, counted
  no_supplier,       // names a supplier the supplier ledger lacks: refused
  no_customer,       // names a customer the customer ledger lacks: refused
};
EntryFate check_entry(const cash_bank_entry& e, const PaymentPartners& partners);
// check_entry, an entry naming a partner the ledgers lack refused with the
// partner and the document named; whether the entry is a payment.
bool payment_entry(const cash_bank_entry& e, const PaymentPartners& partners);

// ---- compensations ----

// Whose line of a journal row naming partner number `code` is, on
// `account`: the customer of that number whose own account it is (or who
// advanced on 419x), else the supplier of that number whose own account it
// is (or who was advanced on 409x), else nobody's. The journal's lines and
// a compensation's payment lines name their partners by it alike.
struct NoteLineOwner {
  const payment_partner_record* partner = nullptr;  // nullptr: nobody's
  bool supplier = false;
};
NoteLineOwner note_line_owner(const PaymentPartners& partners, uint32_t code, uint32_t account);

// Which rows of the partner documents' notes (905 suppliers, 915
// customers) the partner journal steps write from the ledgers' documents.
// Every line of a supplier document credits the supplier's own account,
// or, for its markup, retail VAT and self-assessed VAT, 378, 4428 or
// 44282, and debits one of the ledger's destinations' accounts or the
// VAT and non-deductible accounts 44281, 6588, 65810; every line of a
// customer document debits the customer's own account and credits a
// destination's account or 44282. Any other row of those notes (an
// advance set against its final invoice, 401 = 409x or 419x = 4111; a
// partner's balance revalued, 6651 = 401 or 4111 = 7651) is the
// journal's own: it is written, and counts for payments and partners, as
// the same row of an ordinary note is. Stornos keep their sides, their
// amounts negative. Without the side's partner records, every row of its
// note is left to its partner journal, as no partner's account is known;
// without its destinations, every row on a partner's own account is.
class DocumentPostings {
 public:
  // The partners' own accounts, by side. Records kept.
  explicit DocumentPostings(const PaymentPartners& partners);
  // Whether a row of note `number` is a partner document's posting, which
  // the partner journals write; false for every row of an ordinary note.
  bool posted(uint16_t number, uint32_t debit, uint32_t credit) const;
  // The side's own accounts (packed), sorted, each once.
  std::span<const uint32_t> own(bool supplier) const { return supplier ? suppliers_ : customers_; }
  // Whether a line on `account` can be a partner's: a partner's own
  // account, of either side, or an advance account (409x, 419x).
  bool partners_account(uint32_t account) const;

 private:
  std::vector<uint32_t> customers_, suppliers_;
  // What a side's documents post against the partner: its destinations'
  // accounts and VAT accounts, sorted; empty: any account.
  std::vector<uint32_t> customer_counters_, supplier_counters_;
  uint32_t markup_, not_due_, collected_;
};

// A compensation: a row of a month's journal that sets what the unit owes
// a partner as its supplier against what the partner owes it as its
// customer (the supplier's account = the customer's, 401 = 4111, or the
// other way round), no money moving: one line of the row is the partner's
// as a supplier, the other its line as a customer. It is a payment of its
// own, `PaymentMethod` 02, whose lines are the row's two lines.
struct CompensationNote {
  uint16_t note;        // the note's number
  uint8_t day;
  uint8_t month;        // as the row dates it: the journal's month, or another the journal step writes it under
  uint16_t place;       // of a note of several compensations, 1 + its place among them; else 0
  uint16_t partner;     // the row's partner number, of both lines
  uint32_t debit;       // packed_account_code
  uint32_t credit;
  bool debit_supplier;  // the debit line is the partner's as a supplier; else the credit line
  double amount;        // hundredths
};
// The compensations of the journal of `month` of `year` (four digits) in
// `folder`, in journal order: rows that the journal step writes as a
// Transaction (no partner document's posting, DocumentPostings; no
// account of class 8 or 9), of a finite
// amount other than 0, whatever their date (a row dated in another month
// stands in the journal under its own month and day, and so does its
// payment); each of a note's several compensations knows its place. None
// when the journal is
// absent, or no partner record is kept (Keep::codes); a length not a
// multiple of 50 is "Fisier %s corupt.".
std::vector<CompensationNote> read_compensations(const char* folder, unsigned month, unsigned year,
                                                 const PaymentPartners& partners);

// Count and totals of the payments written, in hundredths, by their
// lines' DebitCreditIndicator (counter_line): an entry of side 1 counts
// as a credit, every other as a debit. A compensation is one payment of a
// debit line and a credit line of its amount.
struct PaymentTotals {
  uint32_t count = 0;
  HundredthsSum debit = 0;
  HundredthsSum credit = 0;
  void add(const cash_bank_entry& e) {
    ++count;
    const HundredthsSum written = written_hundredths(e.amount);
    if (counter_line(e).debit)
      debit += written;
    else
      credit += written;
  }
  void add(const CompensationNote& c) {
    ++count;
    const HundredthsSum written = written_hundredths(c.amount);
    debit += written;
    credit += written;
  }
};

// "    <Payments>", then the count and totals when a total is not 0 or
// `always` (totals of a part of the quarter, with room for any value,
// which the closing step sets).
void write_payments_opening(const PaymentTotals& t, bool always = false);
// The ends of Payments, an empty MovementOfGoods, the ends of
// SourceDocuments and AuditFile.
void write_document_end();

// An amount in whole hundredths as the references match it: rounded half
// away from zero (std::llround's value).
int64_t whole_hundredths(double amount);

// What a payment settles of one of several documents its ledger record
// names.
struct SettledPart {
  uint32_t document;  // the document's number
  double amount;      // hundredths
};

// What the books record of a payment: the journal note that posts its
// register entry and the partner's documents it settles.
struct PaymentReference {
  uint32_t note = 0;      // the note's number; 0: no note of the journal posts the entry
  uint32_t document = 0;  // the one document settled; 0: the ledger names none, or several
  uint32_t split = 0;     // of a record that names several: 1 + its place in PaymentReferences::splits; else 0
  uint32_t shared = 0;    // of an entry its note posts in several rows: 1 + its place in
                          // PaymentReferences::shared_notes; else 0
};

// A register entry whose note posts it in several rows on the entry's
// register account that add up to it: its own row(s), on the entry's
// accounts, and others paid with it (an exchange difference: 401 = 5121
// 9,500.00 and 6651 = 5121 100.00 for an entry of 9,600.00). The payment's
// lines are the note's rows: its own part on the entry's counter account,
// which the partner's ledger record settles, then a line for each other
// row, on that row's other account.
struct SharedRow {
  uint32_t account;  // packed_account_code
  uint32_t partner;  // the row's partner number
  double amount;     // hundredths
};
struct SharedNote {
  double own;                   // hundredths: the rows on the entry's own accounts
  std::vector<SharedRow> others;
};

// The references of a run's payments, by their place among the payments,
// and the parts of the records that name several documents. A reference
// is small and owns nothing; the references are kept in the memory the
// tables they were found with used, which they keep.
class PaymentReferences {
 public:
  // The references of `payments` register payments, all zero, in
  // `memory`.
  PaymentReferences(size_t payments, std::shared_ptr<std::pmr::memory_resource> memory)
      : memory_(std::move(memory)), by_payment_(payments, memory_.get()), by_line_(memory_.get()) {}
  // Room for the references of the two lines of `compensations`
  // compensations, all zero.
  void add_compensations(size_t compensations) { by_line_.assign(2 * compensations, PaymentReference{}); }
  // The references of payment i, or past the payments of a compensation's
  // line; all zero when nothing names it.
  const PaymentReference& operator[](size_t i) const {
    return i < by_payment_.size() ? by_payment_[i] : by_line_[i - by_payment_.size()];
  }
  // The references of payment i, to be set.
  PaymentReference& set(size_t i) {
    return i < by_payment_.size() ? by_payment_[i] : by_line_[i - by_payment_.size()];
  }
  // The place among the references of line `line` (0 the debit line, 1
  // the credit line) of compensation c.
  size_t compensation_line(size_t c, int line) const {
    return by_payment_.size() + 2 * c + static_cast<size_t>(line);
  }
  // The memory they are kept in, for what is made after them.
  std::pmr::memory_resource* memory() const { return memory_.get(); }
  // The documents, in their order, of a payment whose record names
  // several; none otherwise.
  std::span<const SettledPart> parts(const PaymentReference& r) const {
    if (r.split == 0) return {};
    return splits[r.split - 1];
  }
  std::vector<std::vector<SettledPart>> splits;
  // The note of an entry it posts in several rows; nullptr for any other.
  const SharedNote* shared(const PaymentReference& r) const {
    return r.shared == 0 ? nullptr : &shared_notes[r.shared - 1];
  }
  std::vector<SharedNote> shared_notes;

 private:
  std::shared_ptr<std::pmr::memory_resource> memory_;
  std::pmr::vector<PaymentReference> by_payment_;
  std::pmr::vector<PaymentReference> by_line_;  // the compensations' lines
};

// The references of the payments, register entries in register order, of
// `month` of `year`:
// - the note: of the month's journal (aaDDuuuu.Lll in the data folder), a
//   note the journal step writes as a Transaction (not a partner
//   document's posting, DocumentPostings of `partners`; no account of
//   class 8 or 9), dated
//   the entry's day, on its debit and
//   credit accounts, of its amount; a note of the entry's partner first,
//   then any other, each note taken once, in journal order; for an entry
//   no row posts alone, the first note not taken whose rows of the
//   entry's day on its register account, on the entry's side, add up to
//   it, one of them on the entry's own accounts (SharedNote);
// - the documents: the entry's partner's record of the same amount in the
//   ledger's payments (aaFYuuuu.Fll) or receipts (aaCYuuuu.Fll) of the
//   month, records taken once in file order by the entries and the
//   compensations in the order of their days (a day's entries in register
//   order, then its compensations), and the documents it names.
//   An entry its note posts in several rows takes the record of its own
//   rows' amount.
//   A record that names several splits its amount among them in its
//   order, in its entry's direction (a refund takes what is open the
//   other way): each but the last takes what is open of it (its open item
//   at the month's start, aaFS/aaCS, and its lines of the month, aaFF or
//   aaCF and aaCG, less what the records before took of it), the last
//   the rest; every document it takes something of has its part.
// The documents of each compensation's two lines: the partner's record of
// the compensation's amount on each side (the supplier's in its ledger's
// payments, the customer's in its receipts), taken as the entries' are.
// Files that are absent give no references; a file of a wrong length, or
// an amount that is no number, is "Fisier %s corupt.".
// The month's journal is read once, for the notes and, when
// `with_compensations`, for the month's compensations (as
// read_compensations finds them), which come back with the references.
struct FoundPayments {
  std::vector<CompensationNote> compensations;
  PaymentReferences refs;
};
FoundPayments find_payment_references(std::span<const cash_bank_entry> payments, bool with_compensations,
                                      unsigned month, unsigned year, const LedgerFolders& folders,
                                      const PaymentPartners& partners);

// How the payments of one program are written.
struct PaymentForm {
  bool numbered;   // the description names the register
  unsigned month;  // Period and the month of TransactionDate
  unsigned year;
  bool month_in_ids;        // a note's TransactionID begins with the month
                            // ("02-12"), as the quarterly journal writes it
};

// Writes the Payment of each entry whose fate is `payment`, straight into
// the XML writer's buffer, in UTF-8; what repeats from payment to payment
// (a partner's name and identifier, an account's name) is escaped and
// converted once, on first use.
class PaymentWriter {
 public:
  // Its texts are kept in `memory`.
  PaymentWriter(const PaymentForm& form, const PaymentPartners& partners, const AccountNames& chart,
                std::pmr::memory_resource* memory = std::pmr::get_default_resource());
  // PaymentRefNo, BatchID and SystemID: the entry's document number;
  // TransactionID: the note that posts it, as the journal names it (none
  // when no note does); one PaymentLine, with the document it settles as
  // its SourceDocumentID (none when the ledger names none), or one per
  // document of a record that names several, each with its part.
  // `parts`: the documents of a record that names several
  // (PaymentReferences::parts).
  void write(const cash_bank_entry& e, const PaymentReference& ref, std::span<const SettledPart> parts);
  // Writes the payments in their order, each with its references, then
  // the compensations, each with those of its lines.
  void write(std::span<const cash_bank_entry> payments, std::span<const CompensationNote> compensations,
             const PaymentReferences& refs);
  // A compensation: PaymentRefNo, BatchID and SystemID its note's number
  // (one of a note's several followed by '/' and its place, so that each
  // has its own), TransactionID the note as the journal names it (under
  // the note's own month), PaymentMethod 02; its
  // debit line(s), then its credit line(s), each on its account for its
  // partner (the other side's identifier the filler of a line without a
  // partner), D and C as the journal posts them; a line for each document
  // the side's ledger record settles (one without a SourceDocumentID when
  // it names none).
  void write(const CompensationNote& c, const PaymentReferences& refs, size_t at);

 private:
  // The partner texts of a payment, where they are and the texts
  // themselves, read ahead of its writing with those of a batch of
  // payments (visit_in_batches): the partners of a register come in no
  // order, and each lookup would wait for memory. Returns what it read,
  // summed.
  uint32_t fetch_texts(const cash_bank_entry& e) const;
  // Makes the texts of the partners the payments name in the order of
  // their work records, when the payments are many: a pass over the
  // records front to back costs less than looking each up at random.
  void make_partner_texts(std::span<const cash_bank_entry> payments);
  // A text of texts_.
  struct Span {
    uint32_t from = 0, len = 0;
  };
  // A partner's texts, made on the first payment that names it: its name
  // as a description ends it, and right after it its identifier, so that a
  // payment finds both in one place. Looked up by side and code, without
  // the ledger's own lookup once made.
  struct PartnerTexts {
    uint32_t at = 0;  // where the name starts in texts_, plus one; 0 until made
    uint16_t name = 0, id = 0;  // their lengths
    Span name_span() const { return {at - 1, name}; }
    Span id_span() const { return {at - 1 + name, id}; }
  };
  // Escapes and converts the first n characters of text into texts_.
  Span keep(const char* text, size_t n);
  void append_kept(Span s) { xml_out.raw(std::string_view(texts_.data() + s.from, s.len)); }
  // The texts of the partner of the code; nullptr when its ledger lacks it.
  const PartnerTexts* partner_texts(uint16_t code, bool supplier);
  Span account_name(uint32_t account);
  void append_description(const cash_bank_entry& e, const PartnerTexts* supplier, const PartnerTexts* customer);
  // The Payment's elements up to its description's text, and those after
  // it up to its lines.
  // `month`: the payment's, when it is not the form's (a compensation
  // dated in another month than its journal's); 0 for the form's.
  void open_payment(std::string_view number, std::string_view note, unsigned day, const char* method,
                    unsigned month = 0);
  void end_description(std::string_view number);
  // One PaymentLine.
  void write_line(size_t line, uint32_t document, uint32_t account, Span customer_id, Span supplier_id, bool debit,
                  std::string_view amount);

  // The note of an entry it posts in several rows, of the references the
  // payments are written with; nullptr for any other.
  const SharedNote* shared_note(const PaymentReference& r) const { return refs_ ? refs_->shared(r) : nullptr; }

  PaymentForm form_;
  const PaymentReferences* refs_ = nullptr;  // those of the payments being written
  const PaymentPartners& partners_;
  const AccountNames& chart_;
  std::string date_;    // "YYYY-MM-" of TransactionDate
  std::string period_;  // the Period and PeriodYear lines
  std::string note_prefix_;  // before a note's number: "MM-" or nothing
  Span no_partner_id_;  // a side without partner
  std::pmr::vector<PartnerTexts> partners_texts_;  // customers by code, then suppliers by code
  std::unordered_map<uint32_t, Span> account_names_;
  std::pmr::vector<char> texts_;
};

// A payment line's CustomerID or SupplierID text for a partner (nullptr:
// a side without partner, auditfile::kNoPartnerId), escaped.
struct PartnerIdText {
  char text[6 * 24 + 1];
  int len;
};
PartnerIdText payment_partner_id(const payment_partner_record* p, bool supplier, const std::string& country = {});

// ---- the programs ----

// What a family of payments steps does.
struct PaymentsFlow {
  uint8_t months_before;       // register month: the passed month less this
  bool quarterly;              // takes the quarter's last month only
  bool numbered;
  bool opening;                // writes the Payments start and totals
  bool closing;                // writes the ends of the document
  const char* written_message; // names the D406 file
};

extern const PaymentsFlow kMonthlyPlain;        // audflbl3, audflcl3
extern const PaymentsFlow kMonthlyNumbered;     // audflal3
extern const PaymentsFlow kQuarterFirstMonth;   // audfll_2, audflm_2
extern const PaymentsFlow kQuarterSecondMonth;  // audfll_1, audflm_1
extern const PaymentsFlow kQuarterThirdMonth;   // audfll_0, audflm_0

struct PaymentsEdition {
  const char* title;
  const char* subtitle;
  const DeclarationEdition* declaration;  // the declaration record demanded
  const PaymentsFlow* flow;
};

// main of the payments steps.
[[noreturn]] void run_payments_piece(const PaymentsEdition& edition, int argc, char** argv);

// Shared by the payments programs: the unit header with a fiscal code that
// can name the unit (a whole number of at most 13 digits), else "Fisier
// ANTEuuuu.BAL corupt.".
unit_header read_payments_unit_header();

}  // namespace ledger
