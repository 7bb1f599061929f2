// The statements' reading of the books: the closing notes through a buffer
// smaller than the journal, the balances left on classes 6 and 7, each
// account rounded once, and the equalities named when they break.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builders/ledger_files.h"
#include "records/balance_sheet.h"
#include "statements/annual/edition.h"
#include "statements/annual/form_rows.h"
#include "statements/annual/books.h"
#include "statements/annual/totals.h"
#include "toolkit/globals.h"

namespace {

using namespace annual;
namespace fs = std::filesystem;

AccountAmounts amounts(const builders::Account& a) { return amounts_of(builders::make_account(a)); }

TEST(StatementBooks, ClosingNotesAreFoundAcrossTheReadBuffersEdge) {
  const fs::path dir = fs::temp_directory_path() / ("statement_books_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::snprintf(start.unit_code, sizeof start.unit_code, "DEMO");
  builders::UnitFiles u;
  u.data_folder = dir;
  u.unit = "DEMO";
  u.year = 2025;
  // 20000 notes, more than one buffer: the closings stand at both ends and
  // in the second buffer; 7111/1211 counts as 711/121, and so does 712/121
  // (production in progress of services); a note numbered 0 does not count.
  std::vector<builders::Note> notes(20000, builders::Note{.number = 1, .debit = "5121", .credit = "7041", .lei = 1});
  notes[0] = {.number = 1, .debit = "7111", .credit = "1211", .lei = 100};
  notes[16384] = {.number = 2, .debit = "121", .credit = "711", .lei = 30};
  notes[19998] = {.number = 0, .debit = "711", .credit = "121", .lei = 1000};
  notes[19999] = {.number = 3, .debit = "712", .credit = "121", .lei = 1000};
  builders::write_journal(u, 1, notes);
  builders::write_journal(u, 3, {{.number = 1, .debit = "711", .credit = "121", .lei = 5}});
  builders::write_journal(u, 4, {{.number = 1, .debit = "711", .credit = "121", .lei = 7}});  // after the period

  const StockClosing c = stock_closing_of_year(u.data(), 2025, 3);
  EXPECT_EQ(c.to_121, 110500.0);  // hundredths
  EXPECT_EQ(c.from_121, 3000.0);
  fs::remove_all(dir);
}

TEST(StatementBooks, BalancesLeftOnClassesSixAndSevenAreCounted) {
  builders::Account sales{.symbol = "707"}, goods{.symbol = "607"}, closed{.symbol = "704"}, bank{.symbol = "5121"};
  sales.credit[0] = 500.50;
  goods.debit[0] = 300.50;
  goods.credit[5] = 1;  // after a period of 3 months
  closed.debit[1] = 90, closed.credit[1] = 90;
  bank.debit[0] = 200;
  UnclosedBalances u;
  for (const builders::Account& a : {sales, goods, closed, bank}) {
    Symbol s{};
    std::snprintf(s.text, sizeof s.text, "%-9s", a.symbol.c_str());
    note_unclosed(u, s, amounts(a), 3);
  }
  EXPECT_EQ(u.accounts, 2u);
  EXPECT_EQ(u.revenue, 501.0);
  EXPECT_EQ(u.expenses, 301.0);
}

// Each account's balance rounded once, in its debit or credit amount; what
// the roundings leave is the sum of the rounded balances less the rounded
// sum of the exact ones.
TEST(StatementBooks, EachBalanceIsRoundedOnceAndTheDifferenceKept) {
  struct Case {
    double opening_debit, opening_credit, debit, credit;
    double want_opening, want_closing;  // signed, lei
  } cases[] = {
      {1.50, 0.49, 0, 0, 1, 1},             // 1.01 -> 1 (not 2 - 0)
      {1000, 0, 0, 300.50, 1000, 700},      // 699.50 -> 700 (not 1000 - 301)
      {0, 0, 0, 27449.50, 0, -27450},
      {0, 0.50, 0.49, 0, -1, -0},
  };
  RoundingDifference d;
  double exact_closing = 0, rounded_closing = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debit - c.credit + c.opening_debit - c.opening_credit);
    builders::Account a{.symbol = "5311", .opening_debit = c.opening_debit, .opening_credit = c.opening_credit};
    a.debit[0] = c.debit, a.credit[0] = c.credit;
    const AccountAmounts m = amounts(a);
    const BalanceEntry e = balance_entry(Symbol{}, m, 12);
    EXPECT_EQ(e.opening_debit - e.opening_credit, c.want_opening);
    EXPECT_EQ(e.total_debit - e.total_credit, c.want_closing);
    EXPECT_TRUE(e.opening_debit == 0 || e.opening_credit == 0);
    d.add(m, e, 12);
    exact_closing += c.opening_debit - c.opening_credit + c.debit - c.credit;
    rounded_closing += c.want_closing;
  }
  // Closing: 1 + 700 - 27450 - 0 = -26749 against -26749.00 exact.
  EXPECT_EQ(rounded_closing, -26749.0);
  EXPECT_EQ(d.column(2), 0.0);
  // Opening: 1 + 1000 + 0 - 1 = 1000 against 1000.51 exact, 1001.
  EXPECT_EQ(d.column(1), -1.0);
}

