// The bundled sample unit: mksample lays it out from examples/ the same to
// the byte on every run, and every file reads back through the records'
// readers with the counts and sums worked out from the example tables.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "records/customer_ledger.h"
#include "records/supplier_ledger.h"
#include "tests/harness/harness.h"
#include "tests/harness/replaced_together.h"
#include "tests/harness/writer_lock.h"
#include "tests/sampleunit/refused_edit.h"

namespace {

using namespace harness;

// Every file below a folder, by its path relative to it, but the lock
// files of the holds (".claims").
std::map<std::string, std::string> files_below(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().parent_path().filename() != ".claims")
      files[fs::relative(e.path(), root).string()] = read_file(e.path());
  return files;
}

Run make_sample(Sandbox& sb, const fs::path& root, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {extra.empty() ? "sample" : "large", (source_dir() / "examples" / "sample").string(),
                                   root.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return sb.run(bin_dir() / "mksample", args);
}

Run probe(Sandbox& sb, const fs::path& root, int months, const std::string& codes) {
  return sb.run(testbin_dir() / "sample_probe", {root.string(), "DEMO", "2026", std::to_string(months), codes});
}

TEST(SampleUnit, IsTheSameToTheByteOnASecondRun) {
  Sandbox sb;
  ASSERT_EQ(make_sample(sb, sb.root() / "one").exit_code, 0);
  ASSERT_EQ(make_sample(sb, sb.root() / "two").exit_code, 0);
  auto one = files_below(sb.root() / "one"), two = files_below(sb.root() / "two");
  // With the annual statements record and the D394 work files of February
  // and March (the VAT deducted on collection).
  EXPECT_EQ(one.size(), 47u);
  EXPECT_TRUE(one == two);
}

// A unit laid again over one laid before for more months (2025 to
// September: its January-July record beside the year's as 25XI, the
// months April to September, the D394 work files of the months with VAT
// deducted on collection) holds just what a first lay holds: nothing of
// the earlier lay is left for a program to read as this unit's.
TEST(SampleUnit, LaidAgainForFewerMonthsLeavesNothingOfTheEarlierLay) {
  Sandbox sb;
  const fs::path examples = sb.root() / "examples";
  fs::copy(source_dir() / "examples" / "sample", examples);
  const std::string ini = read_file(examples / "unit.ini");
  auto lay = [&](const std::string& months, const fs::path& root) {
    std::string text = ini;
    text.replace(text.find("year = 2026"), 11, "year = 2025");
    text.replace(text.find("months = 3"), 10, "months = " + months);
    write_file(examples / "unit.ini", text);
    harness::Run r = sb.run(bin_dir() / "mksample", {"sample", examples.string(), root.string()});
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  };
  lay("9", sb.root() / "again");
  ASSERT_TRUE(fs::exists(sb.root() / "again" / "GLX70" / "DEMO" / "25XIDEMO.BAL"));
  lay("3", sb.root() / "again");
  lay("3", sb.root() / "first");
  EXPECT_TRUE(files_below(sb.root() / "again") == files_below(sb.root() / "first"));
  EXPECT_FALSE(fs::exists(sb.root() / "again" / "GLX70" / "DEMO" / "25XIDEMO.BAL"));
}

// In an office's folder (its group's, setgid) a user with umask 077 lays a
// unit the others read and write: every folder made is the group's
// (rights and setgid), every file readable and writable by the group, the
// ".claims" of the holds too; and the files are those of a lay under the
// usual umask.
TEST(SampleUnit, EveryFolderAndFileLaidIsTheGroupsWhateverTheUmask) {
  Sandbox sb;
  const fs::path office = sb.root() / "office";
  fs::create_directories(office);
  ASSERT_EQ(::chmod(office.c_str(), 02770), 0);
  const mode_t old = ::umask(077);
  const harness::Run r = make_sample(sb, office);
  ::umask(old);
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  struct stat top;
  ASSERT_EQ(::stat(office.c_str(), &top), 0);
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(office)) {
    struct stat st;
    ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
    SCOPED_TRACE(e.path().string());
    EXPECT_EQ(st.st_gid, top.st_gid);
    if (S_ISDIR(st.st_mode)) {
      EXPECT_EQ(st.st_mode & (S_ISGID | 0070), S_ISGID | 0070u);
    } else {
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 0060, 0060u);
      ++files;
    }
  }
  EXPECT_GT(files, 47u);
  ASSERT_EQ(make_sample(sb, sb.root() / "usual").exit_code, 0);
  EXPECT_TRUE(files_below(office) == files_below(sb.root() / "usual"));
}

