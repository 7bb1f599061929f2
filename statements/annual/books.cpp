// The statements' reading of the books: the closing notes of the stock
// variation, the balances left on classes 6 and 7, the balance list in
// whole lei, and the equalities checked before a declaration is written.
#include "statements/annual/books.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "records/file_names.h"
#include "records/journal.h"
#include "records/record_file.h"
#include "reference/chart.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/account_code.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"

namespace annual {

namespace {

// The families of the production in progress and of the result.
constexpr uint32_t k711 = symbol_lead("711", 3), k712 = symbol_lead("712", 3), k121 = symbol_lead("121", 3);
// The reductions received (an expense account that adds to the result) and
// granted (a revenue account that takes from it); the two result classes.
constexpr uint32_t k609 = symbol_lead("609", 3), k709 = symbol_lead("709", 3);
constexpr uint32_t kClass6 = symbol_lead("6", 1), kClass7 = symbol_lead("7", 1);


}  // namespace

StockClosing stock_closing_of_year(const std::string& folder, int year, unsigned months) {
  StockClosing out;
  for (unsigned m = 1; m <= months; ++m) {
    FileName name = patch_name(nume_doc, {.year = year, .month = static_cast<int>(m)});
    if (!record_file_exists(folder.c_str(), name)) continue;
    out.months_read |= 1u << m;
    CheckedFile f = open_checked_records(folder.c_str(), name, kJournalEntrySize);
    cprintf("\n%s citire:%lu/", name.c_str(), static_cast<unsigned long>(f.count));
    each_record<journal_entry>(f.handle, f.count, [&](uint32_t, const journal_entry& e) {
      if (e.number == 0) return;
      const uint32_t d = account_lead(e.debit, 3), c = account_lead(e.credit, 3);
      // Production in progress of goods (711) and of services (712) alike.
      if ((d == k711 || d == k712) && c == k121) out.to_121 += e.amount;
      if (d == k121 && (c == k711 || c == k712)) out.from_121 += e.amount;
      // The closings of the other result accounts, each under its code.
      if (c == k121 && result_account(e.debit) && !stock_variation_account(e.debit))
        out.accounts.push_back({e.debit, e.amount, 0});
      if (d == k121 && result_account(e.credit) && !stock_variation_account(e.credit))
        out.accounts.push_back({e.credit, 0, e.amount});
    });
    cprintf("%lu", static_cast<unsigned long>(f.count));
  }
  // One entry per account, by code.
  std::sort(out.accounts.begin(), out.accounts.end(),
            [](const StockClosing::Closed& a, const StockClosing::Closed& b) { return a.code < b.code; });
  size_t n = 0;
  for (const StockClosing::Closed& a : out.accounts) {
    if (n > 0 && out.accounts[n - 1].code == a.code) {
      out.accounts[n - 1].debit += a.debit;
      out.accounts[n - 1].credit += a.credit;
    } else {
      out.accounts[n++] = a;
    }
  }
  out.accounts.resize(n);
  return out;
}

bool result_account(uint32_t code) {
  const uint32_t c = account_lead(code, 1);
  return c == kClass6 || c == kClass7;
}

bool stock_variation_account(uint32_t code) {
  const uint32_t lead = account_lead(code, 3);
  return lead == k711 || lead == k712;
}

bool adds_to_result(uint32_t code) {
  const uint32_t lead = account_lead(code, 3);
  return lead == k609 || (account_lead(code, 1) == kClass7 && lead != k709);
}

double net_turnover(uint32_t code, const AccountAmounts& m, unsigned months, const StockClosing& closing) {
  const auto found = std::lower_bound(closing.accounts.begin(), closing.accounts.end(), code,
                                      [](const StockClosing::Closed& a, uint32_t c) { return a.code < c; });
  // No closing note names the account: its debit turnover, as the books
  // without journals give it.
  if (found == closing.accounts.end() || found->code != code) return sum_months(m.debit, 1, months);
  double moved = 0, unread = 0;  // debit less credit of the months read; debits of the others
  for (unsigned j = 1; j <= months; ++j) {
    if (closing.months_read & (1u << j))
      moved += m.debit[j] - m.credit[j];
    else
      unread += m.debit[j];
  }
  moved -= found->debit - found->credit;
  return (adds_to_result(code) ? -moved : moved) + unread;
}

void ResultRounding::add_turnover(uint32_t code, double net) {
  if (stock_variation_account(code)) return;
  const double sign = adds_to_result(code) ? 1 : -1;
  rounded += sign * round_to_lei(net);
  exact += sign * net;
}

void ResultRounding::add_variation(const StockClosing& c) {
  rounded += round_to_lei(c.to_121) - round_to_lei(c.from_121);
  exact += c.to_121 - c.from_121;
}

double ResultRounding::lei() const { return rounded - round_to_lei(exact); }

void note_unclosed(UnclosedBalances& u, const Symbol& account, const AccountAmounts& m, unsigned months) {
  const char k = account.text[0];
  if (k != '6' && k != '7') return;
  const double balance = round_to_lei(sum_months(m.debit, 0, months) - sum_months(m.credit, 0, months));
  if (balance == 0) return;
  ++u.accounts;
  if (k == '6')
    u.expenses += balance;
  else
    u.revenue -= balance;
}

void report_unclosed(const UnclosedBalances& u, int year, unsigned months) {
  if (u.accounts == 0) return;
  cprintf("\nConturile claselor 6 si 7 nu sunt inchise in 121 la %02u.%04d: %u conturi cu sold.", months, year,
          u.accounts);
  // The profit and loss takes every class 6 and 7 account by its debit
  // turnover: the expenses are all there, the revenue only as far as the
  // closing notes debited it; the result of 121 lacks what was not closed.
  cprintf("\nRaman in afara: venituri %.0f lei, rezultat %.0f lei.", u.revenue, u.revenue - u.expenses);
  cprintf("\nCheltuielile (%.0f lei) se preiau din rulajul debitor.", u.expenses);
  cprintf("\nApasa o tasta...");
  MYgetch();
}

BalanceEntry balance_entry(const Symbol& account, const AccountAmounts& m, unsigned months) {
  const double opening = round_to_lei(m.debit[0] - m.credit[0]);
  const double closing = round_to_lei(sum_months(m.debit, 0, months) - sum_months(m.credit, 0, months));
  return {account, opening > 0 ? opening : 0, opening < 0 ? -opening : 0, closing > 0 ? closing : 0,
          closing < 0 ? -closing : 0};
}

void RoundingDifference::add(const AccountAmounts& m, const BalanceEntry& e, unsigned months) {
  rounded[0] += e.opening_debit - e.opening_credit;
  rounded[1] += e.total_debit - e.total_credit;
  exact[0] += m.debit[0] - m.credit[0];
  exact[1] += sum_months(m.debit, 0, months) - sum_months(m.credit, 0, months);
}

double RoundingDifference::column(unsigned c) const { return rounded[c - 1] - round_to_lei(exact[c - 1]); }

void place_result_rounding(std::vector<BalanceEntry>& balances, RoundingDifference& d, const ResultRounding& r) {
  const double lei = r.lei();
  if (lei == 0) return;
  for (BalanceEntry& b : balances) {
    if (std::strncmp(b.account.text, "121", 3) != 0) continue;
    const double closing = b.total_debit - b.total_credit - lei;
    b.total_debit = closing > 0 ? closing : 0;
    b.total_credit = closing < 0 ? -closing : 0;
    d.rounded[1] -= lei;
    return;
  }
}

namespace {

const char* form_name(int form) { return form == 0 ? "F10" : form == 1 ? "F20" : "F30"; }

// "rd.4+9+10-13" and the sum of the terms in a column.
template <size_t N>
double side(const std::array<FormTerm, N>& terms, unsigned column, const CellValue& cell, const PrintedRow& row,
            std::string& rows) {
  double v = 0;
  rows = "rd.";
  for (size_t i = 0; i < N && terms[i].sign != 0; ++i) {
    const FormTerm& t = terms[i];
    v += t.sign * cell(t.form, t.slot, column);
    char part[16];
    std::snprintf(part, sizeof part, "%s%u", i == 0 ? (t.sign < 0 ? "-" : "") : (t.sign < 0 ? "-" : "+"),
                  row(t.form, t.slot));
    rows += part;
  }
  return v;
}

}  // namespace

std::string screen_lines(const std::string& line) {
  constexpr size_t kWidth = 79;
  std::string out;
  size_t at = 0, column = 0;
  while (at < line.size()) {
    size_t next = line.find(", ", at);
    next = next == std::string::npos ? line.size() : next + 2;
    const size_t n = next - at;
    if (column > 0 && column + n > kWidth) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += "\n  ";
      column = 2;
    }
    out.append(line, at, n);
    column += n;
    at = next;
  }
  return out;
}

