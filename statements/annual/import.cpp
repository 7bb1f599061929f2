// Menu option 1, `preluare`: every cell of the four forms rebuilt from the
// account archives, the journals and the payroll staff files of the
// previous and the current year through the edition's formula table, the
// totals computed, and the record written. Nothing is written before the
// end, so a run stopped by a missing or damaged file leaves the record
// file as it was.
//
// The micro editions differ where noted: their own table, the class 6 and
// 7 entries of F30 acting on the turnover too, the stock variation added
// to "other revenues" and to the detail's production in progress (711
// reaches neither through its turnover), and their F20 result computed by
// their calcf30.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "records/account_archive.h"
#include "records/file_names.h"
#include "records/journal.h"
#include "records/payroll_staff.h"
#include "records/record_file.h"
#include "statements/annual/books.h"
#include "statements/annual/formulas.h"
#include "statements/annual/import_lists.h"
#include "statements/annual/staff.h"
#include "statements/annual/state.h"
#include "statements/annual/totals.h"
#include "toolkit/account_code.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"

namespace annual {

Symbol symbol_of(uint32_t code) {
  Symbol s;
  despachetez_cont(code, s.text);
  s.text[9] = '\0';
  return s;
}

// The lists are bounded as the system's arena bounds them: beyond it the
// allocation message, never a count that wraps.
void check_room(uint64_t entries, unsigned entry_size) {
  const uint64_t room = arena_size_from(std::getenv("MEMORIE"));
  if (entries * entry_size > room)
    fail_fast("\nNu pot sa aloc %lu baiti de memorie.", static_cast<unsigned long>(entries * entry_size));
}

double sum_months(const double* a, unsigned from, unsigned to) {
  double v = 0;
  for (unsigned j = from; j <= to; ++j) v += a[j];
  return v;
}

namespace {

constexpr unsigned kBalanceEntrySize = 36;  // bytes of a balance entry in the system's arena

// The micro F30 detail's production in progress: Sold C, Sold D.
constexpr unsigned kMicroWipCredit = 186, kMicroWipDebit = 187;


constexpr unsigned kAssetSlots = 53;  // F40's rows

// An account the fixed-asset table may take, with its amounts.
struct AssetAccount {
  Symbol account;
  AccountAmounts amounts;
};

// A row's amounts in lei: each account's opening and closing balances
// rounded once, as the sheet rounds them, and its increases; the
// decreases what leaves the rounded closing balance.
struct AssetRow {
  double opening = 0, increases = 0, decreases = 0;
};


// ---- the archive passes ----


// Archive records read at a time: every archive goes through one buffer
// of this many, kept from one archive to the next. On a large unit the
// memory a whole archive would first touch costs more than reading it.
constexpr uint32_t kArchiveBlock = 1024;

// Tells `counted` how many records a year's archive holds, then hands
// each account of it (records of code 0 left out), in file order, to
// `visit` with its amounts, then shows the progress line; returns the
// records read. A length that fits no archive, or an account
// with an amount that is no finite number, ends the program with the
// corruption message, as a whole read does: nothing the visits did is
// seen before it.
template <class Counted, class Visit>
uint32_t scan_archive(const AnnualState& s, int year, RecordVector<account_balance_record>& block, Counted counted,
                      Visit visit) {
  FileName name = patch_name(nume_arh, {.year = year});
  CheckedFile f = open_checked_records(s.folder.c_str(), name, kAccountRecordSize, kArchiveHeaderSize);
  counted(f.count);
  LSEEK(f.handle, kArchiveHeaderSize, 0);
  block.resize(kArchiveBlock);
  for (uint32_t done = 0; done < f.count;) {
    const uint32_t n = std::min(kArchiveBlock, f.count - done);
    read_all(f.handle, block.data(), static_cast<uint64_t>(n) * kAccountRecordSize);
    for (uint32_t i = 0; i < n; ++i) {
      const account_balance_record& r = block[i];
      if (r.account == 0) continue;
      const AccountAmounts m = amounts_of(r);
      if (!finite_amounts(m)) refuse_damaged(name);
      visit(r.account, m);
    }
    done += n;
  }
  CLOSE(f.handle);
  cprintf("\n%s citire:%lu/", name.c_str(), static_cast<unsigned long>(f.count));
  return f.count;
}

void add_by_kind(FormCells& f, int form, unsigned slot, unsigned column, int kind, double amount) {
  if (const double a = amount_by_kind(kind, amount); a != 0) f.record().add(form, slot, column, a);
}

}  // namespace

std::vector<UnplacedBalance> import_forms(AnnualState& s) {
  const AnnualEdition& e = *s.edition;
  const bool micro = e.entity == EntityClass::micro;
  const std::vector<CntEntry>& cnt = formula_table(e.entity, e.year);
  FormCells f(s.art, e);
  BalanceSheetRecord& art = s.art;
  const unsigned ILUNA = start.ILUNA;
  const int IANUL = start.IANUL;

  // 1. Staff of the previous and the current year; the divisor is always
  // 12, a month without a file counting as a month without staff.
  double average[2], year_end[2];
  for (int p = 0; p < 2; ++p) {
    StaffYear y = staff_of_year(s.paths, IANUL - 1 + p, 12);
    average[p] = whole_staff(y.sum / 12);
    year_end[p] = whole_staff(y.at_end);
  }

  // 2. Every cell of the four forms from zero.
  art.clear_forms();

  // The closing notes into 121 of the previous and the current year.
  const StockClosing closings[2] = {stock_closing_of_year(s.folder, IANUL - 1, ILUNA),
                                    stock_closing_of_year(s.folder, IANUL, ILUNA)};

  // 3. Balance list of classes 1 to 5 of the current year's archive; the
  // rounding the profit and loss leaves on the result, from the rest; the
  // chart accounts the books hold; the accounts the fixed-asset table may
  // take (class 2, the advances 409 and their allowances 490).
  std::vector<BalanceEntry> balances;
  RoundingDifference rounding;
  ResultRounding result;
  result.add_variation(closings[1]);
  BookAccounts book;
  std::vector<AssetAccount> asset_accounts;
  RecordVector<account_balance_record> block;
  {
    auto reserve = [&](uint32_t records) { balances.reserve(records); };
    const uint32_t records = scan_archive(s, IANUL, block, reserve, [&](uint32_t account, const AccountAmounts& m) {
      if (result_account(account)) result.add_turnover(account, net_turnover(account, m, ILUNA, closings[1]));
      const Symbol sym = symbol_of(account);
      book.add(sym);
      if (sym.text[0] > '5') return;
      if (sym.text[0] == '2' || std::strncmp(sym.text, "409", 3) == 0 || std::strncmp(sym.text, "490", 3) == 0)
        asset_accounts.push_back({sym, m});
      balances.push_back(balance_entry(sym, m, ILUNA));
      rounding.add(m, balances.back(), ILUNA);
    });
    check_room(records, kBalanceEntrySize);
    cprintf("%lu Sortare", static_cast<unsigned long>(balances.size()));
  }
  place_result_rounding(balances, rounding, result);

  // 4. F10 from the balance list: column 1 the opening balance, column 2
  // the balance at the end of the period, each where the chart's
  // hierarchy puts it.
  const AccountPlaces sheet(cnt, 10, book);
  std::vector<UnplacedBalance> unplaced = place_balances(
      sheet, balances, [&](unsigned slot, unsigned col, double a) { f.record().add(F10, slot, col, a); });
  // What rounding each account leaves goes to other equity items.
  const unsigned other_equity = other_equity_slot(e.entity);
  for (unsigned col = 1; col <= 2; ++col) f.set(F10, other_equity, col, f.get(F10, other_equity, col) + rounding.column(col));
  // 5.
  f10_totals(f, e.entity);

  // 6. The previous year into column 1, the current year into column 2.
  // An account of the balance sheet stands in F30 where the chart's
  // hierarchy puts it, as in F10.
  const AccountPlaces informative(cnt, 30, book), profit_and_loss(cnt, 20, book);
  for (unsigned p = 0; p < 2; ++p) {
    const int year = IANUL - 1 + static_cast<int>(p);
    const unsigned col = p + 1;
    const StockClosing& stock = closings[p];
    UnclosedBalances unclosed;

    std::vector<TurnoverEntry> turnovers;
    FileName archive_name = patch_name(nume_arh, {.year = year});
    if (record_file_exists(s.folder.c_str(), archive_name)) {
      auto none = [](uint32_t) {};
      const uint32_t records = scan_archive(s, year, block, none, [&](uint32_t account, const AccountAmounts& m) {
        const Symbol sym = symbol_of(account);
        const bool of_result = result_account(account);
        const double net = of_result ? net_turnover(account, m, ILUNA, stock) : 0;
        if (of_result) {
          turnovers.push_back({sym, net});
          note_unclosed(unclosed, sym, m, ILUNA);
          // The micro F30 takes these accounts through their turnover
          // below; their balance is what the books left unclosed.
          if (micro) return;
        }
        const Symbol as = of_result ? informative.turnover_read_as(sym, round_to_lei(net), col, unplaced)
                                    : informative.closing_read_as(sym, m, ILUNA, unplaced);
        informative.each(as, [&](unsigned slot, int kind) {
          const int k = std::abs(kind);
          double measure;
          if (k == 2)
            measure = sum_months(m.credit, 0, ILUNA) - sum_months(m.debit, 0, ILUNA);
          else if ((k == 4 || k == 5) && of_result)
            measure = net;  // a result account's turnover, the closing left out
          else if (k == 4)
            measure = sum_months(m.debit, 1, ILUNA);
          else if (k == 5)
            measure = sum_months(m.credit, 1, ILUNA);
          else
            measure = sum_months(m.debit, 0, ILUNA) - sum_months(m.credit, 0, ILUNA);
          add_by_kind(f, F30, slot, col, kind, round_to_lei(measure));
        });
      });
      check_room(records, 12);
      cprintf("%lu Sortare", static_cast<unsigned long>(turnovers.size()));
      report_unclosed(unclosed, year, ILUNA);
    }

    // The meal-ticket value (F30 slot 40) is a one-column row: after both
    // passes it holds the current year's amount in column 1. The micro
    // editions, whose amount arrives through the turnover, move it later.
    auto meal_tickets = [&] {
      f.set(F30, 40, 1, f.get(F30, 40, 2));
      f.set(F30, 40, 2, 0);
    };
    if (!micro) meal_tickets();

    for (TurnoverEntry& t : turnovers) t.net = round_to_lei(t.net);
    const double s_var = round_to_lei(stock.to_121) - round_to_lei(stock.from_121);

    // Each turnover where the chart's hierarchy puts it, in F20 and in the
    // micro forms' detail of F30 (by the sign of each entry).
    for (const TurnoverEntry& t : turnovers) {
      auto add_to = [&](int form) {
        return [&, form](unsigned slot, int kind) { art.add(form, slot, col, kind < 0 ? -t.net : t.net); };
      };
      profit_and_loss.each(profit_and_loss.turnover_read_as(t.account, t.net, col, unplaced), add_to(F20));
      if (micro) informative.each(informative.turnover_read_as(t.account, t.net, col, unplaced), add_to(F30));
    }
    if (micro) {
      meal_tickets();
      // Other revenues take the stock variation with its sign (711 is not
      // in the table: its turnover holds these very closings), and so does
      // the detailed account's production in progress, Sold C less Sold D.
      f.set(F20, 3, col, f.get(F20, 3, col) + s_var);
      const double wip = f.get(F30, kMicroWipCredit, col) - f.get(F30, kMicroWipDebit, col) + s_var;
      f.set(F30, kMicroWipCredit, col, wip > 0 ? wip : 0);
      f.set(F30, kMicroWipDebit, col, wip < 0 ? -wip : 0);
    } else {
      f.set(F20, 7, col, s_var > 0 ? s_var : 0);
      f.set(F20, 8, col, s_var < 0 ? -s_var : 0);
      f20_totals(f, col);
    }
  }
  if (micro)
    for (unsigned col = 1; col <= 2; ++col) f.set(F20, 2, col, f.get(F20, 1, col));

  // 7. Staff rows.
  for (unsigned p = 0; p < 2; ++p) {
    f.set(F30, 20, p + 1, average[p]);
    f.set(F30, 21, p + 1, year_end[p]);
  }
  // 8.
  calcf30(f, e.entity);

  // 9. F40: every fixed asset's row, its depreciation's and its
  // adjustments', each account where the chart's hierarchy puts it (a
  // synthetic account posted directly as the sub-account the books hold);
  // the closing column is the gross values' fifth, the others' fourth.
  AssetRow assets[kAssetSlots + 1];
  const std::vector<CntEntry>& asset_table = fixed_asset_table();
  const AccountPlaces fixed_assets(asset_table, 40, book);
  for (const AssetAccount& a : asset_accounts) {
    const AccountAmounts& m = a.amounts;
    const double opening_balance = m.debit[0] - m.credit[0];
    const double closing_balance = sum_months(m.debit, 0, ILUNA) - sum_months(m.credit, 0, ILUNA);
    // By the side of its balance at the end of the period (else at the
    // start of the year): a gross value by its debit, the others by their
    // credit. One settled within the year by the side that takes it.
    const bool closing = round_to_lei(closing_balance) != 0;
    const double side = round_to_lei(closing ? closing_balance : opening_balance);
    Side by = side > 0 ? Side::debit : Side::credit;
    if (side == 0 && fixed_assets.place(a.account, Side::debit).status != Placement::none) by = Side::debit;
    const Placement p = fixed_assets.place(a.account, by);
    if (p.status == Placement::ambiguous) {
      // Named by its balance, or by what moved through it.
      if (side != 0)
        name_unplaced(unplaced, {a.account, closing ? 2u : 1u, side, false, true});
      else
        name_unplaced(unplaced, {a.account, 2, round_to_lei(sum_months(m.debit, 1, ILUNA)), true, true});
      continue;
    }
    if (p.status != Placement::placed) continue;
    fixed_assets.each(p.as, [&](unsigned slot, int kind) {
      const bool gross = kind == 1;
      const double sign = gross ? 1 : -1;
      const double opening = round_to_lei(sign * opening_balance);
      const double closing = round_to_lei(sign * closing_balance);
      const double increases = round_to_lei(sum_months(gross ? m.debit : m.credit, 1, ILUNA));
      AssetRow& r = assets[slot];
      r.opening += opening;
      r.increases += increases;
      r.decreases += opening + increases - closing;
    });
  }
  for (const CntEntry& p : asset_table) {
    const AssetRow& r = assets[p.slot];
    f.set(F40, p.slot, 1, r.opening);
    f.set(F40, p.slot, 2, r.increases);
    f.set(F40, p.slot, 3, r.decreases);
    f.set(F40, p.slot, p.kind == 1 ? 5 : 4, r.opening + r.increases - r.decreases);
  }
  // 10.
  f40_totals(f);
  return unplaced;
}

void preluare(AnnualState& s) {
  // 11. Nothing written while a balance has no row.
  refuse_unplaced(import_forms(s));
  save_record(s);
  cprintf("\nS-a scris fisierul %s%s.", s.folder.c_str(), s.record_name.c_str());
}

}  // namespace annual
