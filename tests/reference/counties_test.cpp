// The county table and its look-up by the unit header's county field.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "reference/counties.h"
#include "tests/harness/harness.h"

namespace {

using namespace reference;

// Pads a name with blanks to the 15 columns the look-up reads; "bistrita-nasaud" fills them
// exactly.
std::string field15(const std::string& s) {
  std::string f = s;
  f.resize(15, ' ');
  return f;
}

TEST(Counties, LookUpIgnoresCaseAndComparesAllFifteenColumns) {
  struct Case {
    const char* county;
    const char* code;  // nullptr: no row
  } cases[] = {
      {"Alba", "AB"},
      {"BUCURESTI", "B "},
      {"bistrita-nasaud", "BN"},
      {"Caras-Severin", "CS"},
      {"Satu-Mare", "SM"},
      {"Satu Mare", nullptr},
      {"Giurgiu", "GR"},
      {"ALTE TARI", "AT"},
      {"Bucuresti S1", nullptr},
      {"Alb", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.county);
    int r = caut_judet(field15(c.county).c_str());
    if (!c.code) {
      // Near misses must give -1: "Alb" padded with blanks differs from "Alba" in the fourth
      // column, and the hyphen of "Satu-Mare" counts.
      EXPECT_EQ(r, -1);
      continue;
    }
    ASSERT_GE(r, 0);
    EXPECT_EQ(std::string(DENJD[r].code, 2), c.code);
  }
}

TEST(Counties, FieldEndedByNulCountsAsBlanks) {
  // The initializer sets the 11 characters after "Cluj" to zero, leaving no blank in the field.
  char f[15] = {'C', 'l', 'u', 'j'};
  int r = caut_judet(f);
  ASSERT_GE(r, 0);
  EXPECT_STREQ(DENJD[r].code, "CJ");
}

TEST(Counties, RowsAreTheReferenceCountiesAndOtherCountries) {
  std::ifstream f(harness::source_dir() / "tests/data/reference/counties.csv");
  ASSERT_TRUE(f) << "reference table missing";
  std::string line;
  std::getline(f, line);
  int n = 0;
  while (std::getline(f, line)) {
    // iso_code,iso_3166_2,name,name_ascii,name_legacy,...
    std::vector<std::string> cols(1);
    for (char ch : line) {
      if (ch == ',') cols.emplace_back();
      else cols.back() += ch;
    }
    SCOPED_TRACE(line);
    std::string code = cols[0];
    code.resize(2, ' ');
    // Row n of the table is held against data line n, so order matters as well as content.
    EXPECT_EQ(DENJD[n].name, cols[4]);
    EXPECT_EQ(DENJD[n].code, code);
    ++n;
  }
  // The 42 counties take rows 0 to 41, which leaves row 42 for the other countries.
  EXPECT_EQ(n, 42);
  EXPECT_STREQ(DENJD[42].name, "ALTE TARI");
  EXPECT_STREQ(DENJD[42].code, "AT");
}

TEST(Counties, NumbersFollowTheAuthorityAndBucharestIsPaddedEitherSide) {
  struct Case {
    const char* code;
    unsigned want;
  } cases[] = {
      {"AB", 1}, {"CJ", 12}, {"VN", 39}, {"B ", 40}, {" B", 40}, {"CL", 51},
      {"GR", 52}, {"AT", 0},  {"  ", 0},  {"ZZ", 0},  {"B7", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Zero is the answer for an unknown code but also for AT, which has a row, so it does not tell
    // the two apart.
    EXPECT_EQ(county_number(c.code), c.want);
  }
}

}  // namespace
