// Where every edition's forms put an account of the chart, through the one
// placement lookup the imports share, probed in the test's process: every
// account of the chart at every level it can be posted (a synthetic account
// directly, each sub-account, an analytic below either, with and without a
// separator), on each side its type allows, against every form (F10, F20,
// F30, F40) of every edition. Then the books of a manufacturer, a services
// firm, a trader and a firm with a loss, imported by the editions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "reference/chart.h"
#include "statements/annual/books.h"
#include "statements/annual/formulas.h"
#include "statements/interim/halfyear_tables.h"
#include "statements/interim/quarterly_tables.h"
#include "tests/statements_interim/imported_books.h"
#include "toolkit/shared.h"

namespace placement_probe {

using annual::AccountPlaces;
using annual::BookAccounts;
using annual::Placement;
using annual::Side;
using annual::Symbol;

// An account as the archive keeps it: nine characters, a separator as a
// blank.
Symbol symbol(std::string account) {
  std::replace(account.begin(), account.end(), '.', ' ');
  Symbol s;
  std::snprintf(s.text, sizeof s.text, "%-9.9s", account.c_str());
  return s;
}

std::string text(const Symbol& s) { return std::string(s.text, field_length(s.text, 9)); }

// An account of the chart: its digits and the sides its type lets it hold.
struct ChartAccount {
  std::string digits;
  bool debit, credit;
  bool synthetic;  // it has sub-accounts in the chart
};

std::vector<ChartAccount> chart_accounts() {
  std::vector<ChartAccount> out;
  for (const reference::ChartRow& row : reference::conturi1) {
    char digits[5];
    if (reference::chart_digits(row, digits) < 3) continue;
    out.push_back({digits, row.type != reference::ChartRowType::Pasiv, row.type != reference::ChartRowType::Activ,
                   false});
  }
  // The chart lists a synthetic account through its sub-accounts (101.1,
  // 101.2): it may hold what any of them holds.
  std::map<std::string, ChartAccount> synthetic;
  for (const ChartAccount& b : out)
    if (b.digits.size() == 4) {
      ChartAccount& a = synthetic.try_emplace(b.digits.substr(0, 3), ChartAccount{b.digits.substr(0, 3), false, false, true})
                            .first->second;
      a.debit = a.debit || b.debit;
      a.credit = a.credit || b.credit;
    }
  for (const auto& [digits, a] : synthetic) out.push_back(a);
  return out;
}

std::vector<ChartAccount> sub_accounts(const std::vector<ChartAccount>& chart, const std::string& synthetic) {
  std::vector<ChartAccount> out;
  for (const ChartAccount& b : chart)
    if (b.digits.size() == 4 && b.digits.compare(0, 3, synthetic) == 0) out.push_back(b);
  return out;
}

// A form of an edition: its number and its placement over some books.
struct Form {
  int number;
  std::function<AccountPlaces(const BookAccounts&)> places;
};
struct Edition {
  const char* program;
  std::vector<Form> forms;
};

template <class Cnt>
Form form_of(const std::vector<Cnt>& cnt, int number) {
  return {number, [&cnt, number](const BookAccounts& book) { return AccountPlaces(cnt, number, book); }};
}

std::vector<Edition> editions() {
  using annual::EntityClass;
  std::vector<Edition> out;
  const struct {
    const char* program;
    EntityClass entity;
    int year;
  } annual_editions[] = {
      {"fsgy2025", EntityClass::large, 2025}, {"fsgy2024", EntityClass::large, 2024},
      {"fssy2025", EntityClass::small, 2025}, {"fssy2024", EntityClass::small, 2024},
      {"fsmy2025", EntityClass::micro, 2025}, {"fsmy2024", EntityClass::micro, 2024},
  };
  for (const auto& a : annual_editions) {
    const std::vector<annual::CntEntry>& t = annual::formula_table(a.entity, a.year);
    out.push_back({a.program, {form_of(t, 10), form_of(t, 20), form_of(t, 30), form_of(annual::fixed_asset_table(), 40)}});
  }
  for (const bool micro : {false, true}) {
    const std::vector<interim::CntEntry>& h = interim::halfyear_cnt(micro);
    out.push_back({micro ? "fsmh2025" : "fssh2025", {form_of(h, 10), form_of(h, 20), form_of(h, 30)}});
    const std::vector<interim::CntEntry>& q = interim::quarterly_cnt(micro);
    out.push_back({micro ? "fsmq2025" : "fssq2025", {form_of(q, 10), form_of(q, 20)}});
  }
  return out;
}

// The sides a form looks an account up by: the balance sheet and the
// informative data by the side of its balance (classes 1 to 5), the profit
// and loss account by its turnover (classes 6 and 7), the fixed-asset
// table whatever the side (classes 1 to 5).
std::vector<Side> sides_of(int form, const ChartAccount& a) {
  const bool result = a.digits[0] == '6' || a.digits[0] == '7';
  if (form == 20) return result ? std::vector<Side>{Side::any} : std::vector<Side>{};
  if (result || a.digits[0] > '7') return {};
  if (form == 40) return {Side::any};
  std::vector<Side> out;
  if (a.debit) out.push_back(Side::debit);
  if (a.credit) out.push_back(Side::credit);
  return out;
}

const char* side_name(Side s) { return s == Side::debit ? "D" : s == Side::credit ? "C" : ""; }

// What a placement adds to a form: nothing unless it is placed.
AccountPlaces::Signature rows_of(const AccountPlaces& places, const Placement& p, Side side) {
  return p.status == Placement::placed ? places.signature(p.as, side) : AccountPlaces::Signature{};
}

// Every spelling of an account stands where the account stands: an
// analytic below it with and without a separator (401.01, 40101; 512.01),
// a sub-account as the chart spells it (512.4 for 5124).
TEST(PlacementOfEveryAccount, EverySpellingStandsWhereItsAccountStands) {
  const std::vector<ChartAccount> chart = chart_accounts();
  ASSERT_GT(chart.size(), 400u);
  const BookAccounts none;
  std::ostringstream wrong;
  unsigned probed = 0;
  for (const Edition& e : editions())
    for (const Form& f : e.forms) {
      const AccountPlaces places = f.places(none);
      for (const ChartAccount& a : chart)
        for (const Side side : sides_of(f.number, a)) {
          const Placement own = places.place(symbol(a.digits), side);
          std::vector<std::string> spellings = {a.digits + "01", a.digits + ".01"};
          if (a.digits.size() == 4) spellings.push_back(a.digits.substr(0, 3) + "." + a.digits.substr(3));
          for (const std::string& s : spellings) {
            const Placement p = places.place(symbol(s), side);
            ++probed;
            if (p.status != own.status || rows_of(places, p, side) != rows_of(places, own, side))
              wrong << "\n  " << e.program << " F" << f.number << " " << s << side_name(side) << " stands apart from "
                    << a.digits;
          }
        }
    }
  EXPECT_EQ(wrong.str(), "");
  EXPECT_GT(probed, 20000u);
}

// A synthetic account posted directly stands only where every sub-account
// it may be stands (each of those its side allows), whatever the books
// hold besides: never in the row of one sub-account when it could be
// another. Where they stand in different rows, it stands where the one
// sub-account the books hold stands (in every form alike: one meaning in
// one declaration), and with none held the import names it.
TEST(PlacementOfEveryAccount, ASyntheticAccountStandsWhereItsSubAccountsStand) {
  const std::vector<ChartAccount> chart = chart_accounts();
  std::ostringstream wrong;
  unsigned refused = 0, by_the_books = 0;
  for (const Edition& e : editions())
    for (const Form& f : e.forms) {
      const BookAccounts none;
      const AccountPlaces places = f.places(none);
      for (const ChartAccount& a : chart) {
        if (!a.synthetic) continue;
        const std::vector<ChartAccount> subs = sub_accounts(chart, a.digits);
        for (const Side side : sides_of(f.number, a)) {
          const std::string where = std::string(e.program) + " F" + std::to_string(f.number) + " " + a.digits +
                                    side_name(side);
          const Placement p = places.place(symbol(a.digits), side);
          // Taken by its own digits: the table names the synthetic account.
          if (p.status == Placement::placed && text(p.as) == a.digits) continue;
          std::set<AccountPlaces::Signature> apart;
          for (const ChartAccount& s : subs) {
            if ((side == Side::debit && !s.debit) || (side == Side::credit && !s.credit)) continue;
            apart.insert(places.signature(symbol(s.digits), side));
          }
          if (p.status == Placement::placed && (apart.size() != 1 || *apart.begin() != rows_of(places, p, side)))
            wrong << "\n  " << where << " placed as " << text(p.as) << " though its sub-accounts stand apart";
          if (p.status == Placement::ambiguous && apart.size() < 2)
            wrong << "\n  " << where << " refused though its sub-accounts stand alike";
          if (p.status != Placement::ambiguous) continue;
          ++refused;
          // The books hold one sub-account beside it: it stands there.
          for (const ChartAccount& s : subs) {
            if ((side == Side::debit && !s.debit) || (side == Side::credit && !s.credit)) continue;
            BookAccounts book;
            book.add(symbol(s.digits + ".01"));
            const AccountPlaces held = f.places(book);
            const Placement q = held.place(symbol(a.digits + ".07"), side);
            ++by_the_books;
            const AccountPlaces::Signature want = places.signature(symbol(s.digits), side);
            const bool right = want.empty() ? q.status == Placement::none
                                            : q.status == Placement::placed && rows_of(held, q, side) == want;
            if (!right) wrong << "\n  " << where << " beside " << s.digits << " stands elsewhere";
          }
        }
      }
    }
  EXPECT_EQ(wrong.str(), "");
  // 101, 281, 291, 394, 519 ... in the large sheet; 512 and 531 in the
  // informative data; 280 to 291 in the fixed-asset table.
  EXPECT_GT(refused, 100u);
  EXPECT_GT(by_the_books, 300u);
}

// The fixed-asset table holds what the balance sheet's fixed assets hold,
// at every level: an account the sheet puts among its fixed assets the
// table takes (or the import names), and one the table takes stands among
// the sheet's fixed assets (or the import names it).
TEST(PlacementOfEveryAccount, TheFixedAssetTableHoldsTheSheetsFixedAssets) {
  const std::vector<ChartAccount> chart = chart_accounts();
  std::ostringstream wrong;
  for (const Edition& e : editions()) {
    if (e.forms.size() < 4) continue;
    const BookAccounts none;
    const AccountPlaces sheet = e.forms[0].places(none), assets = e.forms[3].places(none);
    // The sheet's fixed-asset rows: the large sheet's 1 to 23, the short
    // ones' 1 to 3.
    const unsigned last = std::string(e.program).rfind("fsgy", 0) == 0 ? 23 : 3;
    for (const ChartAccount& a : chart) {
      if (a.digits[0] > '5') continue;
      for (const std::string& s : {a.digits, a.digits + ".01"})
        for (const Side side : {Side::debit, Side::credit}) {
          if ((side == Side::debit && !a.debit) || (side == Side::credit && !a.credit)) continue;
          const Placement in_sheet = sheet.place(symbol(s), side);
          const AccountPlaces::Signature rows = rows_of(sheet, in_sheet, side);
          const bool fixed = !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const auto& r) {
            return r.first >= 1 && r.first <= last && r.second == 1;
          });
          const Placement in_table = assets.place(symbol(s), Side::any);
          if (fixed && in_table.status == Placement::none)
            wrong << "\n  " << e.program << " " << s << side_name(side) << ": fixed asset of the sheet, not of F40";
          if (in_table.status == Placement::placed && in_sheet.status == Placement::placed && !fixed)
            wrong << "\n  " << e.program << " " << s << side_name(side) << ": in F40, not among the sheet's";
          // A gross value by its debit, the others by their credit.
          if (in_table.status == Placement::placed && fixed) {
            const AccountPlaces::Signature t = assets.signature(in_table.as, Side::any);
            const bool gross = !t.empty() && t.front().second == 1;
            if (gross != (side == Side::debit))
              wrong << "\n  " << e.program << " " << s << side_name(side) << ": F40 reads it by the other side";
          }
        }
    }
  }
  EXPECT_EQ(wrong.str(), "");
}

