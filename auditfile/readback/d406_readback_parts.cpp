// The D406 read-back in parts. The file is read first in order up to the
// first Transaction, Invoice or Payment (the header and the master data,
// which every later check looks things up in); what follows is cut into
// parts of a few megabytes, each beginning at such an element, read by a
// pool of threads, each part by its own validator and its own checks;
// then the first validator walks the whole again in order, taking each
// part as read where it stood where the part began and reading in full
// what lies between parts (a section's end and the next one's start).
// Sums go to each thread's own totals; what depends on order (the runs
// of document lines of one posting) to each part's own list, joined in
// file order at the end. Any fault, or anything not decided here, ends it
// with false: the caller then reads the file the general way.
#include "auditfile/readback/d406_readback_parts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "auditfile/readback/d406_gather.h"
#include "auditfile/readback/d406_readback_common.h"
#include "auditfile/readback/d406_rules.h"
#include "auditfile/readback/d406_scan.h"
#include "platform/process.h"
#include "toolkit/large_blocks.h"

namespace readback::parts {

namespace {

using common::Amount;
using common::digest;
using common::TaxBlock;
using scan::Decl;
using Name = scan::Name;

using gather::id;
using gather::kAbsent;
using gather::Names;
using gather::names;

// What each name of the schema is to the checks: an element whose start
// or end some check watches, one whose text some check reads. The others
// (most of a journal line: its descriptions, currencies, rates, dates)
// only go on and off the path.
enum : uint8_t { kWatched = 1, kRead = 2 };

struct Roles {
  std::vector<uint8_t> of;
  Roles() {
    const Names& n = names();
    Name most = 0;
    for (size_t d = 1; d <= scan::decl_count(); ++d) most = std::max(most, scan::name_of(static_cast<Decl>(d)));
    of.assign(static_cast<size_t>(most) + 1, 0);
    auto mark = [&](uint8_t role, std::initializer_list<Name> names) {
      for (Name name : names)
        if (name < of.size()) of[name] |= role;
    };
    mark(kWatched, {n.Account, n.GeneralLedgerEntries, n.Transaction, n.TransactionLine, n.Customer, n.Supplier,
                    n.Invoice, n.InvoiceLine, n.TaxCodeDetails, n.TaxPercentage, n.FlatTaxRate, n.TaxTableEntry,
                    n.CustomerID, n.SupplierID, n.Payment, n.SalesInvoices, n.PurchaseInvoices, n.PaymentLine,
                    n.Payments});
    mark(kRead, {n.TaxCode, n.TaxPercentage, n.TaxBase, n.Amount, n.AccountID, n.CustomerID, n.SupplierID,
                 n.OpeningDebitBalance, n.OpeningCreditBalance, n.ClosingDebitBalance, n.ClosingCreditBalance,
                 n.InvoiceNo, n.SourceDocumentID, n.NumberOfEntries, n.TotalDebit, n.TotalCredit,
                 n.RegistrationNumber, n.NameN, n.TaxType, n.TransactionID, n.Period, n.InvoiceType,
                 n.DebitCreditIndicator});
  }
  uint8_t operator[](Name name) const { return name < of.size() ? of[name] : 0; }
};

// Each declaration's name and role, looked up once.
struct DeclRoles {
  std::vector<Name> name;
  std::vector<uint8_t> role;
  DeclRoles(const Roles& roles) {
    name.assign(scan::decl_count() + 1, kAbsent);
    role.assign(scan::decl_count() + 1, 0);
    for (size_t d = 1; d <= scan::decl_count(); ++d) {
      name[d] = scan::name_of(static_cast<Decl>(d));
      role[d] = roles[name[d]];
    }
  }
};

const Roles& roles() {
  static const Roles r;
  return r;
}

const DeclRoles& decl_roles() {
  static const DeclRoles r(roles());
  return r;
}

// ---- what the header and the master data give, read before any part ----

using rules::Balances;

// Numbers 1, 2, ... placed by a 64-bit hash in an open-addressed table of
// at least twice as many slots: what Index and Moved find their keys by.
class Slots {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  // The number (less one) whose key `is` the one of hash `h`; kNone.
  template <class Is>
  uint32_t find(uint64_t h, Is is) const {
    if (slots_.empty()) return kNone;
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      if (slots_[i] == 0) return kNone;
      if (is(slots_[i] - 1)) return slots_[i] - 1;
    }
  }
  // Room made for the `count`-th key, the keys before it placed again by
  // `hash_of(number less one)`.
  template <class HashOf>
  void make_room(size_t count, HashOf hash_of) {
    make_room(count, count - 1, hash_of);
  }
  // Room for `count` keys, the `placed` ones it holds placed again.
  template <class HashOf>
  void make_room(size_t count, size_t placed, HashOf hash_of) {
    if (count * 2 <= slots_.size()) return;
    size_t size = std::max<size_t>(64, slots_.size() * 2);
    while (size < count * 2) size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (size_t k = 0; k < placed; ++k) place(static_cast<uint32_t>(k + 1), hash_of(k));
  }
  void place(uint32_t number, uint64_t h) {
    size_t i = h & mask_;
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = number;
  }

 private:
  std::vector<uint32_t> slots_;
  size_t mask_ = 0;
};

// Texts numbered in the order first added, kept in one buffer: no
// allocation per text, and nothing to free one by one.
class Index {
 public:
  static constexpr uint32_t kNone = Slots::kNone;

  uint32_t find(std::string_view key) const { return find(key, std::hash<std::string_view>{}(key)); }
  bool count(std::string_view key) const { return find(key) != kNone; }
  // The number `key` has, and whether it was added now.
  std::pair<uint32_t, bool> add(std::string_view key) {
    const uint64_t h = std::hash<std::string_view>{}(key);
    if (const uint32_t at = find(key, h); at != kNone) return {at, false};
    slots_.make_room(keys_.size() + 1, [&](size_t k) { return keys_[k].hash; });
    keys_.push_back({text_.size(), static_cast<uint32_t>(key.size()), h});
    text_.append(key);
    slots_.place(static_cast<uint32_t>(keys_.size()), h);
    return {static_cast<uint32_t>(keys_.size() - 1), true};
  }
  // Room for `more` keys of `bytes` in all besides those it holds.
  void reserve(size_t more, size_t bytes) {
    slots_.make_room(keys_.size() + more, keys_.size(), [&](size_t k) { return keys_[k].hash; });
    keys_.reserve(keys_.size() + more);
    text_.reserve(text_.size() + bytes);
  }
  size_t size() const { return keys_.size(); }
  std::string_view key(uint32_t i) const { return std::string_view(text_).substr(keys_[i].offset, keys_[i].length); }

