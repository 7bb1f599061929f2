// Sound books (balanced, closed into 121 at each month's end, every
// account on its side) are written by every statements edition without a
// question: a return and a storno posted in black give the figures they
// give in red (the net turnover, the closing into 121 left out), and
// amounts in bani leave the balance sheet's result equal to the profit and
// loss account's. The random books are drawn with a fixed seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "builders/closed_books.h"
#include "tests/statements_interim/imported_books.h"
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
// of 12,500.40 gross (201, 203, 205 and 208, 2071, 206, the advance 4094),
// each in the row of the large sheet's row it stands in, and tangibles of
// 63,800.35 (211 to 214, 215, 231, the advance 4093); their depreciation
// (280x in the intangible rows but the advances', 281x) and adjustments
// (2903, 2905, 2906, 4904; 2913). Its gross, depreciation and adjustment
// totals are the sheet's: fixed assets of 76,100 - 1,720 - 400 = 73,980,
// worked from the postings, each account rounded once.
TEST(SoundBooks, TheFixedAssetTableTakesEveryFixedAsset) {
  builders::ClosedBooks b = opening();
  b.postings = {{1, "203", "5121", 4000.20}, {1, "205", "5121", 3000},    {1, "208", "5121", 3000.20},
                {1, "201", "5121", 500},     {1, "2071", "5121", 1000},   {1, "206", "5121", 700},
                {1, "4094", "5121", 300},    {1, "211", "5121", 20000},   {1, "212", "5121", 30000},
                {1, "213", "5121", 5000.15}, {1, "214", "5121", 2000.10}, {1, "215", "5121", 3000},
                {1, "231", "5121", 1500.10}, {1, "4093", "5121", 2300},   {2, "6811", "2803", 400.33},
                {2, "6811", "2801", 50},     {2, "6811", "2807", 100},    {2, "6811", "2806", 70},
                {2, "6811", "2812", 1200.40}, {2, "6811", "2815", 100},   {3, "6813", "2913", 250},
                {3, "6813", "2903", 20},     {3, "6813", "2905", 30},     {3, "6813", "2906", 40},
                {3, "6814", "4904", 60},     {3, "2812", "212", 200}};
  // F40 cell (row, column: 5 the gross closing value, 4 the others') and
  // its figure.
  const std::pair<const char*, double> want[] = {
      {"F40_0015", 500},   {"F40_0025", 4000},  {"F40_0035", 6000},  {"F40_0045", 1000}, {"F40_0055", 700},
      {"F40_0065", 300},   {"F40_0075", 12500}, {"F40_0185", 63600}, {"F40_0205", 76100},
      {"F40_0214", 50},    {"F40_0224", 400},   {"F40_0244", 100},   {"F40_0254", 70},   {"F40_0264", 620},
      {"F40_0284", 1000},  {"F40_0314", 100},   {"F40_0344", 1100},  {"F40_0354", 1720},
      {"F40_0364", 20},    {"F40_0374", 30},    {"F40_0384", 40},    {"F40_0394", 60},   {"F40_0404", 150},
      {"F40_0434", 250},   {"F40_0514", 250},   {"F40_0534", 400},   {"F40_0093", 200},  {"F40_0283", 200},
  };
  for (const Edition& e : kEditions) {
    if (!e.annual) continue;
    SCOPED_TRACE(e.program);
    const Written w = write_statements(e, {b});
    EXPECT_FALSE(w.asked) << w.screen;
    const std::map<std::string, double> c = annual_xml_test::declared_cells(w.xml);
    auto at = [&](const char* name) { return c.count(name) ? c.at(name) : 0.0; };
    const bool large = std::string(e.program).rfind("fsgy", 0) == 0;
    for (const auto& [cell, lei] : want) EXPECT_EQ(at(cell), lei) << cell;
    EXPECT_EQ(at(large ? "F10_0252" : "F10_0042"), 73980);
    EXPECT_EQ(at("F40_0205") - at("F40_0354") - at("F40_0534"), at(large ? "F10_0252" : "F10_0042"));
  }
}

// The cell of the informative data's debts (F30 "Datorii") in an edition
// that has them: row 95 of the full forms, 93 of the micro ones.
std::string debts_cell(const Edition& e) {
  const std::string p = e.program;
  if (p.rfind("fssq", 0) == 0 || p.rfind("fsmq", 0) == 0) return "";
  return e.micro ? "F30_0932" : "F30_0952";
}

// A unit with loans of every kind the balance sheet counts among its
// debts: domestic bank loans of both terms (1621, 1627, 5191) and their
// interest (1682, 5198), a loan from an affiliate (1661), bonds less
// their premium (161 10,500 less 169 500), the treasury's short-term
// credit (5196). The informative data's debts are the sheet's, 120,200,
// and every edition writes it without a question.
TEST(SoundBooks, AUnitWithLoansIsWrittenWithoutAQuestion) {
  builders::ClosedBooks b = opening();
  b.postings = {{1, "5121", "1621", 50000}, {1, "5121", "5191", 20000},   {1, "5121", "1661", 30000},
                {1, "5121", "161", 10000},  {1, "169", "161", 500},       {1, "5121", "5196", 5000},
                {1, "5121", "1627", 4000},  {2, "666", "1682", 1000.40},  {2, "666", "5198", 200.30}};
  for (const Edition& e : kEditions) {
    SCOPED_TRACE(e.program);
    const Written w = write_statements(e, {b});
    EXPECT_FALSE(w.asked) << w.screen;
    ASSERT_FALSE(w.xml.empty());
    const std::map<std::string, double> c = annual_xml_test::declared_cells(w.xml);
    if (const std::string debts = debts_cell(e); !debts.empty()) {
      EXPECT_EQ(c.count(debts) ? c.at(debts) : 0.0, 120200.0);
    }
  }
}

