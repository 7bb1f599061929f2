// Statements whose forms hold no figure (the import never run) are no
// declaration: on a fresh unit every option of every statements program
// that writes the XML refuses, naming the import, and writes, copies and
// validates nothing; the menu comes back. Opening the editor and leaving
// it with Esc adds no figure.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/verdict.h"
#include "tests/statements_interim/interim_unit.h"

namespace {

using namespace interim_test;

TEST(EmptyForms, EveryXmlOptionAsksForTheImportFirst) {
  struct Case {
    const char* program;
    int month;
    char option;
    const char* before;  // keys before the option
  } const cases[] = {
      {"fsmy2025", 12, '4', ""}, {"fsmy2025", 12, '9', ""}, {"fsgy2025", 12, '4', ""}, {"fssy2025", 12, '4', ""},
      {"fsmq2025", 6, '4', ""},  {"fsmq2025", 6, '6', ""},  {"fsmq2025", 6, '7', ""},  {"fssq2025", 3, '4', ""},
      {"fssh2025", 6, '4', ""},  {"fssh2025", 6, '7', ""},
      // The editor opened and left with Esc.
      {"fssy2025", 12, '4', "2\x1b"}, {"fsgy2025", 12, '4', "2\x1b"}, {"fsmy2025", 12, '4', "2\x1b"},
      {"fssh2025", 6, '4', "2\x1b"},  {"fsmh2025", 6, '4', "2\x1b"},  {"fssq2025", 3, '4', "2\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " option " + c.option + (*c.before ? " after the editor" : ""));
    harness::Sandbox sb;
    lay_unit(sb);
    sb.set_env("VALIDATOR", recorder(sb, "validator").string());
    sb.set_env("VWR", recorder(sb, "viewer").string());
    // The option, a key after the refusal, then 0 at the menu.
    harness::Run r = sb.run_deliverable(c.program, {"x", params(c.month)}, c.before + std::string(1, c.option) + " 0");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(shown(r, "Formularele sunt goale: declaratia nu s-a scris.")) << r.last().text();
    EXPECT_TRUE(shown(r, "Preluati intai datele: optiunea 1 (Preluare date din BALANTA). Apasa o tasta..."));
    EXPECT_FALSE(shown(r, "S-a creat fisierul"));
    EXPECT_FALSE(shown(r, "S-a scris fisierul"));
    EXPECT_EQ(harness::run_folders(sb.drive('C') / "1"), std::vector<fs::path>{});
    EXPECT_TRUE(!fs::exists(xml_dir(sb)) || fs::is_empty(xml_dir(sb)));
    EXPECT_FALSE(fs::exists(sb.root() / "validator.txt"));
    EXPECT_FALSE(fs::exists(sb.root() / "viewer.txt"));
  }
}

// An edition that files several years names the one of the period run.
TEST(EmptyForms, TheBannerNamesTheYearRun) {
  harness::Sandbox sb;
  lay_unit(sb);
  harness::Run r = sb.run_deliverable("fsmh2025", {"x", params(6)}, "0");
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shown(r, "F S M H 2 0 2 5"));
  EXPECT_TRUE(shown(r, "Bilant SEMESTRU 2025"));
  EXPECT_FALSE(shown(r, "2020"));
}

}  // namespace
