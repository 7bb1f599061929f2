// The quarterly statements programs end to end: the period check, the
// record file per quarter, the import into the forms and the declaration
// it gives, and the annex archive with the signing run.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "tests/statements_interim/interim_unit.h"
#include "tests/harness/replaced_together.h"
#include "tests/harness/verdict.h"

namespace {

using namespace interim_test;
using harness::Sandbox;

// The second quarter's record with one figure outside every equality (the
// turnover of the main activity, a "din care" row): statements without a
// figure are refused.
void lay_one_figure(Sandbox& sb) {
  builders::BalanceSheetValues v;
  v.cells = {{F20, 2, 2, 1000}};
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutQuarterSmall2025, v, 2025, '2');
}

TEST(QuarterlyProgram, fssq2025_AMonthThatEndsNoQuarterIsRefusedAndCreatesNothing) {
  Sandbox sb;
  lay_unit(sb);
  harness::Run r = sb.run_deliverable("fssq2025", {"x", params(5)}, "x");
  EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
  EXPECT_NE(r.last().text().find("Numai in luni terminale de trimestru !"), std::string::npos);
  for (int q = 1; q <= 4; ++q) EXPECT_FALSE(fs::exists(record_path(sb, q)));
  EXPECT_FALSE(fs::exists(sb.drive('C') / "xml"));
  EXPECT_FALSE(fs::exists(sb.drive('C') / "1"));
}

TEST(QuarterlyProgram, EachQuarterHasItsOwnRecordTakingTheHeadFromTheUnit) {
  Sandbox sb;
  lay_unit(sb);
  harness::Run r = sb.run_deliverable("fssq2025", {"x", params(9)}, "0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_FALSE(fs::exists(record_path(sb, 2)));
  BalanceSheetRecord rec = read_record(record_path(sb, 3), kLayoutQuarterSmall2025);
  const balance_sheet_head& h = rec.head();
  EXPECT_EQ(h.county, 10);  // J10/123/2005
  EXPECT_EQ(h.caen, 6201);  // from the declaration record
  EXPECT_EQ(h.ownership, 35);
  EXPECT_EQ(std::string(h.name, 18), "FIRMA DE PROBA SRL");
  EXPECT_EQ(rec.get(F20, 90, 2), 0.0);
  EXPECT_TRUE(shown(r, "3.Generare A25-3.ZIP"));
  EXPECT_TRUE(shown(r, "Optiune (0-7):"));
}

// Two copies on one quarter's record would each write back what it read:
// while the first runs (the record held, also one it created at start), a
// second is refused at start naming the record and the first, and the
// first ends with its record whole.
TEST(QuarterlyProgram, fssq2025_ASecondCopyIsRefusedWhileTheFirstHoldsTheRecord) {
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "record present" : "record absent");
    Sandbox sb;
    lay_unit(sb);
    builders::BalanceSheetValues v;
    v.cells = {{F10, 1, 1, 77}};
    if (present) builders::write_balance_sheet(unit_files(sb, 2025), kLayoutQuarterSmall2025, v, 2025, '3');
    annual_test::expect_second_copy_refused(sb, "fssq2025", {"x", params(9)}, "25B3DEMO.BIL");
    const BalanceSheetRecord rec = read_record(record_path(sb, 3), kLayoutQuarterSmall2025);
    EXPECT_EQ(rec.get(F10, 1, 1), present ? 77.0 : 0.0);
  }
}

// A record of the other program's length is kept beside it as a copy
// before it is created anew.
TEST(QuarterlyProgram, ARecordOfTheOtherProgramsLengthIsKeptAndRecreated) {
  Sandbox sb;
  lay_unit(sb);
  builders::BalanceSheetValues v;
  v.cells = {{F10, 1, 1, 77}};
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutQuarterSmall2025, v, 2025, '2');
  harness::Run r = sb.run_deliverable("fsmq2025", {"x", params(6)}, "x0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Am recreat fisierul."));
  EXPECT_EQ(fs::file_size(record_path(sb, 2)), 1808u);
  fs::path copy = unit_dir(sb) / "25B2DEMO.BIL.3008.1";
  ASSERT_TRUE(fs::exists(copy));
  BalanceSheetRecord old = read_record(copy, kLayoutQuarterSmall2025);
  EXPECT_EQ(old.get(F10, 1, 1), 77.0);
}

