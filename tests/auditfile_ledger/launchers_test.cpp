// The D406 launchers, end to end: each runs from a folder of stub pieces
// that log the name they were started under and their arguments.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "auditfile/ledger/pipeline.h"
#include "builders/declaration_files.h"
#include "tests/auditfile_ledger/unit_builder.h"
#include "toolkit/shared.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = harness::fs;
using harness::Sandbox;
using ledger_test::params;

// The tests fill this by position as well as by name, as in {c.edition, c.vat_period, length}, so
// the order of the fields is part of its use.
struct Unit {
  const DeclarationEdition* edition = &decl_2026;
  // In the cases below 1 is a unit that files monthly, 0 and 3 are units that file by quarter.
  uint8_t vat_period = 1;
  int declaration_length = -1;  // another length than the edition's
  // 257 is the length the launchers accept; another value makes lay_unit cut or extend the header
  // file.
  int header_length = 257;
};

// Translates the few settings of Unit into the shared UnitValues and lays the files. The header is
// resized last, since it must exist before its length can be spoilt.
void lay_unit(Sandbox& sb, int year, const Unit& u) {
  ledger_test::UnitValues v;
  v.year = year;
  v.edition = u.edition;
  v.declaration_length = u.declaration_length;
  v.declaration.vat_period = u.vat_period;
  ledger_test::lay_unit(sb, v);
  if (u.header_length != 257) fs::resize_file(ledger_test::unit_dir(sb) / "ANTEDEMO.BAL", u.header_length);
}

using harness::lay_programs;

std::vector<std::string> logged(Sandbox& sb) { return harness::stub_log(sb); }

// The order is the expected order of starting: the log is compared with this list as a whole, so
// moving a name changes what the tests demand.
const std::vector<std::string> kMonthlyC = {"audflcl1", "audfcsn",  "audfspn",  "audflcl2", "audfcsn2", "audfspn2",
                                            "audfcsn0", "audfcsn1", "audfcsn3", "audfspn1", "audflcl3"};

// Builds the log lines expected from the stubs: name, drive, period. The launchers are started
// with x as their first argument, yet the pieces must receive C.
std::vector<std::string> with_args(const std::vector<std::string>& names, const std::string& p) {
  std::vector<std::string> v;
  for (const auto& n : names) v.push_back(n + " C " + p);
  return v;
}

// No keys are given: the run has to go through all eleven pieces and end by itself.
TEST(Launchers, runr426l_StartsTheElevenMonthlyPiecesInOrder) {
  Sandbox sb;
  lay_unit(sb, 2026, {});
  fs::path dir = lay_programs(sb, "runr426l", kMonthlyC);
  harness::Run r = sb.run(dir / "runr426l", {"x", params(1, 2026)});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(logged(sb), with_args(kMonthlyC, params(1, 2026)));
}

