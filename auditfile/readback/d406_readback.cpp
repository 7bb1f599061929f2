// The D406 read-back: one pass of libxml2's SAX2 parser, the schema's
// validator plugged in, handing every element to the checks, which gather
// what they need by account, partner and posting.
#include "auditfile/readback/d406_readback.h"
#include "auditfile/readback/d406_gather.h"
#include "auditfile/readback/d406_readback_common.h"
#include "auditfile/readback/d406_readback_parts.h"
#include "auditfile/readback/d406_rules.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace readback {

std::string lei(__int128 h) {
  const bool negative = h < 0;
  unsigned __int128 v = negative ? static_cast<unsigned __int128>(-(h + 1)) + 1 : static_cast<unsigned __int128>(h);
  char digits[48];
  int n = 0;
  do digits[n++] = static_cast<char>('0' + static_cast<int>(v % 10)); while ((v /= 10) != 0);
  while (n < 3) digits[n++] = '0';
  std::string out = negative ? "-" : "";
  while (n > 2) out += digits[--n];
  out += '.';
  out += digits[1];
  out += digits[0];
  return out;
}

namespace {

using common::Amount;
using common::digest;
using common::saturated;
using common::TaxBlock;
using common::kProductionNamespace;
using common::kTestNamespace;

using Name = gather::Name;
using Path = gather::Path;  // the elements open, outermost first

using Account = rules::Balances;

// An entry line of a foreign supplier's document.
struct ForeignLine {
  std::string supplier, document;
  TaxBlock block;
};

// A partner of the master data.
struct Partner {
  std::string account;
  Account balances;
};

// The books: what the gatherer hands over kept by account and partner,
// checked at the end.
class BooksReader {
 public:
  BooksReader(D406Readback& out, const Path& path) : out_(out), gather_(*this, path) {}

  void element_start(Name name) { gather_.start(name); }
  void text(std::string_view value) { gather_.text(value); }
  void element_end(Name name) { gather_.end(name); }

  void finish() {
    debit_ += gather_.take_debit();
    credit_ += gather_.take_credit();
    rules::header_totals(gather_.entries(), gather_.total_debit(), gather_.total_credit(), out_.transactions, debit_,
                         credit_, out_.errors);
    out_.debit = saturated(debit_);
    out_.credit = saturated(credit_);
    // Each entry account's movement is its very Account's.
    for (const auto& [id, movement] : movements_)
      if (!accounts_.count(id)) error(rules::no_account(id, true));
    for (const std::string& id : invoice_accounts_)
      if (!accounts_.count(id)) error(rules::no_account(id, false));
    rules::AccountsRollForward roll;
    for (const auto& [id, a] : accounts_) {
      auto it = movements_.find(id);
      roll.account(id, a, it == movements_.end() ? 0 : it->second, out_.errors);
    }
    roll.finish(out_.errors);
    check_foreign_lines();
    check_partners();
  }

  // The gatherer's store.
  void transaction() { ++out_.transactions; }
  void account(const std::string& id, const Account& a) {
    ++out_.accounts;
    if (!accounts_.emplace(id, a).second) error(rules::account_twice(id));
  }
  void entry_line(const gather::EntryLine& l) {
    movements_[l.account] += l.amount;
    if (!l.customer.empty()) partner_moves_[key("C ", l.customer, l.account)] += l.amount;
    if (!l.supplier.empty()) partner_moves_[key("S ", l.supplier, l.account)] += l.amount;
  }
  void foreign_line(const gather::EntryLine& l, const TaxBlock& block) {
    foreign_lines_.push_back({l.supplier, l.document, block});
  }
  void partner(char side, const std::string& id, const std::string& account, const Account& balances) {
    const std::string key = std::string(1, side) + " " + id + " " + account;
    if (!partners_.emplace(key, Partner{account, balances}).second) error(rules::partner_twice(side, id, account));
  }
  void invoice_block(const std::string& supplier, const std::string& number, const TaxBlock& block) {
    invoice_blocks_[supplier + " " + number].push_back(block);
  }
  void invoice_partner(char side, const std::string& id, const std::string& account) {
    invoice_partners_.insert(std::string(1, side) + " " + id + " " + account);
  }
  void invoice_line_account(std::string_view id) { invoice_accounts_.insert(std::string(id)); }
  void no_amount(std::string_view text) { error(rules::no_amount(text)); }