// Worked out from examples/sample: the counts of its tables, the values of
// its documents with VAT (net plus net times the rate), what each register
// row pays, the documents left open at each month's start (which the
// partners' accounts hold at the end of the month before), the domestic
// partners' codes that carry their check digit, and the VAT return's rows
// rounded to the leu.
// The books close classes 6 and 7 into 121 each month: 607 ends at 0 and
// 121 holds the quarter's loss, expenses of 128,880.80 (6588's 0.80 of
// rounding included) less revenues of 101,460.00 (707: 33,420 + 33,280 + 30,860; 704: 1,800 + 2,100); the VAT
// of the partner documents has left 44281 and 44282 for 4426 and 4427, and
// 4426 is settled, but for the 163.80 of March's invoice 260310 of ENERGIE
// TEST FURNIZARE SRL, under VAT on collection: its VAT is deducted as it
// is paid, January's 178.50 (260110) in February, February's 193.20
// (260210) in March, each in its payment's note (one line more). The
// books' VAT to pay, 6,298.20 - 5,575.40, 5,573.80 - 4,675.40 and
// 7,242.60 - 6,420.60 (722.80, 898.40, 822.00), is declared in whole lei
// (6,298 - 5,575, 5,574 - 4,675, 7,243 - 6,421: 723, 899, 822): the 0.20
// and 0.60 more go to 6588 = 4423 in the VAT settled (a line more in
// January and February), and 4423 is paid as declared the month after,
// the bank paying 0.20 more in February and 0.60 more in March. Each
// month's journal gains two lines moving that VAT and one line for each
// account of classes 6 and 7 with a balance: January 11 (6051 607 612 626
// 628 641 6461 6588 6811 704 707), February 10 (no 704), March 10 (no
// 6588). The partner documents stand under notes 905 and 915,
// a line for the net and one for the VAT of each document line with VAT,
// one line for each without: suppliers 13 a month (six document lines with
// VAT, one without), customers 14, 11 and 13. The ordinary notes are
// numbered from 1 each month: a note for each register row (18, 20, 19),
// the three labels of notes.csv, the VAT moved, the VAT settled and the
// closing into 121: 24, 26 and 25.
const char* const kSampleReadBack =
    "GLX70/ANTEDEMO.BAL RO913572461 CASA EXEMPLU DISTRIBUTIE SRL\n"
    "GLX70/26XXDEMO.BAL 22740 payable 723 899 822\n"
    "GLX70/26AADEMO.BAL 34 total 0.00 401 -34689.20 4111 41493.50 4423 -822.00 5121 27255.50 5311 37.60 "
    "607 0.00 121 27420.80 4426 0.00 44281 163.80 44282 0.00\n"
    "GLX70/26DDDEMO.L01 68 905:13 915:14 notes 1-24\n"
    "GLX70/26CBDEMO.L01 18 72211.20\n"
    "GLX70/26DDDEMO.L02 67 905:13 915:11 notes 1-26\n"
    "GLX70/26CBDEMO.L02 20 63624.20\n"
    "GLX70/26DDDEMO.L03 67 905:13 915:13 notes 1-25\n"
    "GLX70/26CBDEMO.L03 19 81119.70\n"
    "SPL5/ANTEDEMO.HHH RO913572461 code 913572461 valid rate 21 pairing 1\n"
    "SPL5/26FRDEMO.HHH 6 ordinals 1 3 4 6 5 2 codes v v v v - v\n"
    "SPL5/26DSDEMO.HHH 5\n"
    "SPL5/26FFDEMO.F01 7 35843.90\n"
    "SPL5/26FYDEMO.F01 5 37240.00\n"
    "SPL5/26FFDEMO.F02 7 30000.10\n"
    "SPL5/26FYDEMO.F02 7 14764.40\n"
    "SPL5/26FFDEMO.F03 7 39611.20\n"
    "SPL5/26FYDEMO.F03 6 30139.60\n"
    "SPL5/26FSDEMO.F01 2 13310.00 accounts 13310.00\n"
    "SPL5/26FSDEMO.F02 5 11073.90 accounts 11073.90\n"
    "SPL5/26FSDEMO.F03 4 26309.60 accounts 26309.60\n"
    "SPL5/26FSDEMO.F04 5 34689.20 accounts 34689.20\n"
    "CST5/ANTEDEMO.HHH 913572461 code 913572461 valid\n"
    "CST5/26CLDEMO.HHH 7 ranks 5 6 4 2 1 3 7 ids 00968024792 00979135800 00980246917 032861115000341 "
    "080000000000000 01DE999000111 02CH7 codes v v v v - - -\n"
    "CST5/26DSDEMO.HHH 2\n"
    "CST5/26CFDEMO.F01 6 39807.00\n"
    "CST5/26CGDEMO.F01 2 871.20\n"
    "CST5/26CYDEMO.F01 5 16551.20\n"
    "CST5/26CFDEMO.F02 5 38394.00\n"
    "CST5/26CGDEMO.F02 1 459.80\n"
    "CST5/26CYDEMO.F02 5 34266.80\n"
    "CST5/26CFDEMO.F03 6 38493.50\n"
    "CST5/26CGDEMO.F03 1 617.10\n"
    "CST5/26CYDEMO.F03 5 36011.10\n"
    "CST5/26CSDEMO.F01 2 9680.00 accounts 9680.00\n"
    "CST5/26CSDEMO.F02 4 33807.00 accounts 33807.00\n"
    "CST5/26CSDEMO.F03 4 38394.00 accounts 38394.00\n"
    "CST5/26CSDEMO.F04 6 41493.50 accounts 41493.50\n"
    "PAY9/26AYDEMO.FFF 913572461 token 0\n"
    "PAY9/26PPDEMO.F01 read 2\n"
    "PAY9/26PPDEMO.F02 read 2\n"
    "PAY9/26PPDEMO.F03 read 2\n"
    "GLX70/TVAI.FFF 4 935791462:ENERGIE TEST FURNIZARE SRL:1 979135800:SUPERMARKET EXEMPLU SRL:1 913572461:- "
    "902468130:FIRMA TERTA DEMO SRL:0 991357023:ALTA FIRMA DEMO SRL:1\n"
    "end\n";

TEST(SampleUnit, EveryFileReadsBackThroughTheReaders) {
  Sandbox sb;
  fs::path root = sb.root() / "unit";
  ASSERT_EQ(make_sample(sb, root).exit_code, 0);
  harness::Run r = probe(sb, root, 3, "935791462,979135800,913572461,902468130,991357023");
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_EQ(r.stdout_text, kSampleReadBack);
}

// Every account the sample posts to is a row of the audit file's chart: the
// monthly first step joins each one (an account it cannot join stops it on
// "Nu gasesc contul" until a key) and writes the D406 file of the month.
TEST(SampleUnit, TheMonthlyFirstStepOfTheAuditFileFindsEveryAccount) {
  for (int month = 1; month <= 3; ++month) {
    SCOPED_TRACE(month);
    Sandbox sb;
    ASSERT_EQ(make_sample(sb, sb.drive('C')).exit_code, 0);
    char params[40], file[16];
    std::snprintf(params, sizeof params, "DEMO%02d26001C:\\GLX70\\DEMO\\", month);
    std::snprintf(file, sizeof file, "406_%02d26.xml", month);
    harness::Run r = sb.run_deliverable("audflcl1", {"C", params}, "k");
    for (const Screen& s : r.screens) EXPECT_EQ(s.text().find("Nu gasesc contul"), std::string::npos) << s.text();
    EXPECT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_NE(r.last().text().find("S-au scris soldurile din balanta"), std::string::npos) << r.last().text();
    EXPECT_TRUE(fs::exists(sb.drive('C') / "xml" / "913572461" / file));
  }
}

