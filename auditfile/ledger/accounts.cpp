// The archive pass and the GeneralLedgerAccounts section.
#include "auditfile/ledger/accounts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auditfile/ledger/damaged_amount.h"
#include "auditfile/ledger/messages.h"
#include "records/account_archive.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"
#include "toolkit/byte_sort.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/large_blocks.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"

namespace ledger {
namespace {

// Packed codes hold nine base-11 digits, most significant first; 11^5 is
// the weight of the fifth.
constexpr uint32_t kFifthDigitWeight = 161051;
constexpr uint32_t kFourDigitPrefixes = 14641;  // 11^4

// The chart row an account joins, by the first four digits of its packed
// code (a row has at most four digits): the row whose digits begin the
// symbol, first in text order; -1 for none; kSkipped for classes 8 and 9,
// which the section leaves out.
constexpr int16_t kSkipped = -2;

struct RowsByPrefix {
  int16_t row[kFourDigitPrefixes];
  uint32_t code[kChartRows];  // each row's own symbol, packed

  RowsByPrefix() {
    // A row of c digits begins the 11^(4-c) symbols that share them; rows
    // are laid last to first so that the first in text order wins.
    std::fill(std::begin(row), std::end(row), int16_t{-1});
    for (int r = kChartRows; r-- > 0;) {
      char digits[5];
      const int c = chart_digits(conturi1[r], digits);
      uint32_t first = 0, span = kFourDigitPrefixes;
      for (int i = 0; i < c; ++i) {
        span /= 11;
        first += static_cast<uint32_t>(digits[i] - '0' + 1) * span;
      }
      for (uint32_t p = first; p < first + span; ++p) row[p] = static_cast<int16_t>(r);
      code[r] = first * kFifthDigitWeight;
    }
    // Only symbols whose first three characters are digits join a row;
    // classes 8 and 9 are left out whatever the chart holds.
    for (uint32_t p = 0; p < kFourDigitPrefixes; ++p) {
      const uint32_t d0 = p / 1331, d1 = p / 121 % 11, d2 = p / 11 % 11;
      if (d0 == 0 || d1 == 0 || d2 == 0) row[p] = -1;
      if (d0 == 9 || d0 == 10) row[p] = kSkipped;
    }
  }

