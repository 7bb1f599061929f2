// The D406 read-back's rules and the words of their faults (see
// d406_rules.h): what a refusal shows, byte for byte.
#include "auditfile/readback/d406_rules.h"

#include <cstdio>

namespace readback::rules {

namespace {

// Whatever is not 'C' is worded as a supplier, so a caller must not hand in the 'N' that
// line_owner() uses for a line of no partner.
const char* side_name(char side) { return side == 'C' ? "Customer" : "Supplier"; }

// The messages are built with operator+ on std::string, which does not take a string_view before
// C++26; hence the copy.
std::string text(std::string_view v) { return std::string(v); }

}  // namespace

std::string no_amount(std::string_view value) { return "amount '" + text(value) + "' is no amount"; }

std::string account_twice(std::string_view id) { return "Account " + text(id) + " twice"; }

std::string partner_twice(char side, std::string_view id, std::string_view account) {
  return std::string(side_name(side)) + " " + text(id) + " on account " + text(account) + " twice in the master data";
}

std::string no_account(std::string_view id, bool entry_line) {
  return "AccountID '" + text(id) + (entry_line ? "' of GeneralLedgerEntries" : "' of an invoice line") +
         " is no Account of the file";
}

std::string no_rate(std::string_view type, std::string_view code) {
  return "TaxTable " + text(type) + "/" + text(code) + " has no rate";
}

std::string registration(bool customer, std::string_view id, std::string_view registration) {
  return std::string(customer ? "Customer " : "Supplier ") + text(id) + ": RegistrationNumber " + text(registration);
}

// An empty account leaves the last words out, so one function serves both a partner listed by
// itself and one listed per account.
std::string listed_twice(bool customer, std::string_view id, std::string_view account) {
  return std::string(customer ? "Customer " : "Supplier ") + text(id) + " listed twice" +
         (account.empty() ? "" : " on account " + text(account));
}

std::string not_in_master_data(bool customer, std::string_view id) {
  return std::string(customer ? "CustomerID " : "SupplierID ") + text(id) + " not in the master data";
}

std::string not_in_tax_table(std::string_view type, std::string_view code) {
  return "TaxType/TaxCode " + text(type) + "/" + text(code) + " not in the TaxTable";
}

// The line's empty text is let through before `listed` is looked at, so a line that states no
// percentage passes whatever the table holds. A text on either side that does not parse as an
// amount gives false, even where both texts are the same.
bool listed_percentage(std::string_view line, std::string_view listed) {
  if (line.empty()) return true;
  // An entry of a flat rate lists no percentage: its lines carry none but 0.
  const std::optional<Amount> a = common::bani(line), b = listed.empty() ? Amount{0} : common::bani(listed);
  // Both are tested for a value first: two empty optionals compare equal, so `a == b` alone would
  // accept two unreadable texts as a match.
  return a && b && *a == *b;
}

std::string other_percentage(std::string_view type, std::string_view code, std::string_view line,
                             std::string_view listed) {
  return "TaxType/TaxCode " + text(type) + "/" + text(code) + " at TaxPercentage " + text(line) +
         ": the TaxTable lists it at " + text(listed);
}

std::string unlisted_invoice_partner(char side, std::string_view id, std::string_view account) {
  return std::string(side == 'C' ? "a sales" : "a purchase") + " invoice of " + text(id) + " " + text(account) +
         " (partner, account): no such partner on that account in the master data";
}

// The three figures are checked independently, so one call can add up to three faults, in the
// order count, debit, credit.
void header_totals(std::string_view entries, std::string_view total_debit, std::string_view total_credit,
                   uint64_t transactions, Amount debit, Amount credit, Faults& faults) {
  const std::optional<Amount> n = common::bani(entries);
  // The count is read with the amount parser, which gives hundredths, so the Transactions are
  // multiplied by 100 before comparing: 12 Transactions need a text that reads as 1200. A text
  // that does not parse is a fault as well.
  if (!n || *n != static_cast<Amount>(transactions) * 100) {
    // A 64-bit count has at most 20 digits, so 24 bytes hold it with its terminator.
    char count[24];
    std::snprintf(count, sizeof count, "%llu", static_cast<unsigned long long>(transactions));
    faults.push_back("NumberOfEntries '" + text(entries) + "', the file holds " + count + " Transaction elements");
  }
  // An optional without a value is unequal to every amount, so an unreadable total is reported
  // here too, shown as written in the file.
  if (common::bani(total_debit) != debit)
    faults.push_back("TotalDebit '" + text(total_debit) + "', the debit lines add up to " + lei(debit));
  if (common::bani(total_credit) != credit)
    faults.push_back("TotalCredit '" + text(total_credit) + "', the credit lines add up to " + lei(credit));
}

// Checks one account and adds it to the sums finish() judges. With an opening of 100.00 and
// movements of -30.00 the closing must be 70.00. An account lacking either balance is passed over
// and counts in neither sum.
void AccountsRollForward::account(std::string_view id, const Balances& a, Amount moved, Faults& faults) {
  if (!a.opening || !a.closing) return;
  balanced_ = true;
  // The sums are taken before the account's own check and whatever its outcome, so an account that
  // does not roll forward still counts in the totals.
  openings_ += *a.opening;
  closings_ += *a.closing;
  if (*a.opening + moved != *a.closing)
    faults.push_back("Account " + text(id) + ": opening " + lei(*a.opening) + " + movements " + lei(moved) + " = " +
                     lei(*a.opening + moved) + ", closing " + lei(*a.closing) + " (debit balances positive)");
}

// Must come after the last account(), since the sums are partial until then; it resets nothing, so
// a further set of accounts needs a new object.
void AccountsRollForward::finish(Faults& faults) const {
  if (balanced_ && openings_ != 0)
    faults.push_back("the opening balances of the accounts add up to " + lei(openings_) + ", not 0.00");
  if (balanced_ && closings_ != 0)
    faults.push_back("the closing balances of the accounts add up to " + lei(closings_) + ", not 0.00");
}

std::string foreign_without_invoice(std::string_view supplier, std::string_view document) {
  return "document " + text(document) + " of supplier " + text(supplier) +
         " has entry lines with a tax block and no Invoice in PurchaseInvoices";
}

std::string foreign_block(std::string_view supplier, std::string_view document, const TaxBlock& block,
                          const std::vector<const TaxBlock*>& blocks) {
  // The separator is empty while `of` is, so the blocks are joined by ", " without a leading one.
  // They keep the order of `blocks`, and equal ones are repeated.
  std::string of;
  for (const TaxBlock* b : blocks) of += (of.empty() ? "" : ", ") + b->text();
  return "entry line of document " + text(document) + " of supplier " + text(supplier) + ": tax block " +
         block.text() + ", the invoice's " + of + " (code/rate/base/tax)";
}

// Checks one partner and adds its balances to the sum of its side and account, which
// against_accounts() later holds against the Account. All partners must therefore be handed in
// before that call.
void PartnersAddUp::partner(char side, std::string_view id, std::string_view account, const Balances& b,
                            Amount moved, Faults& faults) {
  if (!b.opening || !b.closing) {
    // The partner is left out of the account's sum from here on, so the account may afterwards
    // show a difference that comes from this same gap.
    faults.push_back(std::string(1, side) + " " + text(id) + " " + text(account) +
                     ": no opening or closing balance in the master data");
    return;
  }
  // The key is the side, one space and the account; against_accounts() reads the side from key[0]
  // and cuts two characters off to get the account back, so this layout and that cut must change
  // together. As the map is ordered, customers' accounts come before suppliers' in the faults.
  Balances& sum = by_account_[std::string(1, side) + " " + text(account)];
  // Opening and closing are set together, so an entry of the map has both; against() relies on
  // that when it dereferences them unchecked.
  sum.opening = sum.opening.value_or(0) + *b.opening;
  sum.closing = sum.closing.value_or(0) + *b.closing;
  // An opening of 100.00 and a closing of 150.00 want entry lines that move 50.00, debit less
  // credit.
  const Amount want = *b.closing - *b.opening;
  if (moved != want)
    faults.push_back(std::string(side_name(side)) + " " + text(id) + " on account " + text(account) +
                     ": its entry lines move " + lei(moved) + ", its master data " + lei(want) + " (debit positive)");
}

void PartnersAddUp::against(char side, std::string_view id, const Balances& sum, const Balances* account,
                            Faults& faults) const {
  const std::string who = std::string("the ") + (side == 'C' ? "customers" : "suppliers") + " on account " + text(id);
  if (!account) {
    faults.push_back(who + ": no such Account in the file");
    return;
  }
  // An Account without both balances gives nothing to compare with, so no fault is added for it
  // here.
  if (!account->opening || !account->closing) return;
  if (*sum.opening != *account->opening)
    faults.push_back(who + " open at " + lei(*sum.opening) + ", the account at " + lei(*account->opening) +
                     " (debit positive)");
  if (*sum.closing != *account->closing)
    faults.push_back(who + " close at " + lei(*sum.closing) + ", the account at " + lei(*account->closing) +
                     " (debit positive)");
}

std::string unlisted_line_partner(std::string_view transaction, Amount amount, std::string_view account,
                                  std::string_view customer, std::string_view supplier) {
  return "Transaction " + text(transaction) + ": its line of " + lei(amount) + " on account " + text(account) +
         " names no partner listed on it (CustomerID '" + text(customer) + "', SupplierID '" + text(supplier) + "')";
}

uint64_t posting_key(std::string& buffer, std::string_view transaction, char side, std::string_view partner,
                     std::string_view account) {
  // The separators keep neighbouring fields apart: without them partner "1" on account "23" and
  // partner "12" on account "3" would give the same key. The side needs none after it, being one
  // character. The views must not point into `buffer`, which is overwritten first.
  buffer.assign(transaction).append(1, '\x1f').append(1, side).append(partner).append(1, '\x1f').append(account);
  return common::digest(buffer);
}

LineOwner line_owner(bool payment, char invoice_side, std::string_view invoice_partner, std::string_view customer,
                     std::string_view supplier) {
  LineOwner owner{invoice_side, invoice_partner};
  // For a payment the two invoice arguments are replaced; for an invoice the customer and supplier
  // are not looked at.
  if (payment) {
    // The supplier owns the line just where no customer is named; a line naming both goes to the
    // customer.
    const bool by_supplier = common::names_partner(supplier) && !common::names_partner(customer);
    owner = {by_supplier ? 'S' : 'C', by_supplier ? supplier : customer};
    if (!common::names_partner(owner.partner)) owner = {'N', {}};
  }
  // An empty partner is right for 'N' but leaves a customer's or supplier's line with nobody to
  // check, so its side becomes 0.
  if (!owner.side || (owner.side != 'N' && owner.partner.empty())) owner.side = 0;
  return owner;
}

std::string document_moves(std::string_view what, Amount want, Amount moved) {
  return text(what) + " (" + lei(want) + "), its Transaction moves it by " + lei(moved);
}

std::string two_periods(std::string_view transaction, std::string_view period, std::string_view other) {
  return "Transaction " + text(transaction) + ": in Period " + text(period) + " and in Period " + text(other);
}

std::string unposted(std::string_view document, std::string_view id) {
  return text(document) + ": TransactionID '" + text(id) + "' is no Transaction of GeneralLedgerEntries";
}

std::string two_documents(std::string_view id, std::string_view document, std::string_view other) {
  return "TransactionID '" + text(id) + "' stands for " + text(document) + " and for " + text(other);
}

// Writes into the caller's string so that its memory can be reused from one invoice to the next;
// none of the views may point into `into`, since assign() overwrites it before the later parts are
// read.
void invoice_document(std::string& into, std::string_view section, std::string_view partner, std::string_view type,
                      std::string_view number) {
  into.assign(section).append(" ").append(partner).append(" type ").append(type).append(" no ").append(number);
}

}  // namespace readback::rules
