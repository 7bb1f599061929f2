// The annual statements of every edition over books that hold each account
// whose row was once missed or counted twice: 712 of both signs, 478 as a
// deferred income, 473, 491, 692, 741's sub-accounts, 7812, 7814, the
// bank loans 1621 and 5191 with 1682, their interest; and the investment
// subsidies, negative goodwill, other equity items of either sign, own
// shares and (but in the large sheet, which has no row for them) deferred
// green certificates. Each figure of the
// declaration is checked against the books (account_books.h); sound books
// are written without a question, and the 2025 declarations pass their
// schemas. The domestic bank loans, which no row of the informative data
// names, stand among its other loans: with them too the informative data's
// debts are the sheet's, and the declaration is written without a question.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "statements/annual/edition.h"
#include "statements/annual/totals.h"
#include "tests/annual_xml/schema_check.h"
#include "tests/statements_annual/account_books.h"
#include "tests/statements_annual/annual_unit.h"

namespace {

using namespace annual;
using annual_test::BookFigures;
namespace fs = std::filesystem;

// A cell by its slot in the 2025 editions, and the amount it must hold.
struct Cell {
  int form;
  unsigned slot, column;
  double want;
};

// The 2024 forms insert a row in F20 before slot 3 and, in the micro
// F30, before slot 182.
unsigned slot_in(const AnnualEdition& e, int form, unsigned slot) {
  if (e.year > 2024) return slot;
  if (form == F20 && slot >= 3) return slot + 1;
  if (form == F30 && e.entity == EntityClass::micro && slot >= 182) return slot + 1;
  return slot;
}

std::vector<Cell> cells_of(EntityClass entity, const BookFigures& b) {
  const double L = b.loans ? 1 : 0, S = b.sheet_accounts ? 1 : 0;
  std::vector<Cell> c;
  if (entity == EntityClass::large) {
    c = {
        {F10, 27, 2, 13500},  // 332
        {F10, 28, 2, 0},      // no 44282 off the stocks
        {F10, 31, 2, 48500},  // 4111 less 491 and the VAT not yet due (44282) it holds
        {F10, 34, 2, 2000},   // 473
        {F10, 37, 2, 50500},  {F10, 41, 2, b.bank}, {F10, 42, 2, b.current_assets},
        // Split by term: 5191 within a year, 1621 and 1682 over it.
        {F10, 47, 2, 20000 * L}, {F10, 49, 2, 10000}, {F10, 53, 2, 6500}, {F10, 54, 2, b.debts_within},
        {F10, 58, 2, 91000 * L}, {F10, 65, 2, b.debts_over},
        {F10, 68, 2, 2000}, {F10, 77, 2, 7000}, {F10, 78, 2, 0}, {F10, 76, 2, 7000}, {F10, 80, 2, 7000 + 9000 * S},
        {F10, 55, 2, b.net_current_assets},
        {F10, 81, 2, 200000}, {F10, 98, 2, b.profit}, {F10, 104, 2, b.capital_total},
        {F10, 71, 2, 4000 * S}, {F10, 79, 2, 5000 * S}, {F10, 85, 2, 1000 * S}, {F10, 93, 2, 6000 * S},
    };
  } else {
    c = {
        {F10, 5, 2, 13500}, {F10, 6, 2, 50500}, {F10, 8, 2, 50500}, {F10, 10, 2, b.bank},
        {F10, 11, 2, b.current_assets}, {F10, 15, 2, b.debts_within}, {F10, 18, 2, b.debts_over},
        {F10, 16, 2, b.net_current_assets}, {F10, 19, 2, 2000}, {F10, 28, 2, 7000}, {F10, 27, 2, 7000},
        {F10, 20, 2, 7000 + 9000 * S}, {F10, 32, 2, 200000}, {F10, 45, 2, b.profit}, {F10, 51, 2, b.capital_total},
        {F10, 3, 2, b.certificates ? 3000.0 : 0.0}, {F10, 22, 2, 4000 * S}, {F10, 30, 2, 5000 * S},
        {F10, 36, 2, 1000 * S}, {F10, 40, 2, 6000 * S},
    };
  }
  if (entity == EntityClass::micro) {
    const std::vector<Cell> more = {
        {F20, 1, 2, 50000},
        {F20, 3, 2, 2000 + 1000 + 13500},  // 741 whole, the production in progress once
        {F20, 6, 2, 2000 - 1000 - 500},    // 6814 less 7812 and 7814
        {F20, 7, 2, b.other_expenses}, {F20, 10, 2, 6500},  // 691 and 692
        {F20, 12, 2, b.profit}, {F20, 13, 2, 0},
        // The detailed profit and loss.
        {F30, 182, 2, 50000}, {F30, 185, 2, 2000}, {F30, 186, 2, 13500}, {F30, 187, 2, 0}, {F30, 191, 2, 1000},
        {F30, 211, 2, 2000}, {F30, 212, 2, 500}, {F30, 214, 2, 10000}, {F30, 235, 2, 1000}, {F30, 250, 2, 1000 * L},
        {F30, 260, 2, 6500}, {F30, 265, 2, b.profit}, {F30, 266, 2, 0},
        // The informative data: no bank loan among the external or the
        // treasury's credits, every one among the other loans; the debts
        // with the deferred income.
        {F30, 104, 2, 0}, {F30, 107, 2, 0}, {F30, 109, 2, 0}, {F30, 111, 2, 111000 * L}, {F30, 133, 2, 7000},
        {F30, 102, 2, 23500 + 111000 * L},
        {F30, 64, 2, 50000 + 2500 * S}, {F30, 95, 2, b.bank},
    };
    c.insert(c.end(), more.begin(), more.end());
  } else {
    const std::vector<Cell> more = {
        {F20, 3, 2, 50000}, {F20, 6, 2, 2000}, {F20, 1, 2, 52000},
        {F20, 7, 2, 13500}, {F20, 8, 2, 0},  // production in progress, 712 of both signs
        {F20, 12, 2, 1000}, {F20, 16, 2, 66500},
        {F20, 32, 2, 2000}, {F20, 33, 2, 500}, {F20, 35, 2, 10000}, {F20, 53, 2, 1000}, {F20, 68, 2, 1000 * L},
        {F20, 78, 2, 6500},  // 691 and 692
        {F20, 74, 2, 66500}, {F20, 75, 2, b.expenses_total}, {F20, 76, 2, b.profit + 6500},
        {F20, 83, 2, b.profit}, {F20, 84, 2, 0},
        {F30, 1, 2, b.profit},
        {F30, 111, 2, 0}, {F30, 114, 2, 0}, {F30, 116, 2, 0},  // no bank loan among the external or treasury credits
        {F30, 118, 2, 111000 * L},  // but among the other loans
        {F30, 68, 2, 50000 + 2500 * S}, {F30, 102, 2, b.bank}, {F30, 124, 2, 10000}, {F30, 129, 2, 6500},
        {F30, 144, 2, 7000}, {F30, 109, 2, 23500 + 111000 * L},
    };
    c.insert(c.end(), more.begin(), more.end());
  }
  return c;
}

bool shown(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    if (s.text().find(text) != std::string::npos) return true;
  return false;
}

TEST(AnnualAccounts, EveryAccountReachesItsRowOnceInEveryEdition) {
  // The books as they are, with the bank loans, with the balance-sheet
  // accounts once left out.
  const bool variants[][2] = {{false, false}, {true, false}, {false, true}};
  for (const AnnualEdition* e : kAnnualEditions)
    for (const auto [loans, sheet_accounts] : variants) {
      SCOPED_TRACE(std::string(e->program) + (loans ? " with the bank loans" : "") +
                   (sheet_accounts ? " with the balance-sheet accounts" : ""));
      const bool certificates = sheet_accounts && e->entity != EntityClass::large;
      const int year = e->year;
      harness::Sandbox sb;
      annual_test::lay_unit(sb, year);
      builders::write_closed_books(annual_test::unit_files(sb, year), annual_test::statement_books(loans, sheet_accounts, certificates));
      builders::write_account_archive(annual_test::unit_files(sb, year - 1), {});
      sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
      const std::string params = annual_test::params(12, year);
      harness::Run imported = sb.run_deliverable(e->program, {"x", params}, "10");
      ASSERT_EQ(imported.exit_code, 0) << imported.last().text();
      EXPECT_FALSE(shown(imported, "nu sunt inchise"));
      const BookFigures b = annual_test::book_figures(loans, sheet_accounts, certificates);
      // Option 4; Enter at the size warning of these amounts (none for a
      // micro-entity); no question, the loans' books included.
      const std::string warning = e->entity == EntityClass::micro ? "" : "\r";
      harness::Run r = sb.run_deliverable(e->program, {"x", params}, "4" + warning + "\r0");
      EXPECT_FALSE(shown(r, "Scrieti declaratia asa? (Da,Nu):")) << r.last().text();
      const fs::path xml = sb.drive('C') / "xml" / "12345674" / ("FSRY_" + std::to_string(year) + ".xml");
      ASSERT_TRUE(fs::exists(xml)) << r.last().text();
      const std::string text = harness::read_file(xml);
      const std::map<std::string, double> got = annual_xml_test::declared_cells(text);
      for (const Cell& c : cells_of(e->entity, b)) {
        const unsigned slot = slot_in(*e, c.form, c.slot);
        const unsigned row = e->rows().printed_row(c.form, slot);
        char name[16];
        std::snprintf(name, sizeof name, "F%02u_%03u%u", c.form == F10 ? 10u : c.form == F20 ? 20u : c.form == F30 ? 30u : 40u, row, c.column);
        auto at = got.find(name);
        EXPECT_EQ(at == got.end() ? 0.0 : at->second, c.want) << name << " (slot " << slot << ")";
      }
      if (year >= 2025) {
        const char* code = e->entity == EntityClass::large ? "1002" : e->entity == EntityClass::small ? "1003" : "1005";
        EXPECT_EQ(annual_xml_test::schema_errors(text, code), std::vector<std::string>{});
      }
    }
}

}  // namespace

