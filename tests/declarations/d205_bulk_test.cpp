// The D205 editor's commands over the whole list: modify and delete from
// the browse screens, the bulk operations on one income type, the tax
// check, the take-over of last year's list and the control listing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "tests/declarations/d205_unit.h"
#include "toolkit/choices.h"

namespace {

using namespace d205_test;
using harness::Sandbox;
using builders::BeneficiaryValues;

constexpr double kA = 2900202123455, kB = 1750315400014, kC = 1960707440035;

void lay(Sandbox& sb, const std::vector<BeneficiaryValues>& rows) {
  lay_unit(sb);
  builders::write_beneficiaries(unit_files(sb, 2026), rows);
}

// Ana's dividends (type 8) and Bogdan's interest (type 9): the control
// listing's records.
void lay_two_types(Sandbox& sb) {
  lay(sb, {{.income_type = 8, .cnp = kA, .name = "Ana", .first_amount = 5000, .second_amount = 4000, .base = 4000,
            .tax = 640},
           {.income_type = 9, .cnp = kB, .name = "Bogdan", .first_amount = 70, .second_amount = 30, .base = 40,
            .tax = 4}});
}

harness::Run run(Sandbox& sb, const std::string& keys) {
  sb.set_env("VWR", recorder(sb, "viewer").string());
  return sb.run_deliverable("ben20526", {"x", params(12)}, keys);
}

std::vector<beneficiary_record> file_of(Sandbox& sb) { return builders::read_beneficiaries(beneficiary_file(sb, 2026)); }

TEST(D205Bulk, ARecodeThatWouldGiveAPersonTwoRecordsIsRefused) {
  Sandbox sb;
  lay(sb, {{.income_type = 9, .cnp = kA, .name = "Ana"}, {.income_type = 16, .cnp = kA, .name = "Ana"},
           {.income_type = 9, .cnp = kB, .name = "Bogdan"}});
  harness::Run r = run(sb, "RT09\r16\r TP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Au deja taxa 16:"));
  EXPECT_TRUE(shown(r, "2900202123455 Ana"));
  EXPECT_TRUE(shown(r, "Nu s-a modificat taxa din 9 in 16."));
  std::vector<beneficiary_record> f = file_of(sb);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].income_type, 9);
  EXPECT_EQ(f[1].income_type, 9);
  EXPECT_EQ(f[2].income_type, 16);
}

TEST(D205Bulk, RecodeDeleteAndCancelChangeEveryRecordOfTheType) {
  Sandbox sb;
  lay(sb, {{.income_type = 9, .cnp = kA, .name = "Ana", .base = 10, .tax = 1},
           {.income_type = 9, .cnp = kB, .name = "Bogdan", .base = 20, .tax = 2},
           {.income_type = 16, .cnp = kC, .name = "Cornel", .base = 30, .tax = 3}});
  // 9 into 11; the amounts of 16 cancelled; then 11 deleted.
  harness::Run r = run(sb, "RT09\r11\r AT16\r ST11\r TP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "S-a modificat taxa 9 in 11 la 2 persoane."));
  EXPECT_TRUE(shown(r, "S-au anulat sumele la o persoana."));
  EXPECT_TRUE(shown(r, "S-a sters taxa 11 de la 2 persoane."));
  std::vector<beneficiary_record> f = file_of(sb);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].income_type, 16);
  EXPECT_EQ(double{f[0].base}, 0.0);
  EXPECT_EQ(double{f[0].tax}, 0.0);
}

TEST(D205Bulk, TheTaxCheckUsesTheDividendRateForDividendsAndTenPercentForTheRest) {
  Sandbox sb;
  lay(sb, {{.income_type = 8, .cnp = kA, .name = "Ana", .base = 1000, .tax = 100},     // 16 %: 160
           {.income_type = 9, .cnp = kA, .name = "Ana", .base = 1000, .tax = 100},     // right
           {.income_type = 18, .cnp = kB, .name = "Bogdan", .base = 1000, .tax = 1},   // not checked
           {.income_type = 29, .cnp = kC, .name = "Cornel", .base = 100, .tax = 5}});  // 10 %: 10
  harness::Run r = run(sb, "VI   TP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Taxa 08 2900202123455 16 % x 1000 = 160 diferit de 100 Ana"));
  EXPECT_TRUE(shown(r, "Taxa 29 1960707440035 10 % x 100 = 10 diferit de 5 Cornel"));
  EXPECT_FALSE(shown(r, "Taxa 09"));
  EXPECT_FALSE(shown(r, "Taxa 18"));
  EXPECT_TRUE(shown(r, "Aveti 2 neconcordante de impozit."));
}

