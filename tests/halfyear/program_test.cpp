// The half-year programs end to end: the month check, the record of the
// year, the import and the declaration it gives (fssh2025), and the
// capital shares the editor computes and the declaration carries
// (fsmh2025).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/harness/verdict.h"
#include "tests/statements_interim/interim_unit.h"

namespace {

using namespace interim_test;
using harness::Sandbox;

fs::path halfyear_record(Sandbox& sb) { return unit_dir(sb) / "25BSDEMO.BIL"; }

// The lines after " >": the three forms and the root's end.
std::vector<std::string> forms_of(const std::vector<std::string>& lines) {
  auto at = std::find(lines.begin(), lines.end(), " >");
  return at == lines.end() ? std::vector<std::string>{} : std::vector<std::string>(at + 1, lines.end());
}

bool has_line(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

TEST(HalfYearProgram, fssh2025_MayIsRefusedAndCreatesNothing) {
  Sandbox sb;
  lay_unit(sb);
  harness::Run r = sb.run_deliverable("fssh2025", {"x", params(5)}, "x");
  EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Numai in luna 06 !"));
  EXPECT_FALSE(fs::exists(halfyear_record(sb)));
  EXPECT_FALSE(fs::exists(sb.drive('C') / "xml"));
  EXPECT_FALSE(fs::exists(sb.drive('C') / "1"));
}

TEST(HalfYearProgram, fssh2025_JuneCreatesTheRecordOfTheYear) {
  Sandbox sb;
  lay_unit(sb);
  harness::Run r = sb.run_deliverable("fssh2025", {"x", params(6)}, "0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  ASSERT_TRUE(fs::exists(halfyear_record(sb)));
  EXPECT_EQ(fs::file_size(halfyear_record(sb)), 8688u);
  BalanceSheetRecord rec = read_record(halfyear_record(sb), kLayoutHalfSmall2025);
  EXPECT_EQ(rec.head().county, 10);  // J10/123/2005
  EXPECT_EQ(rec.head().caen, 6201);
  EXPECT_EQ(rec.head().entity_kind, 0);
  EXPECT_TRUE(shown(r, "5.Rezumat BILANT"));
  EXPECT_TRUE(shown(r, "3.Listare specificatii formulare"));
}

// A record of the other edition's length is kept beside it and created anew.
TEST(HalfYearProgram, fsmh2025_KeepsARecordOfTheSmallEditionsLengthAndRecreates) {
  Sandbox sb;
  lay_unit(sb);
  builders::BalanceSheetValues v;
  v.cells = {{F10, 1, 1, 77}};
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutHalfSmall2025, v, 2025, 'S');
  harness::Run r = sb.run_deliverable("fsmh2025", {"x", params(6)}, "x0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Am recreat fisierul."));
  EXPECT_EQ(fs::file_size(halfyear_record(sb)), 9824u);
  ASSERT_TRUE(fs::exists(unit_dir(sb) / "25BSDEMO.BIL.8688.1"));
  EXPECT_EQ(read_record(unit_dir(sb) / "25BSDEMO.BIL.8688.1", kLayoutHalfSmall2025).get(F10, 1, 1), 77.0);
}

// Acceptance: options 1 then 7 over the quarterly checks' archive, a March
// journal closing 711 into 121 for 500.00 and back for 200.00, and staff
// files of March to June (records of 240 bytes) with one full-time
// contract from 11 March 2025. Worked out by hand:
//  F10 row 10 (code 8): 5121 matches 512 (its debit balance): 10000 at
//    the start of the year, 10000 + 6000 - 3000 = 13000 at the end of June;
//    rows 11, 16, 17 (codes 9, 14, 15) total it. Against it the reserves
//    1068 (row 39, code 37: 10000 both columns) and a result of 3000 in
//    121 (row 45, code 43, June alone), which the capital's totals (rows
//    48 and 51, codes 46 and 49: 10000 and 13000) take: the sheet
//    balances, but its result is not F20's (7707), which is named.
//  F20 column 1 (2025): 7041 matches 704 (row 3, code 2): 7407.36 rounds
//    to 7407; row 1 = 7407; the closing notes net to 300 in row 7 (code 7,
//    Sold C); row 16 = 7407 + 300 = 7707, and the results 43, 62, 64, 69.
//    No 2024 files: no cell of column 0.
//  F30: row 1 (code 1) = (1, 7707); the average staff (row 20, code 19):
//    (21/31 + 1 + 1 + 1) / 6 = 0.61 rounds to 1, none in 2024; staff on
//    June 30 (row 21, code 20) 1; 5121 also feeds rows 101 and 102 (codes
//    87, 88: current accounts in lei) with its June balance.
TEST(HalfYearProgram, fssh2025_ImportAndDeclarationOfTheHalfYear) {
  Sandbox sb;
  lay_unit(sb);
  builders::Account reserves{"1068", 0, 10000.00, {}, {}}, result{"121", 0, 0, {}, {}};
  result.credit[1] = 3000.00;
  lay_archive(sb, {reserves, result});
  builders::UnitFiles u = unit_files(sb, 2025);
  builders::write_journal(u, 3, {{.number = 1, .debit = "711", .credit = "121", .lei = 500.00},
                                 {.number = 2, .debit = "121", .credit = "711", .lei = 200.00}});
  for (int m = 3; m <= 6; ++m)
    builders::write_payroll_staff(u, m, {{.start_date = 20250311, .end_date = 20991231, .norm = 8, .hours_tenths = 80, .kind = 1}},
                                  240);
  sb.set_env("VWR", recorder(sb, "viewer").string());
  // "Da" after the broken result rows are named writes it as it stands.
  harness::Run r = sb.run_deliverable("fssh2025", {"x", params(6)}, "17DA0");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  bool named = false;
  for (const harness::Screen& s : r.screens)
    named = named || s.text().find("F10 col.2: rd.43-44 = 3000, F20 rd.69-70 = 7707, diferenta -4707") != std::string::npos;
  EXPECT_TRUE(named);

  fs::path copy = xml_dir(sb) / "FSRH_2025.xml";
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(lines_of(sb.root() / "viewer.txt"), (std::vector<std::string>{"1", "C:\\xml\\12345674\\FSRH_2025.xml"}));
  const std::string text = harness::read_file(copy);
  // Copied: the run's own folder of the scratch folder is gone.
  EXPECT_EQ(harness::run_folders(sb.drive('C') / "1"), std::vector<fs::path>{});
  EXPECT_TRUE(well_formed(text));
  const std::vector<std::string> lines = crlf_lines(text);
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "<?xml version='1.0'?>");
  EXPECT_EQ(lines[1], "<Bilant1027");
  EXPECT_EQ(lines[2], " luna='6' an='2025'");
  EXPECT_EQ(lines[3], " interes_public='0'");
  EXPECT_TRUE(has_line(lines, " caen='6201' caenE='6201'"));
  EXPECT_TRUE(has_line(lines, " bifaMC='0' bifaDD='0' bifaGG='0' bifaAA='0' bifa_art27='0' tipBIL='BS'"));
  EXPECT_TRUE(has_line(lines, " codTT='10' codJJ='10' codPP='35'"));
  EXPECT_TRUE(has_line(lines, " totalPlata_A='0'"));
  EXPECT_TRUE(has_line(lines, " xsi:schemaLocation='mfp:anaf:dgti:s1027:declaratie:v9 s1027.xsd'"));
  EXPECT_TRUE(has_line(lines, " xmlns='mfp:anaf:dgti:s1027:declaratie:v9'"));
  const std::vector<std::string> want = {
      " <F10",
      "  F10_0081='10000' F10_0082='13000'",
      "  F10_0091='10000' F10_0092='13000'",
      "  F10_0141='10000' F10_0142='13000'",
      "  F10_0151='10000' F10_0152='13000'",
      "  F10_0371='10000' F10_0372='10000'",
      "  F10_0432='3000'",
      "  F10_0461='10000' F10_0462='13000'",
      "  F10_0491='10000' F10_0492='13000'",
      " />",
      " <F20",
      "  F20_0012='7407'",
      "  F20_0022='7407'",
      "  F20_0072='300'",
      "  F20_0162='7707'",
      "  F20_0432='7707'",
      "  F20_0622='7707'",
      "  F20_0642='7707'",
      "  F20_0692='7707'",
      " />",
      " <F30",
      "  F30_0011='1' F30_0012='7707'",
      "  F30_0192='1'",
      "  F30_0202='1'",
      "  F30_0872='13000'",
      "  F30_0882='13000'",
      " />",
      "</Bilant1027>",
  };
  EXPECT_EQ(forms_of(lines), want);
}

