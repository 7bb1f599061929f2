// The unit's chart and explanations: look-ups and the dotted symbol.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reference/unit_chart.h"
#include "toolkit/account_code.h"
#include "tests/harness/by_value.h"

namespace {

using namespace reference;

// Builds a chart record from a symbol of at most 9 characters, the tenth byte staying zero to end
// the string. parent_length is how many leading characters name the parent account: 3 makes 411
// the parent of 4111, 0 marks a top level.
unit_chart_record chart_row(const char* symbol, uint8_t parent_length) {
  unit_chart_record r{};
  char s[10] = {};
  std::strncpy(s, symbol, 9);
  r.account = impachetez_cont(s);
  r.parent_length = parent_length;
  return r;
}

uint32_t code(const char* symbol) {
  char s[10] = {};
  std::strncpy(s, symbol, 9);
  return impachetez_cont(s);
}

std::string dotted(const UnitChart& chart, const char* symbol) {
  char out[20];
  chart.despaketez_cont(code(symbol), out);
  return std::string(out, 20);
}

TEST(UnitChart, DottedSymbolMarksEveryLevelOfTheChart) {
  UnitChart chart;
  // Out of order, with an empty record, as a unit's file may hold them.
  chart.index({chart_row("411101", 4), chart_row("411", 0), {}, chart_row("4111", 3), chart_row("5121", 3),
               chart_row("4011", 4), chart_row("401", 0)});
  EXPECT_EQ(chart.nartc(), 6u);
  struct Case {
    const char* symbol;
    const char* want;
  } cases[] = {
      {"411101", "411.1.01"},  // three levels
      {"4111", "411.1"},
      {"411", "411"},          // top level: no dot
      {"4099", "4099"},        // not in the chart: the plain symbol
      {"5121", "5121"},        // its parent is missing
      {"4011", "4011"},        // a parent as long as the account stops the walk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    std::string want = c.want;
    want.resize(20, ' ');
    // For 411101 the parent length 4 leads to 4111, whose 3 leads to 411, whose 0 ends the walk;
    // the symbol is cut into 411, 1 and 01. The parent of 5121 would be 512, which is absent, so
    // no dot is written.
    EXPECT_EQ(dotted(chart, c.symbol), want);
  }
}

TEST(UnitChart, SearchReportsThroughNegasitAndLoc) {
  UnitChart chart;
  chart.index({chart_row("4111", 3), chart_row("401", 0), chart_row("5311", 3)});
  const chart_index_entry* e = chart.caut_cont(code("4111"));
  ASSERT_NE(e, nullptr);
  // NEGASIT and LOC stand outside the chart and report the latest search, so they are read before
  // the next one. 4111 is the first record given but second in order: record is 0, LOC 1.
  EXPECT_EQ(NEGASIT, 0);
  EXPECT_EQ(LOC, 1);
  EXPECT_EQ(harness::by_value(e->record), 0u);
  EXPECT_EQ(harness::by_value(e->parent_length), 3);
  EXPECT_EQ(chart.caut_cont(code("402")), nullptr);
  EXPECT_EQ(NEGASIT, 1);
  EXPECT_EQ(LOC, 1);
}

TEST(Explanations, TextsAreFoundByCodeAndEmptyRecordsSkipped) {
  auto rec = [](uint16_t c, const char* text) {
    explanation_record r{};
    r.code = c;
    // The text is filled with blanks and gets no terminator, so reading it needs a known length.
    std::memset(r.text, ' ', sizeof r.text);
    std::memcpy(r.text, text, std::strlen(text));
    return r;
  };
  Explanations e;
  // Code 0 marks an empty record even with text left in it; 65535, the largest 16-bit code, is an
  // ordinary one.
  e.index({rec(7, "Incasare factura"), rec(0, "sters"), rec(3, "Plata furnizor"), rec(65535, "ultima")});
  EXPECT_EQ(e.narte(), 3u);
  struct Case {
    uint16_t code;
    const char* text;  // nullptr: absent
  } cases[] = {{3, "Plata furnizor"}, {7, "Incasare factura"}, {65535, "ultima"}, {0, nullptr}, {4, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const char* t = e.caut_exp(c.code);
    if (!c.text) {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t, std::strlen(c.text)), c.text);
    // The blank after the expected text shows that nothing longer was found.
    EXPECT_EQ(t[std::strlen(c.text)], ' ');
  }
}

}  // namespace