// An account stands in the trade receivables' row of the informative data
// ("Creante comerciale ... (ct.4092+411+413+418)") in every edition or in
// none: the advances for stocks (4091) in none.
TEST(PlacementOfEveryAccount, TheTradeReceivablesRowMeansTheSameInEveryEdition) {
  const std::vector<ChartAccount> chart = chart_accounts();
  std::map<std::string, std::set<std::string>> reached;  // account and side, editions
  unsigned with_f30 = 0;
  for (const Edition& e : editions()) {
    if (e.forms.size() < 3) continue;
    ++with_f30;
    const BookAccounts none;
    const AccountPlaces f30 = e.forms[2].places(none);
    // The row 411 stands in.
    const AccountPlaces::Signature customers = f30.signature(symbol("4111"), Side::debit);
    ASSERT_EQ(customers.size(), 1u) << e.program;
    const uint16_t row = customers.front().first;
    for (const ChartAccount& a : chart)
      for (const Side side : sides_of(30, a)) {
        const AccountPlaces::Signature rows = rows_of(f30, f30.place(symbol(a.digits), side), side);
        if (std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.first == row; }))
          reached[a.digits + side_name(side)].insert(e.program);
      }
  }
  std::ostringstream wrong;
  for (const auto& [account, in] : reached)
    if (in.size() != with_f30) {
      wrong << "\n  " << account << " only in";
      for (const std::string& p : in) wrong << " " << p;
    }
  EXPECT_EQ(wrong.str(), "");
  EXPECT_EQ(reached.count("4091D"), 0u);
  EXPECT_EQ(reached.count("4092D"), 1u);
}

}  // namespace placement_probe

