// The launchers: which edition each table names for a period, and, end to
// end from a folder of stub programs that log how they were started, what
// each launcher starts for a unit and a period.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builders/declaration_files.h"
#include "builders/unit_files.h"
#include "launchers/launcher.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = harness::fs;
using harness::Sandbox;
using namespace launchers;

// One row of the table check. `launcher` only labels a failure; the rules come from `edition`, so
// the two must name the same launcher. `want` is spelt as the table spells it, with ".EXE" or
// without, and "" stands for a period the table names no program for, as 6/2007 for runr02.
struct RuleCase {
  const char* launcher;
  const LauncherEdition* edition;
  int year, month;
  const char* want;
};

// Many rows stand in pairs on the two sides of a change of edition: runr34 gives DCHUBC11.EXE for
// 10/2011 and DCHUBC12.EXE for 11/2011. A boundary moved by one month in a table fails one row of
// its pair. When an edition is added, give it such a pair: the last month before it and its first
// month.
const RuleCase kRuleCases[] = {
    {"runr15", &kRunr15, 2018, 6, "BUDP0718.EXE"}, {"runr15", &kRunr15, 2019, 1, "BUDPAY19.EXE"},
    {"runr15", &kRunr15, 2018, 5, "BUDPAY18.EXE"}, {"runr15", &kRunr15, 2009, 12, "BUDPAY.EXE"},
    {"runr15", &kRunr15, 2025, 8, "BUDPAY25.EXE"}, {"runr15", &kRunr15, 2026, 1, "BUDPAY26.EXE"},
    {"runr34", &kRunr34, 2011, 11, "DCHUBC12.EXE"}, {"runr34", &kRunr34, 2011, 10, "DCHUBC11.EXE"},
    {"runr34", &kRunr34, 2021, 6, "DCHUBK21.EXE"}, {"runr34", &kRunr34, 2021, 5, "DCHUBK19.EXE"},
    {"runr34", &kRunr34, 2025, 7, "DCHUBK24.EXE"}, {"runr34", &kRunr34, 2025, 8, "DCHUBK25.EXE"},
    {"runr34", &kRunr34, 2026, 3, "DCHUBK26.EXE"}, {"runr34", &kRunr34, 2006, 1, "DCHUBCL5.EXE"},
    {"runr08", &kRunr08, 2016, 7, "VXN39416.EXE"}, {"runr08", &kRunr08, 2016, 10, "VDET394.EXE"},
    {"runr08", &kRunr08, 2022, 4, "VDE39422.EXE"}, {"runr08", &kRunr08, 2022, 3, "VDET394.EXE"},
    {"runr08", &kRunr08, 2026, 1, "VDE39426.EXE"}, {"runr08", &kRunr08, 2007, 1, "VRPTVA.EXE"},
    {"runr21", &kRunr21, 2016, 6, "VTXBWA.EXE"},   {"runr21", &kRunr21, 2016, 7, "VTXBVA16.EXE"},
    {"runr21", &kRunr21, 2011, 1, "VTXBVA.EXE"},   {"runr21", &kRunr21, 2020, 9, "VTXBVA20.EXE"},
    {"runr21", &kRunr21, 2024, 10, "VTXBVA24.EXE"}, {"runr21", &kRunr21, 2025, 7, "VTXBVA24.EXE"},
    {"runr21", &kRunr21, 2025, 8, "VTXBVA25.EXE"}, {"runr21", &kRunr21, 2026, 1, "VTXBVA26.EXE"},
    {"runr02", &kRunr02, 2025, 7, "IDENTC25.EXE"}, {"runr02", &kRunr02, 2024, 3, "IDENTC25.EXE"}, {"runr02", &kRunr02, 2025, 8, "IDENTCZ5.EXE"},
    {"runr02", &kRunr02, 2026, 1, "IDENTC26.EXE"}, {"runr02", &kRunr02, 2010, 5, "IDENTK10.EXE"},
    {"runr02", &kRunr02, 2007, 6, ""},             {"runr02", &kRunr02, 2014, 1, "IDENTC14.EXE"},
    {"runr09", &kRunr09, 2005, 6, "FSRH2005"},     {"runr09", &kRunr09, 2007, 6, "FSRH2007"},
    {"runr09", &kRunr09, 2014, 6, "FSRH2014"},     {"runr09", &kRunr09, 2024, 6, "FSRH2024"},
    {"runr09", &kRunr09, 2025, 6, "FSRH2025"},     {"runr36", &kRunr36, 2025, 7, "AUDFLALT"},
    {"runr36", &kRunr36, 2025, 9, "AUDFLBLT"},     {"runr36", &kRunr36, 2026, 3, "AUDFLCLT"},
    {"runr35", &kRunr35, 2025, 8, "AUDFLBL"},      {"runr35", &kRunr35, 2026, 1, "AUDFLCL"},
    {"runr38", &kRunr38, 2025, 12, "RUNR4062"},    {"runr38", &kRunr38, 2026, 3, "RUNR4162"},
    {"runr12", &kRunr12, 2013, 12, "VIMPWA13.EXE"}, {"runr12", &kRunr12, 2016, 6, "VIMPWA14.EXE"},
    {"runr12", &kRunr12, 2016, 7, "VIMPWA16.EXE"}, {"runr12", &kRunr12, 2025, 8, "VIMPWA25.EXE"},
    {"runr12", &kRunr12, 2007, 1, "VIMPVAV.EXE"},  {"runr32", &kRunr32, 2018, 3, "FSRQ2018"},
    {"runr32", &kRunr32, 2025, 3, "FSRQ2025"},     {"runr33", &kRunr33, 2017, 1, "BEN20516"},
    {"runr33", &kRunr33, 2025, 7, "BEN20525"},     {"runr33", &kRunr33, 2025, 8, "BEN20525"},
    {"runr33", &kRunr33, 2026, 1, "BEN20526"},     {"runr22", &kRunr22, 2016, 6, "VCKLWA.EXE"},
    {"runr22", &kRunr22, 2011, 1, "VCKLVA.EXE"},   {"runr22", &kRunr22, 2016, 7, "VCKLWA16.EXE"},
    {"runr22", &kRunr22, 2026, 2, "VCKLWA26.EXE"},
};