TEST(SampleUnit, ALargeUnitHasTheSameShapeAndReadsBack) {
  Sandbox sb;
  fs::path root = sb.root() / "large";
  // 200 partners of each side, 20,000 journal lines and 4,000 invoice lines a month, two months.
  ASSERT_EQ(make_sample(sb, root, {"200", "20000", "4000", "2"}).exit_code, 0);
  harness::Run r = probe(sb, root, 2, "900000018");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  const std::string& t = r.stdout_text;
  // January: 2,000 documents of two lines a side, each line a net and a VAT
  // line (16,000), every other document paid in the month (2,000 register
  // entries, a note each), the sample's 7 notes, 2 moving the documents'
  // VAT, 3 of its settlement (one its rounding to the return's whole lei),
  // 6 closing 607, 641, 6461, 6811, 707 and the rounding's 6588 or 7588
  // into 121, and transfers there and back to come near 20,000 with room
  // for 4 lines of the VAT, a closing line for each of the chart's 13
  // accounts of classes 6 and 7 and the 38 lines deducting the VAT of the
  // 19 documents under VAT on collection paid (two rates each): (20,000 -
  // 16,000 - 2,000 - 7 - 4 - 13 - 38) / 2 = 969 of them.
  // The documents' lines are all under 905 and 915 (8,000 a side): the
  // register's 2,000 notes, the ordinary notes, the three labels, the 969
  // transfers (100 a note: 10 notes) and the three month-end notes (2,016),
  // are numbered past 915 and skip those two numbers: 1 to 2,018.
  EXPECT_NE(t.find("GLX70/26DDDEMO.L01 19994 905:8000 915:8000 notes 1-2018\n"), std::string::npos) << t;
  EXPECT_NE(t.find("GLX70/26CBDEMO.L01 2000 "), std::string::npos) << t;  // January's register
  EXPECT_NE(t.find("GLX70/26CBDEMO.L02 4000 "), std::string::npos) << t;  // the rest of January's, half of February's
  EXPECT_NE(t.find(" 607 0.00 "), std::string::npos) << t;
  EXPECT_NE(t.find("SPL5/26FRDEMO.HHH 200 "), std::string::npos) << t;
  EXPECT_NE(t.find("SPL5/26FFDEMO.F01 4000 "), std::string::npos) << t;
  EXPECT_NE(t.find("CST5/26CYDEMO.F02 2000 "), std::string::npos) << t;  // January's invoices paid in February
  EXPECT_NE(t.find("GLX70/TVAI.FFF 6 900000018:FURNIZOR 00001 DEMO SRL:1\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("unbalanced"), std::string::npos) << t;
  EXPECT_TRUE(t.size() > 4 && t.compare(t.size() - 4, 4, "end\n") == 0) << t;
}

// Copies of the sample under unit codes 0001 and 0002 with one folder name
// lie side by side in the same data folders, where the cumulation finds
// them both: every file of the sample's DEMO is there under each code.
TEST(SampleUnit, UnitsWithOneFolderNameShareTheirDataFolders) {
  Sandbox sb;
  ASSERT_EQ(make_sample(sb, sb.root() / "demo").exit_code, 0);
  for (const char* code : {"0001", "0002"}) {
    fs::path examples = sb.root() / (std::string("examples") + code);
    fs::copy(source_dir() / "examples" / "sample", examples);
    std::string ini = read_file(examples / "unit.ini");
    ini.replace(ini.find("code = DEMO"), 11, std::string("code = ") + code + "\nfolder = FIRME");
    write_file(examples / "unit.ini", ini);
    ASSERT_EQ(sb.run(bin_dir() / "mksample", {"sample", examples.string(), (sb.root() / "units").string()}).exit_code,
              0);
  }
  // A file named with the unit code is there under each code; one named
  // without it (the chart of code 00) is the units' one file.
  auto demo = files_below(sb.root() / "demo"), units = files_below(sb.root() / "units");
  size_t coded = 0, shared = 0;
  for (const auto& [path, bytes] : demo) {
    if (path.find("/DEMO/") == std::string::npos) continue;
    std::string other = path;
    other.replace(other.find("/DEMO/"), 6, "/FIRME/");
    size_t name = other.rfind("DEMO");
    if (name == std::string::npos) {
      ++shared;
      EXPECT_EQ(units.count(other), 1u) << other;
      continue;
    }
    ++coded;
    for (const char* code : {"0001", "0002"}) {
      std::string mine = other;
      mine.replace(name, 4, code);
      EXPECT_EQ(units.count(mine), 1u) << mine;
    }
  }
  EXPECT_GT(coded, 30u);
  // Both units' files, the shared ones and the register of the ledgers'
  // folder, nothing else.
  EXPECT_EQ(units.size(), 2 * coded + shared + 1);
  EXPECT_EQ(units.count("GLX70/TVAI.FFF"), 1u);

  // The cumulation lists both units of the folder.
  fs::create_directories(sb.work_dir());
  sb.set_env("DRIVE_C", (sb.root() / "units").string());
  harness::Run r = sb.run(bin_dir() / "combiner", {"x", "00010326001C:\\GLX70\\FIRME\\"}, "");
  std::string t = r.last().text();
  EXPECT_NE(t.find("│0001│ N │    913572461│CASA EXEMPLU DISTRIBUTIE SRL"), std::string::npos) << t;
  EXPECT_NE(t.find("│0002│ N │    913572461│CASA EXEMPLU DISTRIBUTIE SRL"), std::string::npos) << t;
}

TEST(SampleUnit, AnInputErrorSaysWhereAndWritesNothing) {
  const sample_test::RefusedEdit cases[] = {
      {"cash_bank.csv", "1;8;bank;credit;9001;401;1;;1:5120;*", "1;8;bank;credit;9001;401;1;;1:5121;*",
       "document 9001 of month 1 pays a document the partner does not have"},
      {"cash_bank.csv", "1;30;bank;credit;9014;401;1;;1:6101;20000.00", "1;30;bank;credit;9014;401;1;;1:6101;30000.00",
       "document 9014 of month 1 pays more than is open"},
      // Several documents: each but the last takes what is open of it.
      {"cash_bank.csv", "1;12;bank;debit;9003;4111;;1;1:412;*", "1;12;bank;debit;9003;4111;;1;1:412+1:1001;5000.00",
       "document 9003 of month 1: 5000.00 does not pay document 412 (7260.00 open) and the documents before it"},
      {"cash_bank.csv", "1;12;bank;debit;9003;4111;;1;1:412;*", "1;12;bank;debit;9003;4111;;1;1:412+1:412;*",
       "document 9003 of month 1 names a document twice"},
      {"cash_bank.csv", "1;12;bank;debit;9003;4111;;1;1:412;*", "1;12;bank;debit;9003;4111;;1;1:412+;*",
       "pays is type:number, or several joined by '+'"},
      {"purchases.csv", "1;3;3;1;126;1;3;3000.00;21;0", "1;3;3;1;126;1;3;--3000.00;21;0",
       "purchases.csv:4: net is not an amount in lei"},
      {"purchases.csv", "1;3;3;1;126;1;3;3000.00;21;0", "1;3;3;1;126;1;3;3000,00;21;0",
       "purchases.csv:4: net is not an amount in lei"},
      {"suppliers.csv", "RO924681359", "RO924681358", "suppliers.csv:3: fiscal code RO924681358 fails its check digit"},
      {"open_items.csv", "12100.00", "12000.00",
       "the documents open at the start of month 1 add up to 13210.00 lei, account 401 holds 13310.00"},
      {"notes.csv", "1;31;cogs;607;371;", "1;31;cogs;6071;371;", "account 6071 is not in accounts.csv"},
      // Values the records cannot hold: a number past its 32 bits, an
      // amount of more digits than a double keeps to the ban, a year the
      // two-digit file names cannot tell, amounts that are no amounts.
      {"purchases.csv", "1;3;3;1;126;1;3;3000.00;21;0", "1;3;3;1;4294967297;1;3;3000.00;21;0",
       "purchases.csv:4: number 4294967297 is outside 1 to 4294967295, what its field holds"},
      // What the ledgers' readers refuse: a document numbered 0, a type
      // outside 1 to 9; a text longer than its field (a 14-character VAT
      // code of the Netherlands in 13 places, a name of 41 characters in
      // 40), never cut.
      {"sales.csv", "CF;1;7;1;1;1001;1;1;12000.00;21", "CF;1;7;1;1;0;1;1;12000.00;21",
       "sales.csv:4: number 0 is outside 1 to 4294967295, what its field holds"},
      {"sales.csv", "CF;1;7;1;1;1001;1;1;12000.00;21", "CF;1;7;1;0;1001;1;1;12000.00;21",
       "sales.csv:4: type 0 is outside 1 to 9, what its field holds"},
      {"open_items.csv", "supplier;1;1;1;5120;", "supplier;1;1;0;5120;",
       "open_items.csv:4: type 0 is outside 1 to 9, what its field holds"},
      {"suppliers.csv", "DE555000123", "nl123456789B01",
       "suppliers.csv:7: fiscal_code \"nl123456789B01\" has 14 characters, its field 13"},
      {"customers.csv", "MAGAZIN CENTRAL DEMO SRL", "MAGAZIN CENTRAL DEMO SRL DIN CLUJ-NAPOCA X",
       "customers.csv:3: name \"MAGAZIN CENTRAL DEMO SRL DIN CLUJ-NAPOCA X\" has 42 characters, its field 40"},
      // Counted in characters, not in the bytes of their UTF-8, and named as written.
      {"customers.csv", "MAGAZIN CENTRAL DEMO SRL", "ŞANTIERUL ŢĂRII ÂNCĂ ÎNCĂ SRL DIN CLUJ-NA",
       "customers.csv:3: name \"ŞANTIERUL ŢĂRII ÂNCĂ ÎNCĂ SRL DIN CLUJ-NA\" has 41 characters, its field 40"},
      {"purchases.csv", "1;3;3;1;126;1;3;3000.00;21;0", "1;3;3;1;126;70000;3;3000.00;21;0",
       "purchases.csv:4: line 70000 is outside 0 to 65535, what its field holds"},
      {"notes.csv", "1;31;cogs;607;371;25000.00", "1;31;cogs;607;371;92233720368547758.07",
       "notes.csv:4: amount is not an amount in lei of at most 13 digits before the point"},
      {"notes.csv", "1;31;cogs;607;371;25000.00", "1;31;cogs;607;371;10000000000000.00",
       "notes.csv:4: amount is not an amount in lei of at most 13 digits before the point"},
      {"notes.csv", "1;31;cogs;607;371;25000.00", "1;31;cogs;607;371;1.-5",
       "notes.csv:4: amount is not an amount in lei"},
      {"notes.csv", "1;31;cogs;607;371;25000.00", "1;31;cogs;607;371;5. 5",
       "notes.csv:4: amount is not an amount in lei"},
      {"notes.csv", "1;31;cogs;607;371;25000.00", "1;31;cogs;607;371; 25000.00+",
       "notes.csv:4: amount is not an amount in lei"},
      {"unit.ini", "year = 2026", "year = 99999999999",
       "unit.ini: [unit] year 99999999999 is outside 2000 to 2099, what its field holds"},
      {"unit.ini", "year = 2026", "year = 2026x", "unit.ini: [unit] year is not a number"},
      {"cash_bank.csv", "1;12;bank;debit;9003;4111;;1;1:412;*", "1;12;bank;debit;9003;4111;;1;1:99999999999;*",
       "pays is type:number, or several joined by '+' (a number of at most 4294967295)"},
      {"cash_bank.csv", "1;12;bank;debit;9003;4111;;1;1:412;*", "1;12;bank;debit;9003;4111;;1;1: 412;*",
       "pays is type:number"},
      {"cash_bank.csv", "1;12;bank;debit;9003;4111;;1;1:412;*", "1;12;bank;debit;9003;581;;1;advance;500.00",
       "document 9003 of month 1: an advance stands on its partner's account"},
      // A refund of what is not a credit: invoice 412 is owed to the unit.
      {"cash_bank.csv", "1;12;bank;debit;9003;4111;;1;1:412;*", "1;12;bank;credit;9003;4111;;1;1:412;*",
       "document 9003 of month 1: nothing to pay"},
      // Ten notes of 9,999,999,999,999.99 on 607: its sum passes 2^53
      // hundredths.
      {"notes.csv", "1;31;cogs;607;371;25000.00;Descarcare gestiune marfuri",
       [] {
         std::string rows;
         for (int i = 0; i < 10; ++i) rows += std::string(i ? "\n" : "") + "1;31;cogs;607;371;9999999999999.99;x";
         return rows;
       }(),
       "account 607: the sums pass what a record holds exactly (2^53 hundredths)"},
      // A sale past the return's 32-bit field of lei: row 9's base is it and
      // January's other 21 % sales (12,420.00), 10,000,000,012,419.99 lei.
      {"sales.csv", "CF;1;7;1;1;1001;1;1;12000.00;21", "CF;1;7;1;1;1001;1;1;9999999999999.99;21",
       "the VAT return of 01.2026: row 9 holds 10000000012420 lei, more than its field holds"},
      // Rates the 2026 return has no row for, and a reverse charge without a rate.
      {"sales.csv", "CF;1;7;1;1;1001;1;1;12000.00;21", "CF;1;7;1;1;1001;1;1;12000.00;5",
       "sales.csv: document 1001 of customer 1 in month 1: the VAT return of 01.2026 has no row for a sale at 5 %"},
      {"purchases.csv", "1;3;3;1;126;1;3;3000.00;21;0", "1;3;3;1;126;1;3;3000.00;19;0",
       "purchases.csv: document 126 of supplier 3 in month 1: the VAT return of 01.2026 has no row for a purchase at "
       "19 %"},
      {"purchases.csv", "1;3;3;1;126;1;3;3000.00;21;0", "1;3;3;1;126;1;3;3000.00;9;0",
       "the VAT return of 01.2026 has no row for a purchase at 9 %"},
      // A foreign supplier's document without the rate of its VAT: the
      // audit file has no tax code for it.
      {"purchases.csv", "1;22;5;1;90017;1;1;4000.00;21;0", "1;22;5;1;90017;1;1;4000.00;0;0",
       "purchases.csv: document 90017 of supplier 5 in month 1: a foreign supplier's document carries the rate of "
       "its VAT"},
  };
  for (const sample_test::RefusedEdit& c : cases) {
    Sandbox sb;
    fs::path examples = sb.root() / "examples";
    fs::copy(source_dir() / "examples" / "sample", examples);
    sample_test::expect_refused(sb, examples, c);
  }
}

// A name of as many characters as its field, Ş Ţ Ă Â Î among them (more
// bytes in UTF-8 than the field's 40), is laid whole in code page 852.
TEST(SampleUnit, ANameOfItsFieldsLengthWithDiacriticsIsLaidWhole) {
  Sandbox sb;
  fs::path examples = sb.root() / "examples";
  fs::copy(source_dir() / "examples" / "sample", examples);
  std::string text = read_file(examples / "customers.csv");
  ASSERT_NE(text.find("MAGAZIN CENTRAL DEMO SRL"), std::string::npos);
  text.replace(text.find("MAGAZIN CENTRAL DEMO SRL"), 24, "ŞANTIERUL ŢĂRII ÂNCĂ ÎNCĂ SRL DIN CLUJ-N");
  write_file(examples / "customers.csv", text);
  harness::Run r = sb.run(bin_dir() / "mksample", {"sample", examples.string(), (sb.root() / "unit").string()});
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const std::string customers = read_file(sb.root() / "unit" / "CST5" / "DEMO" / "26CLDEMO.HHH");
  EXPECT_NE(customers.find("\xB8" "ANTIERUL \xDD\xC6" "RII \xB6" "NC\xC6 \xD7" "NC\xC6 SRL DIN CLUJ-N"), std::string::npos);
}

// Every file under a folder with its bytes, the programs' holds aside.
std::map<std::string, std::string> files_under(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().string().find(".claims") == std::string::npos)
      out[e.path().string()] = read_file(e.path());
  return out;
}

// mksample lays a unit out again only while no program uses it: with the
// unit held by another (its readers' shared hold), it is refused, naming
// the unit, exit 1, and the unit's files stay as they were.
TEST(SampleUnit, AUnitInUseIsNotLaidOutAgain) {
  Sandbox sb;
  fs::path examples = sb.root() / "examples";
  fs::copy(source_dir() / "examples" / "sample", examples);
  const fs::path unit = sb.root() / "unit";
  ASSERT_EQ(sb.run(bin_dir() / "mksample", {"sample", examples.string(), unit.string()}).exit_code, 0);
  auto files = [&] { return files_under(unit); };
  // Laid again, the unit would change: one more customer document.
  write_file(examples / "sales.csv", read_file(examples / "sales.csv") + "\nCF;1;20;1;1;7001;1;1;100.00;21\n");
  const auto before = files();
  const fs::path data = unit / "GLX70" / "DEMO";
  fs::create_directories(data / ".claims");
  write_file(data / ".claims" / "UNIT-DEMO", "");
  {
    harness::ReaderLock reader(data / ".claims" / "UNIT-DEMO");
    harness::Run r = sb.run(bin_dir() / "mksample", {"sample", examples.string(), unit.string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.stderr_text.find("Unitatea DEMO este folosita de alt program."), std::string::npos) << r.stderr_text;
    EXPECT_EQ(files(), before);
  }
  ASSERT_EQ(sb.run(bin_dir() / "mksample", {"sample", examples.string(), unit.string()}).exit_code, 0);
  EXPECT_NE(files(), before);
}

// The README's own command in a shared root (no drive variable): a link
// at a folder of the target (GLX70 a colleague's link to another unit) is
// refused, naming it, before anything is read or written there; the unit
// behind it keeps every file as it was.
TEST(SampleUnit, ALinkAtAFolderOfTheTargetIsRefusedBeforeAnythingIsWritten) {
  Sandbox sb;
  const fs::path examples = source_dir() / "examples" / "sample";
  const fs::path theirs = sb.root() / "theirs", shared = sb.root() / "shared";
  ASSERT_EQ(sb.run(bin_dir() / "mksample", {"sample", examples.string(), theirs.string()}).exit_code, 0);
  const auto before = files_under(theirs);
  fs::create_directories(shared);
  fs::create_directory_symlink(theirs / "GLX70", shared / "GLX70");
  harness::Run r = sb.run(bin_dir() / "mksample", {"sample", examples.string(), shared.string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.stderr_text.find((shared / "GLX70").string() + " este o legatura"), std::string::npos) << r.stderr_text;
  EXPECT_EQ(files_under(theirs), before);
}

// mksample lays a unit again only after a cumulation into it stopped in
// its renames is finished: the journal's renames done first (the screen
// says so), then the unit laid whole over them, the journal and the files
// kept beside gone. A journal naming anything but the unit's files is
// refused, naming it, and nothing is written.
TEST(SampleUnit, ACumulationStoppedInItsRenamesIsFinishedBeforeTheUnitIsLaidAgain) {
  Sandbox sb;
  fs::path examples = sb.root() / "examples";
  fs::copy(source_dir() / "examples" / "sample", examples);
  std::string ini = read_file(examples / "unit.ini");
  ini.replace(ini.find("code = DEMO"), 11, "code = 0001");
  write_file(examples / "unit.ini", ini);
  const fs::path unit = sb.root() / "unit", data = unit / "GLX70" / "0001";
  ASSERT_EQ(sb.run(bin_dir() / "mksample", {"sample", examples.string(), unit.string()}).exit_code, 0);
  auto files = [&] { return files_under(unit); };
  const auto laid = files();
  const fs::path archive = data / "26AA0001.BAL";
  ASSERT_TRUE(fs::exists(archive));
  const std::string d = data.string() + "/";
  for (const bool foreign : {true, false}) {
    SCOPED_TRACE(foreign ? "a line outside the unit" : "a cumulation's journal");
    // As a cumulation killed after its journal leaves it: the new archive
    // beside the old one, kept under a second name.
    write_file(data / "26AA0001.BAL.new-77", "cumulated archive");
    fs::create_hard_link(archive, data / "26AA0001.BAL.old-77");
    const std::string line = foreign ? (sb.root() / "victim").string() + "\t-\t-"
                                     : d + "26AA0001.BAL\t" + d + "26AA0001.BAL.new-77\t" + d + "26AA0001.BAL.old-77";
    write_file(sb.root() / "victim", "victim");
    write_file(data / "CUMU0001.JRN", "CUMULARE 1\n" + line + "\nSFARSIT\n");
    const auto before = files();
    harness::Run r = sb.run(bin_dir() / "mksample", {"sample", examples.string(), unit.string()});
    if (foreign) {
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_NE(r.stderr_text.find("CUMU0001.JRN nu este al unei cumulari in unitatea 0001: randul 2"),
                std::string::npos)
          << r.stderr_text;
      EXPECT_EQ(files(), before);
      EXPECT_EQ(read_file(sb.root() / "victim"), "victim");
      fs::remove(data / "CUMU0001.JRN");
      fs::remove(data / "26AA0001.BAL.new-77");
      fs::remove(data / "26AA0001.BAL.old-77");
      continue;
    }
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_NE(r.stdout_text.find("Inlocuirea a fost terminata acum"), std::string::npos) << r.stdout_text;
    EXPECT_EQ(files(), laid);
  }
}

// The files of a laid root as the programs read them: what a stopped run
// leaves beside them (staged, kept and partial copies) aside.
// The copies a stopped run left below `root`: staged, kept or partial.
std::vector<std::string> copies_below(const fs::path& root) {
  std::vector<std::string> copies;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && (name.find(".new-") != std::string::npos || name.find(".old-") != std::string::npos ||
                                name.find(".partial") != std::string::npos))
      copies.push_back(fs::relative(e.path(), root).string());
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

std::map<std::string, std::string> read_as_laid(const fs::path& root) {
  std::map<std::string, std::string> files = files_below(root);
  std::erase_if(files, [](const auto& f) {
    const std::string name = fs::path(f.first).filename().string();
    return name.find(".new-") != std::string::npos || name.find(".old-") != std::string::npos ||
           name.find(".partial") != std::string::npos;
  });
  return files;
}

// A unit laid over an existing one (three months instead of four, one
// sale more) by a run stopped outright (as kill -9 or a power cut would) before
// one durable step after another: with no journal standing it is the
// earlier unit or the new one, whole; with the laying's journal standing
// the hub refuses it, naming the journal and saying to lay it again, and
// changes nothing. The next laying finishes whole, nothing left beside.
TEST(SampleUnit, AUnitLaidOverAnotherStoppedAnywhereIsEitherWholeOrRefusedUntilLaidAgain) {
  Sandbox sb;
  const fs::path examples = sb.root() / "examples";
  fs::copy(source_dir() / "examples" / "sample", examples);
  const fs::path earlier = sb.root() / "earlier", laid = sb.root() / "laid";
  const std::string ini = read_file(examples / "unit.ini");
  std::string four = ini;
  write_file(examples / "unit.ini", four.replace(four.find("months = 3"), 10, "months = 4"));
  ASSERT_EQ(sb.run(bin_dir() / "mksample", {"sample", examples.string(), earlier.string()}).exit_code, 0);
  write_file(examples / "unit.ini", ini);
  write_file(examples / "sales.csv", read_file(examples / "sales.csv") + "\nCF;1;20;1;1;7001;1;1;100.00;21\n");
  auto lay = [&](const fs::path& root) { return sb.run(bin_dir() / "mksample", {"sample", examples.string(), root.string()}); };
  ASSERT_EQ(lay(laid).exit_code, 0);
  const auto before = files_below(earlier), after = files_below(laid);
  ASSERT_NE(before, after);
  sb.set_env("DRIVE_C", "");
  sb.set_env("JAVA", (sb.root() / "no-java").string());
  int refused = 0, whole = 0;
  // Every 53rd of the laying's durable steps (about 400), from the first
  // staged file to the journal's removal: the first third stages, the
  // rest renames under the journal.
  for (int step = 1;; step += 53) {
    SCOPED_TRACE("stopped before durable step " + std::to_string(step));
    const fs::path unit = sb.root() / ("cut" + std::to_string(step));
    fs::copy(earlier, unit, fs::copy_options::recursive);
    sb.set_env("SUITE_FAIL_WRITES_PROGRAM", "mksample");
    sb.set_env("SUITE_CUT_AT", std::to_string(step));
    const harness::Run cut = lay(unit);
    sb.set_env("SUITE_CUT_AT", "");
    if (cut.exit_code == 0) {
      EXPECT_EQ(files_below(unit), after);
      break;
    }
    ASSERT_EQ(cut.exit_code, -1) << cut.stderr_text;
    if (!fs::exists(unit / "GLX70" / "DEMO" / "CUMUDEMO.JRN")) {
      ++whole;
      const auto now = read_as_laid(unit);
      EXPECT_TRUE(now == before || now == after) << "the files of two layings, no journal to say so";
      // What the stopped laying staged, in the unit's folders and beside
      // the register of firms on VAT on collection, is cleared by the next
      // program of the unit and named.
      const bool staged = !copies_below(unit).empty();
      sb.set_env("DRIVE_C", unit.string());
      const harness::Run hub = sb.run(bin_dir() / "dchubk26", {"x", "DEMO0326001C:\\GLX70\\DEMO\\"}, "x0");
      EXPECT_EQ(copies_below(unit), std::vector<std::string>{});
      EXPECT_EQ(harness::screens_show(hub, "Ramas de la un program oprit"), staged) << hub.screens.front().text();
    } else {
      ++refused;
      const auto mixed = files_below(unit);
      sb.set_env("DRIVE_C", unit.string());
      const harness::Run hub = sb.run(bin_dir() / "dchubk26", {"x", "DEMO0326001C:\\GLX70\\DEMO\\"}, "0");
      EXPECT_EQ(hub.exit_code, 1);
      std::string shown = hub.last().text();
      std::replace(shown.begin(), shown.end(), '\n', ' ');
      EXPECT_NE(shown.find("Generarea unitatii DEMO de catre mksample fusese oprita in timpul inlocuirii fisierelor"
                           " (C:\\GLX70\\DEMO\\CUMUDEMO.JRN)"),
                std::string::npos)
          << shown;
      EXPECT_NE(shown.find("Generati unitatea din nou cu mksample"), std::string::npos) << shown;
      EXPECT_EQ(files_below(unit), mixed);
      const harness::Run next = lay(unit);
      ASSERT_EQ(next.exit_code, 0) << next.stderr_text;
      EXPECT_NE(next.stdout_text.find("generarea unitatii DEMO fusese oprita"), std::string::npos) << next.stdout_text;
      EXPECT_EQ(files_below(unit), after);
    }
    fs::remove_all(unit);
  }
  EXPECT_GE(refused, 3);
  EXPECT_GE(whole, 2);
}

// mksample lays the declaration record of the edition that serves the
// unit's year and last month, and that period's editor and hub open it:
// the editor keeps no copy of another edition's record, the hub shows its
// menu.
TEST(SampleUnit, EachEditionOfTheEditorAndTheHubOpensTheSampleOfItsYear) {
  const struct {
    int year, months;  // the unit's: January to `months`
    int month;         // the month the programs run for
    const char* editor;
    const char* hub;
    uint64_t length;  // the edition's record
  } cases[] = {
      {2024, 3, 3, "identc25", "dchubk24", 22836},
      {2025, 3, 1, "identc25", "dchubk24", 22836},
      {2025, 9, 9, "identcz5", "dchubk25", 23700},
      {2026, 3, 3, "identc26", "dchubk26", 22740},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
    Sandbox sb;
    fs::path examples = sb.root() / "examples";
    fs::copy(source_dir() / "examples" / "sample", examples);
    std::string ini = read_file(examples / "unit.ini");
    ini.replace(ini.find("year = 2026"), 11, "year = " + std::to_string(c.year));
    ini.replace(ini.find("months = 3"), 10, "months = " + std::to_string(c.months));
    write_file(examples / "unit.ini", ini);
    fs::path unit = sb.root() / "unit";
    ASSERT_EQ(sb.run(bin_dir() / "mksample", {"sample", examples.string(), unit.string()}).exit_code, 0);
    char yy[8];
    std::snprintf(yy, sizeof yy, "%02d", c.year % 100);
    fs::path record = unit / "GLX70" / "DEMO" / (std::string(yy) + "XXDEMO.BAL");
    EXPECT_EQ(fs::file_size(record), c.length);

    sb.set_env("DRIVE_C", unit.string());
    sb.set_env("JAVA", (sb.root() / "no-java").string());
    char params[40];
    std::snprintf(params, sizeof params, "DEMO%02d%s001C:\\GLX70\\DEMO\\", c.month, yy);
    harness::Run hub = sb.run(bin_dir() / c.hub, {"x", params}, "0");
    EXPECT_EQ(hub.exit_code, 0) << hub.last().text();
    EXPECT_NE(hub.last().text().find("Optiune (0,1,3,4,5,6"), std::string::npos) << hub.last().text();
    harness::Run editor = sb.run(bin_dir() / c.editor, {"x", params}, "");
    EXPECT_NE(editor.last().text().find("DATE DE IDENTIFICARE A PLATITORULUI"), std::string::npos)
        << editor.last().text();
    for (const auto& e : fs::directory_iterator(record.parent_path()))
      EXPECT_EQ(e.path().filename().string().find(record.filename().string() + "."), std::string::npos)
          << e.path();  // no copy of a record of another edition kept
    EXPECT_EQ(fs::file_size(record), c.length);
  }
}

// One unit serves all of 2025 across its change of forms. A unit laid to
// July (its record in the January-July form, 22836 bytes) and one laid to
// September (its record in the August-December form, 23700 bytes, with
// January to July's in the earlier form's record 25XIDEMO.BAL beside it):
// August's editor carries the first into the later form (identification
// and obligations), keeping the earlier record beside it byte for byte;
// July's editor and hub still serve July afterwards, reading the earlier
// form's record, and August's hub the later one. A sale of 1,000.00 in
// July at the period's 19 % stands in July's D300 as row 9, 1,000 and 190;
// one in August at 21 % in August's as row 9, 1,000 and 210.
TEST(SampleUnit, OneUnitServesAllOf2025AcrossItsChangeOfForms) {
  for (int months : {7, 9}) {
    SCOPED_TRACE(months);
    Sandbox sb;
    fs::path examples = sb.root() / "examples";
    fs::copy(source_dir() / "examples" / "sample", examples);
    std::string ini = read_file(examples / "unit.ini");
    ini.replace(ini.find("year = 2026"), 11, "year = 2025");
    ini.replace(ini.find("months = 3"), 10, "months = " + std::to_string(months));
    write_file(examples / "unit.ini", ini);
    std::string sales = read_file(examples / "sales.csv") + "CF;7;10;3;1;1071;1;1;1000.00;21\n";
    if (months >= 8) sales += "CF;8;10;3;1;1081;1;1;1000.00;21\n";
    write_file(examples / "sales.csv", sales);
    fs::path unit = sb.root() / "unit";
    ASSERT_EQ(sb.run(bin_dir() / "mksample", {"sample", examples.string(), unit.string()}).exit_code, 0);
    const fs::path data = unit / "GLX70" / "DEMO";
    const fs::path record = data / "25XXDEMO.BAL", earlier = data / "25XIDEMO.BAL";
    sb.set_env("DRIVE_C", unit.string());
    sb.set_env("JAVA", (sb.root() / "no-java").string());
    auto params = [](int month) {
      char p[40];
      std::snprintf(p, sizeof p, "DEMO%02d25001C:\\GLX70\\DEMO\\", month);
      return std::string(p);
    };
    if (months == 7) {
      ASSERT_EQ(fs::file_size(record), 22836u);
      EXPECT_FALSE(fs::exists(earlier));
      const std::string laid = read_file(record);
      harness::Run carry = sb.run(bin_dir() / "identcz5", {"x", params(8)}, "k");
      EXPECT_NE(carry.screens.front().text().find("Fisier 25XXDEMO.BAL: trecut in editia august-decembrie 2025"),
                std::string::npos)
          << carry.screens.front().text();
      ASSERT_EQ(fs::file_size(record), 23700u);
      EXPECT_EQ(read_file(earlier), laid);
      EXPECT_EQ(read_file(record).substr(0, 332), laid.substr(0, 332));
    } else {
      EXPECT_EQ(fs::file_size(record), 23700u);
      EXPECT_EQ(fs::file_size(earlier), 22836u);
      // Without the earlier form's record, July's editor makes it from the
      // year's: its identification and obligations, the year's record
      // left as it was.
      const std::string laid = read_file(earlier), year_record = read_file(record);
      fs::remove(earlier);
      sb.run(bin_dir() / "identc25", {"x", params(7)}, "");
      ASSERT_TRUE(fs::exists(earlier));
      EXPECT_EQ(fs::file_size(earlier), 22836u);
      EXPECT_EQ(read_file(earlier).substr(0, 332), year_record.substr(0, 332));
      EXPECT_EQ(read_file(record), year_record);
      write_file(earlier, laid);
    }
    const std::string after_carry = read_file(earlier);
    // July after August: its editor opens July's record, and its hub
    // writes July's D300 from it.
    harness::Run editor = sb.run(bin_dir() / "identc25", {"x", params(7)}, "");
    EXPECT_NE(editor.last().text().find("DATE DE IDENTIFICARE A PLATITORULUI"), std::string::npos)
        << editor.last().text();
    EXPECT_EQ(read_file(earlier), after_carry);
    for (int month : {7, 8}) {
      if (month == 8 && months < 8) continue;
      harness::Run hub = sb.run(bin_dir() / (month == 7 ? "dchubk24" : "dchubk25"), {"x", params(month)}, "1DA2NU0");
      EXPECT_EQ(hub.exit_code, 0) << hub.last().text();
      fs::path xml = unit / "XML" / "913572461" / (month == 7 ? "300_0725.xml" : "300_0825.xml");
      if (!fs::exists(xml)) xml = unit / "xml" / "913572461" / xml.filename();
      ASSERT_TRUE(fs::exists(xml)) << hub.last().text();
      const std::string text = read_file(xml);
      EXPECT_NE(text.find(month == 7 ? " R9_1='1000' R9_2='190'" : " R9_1='1000' R9_2='210'"), std::string::npos)
          << text;
    }
    harness::Run august = sb.run(bin_dir() / "dchubk25", {"x", params(8)}, "0");
    EXPECT_EQ(august.exit_code, 0) << august.last().text();
  }
}

// ADMIN.BAL, the B900 program's list of administrative units: made from a
// table in its order, a unit without a fiscal code left out; a wrong row
// is refused naming its line, and nothing is written then.
TEST(SampleUnit, TheListOfAdministrativeUnitsIsMadeFromATable) {
  Sandbox sb;
  const std::string head = "# units\ncounty;name;fiscal_code;note\n";
  write_file(sb.root() / "good.csv", head + "CJ;CLUJ-NAPOCA;4305857;x\nCJ;AITON;;x\nB;BUCURESTI;4267117;x\n");
  fs::path out = sb.root() / "ADMIN.BAL";
  harness::Run r = sb.run(bin_dir() / "mksample", {"admin", (sb.root() / "good.csv").string(), out.string()});
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_NE(r.stdout_text.find("2 administrative units"), std::string::npos) << r.stdout_text;
  EXPECT_NE(r.stdout_text.find("1 without a fiscal code left out"), std::string::npos) << r.stdout_text;
  const std::string bytes = read_file(out);
  ASSERT_EQ(bytes.size(), 2u * 28u);
  EXPECT_EQ(bytes.substr(0, 24), "CJCLUJ-NAPOCA           ");
  EXPECT_EQ(bytes.substr(24, 4), std::string("\xC1\xB3\x41\x00", 4));  // 4305857
  EXPECT_EQ(bytes.substr(28, 24), "B BUCURESTI             ");

  struct Case {
    const char* row;
    const char* why;
  } const cases[] = {
      {"CJ;CLUJ-NAPOCA;4305858;x", "good.csv:3: fiscal code 4305858 fails its check digit"},
      {"XX;NICAIERI;4305857;x", "good.csv:3: county XX names no county"},
      {"CJ;UN NUME MAI LUNG DE DOUAZECI;4305857;x", "good.csv:3: the name is longer than 22 characters"},
      {"CJ;CLUJ;4305857;x\nCJ;NAPOCA;4305857;x", "good.csv:4: fiscal code 4305857 comes twice"},
      {"CJ;ESPA\xC3\x91" "A;;x", "good.csv:3: a character code page 852 lacks"},  // Ñ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    write_file(sb.root() / "good.csv", head + c.row + "\n");
    fs::path none = sb.root() / "none.BAL";
    harness::Run bad = sb.run(bin_dir() / "mksample", {"admin", (sb.root() / "good.csv").string(), none.string()});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.stderr_text.find(c.why), std::string::npos) << bad.stderr_text;
    EXPECT_FALSE(fs::exists(none));
  }
}

// The build's ADMIN.BAL beside the programs holds Cluj-Napoca, the sample
// unit's town, with its fiscal code.
TEST(SampleUnit, TheBuildPutsTheListOfAdministrativeUnitsBesideThePrograms) {
  const std::string bytes = read_file(bin_dir() / "ADMIN.BAL");
  ASSERT_EQ(bytes.size() % 28, 0u);
  bool cluj = false;
  for (size_t at = 0; at < bytes.size(); at += 28)
    cluj = cluj || (bytes.substr(at, 24) == "CJCLUJ-NAPOCA           " &&
                    bytes.substr(at + 24, 4) == std::string("\xC1\xB3\x41\x00", 4));
  EXPECT_TRUE(cluj);
}

}  // namespace

namespace {

// The month's VAT return as the declaration record holds it, and the
// books' VAT turnovers (sample_probe vat).
std::string vat_return_of(Sandbox& sb, const fs::path& examples, int month) {
  fs::path root = sb.root() / "vat";
  harness::Run made = sb.run(bin_dir() / "mksample", {"sample", examples.string(), root.string()});
  EXPECT_EQ(made.exit_code, 0) << made.stderr_text;
  return sb.run(testbin_dir() / "sample_probe", {"vat", root.string(), "DEMO", "2026", std::to_string(month)})
      .stdout_text;
}

// January of the sample has rows 1 (goods to Germany), 3 (transport for
// the Swiss customer), 5 and 5.1 (the German supplier's goods, repeated in
// 18 and 18.1), 9, 10, 22, 23 and 26 (supplier 6 without VAT).
TEST(SampleUnit, TheVatReturnFollowsTheBooksForEveryRowItHas) {
  struct Case {
    const char* name;
    const char* variant;
    std::vector<std::string> rows;  // added to the sample's tables
    int month;
    const char* want;
  } const cases[] = {
      {"rates and operations",
       "sample",
       {"sales.csv:CF;1;10;3;1;1030;1;1;1000.00;9",      // row 11: 1,000.00 and 90.00
        "sales.csv:CF;1;11;6;1;1031;1;2;2000.00;0",      // services to Germany: rows 3 and 3.1
        "sales.csv:CF;1;12;7;1;1032;1;1;3000.00;0",      // goods exported: row 14
        "purchases.csv:1;13;5;1;90020;1;5;1000.00;21;0"},  // services from Germany: 7 and 7.1, 20 and 20.1
       1,
       // 17: bases 6,000 + 3,800 + 4,000 + 1,000 + 24,420 + 3,000 + 1,000 +
       // 3,000; VAT 840 + 210 + 5,128 (5,128.20) + 330 + 90. 27: bases
       // 4,000 + 1,000 + 21,240 + 2,500; VAT 840 + 210 + 4,460 (4,460.40) +
       // 275: the 850.00 (178.50) of invoice 260110, of a supplier under VAT
       // on collection, is deducted when paid, in February. The books: 4426
       // takes the purchases' VAT, 4427 the sales' and the self-assessed, to
       // the ban.
       "1 6000 0\n3 3800 0\n3_1 2000 0\n5 4000 840\n5_1 4000 840\n7 1000 210\n7_1 1000 210\n9 24420 5128\n"
       "10 3000 330\n11 1000 90\n14 3000 0\n17 46220 6598\n18 4000 840\n18_1 4000 840\n20 1000 210\n20_1 1000 210\n"
       "22 21240 4460\n23 2500 275\n26 1500 0\n27 28740 5785\n28 0 5785\n32 0 5785\n34 0 813\n37 0 813\n41 0 813\n"
       "books 4426 debit 5785.40\nbooks 4427 credit 6598.20\nend\n"},
      // The reverse charge's 5,000.00 at 21 % in 12 and 12.1, repeated in 26
      // and 26.1 (codes 25, 25_1); the sale's 3,000.00 in 13.
      {"reverse charge",
       "reverse_charge",
       {},
       1,
       "1 6000 0\n3 1800 0\n5 4000 840\n5_1 4000 840\n9 24420 5128\n10 3000 330\n12 5000 1050\n12_1 5000 1050\n"
       "13 3000 0\n17 47220 7348\n18 4000 840\n18_1 4000 840\n22 21240 4460\n23 2500 275\n25 5000 1050\n"
       "25_1 5000 1050\n26 1500 0\n27 32740 6625\n28 0 6625\n32 0 6625\n34 0 723\n37 0 723\n41 0 723\n"
       "books 4426 debit 6625.40\nbooks 4427 credit 7348.20\nend\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    fs::path examples = sb.root() / "examples";
    fs::create_directories(examples);
    fs::copy(source_dir() / "examples" / "sample", examples / "sample");
    if (std::string(c.variant) != "sample") fs::copy(source_dir() / "examples" / c.variant, examples / c.variant);
    for (const std::string& row : c.rows) {
      fs::path file = examples / c.variant / row.substr(0, row.find(':'));
      write_file(file, read_file(file) + row.substr(row.find(':') + 1) + "\n");
    }
    EXPECT_EQ(vat_return_of(sb, examples / c.variant, c.month), c.want);
  }
}

// Under VAT on collection the return takes a sale's VAT when it is
// collected: February holds invoice 1003 of January (2,200.00 and 462.00),
// received on 18.02, and not 1009 of February (2,500.00 and 525.00), not
// yet received: row 9 is the sample's 25,180.00 and 5,287.80, less 1009,
// plus 1003: 24,880.00 and 5,224.80.
TEST(SampleUnit, TheVatReturnTakesAVatOnCollectionWhenItIsCollected) {
  Sandbox sb;
  std::string got = vat_return_of(sb, source_dir() / "examples" / "collection", 2);
  EXPECT_NE(got.find("\n9 24880 5225\n"), std::string::npos) << got;
}

// The reverse-charge lines carry their product: the wheat of
// examples/reverse_charge (D394 code 1001) is row 1 of the VAT programs'
// product table, in the supplier line's byte 64 and the invoice line's
// byte 47; every other line holds 0 there. A reverse-charge line without
// a code, with a code the D394 does not take between VAT payers (34 "Alte
// bunuri", which the base writes for a line without one), or a code on
// another line is refused, naming the row.
TEST(SampleUnit, ReverseChargeLinesCarryTheirProductCode) {
  {
    Sandbox sb;
    fs::path examples = sb.root() / "examples";
    fs::create_directories(examples);
    for (const char* f : {"sample", "reverse_charge"}) fs::copy(source_dir() / "examples" / f, examples / f);
    fs::path root = sb.root() / "unit";
    harness::Run made = sb.run(bin_dir() / "mksample", {"sample", (examples / "reverse_charge").string(), root.string()});
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    const std::string ff = read_file(root / "SPL5" / "DEMO" / "26FFDEMO.F01");
    const std::string cf = read_file(root / "CST5" / "DEMO" / "26CFDEMO.F01");
    ASSERT_EQ(ff.size() % sizeof(supplier_document), 0u);
    ASSERT_EQ(cf.size() % sizeof(customer_invoice), 0u);
    int reverse = 0;
    for (size_t at = 0; at < ff.size(); at += sizeof(supplier_document)) {
      supplier_document d;
      std::memcpy(&d, ff.data() + at, sizeof d);
      EXPECT_EQ(d.external_vat_code, d.reverse_charge ? 1 : (d.supplier_code == 5 ? 21 : 0)) << d.document_number;
      reverse += d.reverse_charge != 0;
    }
    for (size_t at = 0; at < cf.size(); at += sizeof(customer_invoice)) {
      customer_invoice d;
      std::memcpy(&d, cf.data() + at, sizeof d);
      EXPECT_EQ(d.product_code, d.reverse_charge ? 1 : 0) << d.document_number;
      if (d.reverse_charge) {
        EXPECT_EQ(d.customer_code, 1);  // registered for VAT
      }
      reverse += d.reverse_charge != 0;
    }
    EXPECT_EQ(reverse, 2);
  }
  const sample_test::RefusedEdit cases[] = {
      {"purchases.csv", "5000.00;21;0;1;1001", "5000.00;21;0;1;",
       "purchases.csv:26: a reverse-charge line carries its product_code"},
      {"sales.csv", "3000.00;21;1;1001", "3000.00;21;1;34",
       "sales.csv:27: product_code 34 is not a reverse-charge product the D394 takes between VAT payers"},
      {"sales.csv", "3000.00;21;1;1001", "3000.00;21;1;1006",
       "sales.csv:27: product_code 1006 is not a reverse-charge product"},
      {"sales.csv", "12000.00;21;0;", "12000.00;21;0;1001", "sales.csv:6: product_code is for a reverse-charge line"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    fs::path examples = sb.root() / "examples";
    fs::create_directories(examples);
    for (const char* f : {"sample", "reverse_charge"}) fs::copy(source_dir() / "examples" / f, examples / f);
    sample_test::expect_refused(sb, examples / "reverse_charge", c);
  }
}

}  // namespace