 private:
  struct Key {
    size_t offset;
    uint32_t length;
    uint64_t hash;
  };
  uint32_t find(std::string_view key, uint64_t h) const {
    return slots_.find(h, [&](uint32_t k) { return keys_[k].hash == h && this->key(k) == key; });
  }
  std::string text_;
  std::vector<Key> keys_;
  Slots slots_;
};

struct Master {
  // The accounts, by AccountID.
  Index account_index;
  std::vector<Balances> accounts;
  // The partners as the books see them ("C id account"), their account.
  Index partner_index;
  std::vector<std::pair<std::string, Balances>> partners;
  // The references: the unit's own code, each side's identifiers, the
  // tax table's pairs ("type\x1f" "code"), the listings ("Customer id
  // account").
  std::string unit;
  Index customer_ids, supplier_ids, pairs;
  std::vector<std::string> pair_rates;  // by pair: its TaxPercentage
  // The accounts partners are listed on: "C account", "S account". (A
  // partner's listing, "C id account", is partner_index's key: the schema
  // gives a Customer or Supplier one identifier and one AccountID, both
  // its own children, which is what each of the general reader's checks
  // takes them from.)
  Index partner_accounts;
};

// ---- what each thread gathers (sums: order does not matter) ----

constexpr int kBucketBits = 6;
constexpr size_t kBuckets = size_t{1} << kBucketBits;
size_t bucket(uint64_t key) { return static_cast<size_t>(key >> (64 - kBucketBits)); }

// A journal line's movement: 16 bytes, a line's amount being within the
// schema's 18 digits (new memory is slow to come by on some machines).
struct Move {
  uint64_t key;
  int64_t amount;
};
struct PeriodOf {
  uint64_t id, period;  // digests of a TransactionID and its Period
};
struct DocumentOf {
  uint64_t id, document;  // an invoice's TransactionID and its document; a payment's: document 0
  bool invoice;
};
struct ForeignLine {
  std::string supplier, document;
  TaxBlock block;
};
struct InvoiceBlock {
  std::string key;  // "supplier number"
  TaxBlock block;
};

// What grows by a line or a posting: past a few pages, in large pages, as
// faults on new small pages cost more than filling them on some machines.
template <class T>
using Lines = std::vector<T, NoFillAllocator<T>>;

struct Totals {
  bool bad = false;
  std::string why;
  Lines<Amount> account_moves, partner_moves;
  Amount debit = 0, credit = 0;
  uint64_t transactions = 0, accounts = 0;
  Lines<Move> moves;
  std::array<Lines<PeriodOf>, kBuckets> periods;
  Lines<DocumentOf> documents;
  std::vector<ForeignLine> foreign;
  std::vector<InvoiceBlock> blocks;

  void fault(std::string text) {
    if (!bad) why = std::move(text);
    bad = true;
  }
};

// A partner of the master data as a part read it, added to the master
// data in file order once the part is taken.
struct PartnerRecord {
  char side;
  std::string id, account;
  Balances balances;
};

// ---- what depends on order: runs of document lines of one posting ----

struct RunEntry {
  uint64_t key;
  Amount amount;  // signed: debit less credit
};
struct RunItem {
  uint64_t id = 0;  // digest of the TransactionID
  bool payment = false;
  bool close = false;  // a section's end: no run goes on past it
  uint32_t first = 0, count = 0;
};
struct Runs {
  std::vector<RunItem> items;
  std::vector<RunEntry> entries;
};

// ---- the checks: the gatherers' figures kept for the rules ----

class Checks {
 public:
  // `partners`: for a part of the master data's partners, where they go
  // (the part's reader cannot add them to the master data itself).
  Checks(Master& master, bool builds_master, Totals& totals, Runs* runs,
         std::vector<PartnerRecord>* partners = nullptr)
      : n_(names()), roles_(roles()), decls_(decl_roles()), m_(master), builds_(builds_master), t_(&totals), runs_(runs),
        partners_(partners), books_(*this, path_), references_(*this, path_), documents_(*this, path_) {
    path_.reserve(32);
  }

  // The elements open where a part begins, as if their starts were read.
  void open(std::span<const Decl> decls) {
    for (Decl d : decls) start(d);
  }

  // Later lines go to `runs`; the run in hand is written where it was.
  void runs_to(Runs* runs) {
    flush_run(false);
    runs_ = runs;
  }
  // The part read: what is in hand to its totals and runs.
  void finish_part() {
    flush_run(false);
    t_->debit += books_.take_debit();
    t_->credit += books_.take_credit();
  }

  // Sequential only: the header's totals of the journal.
  const std::string& entries_text() const { return books_.entries(); }
  const std::string& total_debit_text() const { return books_.total_debit(); }
  const std::string& total_credit_text() const { return books_.total_credit(); }

  void start(Decl d) {
    const Name name = decls_.name[d];
    if (decls_.role[d] & kWatched) {
      books_.start(name);
      references_.start(name);
      documents_.start(name);
    } else {
      references_.enter();
    }
    path_.push_back(name);
  }

  void text(Decl d, std::string_view value) {
    if (!(decls_.role[d] & kRead)) return;
    // A text of blanks alone is none, as the general reader hands them.
    if (!value.empty() && blank(value)) return;
    books_.text(value);
    references_.text(value);
    documents_.text(value);
  }

  void end(Decl) {
    const Name name = gather::last(path_);
    if ((roles_[name] & kWatched) || path_.empty()) {
      documents_.end(name);
      references_.end();
      if (!path_.empty()) path_.pop_back();
      books_.end(name);
      return;
    }
    references_.leave();
    path_.pop_back();
  }