TEST(D205Bulk, ModifyChangesTheNameAndDeleteDropsTheMarkedRecord) {
  Sandbox sb;
  lay(sb, {{.income_type = 9, .cnp = kA, .name = "Ana"}, {.income_type = 9, .cnp = kB, .name = "Bogdan"}});
  // MI: Enter on Ana, a new name, the rest kept; Esc. SI: D on Ana
  // (first by name), Esc. TP.
  harness::Run r = run(sb, "MI\rana maria\r\r\r\r\r\r\x1bSID\x1bTP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<beneficiary_record> f = file_of(sb);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(std::string(f[0].name, 6), "Bogdan");
  EXPECT_TRUE(shown(r, "Ana Maria"));
}

TEST(D205Bulk, TakeOverCopiesLastYearsValidRecordsAndKeepsThisYearsFile) {
  Sandbox sb;
  lay(sb, {{.income_type = 9, .cnp = kC, .name = "Actual"}});
  builders::write_beneficiaries(unit_files(sb, 2025),
                                {{.income_type = 9, .cnp = kA, .name = "Ana", .base = 7},
                                 {.income_type = 9, .cnp = 0, .name = "Fara cod"}});
  harness::Run r = run(sb, "PI ");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Reveniti in program pentru modificari !"));
  std::vector<beneficiary_record> f = file_of(sb);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(double{f[0].cnp}, kA);
  EXPECT_EQ(double{f[0].base}, 7.0);
  EXPECT_EQ(harness::read_file(unit_dir(sb) / "26IGDEMO.OLD").size(), 92u);
}

TEST(D205Bulk, TheControlListingTotalsEachTypeAndLeavesDividendAmountsOut) {
  Sandbox sb;
  lay_two_types(sb);
  // LC: both types (D, D), details too (N), the default rows per page,
  // the viewer; after it, go on appending to the listing (2), so that
  // the file still holds it; TP.
  harness::Run r = run(sb, "LCDDN\re2TP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string l = harness::read_file(sb.work_dir() / "L.LST");
  // The widths: Nrcrt 5, Taxa 4, CNP 13, Er 2, name 15, Castig 6,
  // Cheltuieli 10, Baza 5, Impozit 7.
  const std::string V = "\xB3";
  for (const std::string& want :
       {V + "    1" + V + " 08 " + V + "2900202123455" + V + "  " + V + "Ana            " + V + " 5.000" + V +
            "     4.000" + V + "4.000" + V + "    640" + V,
        // Type 8's first two amounts are left out of its totals.
        V + "    1" + V + "    " + V + "             " + V + "  " + V + " Total taxa 08 " + V + "      " + V +
            "          " + V + "4.000" + V + "    640" + V,
        V + "    2" + V + "    " + V + "             " + V + "  " + V + " TOTAL GENERAL " + V + "    70" + V +
            "        30" + V + "4.040" + V + "    644" + V})
    EXPECT_NE(l.find(want), std::string::npos) << want << "\n" << plat::cp852_to_utf8(l);
}

// "Numai totalul" shows D, which Enter takes, here after a key it
// refuses: the listing holds the totals and no detail line.
TEST(D205Bulk, TheControlListingTakesTotalsOnlyOnEnter) {
  Sandbox sb;
  lay_two_types(sb);
  harness::Run r = run(sb, "LCDDx\r\re2TP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(harness::noted(r, kAnswerDN));
  std::string l = harness::read_file(sb.work_dir() / "L.LST");
  EXPECT_NE(l.find(" Total taxa 08 "), std::string::npos) << plat::cp852_to_utf8(l);
  EXPECT_NE(l.find(" TOTAL GENERAL "), std::string::npos) << plat::cp852_to_utf8(l);
  EXPECT_EQ(l.find("Ana"), std::string::npos) << plat::cp852_to_utf8(l);
}

TEST(D205Bulk, AnIncomeTypeTheDeclarationDoesNotKnowIsRefusedWhenTheFileIsRead) {
  // Past type 29 the per-type tables end; below it, a type other than the
  // nine has no line in the listing or the declaration: such a file is
  // refused before any listing or declaration, this year's and last
  // year's alike.
  struct Case {
    uint8_t type;
    int year;
    const char* keys;
    const char* file;
  } const cases[] = {{30, 2026, "LCDDN\re2TP", "26IGDEMO.BAL"},  {255, 2026, "LCDDN\re2TP", "26IGDEMO.BAL"},
                     {40, 2025, "PI ", "25IGDEMO.BAL"},           {7, 2026, "SDNU TP", "26IGDEMO.BAL"},
                     {1, 2026, "LCDDN\re2TP", "26IGDEMO.BAL"},   {28, 2026, "SDNU TP", "26IGDEMO.BAL"},
                     {10, 2025, "PI ", "25IGDEMO.BAL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.keys);
    Sandbox sb;
    lay(sb, {});
    builders::write_beneficiaries(unit_files(sb, c.year),
                                  {{.income_type = 9, .cnp = kA, .name = "Ana", .base = 40, .tax = 4},
                                   {.income_type = c.type, .cnp = kB, .name = "Bogdan", .base = 10, .tax = 1}});
    fs::path f = beneficiary_file(sb, c.year);
    std::string before = harness::read_file(f);
    harness::Run r = run(sb, c.keys);
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    EXPECT_TRUE(shown(r, std::string("Fisier ") + c.file + " corupt: inregistrarea 2 are tipul de venit " +
                             std::to_string(c.type) + "."))
        << r.last().text();
    EXPECT_EQ(harness::read_file(f), before);
    EXPECT_FALSE(fs::exists(sb.work_dir() / "L.LST"));
    EXPECT_FALSE(fs::exists(xml_dir(sb) / "205_2026.xml"));
  }
}

}  // namespace
