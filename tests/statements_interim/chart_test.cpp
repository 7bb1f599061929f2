// Every revenue and expense account of the chart reaches one row of each
// edition's profit and loss account, once: the leaves of classes 6 and 7
// (accounts with no sub-account in the chart) matched against every
// edition's F20 table, the rows "of which" left out (they repeat a part of
// the row above them). 711 and 712 come through their closing notes into
// 121, never through a table. And no balance-sheet account stands in two
// rows of a balance sheet by the same side of its balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "statements/annual/formulas.h"
#include "statements/interim/halfyear_tables.h"
#include "statements/interim/quarterly_tables.h"
#include "tests/harness/harness.h"
#include "tests/statements_interim/imported_books.h"
#include "toolkit/shared.h"

namespace {

// An F20 entry: the digits it matches and its slot.
struct Entry {
  std::string digits;
  unsigned slot;
};
template <class Cnt>
std::vector<Entry> f20_of(const std::vector<Cnt>& cnt) {
  std::vector<Entry> out;
  for (const Cnt& c : cnt)
    if (c.form == 20) out.push_back({std::string(c.digits, c.digits_length), c.slot});
  return out;
}

// The F10 entries: digits, slot, kind.
struct SideEntry {
  std::string digits;
  unsigned slot;
  int kind;
};
template <class Cnt>
std::vector<SideEntry> f10_of(const std::vector<Cnt>& cnt) {
  std::vector<SideEntry> out;
  for (const Cnt& c : cnt)
    if (c.form == 10) out.push_back({std::string(c.digits, c.digits_length), c.slot, c.kind});
  return out;
}

// The chart's accounts of some classes that have no sub-account in it.
std::vector<std::string> leaves_of(const std::string& classes, std::map<std::string, std::string>* types = nullptr) {
  std::ifstream in(harness::source_dir() / "tests/data/reference/saft_accounts.csv");
  std::vector<std::string> accounts;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const std::string id = line.substr(0, line.find(','));
    if (id.size() < 3 || classes.find(id[0]) == std::string::npos) continue;
    accounts.push_back(id);
    // The account type is the last field but one (a quoted description
    // may hold commas).
    if (types) {
      const std::string head = line.substr(0, line.rfind(','));
      (*types)[id] = head.substr(head.rfind(',') + 1);
    }
  }
  std::vector<std::string> leaves;
  for (const std::string& a : accounts) {
    bool parent = false;
    for (const std::string& b : accounts) parent = parent || (b.size() > a.size() && b.compare(0, a.size(), a) == 0);
    if (!parent) leaves.push_back(a);
  }
  return leaves;
}

struct Table {
  const char* edition;
  std::vector<Entry> f20;
  std::set<unsigned> of_which;  // F20 slots that repeat a part of another row
};

TEST(ChartOfAccounts, EveryRevenueAndExpenseReachesOneRowOfEachEdition) {
  const std::set<unsigned> full2025{14, 15, 20, 21, 37, 38, 39, 63}, full2024{15, 16, 21, 22, 38, 39, 40, 64};
  const Table tables[] = {
      {"fsgy2025", f20_of(annual::formula_table(annual::EntityClass::large, 2025)), full2025},
      {"fsgy2024", f20_of(annual::formula_table(annual::EntityClass::large, 2024)), full2024},
      {"fssy2025", f20_of(annual::formula_table(annual::EntityClass::small, 2025)), full2025},
      {"fssy2024", f20_of(annual::formula_table(annual::EntityClass::small, 2024)), full2024},
      {"fsmy2025", f20_of(annual::formula_table(annual::EntityClass::micro, 2025)), {8, 9}},
      {"fsmy2024", f20_of(annual::formula_table(annual::EntityClass::micro, 2024)), {9, 10}},
      {"fssq2025", f20_of(interim::quarterly_cnt(false)), {16, 17, 22, 23, 39, 40, 41, 66}},
      {"fsmq2025", f20_of(interim::quarterly_cnt(true)), {9, 10}},
      {"fssh2025", f20_of(interim::halfyear_cnt(false)), {14, 15, 20, 21, 37, 38, 39, 63}},
      {"fsmh2025", f20_of(interim::halfyear_cnt(true)), {}},
  };
  const std::vector<std::string> leaves = leaves_of("67");
  ASSERT_GT(leaves.size(), 100u);
  for (const Table& t : tables) {
    std::ostringstream wrong;
    for (const std::string& a : leaves) {
      if (a == "711" || a == "712") continue;
      int n = 0;
      for (const Entry& e : t.f20)
        if (!t.of_which.count(e.slot) && a.compare(0, e.digits.size(), e.digits) == 0) ++n;
      if (n != 1) wrong << " " << a << "x" << n;
    }
    EXPECT_EQ(wrong.str(), "") << t.edition;
  }
}