// Acceptance: fsmh2025 on its record whose F30 rows 144 and 145 (codes 139
// and 140, capital held by central and local public institutions) hold 600
// and 400: the editor's pass (2, Esc) totals row 143 (code 138) = 1000 and
// row 142 (code 137) = 1000 and the shares 100, 60 and 40 %; option 7
// writes them. No result: row 3 (code 3) = 1.
TEST(HalfYearProgram, fsmh2025_EditorTotalsTheCapitalAndTheDeclarationCarriesIt) {
  Sandbox sb;
  lay_unit(sb);
  builders::BalanceSheetValues v;
  v.county = 10;
  v.cells = {{F30, 144, 1, 600}, {F30, 145, 1, 400}};
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutHalfMicro2020, v, 2025, 'S');
  sb.set_env("VWR", recorder(sb, "viewer").string());
  harness::Run r = sb.run_deliverable("fsmh2025", {"x", params(6)}, std::string("2") + harness::kEsc + "70");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  const std::string text = harness::read_file(xml_dir(sb) / "FSRH_2025.xml");
  EXPECT_TRUE(well_formed(text));
  const std::vector<std::string> lines = crlf_lines(text);
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[1], "<Bilant1050");
  EXPECT_TRUE(has_line(lines, " bifaMC='0' bifaDD='0' bifaGG='0' bifaAA='0' bifa_art27='0' tipBIL='UU'"));
  EXPECT_TRUE(has_line(lines, " xsi:schemaLocation='mfp:anaf:dgti:s1050:declaratie:v5 s1050.xsd'"));
  EXPECT_TRUE(has_line(lines, " xmlns='mfp:anaf:dgti:s1050:declaratie:v5'"));
  const std::vector<std::string> want = {
      " <F10",
      " />",
      " <F20",
      " />",
      " <F30",
      "  F30_0031='1'",
      "  F30_1371='1000'",
      "  F30_1381='1000' F30_1382='100'",
      "  F30_1391='600' F30_1392='60'",
      "  F30_1401='400' F30_1402='40'",
      " />",
      "</Bilant1050>",
  };
  EXPECT_EQ(forms_of(lines), want);
  BalanceSheetRecord rec = read_record(halfyear_record(sb), kLayoutHalfMicro2020);
  EXPECT_EQ(rec.get(F30, 143, 2), 100.0);
  EXPECT_EQ(rec.head().year, 2025);
}

}  // namespace