// The rules are asked directly, with no sandbox and no program run, so a failure here lies in a
// table or in choose_by_rules, not in how a launcher reads its command line or finds a file.
TEST(LauncherTables, TheLastRuleThatHoldsNamesTheProgram) {
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(std::string(c.launcher) + " " + std::to_string(c.month) + "/" + std::to_string(c.year));
    // Braces refuse to narrow an int, hence the casts. The years and months of the rows fit in 16
    // and 8 bits.
    Period p{static_cast<uint16_t>(c.year), static_cast<uint8_t>(c.month)};
    EXPECT_EQ(choose_by_rules(c.edition->rules, c.edition->rule_count, p), c.want);
  }
}

// A null pointer is the answer for no client program. Two codes are tried: one wholly blank, and
// one filled in but padded with blanks at its end, which must not match on the padding.
TEST(LauncherTables, ABlankClientCodeMatchesNothing) {
  EXPECT_EQ(client_program("             "), nullptr);
  EXPECT_EQ(client_program("RO12345674   "), nullptr);
}

// ---- end to end ----

std::string params(int month, int year) {
  // The unit, the month and the year in two digits each, "001", then the data folder as DOS names
  // it: params(3, 2026) gives DEMO0326001C:\GLX70\DEMO\. The century is dropped, so the launcher
  // has to work it out from "26". The text takes 25 characters, well within the buffer.
  char p[64];
  std::snprintf(p, sizeof p, "DEMO%02d%02d001C:\\GLX70\\DEMO\\", month, year % 100);
  return p;
}

// Where the builders put the unit's files. The folder and the unit's name must stay the ones
// params() spells out, or the launchers would look for the files elsewhere. Only the folder is
// made here; the header or the declaration is written by the caller, before the launcher runs.
builders::UnitFiles unit_files(Sandbox& sb, int year) {
  builders::UnitFiles u;
  u.data_folder = sb.drive('C') / "GLX70" / "DEMO";
  u.unit = "DEMO";
  u.year = year;
  fs::create_directories(u.data_folder);
  return u;
}