  // A code past every packed symbol (a damaged archive) is in no row.
  int find(uint32_t code) const {
    uint32_t p = code / kFifthDigitWeight;
    return p < kFourDigitPrefixes ? row[p] : -1;
  }
};

const RowsByPrefix& chart_rows() {
  static const RowsByPrefix rows;
  return rows;
}

// v[from] + ... + v[to]; 0 when to < from (the turnover before January).
double sum(const double* v, int from, int to) {
  double s = 0;
  for (int i = from; i <= to; ++i) s += v[i];
  return s;
}

void add(ChartSums& row, const AccountAmounts& a, int m) {
  // The turnover of months 1 to k, for every k, in one pass over each side.
  double debit[13], credit[13];
  debit[0] = credit[0] = 0;
  for (int k = 1; k <= 12; ++k) {
    debit[k] = debit[k - 1] + a.debit[k];
    credit[k] = credit[k - 1] + a.credit[k];
  }
  row.od += a.debit[0];
  row.oc += a.credit[0];
  row.dm += debit[m];
  row.cm += credit[m];
  row.dp += m > 1 ? debit[m - 1] : 0;
  row.cp += m > 1 ? credit[m - 1] : 0;
  for (int q = 0; q < 3; ++q) {
    row.dq[q] += debit[3 * (q + 1)];
    row.cq[q] += credit[3 * (q + 1)];
  }
}

// Every balance written is a sum of some of these with either sign: when
// their magnitudes add up to an amount the D406 can hold, so does each
// balance.
bool fits(const ChartSums& s) {
  double all = 0;
  for (double v : {s.od, s.oc, s.dm, s.cm, s.dp, s.cp, s.dq[0], s.dq[1], s.dq[2], s.cq[0], s.cq[1], s.cq[2]})
    all += std::fabs(v);
  return amount_fits(all, kAuditFileDigits, 100);
}

// Whether an account has anything the file of month m would show: a year
// opening or turnover up to the month.
bool moves_by(const AccountAmounts& a, int m) {
  for (int k = 0; k <= m; ++k)
    if (a.debit[k] != 0 || a.credit[k] != 0) return true;
  return false;
}

// "Nu gasesc contul": the account, its turnover of months 1 to m; then the
// refusal naming the chart accounts it may be posted to.
[[noreturn]] void refuse_unjoined(uint32_t account, const AccountAmounts& a, int m) {
  char symbol[10], rd[kNumberTextRoom], rc[kNumberTextRoom];
  despachetez_cont(account, symbol);
  Scr2(sum(a.debit, 1, m), rd, 2);
  Scr2(sum(a.credit, 1, m), rc, 2);
  cprintf(msg::kNoChartRow, symbol);
  cprintf(msg::kNoChartRowDebit, rd);
  cprintf(msg::kNoChartRowCredit, rc);
  refuse_account_not_in_chart(account);
}

// An analytic account's record as its sums, with its key: its chart row,
// then its code.
struct AnalyticRecord {
  uint64_t key;
  ChartSums sums;
};
// In large pages: an archive's worth of them is first touched here, and
// small pages would cost a fault each.
using AnalyticRecords = std::vector<AnalyticRecord, NoFillAllocator<AnalyticRecord>>;

AnalyticRecord analytic_record(int row, uint32_t account, const AccountAmounts& amounts, int m) {
  AnalyticRecord a{uint64_t{static_cast<uint16_t>(row)} << 32 | account, {}};
  add(a.sums, amounts, m);
  return a;
}

// The analytic accounts' sums by row, then by code, the records of one
// code added together in file order (each record's sums added as a whole
// make the same sums: every one of them starts from nothing). The records
// are put in that order by their keys alone (a stable radix sort), never
// moved themselves: an archive may hold a million of them.
void add_analytics(const AnalyticRecords& records, ChartTotals& totals) {
  struct Place {
    uint64_t key;
    uint32_t at;  // in records
  };
  std::vector<Place, NoFillAllocator<Place>> order(records.size()), spare(records.size());
  // One per code at most: grown instead, the sums would be copied again
  // and again.
  totals.analytics.reserve(totals.analytics.size() + records.size());
  for (size_t i = 0; i < records.size(); ++i) order[i] = {records[i].key, static_cast<uint32_t>(i)};
  sort_by_bytes(order.data(), spare.data(), order.size(), 6, [](const Place& p) { return p.key; });
  for (size_t k = 0; k < order.size(); ++k) {
    if (k + 8 < order.size()) __builtin_prefetch(&records[order[k + 8].at]);
    const AnalyticRecord& a = records[order[k].at];
    const auto account = static_cast<uint32_t>(a.key);
    if (totals.analytics.empty() || totals.analytics.back().account != account)
      totals.analytics.push_back({account, static_cast<int16_t>(a.key >> 32), {}});
    ChartSums& s = totals.analytics.back().sums;
    s.od += a.sums.od, s.oc += a.sums.oc, s.dm += a.sums.dm, s.cm += a.sums.cm, s.dp += a.sums.dp, s.cp += a.sums.cp;
    for (int q = 0; q < 3; ++q) s.dq[q] += a.sums.dq[q], s.cq[q] += a.sums.cq[q];
  }
}

}  // namespace

std::string chart_accounts_for(uint32_t account) {
  char symbol[10];
  despachetez_cont(account, symbol);
  std::string own;
  for (const char* p = symbol; *p >= '0' && *p <= '9'; ++p) own += *p;
  // The rows that begin with the longest beginning of the symbol any row
  // begins with, in chart order.
  std::vector<std::string> rows;
  for (size_t n = own.size(); n > 0 && rows.empty(); --n)
    for (const ChartRow& row : conturi1) {
      char digits[5];
      chart_digits(row, digits);
      if (std::string_view(digits).substr(0, n) == std::string_view(own).substr(0, n)) rows.push_back(digits);
    }
  // Runs of consecutive codes of one length are written as a range.
  std::string out;
  for (size_t i = 0; i < rows.size();) {
    size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1].size() == rows[j].size() &&
           std::stol(rows[j + 1]) == std::stol(rows[j]) + 1)
      ++j;
    if (!out.empty()) out += ", ";
    out += rows[i];
    if (j > i) out += (j == i + 1 ? ", " : "-") + rows[j];
    i = j + 1;
  }
  return out;
}

void refuse_account_not_in_chart(uint32_t account) {
  char symbol[10];
  despachetez_cont(account, symbol);
  int n = 0;
  while (n < 9 && symbol[n] != ' ' && symbol[n] != '\0') ++n;
  fail_fast(msg::kNotInChart, n, symbol, chart_accounts_for(account).c_str());
}

bool in_chart(uint32_t account) { return chart_rows().find(account) >= 0; }

