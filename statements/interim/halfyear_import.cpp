// The half-year import. Year index y (0 the previous year, 1 the current
// one) is the column of F20 and of the two-column F30 rows.
//
// The netted 711/121 closing notes of a year are assigned to their two
// rows (F20 rows 7 and 8; the micro edition's F30 rows 166 and 167),
// replacing what the turnover mapping put there: adding them would count
// the closing twice. The micro F20, which has no such rows, adds them to
// its other revenues, whose table leaves 711 out for the same reason.
#include "statements/interim/halfyear.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "records/account_archive.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "statements/annual/books.h"
#include "statements/annual/import_lists.h"
#include "statements/annual/staff.h"
#include "statements/interim/halfyear_tables.h"
#include "toolkit/account_code.h"
#include "toolkit/console.h"
#include "toolkit/globals.h"
#include "toolkit/numbers.h"

namespace interim {

namespace {

using annual::BalanceEntry;
using annual::check_room;
using annual::Symbol;
using annual::TurnoverEntry;
using annual::sum_months;
using annual::symbol_of;

void add_by_kind(HalfYearCells& art, int form, unsigned row, unsigned col, int kind, double amount) {
  if (const double a = annual::amount_by_kind(kind, amount); a != 0) art.add(form, row, col, a);
}

RecordVector<account_balance_record> read_archive(const ImportContext& c, int year) {
  FileName name = patch_name(nume_arh, {.year = year});
  RecordVector<account_balance_record> a = read_account_archive(c.folder.c_str(), name);
  cprintf("\n%s citire:%lu/", name.c_str(), static_cast<unsigned long>(a.size()));
  return a;
}

}  // namespace

std::vector<annual::UnplacedBalance> import_halfyear(HalfYearCells& art, const ImportContext& c) {
  const bool micro = art.micro();
  const std::vector<CntEntry>& cnt = halfyear_cnt(micro);
  const unsigned ILUNA = c.ILUNA;

  // 1. Staff of January to June of both years.
  double average[2], at_june_end[2];
  for (int y = 0; y < 2; ++y) {
    annual::StaffYear s = annual::staff_of_year(c.paths, c.IANUL - 1 + y, 6);
    average[y] = annual::whole_staff(s.sum / 6);
    at_june_end[y] = annual::whole_staff(s.at_end);
  }

  // 3. The balance list of classes 1 to 5 of the current year, read before
  // anything changes so that a damaged archive leaves the record as it was.
  const annual::StockClosing closings[2] = {annual::stock_closing_of_year(c.folder, c.IANUL - 1, ILUNA),
                                            annual::stock_closing_of_year(c.folder, c.IANUL, ILUNA)};
  std::vector<BalanceEntry> balances;
  annual::RoundingDifference rounding;
  annual::ResultRounding result;
  result.add_variation(closings[1]);
  annual::BookAccounts book;  // the chart accounts the books hold
  {
    RecordVector<account_balance_record> archive = read_archive(c, c.IANUL);
    check_room(archive.size(), 36);  // the bytes of a balance entry in the system's arena
    balances.reserve(archive.size());
    for (const account_balance_record& r : archive) {
      if (r.account == 0) continue;
      const AccountAmounts m = amounts_of(r);
      if (annual::result_account(r.account))
        result.add_turnover(r.account, annual::net_turnover(r.account, m, ILUNA, closings[1]));
      const Symbol sym = symbol_of(r.account);
      book.add(sym);
      if (sym.text[0] >= '6') continue;
      balances.push_back(annual::balance_entry(sym, m, ILUNA));
      rounding.add(m, balances.back(), ILUNA);
    }
    cprintf("%lu Sortare", static_cast<unsigned long>(balances.size()));
  }
  // The result's rounding into 121, so that F10's result is F20's.
  annual::place_result_rounding(balances, rounding, result);

  // 2.
  art.record().clear_forms();

  // 3. F10: column 0 the opening balance, column 1 the balance at the end
  // of the month, each where the chart's hierarchy puts it.
  std::vector<annual::UnplacedBalance> unplaced = annual::place_balances(
      annual::AccountPlaces(cnt, 10, book), balances,
      [&](unsigned slot, unsigned col, double a) { art.add(F10, slot, col - 1, a); });
  // What rounding each account leaves goes to other equity items.
  for (unsigned col = 0; col < 2; ++col) art.add(F10, c.other_equity_slot, col, rounding.column(col + 1));
  f10_totals(art);

  // 4. Each year into its column.
  const annual::AccountPlaces informative(cnt, 30, book), profit_and_loss(cnt, 20, book);
  const unsigned meal_tickets = micro ? 38 : 40;
  for (unsigned y = 0; y < 2; ++y) {
    const int year = c.IANUL - 1 + static_cast<int>(y);
    const annual::StockClosing& closing = closings[y];
    const double s711c = closing.to_121, s711d = closing.from_121;
    annual::UnclosedBalances unclosed;

    std::vector<TurnoverEntry> turnovers;
    FileName archive_name = patch_name(nume_arh, {.year = year});
    if (record_file_exists(c.folder.c_str(), archive_name)) {
      RecordVector<account_balance_record> archive = read_archive(c, year);
      check_room(archive.size(), 12);  // a turnover entry
      for (const account_balance_record& r : archive) {
        if (r.account == 0) continue;
        const Symbol sym = symbol_of(r.account);
        const AccountAmounts m = amounts_of(r);
        const bool of_result = annual::result_account(r.account);
        const double net = of_result ? annual::net_turnover(r.account, m, ILUNA, closing) : 0;
        if (of_result) turnovers.push_back({sym, net});
        annual::note_unclosed(unclosed, sym, m, ILUNA);
        // An account of the balance sheet where the chart's hierarchy puts
        // it, as in F10.
        const Symbol as = of_result ? informative.turnover_read_as(sym, round_to_lei(net), y + 1, unplaced)
                                    : informative.closing_read_as(sym, m, ILUNA, unplaced);
        informative.each(as, [&](unsigned slot, int k_kind) {
          const int kind = std::abs(k_kind);
          double v;
          if ((kind == 4 || kind == 5) && of_result)
            v = net;  // a result account's turnover, the closing left out
          else if (kind == 4)
            v = sum_months(m.debit, 1, ILUNA);
          else if (kind == 5)
            v = sum_months(m.credit, 1, ILUNA);
          else
            v = sum_months(m.debit, 0, ILUNA) - sum_months(m.credit, 0, ILUNA);
          if (kind == 2) v = -v;
          v = round_to_lei(v);
          if (v != 0) add_by_kind(art, F30, slot, y, k_kind, v);
        });
      }
      cprintf("%lu Sortare", static_cast<unsigned long>(turnovers.size()));
      annual::report_unclosed(unclosed, year, ILUNA);
    }
    // 4.3 The meal-ticket row has one column: the current year's amount.
    art.set(F30, meal_tickets, 0, art.get(F30, meal_tickets, 1));
    art.set(F30, meal_tickets, 1, 0);

    // 4.4, 4.5 F20 from the turnovers.
    for (TurnoverEntry& t : turnovers) t.net = round_to_lei(t.net);
    annual::place_turnovers(profit_and_loss, turnovers, y + 1, unplaced);
    for (const CntEntry* k = cnt.data(); k != cnt.data() + cnt.size(); ++k) {
      if (k->form != 20) continue;
      for (const TurnoverEntry& t : turnovers)
        if (k->matches(t.account.text)) art.add(F20, k->slot, y, k->kind < 0 ? -t.net : t.net);
    }

    // 4.6 The netted closing notes.
    double credit = round_to_lei(s711c), debit = round_to_lei(s711d);
    if (debit <= credit) {
      credit -= debit;
      debit = 0;
    } else {
      debit -= credit;
      credit = 0;
    }
    const int form = micro ? F30 : F20;
    const unsigned sold_c = micro ? 166 : 7, sold_d = micro ? 167 : 8;
    art.set(form, sold_c, y, credit);
    art.set(form, sold_d, y, debit);
    if (micro) {
      // The micro F20 has no stock-variation rows: other revenues take it,
      // as 711's turnover is not in their table.
      art.add(F20, 2, y, credit - debit);
      net_production_in_progress(art, y);
      micro_result_totals(art, y);
    }
  }

  // 5.
  if (!micro) calcf20(art);
  // 6. Average staff and staff on June 30.
  for (unsigned y = 0; y < 2; ++y) {
    art.set(F30, 20, y, average[y]);
    art.set(F30, 21, y, at_june_end[y]);
  }
  // 7.
  calcf30(art);
  return unplaced;
}

void preluare_halfyear(InterimState& s) {
  HalfYearCells r(s.art, s.edition->micro);
  // Nothing written while a balance has no row.
  annual::refuse_unplaced(
      import_halfyear(r, {s.folder, s.paths, start.IANUL, start.ILUNA, s.edition->other_equity_slot}));
  save_record(s);
  cprintf("\nS-a scris fisierul %s%s.", s.folder.c_str(), s.record_name.c_str());
}

}  // namespace interim