 private:
  void error(const std::string& text) { out_.errors.push_back(text); }

  // Each foreign document's entry line with a tax base carries the block of
  // one of the document's invoice lines.
  void check_foreign_lines() {
    for (const ForeignLine& l : foreign_lines_) {
      auto it = invoice_blocks_.find(l.supplier + " " + l.document);
      if (rules::foreign_line(l.supplier, l.document, l.block, it == invoice_blocks_.end() ? nullptr : &it->second,
                              out_.errors))
        ++out_.foreign_purchase_lines;
    }
  }

  // Each partner's lines on its account move its balance as its master
  // data says; the partners under an account add up to it at either end;
  // every invoice's partner is listed on the invoice's account.
  void check_partners() {
    rules::PartnersAddUp sums;
    for (const auto& [key, p] : partners_) {
      ++out_.partners;
      auto it = partner_moves_.find(key);
      const std::string_view id = std::string_view(key).substr(2, key.size() - 3 - p.account.size());
      sums.partner(key[0], id, p.account, p.balances, it == partner_moves_.end() ? 0 : it->second, out_.errors);
    }
    sums.against_accounts(
        [&](std::string_view id) -> const Account* {
          auto it = accounts_.find(std::string(id));
          return it == accounts_.end() ? nullptr : &it->second;
        },
        out_.errors);
    for (const std::string& k : invoice_partners_)
      if (!partners_.count(k)) {
        const size_t cut = k.rfind(' ');  // "C id account"
        error(rules::unlisted_invoice_partner(k[0], std::string_view(k).substr(2, cut - 2),
                                              std::string_view(k).substr(cut + 1)));
      }
  }

  // A partner's key, made in one buffer: no text is made for a line.
  const std::string& key(const char* side, const std::string& id, const std::string& account) {
    return key_.assign(side).append(id).append(1, ' ').append(account);
  }

  D406Readback& out_;
  gather::Books<BooksReader> gather_;
  std::set<std::string> invoice_accounts_;  // the invoice lines' AccountIDs
  std::vector<ForeignLine> foreign_lines_;
  // "C id account", "S id account": debit less credit (looked up only).
  std::unordered_map<std::string, Amount> partner_moves_;
  std::string key_;
  std::set<std::string> invoice_partners_;       // "C id account" of every invoice
  std::map<std::string, Partner> partners_;      // the master data's, by "C id account"
  std::map<std::string, std::vector<TaxBlock>> invoice_blocks_;  // by "supplier number"
  std::map<std::string, Account> accounts_;
  std::map<std::string, Amount> movements_;  // by the entry lines' AccountID, debit less credit
  Amount debit_ = 0, credit_ = 0;            // the entry lines' sums
};


// The partners and tax codes of a D406 read as a stream: the master data
// (which comes before the entries and documents) is gathered and checked
// as it is read, every identifier and tax code used elsewhere is checked
// against it at the end. Memory grows with the master data and the
// distinct references, not with the file.
class ReferenceReader {
 public:
  ReferenceReader(std::vector<std::string>& faults, const Path& path, bool names)
      : faults_(faults), names_(names), gather_(*this, path) {}

  void element_start(Name name) { gather_.start(name); }
  void text(std::string_view value) { gather_.text(value); }
  // Before the driver lets the element go from the path.
  void element_end() { gather_.end(); }

