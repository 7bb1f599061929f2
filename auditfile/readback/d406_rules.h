// The D406 read-back's rules, each written once with the words of its
// fault: the general reader (libxml2, every fault worded) and the read in
// parts (a verdict, its first fault) take the same figures from the
// elements (d406_gather.h), keep them each in its own way (in one pass;
// by thread and part, joined at the end) and hand them here. A rule adds
// its faults to a list, in the order the general reader shows them; the
// read in parts stops at the first.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "auditfile/readback/d406_readback_common.h"

namespace readback::rules {

using common::Amount;
using common::TaxBlock;
using Faults = std::vector<std::string>;

// An account's or partner's balances, debit less credit; none where the
// file gives no such element.
struct Balances {
  std::optional<Amount> opening, closing;
};

// ---- amounts and the master data ----

std::string no_amount(std::string_view value);
std::string account_twice(std::string_view id);
// `side`: 'C' or 'S'.
std::string partner_twice(char side, std::string_view id, std::string_view account);
// An AccountID no Account of the file has: of an entry line, else of an
// invoice line.
std::string no_account(std::string_view id, bool entry_line);
std::string no_rate(std::string_view type, std::string_view code);
std::string registration(bool customer, std::string_view id, std::string_view registration);
std::string listed_twice(bool customer, std::string_view id, std::string_view account);
std::string not_in_master_data(bool customer, std::string_view id);
std::string not_in_tax_table(std::string_view type, std::string_view code);
// A line's TaxPercentage is the rate its code has in the TaxTable (the
// texts compared as amounts: "21" is "21.00"); a line without one is not
// held to it; an entry of a flat rate lists 0.
bool listed_percentage(std::string_view line, std::string_view listed);
std::string other_percentage(std::string_view type, std::string_view code, std::string_view line,
                             std::string_view listed);
// A sales (`side` 'C') or purchase invoice whose partner the master data
// does not list on the invoice's account.
std::string unlisted_invoice_partner(char side, std::string_view id, std::string_view account);

// ---- the books ----

// NumberOfEntries, TotalDebit and TotalCredit (as written) are the
// Transactions' count and their lines' sums, exactly.
void header_totals(std::string_view entries, std::string_view total_debit, std::string_view total_credit,
                   uint64_t transactions, Amount debit, Amount credit, Faults& faults);

// Each account rolls forward through its entry lines; the accounts'
// openings and closings each add up to nothing.
class AccountsRollForward {
 public:
  void account(std::string_view id, const Balances& a, Amount moved, Faults& faults);
  void finish(Faults& faults) const;

 private:
  Amount openings_ = 0, closings_ = 0;
  bool balanced_ = false;  // some account has both balances
};

// A foreign supplier's entry line with a tax base carries the tax block of
// one of its invoice's lines. `blocks`: the invoice's lines' blocks (of
// TaxBlock or of pointers to them), null where the file has no such
// invoice. Whether the line was matched to an invoice.
std::string foreign_without_invoice(std::string_view supplier, std::string_view document);
std::string foreign_block(std::string_view supplier, std::string_view document, const TaxBlock& block,
                          const std::vector<const TaxBlock*>& blocks);
inline const TaxBlock& deref(const TaxBlock& b) { return b; }
inline const TaxBlock& deref(const TaxBlock* b) { return *b; }
template <class Blocks>
bool foreign_line(std::string_view supplier, std::string_view document, const TaxBlock& block, const Blocks* blocks,
                  Faults& faults) {
  if (!blocks) {
    faults.push_back(foreign_without_invoice(supplier, document));
    return false;
  }
  std::vector<const TaxBlock*> of;
  bool found = false;
  for (const auto& b : *blocks) {
    const TaxBlock& held = deref(b);
    found = found || held == block;
    of.push_back(&held);
  }
  if (!found) faults.push_back(foreign_block(supplier, document, block, of));
  return true;
}

// Each partner of the master data has both balances and rolls forward
// through the entry lines naming it on its account; the partners under an
// account add up to it at both ends.
class PartnersAddUp {
 public:
  // `side` 'C' or 'S'; `moved`: its entry lines' debit less credit.
  void partner(char side, std::string_view id, std::string_view account, const Balances& b, Amount moved,
               Faults& faults);
  // `account_of(id)`: the Account of that AccountID, null where the file
  // has none.
  template <class AccountOf>
  void against_accounts(AccountOf account_of, Faults& faults) const {
    for (const auto& [key, sum] : by_account_) {
      const std::string_view id = std::string_view(key).substr(2);
      const Balances* a = account_of(id);
      against(key[0], id, sum, a, faults);
    }
  }

