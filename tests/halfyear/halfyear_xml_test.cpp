// The half-year declaration: every line worked out by hand from the record,
// the lines left out, the cells never written, and well-formedness through
// libxml2 (the forms S1027 and S1050 have no published schema here).
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "statements/interim/halfyear.h"
#include "tests/harness/harness.h"
#include "tests/harness/xml_schema.h"

namespace {

using namespace interim;

// Fills a fixed-width field of the record: blanks up to its size, then the text, cut if it is
// longer. No terminator is written, and the size comes from the array type, so a pointer won't
// compile.
template <size_t N>
void put(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

// A unit in Bucharest, sector 3, without telephone, block, apartment,
// staircase or preparer's number.
void fill_head(BalanceSheetRecord& art) {
  // Blanking comes first so that the fields set below stand; those not set stay blank and their
  // attributes are left out.
  art.make_blank();
  balance_sheet_head& h = art.head();
  h.county = 40;
  h.ownership = 35;
  h.caen = 4711;
  h.fiscal_code = 12345674;
  put(h.name, "ALFA & BETA SRL");
  put(h.locality, "BUCURESTI");
  h.sector = 3;
  put(h.street, "UNIRII");
  put(h.street_number, "12");
  put(h.trade_register, "J40/123/2010");
  put(h.administrator, "POPESCU ION");
  put(h.preparer, "IONESCU ANA");
  // The record's type isn't the code declared: 4 comes out as calit_intocmit='21'.
  h.preparer_type = 4;
}

// Splits at CR LF and drops the pair. A lone LF stays inside its line, so the comparison with the
// expected lines fails on it.
std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) out.push_back(text.substr(at, end - at));
  // Text after the last CR LF isn't returned, and this check is what reports it.
  EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
  return out;
}

bool well_formed(const std::string& text) {
  // Parses without validating. Network access is barred and libxml2's own messages are silenced;
  // the name "B.XML" only labels the document, as the text comes from memory.
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "B.XML", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc) xmlFreeDoc(doc);
  return doc != nullptr;
}

class HalfYearXml : public ::testing::Test {
 protected:
  // The process number keeps test processes running side by side out of each other's folder.
  harness::fs::path dir = harness::fs::temp_directory_path() / ("halfyear_xml_" + std::to_string(::getpid()));
  void SetUp() override { harness::fs::create_directories(dir); }
  void TearDown() override { harness::fs::remove_all(dir); }

  // Writes the record as the declaration for June 2025 and returns the file's bytes, line ends
  // included.
  std::string write(const BalanceSheetRecord& art, const InterimEdition& e) {
    std::string path = (dir / "B.XML").string();
    write_halfyear_record_xml(path, art, e, 6, 2025);
    return harness::read_file(path);
  }
};

TEST_F(HalfYearXml, SmallEditionWritesEveryLineAsWorkedOut) {
  BalanceSheetRecord art(kLayoutHalfSmall2025);
  fill_head(art);
  // The attribute name joins the row's code and the column: code 301, column 2 gives F10_3012.
  art.set(F10, 6, 2, 5);        // inserted row 301
  // Half of 1000 is 500, and 400 is below it.
  art.set(F10, 17, 2, 400);     // code 15: below half of the capital, bifaAA 1
  art.set(F10, 31, 2, 1000);    // code 29, the capital: totalPlata_A
  // Sales of -1500 make a loss: code 44 is 1500 and code 62 is -1500. The F10 amounts go out as
  // set, so code 15 stays 400.
  art.set(F20, 3, 1, -1500);    // the F20 totals follow; a negative amount keeps its sign
  art.set(F30, 20, 1, 3);       // code 19, first column
  art.set(F30, 22, 2, 9);       // a column without a cell: never written
  const std::string text = write(art, kFssh2025);
  // Zero cells give no attribute, and a row with none gives no line. There is no telefon line
  // because the head has no telephone.
  const std::vector<std::string> want = {
      "<?xml version='1.0'?>",
      "<Bilant1027",
      " luna='6' an='2025'",
      " interes_public='0'",
      " cui='12345674' den='ALFA &amp; BETA SRL'",
      " adresa='BUCURESTI, Sector 3, str.UNIRII, nr.12'",
      " regCom='J40/123/2010'",
      " caen='4711' caenE='4711'",
      " bifaMC='0' bifaDD='0' bifaGG='0' bifaAA='1' bifa_art27='0' tipBIL='BS'",
      " codTT='40' codJJ='40' codPP='35'",
      " nume_admin='POPESCU ION'",
      " nume_intocmit='IONESCU ANA' calit_intocmit='21'",
      " totalPlata_A='1000'",
      " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'",
      " xsi:schemaLocation='mfp:anaf:dgti:s1027:declaratie:v9 s1027.xsd'",
      " xmlns='mfp:anaf:dgti:s1027:declaratie:v9'",
      " >",
      " <F10",
      "  F10_3012='5'",
      "  F10_0152='400'",
      "  F10_0292='1000'",
      " />",
      " <F20",
      "  F20_0011='-1500'",
      "  F20_0021='-1500'",
      "  F20_0161='-1500'",
      "  F20_0441='1500'",
      "  F20_0621='-1500'",
      "  F20_0651='1500'",
      "  F20_0701='1500'",
      " />",
      " <F30",
      "  F30_0191='3'",
      " />",
      "</Bilant1027>",
  };
  EXPECT_EQ(crlf_lines(text), want);
  EXPECT_TRUE(well_formed(text));
  EXPECT_EQ(harness::schema_location_fault(text), "");
}

