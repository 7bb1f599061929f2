// Books closed into 121 at each month's end.
#include "builders/closed_books.h"

#include <map>

namespace builders {

namespace {

bool result_account(const std::string& symbol) { return !symbol.empty() && (symbol[0] == '6' || symbol[0] == '7'); }

// The postings and, after each month's, the closing of every class 6 and 7
// account of that month into 121 (one note per account, by its net).
std::vector<Posting> with_closings(const ClosedBooks& books) {
  std::vector<Posting> out;
  for (int m = 1; m <= 12; ++m) {
    // Both containers start afresh each month, so a month is closed on its own postings alone.
    std::map<std::string, double> net;  // debit less credit of the month
    // The map sorts by symbol; this list keeps the order of first appearance, which the closing
    // notes follow.
    std::vector<std::string> order;
    for (const Posting& p : books.postings) {
      if (p.month != m) continue;
      out.push_back(p);
      for (const auto& [symbol, sign] : {std::pair{p.debit, 1.0}, std::pair{p.credit, -1.0}}) {
        if (!result_account(symbol)) continue;
        // This test must come before the next line, which creates the entry.
        if (!net.count(symbol)) order.push_back(symbol);
        net[symbol] += sign * p.lei;
      }
    }
    for (const std::string& symbol : order) {
      const double n = net[symbol];
      // A 607 debited with 600 nets to 600 and is closed by 121 = 607; a 707 credited with 1000
      // nets to -1000 and is closed by 707 = 121. A net of exactly 0 gets no note.
      if (n > 0) out.push_back({m, "121", symbol, n});
      if (n < 0) out.push_back({m, symbol, "121", -n});
    }
  }
  return out;
}

}  // namespace

std::vector<Account> closed_accounts(const ClosedBooks& books) {
  std::vector<Account> accounts;
  std::map<std::string, size_t> at;
  // The map holds indexes because the vector may move as it grows. For the same reason a returned
  // reference is good only until the next call.
  auto of = [&](const std::string& symbol) -> Account& {
    auto found = at.find(symbol);
    if (found == at.end()) {
      found = at.emplace(symbol, accounts.size()).first;
      accounts.push_back({.symbol = symbol});
    }
    return accounts[found->second];
  };
  for (const auto& [symbol, balance] : books.opening) {
    Account& a = of(symbol);
    (balance > 0 ? a.opening_debit : a.opening_credit) += balance > 0 ? balance : -balance;
  }
  for (const Posting& p : with_closings(books)) {
    // with_closings passes on months 1 to 12 only, so the index stays within 0 to 11.
    of(p.debit).debit[static_cast<size_t>(p.month - 1)] += p.lei;
    of(p.credit).credit[static_cast<size_t>(p.month - 1)] += p.lei;
  }
  return accounts;
}

void write_closed_books(const UnitFiles& unit, const ClosedBooks& books) {
  write_account_archive(unit, closed_accounts(books));
  const std::vector<Posting> all = with_closings(books);
  for (int m = 1; m <= 12; ++m) {
    // Numbering restarts at 1 in each month, with the closing notes after the postings.
    std::vector<Note> notes;
    for (const Posting& p : all)
      if (p.month == m) notes.push_back({.number = static_cast<uint16_t>(notes.size() + 1), .debit = p.debit, .credit = p.credit, .lei = p.lei});
    if (!notes.empty()) write_journal(unit, m, notes);
  }
}

}  // namespace builders
