// The work lists of the statements' imports from the ledger, shared by the
// annual and the interim programs: account symbols, balance and turnover
// entries in whole lei, the arena's bound, month sums and the mapping kinds.
#pragma once
#include <cstdint>
#include <cstdlib>

namespace annual {

// A symbol: nine characters, blank-padded, NUL-terminated.
struct Symbol {
  char text[10];
};
Symbol symbol_of(uint32_t code);

struct BalanceEntry {
  Symbol account;
  double opening_debit, opening_credit, total_debit, total_credit;  // lei
};
struct TurnoverEntry {
  Symbol account;
  double net;  // net turnover of months 1 to ILUNA in the account's own direction (net_turnover)
};

// The lists are bounded as the system's arena bounds them: beyond it the
// allocation message, never a count that wraps.
void check_room(uint64_t entries, unsigned entry_size);

// a[from] + ... + a[to].
double sum_months(const double* a, unsigned from, unsigned to);

// What a mapping line of `kind` adds to its cell: kind 3 the amount with
// its sign (-3 its opposite); the others a positive amount only, added for
// a positive kind and subtracted for a negative one, and nothing else.
inline double amount_by_kind(int kind, double amount) {
  if (std::abs(kind) != 3 && amount <= 0) return 0;
  return kind > 0 ? amount : -amount;
}

// What a balance-sheet mapping line of `kind` adds for an account whose
// signed debit balance is `debit_balance`: the credit kinds (2, -2) read
// the balance the other way round.
inline double balance_by_kind(int kind, double debit_balance) {
  return amount_by_kind(kind, std::abs(kind) == 2 ? -debit_balance : debit_balance);
}

}  // namespace annual