namespace placement_books {

using imported_books::Edition;
using imported_books::Imported;

const Edition& edition(const std::string& program) {
  for (const Edition& e : imported_books::kEditions)
    if (program == e.program) return e;
  throw std::runtime_error("no edition " + program);
}

bool large(const Edition& e) { return std::string(e.program).rfind("fsgy", 0) == 0; }

// The accounts an import named, each once, as "account:amount".
std::string named(const Imported& got) {
  std::set<std::string> out;
  for (const annual::UnplacedBalance& u : got.unplaced) {
    std::ostringstream s;
    s << std::string(u.account.text, field_length(u.account.text, 9)) << ":" << u.balance;
    out.insert(s.str());
  }
  std::string all;
  for (const std::string& s : out) all += (all.empty() ? "" : " ") + s;
  return all;
}

double input(const Imported& got, int form, unsigned row) {
  const auto at = got.inputs.find({form, row});
  return at == got.inputs.end() ? 0 : at->second;
}

// A manufacturer: machines on 2131, their depreciation on 2813 and on 281
// itself, software on 208 with its depreciation on 2808 and on 280, an
// adjustment on 2913 and on 291. Each synthetic account stands as the
// sub-account the books hold: F40 holds every figure, and its net value
// is the sheet's fixed assets.
TEST(PlacementOfBooks, AManufacturersFixedAssetsStandAsTheSubAccountsItHolds) {
  builders::ClosedBooks b;
  b.opening = {{"2131", 100000}, {"2813", -42000}, {"281", -2000},  {"208", 10000},   {"2808", -1000},
               {"280", -1500},   {"2913", -300},   {"291", -1000},  {"1012", -62200}};
  imported_books::Importer importer;
  for (const char* program : {"fsgy2025", "fsgy2024", "fssy2025", "fssy2024", "fsmy2025", "fsmy2024"}) {
    const Edition& e = edition(program);
    const Imported got = importer.run(e, b);
    EXPECT_EQ(named(got), "") << program;
    EXPECT_TRUE(got.broken.empty()) << program;
    auto f40 = [&](unsigned slot, unsigned col) {
      const auto at = got.fixed_assets.find({slot, col});
      return at == got.fixed_assets.end() ? 0.0 : at->second;
    };
    EXPECT_EQ(f40(10, 5), 100000) << program;  // 213
    EXPECT_EQ(f40(3, 5), 10000) << program;    // 208
    EXPECT_EQ(f40(29, 4), 44000) << program;   // 2813 and 281
    EXPECT_EQ(f40(23, 4), 2500) << program;    // 2808 and 280
    EXPECT_EQ(f40(43, 4), 1300) << program;    // 2913 and 291
    EXPECT_EQ(f40(30, 4), 0) << program;       // no 2814: nothing of "Alte instalatii"
    EXPECT_EQ(f40(20, 5) - f40(35, 4) - f40(53, 4), 62200) << program;
    double sheet = 0;
    for (const auto& [cell, v] : got.inputs)
      if (cell.first == 10 && cell.second <= (large(e) ? 23u : 3u)) sheet += v;
    EXPECT_EQ(sheet, 62200) << program;
    if (large(e)) {
      EXPECT_EQ(input(got, 10, 9), 100000 - 44000 - 1300) << program;  // "Instalatii tehnice si masini"
      EXPECT_EQ(input(got, 10, 10), 0) << program;
    }
  }
}

// The same books without 2808: nothing says what kind of intangible asset
// 280 depreciates. Every annual edition names it before writing.
TEST(PlacementOfBooks, ASyntheticAccountNoSubAccountExplainsIsNamed) {
  builders::ClosedBooks b;
  b.opening = {{"2131", 100000}, {"2813", -42000}, {"208", 10000}, {"280", -1500}, {"1012", -66500}};
  imported_books::Importer importer;
  for (const char* program : {"fsgy2025", "fssy2025", "fssy2024", "fsmy2025"}) {
    const Imported got = importer.run(edition(program), b);
    EXPECT_EQ(named(got), "280:-1500") << program;
    for (const annual::UnplacedBalance& u : got.unplaced) EXPECT_TRUE(u.ambiguous) << program;
  }
}

// Capital kept on 101 beside the paid capital 1012 is paid capital in the
// sheet and in the informative data alike, in every edition; on 101 alone
// it is named.
TEST(PlacementOfBooks, CapitalOn101StandsAsThePaidCapitalTheBooksHold) {
  builders::ClosedBooks b;
  b.opening = {{"101", -13000}, {"1012", -5000}, {"5121", 18000}};
  builders::ClosedBooks alone;
  alone.opening = {{"101", -13000}, {"5121", 13000}};
  imported_books::Importer importer;
  for (const Edition& e : imported_books::kEditions) {
    const Imported got = importer.run(e, b);
    EXPECT_EQ(named(got), "") << e.program;
    const unsigned paid = large(e) ? 80 : 30;  // "Capital subscris varsat"
    EXPECT_EQ(input(got, 10, paid), 18000) << e.program;
    EXPECT_EQ(input(got, 10, paid + 1), 0) << e.program;  // the unpaid capital
    // The informative data's paid capital (ct.1012).
    if (e.annual || e.interim->period == interim::Period::half_year) {
      double f30 = 0;
      for (const auto& [cell, v] : got.inputs)
        if (cell.first == 30 && v == 18000) f30 = v;
      EXPECT_EQ(f30, 18000) << e.program;
    }
    EXPECT_EQ(named(importer.run(e, alone)), "101:-13000") << e.program;
  }
}

// A services firm keeps its bank and its cash on analytics written with a
// separator beside the sub-accounts in lei: the informative data holds
// them in the rows of those sub-accounts, and agrees with the sheet.
// Without the sub-accounts, nothing says lei or currency: they are named.
TEST(PlacementOfBooks, BankAndCashOnAnalyticsStandInTheInformativeData) {
  builders::ClosedBooks b;
  b.opening = {{"512.01", 98000}, {"5121", 1000}, {"531.01", 2000}, {"5311", 500}, {"1012", -101500}};
  builders::ClosedBooks bare;
  bare.opening = {{"512.01", 98000}, {"531.01", 2000}, {"1012", -100000}};
  imported_books::Importer importer;
  for (const char* program : {"fsgy2025", "fssy2025", "fssy2024", "fsmy2025", "fssh2025", "fsmh2025"}) {
    const Edition& e = edition(program);
    const Imported got = importer.run(e, b);
    EXPECT_EQ(named(got), "") << program;
    EXPECT_TRUE(got.broken.empty()) << program;
    std::multiset<double> f30;
    for (const auto& [cell, v] : got.inputs)
      if (cell.first == 30) f30.insert(v);
    EXPECT_EQ(f30.count(99000), 1u) << program;  // in lei (ct.5121)
    EXPECT_EQ(f30.count(2500), 1u) << program;   // in lei (ct.5311)
    EXPECT_EQ(named(importer.run(e, bare)), "512 01:98000 531 01:2000") << program;
  }
}

// A trader's advances for stocks (4091) stand with the stocks, never among
// the trade receivables of the informative data (row 57, "ct.4092+411+413+
// 418"), in every edition.
TEST(PlacementOfBooks, AdvancesForStocksAreNoTradeReceivables) {
  builders::ClosedBooks b;
  b.opening = {{"4091", 3000}, {"4111", 36680}, {"1012", -39680}};
  imported_books::Importer importer;
  for (const char* program : {"fsgy2025", "fssy2025", "fssy2024", "fsmy2025", "fsmy2024", "fssh2025", "fsmh2025"}) {
    const Imported got = importer.run(edition(program), b);
    EXPECT_EQ(named(got), "") << program;
    EXPECT_EQ(input(got, 30, 57), 36680) << program;
  }
}

// A firm with a carried loss, subsidies and short-term loans, one of them
// on an analytic written with a separator beside 5191: the loans stand as
// 5191 in the sheet and in the informative data, which agree.
TEST(PlacementOfBooks, ALoanOnAnAnalyticStandsWithItsSubAccount) {
  builders::ClosedBooks b;
  b.opening = {{"5191", -5000}, {"519.01", -25000}, {"117", 10000}, {"475", -4000}, {"5121", 24000}};
  imported_books::Importer importer;
  for (const Edition& e : imported_books::kEditions) {
    const Imported got = importer.run(e, b);
    EXPECT_EQ(named(got), "") << e.program;
    for (const std::string& line : got.broken) ADD_FAILURE() << e.program << ": " << line;
    if (large(e)) {
      EXPECT_EQ(input(got, 10, 46), 30000) << e.program;  // short-term bank loans
    }
  }
}

}  // namespace placement_books