  // The references checked against the master data, in file order, each
  // fault once.
  void finish() {
    std::set<std::string> reported;
    auto once = [&](const std::string& fault) {
      if (reported.insert(fault).second) faults_.push_back(fault);
    };
    for (const Use& u : used_) {
      if (!u.customer) {
        const auto listed = pairs_.find({u.type, u.code});
        if (listed == pairs_.end())
          once(rules::not_in_tax_table(u.type, u.code));
        else if (!rules::listed_percentage(u.percentage, listed->second))
          once(rules::other_percentage(u.type, u.code, u.percentage, listed->second));
        continue;
      }
      if (u.text == common::kNoPartner) continue;
      const auto& side = *u.customer ? customers_ : suppliers_;
      if (!side.count(u.text)) once(rules::not_in_master_data(*u.customer, u.text));
    }
  }

  // The gatherer's store.
  void unit(std::string_view registration) { unit_ = "00" + std::string(registration); }
  bool master_end(Name) { return true; }
  // One side's partner, as its master data lists it: an identifier once on
  // an account (one fiscal code kept on two accounts is listed on each),
  // the registration number the identifier, one identifier to a name.
  void master_entry(const gather::Entry& entry) {
    const char* side = entry.customer ? "Customer" : "Supplier";
    auto& ids = entry.customer ? customers_ : suppliers_;
    auto& id_of_name = entry.customer ? customer_of_name_ : supplier_of_name_;
    ids.emplace(entry.id, entry.name);
    if (!listed_.insert(std::string(side) + " " + entry.id + " " + entry.account).second)
      faults_.push_back(rules::listed_twice(entry.customer, entry.id, entry.account));
    if (entry.registration != entry.id)
      faults_.push_back(rules::registration(entry.customer, entry.id, entry.registration));
    if (!names_) return;
    auto [it, fresh] = id_of_name.emplace(entry.name, entry.id);
    if (!fresh && it->second != entry.id)
      faults_.push_back(std::string(side) + " " + entry.name + " has two identifiers: " + it->second + " and " +
                        entry.id);
  }
  void tax_code(const std::string& type, const std::string& code, bool has_rate, const std::string& rate) {
    pairs_.emplace(std::pair(type, code), rate);
    if (!has_rate) faults_.push_back(rules::no_rate(type, code));
  }
  void partner_used(bool customer, const std::string& id) { use({customer, id, {}, {}, {}}); }
  void pair_used(const std::string& type, const std::string& code, const std::string& percentage) {
    use({std::nullopt, type + "/" + code + "/" + percentage, type, code, percentage});
  }

 private:
  struct Use {
    std::optional<bool> customer;  // none: a tax code
    std::string text;
    std::string type, code, percentage;
  };

  // A reference kept once, where it is first used: the same one again
  // would only give the same fault.
  void use(Use u) {
    const char kind = !u.customer ? 'T' : *u.customer ? 'C' : 'S';
    if (seen_.insert(kind + u.text).second) used_.push_back(std::move(u));
  }

  std::vector<std::string>& faults_;
  const bool names_;  // one identifier to a name
  gather::References<ReferenceReader> gather_;
  std::string unit_;
  std::map<std::string, std::string> customers_, suppliers_, customer_of_name_, supplier_of_name_;
  std::set<std::string> listed_;  // "Customer id account", "Supplier id account"
  std::map<std::pair<std::string, std::string>, std::string> pairs_;  // the TaxTable's pairs, their rates
  std::vector<Use> used_;  // the distinct references, in file order
  std::unordered_set<std::string> seen_;
};


// ---- documents to their postings, and their amounts ----

class DocumentsReader {
 public:
  DocumentsReader(std::vector<std::string>& faults, const Path& path, unsigned checks)
      : faults_(faults), ids_(checks & kDocuments), amounts_(checks & kAmounts), gather_(*this, path) {}

  void element_start(Name name) { gather_.start(name); }
  void text(std::string_view value) { gather_.text(value); }
  // Before the driver lets the element go from the path.
  void element_end(Name name) { gather_.end(name); }

  void finish() {
    runs_.finish(moved_by(), [&](const std::string& what, Amount want, Amount moved) {
      fault(rules::document_moves(what, want, moved));
    });
    if (dropped_ > 0) faults_.push_back("... and " + std::to_string(dropped_) + " more of the documents' faults");
  }

