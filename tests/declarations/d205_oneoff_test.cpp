// The one-off D205 builds end to end: the dividend file, the refused
// codes, and files whose totals are those of their lists.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <cstring>
#include <vector>
#include <string>

#include "declarations/d205_oneoff.h"
#include "tests/declarations/d205_unit.h"

namespace {

using namespace d205_test;
using harness::Sandbox;

// The whole numbers of every attribute="name='digits'" of the text.
std::vector<double> values_of(const std::string& xml, const std::string& attribute) {
  std::vector<double> v;
  const std::string key = attribute + "='";
  for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
    if (at == 0 || (xml[at - 1] != ' ' && xml[at - 1] != '\t')) continue;  // the end of a longer name
    size_t from = at + key.size(), to = xml.find('\'', from);
    v.push_back(std::stod(xml.substr(from, to - from)));
  }
  return v;
}

double sum_of(const std::string& xml, const std::string& attribute, unsigned* count = nullptr) {
  std::vector<double> v = values_of(xml, attribute);
  if (count) *count = static_cast<unsigned>(v.size());
  double s = 0;
  for (double x : v) s += x;
  return s;
}

double value_of(const std::string& xml, const std::string& attribute) {
  std::vector<double> v = values_of(xml, attribute);
  EXPECT_EQ(v.size(), 1u) << attribute;
  return v.empty() ? -1 : v[0];
}

harness::Run run_build(Sandbox& sb, const char* program, const std::string& data, const std::string& xml) {
  fs::create_directories(sb.drive('C') / data);
  fs::create_directories(sb.drive('C') / xml);
  sb.set_env("VWR", recorder(sb, "viewer").string());
  // The listing to the viewer; the end of the program after it.
  return sb.run_deliverable(program, {}, "e ");
}

TEST(D205OneOff, TheClientListIsReadWithItsValues) {
  d205::Client c = d205::parse_client("# comment\nyear=2025\ncif=123\n1800101221144;POP ION;10.50\n\n");
  EXPECT_EQ(c.year, 2025u);
  EXPECT_EQ(c.cif, "123");
  ASSERT_EQ(c.rows.size(), 1u);
  EXPECT_EQ(c.rows[0].cnp, 1800101221144.0);
  EXPECT_EQ(c.rows[0].name, "POP ION");
  EXPECT_EQ(c.rows[0].amount, 10.5);
  EXPECT_THROW(d205::parse_client("what\n"), std::invalid_argument);
}