// Acceptance: options 1 then 7 for June over the 2025 archive. Worked out
// by hand: 5121 matches 512 (its debit balance) of F10 row 08: 10000 at the
// start of the year, 10000 + 6 x 1000 - 6 x 500 = 13000 at the end of June;
// rows 09, 14 and 15 total it. Against it the reserves 1068 (row 37: 10000
// in both columns) and a result of 3000 in 121 (row 43, June alone), which
// rows 46 and 49 total (10000 and 13000): the sheet balances, but its
// result is not F20's. 7041 matches 704 of F20 row 02: 6 x 1234.56 =
// 7407.36, rounded once for the account to 7407; rows 01, 16, 43, 62, 64
// and 69 total it. No previous year: no cell of F20 column 1.
TEST(QuarterlyProgram, fssq2025_ImportAndDeclarationOfTheSecondQuarter) {
  Sandbox sb;
  lay_unit(sb);
  builders::Account reserves{"1068", 0, 10000.00, {}, {}}, result{"121", 0, 0, {}, {}};
  result.credit[1] = 3000.00;
  lay_archive(sb, {reserves, result});
  sb.set_env("VWR", recorder(sb, "viewer").string());
  // "Da" after the broken result rows are named writes it as it stands.
  harness::Run r = sb.run_deliverable("fssq2025", {"x", params(6)}, "17DA0");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  bool named = false;
  for (const harness::Screen& s : r.screens)
    named = named || s.text().find("F10 col.2: rd.43-44 = 3000, F20 rd.69-70 = 7407, diferenta -4407") != std::string::npos;
  EXPECT_TRUE(named);

  fs::path copy = xml_dir(sb) / "FSRQ_2025_2.xml";
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(lines_of(sb.root() / "viewer.txt"), (std::vector<std::string>{"1", "C:\\xml\\12345674\\FSRQ_2025_2.xml"}));
  const std::string text = harness::read_file(copy);
  // Copied: the run's own folder of the scratch folder is gone.
  EXPECT_EQ(harness::run_folders(sb.drive('C') / "1"), std::vector<fs::path>{});
  EXPECT_TRUE(well_formed(text));
  EXPECT_EQ(harness::schema_location_fault(text), "");
  const std::vector<std::string> lines = crlf_lines(text);
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "<?xml version='1.0'?>");
  EXPECT_EQ(lines[1], "<Bilant1121");
  EXPECT_EQ(lines[2], " an_i='2025' luna='6' an='2025'");
  EXPECT_EQ(lines[3], " data_I='01.01.2025' data_S='30.06.2025'");
  EXPECT_EQ(lines[4], " d_trim='2' interes_public='0' d_modif='0'");
  EXPECT_EQ(lines[9], " bifaMC='0' bifaGG='0' bifaAA='0' tipBIL='BS'");
  EXPECT_EQ(lines[10], " codTT='10' codJJ='10' codPP='35'");
  EXPECT_EQ(lines[13], " totalPlata_A='0'");
  EXPECT_EQ(lines[15], " xsi:schemaLocation='mfp:anaf:dgti:s1121:declaratie:v3 s1121.xsd'");
  EXPECT_EQ(lines[16], " xmlns='mfp:anaf:dgti:s1121:declaratie:v3'");
  EXPECT_EQ(lines[17], " >");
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
      "  F20_0162='7407'",
      "  F20_0432='7407'",
      "  F20_0622='7407'",
      "  F20_0642='7407'",
      "  F20_0692='7407'",
      " />",
      "</Bilant1121>",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 18, lines.end()), want);

  // fsmq2025 on the same unit: the small record is kept aside and created
  // anew; the turnover row 1 and the profit row 8 carry the sales ("Da"
  // writes the declaration past its result rows, which are not F20's).
  harness::Run m = sb.run_deliverable("fsmq2025", {"x", params(6)}, "x17DA0");
  ASSERT_EQ(m.exit_code, 0) << m.last().text();
  const std::string micro = harness::read_file(copy);
  EXPECT_TRUE(well_formed(micro));
  const std::vector<std::string> ml = crlf_lines(micro);
  ASSERT_GT(ml.size(), 20u);
  EXPECT_EQ(ml[1], "<Bilant1120");
  EXPECT_EQ(ml[9], " bifaMC='0' bifaGG='0' bifaAA='0' tipBIL='UU'");
  EXPECT_EQ(ml[16], " xmlns='mfp:anaf:dgti:s1120:declaratie:v3'");
  const std::vector<std::string> micro_f20 = {" <F20", "  F20_0012='7407'", "  F20_0082='7407'", " />",
                                              "</Bilant1120>"};
  EXPECT_EQ(std::vector<std::string>(ml.end() - 5, ml.end()), micro_f20);
}

