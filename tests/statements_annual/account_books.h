// The books of the statements' account checks, closed into 121 at each
// month's end: every account whose row the statements once missed or
// counted twice, on books that balance. In lei:
//  opening: bank 5121 203,000; capital 1012 200,000; provisions 1518 3,000;
//  January: services sold 4111/704 50,000; services in progress 332/712
//    17,000 and back 1,500; subsidies 5121/7411 2,000 (of the turnover)
//    and 5121/7413 1,000; assets received from customers 5121/478 7,000
//    (deferred income); a sundry debtor 473/5121 2,000; an allowance
//    6814/491 2,000, reversed 491/7814 500; a provision reversed 1518/7812
//    1,000; services bought 628/401 10,000; profit tax 691/4411 5,000 and
//    deferred 692/4412 1,500;
//  February: services in progress decrease 712/332 2,000 (712 both signs);
//  with the loans, in January: a long-term bank loan 5121/1621 90,000, a
//    short-term one 5121/5191 20,000, the long-term loan's interest
//    666/1682 1,000;
//  with the balance-sheet accounts once left out, in January: investment
//    subsidies 5121/4751 4,000; negative goodwill 5121/2075 5,000; own
//    shares 1091/5121 6,000; other equity items 5121/1038 1,500 and
//    1033/5121 500 (a debit balance); the VAT of an invoice not yet due
//    (VAT on collection) 4111/44282 2,500; and, with the deferred green
//    certificates, 266/5121 3,000.
// Worked out: stocks (332) 13,500; receivables 50,000 + 2,000 - 1,500 =
// 50,500; bank 211,000 (321,000 with the loans); debts within a year 401
// 10,000 + 441 6,500 (+ 5191 20,000); over a year 1621 + 1682 = 91,000;
// provisions 2,000; deferred income 7,000; production in progress 17,000 -
// 1,500 - 2,000 = 13,500; profit 49,500 (48,500 with the loans' interest).
// The balance-sheet accounts add 4,000 to the bank (1,000 with the
// certificates), 9,000 to the deferred income (4,000 of it within a year)
// and take 5,000 off the equity (1,000 other items less 6,000 own shares);
// the VAT not yet due stands once, off the receivables it adds to (off the
// stocks in the large sheet), never among the debts too.
#pragma once
#include "builders/closed_books.h"

namespace annual_test {

struct BookFigures {
  bool loans;
  bool sheet_accounts, certificates;
  double bank, debts_within, debts_over, current_assets, net_current_assets, profit, capital_total;
  double other_expenses;  // 628 and, with the loans, 666
  double expenses_total;  // operating and financial, adjustments net
};

inline BookFigures book_figures(bool loans, bool sheet_accounts = false, bool certificates = false) {
  const double bank = (loans ? 321000 : 211000) + (sheet_accounts ? 4000 : 0) - (certificates ? 3000 : 0);
  const double within = loans ? 36500 : 16500, over = loans ? 91000 : 0;
  const double current = 13500 + 50500 + bank, profit = loans ? 48500 : 49500;
  const double subsidies = sheet_accounts ? 4000 : 0, equity = sheet_accounts ? -5000 : 0;
  return {loans, sheet_accounts, certificates, bank, within, over, current, current - within - 7000 - subsidies,
          profit, 200000 + profit + equity, loans ? 11000.0 : 10000.0, loans ? 11500.0 : 10500.0};
}

inline builders::ClosedBooks statement_books(bool loans, bool sheet_accounts = false, bool certificates = false) {
  builders::ClosedBooks b;
  b.opening = {{"5121", 203000}, {"1012", -200000}, {"1518", -3000}};
  b.postings = {
      {1, "4111", "704", 50000}, {1, "332", "712", 17000},  {1, "712", "332", 1500},   {1, "5121", "7411", 2000},
      {1, "5121", "7413", 1000}, {1, "5121", "478", 7000},  {1, "473", "5121", 2000},  {1, "6814", "491", 2000},
      {1, "491", "7814", 500},   {1, "1518", "7812", 1000}, {1, "628", "401", 10000},  {1, "691", "4411", 5000},
      {1, "692", "4412", 1500},  {2, "712", "332", 2000},
  };
  if (loans) {
    b.postings.push_back({1, "5121", "1621", 90000});
    b.postings.push_back({1, "5121", "5191", 20000});
    b.postings.push_back({1, "666", "1682", 1000});
  }
  if (sheet_accounts) {
    b.postings.push_back({1, "5121", "4751", 4000});
    b.postings.push_back({1, "5121", "2075", 5000});
    b.postings.push_back({1, "1091", "5121", 6000});
    b.postings.push_back({1, "5121", "1038", 1500});
    b.postings.push_back({1, "1033", "5121", 500});
    b.postings.push_back({1, "4111", "44282", 2500});
  }
  if (certificates) b.postings.push_back({1, "266", "5121", 3000});
  return b;
}

}  // namespace annual_test