 private:
  template <class>
  friend class gather::Books;
  template <class>
  friend class gather::References;
  template <class>
  friend class gather::Documents;

  static bool blank(std::string_view t) {
    for (char c : t)
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
  }
  void fault(std::string text) { t_->fault(std::move(text)); }
  const std::string& key3(char side, std::string_view id, std::string_view account) {
    key_.clear();
    key_.push_back(side);
    key_.push_back(' ');
    key_.append(id).append(1, ' ').append(account);
    return key_;
  }

  // -- the books' store --
  void transaction() { ++t_->transactions; }
  void account(const std::string& id, const Balances& balances) {
    ++t_->accounts;
    if (!builds_) return fault("an Account outside the master data");
    if (!m_.account_index.add(id).second) return fault(rules::account_twice(id));
    m_.accounts.push_back(balances);
  }
  void entry_line(const gather::EntryLine& l) {
    const uint32_t a = m_.account_index.find(l.account);
    if (a == Index::kNone) return fault(rules::no_account(l.account, true));
    move(t_->account_moves, a, m_.accounts.size(), l.amount);
    if (!l.customer.empty()) partner_move(key3('C', l.customer, l.account), l.amount);
    if (!l.supplier.empty()) partner_move(key3('S', l.supplier, l.account), l.amount);
  }
  void foreign_line(const gather::EntryLine& l, const TaxBlock& block) {
    t_->foreign.push_back({l.supplier, l.document, block});
  }
  void partner(char side, const std::string& id, const std::string& account, const Balances& balances) {
    if (partners_) return partners_->push_back({side, id, account, balances});
    if (!builds_) return fault("a partner outside the master data");
    if (!m_.partner_index.add(key3(side, id, account)).second) return fault(rules::partner_twice(side, id, account));
    m_.partners.emplace_back(account, balances);
    key_.assign(1, side).append(1, ' ').append(account);
    m_.partner_accounts.add(key_);
  }
  void invoice_block(const std::string& supplier, const std::string& number, const TaxBlock& block) {
    t_->blocks.push_back({supplier + " " + number, block});
  }
  void invoice_partner(char side, const std::string& id, const std::string& account) {
    if (!m_.partner_index.count(key3(side, id, account))) fault(rules::unlisted_invoice_partner(side, id, account));
  }
  void invoice_line_account(std::string_view id) {
    if (!m_.account_index.count(id)) fault(rules::no_account(id, false));
  }
  void no_amount(std::string_view text) { fault(rules::no_amount(text)); }

  static void move(Lines<Amount>& moves, uint32_t index, size_t size, Amount amount) {
    if (moves.size() < size) moves.resize(size, 0);
    moves[index] += amount;
  }
  void partner_move(const std::string& key, Amount amount) {
    const uint32_t p = m_.partner_index.find(key);
    if (p != Index::kNone) move(t_->partner_moves, p, m_.partners.size(), amount);
  }

  // -- the references' store --
  void unit(std::string_view registration) {
    if (!builds_) return fault("a Header outside its place");
    m_.unit.assign("00").append(registration);
  }
  bool master_end(Name name) {
    if (!builds_ && !partners_) {
      fault("master data outside its place");
      return false;
    }
    return !partners_ || name == n_.Customer || name == n_.Supplier;
  }
  void master_entry(const gather::Entry& entry) {
    if (!partners_) (entry.customer ? m_.customer_ids : m_.supplier_ids).add(entry.id);
    if (entry.registration != entry.id) fault(rules::registration(entry.customer, entry.id, entry.registration));
  }
  void tax_code(const std::string& type, const std::string& code, bool has_rate, const std::string& rate) {
    if (m_.pairs.add(key_.assign(type).append(1, '\x1f').append(code)).second) m_.pair_rates.push_back(rate);
    if (!has_rate) fault(rules::no_rate(type, code));
  }
  void partner_used(bool customer, const std::string& id) {
    if (id == common::kNoPartner) return;
    if (!(customer ? m_.customer_ids : m_.supplier_ids).count(id)) fault(rules::not_in_master_data(customer, id));
  }
  void pair_used(const std::string& type, const std::string& code, const std::string& percentage) {
    const uint32_t at = m_.pairs.find(key_.assign(type).append(1, '\x1f').append(code));
    if (at == Index::kNone) return fault(rules::not_in_tax_table(type, code));
    if (!rules::listed_percentage(percentage, m_.pair_rates[at]))
      fault(rules::other_percentage(type, code, percentage, m_.pair_rates[at]));
  }

  // -- the documents' store --
  void period(const std::string& transaction, std::string_view period) {
    const uint64_t key = digest(transaction);
    t_->periods[bucket(key)].push_back({key, digest(period)});
  }
  void push_move(uint64_t key, Amount amount) {
    if (amount > INT64_MAX || amount < -INT64_MAX) return fault("a line's amount past 18 digits");
    t_->moves.push_back({key, static_cast<int64_t>(amount)});
  }
  void posting_line(const std::string& transaction, const gather::DocumentLine& line) {
    rules::entry_line_keys(key_, transaction, line.customer, line.supplier, line.account,
                           [&](uint64_t key) { push_move(key, line.amount); });
    const bool listed = rules::names_listed_partner(
        line.account, line.customer, line.supplier,
        [&](char side, std::string_view account) {
          return m_.partner_accounts.count(key_.assign(1, side).append(1, ' ').append(account));
        },
        [&](char side, std::string_view id, std::string_view account) {
          return m_.partner_index.count(key3(side, id, account));
        });
    if (!listed)
      fault(rules::unlisted_line_partner(transaction, line.amount, line.account, line.customer, line.supplier));
  }
  // The verdict alone: documents are not named, the books list the partners.
  static constexpr bool kWords = false;
  void entries_end() {}
  void document_line(const gather::Document& doc, const gather::DocumentLine& line, const std::string&) {
    const rules::LineOwner owner =
        rules::line_owner(doc.payment, doc.side, doc.partner, line.customer, line.supplier);
    if (!owner.side) return;
    const Amount signed_amount = line.debit ? line.amount : -line.amount;
    const uint64_t id = digest(doc.id);
    if (run_open_ && (run_id_ != id || run_payment_ != doc.payment)) flush_run(false);
    run_open_ = true;
    run_id_ = id;
    run_payment_ = doc.payment;
    const uint64_t key = rules::posting_key(key_, doc.id, owner.side, owner.partner, line.account);
    for (RunEntry& e : run_)
      if (e.key == key) {
        e.amount += signed_amount;
        return;
      }
    run_.push_back({key, signed_amount});
  }
  void document_end(const gather::Document& doc, const std::string&, const char* section) {
    if (doc.id.empty()) return;
    DocumentOf d{digest(doc.id), 0, !doc.payment};
    if (d.invoice) {
      rules::invoice_document(doc_text_, section, doc.partner, doc.type, doc.number);
      d.document = digest(doc_text_);
    }
    t_->documents.push_back(d);
  }
  void section_end() { flush_run(true); }