// A record of an edition and the equalities it breaks, as the program
// names them before writing.
struct CheckedForms {
  BalanceSheetRecord r;
  FormCells f;
  const AnnualEdition& e;
  CheckedForms(const BalanceSheetLayout& layout, const AnnualEdition& edition) : r(layout), f(r, edition), e(edition) {}
  std::vector<std::string> broken(bool* binding = nullptr) {
    const FormRowTable& rows = e.rows();
    return broken_equalities(
        form_equalities(e.entity), [&](int form, unsigned slot, unsigned col) { return f.get(form, slot, col); },
        [&](int form, unsigned slot) { return unsigned{rows.printed_row(form, slot)}; }, binding);
  }
};

TEST(StatementBooks, ABrokenEqualityIsNamedWithItsRowsAndDifference) {
  CheckedForms forms(kLayoutSmall2025, kFssy2025);
  FormCells& f = forms.f;

  // Assets 1201 = capital 1201 in both columns, a profit of 200 on both
  // forms: nothing to name.
  for (unsigned col : {1u, 2u}) {
    f.set(F10, 11, col, 1201);
    f.set(F10, 51, col, 1201);
  }
  f.set(F10, 45, 2, 200);
  f.set(F20, 83, 2, 200);
  EXPECT_TRUE(forms.broken().empty());

  struct Case {
    int form;
    unsigned slot, column;
    double value;
    const char* want;
  } cases[] = {
      {F10, 51, 2, 1001, "F10 col.2: rd.4+9+10-13-16-17-18 = 1201, rd.49 = 1001, diferenta 200"},
      {F10, 15, 1, 1, "F10 col.1: rd.4+9+10-13-16-17-18 = 1200, rd.49 = 1201, diferenta -1"},
      {F20, 84, 2, 250, "F10 col.2: rd.43-44 = 200, F20 rd.69-70 = -50, diferenta 250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const double before = f.get(c.form, c.slot, c.column);
    f.set(c.form, c.slot, c.column, c.value);
    const std::vector<std::string> broken = forms.broken();
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0], c.want);
    f.set(c.form, c.slot, c.column, before);
  }
}

// Figures of eleven digits and more are named whole: a line longer than
// the screen's 79 columns goes on in the next one, indented, never cut at
// the screen's edge.
TEST(StatementBooks, ABrokenEqualityShowsItsFiguresWhole) {
  CheckedForms forms(kLayoutLarge2025, kFsgy2025);
  forms.f.set(F10, 25, 2, 12345678901);  // the fixed assets' total, row 25
  bool binding = false;
  const std::vector<std::string> broken = forms.broken(&binding);
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0],
            "F10 col.2: rd.25+41+42-53-64-68-79 = 12345678901, rd.103 = 0,\n"
            "  diferenta 12345678901");
  EXPECT_TRUE(binding);  // the sheet's own balance: never written
}

}  // namespace