// A payment or totals no D205 can hold (Int15SType) are a fault of the
// build: the list is refused, nothing is written from it.
// The client's list is read as UTF-8 when it is UTF-8 (cedilla or
// comma-below letters), else as code page 852; a character the page lacks
// is a fault of the build, named with its line.
TEST(D205OneOff, TheClientListIsReadAsUtf8WhenItIsUtf8) {
  const std::string kWant = "\xB8TEFAN \xDDU\xDD" "EA";  // ŞTEFAN ŢUŢEA in code page 852
  struct Case {
    const char* name;
    std::string row;
  } const cases[] = {
      {"UTF-8, cedilla letters", "1800101221144;ŞTEFAN ŢUŢEA;10\n"},
      {"UTF-8, comma-below letters", "1800101221144;ȘTEFAN ȚUȚEA;10\n"},
      {"code page 852", "1800101221144;" + kWant + ";10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d205::Client client = d205::parse_client("den=Firma \xC8\x98tefan\n" + c.row);
    ASSERT_EQ(client.rows.size(), 1u);
    EXPECT_EQ(client.rows[0].name, kWant);
  }
  EXPECT_EQ(d205::parse_client("den=Firma \xC8\x98tefan\n").den, "Firma \xB8tefan");
  try {
    d205::parse_client("year=2025\n1800101221144;王;10\n");
    ADD_FAILURE() << "a letter code page 852 lacks was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "line 2: character U+738B is not in code page 852");
  }
}

TEST(D205OneOff, PaymentsAndTotalsTheDeclarationCannotHoldAreRefused) {
  for (const char* amount : {"nan", "inf", "-inf", "1e300", "1000000000000000"}) {
    SCOPED_TRACE(amount);
    EXPECT_THROW(d205::parse_client(std::string("1800101221144;POP ION;") + amount + "\n"), std::invalid_argument);
  }
  EXPECT_NO_THROW(d205::parse_client("1800101221144;POP ION;999999999999999\n"));
  struct Case {
    d205::PayoutTotals t;
    bool fits;
  } const cases[] = {
      {{2, 9e14, 1e14}, false},                // totalPlata_A 1000000000000002
      {{2, 1.8e15, 1}, false},                 // BAZA
      {{1, 999999999999990, 8}, true},         // totalPlata_A 999999999999999
      {{1, 10, 999999999999999}, false},       // IMPOZIT fits, totalPlata_A does not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t.baza);
    EXPECT_EQ(d205::payout_totals_fit(c.t), c.fits);
  }
}

TEST(D205OneOff, DivvarnoWritesADeclarationWhoseTotalsAreItsListsSums) {
  Sandbox sb;
  harness::Run r = run_build(sb, "divvarno", "GLX70/DIVV", "xml/12345674");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string xml = harness::read_file(sb.drive('C') / "xml/12345674/D205.XML");
  ASSERT_FALSE(xml.empty());
  EXPECT_EQ(schema_findings(xml), "") << xml;
  unsigned blocks = 0;
  double baza = sum_of(xml, "baza1", &blocks), imp = sum_of(xml, "imp1");
  // Worked out from declarations/oneoff/divvarno.txt: 11 rows kept (the
  // zero amount and the wrong code left out), each amount and tenth
  // rounded to whole lei.
  EXPECT_EQ(blocks, 11u);
  EXPECT_EQ(baza, 115203);
  EXPECT_EQ(imp, 11521);
  EXPECT_EQ(value_of(xml, "nrben"), blocks);
  EXPECT_EQ(value_of(xml, "Tbaza"), baza);
  EXPECT_EQ(value_of(xml, "Timp"), imp);
  EXPECT_EQ(value_of(xml, "totalPlata_A"), blocks + baza + imp);
  EXPECT_NE(xml.find("   den1='Ciobanu Ioana'\r\n"), std::string::npos);

  // The dividend file: one record per code, the person listed twice summed.
  std::string div = harness::read_file(sb.drive('C') / "GLX70/DIVV/25DV0001.BAL");
  ASSERT_EQ(div.size(), 10u * RCS_DIV);
  bool seen_twice = false, seen_untaxed = false;
  for (size_t i = 0; i < 10; ++i) {
    dividend_record d;
    std::memcpy(&d, div.data() + i * RCS_DIV, RCS_DIV);
    EXPECT_EQ(d.income_type, 8);
    if (double{d.cnp} == 1871211015222.0) {
      seen_twice = true;
      EXPECT_EQ(double{d.base}, 1356803.0);  // hundredths
      EXPECT_EQ(double{d.tax}, 1357.0);
      EXPECT_EQ(std::string(d.name, 13), "Ciobanu Ioana");
    }
    if (double{d.cnp} == 2651118243594.0) {
      seen_untaxed = true;
      EXPECT_EQ(double{d.tax}, 0.0);
    }
  }
  EXPECT_TRUE(seen_twice);
  EXPECT_TRUE(seen_untaxed);
  EXPECT_NE(harness::read_file(sb.work_dir() / "L.LST").find("Eroare 6 la CNP:1234567890123 COD GRESIT"),
            std::string::npos);
}

// A build run where none of its folders exists makes them, and says what
// it wrote and where; its listing opens in the suite's viewer beside it.
TEST(D205OneOff, TheBuildsMakeTheFoldersTheyNeedAndNameWhatTheyWrote) {
  const struct {
    const char* program;
    const char* shown[2];
    const char* written[2];
  } cases[] = {
      {"divvarno",
       {"10 scrise in C:\\GLX70\\DIVV\\25DV0001.BAL", "S-a scris fisierul C:\\xml\\12345674\\D205.XML"},
       {"GLX70/DIVV/25DV0001.BAL", "xml/12345674/D205.XML"}},
      {"divlistx",
       {"5 scrise in C:\\GLX70\\DIVL\\25DV0001.BAL", "S-a scris fisierul C:\\xml\\23456780\\D205-import.XML"},
       {"GLX70/DIVL/25DV0001.BAL", "xml/23456780/D205-import.XML"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    harness::Run r = sb.run_deliverable(c.program, {}, std::string("e") + harness::kEsc + " ");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_FALSE(shown(r, "Nu pot lansa VWR")) << r.last().text();
    EXPECT_TRUE(shown(r, "L.LST  Linia 1/")) << r.last().text();
    for (const char* text : c.shown) EXPECT_TRUE(shown(r, text)) << text << "\n" << r.last().text();
    for (const char* file : c.written) EXPECT_TRUE(fs::is_regular_file(sb.drive('C') / file)) << file;
  }
}

TEST(D205OneOff, DivlistxWritesTheFormImportWithTheListsTotals) {
  Sandbox sb;
  harness::Run r = run_build(sb, "divlistx", "GLX70/DIVL", "xml/23456780");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string xml = harness::read_file(sb.drive('C') / "xml/23456780/D205-import.XML");
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "f.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
  ASSERT_NE(doc, nullptr) << xml;
  xmlFreeDoc(doc);
  // 135.91, 6969.82, 3854.62, 19483.51, 2500 twice: 6 persons' blocks.
  for (const char* want : {"   <NRBEN>6</NRBEN>", "   <BAZA>35445</BAZA>", "   <IMPOZIT>3544</IMPOZIT>",
                           "<totalPlata_A>38995</totalPlata_A>", "  <numeFisier>D205_2025_I_23456780.txt</numeFisier>",
                           "   <NUME_BENEF>Nistor Ana</NUME_BENEF>"})
    EXPECT_NE(xml.find(want), std::string::npos) << want;
  EXPECT_EQ(harness::read_file(sb.drive('C') / "GLX70/DIVL/25DV0001.BAL").size(), 5u * RCS_DIV);
}

// The one-off builds take no argument: --help says what they are, any other
// argument is refused, named, and nothing is written.
TEST(D205OneOff, AnArgumentIsRefusedAndHelpRunsNothing) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int code;
    const char* said;  // in the screen (1) or on standard output (0)
  } const cases[] = {
      {"divlistx", {"--help"}, 0, "divlistx: Declaratia 205 a unui client"},
      {"divvarno", {"C", "DEMO0126001C:\\GLX70\\DEMO\\"}, 1, "Programul nu primeste argumente: C (si celelalte) nu se foloseste."},
      {"divlistx", {"x"}, 1, "Programul nu primeste argumente: x nu se foloseste."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    Sandbox sb;
    harness::Run r = sb.run_deliverable(c.program, c.args, "k");
    EXPECT_EQ(r.exit_code, c.code);
    const std::string said = c.code == 0 ? r.stdout_text : r.last().text();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(sb.drive('C') / "GLX70"));
    EXPECT_FALSE(fs::exists(sb.drive('C') / "xml"));
  }
}

}  // namespace