using harness::lay_programs;

// The one line the started program logged; "" when nothing started.
std::string logged(Sandbox& sb) {
  // All the lines are joined, not just the first, so a comparison with one expected line also
  // fails when a second program was started.
  std::string all;
  for (const std::string& line : harness::stub_log(sb)) all += line + "\n";
  return all;
}

// One launcher run from start to end. `entity_kind` and `balance_variant` go into the unit's
// header, which some launchers consult beside the period; `stubs` are the programs installed next
// to the launcher, and `keys` what is typed to it. `want_log` and `want_screen` also settle the
// exit code: 1 is expected only when nothing is to start and a message is asked for.
struct RunCase {
  const char* launcher;
  int year, month;
  uint8_t entity_kind, balance_variant;
  std::vector<std::string> stubs;
  std::string keys;
  std::string want_log;     // the started program's name; "" nothing started
  std::string want_screen;  // a text the last screen shows; "" none asked for
};

// Many rows install more than the wanted program, so that a wrong choice shows in the log instead
// of passing for a missing file: runr34 for 3/2026 finds both dchubk26 and dchubk25 and must take
// the first.
TEST(Launchers, StartTheProgramTheirTableNamesWithTheSameCommandLine) {
  // Rows that differ in one value show what decides. For fsry2024, variant 3 starts fsmn2024 with
  // entity kind 2 but fsgy2024 with kind 0, and variant 1 starts nothing. For runr10 the periods
  // named in the refusal follow what is installed: 2024-2028 with fsry2024 alone, 2024-2029 once
  // fsry2025 is there too.
  const RunCase cases[] = {
      {"runr34", 2026, 3, 0, 0, {"dchubk26", "dchubk25"}, "", "dchubk26", ""},
      {"runr09", 2015, 6, 0, 7, {"fskh2015", "fsrh2015"}, "", "fskh2015", ""},
      {"runr09", 2015, 6, 0, 1, {"fssh2015", "fsrh2015"}, "", "fssh2015", ""},
      {"fsry2024", 2024, 12, 2, 3, {"fsmn2024", "fsgy2024"}, "\r", "fsmn2024", "(entitate non profit)."},
      {"fsry2024", 2024, 12, 0, 3, {"fsmn2024", "fsgy2024"}, "\r", "fsgy2024", "(entitate mijlocie/mare)."},
      {"fsry2024", 2024, 12, 0, 1, {"fsmn2024", "fsgy2024"}, "\r", "", "varianta 1"},
      {"fsrq2025", 2025, 6, 0, 2, {"fsmq2025", "fssq2025"}, "\r", "fsmq2025", "(microentitate)."},
      {"fsrq2025", 2025, 6, 0, 1, {"fsmq2025", "fssq2025"}, "\r", "", "Programul nu 'stie'"},
      {"fsrh2025", 2025, 6, 0, 2, {"fssh2025", "fsmh2025"}, "\r", "fsmh2025", "Pornesc FSMH2025."},
      {"fsrh2025", 2025, 6, 0, 0, {"fssh2025", "fsmh2025"}, "\r", "fssh2025", "Pornesc FSSH2025."},
      {"fsrh2025", 2025, 6, 0, 1, {"fssh2025", "fsmh2025"}, "\r", "", "Programul nu 'stie'"},
      {"fsrh2025", 2023, 6, 0, 0, {"fssh2025"}, "\r\r", "", "anul 2023"},
      {"runr32", 2025, 5, 0, 0, {"fsrq2025"}, "\r", "", "Numai in luni de incheiere trimestru !"},
      {"runr32", 2025, 6, 0, 0, {"fsrq2025"}, "", "fsrq2025", ""},
      {"runr32", 2017, 6, 0, 0, {"fsrq2018"}, "\r", "", "Pentru 06/2017 nu exista program; programele instalate acopera 2018-2024."},
      {"runr10", 2026, 12, 0, 0, {"fsry2024", "fsry2021"}, "", "fsry2024", ""},
      {"runr10", 2030, 12, 0, 0, {"fsry2024"}, "\r", "", "Pentru 12/2030 nu exista program; programele instalate acopera 2024-2028."},
      {"runr10", 2023, 12, 0, 0, {"fsry2024", "fsry2025"}, "\r", "", "Pentru 12/2023 nu exista program; programele instalate acopera 2024-2029."},
      {"runr08", 2026, 1, 0, 0, {"vde39426"}, "\r", "vde39426", "VDE39426.EXE X "},
      // A period whose table entry is an edition from before the suite's
      // (DCHUBK21.EXE, VDE39422.EXE) has no program: the periods served
      // are named, not that edition.
      {"runr34", 2023, 1, 0, 0, {"dchubk24", "dchubk25", "dchubk26"}, "\r", "", "Pentru 01/2023 nu exista program; programele instalate acopera din 2024."},
      {"runr08", 2025, 1, 0, 0, {"vde39425", "vde39426"}, "\r", "", "Pentru 01/2025 nu exista program; programele instalate acopera din 08.2025."},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(std::string(c.launcher) + " " + std::to_string(c.month) + "/" + std::to_string(c.year));
    // A sandbox for each row, so that neither the log nor the installed programs of one row reach
    // the next.
    Sandbox sb;
    builders::UnitHeaderValues h;
    h.entity_kind = c.entity_kind;
    h.balance_variant = c.balance_variant;
    // Written for every row, also where the launcher may choose by the period alone; it has to be
    // in place before the run.
    builders::write_unit_header(unit_files(sb, c.year), h);
    fs::path dir = lay_programs(sb, c.launcher, c.stubs);
    harness::Run r = sb.run(dir / c.launcher, {"X", params(c.month, c.year)}, c.keys);
    // A launcher that refuses (nothing started, a message: also a period
    // no program serves, naming the periods served) ends with 1.
    EXPECT_EQ(r.exit_code, c.want_log.empty() && !c.want_screen.empty() ? 1 : 0) << r.stderr_text;
    // The whole line is compared, so both arguments must reach the program unchanged. For runr09,
    // 6/2015 and variant 7 it is "fskh2015 X DEMO0615001C:\GLX70\DEMO\".
    EXPECT_EQ(logged(sb), c.want_log.empty() ? "" : c.want_log + " X " + params(c.month, c.year) + "\n");
    if (!c.want_screen.empty()) {
      EXPECT_NE(r.last().text().find(c.want_screen), std::string::npos) << r.last().text();
    }
  }
}

