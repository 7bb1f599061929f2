// Sound books (balanced, closed into 121 at each month's end, every
// account on its side) are written by every statements edition without a
// question: a return and a storno posted in black give the figures they
// give in red (the net turnover, the closing into 121 left out), and
// amounts in bani leave the balance sheet's result equal to the profit and
// loss account's. The random books are drawn with a fixed seed.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "builders/closed_books.h"
#include "tests/statements_interim/interim_unit.h"

namespace {

using namespace interim_test;

struct Edition {
  const char* program;
  int year, month;
  bool annual, micro;
};
const Edition kEditions[] = {
    {"fsgy2025", 2025, 12, true, false}, {"fsgy2024", 2024, 12, true, false}, {"fssy2025", 2025, 12, true, false},
    {"fssy2024", 2024, 12, true, false}, {"fsmy2025", 2025, 12, true, true},  {"fsmy2024", 2024, 12, true, true},
    {"fssq2025", 2025, 6, false, false}, {"fsmq2025", 2025, 6, false, true},  {"fssh2025", 2025, 6, false, false},
    {"fsmh2025", 2025, 6, false, true},
};

struct Written {
  bool asked;
  std::string xml;  // empty when none was written
  std::string screen;
};

// Imports the books and writes the declaration (the annual option 4, the
// interim viewer option 7); Enter answers a question, which writes
// nothing. The keys may end before the menu: the declaration is decided
// by then.
Written write_statements(const Edition& e, const std::vector<builders::ClosedBooks>& years) {
  harness::Sandbox sb;
  annual_test::lay_unit(sb, e.year);
  builders::write_closed_books(annual_test::unit_files(sb, e.year), years[0]);
  builders::write_account_archive(annual_test::unit_files(sb, e.year - 1), {});
  sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
  sb.set_env("VWR", recorder(sb, "viewer").string());
  const std::string keys = e.annual ? std::string("14") + (e.micro ? "" : "\r") + "\r0" : "17\r0";
  harness::Run r = sb.run_deliverable(e.program, {"x", annual_test::params(e.month, e.year)}, keys);
  Written w{shown(r, "Scrieti declaratia asa? (Da,Nu):"), "", ""};
  for (const harness::Screen& s : r.screens)
    if (s.text().find("diferenta") != std::string::npos) w.screen = s.text();
  // The declaration's copy in the unit's declaration folder.
  const std::string year = std::to_string(e.year);
  const std::string copy = e.annual ? "FSRY_" + year + ".xml"
                           : e.program[3] == 'q' ? "FSRQ_" + year + "_" + std::to_string(e.month / 3) + ".xml"
                                                 : "FSRH_" + year + ".xml";
  const fs::path xml = xml_dir(sb) / copy;
  if (fs::exists(xml)) w.xml = harness::read_file(xml);
  return w;
}

builders::ClosedBooks opening() {
  builders::ClosedBooks b;
  b.opening = {{"5121", 100000}, {"1012", -100000}};
  return b;
}

// 5,000.00 sold, 1,200.00 of it returned and its cost (3,000.00 of goods,
// 1,200.00 back in stock) reversed: in black (707 debited, 607 credited)
// or in red (negative amounts on their usual side).
builders::ClosedBooks returned(bool black) {
  builders::ClosedBooks b = opening();
  b.postings = {{2, "4111", "707", 5000}, {2, "371", "401", 3000}, {2, "607", "371", 3000}};
  if (black) {
    b.postings.push_back({3, "707", "4111", 1200});
    b.postings.push_back({3, "371", "607", 1200});
  } else {
    b.postings.push_back({3, "4111", "707", -1200});
    b.postings.push_back({3, "607", "371", -1200});
  }
  return b;
}

TEST(SoundBooks, AReturnInBlackGivesTheFiguresOfAReturnInRed) {
  for (const Edition& e : kEditions) {
    SCOPED_TRACE(e.program);
    const Written black = write_statements(e, {returned(true)});
    const Written red = write_statements(e, {returned(false)});
    EXPECT_FALSE(black.asked) << black.screen;
    EXPECT_FALSE(red.asked) << red.screen;
    ASSERT_FALSE(black.xml.empty());
    const std::map<std::string, double> cells = annual_xml_test::declared_cells(black.xml);
    EXPECT_EQ(cells, annual_xml_test::declared_cells(red.xml));
    // The net turnover (row 1 of every profit and loss account): 3,800.
    EXPECT_EQ(cells.count("F20_0012") ? cells.at("F20_0012") : 0.0, 3800.0);
  }
}

// The fixed-asset table takes every fixed asset of the sheet: intangibles
// of 10,000.40 (203, 205, 208) and tangibles of 63,800.35 gross (211 to
// 214, 215, 231, the advance 4093) less their depreciation and
// adjustments; its gross, depreciation and adjustment totals leave the
// sheet's fixed assets.
TEST(SoundBooks, TheFixedAssetTableTakesEveryFixedAsset) {
  builders::ClosedBooks b = opening();
  b.postings = {{1, "203", "5121", 4000.20}, {1, "205", "5121", 3000},    {1, "208", "5121", 3000.20},
                {1, "211", "5121", 20000},   {1, "212", "5121", 30000},   {1, "213", "5121", 5000.15},
                {1, "214", "5121", 2000.10}, {1, "215", "5121", 3000},    {1, "231", "5121", 1500.10},
                {1, "4093", "5121", 2300},   {2, "6811", "2803", 400.33}, {2, "6811", "2812", 1200.40},
                {2, "6811", "2815", 100},    {3, "6813", "2913", 250},    {3, "2812", "212", 200}};
  for (const Edition& e : kEditions) {
    if (!e.annual) continue;
    SCOPED_TRACE(e.program);
    const Written w = write_statements(e, {b});
    EXPECT_FALSE(w.asked) << w.screen;
    const std::map<std::string, double> c = annual_xml_test::declared_cells(w.xml);
    auto at = [&](const char* name) { return c.count(name) ? c.at(name) : 0.0; };
    const bool large = std::string(e.program).rfind("fsgy", 0) == 0;
    EXPECT_EQ(at("F40_0075"), 10000);  // intangibles gross
    EXPECT_EQ(at("F40_0185"), 63600);  // tangibles gross, 200 of buildings written off
    EXPECT_EQ(at("F40_0205") - at("F40_0354") - at("F40_0534"), at(large ? "F10_0252" : "F10_0042"));
  }
}

// Closed books of random postings in bani: sales (704, 707, with returns
// in black), purchases and their consumption (371, 607, with stornos in
// black), services (628), salaries (641/421) and their payments; every
// account stays on its side.
builders::ClosedBooks random_books(std::mt19937& g) {
  builders::ClosedBooks b = opening();
  auto lei = [&](double most) {
    return static_cast<double>(std::uniform_int_distribution<int>(1, static_cast<int>(most * 100))(g)) / 100;
  };
  const int months = std::uniform_int_distribution<int>(1, 6)(g);
  for (int m = 1; m <= months; ++m) {
    const double sold = lei(9000), services = lei(2000), bought = lei(5000), salaries = lei(3000);
    const double used = std::floor(bought * 60) / 100, returned = std::floor(sold * 10) / 100;
    b.postings.push_back({m, "4111", "707", sold});
    b.postings.push_back({m, "4111", "704", services});
    b.postings.push_back({m, "707", "4111", returned});
    b.postings.push_back({m, "371", "401", bought});
    b.postings.push_back({m, "607", "371", used});
    b.postings.push_back({m, "371", "607", std::floor(used * 10) / 100});
    b.postings.push_back({m, "628", "401", lei(800)});
    b.postings.push_back({m, "641", "421", salaries});
    b.postings.push_back({m, "421", "5121", salaries});
    b.postings.push_back({m, "5121", "4111", std::floor(sold * 50) / 100});
  }
  return b;
}

// Each edition its own test, so that they run side by side: the book in
// bani and 30 random books, the same in every edition.
class SoundBooksOf : public testing::TestWithParam<Edition> {};

TEST_P(SoundBooksOf, AmountsInBaniAreWrittenWithoutAQuestion) {
  builders::ClosedBooks bani = opening();
  bani.postings = {{1, "5121", "704", 1000.49}, {1, "628", "5121", 200.50}};
  std::mt19937 g(20251231);
  std::vector<builders::ClosedBooks> books = {bani};
  for (int i = 0; i < 30; ++i) books.push_back(random_books(g));
  for (size_t i = 0; i < books.size(); ++i) {
    SCOPED_TRACE("book " + std::to_string(i));
    const Written w = write_statements(GetParam(), {books[i]});
    EXPECT_FALSE(w.asked) << w.screen;
    ASSERT_FALSE(w.xml.empty());
    EXPECT_TRUE(well_formed(w.xml));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEdition, SoundBooksOf, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<Edition>& i) { return std::string(i.param.program); });

}  // namespace