// Each side of an account's balance (debit: kinds 1 and 3; credit: 2 and
// 3) reaches at most one row of each balance sheet (the large sheet's debts
// within and over a year included). A row counts an account
// by what its entries add up to for it: an entry for an analytic account
// that takes back what an entry for its parent gave (4428's credit, whose
// 44282 stands in another row) leaves the row without it. The analytic
// accounts the books post under 4428 are checked as accounts of their own.
TEST(ChartOfAccounts, NoBalanceStandsInTwoRowsOfABalanceSheet) {
  struct Sheet {
    const char* edition;
    std::vector<SideEntry> f10;
  } const sheets[] = {
      {"fsgy2025", f10_of(annual::formula_table(annual::EntityClass::large, 2025))},
      {"fssy2025", f10_of(annual::formula_table(annual::EntityClass::small, 2025))},
      {"fsmy2025", f10_of(annual::formula_table(annual::EntityClass::micro, 2025))},
      {"fssq2025", f10_of(interim::quarterly_cnt(false))},
      {"fsmq2025", f10_of(interim::quarterly_cnt(true))},
      {"fssh2025", f10_of(interim::halfyear_cnt(false))},
      {"fsmh2025", f10_of(interim::halfyear_cnt(true))},
  };
  std::vector<std::string> accounts = leaves_of("12345");
  for (const char* analytic : {"44281", "44282", "44283"}) accounts.push_back(analytic);
  for (const Sheet& t : sheets) {
    std::ostringstream wrong;
    for (const std::string& a : accounts) {
      // By slot, the signed count of entries taking each side.
      std::map<unsigned, int> debit, credit;
      for (const SideEntry& e : t.f10) {
        if (a.compare(0, e.digits.size(), e.digits) != 0) continue;
        const int k = std::abs(e.kind), sign = e.kind < 0 ? -1 : 1;
        if (k == 1 || k == 3) debit[e.slot] += sign;
        if (k == 2 || k == 3) credit[e.slot] += sign;
      }
      auto rows = [](const std::map<unsigned, int>& by_slot) {
        return std::count_if(by_slot.begin(), by_slot.end(), [](const auto& s) { return s.second != 0; });
      };
      const auto d = rows(debit), c = rows(credit);
      if (d > 1 || c > 1) wrong << " " << a << " D" << d << " C" << c;
    }
    EXPECT_EQ(wrong.str(), "") << t.edition;
  }
}

// Each side a balance-sheet account's balance can stand on (the chart's
// type: Activ a debit, Pasiv a credit, Bifunctional either) reaches at
// least one row of each balance sheet, a signed entry (kind 3) serving
// both sides; a row that subtracts it counts. The analytic accounts the
// journals post under a leaf of the chart (44281, 44282) are checked as
// accounts of their own, on the side they hold.
TEST(ChartOfAccounts, EveryBalanceReachesARowOfEachBalanceSheet) {
  // Account and side ('D', 'C') that take no row of any of the sheets.
  const std::set<std::string> exempt_everywhere = {
      // Consolidation alone: the minority interests and the securities
      // held by the equity method.
      "1081D", "1081C", "1082D", "1082C", "264D",
      // The conversion differences of a foreign entity's statements: no
      // row of an individual firm's balance sheet names them.
      "107D", "107C",
      // The VAT of the period, settled into 4423 or 4424 at each VAT
      // period's end (a month or a quarter: every period a sheet closes).
      "4426D", "4427C",
      // Settlements between the unit and its subunits, and internal
      // transfers: they net to nil in the unit's books.
      "481D", "481C", "482D", "482C", "581D", "581C",
      // A cash register holds no credit balance: one is named before
      // anything is written.
      "5311C", "5314C",
  };
  struct Sheet {
    const char* edition;
    std::vector<SideEntry> f10;
    // Account and side that take no row of this sheet, besides those above.
    std::set<std::string> exempt;
  } const sheets[] = {
      // No row of the large sheet's financial assets names the deferred
      // green certificates (266).
      {"fsgy2025", f10_of(annual::formula_table(annual::EntityClass::large, 2025)), {"266D"}},
      {"fssy2025", f10_of(annual::formula_table(annual::EntityClass::small, 2025)), {}},
      {"fsmy2025", f10_of(annual::formula_table(annual::EntityClass::micro, 2025)), {}},
      {"fssq2025", f10_of(interim::quarterly_cnt(false)), {}},
      {"fsmq2025", f10_of(interim::quarterly_cnt(true)), {}},
      {"fssh2025", f10_of(interim::halfyear_cnt(false)), {}},
      // The micro half-year sheet takes the small one's table less the
      // prepaid expenses (471), a row it does not fill.
      {"fsmh2025", f10_of(interim::halfyear_cnt(true)), {"471D"}},
  };
  std::map<std::string, std::string> types;
  std::vector<std::pair<std::string, std::string>> accounts;  // account, sides
  // An account the chart gives no type takes its parent's; 1496 (a loss,
  // as every 149) and 467 (a debt) have no typed parent.
  const std::map<std::string, std::string> untyped = {{"1496", "D"}, {"467", "C"}};
  for (const std::string& a : leaves_of("12345", &types)) {
    std::string t = types[a];
    for (std::string p = a.substr(0, a.size() - 1); t.empty() && p.size() >= 3; p.pop_back()) t = types[p];
    const std::string sides = t == "Activ" ? "D" : t == "Pasiv" ? "C" : "DC";
    accounts.push_back({a, untyped.count(a) ? untyped.at(a) : sides});
  }
  accounts.push_back({"44281", "D"});  // VAT to deduct when due
  accounts.push_back({"44282", "C"});  // VAT to collect when due
  ASSERT_GT(accounts.size(), 250u);
  for (const Sheet& t : sheets) {
    std::ostringstream missing;
    for (const auto& [a, sides] : accounts) {
      bool d = false, c = false;
      for (const SideEntry& e : t.f10) {
        if (a.compare(0, e.digits.size(), e.digits) != 0) continue;
        const int k = std::abs(e.kind);
        d = d || k == 1 || k == 3;
        c = c || k == 2 || k == 3;
      }
      for (const char side : sides)
        if (!(side == 'D' ? d : c) && !t.exempt.count(a + side) && !exempt_everywhere.count(a + side))
          missing << " " << a << side;
    }
    EXPECT_EQ(missing.str(), "") << t.edition;
  }
}

}  // namespace