namespace {

// An edition started for a year whose forms are another's is refused,
// naming the edition that files it, before it reads or writes anything:
// the declaration another edition wrote stays as it was.
TEST(AnnualEditions, AYearAnotherEditionFilesIsRefusedNamingIt) {
  struct Case {
    const char* program;
    int year;
    const char* said;
    const char* then;
  } const cases[] = {
      {"fssy2024", 2025, "Programul fssy2024 face situatiile anului 2024.", "Pentru anul 2025 folositi fssy2025."},
      {"fssy2025", 2024, "Programul fssy2025 face situatiile anilor din 2025.", "Pentru anul 2024 folositi fssy2024."},
      {"fsgy2024", 2026, "Programul fsgy2024 face situatiile anului 2024.", "Pentru anul 2026 folositi fsgy2025."},
      {"fsmy2025", 2023, "Programul fsmy2025 face situatiile anilor din 2025.", "Pentru anul 2023 nu exista program."},
      {"fsmy2024", 2023, "Programul fsmy2024 face situatiile anului 2024.", "Pentru anul 2023 nu exista program."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    harness::Sandbox sb;
    annual_test::lay_unit(sb, c.year);
    const fs::path xml = sb.drive('C') / "xml" / "12345674";
    fs::create_directories(xml);
    char name[32];
    std::snprintf(name, sizeof name, "FSRY_%04d.xml", c.year);
    harness::write_file(xml / name, "another edition's");
    harness::Run r = sb.run_deliverable(c.program, {"x", annual_test::params(12, c.year)}, "4\r0");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shown(r, c.said)) << r.last().text();
    EXPECT_TRUE(shown(r, c.then)) << r.last().text();
    EXPECT_FALSE(fs::exists(annual_test::record_path(sb, c.year)));
    EXPECT_FALSE(fs::exists(sb.drive('C') / "1"));
    EXPECT_EQ(harness::read_file(xml / name), "another edition's");
  }
}

}  // namespace