// The informative data's rows take every account their captions name (the
// receivables of sundry settlements and of persons, the interest
// receivable, the amounts in transit and the letters of credit; the other
// debts, the interest payable; the treasury's credits and the other
// loans), each once, in rows of the same meaning in every edition. One book
// holds them all, each with its own amount: a row's figure is the sum of
// the amounts of the accounts its caption names, worked from the captions.
TEST(SoundBooks, TheInformativeDataTakeEveryAccountTheirRowsName) {
  builders::ClosedBooks b;
  b.opening = {{"4531", 11},   {"456", 13},   {"4582", 17},   {"461", 19},   {"4662", 23},  {"473", 29},
               {"5187", 31},   {"5112", 500},  {"5125", 150}, {"5411", 300}, {"5414", 70},
               {"169", 100},   {"457", -41},  {"4581", -43},  {"462", -47},  {"4661", -53}, {"472", -59},
               {"2691", -61},   {"509", -67},  {"5186", -71},  {"478", -73},  {"1621", -1000},
               {"5191", -2000}, {"161", -3000}, {"1682", -5},  {"5196", -7},  {"1626", -11},
               {"5121", 15275}, {"1012", -10000}};
  // Row (printed, the current year's column) and its figure, in the full
  // forms and in the micro ones.
  struct Row {
    unsigned full, micro;
    double lei;
    const char* what;
  } const rows[] = {
      {71, 69, 112, "other receivables: 453+456+4582+461+4662+473"},
      {72, 70, 41, "settlements of participations: 453+456+4582"},
      {73, 71, 71, "persons' receivables: 461+4662+473"},
      {75, 73, 31, "interest receivable: 5187"},
      {92, 90, 1020, "other bank accounts: 93+94"},
      {93, 91, 950, "in transit, in lei: 5112+5125+5411"},
      {94, 92, 70, "letters of credit in currency: 5414"},
      {102, 100, 18, "the treasury's credits: 1626+5196"},
      {103, 101, 5905, "other loans: 161+1621+1682+5191-169"},
      {104, 102, 5905, "other loans in lei"},
      {122, 118, 444, "other debts"},
      {123, 119, 84, "settlements of participations: 453+456+457+4581"},
      {124, 120, 159, "debts to persons: 462+4661+472+473"},
      {126, 122, 128, "payments due for investments: 269+509"},
      {127, 123, 73, "income from assets transferred by customers: 478"},
      {128, 124, 71, "interest payable: 5186"},
      {95, 93, 6438, "debts: 102+103+122+128"},
  };
  for (const Edition& e : kEditions) {
    if (debts_cell(e).empty()) continue;
    SCOPED_TRACE(e.program);
    const Written w = write_statements(e, {b});
    EXPECT_FALSE(w.asked) << w.screen;
    const std::map<std::string, double> c = annual_xml_test::declared_cells(w.xml);
    for (const Row& r : rows) {
      char cell[16];
      std::snprintf(cell, sizeof cell, "F30_%03u2", e.micro ? r.micro : r.full);
      EXPECT_EQ(c.count(cell) ? c.at(cell) : 0.0, r.lei) << cell << " " << r.what;
    }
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
// bani and 30 random books, the same in every edition, each run by the
// program and its declaration checked (the hundred books below are
// imported inside the test's process, where each takes milliseconds).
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

// A hundred random books in bani for each edition, imported inside the
// test's process (imported_books.h): besides the trade of random_books,
// equipment bought on credit and depreciated, a bank loan and its
// interest, each in bani; every equality the forms keep holds, so the
// program writes each without a question.
builders::ClosedBooks richer_books(std::mt19937& g) {
  builders::ClosedBooks b = random_books(g);
  auto lei = [&](double most) {
    return static_cast<double>(std::uniform_int_distribution<int>(1, static_cast<int>(most * 100))(g)) / 100;
  };
  const double equipment = lei(20000), loan = lei(50000);
  b.postings.push_back({1, "2131", "404", equipment});
  b.postings.push_back({1, "404", "5121", std::floor(equipment * 50) / 100});
  b.postings.push_back({1, "5121", "1621", loan});
  for (int m = 1; m <= 3; ++m) {
    b.postings.push_back({m, "6811", "2813", std::floor(equipment * 2) / 100});
    b.postings.push_back({m, "666", "1682", lei(300)});
  }
  return b;
}

class HundredBooksOf : public testing::TestWithParam<imported_books::Edition> {};

TEST_P(HundredBooksOf, InBaniKeepEveryEquality) {
  std::mt19937 g(20260101);
  imported_books::Importer importer;
  for (int i = 0; i < 100; ++i) {
    const imported_books::Imported got = importer.run(GetParam(), richer_books(g));
    std::string lines;
    for (const std::string& line : got.broken) lines += "\n" + line;
    EXPECT_EQ(lines, "") << "book " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEdition, HundredBooksOf, testing::ValuesIn(imported_books::kEditions),
                         [](const testing::TestParamInfo<imported_books::Edition>& i) {
                           return std::string(i.param.program);
                         });

INSTANTIATE_TEST_SUITE_P(EveryEdition, SoundBooksOf, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<Edition>& i) { return std::string(i.param.program); });

}  // namespace
