// The archive pass and the GeneralLedgerAccounts section.
#include "auditfile/ledger/accounts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "auditfile/ledger/messages.h"
#include "platform/console.h"
#include "records/account_archive.h"
#include "toolkit/account_code.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "toolkit/sort.h"

namespace ledger {
namespace {

// Account index entry: the packed code and the record's place in the
// archive (32 bits in memory, so no archive is too long to index).
struct IndexEntry {
  uint32_t code;
  uint32_t record;
};

// Chart rows by their first three digits: the first row of each, -1 for
// none. Rows are in text order, so the rows sharing three digits follow it.
struct RowsByPrefix {
  int16_t first[1000];
  char digits[kChartRows][5];
  uint8_t count[kChartRows];

  RowsByPrefix() {
    std::fill(std::begin(first), std::end(first), static_cast<int16_t>(-1));
    for (int r = kChartRows - 1; r >= 0; --r) {
      count[r] = static_cast<uint8_t>(chart_digits(conturi1[r], digits[r]));
      int p = (digits[r][0] - '0') * 100 + (digits[r][1] - '0') * 10 + (digits[r][2] - '0');
      first[p] = static_cast<int16_t>(r);
    }
  }

  // The row whose digits begin the symbol, or -1.
  int find(const char* symbol) const {
    for (int i = 0; i < 3; ++i)
      if (symbol[i] < '0' || symbol[i] > '9') return -1;
    int p = (symbol[0] - '0') * 100 + (symbol[1] - '0') * 10 + (symbol[2] - '0');
    for (int r = first[p]; r >= 0 && r < kChartRows && std::memcmp(digits[r], symbol, 3) == 0; ++r)
      if (std::memcmp(digits[r], symbol, count[r]) == 0) return r;
    return -1;
  }
};

// v[from] + ... + v[to]; 0 when to < from (the turnover before January).
double sum(const double* v, int from, int to) {
  double s = 0;
  for (int i = from; i <= to; ++i) s += v[i];
  return s;
}

void add(ChartSums& row, const account_balance_record& a, int m) {
  row.od += a.debit[0];
  row.oc += a.credit[0];
  row.dm += sum(a.debit, 1, m);
  row.cm += sum(a.credit, 1, m);
  row.dp += sum(a.debit, 1, m - 1);
  row.cp += sum(a.credit, 1, m - 1);
  for (int q = 0; q < 3; ++q) {
    row.dq[q] += sum(a.debit, 1, 3 * (q + 1));
    row.cq[q] += sum(a.credit, 1, 3 * (q + 1));
  }
}

// "Nu gasesc contul": the account, its turnover of months 1 to m and a key.
void report_unjoined(const char* symbol, const account_balance_record& a, int m) {
  char rd[40], rc[40];
  Scr2(sum(a.debit, 1, m), rd, 2);
  Scr2(sum(a.credit, 1, m), rc, 2);
  cprintf(msg::kNoChartRow, symbol);
  cprintf(msg::kNoChartRowDebit, rd);
  cprintf(msg::kNoChartRowCredit, rc);
  if (MYgetch() == 'x') plat::exit_program(0);
}

}  // namespace

void join_archive(const char* folder, const char* name, unsigned month, ChartTotals& totals) {
  // Turnover beyond December does not exist: a month past 12 sums the year;
  // month 0 has no turnover at all.
  int m = static_cast<int>(std::min(month, 12u));
  std::vector<account_balance_record> arh = read_account_archive(folder, name);
  cprintf(msg::kReading, name, static_cast<unsigned long>(arh.size()));

  // The index and the sort's second area lie in the arena.
  uint64_t need = 2ull * arh.size() * sizeof(IndexEntry);
  if (need > GOL) fail_fast(msg::kArenaTooSmall, static_cast<unsigned long>(need));
  auto* index = reinterpret_cast<IndexEntry*>(O);
  uint32_t kept = 0;
  char symbol[10];
  for (uint32_t i = 0; i < arh.size(); ++i) {
    if (arh[i].account == 0) continue;
    despachetez_cont(arh[i].account, symbol);
    if (symbol[0] == '8' || symbol[0] == '9') continue;
    index[kept++] = {arh[i].account, i};
  }
  cprintf(msg::kSorting, static_cast<unsigned long>(kept));
  sort(fc1, index, kept, sizeof(IndexEntry));

  RowsByPrefix rows;
  for (uint32_t k = 0; k < kept; ++k) {
    const account_balance_record& a = arh[index[k].record];
    despachetez_cont(a.account, symbol);
    int r = rows.find(symbol);
    if (r < 0) {
      report_unjoined(symbol, a, m);
      continue;
    }
    add(totals.rows[r], a, m);
  }
}

void write_accounts(const HeaderStyle& style, const ChartEdition& chart, BalanceRule rule, unsigned month,
                    const ChartTotals& totals) {
  put_line(style, " \t\t", "<GeneralLedgerAccounts>");
  for (int r = 0; r < kChartRows; ++r) {
    const ChartSums& s = totals.rows[r];
    if (s.od == 0 && s.oc == 0 && s.dm == 0 && s.cm == 0) continue;
    char text[121];
    chart_text(conturi1[r], chart, text);

    bool debit = text[9] == 'A';  // AccountType Activ
    double d_prior = s.dp, c_prior = s.cp;  // turnover before the period
    bool balances = true;
    if (rule == BalanceRule::Quarterly) {
      balances = month % 3 == 0 && month >= 3 && month <= 12;
      d_prior = month > 3 && balances ? s.dq[month / 3 - 2] : 0;
      c_prior = month > 3 && balances ? s.cq[month / 3 - 2] : 0;
    }
    double open, close;
    if (rule == BalanceRule::Sign) {
      // The sign of the balance at the start of the month (January: at its
      // end) chooses; each side counts only its own year opening.
      double credit_minus_debit = month == 1 ? (s.oc + s.cm) - (s.od + s.dm) : (s.oc + s.cp) - (s.od + s.dp);
      debit = credit_minus_debit < 0;
      open = debit ? s.od + s.dp - s.cp : s.oc + s.cp - s.dp;
      close = debit ? s.od + s.dm - s.cm : s.oc + s.cm - s.dm;
    } else {
      open = debit ? s.od - s.oc + d_prior - c_prior : s.oc - s.od + c_prior - d_prior;
      close = debit ? s.od - s.oc + s.dm - s.cm : s.oc - s.od + s.cm - s.dm;
    }
    char pair[200] = "";
    if (balances) {
      const char* side = debit ? "Debit" : "Credit";
      std::snprintf(pair, sizeof pair,
                    "<Opening%sBalance>%.2f</Opening%sBalance><Closing%sBalance>%.2f</Closing%sBalance>", side,
                    open * 0.01, side, side, close * 0.01, side);
    }
    put_line(style, "   \t\t\t",
             "<Account><AccountID>%4.4s</AccountID><AccountDescription>%100.100s</AccountDescription>"
             "<AccountType>%12.12s</AccountType>%s</Account>",
             text + 5, text + 21, text + 9, pair);
  }
  put_line(style, " \t\t", "</GeneralLedgerAccounts>");
}

}  // namespace ledger