  // The gatherer's store.
  static constexpr bool kWords = true;
  // A Transaction's Period: one ID, one Period.
  void period(const std::string& transaction, std::string_view period) {
    if (!ids_) return;
    auto [at, first] = periods_.try_emplace(digest(transaction), period);
    if (!first && at->second != period && two_periods_.insert(digest(transaction)).second)
      fault(rules::two_periods(transaction, at->second, period));
  }
  // An entry line: its movement kept by posting, partner and account; on
  // an account the master data lists partners on, it names one of them.
  void posting_line(const std::string& transaction, const gather::DocumentLine& line) {
    if (!amounts_) return;
    rules::entry_line_keys(key_, transaction, line.customer, line.supplier, line.account,
                           [&](uint64_t key) { moves_.push_back({key, line.amount}); });
    const bool listed = rules::names_listed_partner(
        line.account, line.customer, line.supplier,
        [&](char side, std::string_view account) {
          return partner_accounts_.count(key_.assign(1, side).append(1, ' ').append(account)) > 0;
        },
        [&](char side, std::string_view id, std::string_view account) {
          return listed_.count(key_.assign(1, side).append(1, ' ').append(id).append(1, ' ').append(account)) > 0;
        });
    if (!listed)
      fault(rules::unlisted_line_partner(transaction, line.amount, line.account, line.customer, line.supplier));
  }
  // The journal read: one entry a key, its lines added.
  void entries_end() {
    std::sort(moves_.begin(), moves_.end());
    size_t kept = 0;
    for (size_t i = 0; i < moves_.size(); ++i) {
      if (kept > 0 && moves_[kept - 1].key == moves_[i].key)
        moves_[kept - 1].amount += moves_[i].amount;
      else
        moves_[kept++] = moves_[i];
    }
    moves_.resize(kept);
    moves_.shrink_to_fit();
  }
  void listing(char side, const std::string& id, const std::string& account) {
    listed_.insert(std::string(1, side) + " " + id + " " + account);
    partner_accounts_.insert(std::string(1, side) + " " + account);
  }
  // An invoice's or payment's line: what its posting should move.
  void document_line(const gather::Document& doc, const gather::DocumentLine& line, const std::string& what) {
    if (!amounts_) return;
    const rules::LineOwner owner =
        rules::line_owner(doc.payment, doc.side, doc.partner, line.customer, line.supplier);
    if (!owner.side) return;
    const Amount signed_amount = line.debit ? line.amount : -line.amount;
    const uint64_t key = rules::posting_key(key_, doc.id, owner.side, owner.partner, line.account);
    runs_.line(
        digest(doc.id), doc.payment, key, signed_amount,
        [&] {
          const std::string partner(owner.partner);
          return what + (owner.side == 'N' ? std::string() : (owner.side == 'C' ? " of customer " : " of supplier ") + partner) +
                 " on account " + line.account + ", TransactionID '" + doc.id + "'";
        },
        moved_by());
  }
  void document_end(const gather::Document& doc, const std::string& what, const char* section) {
    if (doc.id.empty()) return;
    if (ids_ && !periods_.count(digest(doc.id))) fault(rules::unposted(what, doc.id));
    if (ids_ && !doc.payment) {
      std::string text;
      rules::invoice_document(text, section, doc.partner, doc.type, doc.number);
      auto [at, first] = document_of_.try_emplace(digest(doc.id), digest(text), text);
      if (!first && at->second.first != digest(text)) fault(rules::two_documents(doc.id, at->second.second, text));
    }
  }
  void section_end() { runs_.close(moved_by()); }

 private:
  struct Move {
    uint64_t key;
    Amount amount;
    bool operator<(const Move& o) const { return key < o.key; }
  };
  void fault(std::string text) {
    if (faults_.size() - first_ < kMostFaults)
      faults_.push_back(std::move(text));
    else
      ++dropped_;
  }