  // The run in hand written to the part's list; `close`: a section ended,
  // which no run goes on past.
  void flush_run(bool close) {
    if (run_open_ && !run_.empty()) {
      RunItem item;
      item.id = run_id_;
      item.payment = run_payment_;
      item.first = static_cast<uint32_t>(runs_->entries.size());
      item.count = static_cast<uint32_t>(run_.size());
      runs_->entries.insert(runs_->entries.end(), run_.begin(), run_.end());
      runs_->items.push_back(item);
    }
    run_.clear();
    run_open_ = false;
    if (close) {
      RunItem marker;
      marker.close = true;
      runs_->items.push_back(marker);
    }
  }

  const Names& n_;
  const Roles& roles_;
  const DeclRoles& decls_;
  Master& m_;
  const bool builds_;  // the sequential reader, the only one that meets the master data
  Totals* t_;
  Runs* runs_;
  std::vector<PartnerRecord>* partners_;
  gather::Path path_;
  std::string key_;
  gather::Books<Checks> books_;
  gather::References<Checks> references_;
  gather::Documents<Checks> documents_;
  std::string doc_text_;
  bool run_open_ = false, run_payment_ = false;
  uint64_t run_id_ = 0;
  std::vector<RunEntry> run_;
};

// ---- the parts ----

struct Part {
  size_t begin = 0, end = 0;  // [begin, end): where it starts, where the next starts
  std::vector<Decl> open;     // the elements open at its start, as guessed
  Decl child = 0;             // the element it is a run of
  size_t stopped = 0;         // where its run of elements ended
  bool ok = false;
  std::string why;
  Runs runs;
  std::vector<PartnerRecord> partners;  // a part of the master data's partners
  bool master = false;                  // it is: read before the others, which look partners up
};

// The element a part can begin with, at `at` (a '<'): its name and length.
struct Opener {
  Name name;
  size_t length;
};
std::optional<Opener> opener_at(std::string_view doc, size_t at) {
  static const std::string_view kTags[] = {"<Transaction>", "<Invoice>", "<Payment>", "<Customer>", "<Supplier>"};
  for (std::string_view tag : kTags)
    if (doc.compare(at, tag.size(), tag) == 0) return Opener{id(tag.substr(1, tag.size() - 2)), tag.size()};
  return std::nullopt;
}

// The file's bytes: the whole as mapped or held (only what is read in
// order is touched there), and copies of any stretch of it for the parts
// (from the file by pread where there is one: mapping the pages of
// gigabytes into the process costs more than copying them).
struct Bytes {
  std::string_view doc;
  int fd = -1;
  bool copy(size_t at, size_t n, char* into) const {
    if (fd < 0) {
      std::memcpy(into, doc.data() + at, n);
      return true;
    }
    while (n > 0) {
      const ssize_t got = ::pread(fd, into, n, static_cast<off_t>(at));
      if (got <= 0) return false;
      into += got, at += static_cast<size_t>(got), n -= static_cast<size_t>(got);
    }
    return true;
  }
};

// The next place at or after `from` where a part can begin; npos: none.
// `master`: whether a part begun there holds master data.
size_t next_opener(const Bytes& bytes, size_t from, bool* master = nullptr) {
  constexpr size_t kWindow = 64 << 10, kLongest = 16;
  std::string window(kWindow, '\0');
  while (from < bytes.doc.size()) {
    const size_t n = std::min(kWindow, bytes.doc.size() - from);
    if (!bytes.copy(from, n, window.data())) return std::string_view::npos;
    const std::string_view w(window.data(), n);
    size_t at = w.find('<');
    for (; at != std::string_view::npos; at = w.find('<', at + 1)) {
      if (at + kLongest > n && from + n < bytes.doc.size()) break;  // read on from this '<'
      if (const std::optional<Opener> o = opener_at(w, at)) {
        if (master) *master = o->name == names().Customer || o->name == names().Supplier;
        return from + at;
      }
    }
    if (at == std::string_view::npos && n == kWindow) at = n - kLongest;
    if (at == std::string_view::npos) return std::string_view::npos;
    from += std::max<size_t>(at, 1);
  }
  return std::string_view::npos;
}

// Where the root's start tag ends (after its '>'): what a part's reader
// is given before the part, for the root's namespaces; npos where the
// prolog holds what the parts' reader does not take.
size_t root_tag_end(std::string_view doc) {
  size_t i = doc.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  for (;;) {
    while (i < doc.size() && (doc[i] == ' ' || doc[i] == '\t' || doc[i] == '\r' || doc[i] == '\n')) ++i;
    if (doc.compare(i, 2, "<?") == 0) {
      i = doc.find("?>", i);
      if (i == std::string_view::npos) return i;
      i += 2;
    } else if (doc.compare(i, 4, "<!--") == 0) {
      i = doc.find("-->", i);
      if (i == std::string_view::npos) return i;
      i += 3;
    } else if (i < doc.size() && doc[i] == '<' && doc.compare(i, 2, "<!") != 0) {
      for (size_t j = i + 1; j < doc.size() && j < i + 65536; ++j) {
        if (doc[j] == '"' || doc[j] == '\'') {
          j = doc.find(doc[j], j + 1);
          if (j == std::string_view::npos) return j;
        } else if (doc[j] == '>') {
          return j + 1;
        }
      }
      return std::string_view::npos;
    } else {
      return std::string_view::npos;
    }
  }
}

// The elements open at a part's start, guessed from its first element (an
// invoice's section from the partner it names first); the sequential
// reader checks the guess when it comes there. `text` holds the part from
// `at`.
bool guess_open(std::string_view text, size_t at, Part& part) {
  const Names& n = names();
  const std::optional<Opener> o = opener_at(text, at);
  if (!o) return false;
  const Decl root = scan::root();
  auto path = [&](std::initializer_list<Name> names) {
    part.open.clear();
    Decl d = root;
    part.open.push_back(d);
    for (Name name : names) {
      d = scan::child(d, name);
      if (!d) return false;
      part.open.push_back(d);
    }
    part.child = scan::child(d, o->name);
    return part.child != 0;
  };
  if (o->name == n.Transaction) return path({n.GeneralLedgerEntries, id("Journal")});
  if (o->name == n.Customer) return path({n.MasterFiles, n.Customers});
  if (o->name == n.Supplier) return path({n.MasterFiles, n.Suppliers});
  if (o->name == n.Payment) return path({id("SourceDocuments"), n.Payments});
  const size_t end = text.find("</Invoice>", at);
  const std::string_view first = text.substr(at, end == std::string_view::npos ? 0 : end - at);
  const size_t customer = first.find("<CustomerInfo>"), supplier = first.find("<SupplierInfo>");
  if (customer == supplier) return false;
  return path({id("SourceDocuments"), customer < supplier ? n.SalesInvoices : n.PurchaseInvoices});
}

// ---- joining what the parts gathered ----

template <class T, class A, class Key>
void sort_by(std::vector<T, A>& v, Key key) {
  std::sort(v.begin(), v.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
}

// Runs `work(i)` for i in [0, n) on up to `threads` threads.
// What a thread could not do (memory): thrown again once all have ended.
template <class Work>
void in_parallel(size_t n, unsigned threads, Work work) {
  std::atomic<size_t> next{0};
  std::exception_ptr failed;
  std::atomic_flag first = ATOMIC_FLAG_INIT;
  auto loop = [&] {
    try {
      for (size_t i; (i = next.fetch_add(1)) < n;) work(i);
    } catch (...) {
      next = n;
      if (!first.test_and_set()) failed = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  try {  // as many threads as can be had: the rest is done here
    for (unsigned t = 1; t < threads && t < n; ++t) pool.emplace_back(loop);
  } catch (const std::system_error&) {
  }
  loop();
  for (std::thread& t : pool) t.join();
  if (failed) std::rethrow_exception(failed);
}

// What the postings move, summed only for the keys (posting, partner,
// account) that the documents' lines ask about: the journal's other lines
// are passed over without sorting them.
class Moved {
 public:
  static constexpr uint32_t kNone = Slots::kNone;
  void want(uint64_t key) {
    if (slot(key) != kNone) return;
    slots_.make_room(keys_.size() + 1, [&](size_t k) { return keys_[k]; });
    keys_.push_back(key);
    slots_.place(static_cast<uint32_t>(keys_.size()), key);
  }
  uint32_t slot(uint64_t key) const { return slots_.find(key, [&](uint32_t k) { return keys_[k] == key; }); }
  size_t size() const { return keys_.size(); }
  Amount moved_by(uint64_t key) const {
    const uint32_t at = slot(key);
    return at == kNone ? 0 : sums[at];
  }
  std::vector<Amount> sums;

 private:
  std::vector<uint64_t> keys_;  // digests already: their own hash
  Slots slots_;
};

bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// The reader in order stops before every element a part can begin with.
void stop_before_openers(scan::Validator& v0) {
  const Names& n = names();
  const Decl root = scan::root();
  const Decl entries = scan::child(root, n.GeneralLedgerEntries);
  const Decl journal = entries ? scan::child(entries, id("Journal")) : 0;
  const Decl sources = scan::child(root, id("SourceDocuments"));
  auto stop = [&](Decl parent, Name name) {
    if (const Decl d = parent ? scan::child(parent, name) : 0) v0.stop_before(d);
  };
  const Decl files = scan::child(root, n.MasterFiles);
  stop(files ? scan::child(files, n.Customers) : 0, n.Customer);
  stop(files ? scan::child(files, n.Suppliers) : 0, n.Supplier);
  stop(journal, n.Transaction);
  stop(sources ? scan::child(sources, n.SalesInvoices) : 0, n.Invoice);
  stop(sources ? scan::child(sources, n.PurchaseInvoices) : 0, n.Invoice);
  stop(sources ? scan::child(sources, n.Payments) : 0, n.Payment);
}

// The reader in order from the document's start (`size` bytes) up to the
// first element a part can begin with, or to the end; false at a fault.
template <class H>
bool read_to_first_part(scan::Validator& v0, size_t size, H& handler, scan::Status& status, std::string* why) {
  v0.start_document();
  stop_before_openers(v0);
  status = v0.run(handler, size);
  v0.clear_stops();
  if (status == scan::Status::kFault) return fail(why, "schema: " + v0.fault());
  return true;
}

// The parts of what follows the first stop of the reader in order (none
// when it read to the end), each about `part_bytes` long; false where
// they cannot be cut. `head`: where the root's start tag ends.
bool cut_parts(const Bytes& bytes, const scan::Validator& v0, scan::Status status, size_t head, size_t part_bytes,
               std::vector<Part>& parts, std::string* why) {
  if (status != scan::Status::kStopped) return true;
  const std::string_view doc = bytes.doc;
  if (head == std::string_view::npos || head > v0.position()) return fail(why, "the root's start tag not found");
  bool master_part = false;
  size_t at = next_opener(bytes, v0.position(), &master_part);
  if (at != v0.position()) return fail(why, "the first part's place not found");
  while (at != std::string_view::npos) {
    Part p;
    p.begin = at;
    p.master = master_part;
    const size_t step = std::max<size_t>(part_bytes, 1);
    const size_t next = step < doc.size() - at ? next_opener(bytes, at + step, &master_part) : std::string_view::npos;
    p.end = next == std::string_view::npos ? doc.size() : next;
    parts.push_back(std::move(p));
    at = next;
  }
  return true;
}

// Part `p` copied after the root's start tag (the document's first `head`
// bytes) into `buffer`, and its place guessed: the text to read, or empty
// with `p.why` set.
std::string_view load_part(const Bytes& bytes, size_t head, Part& p, Lines<char>& buffer) {
  const size_t size = head + (p.end - p.begin);
  if (size > buffer.size()) {
    // An eighth more than the first part needs: the parts after it pass
    // their size by no more than an element, so that the buffer's pages
    // are taken (and zeroed by the system) once.
    const size_t room = std::max(size + size / 8, buffer.size() * 2);
    buffer = {};
    reserve_large(buffer, room);
    buffer.resize(room);
  }
  std::memcpy(buffer.data(), bytes.doc.data(), head);
  if (!bytes.copy(p.begin, p.end - p.begin, buffer.data() + head)) {
    p.why = "part at " + std::to_string(p.begin) + " not read";
    return {};
  }
  const std::string_view text(buffer.data(), size);
  if (!guess_open(text, head, p)) {
    p.why = "part at " + std::to_string(p.begin) + ": its place not found";
    return {};
  }
  return text;
}

// The run of elements a loaded part begins with, read by a reader of its
// own and handed to `handler`: where it stopped, whether it was read whole.
template <class H>
void run_part(std::string_view text, size_t head, std::string_view ns, Part& p, H& handler) {
  scan::Validator v(text, ns);
  v.start_siblings(p.open, p.child, head);
  const scan::Status s = v.run(handler, text.size());
  p.stopped = p.begin + (v.position() - head);
  p.ok = (s == scan::Status::kLimit && v.position() == text.size()) || s == scan::Status::kStopped;
  if (!p.ok) p.why = "part at " + std::to_string(p.begin) + ": " + v.fault();
}

// The reader in order at part `p`: there as guessed, the part's run of
// elements taken as read.
bool take_part(scan::Validator& v0, const Part& p, std::string* why) {
  const std::span<const Decl> open = v0.open();
  if (v0.position() != p.begin || !std::equal(open.begin(), open.end(), p.open.begin(), p.open.end()))
    return fail(why, "part at " + std::to_string(p.begin) + " not where it was guessed");
  if (p.stopped > p.begin && !v0.take_siblings(p.child, p.stopped))
    return fail(why, "part at " + std::to_string(p.begin) + " not taken");
  return true;
}

// The reader in order past part `p` (taken) up to the next part, or to the
// end after the last.
template <class H>
bool read_after(scan::Validator& v0, const Part& p, bool last, H& handler, scan::Status& status, std::string* why) {
  status = v0.run(handler, last ? SIZE_MAX : p.end);
  if (status == scan::Status::kFault) return fail(why, "schema: " + v0.fault());
  if (status == scan::Status::kLimit && v0.position() != p.end)
    return fail(why, "part at " + std::to_string(p.end) + " begins inside a token");
  return true;
}

// A handler that gathers nothing: the schema alone.
struct SchemaOnly {
  void start(Decl) {}
  void text(Decl, std::string_view) {}
  void end(Decl) {}
};

}  // namespace

bool known_schema(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return (bytes.size() == 130357 && h == 0x6ecb31679b5f16b8ull) ||
         (bytes.size() == 130361 && h == 0xe6d4ab50612f4906ull);
}

bool read_sound(std::string_view doc, int fd, bool production, D406Readback& out, std::string* why,
                size_t part_bytes) {
  const Bytes bytes{doc, fd};
  const bool timed = std::getenv("SUITE_READBACK_TIMES") != nullptr;
  const auto t0 = std::chrono::steady_clock::now();
  auto lap = [&](const char* what) {
    if (timed)
      std::fprintf(stderr, "read-back %-12s %7.1f ms\n", what,
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  };
  const std::string_view ns = production ? common::kProductionNamespace : common::kTestNamespace;
  unsigned threads = std::max(1u, std::min(plat::usable_processors(), 16u));

  // The header and the master data, in order, up to the first part.
  Master master;
  Totals first_totals;
  Runs first_runs;
  Checks sequential(master, true, first_totals, &first_runs);
  scan::Validator v0(doc, ns);
  scan::Status status;
  if (!read_to_first_part(v0, doc.size(), sequential, status, why)) return false;
  if (first_totals.bad) return fail(why, first_totals.why);

  lap("master data");
  // The parts, each beginning at a Transaction, Invoice or Payment.
  std::vector<Part> parts;
  const size_t head = root_tag_end(doc);
  if (!cut_parts(bytes, v0, status, head, part_bytes, parts, why)) return false;

  lap("cut");
  std::vector<Totals> totals(threads);
  std::atomic<size_t> next_part{0};
  size_t last_part = 0;
  // Each part copied after the root's start tag into the thread's own
  // buffer, and read there.
  // Kept from one wave of parts to the next, in large pages: new memory is
  // slow to touch.
  std::vector<Lines<char>> buffers(threads);
  auto worker = [&](unsigned t) {
    Lines<char>& buffer = buffers[t];
    for (size_t i; (i = next_part.fetch_add(1)) < last_part;) {
      Part& p = parts[i];
      const std::string_view text = load_part(bytes, head, p, buffer);
      if (text.empty()) continue;
      Checks checks(master, false, totals[t], &p.runs, p.master ? &p.partners : nullptr);
      checks.open(p.open);
      run_part(text, head, ns, p, checks);
      checks.finish_part();
    }
  };
  // The parts [from, to) read at once.
  auto read_parts = [&](size_t from, size_t to) {
    next_part = from;
    last_part = to;
    std::exception_ptr failed;
    std::atomic_flag first = ATOMIC_FLAG_INIT;
    auto guarded = [&](unsigned t) {
      try {
        worker(t);
      } catch (...) {
        next_part = to;
        if (!first.test_and_set()) failed = std::current_exception();
      }
    };
    std::vector<std::thread> pool;
    try {  // as many threads as can be had: the rest is done here
      for (unsigned t = 1; t < threads && t < to - from; ++t) pool.emplace_back(guarded, t);
    } catch (const std::system_error&) {
    }
    guarded(0);
    for (std::thread& t : pool) t.join();
    if (failed) std::rethrow_exception(failed);
    for (size_t i = from; i < to; ++i)
      if (!parts[i].ok) return fail(why, parts[i].why);
    for (const Totals& t : totals)
      if (t.bad) return fail(why, t.why);
    return true;
  };
  // The whole again in order: each part taken as read where it began (a
  // part of partners adding them to the master data), what lies between
  // it and the next part read in full.
  std::vector<Runs> gaps(parts.size());
  std::string key;
  auto take_parts = [&](size_t from, size_t to) {
    // Room for the partners the parts hold at once, not by doubling.
    size_t partners[2] = {}, bytes[2] = {};
    for (size_t i = from; i < to; ++i)
      for (const PartnerRecord& r : parts[i].partners) {
        ++partners[r.side == 'C'];
        bytes[r.side == 'C'] += r.id.size();
      }
    if (partners[0] + partners[1] > 0) {
      const size_t all = partners[0] + partners[1];
      master.partner_index.reserve(all, bytes[0] + bytes[1] + all * 12);
      master.customer_ids.reserve(partners[1], bytes[1]);
      master.supplier_ids.reserve(partners[0], bytes[0]);
      master.partners.reserve(master.partners.size() + all);
    }
    for (size_t i = from; i < to; ++i) {
      Part& p = parts[i];
      if (!take_part(v0, p, why)) return false;
      for (const PartnerRecord& r : p.partners) {
        key.assign(1, r.side).append(1, ' ').append(r.id).append(1, ' ').append(r.account);
        if (!master.partner_index.add(key).second) return fail(why, rules::partner_twice(r.side, r.id, r.account));
        master.partners.emplace_back(r.account, r.balances);
        (r.side == 'C' ? master.customer_ids : master.supplier_ids).add(r.id);
        key.assign(1, r.side).append(1, ' ').append(r.account);
        master.partner_accounts.add(key);
      }
      sequential.runs_to(&gaps[i]);
      if (!read_after(v0, p, i + 1 == parts.size(), sequential, status, why)) return false;
      if (first_totals.bad) return fail(why, first_totals.why);
    }
    return true;
  };
  // The master data's partners first: the other parts look them up.
  size_t masters = 0;
  while (masters < parts.size() && parts[masters].master) ++masters;
  for (size_t i = masters; i < parts.size(); ++i)
    if (parts[i].master) return fail(why, "partners after the journal");
  if (!read_parts(0, masters)) return false;
  lap("partners read");
  if (!take_parts(0, masters)) return false;
  lap("partners");
  if (!read_parts(masters, parts.size())) return false;
  lap("parts");
  if (!take_parts(masters, parts.size())) return false;
  if (status != scan::Status::kDone) return fail(why, "the document does not end where it should");
  sequential.finish_part();
  if (first_totals.bad) return fail(why, first_totals.why);

  lap("in order");
  // ---- the totals joined ----
  totals.push_back(std::move(first_totals));
  std::vector<Amount> account_moves(master.accounts.size()), partner_moves(master.partners.size());
  Amount debit = 0, credit = 0;
  uint64_t transactions = 0, accounts = 0;
  for (const Totals& t : totals) {
    for (size_t i = 0; i < t.account_moves.size(); ++i) account_moves[i] += t.account_moves[i];
    for (size_t i = 0; i < t.partner_moves.size(); ++i) partner_moves[i] += t.partner_moves[i];
    debit += t.debit;
    credit += t.credit;
    transactions += t.transactions;
    accounts += t.accounts;
  }

  // The books: the header's totals, each account rolls forward, the
  // accounts add up to nothing. (A fault's words only once one is found.)
  rules::Faults faults;
  auto failed = [&] {
    if (faults.empty()) return false;
    fail(why, std::move(faults.front()));
    return true;
  };
  rules::header_totals(sequential.entries_text(), sequential.total_debit_text(), sequential.total_credit_text(),
                       transactions, debit, credit, faults);
  if (failed()) return false;
  rules::AccountsRollForward roll;
  for (size_t i = 0; i < master.accounts.size(); ++i) {
    roll.account(master.account_index.key(static_cast<uint32_t>(i)), master.accounts[i], account_moves[i], faults);
    if (failed()) return false;
  }
  roll.finish(faults);
  if (failed()) return false;

  lap("accounts");
  // Foreign suppliers' entry lines against their invoices' tax blocks.
  uint64_t foreign_lines = 0;
  {
    std::unordered_map<std::string, std::vector<const TaxBlock*>> blocks;
    for (const Totals& t : totals)
      for (const ForeignLine& l : t.foreign) blocks.try_emplace(l.supplier + " " + l.document);
    if (!blocks.empty())
      for (const Totals& t : totals)
        for (const InvoiceBlock& b : t.blocks)
          if (auto it = blocks.find(b.key); it != blocks.end()) it->second.push_back(&b.block);
    for (const Totals& t : totals)
      for (const ForeignLine& l : t.foreign) {
        const auto& found = blocks[l.supplier + " " + l.document];
        foreign_lines += rules::foreign_line(l.supplier, l.document, l.block, found.empty() ? nullptr : &found, faults);
        if (failed()) return false;
      }
  }

  // The partners: each rolls forward, those under an account add up to it.
  {
    rules::PartnersAddUp sums;
    for (uint32_t i = 0; i < master.partner_index.size(); ++i) {
      const std::string_view key = master.partner_index.key(i);  // "C id account"
      const auto& [account, b] = master.partners[i];
      sums.partner(key[0], key.substr(2, key.size() - 3 - account.size()), account, b, partner_moves[i], faults);
      if (failed()) return false;
    }
    sums.against_accounts(
        [&](std::string_view id) -> const Balances* {
          const uint32_t at = master.account_index.find(id);
          return at == Index::kNone ? nullptr : &master.accounts[at];
        },
        faults);
    if (failed()) return false;
  }

  lap("books");
  // The postings: one Period an ID; each document's ID a posting, an
  // invoice's one document; each run of a posting's document lines moves
  // what its posting moves (those that do not alone, together).
  // The runs in file order: the first reader's, then each part's and what
  // the first reader read after it.
  std::vector<const Runs*> order{&first_runs};
  for (size_t i = 0; i < parts.size(); ++i) order.push_back(&parts[i].runs), order.push_back(&gaps[i]);
  Moved joined;
  for (const Runs* r : order)
    for (const RunEntry& e : r->entries) joined.want(e.key);
  {
    std::vector<Lines<Amount>> sums(totals.size());
    in_parallel(totals.size(), parts.size() > 1 ? threads : 1, [&](size_t t) {
      Lines<Amount>& mine = sums[t];
      mine.assign(joined.size(), 0);
      for (const Move& m : totals[t].moves)
        if (const uint32_t at = joined.slot(m.key); at != Moved::kNone) mine[at] += m.amount;
    });
    joined.sums.assign(joined.size(), 0);
    for (const Lines<Amount>& mine : sums)
      for (size_t i = 0; i < mine.size(); ++i) joined.sums[i] += mine[i];
  }
  std::array<Lines<PeriodOf>, kBuckets> periods;
  std::atomic<bool> two_periods{false};
  in_parallel(kBuckets, parts.size() > 1 ? threads : 1, [&](size_t b) {
    Lines<PeriodOf>& p = periods[b];
    for (const Totals& t : totals) p.insert(p.end(), t.periods[b].begin(), t.periods[b].end());
    sort_by(p, [](const PeriodOf& x) { return x.id; });
    size_t one = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      if (one > 0 && p[one - 1].id == p[i].id) {
        if (p[one - 1].period != p[i].period) two_periods = true;
      } else {
        p[one++] = p[i];
      }
    }
    p.resize(one);
  });
  lap("postings");
  if (two_periods) return fail(why, "a posting in two Periods");
  {
    // Each document's ID a posting (each thread's documents at once), an
    // invoice's ID one document.
    std::vector<Lines<DocumentOf>> of(totals.size());
    std::atomic<bool> unposted{false};
    in_parallel(totals.size(), parts.size() > 1 ? threads : 1, [&](size_t t) {
      for (const DocumentOf& d : totals[t].documents) {
        const auto& p = periods[bucket(d.id)];
        auto it = std::lower_bound(p.begin(), p.end(), d.id, [](const PeriodOf& x, uint64_t k) { return x.id < k; });
        if (it == p.end() || it->id != d.id) unposted = true;
        if (d.invoice) of[t].push_back(d);
      }
    });
    if (unposted) return fail(why, "a document's TransactionID is no posting");
    Lines<DocumentOf> invoices;
    for (const auto& v : of) invoices.insert(invoices.end(), v.begin(), v.end());
    sort_by(invoices, [](const DocumentOf& d) { return d.id; });
    for (size_t i = 1; i < invoices.size(); ++i)
      if (invoices[i].id == invoices[i - 1].id && invoices[i].document != invoices[i - 1].document)
        return fail(why, "a TransactionID standing for two invoices");
  }
  lap("invoices");
  {
    struct Nothing {};  // the verdict alone: a key's documents are not named here
    rules::PostingRuns<Nothing> runs;
    auto moved_by = [&](uint64_t key) { return joined.moved_by(key); };
    for (const Runs* r : order)
      for (const RunItem& item : r->items) {
        if (item.close) {
          runs.close(moved_by);
          continue;
        }
        for (uint32_t i = 0; i < item.count; ++i) {
          const RunEntry& e = r->entries[item.first + i];
          runs.line(item.id, item.payment, e.key, e.amount, [] { return Nothing{}; }, moved_by);
        }
      }
    bool differ = false;
    runs.finish(moved_by, [&](Nothing, Amount, Amount) { differ = true; });
    if (differ) return fail(why, "a document's lines and its posting differ");
  }

  lap("documents");
  out.errors.clear();
  out.accounts = accounts;
  out.transactions = transactions;
  out.debit = common::saturated(debit);
  out.credit = common::saturated(credit);
  out.foreign_purchase_lines = foreign_lines;
  out.partners = master.partners.size();
  return true;
}

namespace {

// The line feeds in `text`, found by the C library's memchr, which tests
// many bytes at once: a byte at a time costs as much as reading the part.
uint64_t line_feeds(std::string_view text) {
  uint64_t n = 0;
  const char* const end = text.data() + text.size();
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))));
       ++p)
    ++n;
  return n;
}

}  // namespace