namespace {

// A debit balance on 478 lowers the deferred income its caption names
// (the sheet still balances): it is never counted as a liability.
TEST(AnnualAccounts, ADebitBalanceOf478LowersTheDeferredIncome) {
  for (const AnnualEdition* e : {&kFssy2025, &kFsmy2025, &kFsgy2025}) {
    SCOPED_TRACE(e->program);
    harness::Sandbox sb;
    annual_test::lay_unit(sb, 2025);
    builders::ClosedBooks books;
    books.opening = {{"5121", 9000}, {"1012", -10000}, {"478", 1000}};
    builders::write_closed_books(annual_test::unit_files(sb, 2025), books);
    builders::write_account_archive(annual_test::unit_files(sb, 2024), {});
    sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
    const std::string warning = e->entity == EntityClass::micro ? "" : "\r";
    harness::Run r = sb.run_deliverable(e->program, {"x", annual_test::params(12, 2025)}, "14" + warning + "\r0");
    EXPECT_FALSE(shown(r, "Scrieti declaratia asa? (Da,Nu):"));
    const fs::path xml = sb.drive('C') / "xml" / "12345674" / "FSRY_2025.xml";
    ASSERT_TRUE(fs::exists(xml)) << r.last().text();
    const std::string text = harness::read_file(xml);
    const std::map<std::string, double> got = annual_xml_test::declared_cells(text);
    const char* code = e->entity == EntityClass::large ? "1002" : e->entity == EntityClass::small ? "1003" : "1005";
    EXPECT_EQ(annual_xml_test::schema_errors(text, code), std::vector<std::string>{});
    const unsigned slot = e->entity == EntityClass::large ? 77 : 28;
    char name[16];
    std::snprintf(name, sizeof name, "F10_%03u2", e->rows().printed_row(F10, slot));
    EXPECT_EQ(got.count(name) ? got.at(name) : 0.0, -1000) << name;
  }
}

}  // namespace