std::vector<std::string> broken_equalities(std::span<const FormEquality> equalities, const CellValue& cell,
                                           const PrintedRow& row, bool* binding_broken) {
  std::vector<std::string> out;
  if (binding_broken) *binding_broken = false;
  for (const FormEquality& q : equalities)
    for (unsigned column = q.both_columns ? 1 : 2; column <= 2; ++column) {
      std::string left_rows, right_rows;
      const double left = side(q.left, column, cell, row, left_rows);
      const double right = side(q.right, column, cell, row, right_rows);
      if (std::fabs(left - right) < 0.005) continue;
      if (q.left[0].form != q.right[0].form) right_rows = std::string(form_name(q.right[0].form)) + " " + right_rows;
      char line[300];
      std::snprintf(line, sizeof line, "%s col.%u: %s = %.0f, %s = %.0f, diferenta %.0f", form_name(q.left[0].form),
                    column, left_rows.c_str(), left, right_rows.c_str(), right, left - right);
      out.push_back(screen_lines(line));
      if (binding_broken && q.binding) *binding_broken = true;
    }
  return out;
}

bool confirm_equalities(std::span<const FormEquality> equalities, const CellValue& cell, const PrintedRow& row) {
  bool unbalanced = false;
  const std::vector<std::string> broken = broken_equalities(equalities, cell, row, &unbalanced);
  if (broken.empty()) return true;
  cprintf("\nFormularele nu sunt in echilibru:");
  for (const std::string& line : broken) cprintf("\n%s", line.c_str());
  // A sheet that does not balance is never filed: no answer writes it.
  if (unbalanced) {
    cprintf("%s%s", kUnbalanced, kNotWritten);
    return false;
  }
  // Only a typed "Da" writes it, "Nu" stops, and any other answer is
  // refused, so no stray key files a statement that disagrees with itself.
  cprintf("%s", kWriteAnyway);
  if (read_da_nu()) return true;
  cprintf("%s", kNotWritten);
  return false;
}

}  // namespace annual

