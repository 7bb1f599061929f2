// The standard chart: its rows against the reference chart of accounts,
// its order, its editions and the rows whose text is fixed.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "reference/chart.h"
#include "tests/harness/harness.h"

namespace {

using namespace reference;

// Returns all 121 characters of the row's text. The buffer is copied by length, not as a C string,
// so the blanks that pad the columns are compared too.
std::string text_of(const ChartRow& row, const ChartEdition& e) {
  char t[121];
  chart_text(row, e, t);
  return std::string(t, 121);
}

// Scans the table for a row whose digits equal the whole id, so "411" would not find 4111. The
// pointer is into conturi1 itself, and an unknown id gives nullptr.
const ChartRow* find_row(const std::string& id) {
  for (const ChartRow& r : conturi1) {
    char d[5];
    chart_digits(r, d);
    if (id == d) return &r;
  }
  return nullptr;
}

TEST(Chart, HoldsFourAndThreeDigitRowsInTextOrderNoneBeginningAnother) {
  int four = 0, three = 0;
  std::string prev;
  for (const ChartRow& r : conturi1) {
    char d[5];
    int n = chart_digits(r, d);
    ++(n == 4 ? four : three);
    // The strict comparison catches a repeated row as well as one out of place. It compares text,
    // not numbers: 1011 comes before 105. The empty prev lets the first row pass.
    EXPECT_LT(prev, d);
    prev = d;
    EXPECT_GE(d[0], '1');
    EXPECT_LE(d[0], '7');
  }
  EXPECT_EQ(four, 299);
  EXPECT_EQ(three, 158);
  for (const ChartRow& a : conturi1)
    for (const ChartRow& b : conturi1) {
      char da[5], db[5];
      chart_digits(a, da);
      chart_digits(b, db);
      // A row begins itself, so only that pair is skipped. The comparison stops at the length of
      // da: 401 beside 4011 would match over three characters and fail.
      if (&a != &b) {
        EXPECT_NE(std::strncmp(da, db, std::strlen(da)), 0) << da << " begins " << db;
      }
    }
}

TEST(Chart, TellingRowsReadAsTheSystemWritesThem) {
  struct Case {
    const char* id;
    const ChartEdition* edition;
    const char* columns_0_20;
    const char* description;
  } cases[] = {
      {"1011", &kStandardChart, "101.11011Pasiv       ", "Capital subscris nevarsat"},
      {"105", &kStandardChart, "105  105 Pasiv       ", "Rezerve din reevaluare"},
      {"121", &kStandardChart, "121  121 Bifunctional", "Profit sau pierdere"},
      {"4424", &kStandardChart, "442.44424Activ       ", "TVA de recuperat"},
      {"794", &kStandardChart, "794  794 Pasiv       ",
       "Ven.din imp. pe profit rezultat din decontarile in cadrul grupului fiscal in domeniul imp.pe profit"},
      {"794", &kFirstStepChart, "794  794 Activ       ", nullptr},
      {"601", &kStandardChart, "601  601 Activ       ", nullptr},
      {"601", &kFirstStepChart, "601  601 Pasiv       ", nullptr},
      {"4111", &kFirstStepChart, "411.14111Activ       ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const ChartRow* r = find_row(c.id);
    ASSERT_NE(r, nullptr);
    std::string t = text_of(*r, *c.edition);
    // The first 21 columns are 5 for the dotted symbol, 4 for the plain one and 12 for the type:
    // "442.4", "4424", then "Activ" and seven blanks. The description takes the other 100.
    EXPECT_EQ(t.substr(0, 21), c.columns_0_20);
    if (c.description) {
      std::string want = c.description;
      want.resize(100, ' ');
      EXPECT_EQ(t.substr(21), want);
    }
  }
}

// A name without the footnote mark its source carries ("IAS 29*",
// "cifrei de afaceri*22)").
std::string without_footnote(const std::string& name) {
  size_t star = name.find('*');
  // Cuts at the star only when nothing but digits or a closing parenthesis follows, so a star
  // inside a name leaves it whole.
  if (star == std::string::npos || name.find_first_not_of("0123456789)", star + 1) != std::string::npos) return name;
  return name.substr(0, star);
}

// The reference chart of accounts (account_id, ..., description, ..., account_type).
std::map<std::string, std::pair<std::string, std::string>> reference_chart() {
  std::map<std::string, std::pair<std::string, std::string>> m;
  {
    std::ifstream f(harness::source_dir() / "tests/data/reference/saft_accounts.csv");
    std::string line;
    std::getline(f, line);
    while (std::getline(f, line)) {
      std::vector<std::string> cols(1);
      bool quoted = false;
      for (char ch : line) {
        // Quotes are dropped and only switch the state, so a comma between them stays in its
        // column.
        if (ch == '"') quoted = !quoted;
        else if (ch == ',' && !quoted) cols.emplace_back();
        else cols.back() += ch;
      }
      // Column 5 is read, so shorter lines are skipped; of two lines with one account id the later
      // wins.
      if (cols.size() >= 6) m[cols[0]] = {without_footnote(cols[3]), cols[5]};
    }
  }
  return m;
}

TEST(Chart, RowsAreAccountsOfTheReferenceChartWithItsNamesAndTypes) {
  auto ref = reference_chart();
  ASSERT_FALSE(ref.empty()) << "reference table missing";
  // Where the row's own type differs from the reference, the row holds.
  const std::map<std::string, std::string> own_types = {{"408", "Activ"}, {"4582", "Bifunctional"}};
  // Where the reference's name is garbled, the row holds the name itself.
  const std::map<std::string, std::string> own_names = {{"4371", "Contributia unitatii la fondul de somaj"}};
  int cut = 0;
  for (const ChartRow& r : conturi1) {
    char d[5];
    chart_digits(r, d);
    SCOPED_TRACE(d);
    auto it = ref.find(d);
    ASSERT_NE(it, ref.end());
    const auto& [reference_name, type] = it->second;
    const std::string name = own_names.count(d) ? own_names.at(d) : reference_name;
    std::string desc = r.description;
    EXPECT_LE(desc.size(), 100u);
    if (desc != name) {
      // Longer names are shortened; one name loses its diacritic.
      EXPECT_TRUE(name.size() > 100 || name.find("intelectual") != std::string::npos) << name;
      ++cut;
    }
    for (char ch : desc) EXPECT_TRUE(ch >= 32 && ch < 127 && !std::strchr("&<>\"'", ch)) << desc;
    std::string mine = chart_type(r, kStandardChart);
    // The row's own type is checked first, and a reference row with an empty type checks nothing.
    if (own_types.count(d)) {
      EXPECT_EQ(mine, own_types.at(d));
    } else if (!type.empty()) {
      EXPECT_EQ(mine, type);
    }
  }
  // Pins how many names differ, so a newly altered description fails here even when its long
  // reference name excuses it above.
  EXPECT_EQ(cut, 15);
}

}  // namespace