namespace {

// The accounts whose rows the editions once disagreed on, each side in the
// section its caption (or its group's) names, in every edition: the
// advance to a supplier (401's debit) with the advances for stocks (4091),
// 4428 without an analytic (its debit a receivable, its credit a debt
// within a year), the VAT not yet due collected (44282) off the
// receivables it adds to, the allowance of the advances for services
// (4902) off them, the dividends receivable (463) among the receivables
// where the form has no row of their own, and the long-term debts (16x,
// less 169) over a year, the short-term loans (519) within it.
enum Section { stocks, receivables, within_a_year, over_a_year };

TEST(ChartOfAccounts, TheSameAccountStandsInTheSameSectionOfEveryEdition) {
  struct Sheet {
    const char* edition;
    std::vector<SideEntry> f10;
    std::map<Section, std::set<unsigned>> slots;
  };
  const std::map<Section, std::set<unsigned>> large = {{stocks, {26, 27, 28, 29}},
                                                       {receivables, {31, 32, 33, 34, 35, 36}},
                                                       {within_a_year, {46, 47, 48, 49, 50, 51, 52, 53}},
                                                       {over_a_year, {57, 58, 59, 60, 61, 62, 63, 64}}};
  const std::map<Section, std::set<unsigned>> short_form = {
      {stocks, {5}}, {receivables, {6, 7}}, {within_a_year, {15}}, {over_a_year, {18}}};
  const std::map<Section, std::set<unsigned>> quarterly = {
      {stocks, {6}}, {receivables, {7, 8}}, {within_a_year, {16}}, {over_a_year, {19}}};
  using annual::EntityClass;
  const Sheet sheets[] = {
      {"fsgy2025", f10_of(annual::formula_table(EntityClass::large, 2025)), large},
      {"fsgy2024", f10_of(annual::formula_table(EntityClass::large, 2024)), large},
      {"fssy2025", f10_of(annual::formula_table(EntityClass::small, 2025)), short_form},
      {"fssy2024", f10_of(annual::formula_table(EntityClass::small, 2024)), short_form},
      {"fsmy2025", f10_of(annual::formula_table(EntityClass::micro, 2025)), short_form},
      {"fsmy2024", f10_of(annual::formula_table(EntityClass::micro, 2024)), short_form},
      {"fssq2025", f10_of(interim::quarterly_cnt(false)), quarterly},
      {"fsmq2025", f10_of(interim::quarterly_cnt(true)), quarterly},
      {"fssh2025", f10_of(interim::halfyear_cnt(false)), short_form},
      {"fsmh2025", f10_of(interim::halfyear_cnt(true)), short_form},
  };
  struct Expected {
    const char* account;
    char side;
    Section section;
  } const expected[] = {
      {"401", 'D', stocks},          {"4091", 'D', stocks},          {"4428", 'D', receivables},
      {"44281", 'D', receivables},   {"4428", 'C', within_a_year},   {"44282", 'C', receivables},
      {"4902", 'C', receivables},    {"4092", 'D', receivables},     {"463", 'D', receivables},
      {"1621", 'C', over_a_year},    {"1682", 'C', over_a_year},     {"161", 'C', over_a_year},
      {"169", 'D', over_a_year},     {"5191", 'C', within_a_year},   {"401", 'C', within_a_year},
      {"167", 'C', over_a_year},     {"1661", 'C', over_a_year},
  };
  for (const Sheet& t : sheets)
    for (const Expected& x : expected) {
      // By slot, the signed count of entries taking that side.
      std::map<unsigned, int> by_slot;
      for (const SideEntry& e : t.f10) {
        if (std::string(x.account).compare(0, e.digits.size(), e.digits) != 0) continue;
        const int k = std::abs(e.kind), sign = e.kind < 0 ? -1 : 1;
        if (k == 3 || k == (x.side == 'D' ? 1 : 2)) by_slot[e.slot] += sign;
      }
      std::set<unsigned> rows;
      for (const auto& [slot, n] : by_slot)
        if (n != 0) rows.insert(slot);
      const std::set<unsigned>& section = t.slots.at(x.section);
      EXPECT_TRUE(rows.size() == 1 && section.count(*rows.begin()))
          << t.edition << " " << x.account << x.side << " in " << rows.size() << " rows, first "
          << (rows.empty() ? 0 : *rows.begin());
    }
}

}  // namespace