  // What the postings move by key, once the journal is read.
  struct MovedBy {
    const std::vector<Move>& moves;
    Amount operator()(uint64_t key) const {
      auto it = std::lower_bound(moves.begin(), moves.end(), Move{key, 0});
      return it != moves.end() && it->key == key ? it->amount : 0;
    }
  };
  MovedBy moved_by() const { return {moves_}; }

  static constexpr size_t kMostFaults = 200;
  std::vector<std::string>& faults_;
  const size_t first_ = faults_.size();
  size_t dropped_ = 0;
  const bool ids_, amounts_;
  gather::Documents<DocumentsReader> gather_;
  std::string key_;
  std::unordered_map<uint64_t, std::string> periods_;  // each posting's Period, by its ID's digest
  std::unordered_set<uint64_t> two_periods_;
  std::vector<Move> moves_;  // by posting, partner and account
  std::unordered_set<std::string> listed_;            // "C id account", "S id account"
  std::unordered_set<std::string> partner_accounts_;  // "C account", "S account"
  // Each invoice's document (section, partner, type, number) by its
  // TransactionID: an ID stands for one document.
  std::unordered_map<uint64_t, std::pair<uint64_t, std::string>> document_of_;
  rules::PostingRuns<std::string> runs_;  // "Invoice N of customer C on account A, TransactionID 'T'"
};

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;

constexpr size_t kMostSchemaFaults = 50;

// The schema's complaints, as "line N: message", the first few of them.
struct SchemaFaults {
  std::vector<std::string> lines;
  size_t more = 0;
};

template <class Error>
void collect_schema_fault(void* sink, Error* e) {
  auto* f = static_cast<SchemaFaults*>(sink);
  if (f->lines.size() >= kMostSchemaFaults) {
    ++f->more;
    return;
  }
  std::string m = e->message ? e->message : "";
  while (!m.empty() && m.back() == '\n') m.pop_back();
  f->lines.push_back("line " + std::to_string(e->line) + ": " + m);
}

// The published schema, read to check a file of namespace `ns`: it declares
// the test form's namespace, taken here for the production one when the
// file has it (as the authority's validator swaps the file's).
xmlSchemaPtr load_schema(const std::string& path, bool production, std::string& fault) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  if (!in || text.empty()) {
    fault = "schema " + path + " not read";
    return nullptr;
  }
  if (production) {
    const std::string from = kTestNamespace, to = kProductionNamespace;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size()));
  if (!pctx) {
    fault = "schema " + path + " not read";
    return nullptr;
  }
  xmlSchemaSetParserStructuredErrors(pctx, [](void*, auto) {}, nullptr);
  xmlSchemaPtr schema = xmlSchemaParse(pctx);
  xmlSchemaFreeParserCtxt(pctx);
  if (!schema) fault = "schema " + path + " not read";
  return schema;
}

using common::test_namespace;

// The checks fed by libxml2's SAX2 parser, the schema's validator plugged
// in between (it sees every event before the checks do): no tree is built,
// each element's name is taken as the schema numbers it (a name the
// schema has not as one no check asks for), and a text is handed over
// once its element ends (a text of blanks alone is none; an element with
// no text at all hands over an empty one).
class Driver {
 public:
  explicit Driver(unsigned checks)
      : books_(books_out_, path_),
        references_(reference_faults_, path_, checks & kNames),
        documents_(document_faults_, path_, checks),
        with_books_(checks & kBooks),
        with_references_(checks & kReferences),
        with_documents_(checks & (kDocuments | kAmounts)) {}

