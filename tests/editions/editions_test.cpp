// The table of editions: which program serves which period, the launchers'
// tables agreeing with it, and every program with editions refusing the
// periods just outside its own before it reads or writes anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "builders/declaration_files.h"
#include "builders/unit_files.h"
#include "launchers/launcher.h"
#include "records/declaration.h"
#include "tests/harness/harness.h"
#include "toolkit/editions.h"

namespace {

namespace fs = harness::fs;
using harness::Sandbox;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

std::vector<const editions::Job*> all_jobs() {
  size_t n = 0;
  const editions::Job* j = editions::jobs(n);
  std::vector<const editions::Job*> out;
  for (size_t i = 0; i < n; ++i) out.push_back(&j[i]);
  return out;
}

// The cases people meet, worked out by hand: the program asked, the period,
// and the one the refusal must name (nullptr: none of the suite's).
struct Named {
  const char* program;
  unsigned month, year;
  const char* serving;
};
const Named kNamed[] = {
    {"dchubk25", 7, 2025, "dchubk24"}, {"dchubk24", 8, 2025, "dchubk25"}, {"dchubk26", 12, 2025, "dchubk25"},
    {"identcz5", 1, 2026, "identc26"}, {"identc26", 12, 2025, "identcz5"}, {"identcz5", 7, 2025, "identc25"},
    {"identc25", 8, 2025, "identcz5"}, {"identc25", 12, 2023, nullptr},    {"vtxbva24", 8, 2025, "vtxbva25"},
    {"vtxbva26", 12, 2025, "vtxbva25"}, {"vtxbva25", 7, 2025, "vtxbva24"}, {"vtxbva24", 9, 2024, nullptr},
    {"budpay24", 8, 2025, "budpay25"}, {"budpay25", 7, 2025, "budpay24"},  {"ben20524", 1, 2026, "ben20526"},
    {"ben20525", 1, 2026, "ben20526"}, {"ben20524", 3, 2025, "ben20525"},  {"audflbl1", 3, 2025, "AUDFLAL1"},
    {"AUDFLAL1", 8, 2025, "audflbl1"}, {"audfll01", 3, 2025, nullptr},     {"fssh2025", 6, 2024, nullptr},
    {"fsmh2025", 6, 2024, nullptr},    {"fsmy2025", 12, 2024, "fsmy2024"}, {"fsmy2025", 12, 2023, nullptr},
    {"vde39425", 7, 2025, nullptr},    {"vxm39426", 12, 2025, "vxm39425"}, {"vcklwa25", 1, 2026, "vcklwa26"},
    {"runr416l", 8, 2025, "runr406l"}, {"runr406l", 7, 2025, "runr416l"}, {"runr426l", 12, 2025, "runr406l"},
    {"runr4062", 3, 2025, nullptr},    {"runr4162", 12, 2025, "runr4062"}, {"runr406l", 1, 2026, "runr426l"},
    {"runr4061", 7, 2025, "runr4061"}, {"runr4061", 12, 2023, nullptr},    {"runr406t", 6, 2025, nullptr},
    {"runr406t", 9, 2025, "runr406t"},
};

TEST(EditionsTable, NamesTheProgramOfEachPeriod) {
  for (const Named& c : kNamed) {
    SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.month) + "/" + std::to_string(c.year));
    const editions::Job* job = editions::job_of(c.program);
    ASSERT_NE(job, nullptr);
    const char* got = editions::program_for(*job, c.year, c.month);
    EXPECT_STREQ(got ? got : "", c.serving ? c.serving : "");
  }
}

// One program for a period: a job's spans follow one another without
// overlapping, and every program named is one the suite builds.
TEST(EditionsTable, EachJobsSpansFollowOneAnotherAndAreBuilt) {
  for (const editions::Job* job : all_jobs()) {
    for (size_t i = 0; i < job->span_count; ++i) {
      const editions::Span& s = job->spans[i];
      SCOPED_TRACE(s.program);
      EXPECT_LE(s.from, s.to);
      if (i > 0) {
        EXPECT_GT(s.from, job->spans[i - 1].to);
      }
      EXPECT_TRUE(fs::exists(harness::bin_dir() / s.program));
      const editions::Span* found = nullptr;
      EXPECT_EQ(editions::job_of(s.program, &found), job);
      EXPECT_EQ(found, &s);
    }
  }
}