namespace {

// The probe of the chart: every account of classes 1 to 5 at every level
// it can be posted (a synthetic account directly, each leaf, an analytic
// below a leaf), and every leaf of classes 6 and 7, alone on each side its
// type allows, imported by every edition (inside the test's process,
// imported_books.h), against the rows the forms' captions give it.
//
// A balance-sheet account (classes 1 to 5) is probed by an opening balance
// of 1,000 against a counter account (the subscribed capital 1012 for a
// debit, cash 5311 for a credit; another where the account's row is the
// counter's); the balance sheet must hold it in its row and the counter in
// the counter's, nothing else, and the forms must keep their equalities
// (written without a question). An account no caption of an edition takes
// (row 0) reaches no row there, and the import names it with its balance
// and writes nothing. A revenue or expense account (classes 6 and 7) is probed by
// 1,000 posted against the bank and closed into 121; the profit and loss
// account must hold it in its row (and the rows "of which" that name it),
// nothing else, the equalities kept.

// The expected rows of the balance sheet, printed row numbers, by side
// (D debit, C credit, B either) and the longest prefix of the account:
// the large sheet's and the short one's (the small, micro, quarterly and
// half-year sheets number their rows alike).
struct SheetPlace {
  char side;
  const char* accounts;
  unsigned large, short_form;
};
const SheetPlace kSheetPlaces[] = {
    // A. Fixed assets: intangible, tangible, financial, with their
    // depreciation and adjustments; the advances and their allowances.
    {'D', "201", 1, 1}, {'C', "2801", 1, 1}, {'D', "203", 2, 1}, {'C', "2803 2903", 2, 1},
    {'D', "205 208", 3, 1}, {'C', "2805 2808 2905 2908", 3, 1}, {'D', "2071", 4, 1}, {'C', "2807", 4, 1},
    {'D', "206", 5, 1}, {'C', "2806 2906", 5, 1}, {'D', "4094", 6, 1}, {'C', "4904", 6, 1},
    {'D', "211 212", 8, 2}, {'C', "2811 2812 2911 2912", 8, 2}, {'D', "213 223", 9, 2}, {'C', "2813 2913", 9, 2},
    {'D', "214 224", 10, 2}, {'C', "2814 2914", 10, 2}, {'D', "215", 11, 2}, {'C', "2815 2915", 11, 2},
    {'D', "231", 12, 2}, {'C', "2931", 12, 2}, {'D', "235", 13, 2}, {'C', "2935", 13, 2},
    {'D', "216", 14, 2}, {'C', "2816 2916", 14, 2}, {'D', "217 227", 15, 2}, {'C', "2817 2917", 15, 2},
    {'D', "4093", 16, 2}, {'C', "4903", 16, 2},
    {'D', "261", 18, 3}, {'C', "2961", 18, 3}, {'D', "2671 2672", 19, 3}, {'C', "2964", 19, 3},
    {'D', "262 263", 20, 3}, {'C', "2962", 20, 3}, {'D', "2673 2674", 21, 3}, {'C', "2965", 21, 3},
    {'D', "265", 22, 3}, {'C', "2963", 22, 3}, {'D', "2675 2676 2677 2678 2679", 23, 3}, {'C', "2966 2968", 23, 3},
    // The deferred green certificates: no row of the large sheet names them.
    {'D', "266", 0, 3},
    // Securities held by the equity method: consolidation alone.
    {'D', "264", 0, 0},
    // B. Current assets. Stocks: raw materials and consumables, production
    // in progress, finished products and goods, the advances for stocks
    // (4091, and a supplier's debit balance, 401); their price differences
    // either side; their adjustments.
    {'D', "301 302 303 321 322 323 328 351 358 381", 26, 5}, {'B', "308 388", 26, 5},
    {'C', "391 392 3951 3958 398", 26, 5},
    {'D', "331 332 341", 27, 5}, {'C', "393 3941 3952", 27, 5},
    {'D', "326 327 345 346 347 354 356 357 361 371", 28, 5}, {'B', "348 368 378", 28, 5},
    {'C', "3945 3946 3947 3953 3954 3955 3956 3957 396 397", 28, 5},
    {'D', "4091 401", 29, 5}, {'C', "4901", 29, 5},
    // Receivables: trade, affiliates, associates, other, the dividends.
    {'D', "4092 411 413 418", 31, 301}, {'C', "4902 491 44282", 31, 301},
    {'D', "451", 32, 301}, {'C', "495", 32, 301}, {'D', "453", 33, 301},
    {'D', "425 4282 431 436 437 4382 441 4424 4428 444 445 446 447 4482 4582 461 4662 473 5187", 34, 301},
    {'C', "496", 34, 301}, {'D', "456", 35, 301}, {'D', "463", 301, 302},
    // Short-term investments, cash.
    {'D', "501", 37, 7}, {'C', "591", 37, 7}, {'D', "505 506 507 508 5113 5114", 38, 7}, {'C', "595 596 598", 38, 7},
    {'D', "5112 512 531 532 541 542", 40, 8},
    // A bank account in credit (an overdraft) is owed to a credit
    // institution, within a year; a cash register in credit is no balance
    // a sheet can hold.
    {'C', "512", 46, 13}, {'C', "531", 0, 0},
    // C. Prepaid expenses (within a year until the user splits them).
    {'D', "471", 43, 11},
    // D. and G. Debts within a year, and over it (161 to 168, less 169).
    {'C', "5191 5192 5198", 46, 13}, {'C', "419", 47, 13}, {'C', "401 404 408", 48, 13}, {'C', "403 405", 49, 13},
    {'C', "2691 451", 50, 13}, {'C', "2692 2693 453", 51, 13},
    {'C', "2695 421 423 424 426 427 4281 431 436 437 4381 441 4423 4428 444 446 447 4481 455 456 457 4581 462 "
          "4661 467 473 509 5186 5193 5194 5195 5196 5197",
     52, 13},
    {'C', "161 1681", 56, 16}, {'D', "169", 56, 16}, {'C', "1621 1622 1624 1625 1627 1682", 57, 16},
    {'C', "1661 1685", 61, 16}, {'C', "1663 1686", 62, 16}, {'C', "1623 1626 167 1687", 63, 16},
    // H. Provisions.
    {'C', "1515 1517", 65, 17}, {'C', "1516", 66, 17}, {'C', "1511 1512 1513 1514 1518", 67, 17},
    // I. Deferred income: investment subsidies, income recorded in
    // advance, income from assets transferred by customers (a debit
    // balance lowers it), negative goodwill.
    {'C', "475", 70, 20}, {'C', "472", 73, 23}, {'B', "478", 76, 26}, {'B', "2075", 78, 28},
    // J. Capital and reserves.
    {'C', "1012", 80, 30}, {'C', "1011", 81, 31}, {'C', "1015", 82, 32}, {'C', "1018", 83, 33},
    {'C', "1031", 84, 34}, {'B', "1033 1038", 84, 34}, {'C', "104", 86, 35}, {'C', "105", 87, 36},
    {'C', "1061", 88, 37}, {'C', "1063", 89, 37}, {'C', "1068", 90, 37}, {'D', "109", 92, 38},
    {'C', "141", 93, 39}, {'D', "149", 94, 40}, {'C', "117", 95, 41}, {'D', "117", 96, 42}, {'D', "129", 99, 45},
    {'C', "1016", 101, 47}, {'C', "1017", 102, 48},
    // No row of an individual firm's balance sheet: consolidation (1081,
    // 1082), conversion differences (107), the VAT of the period settled at
    // each VAT period's end (4426, 4427), settlements with subunits and
    // internal transfers (481, 482, 581).
    {'B', "1081 1082 107 481 482 581", 0, 0}, {'D', "4426", 0, 0}, {'C', "4427", 0, 0},
};

// The row of an account's side in a sheet: by the longest prefix that
// names it on that side; -1 when none does (an account the table omits).
int sheet_row(const std::string& account, char side, bool large) {
  size_t best = 0;
  int row = -1;
  for (const SheetPlace& p : kSheetPlaces) {
    if (p.side != side && p.side != 'B') continue;
    std::istringstream names(p.accounts);
    for (std::string a; names >> a;)
      if (a.size() > best && account.compare(0, a.size(), a) == 0) {
        best = a.size();
        row = static_cast<int>(large ? p.large : p.short_form);
      }
  }
  return row;
}

// The chart's leaves of some classes with the sides their type allows: a
// leaf the chart gives no type takes its parent's, or the side its name
// gives it.
std::vector<std::pair<std::string, std::string>> probed_sides(const std::string& classes) {
  std::map<std::string, std::string> types;
  const std::map<std::string, std::string> untyped = {{"1496", "D"}, {"2111", "D"}, {"2112", "D"},
                                                      {"4318", "C"}, {"4417", "C"}, {"4531", "DC"},
                                                      {"467", "C"},  {"5126", "D"}, {"5127", "D"}};
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& a : leaves_of(classes, &types)) {
    std::string t = types[a];
    for (std::string p = a.substr(0, a.size() - 1); t.empty() && p.size() >= 3; p.pop_back()) t = types[p];
    std::string sides = t == "Activ" ? "D" : t == "Pasiv" ? "C" : "DC";
    if (untyped.count(a)) sides = untyped.at(a);
    out.push_back({a, sides});
  }
  return out;
}