 private:
  void against(char side, std::string_view id, const Balances& sum, const Balances* account, Faults& faults) const;
  std::map<std::string, Balances> by_account_;  // "C account", "S account": the partners' sums
};

// ---- the postings and the documents ----

// An entry line on an account the master data lists partners on names a
// partner listed there. `on_account(side, account)`: whether side's
// partners are listed on that account; `listed(side, id, account)`.
template <class OnAccount, class Listed>
bool names_listed_partner(std::string_view account, std::string_view customer, std::string_view supplier,
                          OnAccount on_account, Listed listed) {
  const bool customers = on_account('C', account), suppliers = on_account('S', account);
  if (!customers && !suppliers) return true;
  return (customers && listed('C', customer, account)) || (suppliers && listed('S', supplier, account));
}
std::string unlisted_line_partner(std::string_view transaction, Amount amount, std::string_view account,
                                  std::string_view customer, std::string_view supplier);

// The key of what a posting moves on an account, for a partner (`side`
// 'C', 'S') or for none ('N'), as a digest; `buffer` is where it is made.
uint64_t posting_key(std::string& buffer, std::string_view transaction, char side, std::string_view partner,
                     std::string_view account);

// The keys an entry line moves: its customer's, its supplier's, or (a line
// of no partner: a salary paid, cash to the bank) none's.
template <class Push>
void entry_line_keys(std::string& buffer, std::string_view transaction, std::string_view customer,
                     std::string_view supplier, std::string_view account, Push push) {
  const bool c = common::names_partner(customer), s = common::names_partner(supplier);
  if (c) push(posting_key(buffer, transaction, 'C', customer, account));
  if (s) push(posting_key(buffer, transaction, 'S', supplier, account));
  if (!c && !s) push(posting_key(buffer, transaction, 'N', {}, account));
}

// Whose a document's line is: an invoice's its partner's; a payment line's
// its supplier's where it names one and no customer, else its customer's,
// else none's ('N'). No side (0) where the line is nobody's to check.
struct LineOwner {
  char side = 0;
  std::string_view partner;
};
LineOwner line_owner(bool payment, char invoice_side, std::string_view invoice_partner, std::string_view customer,
                     std::string_view supplier);

// What a run of one posting's document lines wants it to move: each line
// moves its account on its own side (an invoice's as its partner's
// document, a payment's DebitCreditIndicator), so that a line on the side
// its account does not move in the posting is a fault.
std::string document_moves(std::string_view what, Amount want, Amount moved);

// The document lines of the postings, in file order: the lines of one
// posting's documents of one kind (an invoice's lines, a note's payments)
// that follow each other make a run, which a section's end also closes;
// what a run's lines want of each key (posting, partner, account) its
// posting moves, else the runs of that key that did not match alone must
// together. `What`: what a fault names a key by (nothing, where only the
// verdict is asked for), made by `what()` for a key's first line in a
// run; `moved_by(key)`: what the posting moves.
template <class What>
class PostingRuns {
 public:
  template <class MakeWhat, class MovedBy>
  void line(uint64_t posting, bool payment, uint64_t key, Amount amount, MakeWhat what, MovedBy moved_by) {
    if (open_ && (posting != posting_ || payment != payment_)) close(moved_by);
    open_ = true;
    posting_ = posting;
    payment_ = payment;
    for (Entry& e : run_)
      if (e.key == key) {
        e.amount += amount;
        return;
      }
    run_.push_back({key, amount, what()});
  }
  template <class MovedBy>
  void close(MovedBy moved_by) {
    for (const Entry& e : run_) {
      if (moved_by(e.key) == e.amount) continue;
      auto [at, first] = pending_.try_emplace(e.key, Pending{e.amount, e.what});
      if (!first) at->second.amount += e.amount;
    }
    run_.clear();
    open_ = false;
  }
  // `fault(what, want, moved)` for each key whose runs do not match.
  template <class MovedBy, class Fault>
  void finish(MovedBy moved_by, Fault fault) {
    close(moved_by);
    for (const auto& [key, p] : pending_) {
      const Amount moved = moved_by(key);
      if (moved != p.amount) fault(p.what, p.amount, moved);
    }
  }

 private:
  struct Entry {
    uint64_t key;
    Amount amount;  // signed: debit less credit
    What what;
  };
  struct Pending {
    Amount amount;  // signed: debit less credit
    What what;
  };
  bool open_ = false, payment_ = false;
  uint64_t posting_ = 0;
  std::vector<Entry> run_;
  std::unordered_map<uint64_t, Pending> pending_;
};

// One Period a posting; each document's TransactionID a posting; an
// invoice's TransactionID one document.
std::string two_periods(std::string_view transaction, std::string_view period, std::string_view other);
std::string unposted(std::string_view document, std::string_view id);
std::string two_documents(std::string_view id, std::string_view document, std::string_view other);
// The document an invoice is, as a fault names it.
void invoice_document(std::string& into, std::string_view section, std::string_view partner, std::string_view type,
                      std::string_view number);

}  // namespace readback::rules