namespace {

// Menu 5: the shared summary over the half-year record, under its title.
TEST(HalfYearProgram, fssh2025_SummaryOfTheHalfYearRecord) {
  Sandbox sb;
  lay_unit(sb);
  builders::BalanceSheetValues v;
  v.county = 10;
  v.cells = {{F10, 10, 2, 13000}};
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutHalfSmall2025, v, 2025, 'S');
  sb.set_env("VWR", recorder(sb, "viewer").string());
  harness::Run r = sb.run_deliverable("fssh2025", {"x", params(6)}, "50");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_EQ(lines_of(sb.root() / "viewer.txt"), (std::vector<std::string>{"1", "L.LST"}));
  const std::string listing = harness::read_file(sb.work_dir() / "L.LST");
  std::string letters;
  for (char ch : listing.substr(0, 400))
    if (ch != ' ') letters += ch;
  EXPECT_NE(letters.find("SITUATIIFINANCIARESEMESTRUL1/2025"), std::string::npos);
  EXPECT_NE(listing.find("13.000"), std::string::npos);  // F10 row 10, end of June
}

}  // namespace

namespace {

// The half-year grid keeps the current row on its tenth line (screen row
// 13) once the rows before it fill the lines above; the quarterly grid
// keeps it on the eleventh.
TEST(HalfYearProgram, GridKeepsTheCurrentRowOnItsTenthLine) {
  struct Case {
    const char* program;
    int month;
    int lowest;  // the lowest screen row the cursor reaches in a grid
  } const cases[] = {{"fssh2025", 6, 13}, {"fssq2025", 6, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    lay_unit(sb);
    std::string keys = "2" + harness::ext(81);  // PgDn: to the first cell
    for (int i = 0; i < 100; ++i) keys += harness::kEnter;
    keys += harness::kEsc;
    keys += "0";
    harness::Run r = sb.run_deliverable(c.program, {"x", params(c.month)}, keys);
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    int lowest = 0;
    for (const harness::Screen& s : r.screens)
      if (s.row(2).find("Specificatii") != std::string::npos) lowest = std::max(lowest, s.cursor_y);
    EXPECT_EQ(lowest, c.lowest) << r.screens[r.screens.size() / 2].text();
  }
}

}  // namespace

namespace {

// After the validator's PDF is opened in the reader, fssh2025 waits with its
// own text.
TEST(HalfYearProgram, fssh2025_WaitsForTheReaderWithItsOwnText) {
  Sandbox sb;
  lay_unit(sb);
  // A figure outside every equality: statements without one are refused.
  builders::BalanceSheetValues v;
  v.cells = {{F30, 20, 1, 5}};  // the average staff
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutHalfSmall2025, v, 2025, 'S');
  sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
  sb.set_env("VWR", recorder(sb, "viewer").string());
  sb.set_env("PDF_VIEWER", recorder(sb, "reader").string());
  harness::Run r = sb.run_deliverable("fssh2025", {"x", params(6)}, "4\r\rDA\r\r0");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shown(r, "Lansati Adobe, pentru vizualizare si listare (Da,Nu):")) << r.last().text();
  EXPECT_TRUE(shown(r, "Apasa Enter dupa ce s-a terminat...")) << r.last().text();
  EXPECT_FALSE(shown(r, "Apasa Enter dupa ce s-a terminat Adobe..."));
  EXPECT_TRUE(fs::exists(sb.root() / "reader.txt"));
}

}  // namespace
