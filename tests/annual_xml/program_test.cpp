// The statements programs' menu options of the declaration, the annex
// archive and the editor, end to end through the deliverables.
#include <gtest/gtest.h>

#include <string>

#include "statements/annual/edition.h"
#include "tests/annual_xml/probe_unit.h"
#include "tests/annual_xml/schema_check.h"
#include "tests/harness/verdict.h"
#include "tests/statements_annual/annual_unit.h"

namespace {

using annual_xml_test::crlf_lines;
using annual_xml_test::lines_of;
using annual_xml_test::recorder;
using annual_xml_test::schema_errors;
using annual_xml_test::shown;
namespace fs = std::filesystem;

fs::path xml_dir(harness::Sandbox& sb) { return sb.drive('C') / "xml" / "12345674"; }

// The unit of the core's checks with its record of 2025: amounts over the
// micro-entity thresholds (no size warning in the medium/large edition).
void lay(harness::Sandbox& sb) {
  annual_test::lay_unit(sb, 2025);
  builders::BalanceSheetValues v;
  v.county = 10;
  v.sector = 0;
  v.trade_register = "J10/123/2005";
  v.caen = 6201;
  v.cells = {{F10, 41, 2, 1500}, {F20, 1, 2, 3000000}, {F30, 20, 2, 12}, {F40, 8, 1, 10000}};
  builders::write_balance_sheet(annual_test::unit_files(sb, 2025), kLayoutLarge2025, v);
}

TEST(StatementsMenu, fsgy2025_Option4ValidatesWithTheAnnexArchiveAndThePdf) {
  harness::Sandbox sb;
  lay(sb);
  sb.set_env("VALIDATOR", recorder(sb, "validator_args", (harness::bin_dir() / "validator").string()).string());
  sb.set_env("VWR", recorder(sb, "viewer").string());
  harness::Run r = sb.run_deliverable("fsgy2025", {"x", annual_test::params(12, 2025)}, "42" "NU" "0");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();

  fs::path c = sb.drive('C');
  const std::vector<std::string> args = lines_of(sb.root() / "validator_args.txt");
  ASSERT_EQ(args.size(), 7u);
  const fs::path run = fs::path(args[2]).parent_path();
  EXPECT_TRUE(harness::run_folder_in(run, c / "1")) << args[2];
  EXPECT_EQ(args, (std::vector<std::string>{"-p", "S1002", (run / "B.XML").string(), (run / "1.err").string(), "0",
                                            (c / "xml/12345674/a25.zip").string(), (run / "B.PDF").string()}));
  std::string text = harness::read_file(xml_dir(sb) / "FSRY_2025.xml");
  std::vector<std::string> lines = crlf_lines(text);
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[1], "<Bilant1002");
  EXPECT_EQ(lines[9], " AN_CAEN='2024'");
  EXPECT_NE(lines[10].find(" bifa_art27='0' "), std::string::npos);
  EXPECT_NE(text.find(" xmlns='mfp:anaf:dgti:s1002:declaratie:v15'\r\n"), std::string::npos);
  // Row 40 (slot 41) and the totals the program computed over it.
  EXPECT_NE(text.find(" F10_0402='1500'"), std::string::npos);
  EXPECT_NE(text.find("  F20_0012='3000000'"), std::string::npos);
  EXPECT_NE(text.find("  F40_0081='10000'"), std::string::npos);
  EXPECT_EQ(schema_errors(text, "1002"), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "BILANT_2025.PDF"));
}

TEST(StatementsMenu, fsgy2025_OptionAArchivesTheOneAnnexAsARealZip) {
  harness::Sandbox sb;
  lay(sb);
  fs::create_directories(xml_dir(sb));
  harness::write_file(xml_dir(sb) / "anexa3.jpg", std::string(5000, 'j'));
  harness::Run r = sb.run_deliverable("fsgy2025", {"x", annual_test::params(12, 2025)}, "A\r0");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  fs::path zip = xml_dir(sb) / "a25.zip";
  ASSERT_TRUE(fs::exists(zip));
  EXPECT_TRUE(shown(r, "Am creat C:\\xml\\12345674\\a25.zip cu:"));
  EXPECT_TRUE(shown(r, "are " + std::to_string(fs::file_size(zip)) + " octeti."));
  harness::Run t = sb.run("/usr/bin/unzip", {"-t", zip.string()});
  EXPECT_EQ(t.exit_code, 0) << t.stdout_text;
  harness::Run l = sb.run("/usr/bin/unzip", {"-Z1", zip.string()});
  EXPECT_EQ(l.stdout_text, "anexa3.jpg\n");
}

// Without the archiver the screen names it and claims no archive made; the
// menu follows.
TEST(StatementsMenu, fsgy2025_OptionAWithoutTheArchiverNamesItAndMakesNone) {
  harness::Sandbox sb;
  lay(sb);
  fs::create_directories(xml_dir(sb));
  harness::write_file(xml_dir(sb) / "anexa3.jpg", std::string(5000, 'j'));
  sb.set_env("ZIP", (sb.root() / "absent-zip").string());
  harness::Run r = sb.run_deliverable("fsgy2025", {"x", annual_test::params(12, 2025)}, "A\r0");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "a25.zip"));
  EXPECT_TRUE(shown(r, "Nu gasesc programul zip (variabila ZIP): declaratia merge fara anexe."));
  EXPECT_FALSE(shown(r, "Am creat"));
}

TEST(StatementsMenu, fsmy2025_Option2StoresATypedAmountAndTheTotalsFollow) {
  harness::Sandbox sb;
  annual_test::lay_unit(sb, 2025);
  builders::write_balance_sheet(annual_test::unit_files(sb, 2025), kLayoutMicro2025, {});
  // Option 2, PgDn to the first amount cell of F10, 1.234 and Enter; the
  // keys end there: the record is in the file already.
  sb.run_deliverable("fsmy2025", {"x", annual_test::params(12, 2025)}, "2" + harness::ext(81) + "1.234\r");
  BalanceSheetRecord art = annual_test::read_record(sb, 2025, annual::kFsmy2025);
  EXPECT_EQ(art.get(F10, 1, 1), 1234);
  EXPECT_EQ(art.get(F10, 4, 1), 1234);  // fixed assets, total
}

}  // namespace