// A probe: an account at one level of the chart, the sides it may hold,
// and the leaves below it (itself, for a leaf or an analytic below one).
struct ChartProbe {
  std::string account, sides;
  std::vector<std::pair<std::string, std::string>> leaves;  // leaf, its sides
};

// Every account of the chart's classes at every level it can be posted:
// each synthetic account that has sub-accounts (posted directly, on every
// side one of its leaves allows), each leaf, and an analytic below each
// leaf (the leaf's digits and "01"). The spellings with a separator
// (401.01, 512.01, the chart's 512.4) stand where these do through the
// same lookup: placement_test.cpp probes them against every form.
std::vector<ChartProbe> chart_probes(const std::string& classes) {
  const auto leaves = probed_sides(classes);
  std::set<std::string> synthetic;
  for (const auto& [leaf, sides] : leaves)
    for (size_t n = 3; n < leaf.size(); ++n) synthetic.insert(leaf.substr(0, n));
  std::vector<ChartProbe> out;
  for (const std::string& a : synthetic) {
    ChartProbe p{a, "", {}};
    bool debit = false, credit = false;
    for (const auto& [leaf, sides] : leaves) {
      if (leaf.compare(0, a.size(), a) != 0) continue;
      p.leaves.push_back({leaf, sides});
      debit = debit || sides.find('D') != std::string::npos;
      credit = credit || sides.find('C') != std::string::npos;
    }
    p.sides = std::string(debit ? "D" : "") + (credit ? "C" : "");
    out.push_back(p);
  }
  for (const auto& [leaf, sides] : leaves) {
    out.push_back({leaf, sides, {{leaf, sides}}});
    out.push_back({leaf + "01", sides, {{leaf, sides}}});
  }
  return out;
}