  static void on_start(void* self, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                       int, const xmlChar**) {
    Driver& d = *static_cast<Driver*>(self);
    d.start(d.number(reinterpret_cast<const char*>(name)));
  }
  static void on_end(void* self, const xmlChar*, const xmlChar*, const xmlChar*) { static_cast<Driver*>(self)->end(); }
  static void on_text(void* self, const xmlChar* text, int n) {
    Driver& d = *static_cast<Driver*>(self);
    d.text_.append(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
  }

  // Into `out`, after the schema's faults.
  void finish(D406Readback& out) {
    if (with_books_) {
      books_.finish();
      for (std::string& e : books_out_.errors) out.errors.push_back(std::move(e));
      out.accounts = books_out_.accounts;
      out.transactions = books_out_.transactions;
      out.debit = books_out_.debit;
      out.credit = books_out_.credit;
      out.foreign_purchase_lines = books_out_.foreign_purchase_lines;
      out.partners = books_out_.partners;
    }
    if (with_references_) {
      references_.finish();
      for (std::string& e : reference_faults_) out.errors.push_back(std::move(e));
    }
    if (with_documents_) {
      documents_.finish();
      for (std::string& e : document_faults_) out.errors.push_back(std::move(e));
    }
  }

 private:
  static constexpr Name kUnknown = gather::kAbsent - 1;  // an element the schema does not name

  // The number of an element's local name. The parser hands each name over
  // from its dictionary, the same text at the same address: the last one
  // seen at an address is taken again where the text is the same.
  Name number(const char* local) {
    Seen& seen = seen_[(reinterpret_cast<uintptr_t>(local) >> 3) % kSeen];
    if (seen.at != local || std::strcmp(seen.text.c_str(), local) != 0) {
      const Name n = scan::name_id(local);
      seen = {local, local, n ? n : kUnknown};
    }
    return seen.name;
  }

  void start(Name name) {
    flush_text();
    if (with_books_) books_.element_start(name);
    if (with_references_) references_.element_start(name);
    if (with_documents_) documents_.element_start(name);
    path_.push_back(name);
    leaf_ = true;
  }
  void end() {
    if (leaf_) {
      // A leaf: its text, or an empty one when it holds nothing.
      if (text_.empty() || !blank(text_)) deliver();
    } else {
      flush_text();
    }
    text_.clear();
    leaf_ = false;
    const Name name = gather::last(path_);
    if (with_documents_) documents_.element_end(name);
    if (with_references_) references_.element_end();
    if (!path_.empty()) path_.pop_back();
    if (with_books_) books_.element_end(name);
  }
  // Text before a child element or an end: handed over unless blank.
  void flush_text() {
    if (!text_.empty() && !blank(text_)) deliver();
    text_.clear();
  }
  void deliver() {
    const std::string_view value = text_;
    if (with_books_) books_.text(value);
    if (with_references_) references_.text(value);
    if (with_documents_) documents_.text(value);
  }
  static bool blank(std::string_view t) {
    for (char c : t)
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
  }

  struct Seen {
    const char* at = nullptr;
    std::string text;
    Name name = kUnknown;
  };
  static constexpr size_t kSeen = 509;
  std::vector<Seen> seen_ = std::vector<Seen>(kSeen);
  Path path_;
  std::string text_;
  bool leaf_ = false;
  D406Readback books_out_;
  BooksReader books_;
  std::vector<std::string> reference_faults_, document_faults_;
  ReferenceReader references_;
  DocumentsReader documents_;
  const bool with_books_, with_references_, with_documents_;
};

void no_fault(void*, xmlErrorPtr) {}

// The line the parser stands on, for a fault the validator finds: it has
// no tree to ask, and an element's fault is found as its tag is read.
int parser_line(void* ctxt, const char** file, unsigned long* line) {
  if (file) *file = nullptr;
  if (line) *line = static_cast<unsigned long>(xmlSAX2GetLineNumber(ctxt));
  return 0;
}

// Streams a document through the checks: `feed` hands the parser the
// document's bytes a piece at a time (false when they could not be read).
D406Readback read_back(const std::function<bool(xmlParserCtxtPtr)>& feed, unsigned checks,
                       const std::string& schema_path, bool production) {
  D406Readback out;
  SchemaFaults schema_faults;
  xmlSchemaPtr schema = nullptr;
  xmlSchemaValidCtxtPtr vctx = nullptr;
  xmlSchemaSAXPlugPtr plug = nullptr;
  Driver driver(checks);
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = Driver::on_start;
  sax.endElementNs = Driver::on_end;
  sax.characters = Driver::on_text;
  sax.cdataBlock = Driver::on_text;
  sax.serror = no_fault;
  xmlSAXHandlerPtr handler = &sax;
  void* user = &driver;
  if (checks & kSchema) {
    std::string fault;
    schema = load_schema(schema_path, production, fault);
    if (!schema) {
      out.errors.push_back(fault);
    } else {
      vctx = xmlSchemaNewValidCtxt(schema);
      xmlSchemaSetValidStructuredErrors(vctx, collect_schema_fault, &schema_faults);
      plug = xmlSchemaSAXPlug(vctx, &handler, &user);
      if (!plug) out.errors.push_back("schema " + schema_path + " not used");
    }
  }
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(handler, user, nullptr, 0, nullptr);
  if (ctxt && vctx) xmlSchemaValidateSetLocator(vctx, parser_line, ctxt);
  bool read = ctxt != nullptr;
  bool well_formed = false;
  if (ctxt) {
    xmlCtxtUseOptions(ctxt, kParseOptions);
    read = feed(ctxt);
    if (read) xmlParseChunk(ctxt, nullptr, 0, 1);
    well_formed = read && ctxt->wellFormed;
    // A DOCTYPE's internal subset leaves the parser a document of its own.
    if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc), ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
  }
  const bool valid = !vctx || xmlSchemaIsValid(vctx) == 1;
  if (plug) xmlSchemaSAXUnplug(plug);
  if (vctx) xmlSchemaFreeValidCtxt(vctx);
  if (schema) xmlSchemaFree(schema);
  if (!read) {
    out.errors.push_back("not read");
    return out;
  }
  if (!well_formed) {
    out.errors.push_back("not well formed");
    return out;
  }
  for (std::string& f : schema_faults.lines) out.errors.push_back("schema: " + f);
  if (schema_faults.more) out.errors.push_back("schema: ... and " + std::to_string(schema_faults.more) + " more");
  if (!valid && schema_faults.lines.empty()) out.errors.push_back("schema: the file is not valid");
  driver.finish(out);
  return out;
}

