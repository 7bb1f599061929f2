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


// The fixed-asset table (F40): the row of each fixed-asset account, of its
// depreciation and of its adjustments, as the sheet's fixed assets hold
// them (the advances 4093 and 4094 and their allowances included), so that
// the table's totals are the sheet's. A gross value is read by its debit,
// the others by their credit. The intangible rows follow the large sheet's
// (201, 203, 205 and 208, 2071, 206, the advances 4094 last, in row 6),
// their depreciation the same rows but the advances (21 to 25), their
// adjustments the rows that have one (2903, 2905 and 2908, 2906, 4904: 36
// to 39).
struct AssetPlace {
  const char* prefix;
  uint16_t slot;
  bool gross;
};
constexpr AssetPlace kAssetPlaces[] = {
    // Gross values: intangible (rows 1-6), tangible (8-17), financial (19).
    {"201", 1, true},   {"203", 2, true},   {"205", 3, true},   {"208", 3, true},   {"2071", 4, true},
    {"206", 5, true},   {"4094", 6, true},  {"211", 8, true},   {"212", 9, true},   {"213", 10, true},
    {"223", 10, true},  {"214", 11, true},  {"224", 11, true},  {"215", 12, true},  {"216", 13, true},
    {"217", 14, true},  {"227", 14, true},  {"231", 15, true},  {"235", 16, true},  {"4093", 17, true},
    {"261", 19, true},  {"262", 19, true},  {"263", 19, true},  {"265", 19, true},  {"266", 19, true},
    {"267", 19, true},
    // Depreciation: intangible (21-25), tangible (27-33).
    {"2801", 21, false}, {"2803", 22, false}, {"2805", 23, false}, {"2808", 23, false}, {"2807", 24, false},
    {"2806", 25, false}, {"2811", 27, false}, {"2812", 28, false}, {"2813", 29, false}, {"2814", 30, false},
    {"2815", 31, false}, {"2816", 32, false}, {"2817", 33, false},
    // Adjustments: intangible (36-39), tangible (41-50), financial (52).
    {"2903", 36, false}, {"2905", 37, false}, {"2908", 37, false}, {"2906", 38, false}, {"4904", 39, false},
    {"2911", 41, false}, {"2912", 42, false}, {"2913", 43, false}, {"2914", 44, false}, {"2915", 45, false},
    {"2916", 46, false}, {"2917", 47, false}, {"2931", 48, false}, {"2935", 49, false}, {"4903", 50, false},
    {"296", 52, false},
};
constexpr unsigned kAssetSlots = 53;

const AssetPlace* asset_place(const char* symbol) {
  for (const AssetPlace& p : kAssetPlaces)
    if (std::strncmp(symbol, p.prefix, std::strlen(p.prefix)) == 0) return &p;
  return nullptr;
}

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
  AssetRow assets[kAssetSlots + 1];

  // The closing notes into 121 of the previous and the current year.
  const StockClosing closings[2] = {stock_closing_of_year(s.folder, IANUL - 1, ILUNA),
                                    stock_closing_of_year(s.folder, IANUL, ILUNA)};

  // Where each balance of the sheet stands.
  const AccountPlaces sheet(cnt, 10);

  // 3. Balance list of classes 1 to 5 of the current year's archive; the
  // rounding the profit and loss leaves on the result, from the rest.
  std::vector<BalanceEntry> balances;
  RoundingDifference rounding;
  ResultRounding result;
  result.add_variation(closings[1]);
  RecordVector<account_balance_record> block;
  {
    auto reserve = [&](uint32_t records) { balances.reserve(records); };
    const uint32_t records = scan_archive(s, IANUL, block, reserve, [&](uint32_t account, const AccountAmounts& m) {
      if (result_account(account)) result.add_turnover(account, net_turnover(account, m, ILUNA, closings[1]));
      const Symbol sym = symbol_of(account);
      if (sym.text[0] > '5') return;
      const AssetPlace* place = asset_place(sym.text);
      if (!place) {
        // A synthetic account posted directly (281) in the row of the
        // sub-account it stands for in the sheet.
        Symbol as;
        const double closing = sum_months(m.debit, 0, ILUNA) - sum_months(m.credit, 0, ILUNA);
        const double side = round_to_lei(closing) != 0 ? closing : m.debit[0] - m.credit[0];
        if (side != 0 && sheet.read_as(sym, side > 0, as)) place = asset_place(as.text);
      }
      if (place) {
        const double sign = place->gross ? 1 : -1;
        const double opening = round_to_lei(sign * (m.debit[0] - m.credit[0]));
        const double closing = round_to_lei(sign * (sum_months(m.debit, 0, ILUNA) - sum_months(m.credit, 0, ILUNA)));
        const double increases = round_to_lei(sum_months(place->gross ? m.debit : m.credit, 1, ILUNA));
        AssetRow& r = assets[place->slot];
        r.opening += opening;
        r.increases += increases;
        r.decreases += opening + increases - closing;
      }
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
  const AccountPlaces informative(cnt, 30), profit_and_loss(cnt, 20);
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
        const Symbol as = of_result ? informative.turnover_read_as(sym) : informative.closing_read_as(sym, m, ILUNA);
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
      profit_and_loss.each(profit_and_loss.turnover_read_as(t.account), add_to(F20));
      if (micro) informative.each(informative.turnover_read_as(t.account), add_to(F30));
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
  // adjustments'; the closing column is the gross values' fifth, the
  // others' fourth.
  for (const AssetPlace& p : kAssetPlaces) {
    const AssetRow& r = assets[p.slot];
    f.set(F40, p.slot, 1, r.opening);
    f.set(F40, p.slot, 2, r.increases);
    f.set(F40, p.slot, 3, r.decreases);
    f.set(F40, p.slot, p.gross ? 5 : 4, r.opening + r.increases - r.decreases);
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