// runr10 starts the annual selector of the year, which starts the edition
// of the statements for the unit's class: the 2025 editions serve 2025 and
// the years after it until an edition of their own comes.
TEST(Launchers, TheAnnualStatementsOfEachYearReachTheirEdition) {
  // `year` picks the selector and `balance_variant` the edition under it: 3 leads to fsgy, 0 to
  // fssy, 2 to fsmy. The rows of 2026 want names ending in 2025; they change when 2026 gets
  // editions of its own.
  struct Case {
    int year;
    uint8_t balance_variant;
    const char* want;
  } const cases[] = {
      {2024, 3, "fsgy2024"}, {2024, 0, "fssy2024"}, {2025, 3, "fsgy2025"},
      {2025, 0, "fssy2025"}, {2025, 2, "fsmy2025"}, {2026, 3, "fsgy2025"},
      {2026, 2, "fsmy2025"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + " variant " + std::to_string(c.balance_variant));
    Sandbox sb;
    builders::UnitHeaderValues h;
    h.balance_variant = c.balance_variant;
    builders::write_unit_header(unit_files(sb, c.year), h);
    // The selectors are laid as launchers, not as stubs: a stub would log its own name and the
    // second choice would never be made. The stubs of both years go in with runr10, so an edition
    // of the wrong year can be started and seen.
    lay_programs(sb, "fsry2024", {});
    lay_programs(sb, "fsry2025", {});
    fs::path dir = lay_programs(sb, "runr10", {"fsgy2024", "fssy2024", "fsmy2024", "fsgy2025", "fssy2025", "fsmy2025"});
    // The one Enter is for the selector; in the cases above runr10 starts its program without a
    // key.
    harness::Run r = sb.run(dir / "runr10", {"X", params(12, c.year)}, "\r");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    // Just the edition is logged, at the end of two starts, so this also checks that the command
    // line passes through both launchers unchanged.
    EXPECT_EQ(logged(sb), std::string(c.want) + " X " + params(12, c.year) + "\n");
  }
}