// Acceptance: the quarter's annex in a real ZIP, then a signing run: the
// validator gets the password and the driver as two words, and the signed
// PDF's name carries the quarter.
TEST(QuarterlyProgram, fssq2025_AnnexArchiveThenSigningKeepsTheQuartersPdf) {
  Sandbox sb;
  lay_unit(sb);
  lay_one_figure(sb);
  builders::PayrollUnitValues pay;
  pay.token_type = 3;
  pay.token_password = "parola123";
  builders::write_payroll_unit(unit_files(sb, 2025), pay);
  fs::create_directories(xml_dir(sb));
  // Bytes that do not compress: the archive passes 300 bytes.
  std::mt19937 gen(7);
  std::string annex(4000, '\0');
  for (char& c : annex) c = static_cast<char>(gen());
  harness::write_file(xml_dir(sb) / "anexa251-2.pdf", annex);
  harness::write_file(xml_dir(sb) / "anexa252-3.pdf", annex);  // another quarter's
  sb.set_env("VALIDATOR", recorder(sb, "validator_args", (harness::bin_dir() / "validator").string()).string());
  sb.set_env("VWR", recorder(sb, "viewer").string());
  harness::Run r = sb.run_deliverable("fssq2025", {"x", params(6)}, "3\r4\r\rNU0");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();

  fs::path zip = xml_dir(sb) / "a25-2.zip";
  ASSERT_TRUE(fs::exists(zip));
  harness::Run l = sb.run("/usr/bin/unzip", {"-Z1", zip.string()});
  EXPECT_EQ(l.stdout_text, "anexa251-2.pdf\n");
  EXPECT_TRUE(shown(r, "Am creat C:\\xml\\12345674\\a25-2.zip cu:"));

  fs::path c = sb.drive('C');
  const std::vector<std::string> args = lines_of(sb.root() / "validator_args.txt");
  ASSERT_EQ(args.size(), 9u);
  const fs::path run = fs::path(args[2]).parent_path();
  EXPECT_TRUE(harness::run_folder_in(run, c / "1")) << args[2];
  EXPECT_EQ(args, (std::vector<std::string>{"-s", "S1121", (run / "B.XML").string(), (run / "1.err").string(), "0",
                                            zip.string(), (run / "B.PDF").string(), "parola123", "gemalto"}));
  EXPECT_FALSE(fs::exists(run));
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "FSRQ_2025_2_mic-semnat.PDF"));
  EXPECT_TRUE(shown(r, "S-a creat fisierul C:\\xml\\12345674\\FSRQ_2025_2_mic-semnat.PDF"));
  // The password is never on screen.
  EXPECT_FALSE(shown(r, "parola123"));
  EXPECT_TRUE(shown(r, "3...................  Validare+PDF+semnare 'gemalto' (*********)"));
}