bool schema_sound(std::string_view doc, int fd, bool production, std::string* why, uint64_t* newlines,
                  size_t part_bytes) {
  const Bytes bytes{doc, fd};
  const std::string_view ns = production ? common::kProductionNamespace : common::kTestNamespace;
  SchemaOnly none;
  scan::Validator v0(doc, ns);
  scan::Status status;
  if (!read_to_first_part(v0, doc.size(), none, status, why)) return false;
  std::vector<Part> parts;
  const size_t head = root_tag_end(doc);
  if (!cut_parts(bytes, v0, status, head, part_bytes, parts, why)) return false;
  // Every part at once, each thread with a buffer of its own: nothing is
  // kept of a part but where its run ended.
  const unsigned threads = std::max(1u, std::min(plat::usable_processors(), 16u));
  std::vector<Lines<char>> buffers(threads);
  std::vector<uint64_t> lines(threads, 0);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  in_parallel(threads, threads, [&](size_t t) {
    for (size_t i; !failed && (i = next.fetch_add(1)) < parts.size();) {
      Part& p = parts[i];
      const std::string_view text = load_part(bytes, head, p, buffers[t]);
      if (!text.empty()) {
        if (newlines) lines[t] += line_feeds(text.substr(head));
        SchemaOnly mine;
        run_part(text, head, ns, p, mine);
      }
      if (!p.ok) failed = true;
    }
  });
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i].ok) return fail(why, parts[i].why);
    if (!take_part(v0, parts[i], why) || !read_after(v0, parts[i], i + 1 == parts.size(), none, status, why))
      return false;
  }
  if (status != scan::Status::kDone) return fail(why, "the document does not end where it should");
  if (newlines) {
    const std::string_view before = doc.substr(0, parts.empty() ? doc.size() : parts.front().begin);
    *newlines = line_feeds(before);
    for (uint64_t l : lines) *newlines += l;
  }
  return true;
}

}  // namespace readback::parts