// Hands the parser a piece; false once the document is known not to be
// well formed (the parser takes nothing after its first fault of form).
bool parse(xmlParserCtxtPtr ctxt, const char* bytes, size_t n) {
  xmlParseChunk(ctxt, bytes, static_cast<int>(n), 0);
  return ctxt->wellFormed;
}

}  // namespace

std::string d406_schema_path() {
  constexpr const char* kFile = kD406SchemaFile;
  if (const char* d = std::getenv("XSD_DIR"); d && *d) return std::string(d) + "/" + kFile;
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  folder = folder.substr(0, folder.find_last_of('/') + 1);
  return folder + "anaf/" + kFile;
}

bool d406_finished(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  const std::streamoff tail = std::min<std::streamoff>(size, 64);
  std::string last(static_cast<size_t>(tail), '\0');
  in.seekg(size - tail);
  in.read(last.data(), tail);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\r' || last.back() == '\n' || last.back() == '\t'))
    last.pop_back();
  constexpr std::string_view kEnd = "</AuditFile>";
  return last.size() >= kEnd.size() && last.compare(last.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

namespace {

// The file read in parts at once, where every check is asked for and the
// schema is the one the parts' reader is made for: the read-back of a
// sound file, or nothing (a file with a fault, or one not decided there,
// is read the general way, which words its faults). With
// SUITE_READBACK_CROSSCHECK set (the tests set it) the general way reads
// every file too, and a sound verdict it does not share is a fault.
std::optional<D406Readback> read_in_parts(std::string_view doc, int fd, unsigned checks, const std::string& schema,
                                          const std::function<D406Readback()>& general) {
  if (checks != kEverything || doc.empty()) return std::nullopt;
  std::ifstream in(schema, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in || !parts::known_schema(bytes.str())) return std::nullopt;
  D406Readback out;
  std::string why;
  bool sound = false;
  try {
    sound = parts::read_sound(doc, fd, !test_namespace(doc), out, &why);
  } catch (const std::exception& e) {  // no thread or memory to be had: the general way, in one
    why = e.what();
  }
  const char* cross = std::getenv("SUITE_READBACK_CROSSCHECK");
  if (!cross || !*cross) return sound ? std::optional<D406Readback>(out) : std::nullopt;
  D406Readback back = general();
  if (sound && (!back.errors.empty() || back.accounts != out.accounts || back.transactions != out.transactions ||
                back.debit != out.debit || back.credit != out.credit ||
                back.foreign_purchase_lines != out.foreign_purchase_lines || back.partners != out.partners))
    back.errors.insert(back.errors.begin(), "the read in parts found the file sound, the general read did not");
  if (!sound && back.errors.empty()) std::fprintf(stderr, "read-back: not decided in parts: %s\n", why.c_str());
  return back;
}

}  // namespace

namespace {

D406Readback general_file(const std::string& path, unsigned checks, const std::string& schema) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return D406Readback{{"not read"}};
  // Read in pieces of 1 MB: the parser keeps only what it has not taken.
  std::vector<char> buffer(1 << 20);
  ssize_t got = ::read(fd, buffer.data(), buffer.size());
  const bool production =
      got <= 0 || !test_namespace(std::string_view(buffer.data(), std::min<size_t>(static_cast<size_t>(got), 4096)));
  D406Readback out = read_back(
      [&](xmlParserCtxtPtr ctxt) {
        for (; got > 0; got = ::read(fd, buffer.data(), buffer.size()))
          if (!parse(ctxt, buffer.data(), static_cast<size_t>(got))) return true;
        return got == 0;
      },
      checks, schema, production);
  ::close(fd);
  return out;
}

D406Readback general_text(const std::string& xml, unsigned checks, const std::string& schema) {
  const bool production = !test_namespace(std::string_view(xml).substr(0, 4096));
  return read_back(
      [&](xmlParserCtxtPtr ctxt) {
        constexpr size_t kPiece = 1 << 20;
        for (size_t at = 0; at < xml.size(); at += kPiece)
          if (!parse(ctxt, xml.data() + at, std::min(kPiece, xml.size() - at))) return true;
        return true;
      },
      checks, schema, production);
}

}  // namespace

D406Readback read_d406_file(const std::string& path, unsigned checks, const std::string& schema) {
  if (checks == kEverything) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
      const size_t size = static_cast<size_t>(st.st_size);
      void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map != MAP_FAILED) {
        const std::string_view doc(static_cast<const char*>(map), size);
        std::optional<D406Readback> back =
            read_in_parts(doc, fd, checks, schema, [&] { return general_file(path, checks, schema); });
        ::munmap(map, size);
        ::close(fd);
        if (back) return *back;
      } else {
        ::close(fd);
      }
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  return general_file(path, checks, schema);
}

bool d406_schema_sound(const std::string& path, const std::string& schema, uint64_t* newlines) {
  std::ifstream in(schema, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in || !parts::known_schema(bytes.str())) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool sound = false;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    const size_t size = static_cast<size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      const std::string_view doc(static_cast<const char*>(map), size);
      try {
        sound = parts::schema_sound(doc, fd, !test_namespace(doc), nullptr, newlines);
      } catch (const std::exception&) {  // no thread or memory to be had: not decided here
        sound = false;
      }
      ::munmap(map, size);
    }
  }
  ::close(fd);
  return sound;
}

D406Readback read_d406_text(const std::string& xml, unsigned checks, const std::string& schema) {
  if (std::optional<D406Readback> back =
          read_in_parts(xml, -1, checks, schema, [&] { return general_text(xml, checks, schema); }))
    return *back;
  return general_text(xml, checks, schema);
}

}  // namespace readback
