// Every revenue and expense account of the chart reaches one row of each
// edition's profit and loss account, once: the leaves of classes 6 and 7
// (accounts with no sub-account in the chart) matched against every
// edition's F20 table, the rows "of which" left out (they repeat a part of
// the row above them). 711 and 712 come through their closing notes into
// 121, never through a table. And no balance-sheet account stands in two
// rows of a balance sheet by the same side of its balance.
#include <gtest/gtest.h>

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
