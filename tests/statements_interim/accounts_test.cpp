// The quarterly and half-year statements over the books of the annual
// account checks (account_books.h), closed to June: every figure of the
// declaration against the books, 712 of both signs, 478 as a deferred
// income, 692, 741's sub-accounts once, 7812 and 7814 in the detailed
// profit and loss, the bank loans never among the external or the
// treasury's credits, long-term debts over a year; the investment
// subsidies, negative goodwill, other equity items of either sign, own
// shares and deferred green certificates. Sound books are written
// without a question, the domestic bank loans included: no row of the
// half-year informative data names them, and they stand among its other
// loans, so that its debts are the sheet's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "statements/interim/halfyear.h"
#include "statements/interim/quarterly.h"
#include "tests/statements_annual/account_books.h"
#include "tests/statements_interim/interim_unit.h"

namespace {

using namespace interim_test;
using namespace interim;
using annual_test::BookFigures;

struct Cell {
  int form;
  unsigned slot;
  double want;  // column 2: the end of the period, the current year
};

// The quarterly forms' F10 and the half-year forms' F10 (slots by their
// tables); F20 and F30 by edition.
std::vector<Cell> quarterly_cells(bool micro, const BookFigures& b) {
  const double L = b.loans ? 1 : 0, S = b.sheet_accounts ? 1 : 0;
  std::vector<Cell> c = {
      {F10, 6, 13500}, {F10, 7, 50500}, {F10, 9, 50500}, {F10, 11, b.bank}, {F10, 12, b.current_assets},
      {F10, 16, b.debts_within}, {F10, 19, b.debts_over}, {F10, 17, b.net_current_assets}, {F10, 20, 2000},
      {F10, 29, 7000}, {F10, 28, 7000}, {F10, 21, 7000 + 9000 * S}, {F10, 34, 200000}, {F10, 48, b.profit},
      {F10, 54, b.capital_total},
      {F10, 3, b.certificates ? 3000.0 : 0.0}, {F10, 23, 4000 * S}, {F10, 31, 5000 * S}, {F10, 38, 1000 * S},
      {F10, 42, 6000 * S},
  };
  const std::vector<Cell> f20 =
      micro ? std::vector<Cell>{{F20, 1, 53000},  // 704 and 741 whole, as the row's caption
                                {F20, 4, 13500},  // the production in progress once
                                {F20, 7, 500},    {F20, 8, b.other_expenses}, {F20, 11, 6500}, {F20, 14, b.profit},
                                {F20, 15, 0}}
            : std::vector<Cell>{{F20, 4, 50000}, {F20, 7, 2000},  {F20, 9, 13500}, {F20, 10, 0},
                                {F20, 14, 1000}, {F20, 34, 2000}, {F20, 35, 500},  {F20, 37, 10000},
                                {F20, 55, 1000}, {F20, 71, 1000 * L}, {F20, 83, 6500}, {F20, 89, b.profit},
                                {F20, 90, 0}};
  c.insert(c.end(), f20.begin(), f20.end());
  return c;
}

std::vector<Cell> halfyear_cells(bool micro, const BookFigures& b) {
  const double L = b.loans ? 1 : 0, S = b.sheet_accounts ? 1 : 0;
  std::vector<Cell> c = {
      {F10, 5, 13500}, {F10, 6, 50500}, {F10, 8, 50500}, {F10, 10, b.bank}, {F10, 11, b.current_assets},
      {F10, 15, b.debts_within}, {F10, 18, b.debts_over}, {F10, 16, b.net_current_assets}, {F10, 19, 2000},
      {F10, 28, 7000}, {F10, 27, 7000}, {F10, 20, 7000 + 9000 * S}, {F10, 32, 200000}, {F10, 45, b.profit},
      {F10, 51, b.capital_total}, {F30, 1, b.profit},
      {F10, 3, b.certificates ? 3000.0 : 0.0}, {F10, 22, 4000 * S}, {F10, 30, 5000 * S}, {F10, 36, 1000 * S},
      {F10, 40, 6000 * S},
  };
  const std::vector<Cell> rest =
      micro ? std::vector<Cell>{
                  {F20, 1, 52000},  // 704 and 7411
                  {F20, 2, 14500},  // 7413 and the production in progress, once each
                  {F20, 5, 500},    {F20, 6, b.other_expenses}, {F20, 7, 6500}, {F20, 8, b.profit}, {F20, 9, 0},
                  {F30, 162, 50000}, {F30, 165, 2000}, {F30, 161, 52000}, {F30, 166, 13500}, {F30, 167, 0},
                  {F30, 171, 1000}, {F30, 188, 2000}, {F30, 189, 500}, {F30, 191, 10000}, {F30, 199, 1000},
                  {F30, 214, 1000 * L}, {F30, 224, 6500}, {F30, 227, b.profit}, {F30, 228, 0},
                  {F30, 60, 50000 + 2500 * S}, {F30, 90, b.bank}, {F30, 99, 0}, {F30, 103, 0}, {F30, 104, 0},
                  {F30, 106, 111000 * L}, {F30, 110, 10000}, {F30, 115, 6500}, {F30, 127, 7000},
                  {F30, 97, 23500 + 111000 * L}}
            : std::vector<Cell>{
                  {F20, 3, 50000}, {F20, 6, 2000}, {F20, 1, 52000}, {F20, 7, 13500}, {F20, 8, 0}, {F20, 12, 1000},
                  {F20, 16, 66500}, {F20, 32, 2000}, {F20, 33, 500}, {F20, 35, 10000}, {F20, 53, 1000},
                  {F20, 68, 1000 * L}, {F20, 78, 6500}, {F20, 74, 66500}, {F20, 75, b.expenses_total},
                  {F20, 83, b.profit}, {F20, 84, 0},
                  {F30, 68, 50000 + 2500 * S}, {F30, 102, b.bank}, {F30, 110, 0}, {F30, 111, 0}, {F30, 113, 0}, {F30, 114, 0},
                  {F30, 116, 0}, {F30, 118, 111000 * L}, {F30, 123, 10000}, {F30, 129, 6500}, {F30, 144, 7000},
                  {F30, 139, 7000}, {F30, 109, 23500 + 111000 * L}};
  c.insert(c.end(), rest.begin(), rest.end());
  return c;
}

const InterimRow* row_of(const InterimEdition& e, int form, unsigned slot) {
  const unsigned number = form == F10 ? 10 : form == F20 ? 20 : 30;
  for (size_t i = 0; i < e.rows.count; ++i)
    if (e.rows.rows[i].form == number && e.rows.rows[i].slot == slot) return &e.rows.rows[i];
  return nullptr;
}

TEST(InterimAccounts, EveryAccountReachesItsRowOnceInEveryEdition) {
  // The books as they are, with the bank loans, with the balance-sheet
  // accounts once left out (and the green certificates).
  const bool variants[][2] = {{false, false}, {true, false}, {false, true}};
  for (const InterimEdition* e : {&kFssq2025, &kFsmq2025, &kFssh2025, &kFsmh2025})
    for (const auto [loans, sheet_accounts] : variants) {
      SCOPED_TRACE(std::string(e->program) + (loans ? " with the bank loans" : "") +
                   (sheet_accounts ? " with the balance-sheet accounts" : ""));
      const bool half = e->period == Period::half_year;
      harness::Sandbox sb;
      lay_unit(sb);
      builders::write_closed_books(unit_files(sb, 2025), annual_test::statement_books(loans, sheet_accounts, sheet_accounts));
      builders::write_account_archive(unit_files(sb, 2024), {});
      sb.set_env("VWR", recorder(sb, "viewer").string());
      // Import, then the declaration through the viewer option.
      harness::Run r = sb.run_deliverable(e->program, {"x", params(6)}, "170");
      ASSERT_EQ(r.exit_code, 0) << r.last().text();
      EXPECT_FALSE(shown(r, "nu sunt inchise"));
      EXPECT_FALSE(shown(r, "Scrieti declaratia asa? (Da,Nu):"));
      const fs::path xml = xml_dir(sb) / (std::string(e->file_prefix) + (half ? "_2025.xml" : "_2025_2.xml"));
      ASSERT_TRUE(fs::exists(xml)) << r.last().text();
      const std::string text = harness::read_file(xml);
      EXPECT_TRUE(well_formed(text));
      const std::map<std::string, double> got = annual_xml_test::declared_cells(text);
      const BookFigures b = annual_test::book_figures(loans, sheet_accounts, sheet_accounts);
      for (const Cell& c : half ? halfyear_cells(e->micro, b) : quarterly_cells(e->micro, b)) {
        const InterimRow* row = row_of(*e, c.form, c.slot);
        ASSERT_NE(row, nullptr) << c.form << " " << c.slot;
        char name[16];
        std::snprintf(name, sizeof name, "F%u_%03u2", static_cast<unsigned>(row->form), static_cast<unsigned>(row->code));
        auto at = got.find(name);
        EXPECT_EQ(at == got.end() ? 0.0 : at->second, c.want) << name << " (slot " << c.slot << ")";
      }
    }
}

// An interim edition started for a year it does not file is refused before
// it creates its record.
TEST(InterimEditions, AYearBeforeTheEditionsFormsIsRefused) {
  struct Case {
    const char* program;
    int month, year;
    const char* said;
  } const cases[] = {
      {"fssq2025", 6, 2024, "Programul fssq2025 face situatiile anilor din 2025."},
      {"fsmq2025", 12, 2023, "Programul fsmq2025 face situatiile anilor din 2025."},
      {"fssh2025", 6, 2024, "Programul fssh2025 face situatiile anilor din 2025."},
      {"fsmh2025", 6, 2024, "Programul fsmh2025 face situatiile anilor din 2025."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    harness::Sandbox sb;
    annual_test::lay_unit(sb, c.year);
    harness::Run r = sb.run_deliverable(c.program, {"x", annual_test::params(c.month, c.year)}, "0");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shown(r, c.said)) << r.last().text();
    char then[48];
    std::snprintf(then, sizeof then, "Pentru anul %d nu exista program.", c.year);
    EXPECT_TRUE(shown(r, then)) << r.last().text();
    EXPECT_TRUE(fs::is_empty(unit_dir(sb)) || !fs::exists(unit_dir(sb) / "25BSDEMO.BIL"));
    EXPECT_FALSE(fs::exists(sb.drive('C') / "1"));
  }
}

}  // namespace