// The quarter's declaration and its PDF are replaced together in the
// declaration folder: a run cut at any point leaves both earlier files,
// both new ones, or the journal that the next run finishes or undoes,
// naming it.
TEST(QuarterlyProgram, fssq2025_TheDeclarationAndItsPdfAreReplacedTogether) {
  // Option 4, the validation with PDF (Enter), (the key for what a stopped
  // run left), Enter after the verdict, NU to the PDF's viewer, 0.
  const int stopped = harness::expect_replaced_together(
      {.program = "fssq2025",
       .files = {"FSRQ_2025_2.xml", "FSRQ_2025_2_mic.PDF"},
       .journal = "FSRQ_2025_2_mic.JRN",
       .lay =
           [](Sandbox& sb) {
             lay_unit(sb);
             lay_one_figure(sb);
             sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
             sb.set_env("VWR", recorder(sb, "viewer").string());
           },
       .folder = xml_dir,
       .run = [](Sandbox& sb, bool after_stop) {
         return sb.run_deliverable("fssq2025", {"x", params(6)}, std::string(after_stop ? "x" : "") + "4\r" + "\rNU0");
       }});
  EXPECT_GT(stopped, 4);
}

// The quarter's declaration validated again without a PDF takes the
// earlier PDFs of the quarter with it (they were made of the earlier
// declaration), as the hub's D300 does; the authority's blank form copied
// beside them is no part of the set and stays.
TEST(QuarterlyProgram, fssq2025_ValidationOnlyTakesTheEarlierPdfsWithTheDeclaration) {
  Sandbox sb;
  lay_unit(sb);
  lay_one_figure(sb);
  sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
  sb.set_env("VWR", recorder(sb, "viewer").string());
  // Option 4, the validation with PDF (Enter), Enter after the verdict, NU
  // to the PDF's viewer, 0.
  harness::Run with_pdf = sb.run_deliverable("fssq2025", {"x", params(6)}, "4\r\rNU0");
  ASSERT_EQ(with_pdf.exit_code, 0) << with_pdf.last().text();
  ASSERT_TRUE(fs::exists(xml_dir(sb) / "FSRQ_2025_2_mic.PDF"));
  harness::write_file(xml_dir(sb) / "FSRQ_2025_2_mic-semnat.PDF", "signed earlier");
  harness::write_file(xml_dir(sb) / "FSRQ_2025_2_mare.PDF", "the authority's form");
  harness::write_file(xml_dir(sb) / "FSRQ_2025_2.xml", "earlier declaration");
  // Option 4, validation only, Enter after the verdict, 0.
  harness::Run only = sb.run_deliverable("fssq2025", {"x", params(6)}, "41\r0");
  ASSERT_EQ(only.exit_code, 0) << only.last().text();
  EXPECT_NE(harness::read_file(xml_dir(sb) / "FSRQ_2025_2.xml"), "earlier declaration");
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "FSRQ_2025_2_mic.PDF"));
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "FSRQ_2025_2_mic-semnat.PDF"));
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "FSRQ_2025_2_mare.PDF"), "the authority's form");
  EXPECT_EQ(harness::left_beside(xml_dir(sb)), std::vector<std::string>{});
}

TEST(QuarterlyProgram, WithoutAnnexesOption3NamesTheExpectedFilesAndMakesNoArchive) {
  Sandbox sb;
  lay_unit(sb);
  harness::Run r = sb.run_deliverable("fssq2025", {"x", params(6)}, "3\r0");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shown(r, "ANEXA25?-2.PDF sau ANEXA25?-2.JPG, unde ?=1,2,3,4,5,6,7,8,9 Apasa Enter..."));
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "a25-2.zip"));
}