namespace annual {

namespace {

// The accounts of the chart by their digits: which exist, and the
// sub-accounts of each synthetic account, in the chart's order.
struct ChartIndex {
  std::bitset<10000> four;  // the four-digit accounts
  std::bitset<1000> three;  // the three-digit ones
  std::vector<uint16_t> subs[1000];
  // The sides the chart's type lets each sub-account hold: Activ a debit,
  // Pasiv a credit, the others either.
  std::bitset<10000> debit, credit;
};

const ChartIndex& chart_index() {
  static const ChartIndex index = [] {
    ChartIndex c;
    for (const reference::ChartRow& row : reference::conturi1) {
      char digits[5];
      const int n = reference::chart_digits(row, digits);
      if (n < 3 || n > 4) continue;  // the classes and groups are no accounts
      const unsigned v = static_cast<unsigned>(std::atoi(digits));
      if (n == 3) {
        c.three[v] = true;
      } else {
        c.four[v] = true;
        c.subs[v / 10].push_back(static_cast<uint16_t>(v));
        c.debit[v] = row.type != reference::ChartRowType::Pasiv;
        c.credit[v] = row.type != reference::ChartRowType::Activ;
      }
    }
    return c;
  }();
  return index;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t leading_digits(const Symbol& s) {
  size_t n = 0;
  while (n < 9 && is_digit(s.text[n])) ++n;
  return n;
}

// The symbol of some digits, blank-padded.
Symbol symbol_of_digits(const char* digits, size_t n) {
  Symbol s;
  std::memset(s.text, ' ', 9);
  s.text[9] = '\0';
  std::memcpy(s.text, digits, std::min<size_t>(n, 9));
  return s;
}

// The symbol the entries are matched against: an account written with a
// separator by the digits before it (401.01 as 401), the chart's dotted
// spelling of a sub-account (512.4) as the sub-account; any other as it is.
Symbol spelt(const Symbol& account) {
  const size_t n = leading_digits(account);
  bool more = false;
  for (size_t i = n; i < 9; ++i) more = more || (account.text[i] != ' ' && account.text[i] != '\0');
  if (n < 3 || !more) return account;
  char digits[5];
  if (chart_account(account, digits) == 4 && n == 3) return symbol_of_digits(digits, 4);
  return symbol_of_digits(account.text, n);
}

// The chart's sub-accounts of a synthetic account the symbol is posted on
// directly or through an analytic of its own (512, 51201, 512.01); empty
// for any other.
const std::vector<uint16_t>& synthetic_subs(const Symbol& read) {
  static const std::vector<uint16_t> none;
  char digits[5];
  if (chart_account(read, digits) != 3) return none;
  return chart_index().subs[std::atoi(digits)];
}

}  // namespace

void name_unplaced(std::vector<UnplacedBalance>& unplaced, const UnplacedBalance& u) {
  for (UnplacedBalance& n : unplaced)
    if (std::memcmp(n.account.text, u.account.text, 9) == 0 && n.column == u.column && n.turnover == u.turnover) {
      n.ambiguous = n.ambiguous || u.ambiguous;
      return;
    }
  unplaced.push_back(u);
}

void BookAccounts::add(const Symbol& account) {
  char digits[5];
  if (chart_account(account, digits) == 4) held_[static_cast<unsigned>(std::atoi(digits))] = true;
}

int chart_account(const Symbol& account, char out[5]) {
  const ChartIndex& chart = chart_index();
  const size_t n = leading_digits(account);
  out[0] = '\0';
  if (n < 3) return 0;
  const char* t = account.text;
  const unsigned three = static_cast<unsigned>((t[0] - '0') * 100 + (t[1] - '0') * 10 + (t[2] - '0'));
  unsigned four = 10000;
  if (n >= 4)
    four = three * 10 + static_cast<unsigned>(t[3] - '0');
  else if (n == 3 && is_digit(t[4]) && (t[5] == ' ' || t[5] == '\0'))
    four = three * 10 + static_cast<unsigned>(t[4] - '0');  // 512.4, the chart's own spelling
  const bool sub_account = four < 10000 && chart.four[four];
  const int n_out = sub_account ? 4 : 3;
  for (unsigned i = 0, v = sub_account ? four : three; i < static_cast<unsigned>(n_out); ++i, v /= 10)
    out[n_out - 1 - static_cast<int>(i)] = static_cast<char>('0' + v % 10);
  out[n_out] = '\0';
  return n_out;
}

int AccountPlaces::first_three(const char* t) {
  int k = 0;
  for (int i = 0; i < 3; ++i) {
    if (!is_digit(t[i])) return -1;
    k = k * 10 + (t[i] - '0');
  }
  return k;
}

void AccountPlaces::add(const char* digits, uint8_t length, int8_t kind, uint16_t slot) {
  Entry e{};
  std::memcpy(e.digits, digits, length);
  e.length = length;
  e.kind = kind;
  e.slot = slot;
  entries_.push_back(e);
}

void AccountPlaces::index() {
  // An entry of fewer than three digits stands under every key it begins.
  auto keys = [](const Entry& e, auto emit) {
    int from = 0, span = 1;
    for (int d = 0; d < 3; ++d) {
      if (d >= e.length) {
        from *= 10, span *= 10;
      } else {
        from = from * 10 + (e.digits[d] - '0');
      }
    }
    for (int k = from; k < from + span; ++k) emit(k);
  };
  start_.assign(1001, 0);
  for (const Entry& e : entries_) keys(e, [&](int k) { ++start_[k + 1]; });
  for (size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
  order_.resize(start_.back());
  std::vector<uint32_t> at(start_.begin(), start_.end() - 1);
  for (uint32_t i = 0; i < entries_.size(); ++i) keys(entries_[i], [&](int k) { order_[at[k]++] = i; });
}

AccountPlaces::Signature AccountPlaces::signature(const Symbol& s, Side side) const {
  Signature out;
  each(s, [&](unsigned slot, int kind) {
    int sign = 0;
    switch (side) {
      case Side::any: sign = kind; break;
      // A debit balance: what the debit and the signed entries add.
      case Side::debit: sign = std::abs(kind) == 1 || std::abs(kind) == 3 ? (kind < 0 ? -1 : 1) : 0; break;
      // A credit balance: the credit entries add it (the debit balance
      // taken the other way), the signed ones as they are.
      case Side::credit: sign = std::abs(kind) == 2 ? (kind < 0 ? 1 : -1) : std::abs(kind) == 3 ? (kind < 0 ? -1 : 1) : 0; break;
    }
    if (sign != 0) out.push_back({static_cast<uint16_t>(slot), static_cast<int8_t>(sign)});
  });
  std::sort(out.begin(), out.end());
  return out;
}

Placement AccountPlaces::place(const Symbol& account, Side side) const {
  const Symbol read = spelt(account);
  // Taken by its own digits (most accounts): no list is built.
  bool taken = false;
  each(read, [&](unsigned, int kind) {
    const int k = std::abs(kind);
    taken = taken || side == Side::any || k == 3 || k == (side == Side::debit ? 1 : 2);
  });
  if (taken) return {Placement::placed, read};
  const std::vector<uint16_t>& subs = synthetic_subs(read);
  if (subs.empty()) return {Placement::none, read};
  // A synthetic account posted directly: where its sub-accounts that may
  // hold the side stand, when they stand alike (one with no row counts as
  // a place of its own); else where those the books hold stand, when they
  // do.
  const ChartIndex& chart = chart_index();
  auto alike = [&](bool held_only, Symbol& first) {
    std::optional<Signature> common;
    for (const uint16_t sub : subs) {
      if ((side == Side::debit && !chart.debit[sub]) || (side == Side::credit && !chart.credit[sub])) continue;
      if (held_only && !book_->holds(sub)) continue;
      const char digits[4] = {static_cast<char>('0' + sub / 1000), static_cast<char>('0' + sub / 100 % 10),
                              static_cast<char>('0' + sub / 10 % 10), static_cast<char>('0' + sub % 10)};
      const Symbol s = symbol_of_digits(digits, 4);
      Signature g = signature(s, side);
      if (!common) {
        common = std::move(g);
        first = s;
      } else if (g != *common) {
        return false;
      }
    }
    return common.has_value();
  };
  Symbol first;
  if (alike(false, first) || alike(true, first)) {
    if (signature(first, side).empty()) return {Placement::none, read};
    return {Placement::placed, first};
  }
  return {Placement::ambiguous, read};
}

Symbol AccountPlaces::closing_read_as(const Symbol& account, const AccountAmounts& m, unsigned months,
                                      std::vector<UnplacedBalance>& unplaced) const {
  const double closing = round_to_lei(sum_months(m.debit, 0, months) - sum_months(m.credit, 0, months));
  if (closing == 0) return account;
  const Placement p = place(account, closing > 0 ? Side::debit : Side::credit);
  if (p.status == Placement::placed) return p.as;
  if (p.status == Placement::none) return account;
  name_unplaced(unplaced, {account, 2, closing, false, true});
  return Symbol{};  // matches no entry
}

Symbol AccountPlaces::turnover_read_as(const Symbol& account, double net, unsigned column,
                                       std::vector<UnplacedBalance>& unplaced) const {
  const Placement p = place(account, Side::any);
  if (p.status == Placement::placed) return p.as;
  if (p.status == Placement::none) return account;
  if (net != 0) name_unplaced(unplaced, {account, column, net, true, true});
  return Symbol{};
}

std::vector<UnplacedBalance> place_balances(const AccountPlaces& places, std::span<const BalanceEntry> balances,
                                            const std::function<void(unsigned slot, unsigned column, double)>& add) {
  std::vector<UnplacedBalance> unplaced;
  for (const BalanceEntry& b : balances) {
    const double v[2] = {b.opening_debit - b.opening_credit, b.total_debit - b.total_credit};
    for (unsigned col = 1; col <= 2; ++col) {
      if (v[col - 1] == 0) continue;
      const Placement p = places.place(b.account, v[col - 1] > 0 ? Side::debit : Side::credit);
      if (p.status != Placement::placed) {
        name_unplaced(unplaced, {b.account, col, v[col - 1], false, p.status == Placement::ambiguous});
        continue;
      }
      places.each(p.as, [&](unsigned slot, int kind) {
        if (const double a = balance_by_kind(kind, v[col - 1]); a != 0) add(slot, col, a);
      });
    }
  }
  return unplaced;
}

void place_turnovers(const AccountPlaces& places, std::vector<TurnoverEntry>& turnovers, unsigned column,
                     std::vector<UnplacedBalance>& unplaced) {
  for (TurnoverEntry& t : turnovers) t.account = places.turnover_read_as(t.account, t.net, column, unplaced);
}

void refuse_unplaced(const std::vector<UnplacedBalance>& unplaced) {
  if (unplaced.empty()) return;
  const bool sheet_only = std::none_of(unplaced.begin(), unplaced.end(),
                                       [](const UnplacedBalance& u) { return u.turnover || u.ambiguous; });
  // The screen holds 25 lines: the first balances, then how many more.
  constexpr size_t kShown = 12;
  std::string text = sheet_only ? "\nBilantul nu are rand pentru aceste solduri (corectati contabilitatea):"
                                : "\nFormularele nu au rand pentru aceste conturi (corectati contabilitatea):";
  for (size_t i = 0; i < unplaced.size() && i < kShown; ++i) {
    const UnplacedBalance& u = unplaced[i];
    char line[160];
    const int n = static_cast<int>(field_length(u.account.text, 9));
    if (u.turnover)
      std::snprintf(line, sizeof line, "\n  contul %.*s: rulaj %.0f lei %s", n, u.account.text, std::fabs(u.balance),
                    u.column == 1 ? "in anul precedent" : "in perioada");
    else
      std::snprintf(line, sizeof line, "\n  contul %.*s: sold %s %.0f lei %s", n, u.account.text,
                    u.balance > 0 ? "debitor" : "creditor", std::fabs(u.balance),
                    u.column == 1 ? "la inceputul anului" : "la sfarsitul perioadei");
    text += line;
    if (u.ambiguous) {
      // Its sub-accounts stand in different rows: the books say which.
      const std::vector<uint16_t>& subs = synthetic_subs(spelt(u.account));
      if (!subs.empty()) {
        std::snprintf(line, sizeof line, "\n    conturile %u-%u au randuri diferite: inregistrati pe unul dintre ele",
                      static_cast<unsigned>(subs.front()), static_cast<unsigned>(subs.back()));
        text += line;
      }
    }
  }
  if (unplaced.size() > kShown) {
    char line[80];
    std::snprintf(line, sizeof line, "\n  si inca %zu solduri.", unplaced.size() - kShown);
    text += line;
  }
  text += kFormsNotWritten;
  fail_fast("%s", text.c_str());
}

}  // namespace annual
