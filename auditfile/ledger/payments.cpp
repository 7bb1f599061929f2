// The payments section: the partners and chart names the payments name,
// the register, the rule that makes an entry a payment, and the lines of a
// payment.
#include "auditfile/ledger/payments.h"
#include "auditfile/ledger/damaged_amount.h"
#include "auditfile/ledger/section_totals.h"

#include <algorithm>
#include <initializer_list>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <memory_resource>
#include <new>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/journal_entries.h"
#include "platform/cp852.h"
#include "platform/paths.h"
#include "auditfile/ledger/messages.h"
#include "records/file_names.h"
#include "records/journal.h"
#include "records/partner_files.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"

namespace ledger {

namespace {

// The reading progress of a file: its name and record count, then the
// running record number every tenth record at one place (only the last of
// which would stay on the screen), then the count kept in its place.
void show_reading(const char* name, uint32_t count, uint32_t kept) {
  cprintf(msg::kReading, name, static_cast<unsigned long>(count));
  reference::ReadCount shown;
  if (count > 0) shown.at((count - 1) / 10 * 10);
  shown.sorted(kept);
}

// The one buffer the step reads its files into a block at a time, kept
// for the run: 128 KB, small enough to stay in the processor's cache
// between the read and the records' visit.
BlockBuffer& scan_buffer() {
  static BlockBuffer buffer(128 * 1024);
  return buffer;
}

// Visits the records of a flat file front to back a block at a time,
// rather than holding the file: the partner files and the month's journal
// are read once, and memory first touched is what such a program spends
// its time on. The blocks are read into one buffer kept for every file
// the program reads so: a copy into memory already in the cache costs far
// less than mapping the file's pages, one page table entry each. The
// length is checked first, as for every record file; `counted` learns the
// count before any record.
template <class R, class Visit>
uint32_t scan_records(const char* folder, const char* name, Visit visit, std::function<void(uint32_t)> counted = {}) {
  CheckedFile f = open_checked_records(folder, name, sizeof(R));
  if (counted) counted(f.count);
  static_assert(alignof(R) == 1, "records are packed");
  each_sized_block(f.handle, f.count, sizeof(R), &scan_buffer(), [&](uint32_t, const char* block, uint32_t n) {
    const auto* records = reinterpret_cast<const R*>(block);
    for (uint32_t k = 0; k < n; ++k) visit(records[k]);
  });
  return f.count;
}

// A fixed line, written as it stands.
template <size_t N>
void fixed_line(const char (&text)[N]) {
  xml_out.line(text, N - 1);
}

}  // namespace

// ---- ledgers ----

LedgerFolders ledger_folders(uint8_t versions, const char* pathd) {
  unsigned customer = versions >> 4, supplier = versions & 15u;
  if (customer < 5 || customer > 6) customer = 5;
  if (supplier < 2 || supplier > 6) supplier = 5;

  // pathd ends in '\': ...\<parent>\<unit>\ becomes ...\<ledger>\<unit>\.
  auto beside = [pathd](const char* ledger) {
    std::string d = pathd;
    size_t unit = d.size() >= 2 ? d.rfind('\\', d.size() - 2) : std::string::npos;
    if (unit == std::string::npos || unit == 0) return d;
    size_t parent = d.rfind('\\', unit - 1);
    size_t from = parent == std::string::npos ? 0 : parent + 1;
    // A drive is no folder to replace.
    if (d.find(':', from) < unit) return d;
    return d.replace(from, unit - from, ledger);
  };
  LedgerFolders f;
  f.customers = customer == 5 ? beside("CST5") : std::string();
  f.suppliers = supplier == 5 ? beside("SPL5") : std::string();
  return f;
}

PaymentPartners::PaymentPartners(Keep keep) : keep_(keep), slots_(2 * 65536) {
  customer_ = slots_.data();
  supplier_ = slots_.data() + 65536;
}

bool PaymentPartners::note_code(Slot* side, uint16_t code) {
  if (keep_ != Keep::codes) return false;
  ++kept_;
  side[code].record = 1;
  return true;
}

void PaymentPartners::add(Slot* side, const payment_partner_record& p, uint16_t rank, const std::string& country) {
  ++kept_;
  work_.push_back(p);
  // Kept beside the work records only once a partner has one, with room
  // for as many as the work records have.
  if (!country.empty() || !countries_.empty()) {
    if (countries_.capacity() < work_.capacity()) reserve_large(countries_, work_.capacity());
    countries_.resize(work_.size(), {});
    std::memcpy(countries_.back().data(), country.data(), std::min<size_t>(country.size(), 2));
  }
  Slot& s = side[p.code];
  // Lower rank wins; of equal ranks the first read stays.
  if (s.record == 0 || rank < s.rank) s = {static_cast<uint32_t>(work_.size()), rank};
}

namespace {

payment_partner_record work_record(uint16_t code, const char* name, const char (&fiscal)[13], uint32_t packed_account,
                                   uint16_t type) {
  payment_partner_record p{};
  p.code = code;
  std::memcpy(p.name, name, sizeof p.name);
  std::memcpy(p.fiscal_head, fiscal, sizeof p.fiscal_head);
  p.account = packed_account;
  std::memcpy(p.fiscal_code, fiscal, sizeof p.fiscal_code);
  p.type = type;
  return p;
}

}  // namespace

uint32_t PaymentPartners::packed_account(uint32_t account) {
  if (!packed_any_ || account != last_account_) {
    char digits[16];
    *std::to_chars(digits, digits + sizeof digits - 1, account).ptr = '\0';
    packed_any_ = true;
    last_account_ = account;
    last_packed_ = impachetez_cont(digits);
  }
  return last_packed_;
}

void PaymentPartners::add_customer(const customer_record& c) {
  if (c.code == 0 || note_code(customer_, c.code)) return;
  add(customer_, work_record(c.code, c.name, c.fiscal_code, packed_account(c.account), c.category), c.name_rank,
      c.category > 1 ? auditfile::customer_country(c) : std::string());
}

void PaymentPartners::add_supplier(const supplier_record& s) {
  if (s.code == 0 || note_code(supplier_, s.code)) return;
  add(supplier_, work_record(s.code, s.name, s.fiscal_code, packed_account(s.account), s.category & 7u), s.ordinal,
      (s.category & 7u) > 1 ? auditfile::supplier_country(s) : std::string());
}

std::string PaymentPartners::country(const payment_partner_record& p) const {
  const size_t at = static_cast<size_t>(&p - work_.data());
  return at < countries_.size() ? std::string(countries_[at].data(), strnlen(countries_[at].data(), 2)) : std::string();
}

namespace {

// The records a ledger's partner file holds by its length, 0 when it is
// absent or its length fits no such file: only a hint for reserving.
template <class Record>
uint32_t records_hint(const std::string& folder, const char* tmpl) {
  FileName name = patch_name(tmpl);
  if (!record_file_exists(folder.c_str(), name)) return 0;
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(plat::local_path(folder + name.c_str()), ec);
  return ec || size % sizeof(Record) != 0 ? 0 : static_cast<uint32_t>(std::min<uintmax_t>(size / sizeof(Record), 1u << 20));
}

// Reads a ledger's partner file when it exists, each record handed to
// `add`, with the reading progress and the count of partners kept; room is
// made for `more` records after its own.
template <class Record, class Add, class Reserve>
void read_ledger(const std::string& folder, const char* tmpl, const PaymentPartners& partners, Add add,
                 Reserve reserve) {
  FileName name = patch_name(tmpl);
  if (!record_file_exists(folder.c_str(), name)) return;
  uint32_t before = partners.kept();
  uint32_t count = scan_records<Record>(folder.c_str(), name, add, reserve);
  show_reading(name, count, partners.kept() - before);
}

}  // namespace

void PaymentPartners::read(const LedgerFolders& folders) {
  // Room for both ledgers' work records at once: growing them for the
  // suppliers would move every customer's.
  const uint32_t suppliers = keep_ == Keep::records ? records_hint<supplier_record>(folders.suppliers, nume_FR) : 0;
  auto reserve = [&](uint32_t more) {
    return [this, more](uint32_t n) {
      if (keep_ == Keep::records) work_.reserve(work_.size() + n + more);
    };
  };
  read_ledger<customer_record>(folders.customers, nume_CL, *this, [this](const customer_record& c) { add_customer(c); },
                               reserve(suppliers));
  read_ledger<supplier_record>(folders.suppliers, nume_FR, *this, [this](const supplier_record& s) { add_supplier(s); },
                               reserve(0));
  if (keep_ != Keep::records) return;
  // The destinations' accounts, which tell a document's posting from the
  // journal's own rows of the documents' notes.
  if (FileName ds = patch_name(nume_DS_clienti); record_file_exists(folders.customers.c_str(), ds))
    scan_records<revenue_destination>(folders.customers.c_str(), ds, [this](const revenue_destination& d) {
      add_destination_account(false, d.destination_account, sizeof d.destination_account);
    });
  if (FileName ds = patch_name(nume_DS_furnizori); record_file_exists(folders.suppliers.c_str(), ds))
    scan_records<expense_destination>(folders.suppliers.c_str(), ds, [this](const expense_destination& d) {
      add_destination_account(true, d.account, sizeof d.account);
    });
}

void PaymentPartners::write_work_file() const { write_record_file("", nume_manevra, work_); }

void PaymentPartners::add_destination_account(bool supplier, const char* field, size_t width) {
  char digits[16];
  size_t n = 0;
  for (size_t i = 0; i < width && n + 1 < sizeof digits; ++i)
    if (field[i] >= '0' && field[i] <= '9') digits[n++] = field[i];
  if (n == 0) return;
  digits[n] = '\0';
  std::vector<uint32_t>& v = supplier ? supplier_destinations_ : customer_destinations_;
  const uint32_t account = impachetez_cont(digits);
  const auto at = std::lower_bound(v.begin(), v.end(), account);
  if (at == v.end() || *at != account) v.insert(at, account);
}

// ---- chart ----

void AccountNames::read(const char* folder, const char* name) {
  RecordVector<reference::unit_chart_record> records = read_record_file<reference::unit_chart_record>(folder, name);
  cprintf(msg::kReading, name, static_cast<unsigned long>(records.size()));
  index(std::move(records));
}

void AccountNames::index(RecordVector<reference::unit_chart_record> records) {
  records_ = std::move(records);
  chart_.index(records_);
}

const char* AccountNames::name(uint32_t account) const {
  const reference::chart_index_entry* e = chart_.caut_cont(account);
  // The name: the record's 28 characters at offset 4.
  return e ? reinterpret_cast<const char*>(records_[e->record].unread_4) : nullptr;
}

// ---- the register ----

namespace {

// An entry in use whose day is no day of its month is a date no
// declaration can hold: the file is damaged; so is one whose amount the
// D406 cannot hold (record i + 1 named).
void check_register_entry(const cash_bank_entry& e, unsigned days, const char* name, uint32_t i) {
  if (register_bits(e) == 0) return;
  if (e.day < 1 || e.day > days) fail_fast(msg::kCorupt, name);
  require_amount(e.amount, name, i);
}

}  // namespace

uint32_t scan_cash_bank(const char* folder, const char* name, unsigned month, unsigned year,
                        const std::function<void(const cash_bank_entry&)>& visit) {
  unsigned days = last_day(month, year);
  uint32_t i = 0;
  return scan_records<cash_bank_entry>(folder, name, [&](const cash_bank_entry& e) {
    check_register_entry(e, days, name, i++);
    visit(e);
  });
}

RecordVector<cash_bank_entry> read_cash_bank(const char* folder, const char* name, unsigned month, unsigned year) {
  // Mapped, not copied: the register is only read.
  RecordVector<cash_bank_entry> entries = map_record_file<cash_bank_entry>(folder, name);
  const unsigned days = last_day(month, year);
  for (uint32_t i = 0; i < entries.size(); ++i) check_register_entry(entries[i], days, name, i);
  return entries;
}

EntryFate check_entry(const cash_bank_entry& e, const PaymentPartners& partners) {
  if (register_bits(e) == 0) return EntryFate::empty;
  if (e.supplier_code != 0 && !partners.has_supplier(e.supplier_code)) return EntryFate::no_supplier;
  if (e.customer_code != 0 && !partners.has_customer(e.customer_code)) return EntryFate::no_customer;
  return EntryFate::payment;
}

bool payment_entry(const cash_bank_entry& e, const PaymentPartners& partners) {
  switch (check_entry(e, partners)) {
    case EntryFate::payment:
      return true;
    case EntryFate::no_supplier:
      fail_fast(msg::kNoSupplier, static_cast<unsigned>(e.supplier_code), static_cast<unsigned long>(e.document_number));
    case EntryFate::no_customer:
      fail_fast(msg::kNoCustomer, static_cast<unsigned>(e.customer_code), static_cast<unsigned long>(e.document_number));
    case EntryFate::empty:
      break;
  }
  return false;
}

// ---- compensations ----

// The advances: received from customers on 419, paid to suppliers on 409.
constexpr uint32_t customer_advances = symbol_lead("419", 3), supplier_advances = symbol_lead("409", 3);

NoteLineOwner note_line_owner(const PaymentPartners& partners, uint32_t code, uint32_t account) {
  if (code == 0 || code > 0xFFFF) return {};
  const auto number = static_cast<uint16_t>(code);
  if (const payment_partner_record* c = partners.caut_cl(number);
      c && (c->account == account || account_lead(account, 3) == customer_advances))
    return {c, false};
  if (const payment_partner_record* s = partners.caut_fr(number);
      s && (s->account == account || account_lead(account, 3) == supplier_advances))
    return {s, true};
  return {};
}

DocumentPostings::DocumentPostings(const PaymentPartners& partners)
    : markup_(impachetez_cont("378")), not_due_(impachetez_cont("4428")), collected_(impachetez_cont("44282")) {
  // A ledger's partners share a few accounts: one like the last kept is
  // not kept again, so that what is sorted below is about as many as the
  // accounts themselves.
  const auto keep = [](std::vector<uint32_t>& v, const payment_partner_record* r) {
    // The record is packed: its account is copied, never bound by reference.
    if (r && (v.empty() || v.back() != r->account)) v.push_back(uint32_t{r->account});
  };
  for (uint32_t code = 1; code < 65536; ++code) {
    const auto c = static_cast<uint16_t>(code);
    keep(customers_, partners.caut_cl(c));
    keep(suppliers_, partners.caut_fr(c));
  }
  const auto counters = [](std::span<const uint32_t> destinations, std::initializer_list<const char*> vat) {
    std::vector<uint32_t> v(destinations.begin(), destinations.end());
    if (v.empty()) return v;
    for (const char* a : vat) v.push_back(impachetez_cont(a));
    return v;
  };
  customer_counters_ = counters(partners.destination_accounts(false), {"44282"});
  supplier_counters_ = counters(partners.destination_accounts(true), {"44281", "6588", "65810"});
  for (std::vector<uint32_t>* v : {&customers_, &suppliers_, &customer_counters_, &supplier_counters_}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
}

bool DocumentPostings::partners_account(uint32_t account) const {
  const uint32_t lead = account_lead(account, 3);
  return lead == customer_advances || lead == supplier_advances ||
         std::binary_search(customers_.begin(), customers_.end(), account) ||
         std::binary_search(suppliers_.begin(), suppliers_.end(), account);
}

bool DocumentPostings::posted(uint16_t number, uint32_t debit, uint32_t credit) const {
  // Without the side's partner records no row can be told from a document's
  // posting: the note is the partner journal's whole.
  const auto counter = [](const std::vector<uint32_t>& counters, uint32_t account) {
    return counters.empty() || std::binary_search(counters.begin(), counters.end(), account);
  };
  if (number == kCustomerDocumentsNote)
    return customers_.empty() ||
           (std::binary_search(customers_.begin(), customers_.end(), debit) && counter(customer_counters_, credit));
  if (number != kSupplierDocumentsNote) return false;
  return suppliers_.empty() || ((std::binary_search(suppliers_.begin(), suppliers_.end(), credit) ||
                                 credit == markup_ || credit == not_due_ || credit == collected_) &&
                                counter(supplier_counters_, debit));
}

namespace {

// A row of a journal as a compensation (read_compensations), its place
// among its note's not yet counted; false for any other row. Rows that
// name no partner, or post money, are passed over first.
bool compensation_row(const journal_entry& n, const PaymentPartners& partners, const DocumentPostings& postings,
                      CompensationNote& out) {
  const uint32_t partner = n.partner;
  const uint16_t number = n.number;
  if (partner == 0 || number == 0) return false;
  // The accounts a partner's line can stand on, the partners' own (a few
  // for every partner) and the advances': a row of the register's notes
  // (a bank or cash account on one side) is passed over without looking
  // its partner up.
  const uint32_t debit = n.debit, credit = n.credit;
  if (!postings.partners_account(debit) || !postings.partners_account(credit) || postings.posted(number, debit, credit))
    return false;
  const double amount = n.amount;
  if (off_balance(debit) || off_balance(credit) || !std::isfinite(amount) || amount == 0) return false;
  const NoteLineOwner d = note_line_owner(partners, partner, debit), c = note_line_owner(partners, partner, credit);
  if (!d.partner || !c.partner || d.supplier == c.supplier) return false;
  out = {number, n.day, n.month, 0, static_cast<uint16_t>(partner), debit, credit, d.supplier, amount};
  return true;
}

// A note of several compensations: each its place, in journal order.
void number_places(std::vector<CompensationNote>& found) {
  struct Count {
    uint16_t of_note = 0, seen = 0;
  };
  std::unordered_map<uint32_t, Count> counts;
  const auto key = [](const CompensationNote& c) { return uint32_t{c.month} << 16 | c.note; };
  for (const CompensationNote& c : found) ++counts[key(c)].of_note;
  for (CompensationNote& c : found)
    if (Count& n = counts[key(c)]; n.of_note > 1) c.place = ++n.seen;
}

// Without partner records (none read, or codes only kept) no line is a
// partner's, and no row a compensation.
bool compensations_possible(const PaymentPartners& partners) { return !partners.work().empty(); }

}  // namespace

std::vector<CompensationNote> read_compensations(const char* folder, unsigned month, unsigned year,
                                                 const PaymentPartners& partners) {
  std::vector<CompensationNote> found;
  if (!compensations_possible(partners)) return found;
  FileName journal = patch_name(nume_doc, {.year = static_cast<int>(year), .month = static_cast<int>(month)});
  if (!record_file_exists(folder, journal)) return found;
  const DocumentPostings postings(partners);
  scan_records<journal_entry>(folder, journal, [&](const journal_entry& n) {
    CompensationNote c;
    if (compensation_row(n, partners, postings, c)) found.push_back(c);
  });
  number_places(found);
  return found;
}

// ---- references ----

// Without a library call for each of a journal's lines: below 2^52 the
// whole part is exact, and so is what is left of it.
int64_t whole_hundredths(double amount) {
  if (!(std::fabs(amount) < 0x1p52)) return std::llround(amount);
  const auto whole = static_cast<int64_t>(amount);
  const double rest = amount - static_cast<double>(whole);
  return whole + (rest >= 0.5) - (rest <= -0.5);
}

namespace {

// Random lookups in tables larger than the cache, made a batch of items at
// a time: first every item's reads of the batch, `fetch(i)`, which do not
// wait on each other, so that their waits for memory overlap (one wait a
// batch rather than one an item; a prefetch instruction alone does not
// bring the lines on every machine), then `visit(i)` for each item in
// order. `fetch` returns what it read, summed.
constexpr size_t kBatch = 16;
template <class Fetch, class Visit>
void visit_in_batches(size_t n, Fetch fetch, Visit visit) {
  // What the reads read, kept where no compiler may leave them unmade.
  [[maybe_unused]] volatile uint32_t fetched = 0;
  for (size_t from = 0; from < n; from += kBatch) {
    const size_t to = std::min(n, from + kBatch);
    uint32_t sum = 0;
    for (size_t i = from; i < to; ++i) sum += fetch(i);
    fetched = sum;
    for (size_t i = from; i < to; ++i) visit(i);
  }
}

// Memory for the tables the references are found with: one block, in
// large pages when it takes half of one, handed out front to back; what a
// pass took is given back whole when it ends, so that the next pass reuses
// the pages the first one touched. A page first touched costs many times
// what filling it does on some virtual machines, and these tables are
// looked up at random. What does not fit comes from the heap.
class PassMemory final : public std::pmr::memory_resource {
 public:
  explicit PassMemory(size_t bytes)
      : size_(bytes < kLargeBlock / 2 ? bytes : (bytes + kLargeBlock - 1) / kLargeBlock * kLargeBlock),
        base_(static_cast<char*>(allocate_large(size_))) {}
  ~PassMemory() override { release_large(base_, size_); }
  PassMemory(const PassMemory&) = delete;
  PassMemory& operator=(const PassMemory&) = delete;

  // A pass: what is taken while it lives is given back when it ends.
  class Pass {
   public:
    explicit Pass(PassMemory& memory) : memory_(memory), top_(memory.top_) {}
    ~Pass() { memory_.top_ = top_; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    PassMemory& memory_;
    size_t top_;
  };

 private:
  void* do_allocate(size_t bytes, size_t align) override {
    const size_t at = (top_ + align - 1) & ~(align - 1);
    if (at > size_ || bytes > size_ - at) return std::pmr::new_delete_resource()->allocate(bytes, align);
    top_ = at + bytes;
    return base_ + at;
  }
  void do_deallocate(void* p, size_t bytes, size_t align) override {
    char* const c = static_cast<char*>(p);
    if (c < base_ || c >= base_ + size_) return std::pmr::new_delete_resource()->deallocate(p, bytes, align);
    // The last block taken is given back at once (a table grown in place
    // of its smaller self); any other with its pass.
    if (c + bytes == base_ + top_) top_ = static_cast<size_t>(c - base_);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  size_t size_;
  char* base_;
  size_t top_ = 0;
};

template <class T>
using PassVector = std::pmr::vector<T>;

// A 64-bit number mixed so that its low bits depend on all of its bits.
uint64_t mixed(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

// Numbers the distinct keys in the order they are first added, and finds
// a key's number: a table of open addressing at most half full, whose
// slots hold a key's number plus one (0: empty).
template <class Key, class Hash>
class KeyNumbers {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  KeyNumbers(size_t most, std::pmr::memory_resource* memory) : slots_(memory), keys_(memory) {
    size_t slots = 16;
    while (slots < 2 * most) slots *= 2;
    slots_.assign(slots, 0);
    keys_.reserve(most);
  }
  uint32_t add(const Key& k) {
    uint32_t& s = slots_[slot(k)];
    if (s == 0) {
      keys_.push_back(k);
      s = static_cast<uint32_t>(keys_.size());
    }
    return s - 1;
  }
  uint32_t find(const Key& k) const {
    const uint32_t s = slots_[slot(k)];
    return s == 0 ? kNone : s - 1;
  }
  size_t size() const { return keys_.size(); }
  const PassVector<Key>& keys() const { return keys_; }
  // The reads a key's lookup starts with, its first slot and the key that
  // slot names, made ahead of its add or find (visit_in_batches): the
  // tables are larger than the cache and looked up at random. Returns
  // what it read, summed.
  uint32_t fetch(const Key& k) const {
    const uint32_t s = slots_[first_slot(k)];
    return s == 0 ? 0 : s + *reinterpret_cast<const unsigned char*>(&keys_[s - 1]);
  }

 private:
  size_t first_slot(const Key& k) const { return static_cast<size_t>(mixed(Hash{}(k))) & (slots_.size() - 1); }
  size_t slot(const Key& k) const {
    const size_t mask = slots_.size() - 1;
    size_t at = first_slot(k);
    while (slots_[at] != 0 && !(keys_[slots_[at] - 1] == k)) at = (at + 1) & mask;
    return at;
  }
  PassVector<uint32_t> slots_;
  PassVector<Key> keys_;
};

// Lists of items by their key's number, each in the order of the items,
// with a cursor at each list's first item not yet taken: `list_of` names
// the list of each item, numbered from 0, of `lists` lists.
class TakeLists {
 public:
  static constexpr uint32_t kEnd = UINT32_MAX;
  TakeLists(std::span<const uint32_t> list_of, size_t lists, std::pmr::memory_resource* memory)
      : first_(lists, kEnd, memory), next_(list_of.size(), memory) {
    // Each item put before the first of its list, the last item first.
    for (auto item = static_cast<uint32_t>(list_of.size()); item-- > 0;) {
      next_[item] = first_[list_of[item]];
      first_[list_of[item]] = item;
    }
  }
  // The list's first item for which `skip` is false, the cursor moved past
  // it; kEnd when none is left. Items skipped stay passed.
  template <class Skip>
  uint32_t take(uint32_t list, Skip skip) {
    uint32_t& at = first_[list];
    while (at != kEnd && skip(at)) at = next_[at];
    if (at == kEnd) return kEnd;
    const uint32_t item = at;
    at = next_[at];
    return item;
  }

 private:
  PassVector<uint32_t> first_;  // by list: its first item not yet taken
  PassVector<uint32_t> next_;   // by item: the next of its list
};

// What a register entry and the note that posts it share.
struct PostingKey {
  uint8_t month, day;
  uint32_t debit, credit;
  int64_t amount;
  bool operator==(const PostingKey&) const = default;
};

struct PostingKeyHash {
  uint64_t operator()(const PostingKey& k) const {
    uint64_t h = (uint64_t{k.month} << 8 | k.day) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t{k.debit} << 32 | k.credit) + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(k.amount) + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h;
  }
};

// Keys, one bit each by their hash: most lines of a journal post no
// payment, and a line whose bit is clear is passed over without a lookup
// of its key. A table of at least 16 bits a key lets few lines through
// that post none.
class HashBits {
 public:
  HashBits(size_t keys, std::pmr::memory_resource* memory) : words_(memory) {
    while (bits_ < 16 * keys) bits_ *= 2;
    words_.assign(bits_ / 64, 0);
  }
  void add(uint64_t hash) {
    const size_t b = bit(hash);
    words_[b / 64] |= uint64_t{1} << (b % 64);
  }
  bool may_hold(uint64_t hash) const {
    const size_t b = bit(hash);
    return (words_[b / 64] >> (b % 64)) & 1;
  }

 private:
  size_t bit(uint64_t h) const { return static_cast<size_t>(h ^ (h >> 32)) & (bits_ - 1); }
  size_t bits_ = 4096;
  PassVector<uint64_t> words_;
};

// The hash of a posting's date and accounts, without its amount: a
// journal line is passed over by it before its amount is rounded.
uint64_t posting_accounts_hash(uint8_t month, uint8_t day, uint32_t debit, uint32_t credit) {
  return (uint64_t{debit} << 32 | credit) * 0x9E3779B97F4A7C15ull ^ (uint64_t{month} << 8 | day) * 0xC2B2AE3D27D4EB4Full;
}

uint16_t partner_of(const cash_bank_entry& e) { return e.supplier_code ? e.supplier_code : e.customer_code; }

// A note that may post an entry: its group (the entries of its key), its
// partner, its number, in journal order.
struct Candidate {
  uint32_t group;
  uint32_t partner;
  uint16_t note;
  bool used = false;
};

struct WordHash {
  uint64_t operator()(uint64_t k) const { return k; }
};

// The note of each entry: a note of the entry's partner first, then any
// other, each taken once, in journal order; and, in the same reading of
// the month's journal, when `compensations` is given, the month's
// compensations, as read_compensations finds them.
void find_notes(std::span<const cash_bank_entry> payments, unsigned month, unsigned year, PaymentReferences& refs,
                const PaymentPartners& partners, const DocumentPostings& postings,
                std::vector<CompensationNote>* compensations, PassMemory& memory) {
  FileName journal = patch_name(nume_doc, {.year = static_cast<int>(year), .month = static_cast<int>(month)});
  if (!record_file_exists(start.pathd, journal)) return;
  if (compensations && !compensations_possible(partners)) compensations = nullptr;
  // The payments' keys, each once: a key's number is the group of the
  // payments of that key.
  auto key_of = [&](const cash_bank_entry& e) {
    return PostingKey{static_cast<uint8_t>(month), e.day, e.debit_account, e.credit_account, whole_hundredths(e.amount)};
  };
  PassMemory::Pass pass(memory);
  KeyNumbers<PostingKey, PostingKeyHash> groups(payments.size(), &memory);
  PassVector<uint32_t> group_of(payments.size(), &memory);
  visit_in_batches(
      payments.size(), [&](size_t i) { return groups.fetch(key_of(payments[i])); },
      [&](size_t i) { group_of[i] = groups.add(key_of(payments[i])); });
  // A line is passed over by its date and accounts first, then by its
  // whole key.
  HashBits accounts(groups.size(), &memory), keys(groups.size(), &memory);
  for (const PostingKey& k : groups.keys()) {
    accounts.add(posting_accounts_hash(k.month, k.day, k.debit, k.credit));
    keys.add(PostingKeyHash{}(k));
  }
  PassVector<Candidate> notes(&memory);
  notes.reserve(payments.size());
  const unsigned year2 = year % 100;
  // The lines that may post a payment are looked up a batch at a time,
  // in journal order.
  struct Waiting {
    PostingKey key;
    uint32_t partner;
    uint16_t number;
  };
  std::array<Waiting, kBatch> waiting;
  size_t queued = 0;
  const auto look_up = [&] {
    visit_in_batches(
        queued, [&](size_t w) { return groups.fetch(waiting[w].key); },
        [&](size_t w) {
          if (const uint32_t g = groups.find(waiting[w].key); g != groups.kNone)
            notes.push_back({g, waiting[w].partner, waiting[w].number});
        });
    queued = 0;
  };
  scan_records<journal_entry>(start.pathd, journal, [&](const journal_entry& n) {
    if (compensations)
      if (CompensationNote c; compensation_row(n, partners, postings, c)) compensations->push_back(c);
    const uint16_t number = n.number;
    const double amount = n.amount;
    if (number == 0 || n.year != year2) return;
    const uint32_t debit = n.debit, credit = n.credit;
    if (partner_note(number) && postings.posted(number, debit, credit)) return;
    if (!accounts.may_hold(posting_accounts_hash(n.month, n.day, debit, credit)) || !std::isfinite(amount)) return;
    const PostingKey k{n.month, n.day, debit, credit, whole_hundredths(amount)};
    if (!keys.may_hold(PostingKeyHash{}(k)) || off_balance(debit) || off_balance(credit)) return;
    waiting[queued++] = {k, n.partner, number};
    if (queued == kBatch) look_up();
  });
  look_up();
  if (compensations) number_places(*compensations);

  // The entry's partner's notes first, then any of its group: a list per
  // group and partner of the notes in journal order, then one per group;
  // each list's cursor stays at its first note not yet taken.
  const auto group_and_partner = [](uint32_t group, uint32_t partner) { return uint64_t{group} << 32 | partner; };
  KeyNumbers<uint64_t, WordHash> pairs(notes.size(), &memory);
  PassVector<uint32_t> list_of(notes.size(), &memory);
  const auto pair_of_note = [&](size_t at) { return group_and_partner(notes[at].group, notes[at].partner); };
  visit_in_batches(
      notes.size(), [&](size_t at) { return pairs.fetch(pair_of_note(at)); },
      [&](size_t at) { list_of[at] = pairs.add(pair_of_note(at)); });
  TakeLists by_partner(list_of, pairs.size(), &memory);
  for (size_t at = 0; at < notes.size(); ++at) list_of[at] = notes[at].group;
  TakeLists by_group(list_of, groups.size(), &memory);
  const auto used = [&](uint32_t at) { return notes[at].used; };
  const auto take = [&](TakeLists& lists, uint32_t list, size_t i) {
    if (list == KeyNumbers<uint64_t, WordHash>::kNone) return;
    const uint32_t at = lists.take(list, used);
    if (at == TakeLists::kEnd) return;
    notes[at].used = true;
    refs.set(i).note = notes[at].note;
  };
  const auto pair_of_payment = [&](size_t i) { return group_and_partner(group_of[i], partner_of(payments[i])); };
  visit_in_batches(
      payments.size(), [&](size_t i) { return pairs.fetch(pair_of_payment(i)); },
      [&](size_t i) { take(by_partner, pairs.find(pair_of_payment(i)), i); });
  for (size_t i = 0; i < payments.size(); ++i)
    if (refs[i].note == 0) take(by_group, group_of[i], i);
}

// The entries no row posts alone: each takes the first note not taken
// whose rows of its day on its register account, on its side, add up to
// it, one of them on the entry's own accounts (SharedNote). The journal is
// read again only when such entries are left.
void find_shared_notes(std::span<const cash_bank_entry> payments, unsigned month, unsigned year,
                       PaymentReferences& refs, const DocumentPostings& postings) {
  std::vector<size_t> left;
  for (size_t i = 0; i < payments.size(); ++i)
    if (refs[i].note == 0) left.push_back(i);
  if (left.empty()) return;
  FileName journal = patch_name(nume_doc, {.month = static_cast<int>(month)});
  if (!record_file_exists(start.pathd, journal)) return;
  // Where an entry's register stands: its day, the register's account and
  // whether the register is debited (a receipt).
  const auto place = [](uint8_t day, uint32_t account, bool debited) {
    return uint64_t{account} << 16 | uint64_t{day} << 1 | (debited ? 1u : 0u);
  };
  const auto place_of = [&](const cash_bank_entry& e) {
    const bool receipt = side_bits(e) == kRegisterDebit;
    return place(e.day, receipt ? e.debit_account : e.credit_account, receipt);
  };
  std::unordered_map<uint64_t, std::vector<uint32_t>> notes_at;  // by place: the groups, in journal order
  for (const size_t i : left) notes_at.try_emplace(place_of(payments[i]));
  // The rows on those places, grouped by note and place.
  struct Group {
    uint16_t note;
    uint64_t at;
    int64_t sum = 0;
    bool taken = false;
    std::vector<SharedRow> rows;  // account: the row's other account
  };
  std::vector<Group> groups;
  std::unordered_map<uint64_t, uint32_t> group_of;  // note and place
  const unsigned year2 = year % 100;
  scan_records<journal_entry>(start.pathd, journal, [&](const journal_entry& n) {
    const uint16_t number = n.number;
    const double amount = n.amount;
    if (number == 0 || n.year != year2 || n.month != month || !std::isfinite(amount)) return;
    const uint32_t debit = n.debit, credit = n.credit;
    if ((partner_note(number) && postings.posted(number, debit, credit)) || off_balance(debit) ||
        off_balance(credit))
      return;
    for (const bool debited : {false, true}) {
      const uint64_t at = place(n.day, debited ? debit : credit, debited);
      const auto wanted = notes_at.find(at);
      if (wanted == notes_at.end()) continue;
      const uint64_t key = at << 16 | number;  // the place takes 48 bits
      auto [g, fresh] = group_of.try_emplace(key, static_cast<uint32_t>(groups.size()));
      if (fresh) {
        groups.push_back({number, at, 0, false, {}});
        wanted->second.push_back(g->second);
      }
      Group& group = groups[g->second];
      group.sum += whole_hundredths(amount);
      group.rows.push_back({debited ? credit : debit, uint32_t{n.partner}, amount});
      break;
    }
  });
  for (const size_t i : left) {
    const cash_bank_entry& e = payments[i];
    const uint32_t counter = counter_line(e).account;
    for (const uint32_t g : notes_at[place_of(e)]) {
      Group& group = groups[g];
      if (group.taken || group.rows.size() < 2 || group.sum != whole_hundredths(e.amount)) continue;
      SharedNote shared{0, {}};
      for (const SharedRow& r : group.rows)
        if (r.account == counter)
          shared.own += r.amount;
        else
          shared.others.push_back(r);
      if (shared.others.size() == group.rows.size()) continue;
      group.taken = true;
      PaymentReference& ref = refs.set(i);
      ref.note = group.note;
      refs.shared_notes.push_back(std::move(shared));
      ref.shared = static_cast<uint32_t>(refs.shared_notes.size());
      break;
    }
  }
}

uint16_t paid_partner(const supplier_payment& r) { return r.code; }
uint16_t paid_partner(const customer_receipt& r) { return r.customer_code; }

// A document of one side's partner: partner, type, number.
using DocumentKey = std::tuple<uint16_t, uint8_t, uint32_t>;
// What is open of each document, in hundredths.
using OpenAmounts = std::map<DocumentKey, int64_t>;
// The key of a document, its parts taken by value: the records are packed,
// and a tuple built in place would bind references to unaligned fields.
DocumentKey document_key(uint16_t partner, uint8_t type, uint32_t number) { return {partner, type, number}; }

// The document slots of a record of the ledgers' payments or receipts.
struct DocumentSlots {
  const char* at;
  uint16_t count;
  paid_document operator[](uint32_t k) const {
    paid_document d;
    std::memcpy(&d, at + size_t{k} * sizeof d, sizeof d);
    return d;
  }
};

// Visits the records of a file of a u16 count of document slots followed
// by records of a `Head` and that many slots (the ledgers' payments and
// receipts) as scan_records does: visit(record number, its head, its
// slots); `counted` learns the count first. Shorter than its count, or a
// body that is not whole records, is corrupt.
template <class Head, class Visit>
void scan_counted(const char* folder, const char* name, Visit visit, const std::function<void(uint32_t)>& counted) {
  int16_t h = Open(folder, name, kModeRead);
  if (file_length(h) < 2) fail_fast(msg::kCorupt, name);
  uint16_t slots = 0;
  READ(h, &slots, 2);
  const uint32_t size = sizeof(Head) + uint32_t{slots} * sizeof(paid_document);
  const uint32_t count = record_count(h, name, size, 2);
  counted(count);
  each_sized_block(h, count, size, &scan_buffer(), [&](uint32_t first, const char* block, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) {
      const char* at = block + size_t{k} * size;
      Head head;
      std::memcpy(&head, at, sizeof head);
      visit(first + k, head, DocumentSlots{at + sizeof(Head), slots});
    }
  });
}

// Adds each record of a month's file to what is open, when the file exists.
template <class R, class Visit>
void add_open(const std::string& folder, const char* tmpl, unsigned month, Visit visit) {
  FileName name = patch_name(tmpl, {.month = static_cast<int>(month)});
  if (!record_file_exists(folder.c_str(), name)) return;
  RecordVector<R> records = read_record_file<R>(folder.c_str(), name);
  for (size_t i = 0; i < records.size(); ++i) visit(records[i], name.c_str(), i);
}

// An open item of the owed side (kind 1) adds what is open of its document;
// one of the other side (a credit note or an advance left open) takes it
// away, so that a payment naming it nets it with the others.
void add_item(OpenAmounts& open, uint16_t partner, bool owed, uint8_t type, uint32_t number, double amount,
              const char* name, size_t i) {
  require_amount(amount, name, i);
  const int64_t hundredths = whole_hundredths(amount);
  if (partner != 0) open[document_key(partner, type, number)] += owed ? hundredths : -hundredths;
}

// The ledger files that say what is open of a side's documents in a month:
// the open items at its start (the owed side) and its document lines.
struct SupplierSide {
  using Head = supplier_payment;
  static constexpr const char* kPayments = nume_FY;
  static void open(const std::string& folder, unsigned month, OpenAmounts& open) {
    add_open<supplier_open_item>(folder, nume_FS, month, [&](const supplier_open_item& r, const char* name, size_t i) {
      add_item(open, r.supplier, r.kind == 1, r.type, r.number, r.amount, name, i);
    });
    add_open<supplier_document>(folder, nume_FF, month, [&](const supplier_document& r, const char* name, size_t i) {
      const double value = r.value_with_vat, vat = r.vat_amount;
      require_amount(value, name, i);
      require_amount(vat, name, i);
      // A reverse-charge document owes its supplier the value without VAT.
      if (r.supplier_code != 0)
        open[document_key(r.supplier_code, r.document_type, r.document_number)] +=
            whole_hundredths(r.reverse_charge ? value - vat : value);
    });
  }
};
struct CustomerSide {
  using Head = customer_receipt;
  static constexpr const char* kPayments = nume_CY;
  static void open(const std::string& folder, unsigned month, OpenAmounts& open) {
    add_open<customer_open_item>(folder, nume_CS, month, [&](const customer_open_item& r, const char* name, size_t i) {
      add_item(open, r.customer_code, r.item_kind == 1, r.document_type, r.document_number, r.amount, name, i);
    });
    for (const char* tmpl : {nume_CF, nume_CG})
      add_open<customer_invoice>(folder, tmpl, month, [&](const customer_invoice& r, const char* name, size_t i) {
        const double value = r.value_with_vat;
        require_amount(value, name, i);
        if (r.customer_code != 0)
          open[document_key(r.customer_code, r.document_type, r.document_number)] += whole_hundredths(value);
      });
  }
};

// What a ledger record settles: its one document (0: none, or several),
// and the index of its parts among the splits when it names several.
struct PaidEntry {
  uint32_t document;
  int32_t split;  // -1: none
};
// A ledger record's side (supplier), partner and amount in hundredths.
using PaidKey = std::tuple<bool, uint16_t, int64_t>;
struct PaidRecord {
  PaidKey key;
  PaidEntry entry;
  // The direction of the register entry it was matched with: 1 where it
  // lowers what is open (a customer's receipt, a supplier's payment), -1
  // where it is a refund; 0 while it is matched with none.
  int8_t direction;
};

// One side's payments file of the month, and where its records stand
// among all the records read.
template <class Side>
struct PaidFile {
  bool present = false;
  size_t first = 0;
  bool several = false;  // a record names more than one document
};

// The documents the ledger's records of one side name, with their keys,
// in file order, after `paid`'s.
template <class Side>
PaidFile<Side> read_paid(const std::string& folder, unsigned month, bool supplier, PassVector<PaidRecord>& paid) {
  using Head = typename Side::Head;
  PaidFile<Side> file;
  FileName name = patch_name(Side::kPayments, {.month = static_cast<int>(month)});
  if (!record_file_exists(folder.c_str(), name)) return file;
  file.present = true;
  file.first = paid.size();
  scan_counted<Head>(
      folder.c_str(), name,
      [&](uint32_t i, const Head& r, DocumentSlots docs) {
        const uint16_t code = paid_partner(r);
        const double amount = r.amount;
        if (code == 0) return;
        require_amount(amount, name.c_str(), i);
        uint32_t document = 0, named = 0;
        for (uint32_t k = 0; k < docs.count; ++k) {
          paid_document d = docs[k];
          if (d.document_type == 0) continue;
          ++named;
          document = d.document_number;
        }
        file.several = file.several || named > 1;
        paid.push_back({{supplier, code, whole_hundredths(amount)}, {named == 1 ? document : 0, -1}, 0});
      },
      [&](uint32_t count) { paid.reserve(file.first + count); });
  return file;
}

// The parts of the records that name several documents. The records are
// walked in file order (the order the ledger settled them in), each taking
// from what is open of its documents at its own moment, after every record
// before it of the month (receipts, payments, compensations, notes), in
// its own direction (a refund takes what is open the other way: a credit
// note, an advance): every document but the last what is open of it, the
// last the rest, so that the parts add up to the record; a document it
// takes nothing of is not named. Documents open against the direction (a
// credit note a receipt nets) are taken whole; those open in it take at
// most what the record has for them, the netted ones included. A record
// naming one document takes its amount from it. A record no register
// entry was matched with (a compensation, a note) takes the direction its
// documents' open amounts add up to; one whose documents are open both
// ways is a note between two accounts (an advance set against an invoice),
// which takes its amount from the documents of each way.
template <class Side>
void split_paid(const PaidFile<Side>& file, const std::string& folder, unsigned month,
                PassVector<PaidRecord>& paid, std::vector<std::vector<SettledPart>>& splits) {
  if (!file.present || !file.several) return;
  OpenAmounts open;
  Side::open(folder, month, open);
  size_t at = file.first;  // the record's place in paid
  std::vector<paid_document> docs;
  std::vector<int64_t> owed;  // what is open of each document, in the record's direction
  const FileName name = patch_name(Side::kPayments, {.month = static_cast<int>(month)});
  scan_counted<typename Side::Head>(
      folder.c_str(), name,
      [&](uint32_t, const typename Side::Head& r, DocumentSlots slots) {
        const uint16_t code = paid_partner(r);
        if (code == 0) return;
        PaidRecord& record = paid[at++];
        docs.clear();
        for (uint32_t k = 0; k < slots.count; ++k) {
          paid_document d = slots[k];
          if (d.document_type != 0) docs.push_back(d);
        }
        if (docs.empty()) return;
        // The record's amount as a payment of it is written: its lines add up
        // to that.
        const auto amount = static_cast<int64_t>(written_hundredths(r.amount));
        const auto open_of = [&](const paid_document& d) -> int64_t& {
          return open[document_key(code, d.document_type, d.document_number)];
        };
        if (docs.size() == 1) {
          int64_t& o = open_of(docs[0]);
          o -= (record.direction != 0 ? record.direction : o < 0 ? -1 : 1) * amount;
          return;
        }
        int64_t sum = 0;
        bool owed_way = false, other_way = false;
        for (const paid_document& d : docs) {
          const int64_t o = open_of(d);
          sum += o;
          owed_way = owed_way || o > 0;
          other_way = other_way || o < 0;
        }
        if (record.direction == 0 && owed_way && other_way) {
          // Each way's documents take the amount, toward nothing, in order.
          for (const int way : {1, -1}) {
            int64_t rest = amount;
            for (const paid_document& d : docs) {
              int64_t& o = open_of(d);
              if (way * o <= 0) continue;
              const int64_t part = std::min(way * o, rest);
              o -= way * part;
              rest -= part;
            }
          }
          return;
        }
        const int direction = record.direction != 0 ? record.direction : sum < 0 ? -1 : 1;
        owed.clear();
        int64_t room = amount;  // for the documents open in the direction
        for (const paid_document& d : docs) {
          owed.push_back(direction * open_of(d));
          if (owed.back() < 0) room -= owed.back();
        }
        std::vector<SettledPart> parts;
        int64_t rest = amount;
        for (size_t k = 0; k < docs.size(); ++k) {
          const bool last = k + 1 == docs.size();
          const int64_t part = last ? rest : owed[k] <= 0 ? owed[k] : std::min(owed[k], std::max<int64_t>(room, 0));
          if (!last && owed[k] > 0) room -= part;
          rest -= part;
          open_of(docs[k]) -= direction * part;
          // A document the record takes nothing of (nothing open, or known
          // open, of it) is not settled by it.
          if (part != 0) parts.push_back({docs[k].document_number, static_cast<double>(part)});
        }
        if (parts.size() == 1) record.entry.document = parts[0].document;
        if (parts.size() < 2) return;
        record.entry.split = static_cast<int32_t>(splits.size());
        splits.push_back(std::move(parts));
      },
      [](uint32_t) {});
}

struct PaidKeyHash {
  uint64_t operator()(const PaidKey& k) const {
    return static_cast<uint64_t>(std::get<2>(k)) * 0x9E3779B97F4A7C15ull ^
           (uint64_t{std::get<0>(k)} << 16 | std::get<1>(k));
  }
};

// A register entry's direction for its partner's ledger record: 1 for a
// customer's receipt or a supplier's payment, -1 for a refund either way.
int8_t entry_direction(const cash_bank_entry& e) {
  const bool receipt = side_bits(e) == kRegisterDebit;
  return (e.supplier_code != 0) != receipt ? 1 : -1;
}

void find_documents(std::span<const cash_bank_entry> payments, std::span<const CompensationNote> compensations,
                    unsigned month, const LedgerFolders& folders, PaymentReferences& refs, PassMemory& memory) {
  PassMemory::Pass pass(memory);
  PassVector<PaidRecord> paid(&memory);
  const PaidFile<SupplierSide> suppliers = read_paid<SupplierSide>(folders.suppliers, month, true, paid);
  const PaidFile<CustomerSide> customers = read_paid<CustomerSide>(folders.customers, month, false, paid);
  // A list per key of its records in file order, each taken once.
  KeyNumbers<PaidKey, PaidKeyHash> keys(paid.size(), &memory);
  PassVector<uint32_t> key_of(paid.size(), &memory);
  for (size_t at = 0; at < paid.size(); ++at) key_of[at] = keys.add(paid[at].key);
  TakeLists records(key_of, keys.size(), &memory);
  // The record each reference was matched with (kEnd: none): the
  // payments', then the compensations' lines'.
  const size_t references = payments.size() + 2 * compensations.size();
  PassVector<uint32_t> record_of(&memory);
  const auto match = [&](size_t i, const PaidKey& wanted) -> PaidRecord* {
    const uint32_t key = keys.find(wanted);
    if (key == keys.kNone) return nullptr;
    const uint32_t k = records.take(key, [](uint32_t) { return false; });
    if (k == TakeLists::kEnd) return nullptr;
    if (record_of.empty()) record_of.assign(references, TakeLists::kEnd);
    record_of[i] = k;
    return &paid[k];
  };
  // The ledger keeps its records in the order they were made: the register
  // entries and the compensations claim them by day (a day's entries in
  // register order, then its compensations), so that an entry and a
  // compensation of one partner and amount take the records of their own
  // days. Ordered by a count of the days, in one pass.
  constexpr size_t kDays = 32;
  std::array<uint32_t, kDays + 1> from{};
  const auto day_of = [&](size_t k) -> size_t {
    if (k < payments.size()) return std::min<size_t>(payments[k].day, kDays - 1);
    // A compensation dated in another month: before the month's first day
    // or after its last.
    const CompensationNote& c = compensations[k - payments.size()];
    if (c.month != month) return c.month < month ? 0 : kDays - 1;
    return std::min<size_t>(c.day, kDays - 1);
  };
  const size_t claims = payments.size() + compensations.size();
  for (size_t k = 0; k < claims; ++k) ++from[day_of(k) + 1];
  for (size_t d = 1; d <= kDays; ++d) from[d] += from[d - 1];
  PassVector<uint32_t> by_day(claims, &memory);
  for (size_t k = 0; k < claims; ++k) by_day[from[day_of(k)]++] = static_cast<uint32_t>(k);
  for (const uint32_t k : by_day) {
    if (k < payments.size()) {
      const cash_bank_entry& e = payments[k];
      if (partner_of(e) == 0) continue;
      // An entry its note posts in several rows settles its own rows' part.
      const SharedNote* shared = refs.shared(refs[k]);
      const int64_t amount = whole_hundredths(shared ? shared->own : e.amount);
      if (PaidRecord* r = match(k, {e.supplier_code != 0, partner_of(e), amount})) r->direction = entry_direction(e);
      continue;
    }
    // A compensation's record takes the direction its documents give it.
    const size_t c = k - payments.size();
    const CompensationNote& n = compensations[c];
    for (const int line : {0, 1})
      match(refs.compensation_line(c, line), {(line == 0) == n.debit_supplier, n.partner, whole_hundredths(n.amount)});
  }
  if (record_of.empty()) return;
  split_paid(suppliers, folders.suppliers, month, paid, refs.splits);
  split_paid(customers, folders.customers, month, paid, refs.splits);
  for (size_t i = 0; i < references; ++i) {
    if (record_of[i] == TakeLists::kEnd) continue;
    const PaidEntry& entry = paid[record_of[i]].entry;
    if (entry.document == 0 && entry.split < 0) continue;
    PaymentReference& ref = refs.set(i);
    ref.document = entry.document;
    if (entry.split >= 0) ref.split = static_cast<uint32_t>(entry.split) + 1;
  }
}

}  // namespace

FoundPayments find_payment_references(std::span<const cash_bank_entry> payments, bool with_compensations,
                                      unsigned month, unsigned year, const LedgerFolders& folders,
                                      const PaymentPartners& partners) {
  // Room for the references and for what either pass takes of its tables
  // for a typical register (about a hundred bytes a payment and each of
  // its keys), then for the texts the payments are written with (a table
  // of partners by code and their texts). The references are made first:
  // each pass gives back what it took.
  auto memory = std::make_shared<PassMemory>(320 * (payments.size() + 1) + (size_t{1} << 20));
  FoundPayments found{{}, PaymentReferences(payments.size(), memory)};
  const DocumentPostings postings(partners);
  find_notes(payments, month, year, found.refs, partners, postings,
             with_compensations ? &found.compensations : nullptr, *memory);
  find_shared_notes(payments, month, year, found.refs, postings);
  found.refs.add_compensations(found.compensations.size());
  find_documents(payments, found.compensations, month, folders, found.refs, *memory);
  return found;
}

// ---- lines ----

void write_payments_opening(const PaymentTotals& t, bool always) {
  fixed_line("    <Payments>");
  if (t.debit == 0 && t.credit == 0 && !always) return;
  write_totals_lines("        ", t.count, t.debit, t.credit, always);
}

void write_document_end() {
  fixed_line("     </Payments>");
  fixed_line("     <MovementOfGoods>");
  fixed_line("     </MovementOfGoods>");
  fixed_line(" </SourceDocuments>");
  fixed_line("</AuditFile>");
}

PartnerIdText payment_partner_id(const payment_partner_record* p, bool supplier, const std::string& country) {
  char raw[48];
  int n;
  if (!p) {
    n = static_cast<int>(std::strlen(auditfile::kNoPartnerId));
    std::memcpy(raw, auditfile::kNoPartnerId, static_cast<size_t>(n));
  } else {
    // The partner's one identifier, the master data's; a partner the file
    // cannot name (category 3, 6, 7) stands as a line without a partner.
    auditfile::PartnerId id = supplier ? auditfile::supplier_identifier(p->type, p->fiscal_code, p->code, country)
                                       : auditfile::customer_identifier(p->type, p->fiscal_code, p->code, country);
    // Up to its first NUL, as much as the room holds.
    const char* text = id.kind == auditfile::PartnerIdKind::none ? auditfile::kNoPartnerId : id.text.c_str();
    n = static_cast<int>(strnlen(text, sizeof raw - 1));
    std::memcpy(raw, text, static_cast<size_t>(n));
  }
  PartnerIdText id;
  id.len = ghilimez(raw, static_cast<uint8_t>(n), id.text);
  return id;
}

PaymentWriter::PaymentWriter(const PaymentForm& form, const PaymentPartners& partners, const AccountNames& chart,
                             std::pmr::memory_resource* memory)
    : form_(form), partners_(partners), chart_(chart), partners_texts_(memory), texts_(memory) {
  char text[96];
  std::snprintf(text, sizeof text, "%04u-%02u-", form.year, form.month);
  date_ = text;
  std::snprintf(text, sizeof text,
                "            <Period>%02u</Period>\r\n            <PeriodYear>%04u</PeriodYear>\r\n", form.month,
                form.year);
  period_ = text;
  if (form.month_in_ids) {
    std::snprintf(text, sizeof text, "%02u-", form.month);
    note_prefix_ = text;
  }
  PartnerIdText none = payment_partner_id(nullptr, false);
  no_partner_id_ = keep(none.text, static_cast<size_t>(none.len));
}

PaymentWriter::Span PaymentWriter::keep(const char* text, size_t n) {
  const size_t from = texts_.size();
  // Made in a piece of the buffer's end (left unfilled): each byte takes at
  // most three.
  texts_.resize(from + 3 * n);
  char* out = texts_.data() + from;
  // The page's lower half is ASCII, itself in UTF-8: eight such bytes are
  // copied at a time.
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  for (size_t i = 0; i < n;) {
    uint64_t eight;
    if (n - i >= 8 && (std::memcpy(&eight, text + i, 8), (eight & kHighBits) == 0)) {
      std::memcpy(out, &eight, 8);
      out += 8;
      i += 8;
      continue;
    }
    const auto b = static_cast<uint8_t>(text[i++]);
    if (b < 0x80)
      *out++ = static_cast<char>(b);
    else
      out += plat::cp852_to_utf8(b, out);
  }
  texts_.resize(static_cast<size_t>(out - texts_.data()));
  return {static_cast<uint32_t>(from), static_cast<uint32_t>(texts_.size() - from)};
}

const PaymentWriter::PartnerTexts* PaymentWriter::partner_texts(uint16_t code, bool supplier) {
  // Made on the first payment that names a partner: a register without
  // one costs nothing per partner.
  if (partners_texts_.empty()) partners_texts_.resize(2 * 65536);
  PartnerTexts& t = partners_texts_[(supplier ? 65536u : 0u) + code];
  if (t.at != 0) return &t;
  const payment_partner_record* p = supplier ? partners_.caut_fr(code) : partners_.caut_cl(code);
  if (!p) return nullptr;
  // A name ends a payment's description up to its first NUL, without
  // trailing blanks, escaped.
  Escaped e = escape(p->name, text_length(p->name, sizeof p->name));
  const Span name = keep(e.text, static_cast<size_t>(e.len));
  PartnerIdText id = payment_partner_id(p, supplier, partners_.country(*p));
  t = {name.from + 1, static_cast<uint16_t>(name.len), static_cast<uint16_t>(keep(id.text, static_cast<size_t>(id.len)).len)};
  return &t;
}

PaymentWriter::Span PaymentWriter::account_name(uint32_t account) {
  auto [at, added] = account_names_.try_emplace(account);
  if (added) {
    // The name in the chart; an account the chart lacks, or whose name is
    // blank, by its symbol.
    const char* name = chart_.name(account);
    char symbol[10];
    int width = 28;
    if (!name || text_length(name, width) == 0) {
      despachetez_cont(account, symbol);
      name = symbol;
      width = 9;
    }
    Escaped e = escape(name, text_length(name, width));
    at->second = keep(e.text, static_cast<size_t>(e.len));
  }
  return at->second;
}

void PaymentWriter::append_description(const cash_bank_entry& e, const PartnerTexts* supplier,
                                       const PartnerTexts* customer) {
  const bool receipt = side_bits(e) == kRegisterDebit;
  const bool partner = supplier || customer;
  // The word, with the register when numbered, then the partner's name or
  // the counter account's; without a name the line ends at the word (none
  // of the words ends in a blank). The word says which way the money went:
  // a partner's money received (a customer's receipt, a supplier's refund)
  // is an "Incasare", money paid to a partner (a supplier's payment, a
  // refund to a customer) an "Achitare".
  XmlWriter& o = xml_out;
  if (receipt)
    o.raw("Incasare");
  else if (partner)
    o.raw("Achitare");
  else
    o.raw("Plata");
  if (form_.numbered) o.raw(register_bits(e) == kCashRegister ? " (casa)" : " (banca)");
  if (!(partner || (form_.numbered && receipt))) o.raw(':');
  const Span name = partner ? (supplier ? supplier : customer)->name_span()
                            : account_name(counter_line(e).account);
  if (name.len == 0) return;
  o.raw(' ');
  append_kept(name);
}

uint32_t PaymentWriter::fetch_texts(const cash_bank_entry& e) const {
  if (partners_texts_.empty()) return 0;
  uint32_t sum = 0;
  for (const PartnerTexts* t : {e.supplier_code ? &partners_texts_[65536u + e.supplier_code] : nullptr,
                                e.customer_code ? &partners_texts_[e.customer_code] : nullptr})
    if (t && t->at != 0) {
      // The name and the identifier after it: a line or two.
      const char* at = texts_.data() + t->at - 1;
      sum += static_cast<uint8_t>(at[0]) + static_cast<uint8_t>(at[t->name + t->id - 1]);
    }
  return sum;
}

void PaymentWriter::make_partner_texts(std::span<const cash_bank_entry> payments) {
  const RecordVector<payment_partner_record>& work = partners_.work();
  // One payment in 16 records: about where the records read in order cost
  // what looking up the payments' partners does.
  if (payments.size() < work.size() / 16) return;
  // The codes named, a bit each, customers first.
  std::vector<uint64_t> named(2 * 65536 / 64);
  const auto bit = [](uint16_t code, bool supplier) { return (supplier ? 65536u : 0u) + code; };
  const auto name = [&](uint16_t code, bool supplier) {
    if (code) named[bit(code, supplier) / 64] |= uint64_t{1} << (bit(code, supplier) % 64);
  };
  for (const cash_bank_entry& e : payments) {
    name(e.supplier_code, true);
    name(e.customer_code, false);
  }
  for (const payment_partner_record& p : work)
    for (const bool supplier : {false, true}) {
      const unsigned b = bit(p.code, supplier);
      if (!((named[b / 64] >> (b % 64)) & 1)) continue;
      // The record the code finds, where the ledger holds the code twice.
      if ((supplier ? partners_.caut_fr(p.code) : partners_.caut_cl(p.code)) == &p) partner_texts(p.code, supplier);
    }
}

void PaymentWriter::write(std::span<const cash_bank_entry> payments, std::span<const CompensationNote> compensations,
                          const PaymentReferences& refs) {
  refs_ = &refs;
  // Room for the texts of every partner the payments may name, at a
  // typical length, made once: the texts are looked up at random, one per
  // payment.
  texts_.reserve(texts_.size() + 64 * (std::min(size_t{partners_.work().size()}, 2 * payments.size()) + 1));
  make_partner_texts(payments);
  visit_in_batches(
      payments.size(), [&](size_t i) { return fetch_texts(payments[i]); },
      [&](size_t i) { write(payments[i], refs[i], refs.parts(refs[i])); });
  for (size_t c = 0; c < compensations.size(); ++c) write(compensations[c], refs, c);
}

void PaymentWriter::open_payment(std::string_view number, std::string_view note, unsigned day, const char* method,
                                 unsigned month) {
  XmlWriter& o = xml_out;
  o.raw("        <Payment>\r\n            <PaymentRefNo>");
  o.raw(number);
  o.raw("</PaymentRefNo>\r\n");
  // Another month than the form's: its Period, its date and the note's ID
  // as the journal writes them.
  const bool own = month == 0 || month == form_.month;
  if (own)
    o.raw(period_);
  else
    o.raw("            <Period>").number(month, 2).raw("</Period>\r\n            <PeriodYear>").number(form_.year, 4)
        .raw("</PeriodYear>\r\n");
  // A payment no note posts names no transaction: its document number
  // could be an unrelated note's.
  if (!note.empty()) {
    o.raw("            <TransactionID>");
    if (own)
      o.raw(note_prefix_);
    else if (form_.month_in_ids)
      o.number(month, 2).raw('-');
    o.raw(note).raw("</TransactionID>\r\n");
  }
  o.raw("            <TransactionDate>");
  if (own)
    o.raw(date_);
  else
    o.number(form_.year, 4).raw('-').number(month, 2).raw('-');
  o.number(day, 2);
  o.raw(
      "</TransactionDate>\r\n"
      "            <PaymentMethod>");
  o.raw(method);
  o.raw(
      "</PaymentMethod>\r\n"
      "            <Description>");
}

void PaymentWriter::end_description(std::string_view number) {
  XmlWriter& o = xml_out;
  o.raw("</Description>\r\n            <BatchID>").raw(number);
  o.raw("</BatchID>\r\n            <SystemID>").raw(number);
  o.raw("</SystemID>\r\n");
}

void PaymentWriter::write_line(size_t line, uint32_t document, uint32_t account, Span customer_id, Span supplier_id,
                               bool debit, std::string_view amount) {
  XmlWriter& o = xml_out;
  o.raw("            <PaymentLine>\r\n                <LineNumber>").number(static_cast<unsigned long>(line));
  o.raw("</LineNumber>\r\n");
  // A line whose ledger record names no document names none: the
  // payment's own number is no document.
  if (document) o.raw("                <SourceDocumentID>").number(document).raw("</SourceDocumentID>\r\n");
  o.raw("                <AccountID>").account(account);
  o.raw("</AccountID>\r\n                <CustomerID>");
  append_kept(customer_id);
  o.raw("</CustomerID>\r\n                <SupplierID>");
  append_kept(supplier_id);
  o.raw("</SupplierID>\r\n");
  if (debit)
    o.raw("                <DebitCreditIndicator>D</DebitCreditIndicator>\r\n");
  else
    o.raw("                <DebitCreditIndicator>C</DebitCreditIndicator>\r\n");
  o.raw("                <PaymentLineAmount>\r\n");
  write_ron_amount(o, "                    ", amount);
  o.raw(
      "                </PaymentLineAmount>\r\n"
      "                <TaxInformation>\r\n"
      "                    <TaxType>000</TaxType>\r\n"
      "                    <TaxCode>000000</TaxCode>\r\n"
      "                    <TaxPercentage>0.00</TaxPercentage>\r\n"
      "                    <TaxBase>0.00</TaxBase>\r\n"
      "                    <TaxAmount>\r\n");
  write_ron_amount(o, "                        ", "0.00");
  o.raw(
      "                    </TaxAmount>\r\n"
      "                </TaxInformation>\r\n"
      "            </PaymentLine>\r\n");
}

void PaymentWriter::write(const cash_bank_entry& e, const PaymentReference& ref, std::span<const SettledPart> parts) {
  const PartnerTexts* supplier = e.supplier_code ? partner_texts(e.supplier_code, true) : nullptr;
  const PartnerTexts* customer = e.customer_code ? partner_texts(e.customer_code, false) : nullptr;
  const CounterLine counter = counter_line(e);
  // The document number goes in up to five times: formatted once.
  char digits[kNumberRoom], note_digits[kNumberRoom];
  const std::string_view number(digits, format_uint(e.document_number, digits));
  const std::string_view note(note_digits, ref.note ? format_uint(ref.note, note_digits) : 0);

  // Every byte is ASCII but the kept texts, which are UTF-8 already.
  open_payment(number, note, e.day, payment_method(e));
  append_description(e, supplier, customer);
  end_description(number);
  // One line, or one for each document of a record that names several;
  // of an entry its note posts in several rows, its own rows' part, then
  // a line for each other row.
  const SharedNote* shared = shared_note(ref);
  const size_t lines = parts.empty() ? 1 : parts.size();
  for (size_t l = 0; l < lines; ++l) {
    char amount[kAmountRoom];
    const double own = shared ? shared->own : e.amount;
    const std::string_view amount_text(amount, format_amount(parts.empty() ? own : parts[l].amount, amount));
    write_line(l + 1, parts.empty() ? ref.document : parts[l].document, counter.account,
               customer ? customer->id_span() : no_partner_id_, supplier ? supplier->id_span() : no_partner_id_,
               counter.debit, amount_text);
  }
  if (shared)
    for (size_t r = 0; r < shared->others.size(); ++r) {
      const SharedRow& row = shared->others[r];
      // The row's partner where the account is that partner's own, as the
      // journal names it.
      const NoteLineOwner owner = note_line_owner(partners_, row.partner, row.account);
      const PartnerTexts* texts = owner.partner ? partner_texts(owner.partner->code, owner.supplier) : nullptr;
      const Span id = texts ? texts->id_span() : no_partner_id_;
      char amount[kAmountRoom];
      write_line(lines + r + 1, 0, row.account, texts && !owner.supplier ? id : no_partner_id_,
                 texts && owner.supplier ? id : no_partner_id_, counter.debit,
                 std::string_view(amount, format_amount(row.amount, amount)));
    }
  xml_out.raw("        </Payment>\r\n");
}

void PaymentWriter::write(const CompensationNote& c, const PaymentReferences& refs, size_t at) {
  char digits[kNumberRoom], reference[2 * kNumberRoom + 1];
  const std::string_view note(digits, format_uint(c.note, digits));
  // Posted by the note; its own reference among a note's several: the
  // note's number, '/' and its place.
  size_t length = format_uint(c.note, reference);
  if (c.place != 0) {
    reference[length++] = '/';
    length += format_uint(c.place, reference + length);
  }
  const std::string_view number(reference, length);
  open_payment(number, note, c.day, kCompensationMethod, c.month);
  // "Compensare" and the partner's name, as its supplier's record holds it.
  const PartnerTexts* supplier = partner_texts(c.partner, true);
  xml_out.raw("Compensare");
  if (supplier && supplier->name != 0) {
    xml_out.raw(' ');
    append_kept(supplier->name_span());
  }
  end_description(number);
  size_t line = 0;
  for (const int side : {0, 1}) {
    const bool debit = side == 0, of_supplier = debit == c.debit_supplier;
    const PartnerTexts* partner = partner_texts(c.partner, of_supplier);
    const Span id = partner ? partner->id_span() : no_partner_id_;
    const PaymentReference& ref = refs[refs.compensation_line(at, side)];
    const std::span<const SettledPart> parts = refs.parts(ref);
    const size_t lines = parts.empty() ? 1 : parts.size();
    for (size_t l = 0; l < lines; ++l) {
      char amount[kAmountRoom];
      const std::string_view amount_text(amount, format_amount(parts.empty() ? c.amount : parts[l].amount, amount));
      write_line(++line, parts.empty() ? ref.document : parts[l].document, debit ? c.debit : c.credit,
                 of_supplier ? no_partner_id_ : id, of_supplier ? id : no_partner_id_, debit, amount_text);
    }
  }
  xml_out.raw("        </Payment>\r\n");
}

}  // namespace ledger