// The launcher ends as the program it started: a job done 0, a refusal or
// any other failure 1, the end of a key script 3.
TEST(Launchers, TheLauncherEndsAsTheProgramItStarted) {
  // The row {2, 1} is the telling one: a code other than 0 and 3 is turned into 1, not handed on.
  const struct {
    int program, launcher;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    fs::path dir = lay_programs(sb, "runr34", {"DCHUBK26.EXE"});
    // The script takes the place of the stub of the same name. It logs nothing and ends with the
    // row's code, which is all this test needs.
    harness::write_file(dir / "DCHUBK26.EXE", "#!/bin/sh\nexit " + std::to_string(c.program) + "\n");
    harness::Run r = sb.run(dir / "runr34", {"X", params(3, 2026)});
    EXPECT_EQ(r.exit_code, c.launcher) << r.last().text();
  }
}

// A program that could not be started did not do the launcher's job:
// the launcher ends with 1.
TEST(Launchers, AMissingProgramIsReportedAndTheLauncherEndsWith1) {
  Sandbox sb;
  // No stubs at all: the table does name DCHUBK26.EXE for 3/2026, but the file is absent. That is
  // another message than "nu exista program", which answers a period that no edition serves.
  fs::path dir = lay_programs(sb, "runr34", {});
  harness::Run r = sb.run(dir / "runr34", {"X", params(3, 2026)});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("Pentru 03/2026 programul DCHUBK26.EXE nu este instalat; programele instalate"),
            std::string::npos)
      << r.last().text();
}

TEST(Launchers, AUnitHeaderOfAnotherLengthIsCorruptAndNothingStarts) {
  for (const char* launcher : {"fsry2024", "runr09", "runr32"}) {
    SCOPED_TRACE(launcher);
    Sandbox sb;
    fs::path header = builders::write_unit_header(unit_files(sb, 2025));
    // The header is written whole and then given another length, so the length is what the
    // launcher has to object to.
    fs::resize_file(header, 256);
    // Programs these launchers could start are installed, so the empty log comes from the refusal
    // and not from a missing file.
    fs::path dir = lay_programs(sb, launcher, {"fsgy2024", "fssy2024", "fssh2025", "fsrq2025"});
    // June closes a quarter. In another month runr32 would refuse the period itself, and the
    // message about the header would not be reached.
    harness::Run r = sb.run(dir / launcher, {"X", params(6, 2025)}, "\r");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(logged(sb), "");
    EXPECT_NE(r.last().text().find("Fisier ANTEDEMO.BAL corupt."), std::string::npos) << r.last().text();
  }
}

// The code is a double in the header; thirteen digits are far below 2^53, so the value is held
// exactly. Zero counts as no code, and the thirteen-digit one as a personal code, each with its
// own message.
TEST(Launchers, SelectorsRefuseAUnitWithoutACompanyCode) {
  const struct {
    double code;
    const char* want;
  } cases[] = {{0, "Cod fiscal absent."}, {1960101123456, "Unitatea este cu CNP. Nu face bilant."}};
  for (const auto& c : cases) {
    Sandbox sb;
    builders::UnitHeaderValues h;
    h.fiscal_code = c.code;
    builders::write_unit_header(unit_files(sb, 2025), h);
    fs::path dir = lay_programs(sb, "fsrq2025", {"fssq2025"});
    harness::Run r = sb.run(dir / "fsrq2025", {"X", params(6, 2025)}, "\r");
    EXPECT_EQ(logged(sb), "");
    EXPECT_NE(r.last().text().find(c.want), std::string::npos) << r.last().text();
  }
}