// The programs bound to a declaration record serve the months of its
// edition.
TEST(EditionsTable, ARecordsProgramsServeItsEditionsMonths) {
  for (const char* member : {"dchubk25", "identcz5", "budpay25", "audflbl1", "audflbl"}) {
    const editions::Job& job = *editions::job_of(member);
    for (const DeclarationEdition* e : kDeclarationEditions)
      for (uint32_t at : {e->from, e->to == 999912 ? 203012u : e->to}) {
        SCOPED_TRACE(std::string(member) + " " + std::to_string(at));
        const char* p = editions::program_for(job, at / 100, at % 100);
        ASSERT_NE(p, nullptr);
        const char* q = editions::program_for(job, e->from / 100, e->from % 100);
        EXPECT_STREQ(p, q);
      }
  }
}

// The launchers start, from 2024 on, the program the table names; for a
// period none of the suite's programs serves, one the suite does not build.
TEST(EditionsTable, TheLaunchersStartTheProgramTheTableNames) {
  struct Pair {
    const launchers::LauncherEdition* launcher;
    const char* member;
  } const pairs[] = {
      {&launchers::kRunr34, "dchubk25"}, {&launchers::kRunr02, "identcz5"}, {&launchers::kRunr15, "budpay25"},
      {&launchers::kRunr21, "vtxbva25"}, {&launchers::kRunr08, "vde39425"}, {&launchers::kRunr22, "vcklwa25"},
      {&launchers::kRunr12, "vimpwa25"}, {&launchers::kRunr33, "ben20525"}, {&launchers::kRunr35, "audflbl"},
      {&launchers::kRunr36, "audflblt"},
  };
  for (const Pair& p : pairs) {
    const editions::Job& job = *editions::job_of(p.member);
    for (unsigned y = 2024; y <= 2030; ++y)
      for (unsigned m = 1; m <= 12; ++m) {
        SCOPED_TRACE(std::string(p.member) + " " + std::to_string(m) + "/" + std::to_string(y));
        std::string chosen = lower(launchers::choose_by_rules(p.launcher->rules, p.launcher->rule_count,
                                                             {static_cast<uint16_t>(y), static_cast<uint8_t>(m)}));
        if (chosen.size() > 4 && chosen.compare(chosen.size() - 4, 4, ".exe") == 0) chosen.resize(chosen.size() - 4);
        const char* serving = editions::program_for(job, y, m);
        if (serving) {
          EXPECT_EQ(chosen, lower(serving));
        } else {
          for (size_t i = 0; i < job.span_count; ++i) EXPECT_NE(chosen, lower(job.spans[i].program));
        }
      }
  }
}

std::string params(unsigned month, unsigned year) {
  char p[64];
  std::snprintf(p, sizeof p, "DEMO%02u%02u001C:\\GLX70\\DEMO\\", month, year % 100);
  return p;
}

// Every file under the sandbox's drives, with its bytes.
std::map<std::string, std::string> files_of(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[e.path().string()] = harness::read_file(e.path());
  return out;
}

// Every program with editions, on the months just outside its own (the
// months next to its own first and last, and the first and last months of
// the years the suite serves around them), on a unit with a record of
// every edition:
// exit 1, the program that serves the month named (or that none does),
// and not a file of the unit or the system drive created or changed.
TEST(EditionsPrograms, RefuseAPeriodTheirEditionDoesNotServeBeforeTouchingAnything) {
  for (const editions::Job* job : all_jobs())
    for (size_t i = 0; i < job->span_count; ++i) {
      const editions::Span& s = job->spans[i];
      std::vector<uint32_t> months = {202312, 202601};
      months.push_back(s.from % 100 == 1 ? (s.from / 100 - 1) * 100 + 12 : s.from - 1);
      if (s.to != editions::kOpen) months.push_back(s.to % 100 == 12 ? (s.to / 100 + 1) * 100 + 1 : s.to + 1);
      Sandbox sb;
      for (int year : {2024, 2025, 2026}) {
        builders::UnitFiles u;
        u.data_folder = sb.drive('C') / "GLX70" / "DEMO";
        u.unit = "DEMO";
        u.year = year;
        fs::create_directories(u.data_folder);
        builders::write_unit_header(u, {});
        builders::write_declaration(u, *declaration_edition_for(year, year == 2025 ? 12 : 1));
      }
      const std::map<std::string, std::string> before = files_of(sb.drive('C'));
      for (uint32_t at : months) {
        const unsigned year = at / 100, month = at % 100;
        const char* serving = editions::program_for(*job, year, month);
        if (serving == s.program) continue;
        SCOPED_TRACE(std::string(s.program) + " " + std::to_string(month) + "/" + std::to_string(year));
        harness::Run r = sb.run_deliverable(s.program, {"X", params(month, year)}, "\r");
        EXPECT_EQ(r.exit_code, 1);
        const std::string shown = r.last().text();
        char period[16];
        if (job->by_year)
          std::snprintf(period, sizeof period, "anul %u", year);
        else
          std::snprintf(period, sizeof period, "%02u/%04u", month, year);
        const std::string then =
            std::string("Pentru ") + period + (serving ? std::string(" folositi ") + serving + "." : " nu exista program.");
        EXPECT_NE(shown.find("Programul " + std::string(s.program) + " "), std::string::npos) << shown;
        EXPECT_NE(shown.find(then), std::string::npos) << shown;
        EXPECT_EQ(files_of(sb.drive('C')), before);
      }
    }
}

