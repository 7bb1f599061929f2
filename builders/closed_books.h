// Books kept as the ledger keeps them: opening balances and postings by
// month, every class 6 and 7 account closed into 121 at each month's end.
// Written as the account archive (openings and monthly turnovers, the
// closings included) and the monthly journals (the postings and the
// closing notes), so that an import finds them as in a unit's folder.
#pragma once
#include <string>
#include <vector>

#include "builders/ledger_files.h"

namespace builders {

struct Posting {
  int month;  // 1 to 12
  std::string debit;
  std::string credit;
  double lei;
};

struct ClosedBooks {
  // Opening balances: debit positive, credit negative (they must net to 0).
  std::vector<std::pair<std::string, double>> opening;
  std::vector<Posting> postings;
};

// The archive's accounts of the books, closings into 121 included, in the
// order the symbols first appear.
std::vector<Account> closed_accounts(const ClosedBooks& books);

// Writes the year's archive and a journal for every month with a note.
void write_closed_books(const UnitFiles& unit, const ClosedBooks& books);

}  // namespace builders