// Run twice, with a whole declaration record and with one of a wrong length, to show the order of
// the steps: the generator is started first, and the record is examined after it.
TEST(Launchers, runr21_StartsTheGeneratorThenReadsTheDeclarationRecord) {
  Sandbox sb;
  builders::write_declaration(unit_files(sb, 2026), decl_2026);
  fs::path dir = lay_programs(sb, "runr21", {"vtxbva26"});
  harness::Run r = sb.run(dir / "runr21", {"X", params(2, 2026)});
  EXPECT_EQ(logged(sb), "vtxbva26 X " + params(2, 2026) + "\n");

  // A second sandbox, so that its log holds the second run alone.
  Sandbox short_record;
  fs::path decl = builders::write_declaration(unit_files(short_record, 2026), decl_2026);
  fs::resize_file(decl, 199);
  dir = lay_programs(short_record, "runr21", {"vtxbva26"});
  r = short_record.run(dir / "runr21", {"X", params(2, 2026)}, "\r");
  // The generator is logged although the record is corrupt: a launcher that checked the record
  // before starting it would fail here.
  EXPECT_EQ(logged(short_record), "vtxbva26 X " + params(2, 2026) + "\n");
  EXPECT_NE(r.last().text().find("corupt."), std::string::npos) << r.last().text();
}

// March 2007 lies before the change, so the period alone does not settle the program and the key
// does. All three programs are installed in each case, which leaves the typed keys as the only
// difference between them.
TEST(Launchers, runr02_AsksTheModelBeforeMay2007) {
  const struct {
    std::string keys;
    const char* want;
  } cases[] = {{"\r", "identkl7"}, {"1", "identcl5"}, {"92", "identcl7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Sandbox sb;
    fs::path dir = lay_programs(sb, "runr02", {"identcl5", "identcl7", "identkl7"});
    harness::Run r = sb.run(dir / "runr02", {"X", params(3, 2007)}, c.keys);
    EXPECT_EQ(logged(sb), std::string(c.want) + " X " + params(3, 2007) + "\n") << r.last().text();
  }
}

// The suite builds the editor's editions of 2024 on: 2024 starts the
// edition of 2024 to July 2025 (IDENTC25); a period whose edition is not
// there is refused in words naming the periods the installed editions
// serve, and nothing starts.
TEST(Launchers, runr02_StartsTheEditionOfItsPeriodOrSaysWhichPeriodsAreServed) {
  // A row fills either `started` or `shown`. January 2027 still gets identc26, since the last
  // edition has no end; December 2023 is the month just before the first one served.
  const struct {
    int year, month;
    const char* started;  // "" nothing
    const char* shown;
  } cases[] = {
      {2024, 3, "identc25", ""},
      {2025, 1, "identc25", ""},
      {2025, 9, "identcz5", ""},
      {2027, 1, "identc26", ""},
      {2023, 12, "", "Pentru 12/2023 nu exista program; programele instalate acopera din 2024."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
    Sandbox sb;
    fs::path dir = lay_programs(sb, "runr02", {"identc25", "identcz5", "identc26"});
    harness::Run r = sb.run(dir / "runr02", {"X", params(c.month, c.year)}, "");
    // A non-empty name means a start is expected: its log is checked and the refusal checks below
    // are skipped.
    if (*c.started) {
      EXPECT_EQ(logged(sb), std::string(c.started) + " X " + params(c.month, c.year) + "\n") << r.last().text();
      continue;
    }
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(logged(sb), "");
    // The message may be broken over two rows of the screen. Line breaks become blanks here so
    // that the sentence is found wherever it was broken between words.
    std::string text = r.last().text();
    for (char& ch : text)
      if (ch == '\n') ch = ' ';
    EXPECT_NE(text.find(c.shown), std::string::npos) << r.last().text();
  }
}

// The word before the parameters ("X" in the other tests) is left out, so the launcher gets one
// argument instead of two and must answer with its usage message. The exit code is not checked.
TEST(Launchers, OneArgumentIsRefused) {
  Sandbox sb;
  fs::path dir = lay_programs(sb, "runr15", {});
  harness::Run r = sb.run(dir / "runr15", {params(3, 2026)}, "\r");
  EXPECT_NE(r.last().text().find("INTRATI CORECT."), std::string::npos);
}

}  // namespace