TEST_F(HalfYearXml, MicroEditionOfZerosWritesEmptyForms) {
  // The 2025 micro edition keeps its record in the layout named 2020.
  BalanceSheetRecord art(kLayoutHalfMicro2020);
  fill_head(art);
  put(art.head().telephone, "0212223344");
  put(art.head().preparer_number, "AB 12");
  put(art.head().block, "A1");
  art.head().sector = 0;
  art.head().county = 12;
  const std::vector<std::string> lines = crlf_lines(write(art, kFsmh2025));
  // 18 lines of head, up to and including " >", two for each of the three forms, and the closing
  // tag. The telephone adds a line, so the indexes from 6 on are one higher than in the small
  // edition's text above. The check is fatal because the lines are then read by index.
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[1], "<Bilant1050");
  EXPECT_EQ(lines[5], " adresa='BUCURESTI, str.UNIRII, nr.12, bl.A1'");
  EXPECT_EQ(lines[6], " telefon='0212223344'");
  EXPECT_EQ(lines[9], " bifaMC='0' bifaDD='0' bifaGG='0' bifaAA='0' bifa_art27='0' tipBIL='UU'");
  EXPECT_EQ(lines[10], " codTT='12' codJJ='12' codPP='35'");
  EXPECT_EQ(lines[12], " nume_intocmit='IONESCU ANA' calit_intocmit='21' nri_intocmit='AB 12'");
  EXPECT_EQ(lines[15], " xsi:schemaLocation='mfp:anaf:dgti:s1050:declaratie:v5 s1050.xsd'");
  EXPECT_EQ(lines[16], " xmlns='mfp:anaf:dgti:s1050:declaratie:v5'");
  // Even without a figure each form is opened and closed.
  const std::vector<std::string> forms(lines.begin() + 18, lines.end() - 1);
  EXPECT_EQ(forms, (std::vector<std::string>{" <F10", " />", " <F20", " />", " <F30", " />"}));
  EXPECT_EQ(lines.back(), "</Bilant1050>");
}

TEST_F(HalfYearXml, AnAddressOfTheLocalityAloneAndADiacriticStayWellFormed) {
  BalanceSheetRecord art(kLayoutHalfSmall2025);
  fill_head(art);
  // With sector, street and number gone, the address must end at the locality, with no comma left
  // over.
  art.head().sector = 0;
  put(art.head().street, "");
  put(art.head().street_number, "");
  // The O isn't a hex digit, so the escape ends before it.
  put(art.head().name, "\xB8OIMUL <1> SRL");  // S with cedilla in code page 852
  const std::string text = write(art, kFssh2025);
  const std::vector<std::string> lines = crlf_lines(text);
  EXPECT_EQ(lines[4], " cui='12345674' den='\xC5\x9EOIMUL &lt;1&gt; SRL'");
  EXPECT_EQ(lines[5], " adresa='BUCURESTI'");
  // The XML declaration names no encoding, so the parser takes UTF-8; the byte B8 left unconverted
  // would make the text malformed.
  EXPECT_TRUE(well_formed(text));
  EXPECT_EQ(harness::schema_location_fault(text), "");
}

}  // namespace
