// The GeneralLedgerAccounts section: the unit's account archive added up by
// the rows of the standard chart, then one Account line per row with
// balances or turnover, each with its opening and closing balance.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "reference/chart.h"
#include "auditfile/ledger/d406_file.h"

namespace ledger {

// The reference tables, named as the ledger code has always named them.
using namespace ::reference;

// Which pair of balances a row gets and what they measure.
enum class BalanceRule : uint8_t {
  Monthly,    // pair by account type; the month's opening and closing
  Quarterly,  // pair by account type; the quarter's opening and closing
  Sign,       // pair by the sign of the balance at the start of the month
};

// The sums of one chart row, in hundredths.
struct ChartSums {
  bool named = false;             // a journal line of the file names the account
  double od = 0, oc = 0;          // year opening, debit and credit
  double dm = 0, cm = 0;          // turnover of months 1 to m
  double dp = 0, cp = 0;          // turnover of months 1 to m - 1
  double dq[3] = {}, cq[3] = {};  // turnover of months 1 to 3, 1 to 6, 1 to 9
};

// An account below the level of its chart row (44281 of row 4428): the
// journals post it under its own symbol, so it is listed at its own level,
// with the row's type and description, and its amounts are not the row's.
struct AnalyticSums {
  uint32_t account;  // packed_account_code
  int16_t row;       // its chart row
  ChartSums sums;
};

struct ChartTotals {
  ChartSums rows[kChartRows];          // the accounts whose symbol is the row's
  bool row_held[kChartRows] = {};      // the archive holds the row's own account
  std::vector<AnalyticSums> analytics;  // by row, then by code; one per code
};

// Reads the account archive folder + name and adds each account (empty
// records and accounts of classes 8 and 9 left out) to the chart row whose
// digits begin its symbol, for month m: to the row's own sums when its
// symbol is the row's, else to its own analytic sums. Every account of the
// archive is so counted in one listed row only. An account that joins no
// row and has a year opening or turnover up to the month stops the program
// (refuse_account_not_in_chart) after its turnover is shown, before any
// file is written: left out, its balances would be missing from the file
// while its entries name it. One with neither is passed over.
void join_archive(const char* folder, const char* name, unsigned month, ChartTotals& totals);

// A note of the month that a file covering part of it leaves out, in the
// sums its accounts are counted in (a row's, or an analytic account's own,
// as join_archive counts them): a note dated before the file's first day
// moves into the opening balance (`before`), any other leaves the closing
// one; so that every account rolls forward through the entries written.
// (The month's sign rule: opening from the turnover before the period,
// closing from the turnover up to its end.)
void leave_out_note(ChartTotals& totals, uint32_t debit, uint32_t credit, double amount, bool before);

// Whether an account joins a row of the standard chart (class 8 and 9
// accounts do not).
bool in_chart(uint32_t account);
// The chart accounts an account the chart lacks may be posted to: those
// whose symbol begins with the longest beginning of its own any chart
// account has ("2671-2679" for 267).
std::string chart_accounts_for(uint32_t account);
// Stops the program (code 1): the account (packed_account_code) is not in
// the chart, with the accounts it may be posted to.
[[noreturn]] void refuse_account_not_in_chart(uint32_t account);

// An account a journal line of the file names (a note giving a row): it is
// listed even when its balances and its turnover are nothing (a document
// and its storno in one month), with balances of 0.00 that the lines roll
// forward. An account of class 8 or 9, or of no chart row, changes nothing.
void name_account(ChartTotals& totals, uint32_t account);

// Whether an account joined from the archive has neither balance nor
// turnover: only then can a journal line name an account the section would
// leave out.
bool any_unmoved(const ChartTotals& totals);

// Writes the section for month m (a quarter's last month under the
// quarterly rule): each row with balances or turnover or named, then its
// analytic accounts with balances or turnover or named.
void write_accounts(const HeaderStyle& style, const ChartEdition& chart, BalanceRule rule, unsigned month,
                    const ChartTotals& totals);

}  // namespace ledger