// An account as the archive keeps it: a separator as a blank (401.01 as
// "401 01").
std::string as_kept(std::string account) {
  std::replace(account.begin(), account.end(), '.', ' ');
  return account;
}

bool large_sheet(const imported_books::Edition& e) { return std::string(e.program).rfind("fsgy", 0) == 0; }

// Where an edition's sheet differs from its family's, by the caption of
// its own rows: the 2024 small sheet has no row for the dividends
// receivable (among the receivables).
int edition_row(const imported_books::Edition& e, const std::string& account, char side) {
  const std::string p = e.program;
  if (account.compare(0, 3, "463") == 0 && p == "fssy2024") return 301;
  return sheet_row(account, side, large_sheet(e));
}

// The row a probe's side takes: by the longest prefix listed; else, for a
// synthetic account none lists, the one row its leaves that hold that side
// take; 0 when none of them has a row, or when they stand in different
// rows (a leaf with no row counting as one): the books hold none of them
// to say which, so the import names it; -1 when nothing says it.
int probe_row(const imported_books::Edition& e, const ChartProbe& p, char side) {
  if (const int row = edition_row(e, p.account, side); row >= 0) return row;
  std::set<int> rows;
  for (const auto& [leaf, sides] : p.leaves) {
    if (leaf == p.account || p.account.compare(0, leaf.size(), leaf) == 0) return -1;
    if (sides.find(side) == std::string::npos) continue;
    const int row = edition_row(e, leaf, side);
    if (row < 0) return -1;
    rows.insert(row);
  }
  return rows.size() == 1 ? *rows.begin() : 0;
}

// Each edition its own test, so that they run side by side.
class BalanceSheetProbeOf : public testing::TestWithParam<imported_books::Edition> {};

TEST_P(BalanceSheetProbeOf, EveryAccountAloneStandsInItsCaptionsRow) {
  const std::vector<ChartProbe> probes = chart_probes("12345");
  ASSERT_GT(probes.size(), 650u);
  imported_books::Importer importer;
  const imported_books::Edition& e = GetParam();
  std::ostringstream wrong;
  unsigned probed = 0, named_apart = 0;
  for (const ChartProbe& probe : probes) {
    const std::string& account = probe.account;
    // 121 holds the result of the profit and loss account: every book of
    // classes 6 and 7 below probes it.
    if (account.compare(0, 3, "121") == 0) continue;
    // Only the leaves the side can stand on: a synthetic account's credit
    // is probed where one of its leaves holds a credit.
    for (const char side : probe.sides) {
      const int row = probe_row(e, probe, side);
      if (row < 0) {
        wrong << "\n  " << account << side << ": no caption listed";
        continue;
      }
      // The counter account and its row: one whose row is not the
      // account's.
      const char* counters[] = {side == 'D' ? "1012" : "5311", side == 'D' ? "401" : "4111"};
      const char* counter = counters[0];
      int counter_row = edition_row(e, counter, side == 'D' ? 'C' : 'D');
      if (counter_row == row) {
        counter = counters[1];
        counter_row = edition_row(e, counter, side == 'D' ? 'C' : 'D');
      }
      builders::ClosedBooks b;
      b.opening = {{account, side == 'D' ? 1000 : -1000}, {counter, side == 'D' ? -1000 : 1000}};
      const imported_books::Imported got = importer.run(e, b);
      ++probed;
      std::map<unsigned, double> sheet;
      for (const auto& [cell, v] : got.inputs)
        if (cell.first == 10) sheet[cell.second] = v;
      std::set<unsigned> want_rows = {static_cast<unsigned>(counter_row)};
      if (row > 0) want_rows.insert(static_cast<unsigned>(row));
      std::set<unsigned> rows;
      for (const auto& [r, v] : sheet) rows.insert(r);
      const bool placed = rows == want_rows && std::abs(sheet[counter_row]) == 1000 &&
                          (row == 0 || std::abs(sheet[row]) == 1000);
      // An account without a row is named, with its balance, in both
      // columns; nothing else is.
      bool named = got.unplaced.size() == 2;
      for (const annual::UnplacedBalance& u : got.unplaced)
        named = named && std::string(u.account.text, field_length(u.account.text, 9)) == as_kept(account) &&
                u.balance == (side == 'D' ? 1000 : -1000);
      const bool sound = row == 0 ? named : got.unplaced.empty() && got.broken.empty();
      // A synthetic account (or one the chart lacks, read as an analytic
      // of its synthetic) whose sub-accounts stand in different rows of
      // some form of the edition is named, and nothing is written: the
      // placement's own probe shows they do stand apart there.
      const bool refused = !got.unplaced.empty() &&
                           std::all_of(got.unplaced.begin(), got.unplaced.end(), [&](const annual::UnplacedBalance& u) {
                             return u.ambiguous && std::string(u.account.text, field_length(u.account.text, 9)) ==
                                                       as_kept(account);
                           });
      if (refused) ++named_apart;
      if (!refused && (!placed || !sound)) {
        wrong << "\n  " << account << side << " expected row " << row << ", rows:";
        for (const auto& [r, v] : sheet) wrong << " " << r << "=" << v;
        for (const std::string& line : got.broken) wrong << "; " << line;
        for (const annual::UnplacedBalance& u : got.unplaced) wrong << "; no row " << u.account.text << " " << u.balance;
      }
    }
  }
  EXPECT_EQ(wrong.str(), "");
  EXPECT_GT(probed, 700u);
  EXPECT_LT(named_apart, probed / 5);
}

