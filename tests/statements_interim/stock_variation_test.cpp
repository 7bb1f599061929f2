// The stock variation reaches every statement once: books whose stock of
// finished goods (345) moves through 711 and is closed into 121 give, in
// the micro editions (annual, quarterly, half-year), other revenues of the
// net variation and the result of the books; the small and large editions
// keep it in their own rows.
//
// The books of the year, worked by hand (lei): capital 30,000; cash
// 20,000 and finished goods 10,000 at the start. January: goods made,
// 345/711 20,000. February: goods sold out of stock, 711/345 30,000.
// March: goods made, 345/711 15,000; materials used, 602/5311 15,420.
// The stock grows by 5,000 (20,000 - 30,000 + 15,000), to 15,000; the
// loss is 15,420 - 5,000 = 10,420; cash ends at 4,580; the sheet:
// 15,000 + 4,580 = 30,000 - 10,420 = 19,580.
//
// Closed into 121 each month (711/121 20,000; 121/711 30,000; 711/121
// 15,000 and 121/602 15,420), 711's debit turnover is 65,000; closed once
// in March (711/121 5,000), 35,000. Neither is a revenue of the year.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "statements/annual/books.h"
#include "statements/annual/edition.h"
#include "statements/annual/totals.h"
#include "statements/interim/halfyear.h"
#include "statements/interim/quarterly.h"
#include "tests/statements_interim/interim_unit.h"

