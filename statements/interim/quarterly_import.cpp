// Menu option 1 of the quarterly programs, `preluare`: both columns of F10
// and F20 rebuilt from the account archives and journals of the current
// and the previous year through `cnt`, the totals computed and the record
// written. Nothing is written before the end, so a run stopped by a
// damaged file leaves the record file as it was.
//
// F10: column 1 the balance at the start of the year, column 2 at the end
// of the month. F20: the net turnover of months 1 to ILUNA (the closing
// into 121 left out), column 1 the previous year,
// column 2 the current one; the 711/121 closing notes give the stock
// variation rows.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "records/account_archive.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "statements/annual/books.h"
#include "statements/annual/import_lists.h"
#include "statements/interim/quarterly.h"
#include "statements/interim/quarterly_tables.h"
#include "toolkit/account_code.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"

namespace interim {

namespace {

using annual::BalanceEntry;
using annual::Symbol;
using annual::TurnoverEntry;
using annual::check_room;
using annual::sum_months;
using annual::symbol_of;

constexpr unsigned kBalanceEntrySize = 36;   // bytes of a balance entry in the system's arena
constexpr unsigned kTurnoverEntrySize = 12;  // bytes of a turnover entry

}  // namespace

std::vector<annual::UnplacedBalance> import_quarterly(InterimState& s) {
  const InterimEdition& e = *s.edition;
  const std::vector<CntEntry>& cnt = quarterly_cnt(e.micro);
  BalanceSheetRecord& art = s.art;
  const unsigned ILUNA = start.ILUNA;
  const int IANUL = start.IANUL;

  // 1. Every F10 and F20 value from zero.
  art.clear_forms();

  // The closing notes into 121 of the previous and the current year.
  const annual::StockClosing closings[2] = {annual::stock_closing_of_year(s.folder, IANUL - 1, ILUNA),
                                            annual::stock_closing_of_year(s.folder, IANUL, ILUNA)};

  // 2-3. The balances of classes 0 to 5 of the current year; the rounding
  // the profit and loss leaves on the result, from the rest.
  std::vector<BalanceEntry> balances;
  annual::RoundingDifference rounding;
  annual::ResultRounding result;
  result.add_variation(closings[1]);
  annual::BookAccounts book;  // the chart accounts the books hold
  {
    FileName name = patch_name(nume_arh, {.year = IANUL});
    RecordVector<account_balance_record> archive = read_account_archive(s.folder.c_str(), name);
    cprintf("\n%s citire:%lu/", name.c_str(), static_cast<unsigned long>(archive.size()));
    check_room(archive.size(), kBalanceEntrySize);
    balances.reserve(archive.size());
    for (const account_balance_record& r : archive) {
      if (r.account == 0) continue;
      const AccountAmounts m = amounts_of(r);
      if (annual::result_account(r.account))
        result.add_turnover(r.account, annual::net_turnover(r.account, m, ILUNA, closings[1]));
      const Symbol sym = symbol_of(r.account);
      book.add(sym);
      if (sym.text[0] < '0' || sym.text[0] > '5') continue;
      balances.push_back(annual::balance_entry(sym, m, ILUNA));
      rounding.add(m, balances.back(), ILUNA);
    }
    cprintf("%lu Sortare", static_cast<unsigned long>(balances.size()));
  }
  annual::place_result_rounding(balances, rounding, result);

  // 5. F10 through the table, each balance where the chart's hierarchy
  // puts it: kind 3 adds the signed balance (-3 its opposite, the signed
  // credit balance); 1 and 2 add the debit or the credit balance when
  // positive; -1 and -2 subtract it.
  std::vector<annual::UnplacedBalance> unplaced = annual::place_balances(
      annual::AccountPlaces(cnt, 10, book), balances, [&](unsigned slot, unsigned col, double a) { art.add(F10, slot, col, a); });

  // What rounding each account leaves goes to other equity items.
  for (unsigned col = 1; col <= 2; ++col) art.add(F10, e.other_equity_slot, col, rounding.column(col));

  // 7. F20: the previous year into column 1, the current into column 2,
  // each account where the chart's hierarchy puts it.
  const annual::AccountPlaces profit_and_loss(cnt, 20, book);
  for (unsigned col = 1; col <= 2; ++col) {
    const int year = IANUL - 2 + static_cast<int>(col);
    const annual::StockClosing& closing = closings[col - 1];
    annual::UnclosedBalances unclosed;
    std::vector<TurnoverEntry> turnovers;
    FileName name = patch_name(nume_arh, {.year = year});
    if (record_file_exists(s.folder.c_str(), name)) {
      RecordVector<account_balance_record> archive = read_account_archive(s.folder.c_str(), name);
      cprintf("\n%s citire:%lu/", name.c_str(), static_cast<unsigned long>(archive.size()));
      check_room(archive.size(), kTurnoverEntrySize);
      for (const account_balance_record& r : archive) {
        if (r.account == 0) continue;
        const Symbol sym = symbol_of(r.account);
        if (sym.text[0] != '6' && sym.text[0] != '7') continue;
        const AccountAmounts m = amounts_of(r);
        turnovers.push_back({sym, round_to_lei(annual::net_turnover(r.account, m, ILUNA, closing))});
        annual::note_unclosed(unclosed, sym, m, ILUNA);
      }
      cprintf("%lu Sortare", static_cast<unsigned long>(turnovers.size()));
      annual::report_unclosed(unclosed, year, ILUNA);
    }
    annual::place_turnovers(profit_and_loss, turnovers, col, unplaced);
    for (const CntEntry& c : cnt) {
      if (c.form != 20) continue;
      for (const TurnoverEntry& t : turnovers)
        if (c.matches(t.account.text)) art.add(F20, c.slot, col, c.kind < 0 ? -t.net : t.net);
    }
    // The closing notes of the same period cancel: only their difference
    // is the stock variation.
    const double variation = round_to_lei(closing.to_121) - round_to_lei(closing.from_121);
    if (e.micro) {
      // The micro form has no stock-variation row: the variation goes to
      // "2.Alte venituri", whose caption names 711 and 712.
      art.add(F20, 4, col, variation);
    } else {
      art.set(F20, 9, col, variation > 0 ? variation : 0);
      art.set(F20, 10, col, variation < 0 ? -variation : 0);
    }
  }

  // 6. The totals.
  e.totals(art);
  return unplaced;
}

void preluare(InterimState& s) {
  // 8. The whole record, unless a balance has no row.
  annual::refuse_unplaced(import_quarterly(s));
  save_record(s);
  cprintf("\nS-a scris fisierul %s%s.", s.folder.c_str(), s.record_name.c_str());
}

}  // namespace interim