// An account archive shorter than its 48-byte header is damaged: the
// import stops with the message and the record keeps its values.
TEST(QuarterlyProgram, AnArchiveShorterThanItsHeaderIsCorrupt) {
  Sandbox sb;
  lay_unit(sb);
  builders::BalanceSheetValues v;
  v.cells = {{F10, 1, 2, 55}};
  builders::write_balance_sheet(unit_files(sb, 2025), kLayoutQuarterSmall2025, v, 2025, '2');
  harness::write_file(unit_dir(sb) / "25AADEMO.BAL", std::string(20, '\0'));
  harness::Run r = sb.run_deliverable("fssq2025", {"x", params(6)}, "1x");
  EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
  EXPECT_NE(r.last().text().find("corupt"), std::string::npos) << r.last().text();
  BalanceSheetRecord rec = read_record(record_path(sb, 2), kLayoutQuarterSmall2025);
  EXPECT_EQ(rec.get(F10, 1, 2), 55.0);
}

TEST(QuarterlyProgram, Option6HintNamesTheQuartersDeclaration) {
  Sandbox sb;
  lay_unit(sb);
  lay_one_figure(sb);
  harness::Run r = sb.run_deliverable("fssq2025", {"x", params(6)}, "60");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shown(r, "Importa C:\\xml\\12345674\\FSRQ_2025_2.xml cu butonul din stanga VALIDARE"));
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "FSRQ_2025_2.xml"));
}

// At start-up the quarter's stale annexes (anexa, one character, -q)
// written before October of the statements' year go; the archive's
// annexes and other quarters' files stay.
TEST(QuarterlyProgram, StaleAnnexesOfTheQuarterAreRemovedAtStartUp) {
  Sandbox sb;
  lay_unit(sb);
  fs::create_directories(xml_dir(sb));
  std::tm may{};
  may.tm_year = 2025 - 1900;
  may.tm_mon = 4;
  may.tm_mday = 15;
  may.tm_isdst = -1;
  const auto written = fs::file_time_type::clock::now() -
                       (std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(std::mktime(&may)));
  for (const char* name : {"anexa1-2.pdf", "anexa251-2.pdf", "anexa1-3.pdf"}) {
    harness::write_file(xml_dir(sb) / name, "x");
    fs::last_write_time(xml_dir(sb) / name, written);
  }
  harness::Run r = sb.run_deliverable("fssq2025", {"x", params(6)}, "0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "anexa1-2.pdf"));
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "anexa251-2.pdf"));
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "anexa1-3.pdf"));
}

// Option 2: PgDn from the name field to the first F10 cell, then typed
// text or F1; the keys end there, and the record is in the file already
// with its totals. A cell takes an amount in the forms the screens show;
// a text that is no amount is refused and stores nothing. A figure typed
// or pasted over a filled cell replaces it (Up comes back to the cell).
TEST(QuarterlyProgram, EditorStoresTypedAmountsAndTheTotalsFollow) {
  struct Case {
    std::string keys;
    double want;
  };
  const std::string back = harness::kUp(), right = harness::kRight();
  const Case cases[] = {{"1.234-\r", -1234},
                        {"-1234\r", -1234},
                        {"12-34\r", 0},
                        {"abc\r", 0},
                        {"1.500,00\r", 1500},
                        {"1,5\r", 0},
                        {harness::ext(59), 1},
                        {"36.000\r" + back + "1500\r", 1500},
                        {"9.680\r" + back + harness::burst("1.500\r"), 1500},
                        {"36.000\r" + back + right + right + right + right + right + right + "\b\r", 6000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Sandbox sb;
    lay_unit(sb);
    sb.run_deliverable("fsmq2025", {"x", params(12)}, "2" + harness::ext(81) + c.keys);
    BalanceSheetRecord art = read_record(record_path(sb, 4), kLayoutQuarterMicro2025);
    EXPECT_EQ(art.get(F10, 1, 1), c.want);
    EXPECT_EQ(art.get(F10, 4, 1), c.want);  // fixed assets, total
    EXPECT_EQ(art.head().year, 2025);
  }
}

}  // namespace