INSTANTIATE_TEST_SUITE_P(EveryEdition, BalanceSheetProbeOf, testing::ValuesIn(imported_books::kEditions),
                         [](const testing::TestParamInfo<imported_books::Edition>& i) {
                           return std::string(i.param.program);
                         });

}  // namespace

namespace {

// The expected rows of the profit and loss account, printed row numbers,
// by the longest prefix of a revenue or expense account: the full forms'
// (the large, small, quarterly and half-year editions number them alike),
// the annual micro form's, the quarterly micro form's and the half-year
// micro form's. A row "of which" that names the account is listed with
// the row it is part of. The turnover's rows "of which" the main activity
// and the national territory repeat part of row 1 and are no account's.
struct ResultPlace {
  const char* accounts;
  const char *full, *annual_micro, *quarterly_micro, *halfyear_micro;
};
const char kMicroOther[] =
    "603 604 605 606 607 608 611 612 613 614 615 616 617 618 621 622 623 624 625 626 627 628 635 651 652 655 658 "
    "663 664 665 666 667 668";
const ResultPlace kResultPlaces[] = {
    // Revenues.
    {"701 702 703 704 705 706 708", "2", "1", "1", "1"}, {"707", "3", "1", "1", "1"}, {"709", "4", "1", "1", "1"},
    {"7411", "6", "2", "1", "1"},
    // The production in progress, through its closing notes into 121.
    {"711 712", "7", "2", "2", "2"},
    {"721 722", "9", "2", "2", "2"}, {"755", "10", "2", "2", "2"}, {"725", "11", "2", "2", "2"},
    {"7412 7413 7414 7415 7416 7417 7419", "12", "2", "1", "2"},
    {"751 758", "13", "2", "2", "2"}, {"7584", "13 15", "2", "2", "2"}, {"7815", "13 14", "2", "2", "2"},
    {"7813 7818", "27", "5", "5", "5"}, {"754 7814", "30", "5", "5", "5"}, {"7812", "41", "5", "5", "5"},
    {"7611 7612 7613", "45", "2", "2", "2"}, {"766", "47", "2", "2", "2"}, {"7418", "49", "2", "1", "2"},
    {"7615", "50 51", "2", "2", "2"}, {"762 764 765 767 768", "50", "2", "2", "2"}, {"786", "55", "5", "5", "5"},
    {"794", "305", "304", "304", "7"},
    // Expenses.
    {"601 602", "17", "3", "3", "3"}, {"603 604 606 608", "18", "6", "6", "6"}, {"605", "19", "6", "6", "6"},
    {"6051", "19 302", "6 302", "6 302", "6"}, {"6053", "19 303", "6 303", "6 303", "6"},
    {"607", "20", "6", "6", "6"}, {"609", "21", "3", "3", "3"},
    {"641 642 643 644", "23", "4", "4", "4"}, {"645 646", "24", "4", "4", "4"},
    {"6811", "306", "5", "5", "5"}, {"6813 6817 6818", "26", "5", "5", "5"}, {"654 6814", "29", "5", "5", "5"},
    {"611 613 614 615 621 622 623 624 625 626 627 628", "32", "6", "6", "6"}, {"612", "33", "6", "6", "6"},
    {"6121", "33 307", "6", "6", "6"}, {"6122", "33 308", "6", "6", "6"}, {"6123", "33 309", "6", "6", "6"},
    {"616", "310", "6", "6", "6"}, {"617", "312", "6", "6", "6"}, {"618", "314", "6", "6", "6"},
    {"635 6586", "316", "6", "6", "6"}, {"652", "34", "6", "6", "6"}, {"655", "35", "6", "6", "6"},
    {"6587", "36", "6", "6", "6"}, {"651 6581 6582 6583 6584 6588", "37", "6", "6", "6"},
    {"6812", "40", "5", "5", "5"}, {"686", "54", "5", "5", "5"}, {"666", "56", "6", "6", "6"},
    {"663 664 665 667 668", "58", "6", "6", "6"},
    {"691 692", "66", "7", "7", "7"}, {"694", "304", "7", "7", "7"}, {"697", "67", "7", "7", "7"},
    {"695 698", "68", "7", "7", "7"},
};

enum class ResultForm { full, annual_micro, quarterly_micro, halfyear_micro };

ResultForm result_form(const imported_books::Edition& e) {
  const std::string p = e.program;
  if (!e.micro) return ResultForm::full;
  return p.rfind("fsmy", 0) == 0 ? ResultForm::annual_micro
                                 : p == "fsmq2025" ? ResultForm::quarterly_micro : ResultForm::halfyear_micro;
}

// The rows of an account, by its longest prefix; empty when none names it.
// The quarterly and half-year small forms number the row of the profit tax
// at the level of the minimum tax on turnover (697) 317.
std::set<unsigned> result_rows(const std::string& account, ResultForm form, const std::string& program) {
  if (account.compare(0, 3, "697") == 0 && (program == "fssq2025" || program == "fssh2025")) return {317};
  size_t best = 0;
  const char* rows = nullptr;
  for (const ResultPlace& p : kResultPlaces) {
    std::istringstream names(p.accounts);
    for (std::string a; names >> a;)
      if (a.size() > best && account.compare(0, a.size(), a) == 0) {
        best = a.size();
        rows = form == ResultForm::full             ? p.full
               : form == ResultForm::annual_micro    ? p.annual_micro
               : form == ResultForm::quarterly_micro ? p.quarterly_micro
                                                     : p.halfyear_micro;
      }
  }
  // The micro forms' other expenses, by their long list.
  if (!rows && form != ResultForm::full) {
    std::istringstream names(kMicroOther);
    for (std::string a; names >> a;)
      if (account.compare(0, a.size(), a) == 0) rows = "6";
  }
  std::set<unsigned> out;
  if (rows) {
    std::istringstream in(rows);
    for (unsigned r; in >> r;) out.insert(r);
  }
  return out;
}

// Each edition its own test, so that they run side by side.
class ProfitAndLossProbeOf : public testing::TestWithParam<imported_books::Edition> {};

// The rows of a probe of the profit and loss account: by its longest
// prefix; else, for a synthetic account none lists, the rows its leaves
// take when they all take the same; empty when nothing says it. `refused`:
// its leaves take different rows, and the books hold none of them to say
// which (the import names it and writes nothing).
std::set<unsigned> probe_rows(const ChartProbe& p, ResultForm form, const std::string& program, bool& refused) {
  refused = false;
  std::set<unsigned> rows = result_rows(p.account, form, program);
  if (!rows.empty() || p.leaves.size() < 2) return rows;
  for (const auto& [leaf, sides] : p.leaves) {
    const std::set<unsigned> of_leaf = result_rows(leaf, form, program);
    if (of_leaf.empty()) return {};
    if (!rows.empty() && of_leaf != rows) {
      refused = true;
      return {};
    }
    rows = of_leaf;
  }
  return rows;
}

TEST_P(ProfitAndLossProbeOf, EveryRevenueAndExpenseAloneStandsInItsCaptionsRow) {
  const imported_books::Edition& e = GetParam();
  const std::vector<ChartProbe> probes = chart_probes("67");
  ASSERT_GT(probes.size(), 300u);
  imported_books::Importer importer;
  std::ostringstream wrong;
  for (const ChartProbe& probe : probes) {
    const std::string& account = probe.account;
    bool refused = false;
    const std::set<unsigned> want = probe_rows(probe, result_form(e), e.program, refused);
    if (want.empty() && !refused) {
      wrong << "\n  " << account << ": no caption listed";
      continue;
    }
    // Each on the side it adds to the result from: an expense by its debit
    // (609, a reduction received, by its credit), a revenue by its credit
    // (709, a reduction granted, by its debit).
    const bool debit = (account[0] == '6') != (account.compare(0, 3, "609") == 0 || account.compare(0, 3, "709") == 0);
    builders::ClosedBooks b;
    b.opening = {{"5121", 100000}, {"1012", -100000}};
    b.postings = {debit ? builders::Posting{1, account, "5121", 1000} : builders::Posting{1, "5121", account, 1000}};
    const imported_books::Imported got = importer.run(e, b);
    // The turnover's rows "of which" (the main activity 301; the national
    // territory, 318 of the full forms of 2024, 305 of the micro ones).
    const std::set<unsigned> of_turnover = e.micro ? std::set<unsigned>{301, 305} : std::set<unsigned>{301, 318};
    std::map<unsigned, double> rows;
    for (const auto& [cell, v] : got.inputs)
      if (cell.first == 20 && !of_turnover.count(cell.second)) rows[cell.second] = v;
    std::set<unsigned> have;
    bool amounts = true;
    for (const auto& [r, v] : rows) {
      have.insert(r);
      amounts = amounts && std::abs(v) == 1000;
    }
    // A refused account is named with its turnover, and nothing else is.
    // One whose sub-accounts stand apart in another form of the edition
    // (the micro forms' detailed profit and loss) is named there too.
    const bool named = !got.unplaced.empty() &&
                       std::all_of(got.unplaced.begin(), got.unplaced.end(), [&](const annual::UnplacedBalance& u) {
                         return u.turnover && u.ambiguous && u.balance == 1000 &&
                                std::string(u.account.text, field_length(u.account.text, 9)) == as_kept(account);
                       });
    // Named: nothing is written, whatever the forms hold.
    if (refused ? !named
                : !named && (have != want || !amounts || !got.broken.empty() || !got.unplaced.empty())) {
      wrong << "\n  " << account << " expected rows";
      for (unsigned r : want) wrong << " " << r;
      wrong << ", rows:";
      for (const auto& [r, v] : rows) wrong << " " << r << "=" << v;
      for (const std::string& line : got.broken) wrong << "; " << line;
      for (const annual::UnplacedBalance& u : got.unplaced) wrong << "; named " << u.account.text << " " << u.balance;
    }
  }
  EXPECT_EQ(wrong.str(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryEdition, ProfitAndLossProbeOf, testing::ValuesIn(imported_books::kEditions),
                         [](const testing::TestParamInfo<imported_books::Edition>& i) {
                           return std::string(i.param.program);
                         });

}  // namespace