namespace {

using namespace interim_test;

struct Posting {
  int month;
  const char* debit;
  const char* credit;
  double lei;
};

// The postings as the archive and the journals of `year`: each account's
// openings and monthly turnovers summed from them; every posting a note.
void lay_books(harness::Sandbox& sb, int year, const std::vector<Posting>& postings) {
  std::map<std::string, builders::Account> accounts;
  auto account = [&](const char* symbol) -> builders::Account& {
    builders::Account& a = accounts[symbol];
    a.symbol = symbol;
    return a;
  };
  account("1012").opening_credit = 30000;
  account("5311").opening_debit = 20000;
  account("345").opening_debit = 10000;
  std::map<int, std::vector<builders::Note>> journals;
  uint16_t number = 0;
  for (const Posting& p : postings) {
    account(p.debit).debit[p.month - 1] += p.lei;
    account(p.credit).credit[p.month - 1] += p.lei;
    journals[p.month].push_back({.number = ++number, .debit = p.debit, .credit = p.credit, .lei = p.lei});
  }
  std::vector<builders::Account> list;
  for (const auto& [symbol, a] : accounts) list.push_back(a);
  builders::write_account_archive(unit_files(sb, year), list);
  for (const auto& [month, notes] : journals) builders::write_journal(unit_files(sb, year), month, notes);
}

const std::vector<Posting> kClosedMonthly = {
    {1, "345", "711", 20000}, {1, "711", "121", 20000},  //
    {2, "711", "345", 30000}, {2, "121", "711", 30000},  //
    {3, "345", "711", 15000}, {3, "711", "121", 15000}, {3, "602", "5311", 15420}, {3, "121", "602", 15420},
};
const std::vector<Posting> kClosedOnce = {
    {1, "345", "711", 20000}, {2, "711", "345", 30000}, {3, "345", "711", 15000},
    {3, "602", "5311", 15420}, {3, "711", "121", 5000},  {3, "121", "602", 15420},
};

// Where an edition keeps the figures (the record's own slots, columns from
// 1, column 2 the current year): the row the variation goes to (other
// revenues, or the Sold C row of production in progress) and the net
// profit and loss rows (0: not checked).
struct Edition {
  const char* program;
  int year;
  const char* record;
  const BalanceSheetLayout* layout;
  unsigned variation, profit, loss;
  bool micro;
};

const Edition kEditions[] = {
    {"fsmy2025", 2025, "25BADEMO.BIL", &kLayoutMicro2025, 3, 12, 13, true},
    {"fsmy2024", 2024, "24BADEMO.BIL", &kLayoutMicro2024, 4, 13, 14, true},
    {"fsmq2025", 2025, "25B2DEMO.BIL", &kLayoutQuarterMicro2025, 4, 14, 15, true},
    {"fsmh2025", 2025, "25BSDEMO.BIL", &kLayoutHalfMicro2020, 2, 8, 9, true},
    {"fssy2025", 2025, "25BADEMO.BIL", &kLayoutSmall2025, 7, 83, 84, false},
    {"fsgy2025", 2025, "25BADEMO.BIL", &kLayoutLarge2025, 7, 83, 84, false},
    {"fssq2025", 2025, "25B2DEMO.BIL", &kLayoutQuarterSmall2025, 9, 89, 90, false},
    {"fssh2025", 2025, "25BSDEMO.BIL", &kLayoutHalfSmall2025, 7, 0, 0, false},
};

TEST(StockVariation, EveryEditionCountsItOnceAndGivesTheBooksResult) {
  struct Books {
    const char* name;
    const std::vector<Posting>* postings;
  } const books[] = {{"closed into 121 each month", &kClosedMonthly}, {"closed once in March", &kClosedOnce}};
  for (const Books& b : books)
    for (const Edition& e : kEditions) {
      SCOPED_TRACE(std::string(e.program) + ", " + b.name);
      harness::Sandbox sb;
      annual_test::lay_unit(sb, e.year);
      lay_books(sb, e.year, *b.postings);
      harness::Run r = sb.run_deliverable(e.program, {"x", annual_test::params(6, e.year)}, "10");
      ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
      BalanceSheetRecord rec = read_record(unit_dir(sb) / e.record, *e.layout);
      // The micro forms' other revenues hold the variation alone; the
      // others' Sold C row of production in progress.
      EXPECT_EQ(rec.get(F20, e.variation, 2), 5000.0);
      if (e.profit) {
        EXPECT_EQ(rec.get(F20, e.profit, 2), 0.0);
        EXPECT_EQ(rec.get(F20, e.loss, 2), 10420.0);
      }
    }
}

// The micro editions' forms agree with themselves on these books (the
// balance sheet's result and, in the annual and half-year forms, the
// detailed profit and loss account equal F20's), so the declaration is
// written without a question, and it passes its schema.
TEST(StockVariation, TheMicroFormsAgreeAndTheDeclarationPassesItsSchema) {
  harness::Sandbox sb;
  annual_test::lay_unit(sb, 2025);
  lay_books(sb, 2025, kClosedMonthly);
  sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
  sb.set_env("VWR", recorder(sb, "viewer").string());
  harness::Run r = sb.run_deliverable("fsmy2025", {"x", annual_test::params(12, 2025)}, "140");
  for (const harness::Screen& s : r.screens) EXPECT_EQ(s.text().find("nu sunt in echilibru"), std::string::npos);
  BalanceSheetRecord rec = read_record(unit_dir(sb) / "25BADEMO.BIL", kLayoutMicro2025);
  EXPECT_EQ(rec.get(F30, 186, 2), 5000.0);   // the detail's production in progress, Sold C
  EXPECT_EQ(rec.get(F30, 266, 2), 10420.0);  // its net loss
  annual::FormCells f(rec, annual::kFsmy2025);
  EXPECT_EQ(annual::broken_equalities(
                annual::form_equalities(annual::EntityClass::micro),
                [&](int form, unsigned slot, unsigned col) { return f.get(form, slot, col); },
                [](int, unsigned slot) { return slot; }),
            std::vector<std::string>{});
  const std::string text = harness::read_file(xml_dir(sb) / "FSRY_2025.xml");
  ASSERT_NE(text.find("<Bilant1005"), std::string::npos) << r.last().text();
  EXPECT_NE(text.find(" F20_0022='5000'"), std::string::npos);
  EXPECT_NE(text.find(" F20_0092='10420'"), std::string::npos);
  EXPECT_EQ(annual_xml_test::schema_errors(text, "1005"), std::vector<std::string>{});

  for (const interim::InterimEdition* e : {&interim::kFsmq2025, &interim::kFsmh2025}) {
    SCOPED_TRACE(e->program);
    harness::Sandbox u;
    annual_test::lay_unit(u, 2025);
    lay_books(u, 2025, kClosedMonthly);
    ASSERT_EQ(u.run_deliverable(e->program, {"x", params(6)}, "10").exit_code, 0);
    BalanceSheetRecord q =
        read_record(unit_dir(u) / (e == &interim::kFsmq2025 ? "25B2DEMO.BIL" : "25BSDEMO.BIL"), *e->layout);
    EXPECT_EQ(annual::broken_equalities(
                  e->equalities, [&](int form, unsigned slot, unsigned col) { return q.get(form, slot, col); },
                  [](int, unsigned slot) { return slot; }),
              std::vector<std::string>{});
  }
}

}  // namespace
