// The balance-sheet declaration: every line worked out by hand from the
// record, the AN_CAEN and bifa_art27 rules, the lines left out, the
// entity-size check, and the published schemas of the three forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "statements/annual/balance_xml.h"
#include "statements/annual/edition.h"
#include "tests/annual_xml/schema_check.h"
#include "tests/harness/harness.h"

namespace {

using namespace annual;
using annual_xml_test::crlf_lines;
using annual_xml_test::schema_errors;

// Fills a fixed-width field: blanks first, then as much of the text as fits, without a terminating
// zero. put(h.block, "A1") leaves A1 and blanks to the end, an empty text leaves only blanks, and
// a text longer than N is cut.
template <size_t N>
void put(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

// A unit of Buzau (county 10) with the texts of every attribute; the name
// holds an ampersand and an S with cedilla (code page 852 0xB8), the
// locality an A with breve (0xC6).
void fill_head(BalanceSheetRecord& art) {
  art.make_blank();
  balance_sheet_head& h = art.head();
  h.county = 10;
  h.ownership = 35;
  h.caen = 6201;
  h.fiscal_code = 12345674;
  put(h.name, "ALFA & BETA \xB8I FIUL SRL");
  put(h.locality, "BUZ\xC6U");
  h.sector = 0;
  put(h.street, "UNIRII");
  put(h.street_number, "12");
  put(h.block, "A1");
  put(h.apartment, "5");
  put(h.staircase, "B");
  put(h.telephone, "0238123456");
  put(h.trade_register, "J10/1234/2005");
  put(h.administrator, "POPESCU ION");
  put(h.preparer, "IONESCU ANA");
  h.preparer_type = 4;
  put(h.preparer_number, "12345");
  std::memcpy(art.preparer_fiscal_code(), "1234567890123", 13);
}

class BalanceXml : public ::testing::Test {
 protected:
  // The process number keeps test processes running at the same time out of each other's folder.
  harness::fs::path dir = harness::fs::temp_directory_path() / ("balance_xml_" + std::to_string(::getpid()));
  void SetUp() override { harness::fs::create_directories(dir); }
  void TearDown() override { harness::fs::remove_all(dir); }

  // Hands back the bytes read from the written file, so the checks see its line ends as stored.
  // The edition's year fills both year arguments; only the month can be chosen.
  std::string write(const BalanceSheetRecord& art, const AnnualEdition& e, unsigned month = 12) {
    std::string path = (dir / "B.XML").string();
    write_balance_xml(path, art, e.rows(), e.entity, e.year, month, e.year);
    return harness::read_file(path);
  }
};

TEST_F(BalanceXml, LargeEditionWritesEveryLineAsWorkedOut) {
  BalanceSheetRecord art(kLayoutLarge2025);
  fill_head(art);
  // set takes the slot, while the attribute carries the row in three digits and then the column.
  // Slot 36 holds row 301 and gives F10_3012; slots 37 and 86 run one ahead of their rows and give
  // F10_0362 and F10_0852.
  art.set(F10, 1, 1, 100);
  art.set(F10, 1, 2, 200);
  art.set(F10, 36, 2, 5);      // the inserted row 301
  art.set(F10, 37, 2, -3);     // row 36
  art.set(F10, 86, 2, 1000);   // row 85, capital I: totalPlata_A
  art.set(F20, 1, 2, 3000);
  art.set(F30, 20, 2, 9);      // row 19
  art.set(F40, 1, 1, 7);
  art.set(F40, 1, 4, 99);      // column 4 of row 1 does not exist: not written
  std::string text = write(art, kFsgy2025);

  const std::vector<std::string> want = {
      "<?xml version='1.0'?>",
      "<Bilant1002",
      " luna='12' an='2025'",
      " interes_public='0'",
      " cui='12345674' den='ALFA &amp; BETA \xC5\x9EI FIUL SRL'",
      " adresa='BUZ\xC4\x82U, str.UNIRII, nr.12, bl.A1, apt.5, sc.B'",
      " telefon='0238123456'",
      " regCom='J10/1234/2005'",
      " caen='6201' caenE='6201'",
      " AN_CAEN='2024'",
      " bifaMC='0' bifaDD='0' bifaGG='0' bifaAA='0' bifa_art27='0' tipBIL='BL'",
      " codTT='10' codJJ='10' codPP='35'",
      " nume_admin='POPESCU ION'",
      " nume_intocmit='IONESCU ANA' calit_intocmit='21' nri_intocmit='12345' cif_intocmit='1234567890123'",
      " bifa_aprob='1'",
      " totalPlata_A='1000'",
      " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'",
      " xsi:schemaLocation='mfp:anaf:dgti:s1002:declaratie:v15 s1002.xsd'",
      " xmlns='mfp:anaf:dgti:s1002:declaratie:v15'",
      " >",
      " <F10",
      "  F10_0011='100' F10_0012='200'",
      "  F10_3012='5'",
      "  F10_0362='-3'",
      "  F10_0852='1000'",
      " />",
      " <F20",
      "  F20_0012='3000'",
      " />",
      " <F30",
      "  F30_0192='9'",
      " />",
      " <F40",
      "  F40_0011='7'",
      " />",
      "</Bilant1002>",
  };
  EXPECT_EQ(crlf_lines(text), want);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(schema_errors(text, "1002"), std::vector<std::string>{});
}

// In these cases the form of the number decides AN_CAEN, not the year inside it: numbers with
// slashes give 2024, the year before the edition's, and J2010000123456 gives 2025. bifa_art27
// follows the month: 0 for month 12, 2 for months 11 and 6.
TEST_F(BalanceXml, RegisterNumberAndMonthGiveAnCaenAndArt27) {
  struct Case {
    const char* reg;
    unsigned month;
    const char* an_caen;
    const char* art27;
  } cases[] = {
      {"J10/123/2005", 12, " AN_CAEN='2024'", "bifa_art27='0'"},
      {"J2010000123456", 12, " AN_CAEN='2025'", "bifa_art27='0'"},
      {"J2010000123456", 11, " AN_CAEN='2025'", "bifa_art27='2'"},
      {"C1/5/2020", 6, " AN_CAEN='2024'", "bifa_art27='2'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reg) + " month " + std::to_string(c.month));
    BalanceSheetRecord art(kLayoutSmall2025);
    fill_head(art);
    put(art.head().trade_register, c.reg);
    std::vector<std::string> lines = crlf_lines(write(art, kFssy2025, c.month));
    // Stops the case before lines[9] and lines[10] could be read past the end of a short list. The
    // indices count on the telephone line that fill_head provides.
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[9], c.an_caen);
    EXPECT_NE(lines[10].find(c.art27), std::string::npos) << lines[10];
  }
}

TEST_F(BalanceXml, BlankTexts) {
  // A blank telephone leaves out its line; the trade-register number, which
  // the schema demands, is written empty; a 2024 edition has no AN_CAEN.
  BalanceSheetRecord art(kLayoutSmall2024);
  fill_head(art);
  put(art.head().telephone, "");
  put(art.head().trade_register, "");
  art.head().preparer_type = 2;
  std::memset(art.preparer_fiscal_code(), ' ', 13);
  put(art.head().preparer_number, "");
  std::vector<std::string> lines = crlf_lines(write(art, kFssy2024));
  // With the telephone line gone, regCom moves from index 7 to 6. The caen line at 7 followed
  // directly by bifaMC at 8 is what shows that AN_CAEN is absent.
  EXPECT_EQ(lines[6], " regCom=''");
  EXPECT_EQ(lines[7], " caen='6201' caenE='6201'");
  EXPECT_EQ(lines[8].substr(0, 8), " bifaMC=");
  // The whole line is compared, so a blank preparer number and fiscal code must drop their
  // attributes altogether, unlike regCom, which stays with an empty value.
  EXPECT_EQ(lines[11], " nume_intocmit='IONESCU ANA' calit_intocmit='12'");
  EXPECT_EQ(lines[14], " xmlns='mfp:anaf:dgti:s1003:declaratie:v14'");
}

TEST_F(BalanceXml, EmptyRecordGivesFourEmptyForms) {
  BalanceSheetRecord art(kLayoutMicro2025);
  fill_head(art);
  std::vector<std::string> lines = crlf_lines(write(art, kFsmy2025));
  // Keeps end() - 9 inside the list. The nine lines are an opening and a closing one for each of
  // the four forms and the root's closing tag.
  ASSERT_GE(lines.size(), 9u);
  std::vector<std::string> tail(lines.end() - 9, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{" <F10", " />", " <F20", " />", " <F30", " />", " <F40", " />",
                                            "</Bilant1005>"}));
  EXPECT_EQ(lines[1], "<Bilant1005");
}

TEST_F(BalanceXml, SmallAndMicroFormsPassTheirSchemas) {
  struct Case {
    const AnnualEdition* e;
    const char* form;
  } cases[] = {{&kFssy2025, "1003"}, {&kFsmy2025, "1005"}, {&kFsgy2025, "1002"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e->program);
    BalanceSheetRecord art(*c.e->layout);
    fill_head(art);
    // Every input cell of every form gets an amount: every attribute the
    // tables name must be one the schema knows.
    const FormRowTable& t = c.e->rows();
    // The rows of the four forms lie one after another in t.rows; at is where the current form
    // begins.
    size_t at = 0;
    for (int form = 0; form < kForms; ++form) {
      for (size_t i = 0; i < t.npz[form]; ++i) {
        const FormRow& r = t.rows[at + i];
        if (r.slot == 0) continue;
        // Columns count from 1 but flags from 0, hence col - 1. The amount 1 + slot % 7 runs from
        // 1 to 7 (slot 20 gives 7, slot 21 gives 1), so no input cell is left at zero and out of
        // the file.
        for (unsigned col = 1; col <= kFormColumns[form]; ++col)
          if (r.flags[col - 1] != kNoCell) art.set(form, r.slot, col, 1 + r.slot % 7);
      }
      at += t.npz[form];
    }
    std::string text = write(art, *c.e);
    EXPECT_EQ(schema_errors(text, c.form), std::vector<std::string>{});
    std::string root = std::string("<Bilant") + c.form;
    EXPECT_NE(text.find(root + "\r\n"), std::string::npos);
  }
}

// The cases mark three limits, reached when equalled: 10 staff, 3000000 turnover, 1500000 assets.
// A unit reaching two of them is too big for the micro edition; one reaching fewer than two is too
// small for the others. The last case reaches only the staff limit, its assets being one short,
// and is warned.
TEST(BalanceSize, WarningWhenTheEditionDoesNotFitTheUnit) {
  struct Case {
    EntityClass entity;
    double staff, turnover, assets;
    bool warn;
  } cases[] = {
      {EntityClass::small, 9, 2999999, 1000, true},
      {EntityClass::small, 10, 3000000, 1000, false},
      {EntityClass::micro, 10, 3000000, 1000, true},
      {EntityClass::micro, 9, 2999999, 1499999, false},
      {EntityClass::micro, 9, 3000000, 1500000, true},
      {EntityClass::large, 10, 0, 1500000, false},
      {EntityClass::large, 10, 0, 1499999, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.staff) + " staff, " + std::to_string(c.turnover) + " turnover");
    const BalanceSheetLayout& layout = c.entity == EntityClass::large ? kLayoutLarge2025
                                       : c.entity == EntityClass::small ? kLayoutSmall2025
                                                                        : kLayoutMicro2025;
    BalanceSheetRecord art(layout);
    art.make_blank();
    art.set(F30, 20, 2, c.staff);
    art.set(F20, 1, 2, c.turnover);
    // Half the assets on the fixed assets, half on the net current assets.
    unsigned fixed = c.entity == EntityClass::large ? 25 : 4, current = c.entity == EntityClass::large ? 55 : 16;
    // Taking the rest by subtraction keeps the sum exact: 1499999 splits into 749999.5 twice. Of
    // 1500000 each half is 750000, below the limit alone, so a check that missed one of the two
    // cells would fail the case.
    art.set(F10, fixed, 2, c.assets / 2);
    art.set(F10, current, 2, c.assets - c.assets / 2);
    EXPECT_EQ(size_warning_due(art, c.entity), c.warn);
  }
}

}  // namespace
