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
// 3) reaches at most one row of each balance sheet; the large sheet's
// debts over a year (slots 57 to 64) repeat those within it until the user
// splits them, as its form asks, and are left out. A row counts an account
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
        if (std::string(t.edition) == "fsgy2025" && e.slot >= 57 && e.slot <= 64) continue;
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
      // VAT not yet due held on 4428 itself (no analytic): an entry for
      // 4428 takes 44281 and 44282 too, which stand in other rows; the
      // large sheet's debts and the micro and quarterly stocks take its
      // credit, each taking 44282's back, and no sheet takes its debit.
      "4428D",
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
      {"fssy2025", f10_of(annual::formula_table(annual::EntityClass::small, 2025)), {"4428C"}},
      {"fsmy2025", f10_of(annual::formula_table(annual::EntityClass::micro, 2025)), {}},
      {"fssq2025", f10_of(interim::quarterly_cnt(false)), {}},
      {"fsmq2025", f10_of(interim::quarterly_cnt(true)), {"4428C"}},
      {"fssh2025", f10_of(interim::halfyear_cnt(false)), {"4428C"}},
      // The micro half-year sheet takes the small one's table less the
      // dividends receivable (463), prepaid expenses (471), interim
      // dividends payable (467) and the allowance of 4092 (4902).
      {"fsmh2025", f10_of(interim::halfyear_cnt(true)), {"4428C", "463D", "467C", "471D", "4902C"}},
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