// A file without one of its sections is no D406: a missing piece ends the
// run there, named, with a code other than 0.
TEST(Launchers, runr426l_AMissingPieceEndsTheRun) {
  Sandbox sb;
  lay_unit(sb, 2026, {});
  // The first and the last piece are laid and the second, audfcsn, is not. With audflcl3 present,
  // a launcher that carried on past the gap would leave a second line in the log.
  fs::path dir = lay_programs(sb, "runr426l", {"audflcl1", "audflcl3"});
  harness::Run r = sb.run(dir / "runr426l", {"x", params(1, 2026)}, "k");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(logged(sb), with_args({"audflcl1"}, params(1, 2026)));
  std::string screen = r.last().text();
  // The gap is reported twice: with the name in capitals as an unrecognized command, then with the
  // name as the launcher spells it.
  EXPECT_NE(screen.find("AUDFCSN' is not recognized"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Programul audfcsn nu s-a incheiat."), std::string::npos) << screen;
  // With keys piped in, the error output names it too.
  EXPECT_NE(r.stderr_text.find("missing piece: audfcsn"), std::string::npos) << r.stderr_text;
}

TEST(Launchers, SequenceLaunchersStartTheGenerationOfThePeriod) {
  // The mixed case is deliberate: the stubs log the name they were started under, so AUDFLAL1 and
  // audflal3 must be spelled as the launcher spells them.
  const std::vector<std::string> monthly_a = {"AUDFLAL1", "audfcsn",  "audfspn",  "AUDFLAL2", "audfcsn2", "audfspn2",
                                              "audfcsn0", "audfcsn1", "audfcsn3", "audfspn1", "audflal3"};
  const std::vector<std::string> monthly_b = {"audflbl1", "audfcsn",  "audfspn",  "audflbl2", "audfcsn2", "audfspn2",
                                              "audfcsn0", "audfcsn1", "audfcsn3", "audfspn1", "audflbl3"};
  std::vector<std::string> quarterly_m = {
      "audflm01", "audfcs01", "audfsp01", "audflm02", "audfcs-2", "audfcs-1", "audfcs-0", "audfsp-2", "audfsp-1",
      "audfsp-0", "audfcs00", "audfcs_2", "audfcs_1", "audfcs_0", "audfcs!2", "audfcs!1", "audfcs!0", "audfsp00",
      "audfsp_2", "audfsp_1", "audfsp_0", "audflm00", "audflm_2", "audflm_1", "audflm_0"};
  // The L sequence is the M sequence with the sixth letter changed in the names that begin with
  // audflm: audflm01 becomes audfll01, while audfcs01 is shared and stays.
  std::vector<std::string> quarterly_l = quarterly_m;
  for (auto& n : quarterly_l)
    if (n.rfind("audflm", 0) == 0) n[5] = 'l';
  // The periods sit near the edges of the generations: July 2025 is still A's, August 2025 already
  // B's. The quarterly rows use both values, 3 and 0, that mark a unit filing by quarter.
  struct Case {
    const char* launcher;
    const DeclarationEdition* edition;
    int month, year;
    uint8_t vat_period;
    const std::vector<std::string>* pieces;
  } cases[] = {
      {"runr416l", &decl_2024_jul_2025, 7, 2025, 1, &monthly_a},
      {"runr416l", &decl_2024_jul_2025, 12, 2024, 1, &monthly_a},
      {"runr406l", &decl_aug_dec_2025, 8, 2025, 1, &monthly_b},
      {"runr406l", &decl_aug_dec_2025, 9, 2025, 1, &monthly_b},
      {"runr4162", &decl_2026, 6, 2026, 3, &quarterly_m},
      {"runr4062", &decl_aug_dec_2025, 12, 2025, 0, &quarterly_l},
  };
  // Checks the derived list before it is trusted as an expectation: the first name, and the last
  // of the 25 at index 24, in both spellings.
  ASSERT_EQ(quarterly_l[0], "audfll01");
  ASSERT_EQ(quarterly_l[24], "audfll_0");
  ASSERT_EQ(quarterly_m[24], "audflm_0");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.launcher) + " " + std::to_string(c.month) + "/" + std::to_string(c.year));
    Sandbox sb;
    lay_unit(sb, c.year, {c.edition, c.vat_period});
    // The pieces of all four sequences are laid in one folder. A launcher that picked the wrong
    // generation would then find its pieces and run, and the log would show which it chose.
    std::vector<std::string> all = monthly_a;
    all.insert(all.end(), monthly_b.begin(), monthly_b.end());
    all.insert(all.end(), quarterly_m.begin(), quarterly_m.end());
    all.insert(all.end(), quarterly_l.begin(), quarterly_l.end());
    fs::path dir = lay_programs(sb, c.launcher, all);
    harness::Run r = sb.run(dir / c.launcher, {"x", params(c.month, c.year)});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(logged(sb), with_args(*c.pieces, params(c.month, c.year)));
  }
}