void join_archive(const char* folder, const char* name, unsigned month, ChartTotals& totals) {
  // Turnover beyond December does not exist: a month past 12 sums the year;
  // month 0 has no turnover at all.
  int m = static_cast<int>(std::min(month, 12u));
  CheckedFile f = open_checked_records(folder, name, kAccountRecordSize, kArchiveHeaderSize);
  cprintf(msg::kReading, name, static_cast<unsigned long>(f.count));
  LSEEK(f.handle, kArchiveHeaderSize, 0);

  // One pass over the archive, a block of records at a time. The sums are
  // of whole hundredths, exact in any order; the accounts that join no row
  // are reported afterwards in the order of their codes.
  const RowsByPrefix& rows = chart_rows();
  std::vector<account_balance_record> unjoined;
  AnalyticRecords analytic;
  // Room for every record at once, taken only as it is used: grown, the
  // records would be copied again and again.
  analytic.reserve(f.count);
  uint32_t kept = 0;
  each_record<account_balance_record>(f.handle, f.count, [&](uint32_t i, const account_balance_record& a) {
    if (a.account == 0) return;
    AccountAmounts amounts = amounts_of(a);
    // An amount the D406 cannot hold is a damaged record.
    for (int k = 0; k < 13; ++k) {
      require_amount(amounts.debit[k], name, i);
      require_amount(amounts.credit[k], name, i);
    }
    // No account code packs past the last four-character symbol.
    const uint32_t account = a.account;
    if (account / kFifthDigitWeight >= kFourDigitPrefixes) refuse_damaged(name);
    int r = rows.find(account);
    if (r == kSkipped) return;
    ++kept;
    if (r < 0)
      unjoined.push_back(a);
    else if (account == rows.code[r])
      add(totals.rows[r], amounts, m), totals.row_held[r] = true;
    else
      analytic.push_back(analytic_record(r, account, amounts, m));
  });
  add_analytics(analytic, totals);
  cprintf(msg::kSorting, static_cast<unsigned long>(kept));
  std::stable_sort(unjoined.begin(), unjoined.end(),
                   [](const account_balance_record& x, const account_balance_record& y) { return x.account < y.account; });
  // An account the chart lacks would leave its balances out of the file
  // (which would no longer net to zero) while its entries name it: the
  // program stops at the first one with a balance or turnover, before the
  // file is touched. One with neither changes nothing and is passed over.
  for (const account_balance_record& a : unjoined)
    if (moves_by(amounts_of(a), m)) refuse_unjoined(a.account, amounts_of(a), m);
  // Amounts that each fit can add up past what the D406 holds (or to an
  // infinity) in no real archive: refused as damaged, never written.
  for (const ChartSums& row : totals.rows)
    if (!fits(row)) fail_fast(msg::kCorupt, name);
  for (const AnalyticSums& a : totals.analytics)
    if (!fits(a.sums)) fail_fast(msg::kCorupt, name);
}

namespace {

// The sums an account is counted in: its row's when its symbol is the
// row's, else its own analytic sums, made (zero) when `make` and the
// archive does not hold it; none for class 8 or 9 or no row.
ChartSums* sums_of(ChartTotals& totals, uint32_t account, bool make) {
  const RowsByPrefix& rows = chart_rows();
  const int r = rows.find(account);
  if (r < 0) return nullptr;
  if (account == rows.code[r]) return &totals.rows[r];
  auto it = std::lower_bound(totals.analytics.begin(), totals.analytics.end(), std::pair{r, account},
                             [](const AnalyticSums& a, const std::pair<int, uint32_t>& key) {
                               return a.row != key.first ? a.row < key.first : a.account < key.second;
                             });
  if (it != totals.analytics.end() && it->account == account) return &it->sums;
  if (!make) return nullptr;
  return &totals.analytics.insert(it, AnalyticSums{account, static_cast<int16_t>(r), {}})->sums;
}

bool moved(const ChartSums& s) { return s.od != 0 || s.oc != 0 || s.dm != 0 || s.cm != 0; }

}  // namespace

void leave_out_note(ChartTotals& totals, uint32_t debit, uint32_t credit, double amount, bool before) {
  // An account in no sums (class 8 or 9, no row, or an analytic account
  // the archive does not hold) changes nothing.
  ChartSums* d = sums_of(totals, debit, false);
  ChartSums* c = sums_of(totals, credit, false);
  if (before) {
    if (d) d->dp += amount;
    if (c) c->cp += amount;
  } else {
    if (d) d->dm -= amount;
    if (c) c->cm -= amount;
  }
}

void name_account(ChartTotals& totals, uint32_t account) {
  if (ChartSums* s = sums_of(totals, account, true)) s->named = true;
}