// The quarterly D406 chain has no program before August 2025: its
// launchers and pieces asked for a quarter before it say so, and name
// what makes that quarter's file instead, the complete file of balances
// of runr36 (audflalt to July 2025); before 2024 nothing does, and the
// complete-file launchers say so (no record of the period to read).
TEST(EditionsPrograms, TheQuarterlyChainNamesTheFileOfBalancesBeforeAugust2025) {
  const struct {
    const char* program;
    unsigned month, year;
    const char* then;
  } cases[] = {
      {"runr4062", 3, 2025, "Pentru 03/2025 nu exista program.\nFisierul trimestrial (numai cu solduri) il face runr36 "
                            "(audflalt)."},
      {"runr4162", 6, 2025, "Pentru 06/2025 nu exista program.\nFisierul trimestrial (numai cu solduri) il face runr36 "
                            "(audflalt)."},
      {"audfll01", 12, 2024, "Pentru 12/2024 nu exista program.\nFisierul trimestrial (numai cu solduri) il face "
                             "runr36 (audflalt)."},
      {"runr4062", 12, 2023, "Pentru 12/2023 nu exista program."},
      {"runr36", 12, 2023, "Pentru 12/2023 nu exista program."},
      {"runr35", 12, 2023, "Pentru 12/2023 nu exista program."},
      {"runr406t", 3, 2025, "Pentru 03/2025 nu exista program.\nFisierul trimestrial (numai cu solduri) il face runr36 "
                            "(audflalt)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.month) + "/" + std::to_string(c.year));
    Sandbox sb;
    harness::Run r = sb.run_deliverable(c.program, {"X", params(c.month, c.year)}, "\r");
    EXPECT_EQ(r.exit_code, 1);
    // Every screen: a launcher's own last one is blank once the program it
    // started has refused.
    std::string shown;
    for (const harness::Screen& screen : r.screens)
      for (int row = 1; row <= 25; ++row) shown += screen.row(row) + "\n";
    EXPECT_NE(shown.find(c.then), std::string::npos) << shown;
    if (c.year < 2024) {
      EXPECT_EQ(shown.find("runr36"), std::string::npos) << shown;
    }
  }
}

}  // namespace

namespace {

// The complete-file launchers start only the file of the unit's filing
// kind (the declaration record's VAT period): the other kind is refused
// naming the launcher of the unit's kind, and a finished file of the month
// stays as it was.
TEST(CompleteFileLaunchers, StartOnlyTheFileOfTheUnitsFilingKind) {
  struct Case {
    const char* launcher;
    uint8_t vat_period;
    const char* said;
  } const cases[] = {
      {"runr36", 1, "Firma face SAFT lunar: fisierul complet il face runr35."},
      {"runr35", 3, "Firma face SAFT trimestrial: fisierul complet il face runr36."},
      {"runr35", 0, "Firma face SAFT trimestrial: fisierul complet il face runr36."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.launcher) + " " + std::to_string(c.vat_period));
    Sandbox sb;
    builders::UnitFiles u;
    u.data_folder = sb.drive('C') / "GLX70" / "DEMO";
    u.unit = "DEMO";
    u.year = 2026;
    fs::create_directories(u.data_folder);
    builders::write_unit_header(u, {});
    builders::DeclarationValues d;
    d.vat_period = c.vat_period;
    builders::write_declaration(u, decl_2026, d);
    harness::write_file(sb.drive('C') / "xml" / "12345674" / "406_0326.xml", "the finished file");
    const std::map<std::string, std::string> before = files_of(sb.drive('C'));
    harness::Run r = sb.run_deliverable(c.launcher, {"X", params(3, 2026)}, "\r");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find(c.said), std::string::npos) << r.last().text();
    EXPECT_EQ(files_of(sb.drive('C')), before);
  }
}

}  // namespace