// Each row breaks one condition: the filing frequency, the length of the declaration record or of
// the unit header, or the period the launcher serves. The refusal must come before any piece
// starts and, where another launcher serves the period, must name it.
TEST(Launchers, RefuseAUnitThatDoesNotFileForTheirPeriod) {
  struct Case {
    const char* launcher;
    int month;
    Unit unit;
    const char* message;
    // Null where no advice is expected. Otherwise these rows must follow the message directly: for
    // January 2026 on a quarterly unit they point to 03/2026, the month that ends its quarter.
    const char* serving = nullptr;  // the rows below it: what serves the period
  } cases[] = {
      {"runr406t", 5, {.vat_period = 0}, "Numai la trimestru", "Trimestrul lunii 05/2026 se face cu luna 06: DEMO0626"},
      {"runr4162", 11, {.vat_period = 3}, "Numai la trimestru", "Trimestrul lunii 11/2026 se face cu luna 12: DEMO1226"},
      {"runr406t", 6, {.vat_period = 1}, "Firma nu face SAFT trimestrial",
       "Firma face SAFT lunar.\nPentru 06/2026 folositi runr426l."},
      {"runr4061", 1, {.vat_period = 3}, "Firma nu face SAFT lunar",
       "Firma face SAFT trimestrial, cu ultima luna a trimestrului (03/2026).\nPentru 03/2026 folositi runr4162."},
      {"runr426l", 1, {.vat_period = 0}, "Firma nu face SAFT lunar"},
      {"runr4061", 1, {.declaration_length = 22739}, "Fisier 26XXDEMO.BAL corupt."},
      {"runr4062", 6, {.vat_period = 3}, "Programul runr4062 lucreaza pentru august-decembrie 2025."},
      {"runr426l", 1, {.header_length = 256}, "Fisier ANTEDEMO.BAL corupt (lg:256 # RCS:257)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.launcher) + " " + c.message);
    Sandbox sb;
    lay_unit(sb, 2026, c.unit);
    // The monthly pieces are laid for the quarterly launchers too; none of them is needed, as
    // nothing may be started.
    fs::path dir = lay_programs(sb, c.launcher, kMonthlyC);
    harness::Run r = sb.run(dir / c.launcher, {"x", params(c.month, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.screens.size(), 2u);  // the key of the message, then the end
    EXPECT_EQ(r.last().row(2), c.message);
    if (c.serving) {
      EXPECT_NE(r.last().text().find(std::string(c.message) + "\n" + c.serving), std::string::npos) << r.last().text();
    }
    // The stubs create the log when they run, so its absence shows that none did.
    EXPECT_FALSE(fs::exists(sb.root() / "log.txt"));
  }
}

// Of the keys 1, 8, x and 0, the first starts one piece, the next two start nothing and 0 leaves
// the menu with code 0.
TEST(Launchers, runr4061_MenuRunsOptionOneOnceAndNothingForEight) {
  Sandbox sb;
  lay_unit(sb, 2026, {});
  fs::path dir = lay_programs(sb, "runr4061", kMonthlyC);
  harness::Run r = sb.run(dir / "runr4061", {"x", params(1, 2026)}, "18x0");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(logged(sb), with_args({"audflcl1"}, params(1, 2026)));
  ASSERT_GE(r.screens.size(), 2u);
  const harness::Screen& menu = r.screens[0];
  // Pads to 78 characters between the two bars, 80 columns in all. The padding counts bytes, so
  // the text given must be plain ASCII.
  auto framed = [](std::string t) {
    t.resize(78, ' ');
    return "│" + t + "│";
  };
  // The rule is built in a loop because the line character takes several bytes in UTF-8 and cannot
  // be repeated with the string constructor that takes a char.
  EXPECT_EQ(menu.row(1), "┌" + std::string() + [] {
    std::string r;
    for (int i = 0; i < 78; ++i) r += "─";
    return r;
  }() + "┐");
  // The title spread over the frame's width as the toolkit spreads texts.
  char title[80] = "406 01/2026 12345674/DEMO A SI B SRL";
  expand(title, 78);
  EXPECT_EQ(menu.row(2), framed(title));
  EXPECT_EQ(menu.row(4), framed(" 0 = Terminare program"));
  EXPECT_EQ(menu.row(11), framed(" 7 = Adaugare Plati si Incasari in fisierul XML"));
  EXPECT_EQ(menu.row(22), framed("Daca ati gresit ordinea sau ati apelat un program de doua ori, reluati de la 1"));
  EXPECT_EQ(menu.row(24), framed(" Optiune (0-7):"));
  // Counted from 1: the frame takes column 1, the 15 characters of the prompt columns 2 to 16, and
  // the cursor waits in 17.
  EXPECT_EQ(menu.cursor_x, 17);
  EXPECT_EQ(menu.cursor_y, 24);
}

// Option 1 must start audflm01 for 2026 and audfll01 for 2025. Options 6 and 7, with the letter
// after them, start four pieces in a row: the 00 piece, then _2, _1 and _0.
TEST(Launchers, QuarterlyMenuRunsTheGenerationOfTheYear) {
  struct Case {
    int year, month;
    const char* keys;
    std::vector<std::string> pieces;
  } cases[] = {
      {2026, 6, "1T", {"audflm01"}},
      {2025, 9, "1\x1b", {"audfll01"}},
      {2026, 6, "7L0", {"audflm00", "audflm_2", "audflm_1", "audflm_0"}},
      {2026, 6, "6A0", {"audfsp00", "audfsp_2", "audfsp_1", "audfsp_0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Sandbox sb;
    // The record is laid in the edition of the period itself, and a vat_period of 0 makes the unit
    // file by quarter, so nothing but the choice of pieces is in question.
    lay_unit(sb, c.year, {declaration_edition_for(c.year, c.month), 0});
    fs::path dir =
        lay_programs(sb, "runr406t", {"audfll01", "audflm01", "audflm00", "audflm_2", "audflm_1", "audflm_0",
                                      "audfsp00", "audfsp_2", "audfsp_1", "audfsp_0"});
    harness::Run r = sb.run(dir / "runr406t", {"x", params(c.month, c.year)}, c.keys);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(logged(sb), with_args(c.pieces, params(c.month, c.year)));
    EXPECT_EQ(r.screens[0].cursor_x, 27);
  }
}

// The menu launchers serve every form's periods, each on the record of its
// period's form and with the pieces of its generation: on a unit whose 2025
// record is in the August-December form, with January-July's beside it
// (25XI), July's first step is generation A's, August's B's, the third
// quarter's L's; with only the January-July record laid, August is refused
// naming the editor that carries it; without the earlier form's record,
// July is refused naming the editor that makes it. Nothing is started then.
TEST(Launchers, MenuLaunchersReadTheRecordOfThePeriodsForm) {
  struct Case {
    const char* launcher;
    int month;
    bool carried;       // 25XX in the later form, 25XI beside it
    bool earlier_kept;  // 25XI laid
    std::vector<std::string> pieces;
    const char* refusal;
  } cases[] = {
      {"runr4061", 7, true, true, {"AUDFLAL1"}, nullptr},
      {"runr4061", 8, true, true, {"audflbl1"}, nullptr},
      {"runr4061", 7, false, false, {"AUDFLAL1"}, nullptr},
      {"runr406t", 9, true, true, {"audfll01"}, nullptr},
      {"runr4061", 8, false, false, {}, "Il trece in editia programului identcz5."},
      {"runr4061", 7, true, false, {}, "absent: il face\nidentc25."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.launcher) + " " + std::to_string(c.month) + (c.carried ? " carried" : ""));
    Sandbox sb;
    // The unit must file at the launcher's own frequency; otherwise it would be refused for that
    // and the choice of record would never be reached.
    const uint8_t vat_period = c.launcher == std::string("runr406t") ? 3 : 1;
    lay_unit(sb, 2025, {c.carried ? &decl_aug_dec_2025 : &decl_2024_jul_2025, vat_period});
    if (c.earlier_kept) {
      builders::UnitFiles u;
      // The January-July record is made in a folder of its own, where it cannot replace the 2025
      // record just laid, and then moved beside it under the name 25XIDEMO.BAL.
      u.data_folder = ledger_test::unit_dir(sb) / "earlier";
      u.unit = "DEMO";
      u.year = 2025;
      fs::create_directories(u.data_folder);
      builders::DeclarationValues d = ledger_test::sample_declaration();
      d.vat_period = vat_period;
      fs::rename(builders::write_declaration(u, decl_2024_jul_2025, d), ledger_test::unit_dir(sb) / "25XIDEMO.BAL");
    }
    // First steps of several generations are laid together, so a wrong choice shows in the log
    // instead of ending as a missing piece.
    fs::path dir = lay_programs(sb, c.launcher, {"AUDFLAL1", "audflbl1", "audflcl1", "audfll01", "audflm01"});
    harness::Run r = sb.run(dir / c.launcher, {"x", params(c.month, 2025)}, "1T");
    // For the refused rows `pieces` is empty, so this also demands that nothing was logged.
    EXPECT_EQ(logged(sb), with_args(c.pieces, params(c.month, 2025)));
    if (c.refusal) {
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_NE(r.last().text().find(c.refusal), std::string::npos) << r.last().text();
    } else {
      EXPECT_EQ(r.exit_code, 0) << r.last().text();
    }
  }
}

// Tries both sides of each boundary. The table gives the first month of a generation, latest
// first, with kGenA for what lies before them all. May 2031 must give kGenC though its month is
// below 8: year and month count together.
TEST(Launchers, GenerationColumnFollowsThePeriod) {
  // runr4061's table.
  constexpr ledger::MonthlyLauncher kMenu{nullptr, &ledger::kMonthlyPipeline,
                                          {{2026, 1, ledger::kGenC}, {2025, 8, ledger::kGenB}}, ledger::kGenA, 17};
  struct Case {
    unsigned year, month;
    ledger::MonthlyGeneration column;
  } cases[] = {{2024, 12, ledger::kGenA}, {2025, 7, ledger::kGenA}, {2025, 8, ledger::kGenB},
               {2025, 12, ledger::kGenB}, {2026, 1, ledger::kGenC}, {2031, 5, ledger::kGenC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month));
    EXPECT_EQ(ledger::generation_column(kMenu, c.year, c.month), c.column);
  }
}

// An edition names only columns of its own table: a quarterly launcher
// takes no monthly column, and every row of both tables names a piece in
// every column (pipeline.cpp checks them when it compiles).
static_assert(!std::is_convertible_v<ledger::MonthlyGeneration, ledger::QuarterlyGeneration>);
// Nor does a column turn into a plain number unasked, which would open a way round the separate
// types.
static_assert(!std::is_convertible_v<ledger::MonthlyGeneration, uint8_t>);
static_assert(ledger::GenerationTable<ledger::QuarterlyGeneration>::kColumns == 2);
// The negative case: a row with a null name in its second column must fail the check, which shows
// that the check can fail.
static_assert(!ledger::every_column_named<ledger::QuarterlyGeneration, 1>({{1, {"audfll01", nullptr}}}));

// Each launcher demands the declaration data of its edition: one byte less
// is refused before any piece starts.
TEST(Launchers, EachDemandsTheLengthOfItsEdition) {
  struct Case {
    const char* launcher;
    const DeclarationEdition* edition;
    int month;
    uint8_t vat_period;
    // Last and with a default, so that the rows for 2026 can leave it out.
    int year = 2026;  // a year of the launcher's periods
  } cases[] = {
      {"runr4061", &decl_2026, 1, 1},          {"runr406t", &decl_2026, 6, 3},
      {"runr426l", &decl_2026, 1, 1},          {"runr416l", &decl_2024_jul_2025, 1, 1, 2025},
      {"runr406l", &decl_aug_dec_2025, 8, 1, 2025},  {"runr4162", &decl_2026, 6, 3},
      {"runr4062", &decl_aug_dec_2025, 9, 3, 2025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    Sandbox sb;
    // One byte under the length of the very edition the launcher works with, so the length is the
    // single thing wrong with the unit.
    lay_unit(sb, c.year, {c.edition, c.vat_period, static_cast<int>(c.edition->length()) - 1});
    fs::path dir = lay_programs(sb, c.launcher, kMonthlyC);
    harness::Run r = sb.run(dir / c.launcher, {"x", params(c.month, c.year)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    // The record is named by the two-digit year: 2025 gives 25XXDEMO.BAL.
    EXPECT_EQ(r.last().row(2), "Fisier " + std::to_string(c.year % 100) + "XXDEMO.BAL corupt.");
    EXPECT_FALSE(fs::exists(sb.root() / "log.txt"));
  }
}

}  // namespace