bool any_unmoved(const ChartTotals& totals) {
  for (int r = 0; r < kChartRows; ++r)
    if (totals.row_held[r] && !moved(totals.rows[r])) return true;
  for (const AnalyticSums& a : totals.analytics)
    if (!moved(a.sums)) return true;
  return false;
}

namespace {

// "%.2f" of hundredths * 0.01, as the balances are written: format_amount's
// digits where they are the same, else the C library's.
size_t balance_text(double hundredths, char* out) {
  if (plain_hundredths(hundredths)) return format_amount(hundredths, out);
  return static_cast<size_t>(std::snprintf(out, kAmountRoom, "%.2f", hundredths * 0.01));
}

// The chart row's texts every account of it repeats, escaped once.
struct RowTexts {
  Escaped description, type;
  explicit RowTexts(const char (&text)[121])
      // The chart's padded columns, written without their padding.
      : description(escape_field(text + 21, 100)), type(escape_field(text + 9, 12)) {}
};

// One Account line: the row's text (type and description), the account's
// identifier and its sums.
void write_account(const HeaderStyle& style, const char (&text)[121], const RowTexts& row, const Escaped& id,
                   BalanceRule rule, unsigned month, const ChartSums& s) {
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
    // end) chooses the side; both balances are net on it, each with the
    // whole year opening, so that they add up whatever the side (an
    // account opening on the credit side may close on the debit one).
    const double open_credit = (s.oc - s.od) + (s.cp - s.dp), close_credit = (s.oc - s.od) + (s.cm - s.dm);
    debit = (month == 1 ? close_credit : open_credit) < 0;
    // 0 - x, not -x: a nil balance is 0.00, never -0.00.
    open = debit ? 0.0 - open_credit : open_credit;
    close = debit ? 0.0 - close_credit : close_credit;
  } else {
    open = debit ? s.od - s.oc + d_prior - c_prior : s.oc - s.od + c_prior - d_prior;
    close = debit ? s.od - s.oc + s.dm - s.cm : s.oc - s.od + s.cm - s.dm;
  }
  // The line put together in place: room for three escaped texts, two
  // amounts of any size and the tags.
  char line[64 + 3 * kGhilimezMax + 2 * kAmountRoom + 256];
  size_t n = line_prefix(style, "   \t\t\t", line);
  const auto put = [&](std::string_view part) {
    std::memcpy(line + n, part.data(), part.size());
    n += part.size();
  };
  const auto put_escaped = [&](const Escaped& e) { put({e.text, static_cast<size_t>(e.len)}); };
  put("<Account><AccountID>");
  put_escaped(id);
  put("</AccountID><AccountDescription>");
  put_escaped(row.description);
  put("</AccountDescription><AccountType>");
  put_escaped(row.type);
  put("</AccountType>");
  if (balances) {
    const std::string_view side = debit ? "Debit" : "Credit";
    put("<Opening"), put(side), put("Balance>");
    n += balance_text(open, line + n);
    put("</Opening"), put(side), put("Balance><Closing"), put(side), put("Balance>");
    n += balance_text(close, line + n);
    put("</Closing"), put(side), put("Balance>");
  }
  put("</Account>");
  xml_out.line(line, n);
}

// Listed: with balances or turnover, or named by a journal line.
bool listed(const ChartSums& s) { return s.named || moved(s); }

}  // namespace

void write_accounts(const HeaderStyle& style, const ChartEdition& chart, BalanceRule rule, unsigned month,
                    const ChartTotals& totals) {
  put_line(style, " \t\t", "<GeneralLedgerAccounts>");
  size_t next = 0;  // the first analytic account not yet written
  for (int r = 0; r < kChartRows; ++r) {
    const bool row_moved = listed(totals.rows[r]);
    const bool has_analytics = next < totals.analytics.size() && totals.analytics[next].row == r;
    if (!row_moved && !has_analytics) continue;
    char text[121];
    chart_text(conturi1[r], chart, text);
    const RowTexts row(text);
    if (row_moved) write_account(style, text, row, escape_field(text + 5, 4), rule, month, totals.rows[r]);
    // Its analytic accounts under their own symbols, as the journals post them.
    for (; next < totals.analytics.size() && totals.analytics[next].row == r; ++next) {
      const AnalyticSums& a = totals.analytics[next];
      if (!listed(a.sums)) continue;
      char symbol[10];
      despachetez_cont(a.account, symbol);
      write_account(style, text, row, escape_field(symbol, 9), rule, month, a.sums);
    }
  }
  put_line(style, " \t\t", "</GeneralLedgerAccounts>");
}

}  // namespace ledger
