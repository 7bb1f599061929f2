// The declarations hub end to end: start-up, the menu, and the validation,
// signing and viewing of declaration files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/declarations/hub_unit.h"

namespace {

using namespace hub_test;

using harness::Sandbox;

fs::path d406(Sandbox& sb, const std::string& text = valid_d406()) {
  fs::path p = xml_dir(sb) / "406_0326.xml";
  harness::write_file(p, text);
  return p;
}

TEST(Hub, OptionPValidatesTheMonthsD406AndLeavesItsPdf) {
  Sandbox sb;
  lay_unit(sb);  // no payroll record
  fs::path file = d406(sb);
  record_validator(sb);
  // P, the signing choice 3 (refused), then 2; the menu again, then 0.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "P32NU0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(lines_of(sb.root() / "validator_args.txt"),
            (std::vector<std::string>{"-p", "D406", file.string(), verdict_file(sb).string(), "0", "0",
                                      (xml_dir(sb) / "406_0326.pdf").string()}));
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "406_0326.pdf"));
  EXPECT_EQ(harness::read_file(verdict_file(sb)), "ok");
  EXPECT_TRUE(shown(r, "                      Unitatea DEMO absenta in REDIZEZ in anul 2026"));
  EXPECT_TRUE(shown(r, "Optiune (0,1,2):"));
  EXPECT_FALSE(shown(r, "Validare+PDF+semnare"));
  EXPECT_TRUE(shown(r, "S-a creat fisierul C:\\XML\\12345674\\406_0326.pdf"));
  EXPECT_TRUE(shown(r, "Lansati Adobe"));  // asked whether a PDF reader is found or not
}

TEST(Hub, SigningPassesThePasswordToTheValidatorAndNeverShowsIt) {
  Sandbox sb;
  HubUnit u;
  u.payroll = builders::PayrollUnitValues{.fiscal_code = "12345674", .token_type = 3, .token_password = "abcd"};
  lay_unit(sb, u);
  fs::path file = d406(sb);
  record_validator(sb);
  fs::path clipboard = sb.root() / "clipboard";
  sb.set_env("CLIPBOARD_FILE", clipboard.string());
  fs::path viewer = recorder(sb, "pdf-viewer");
  sb.set_env("PDF_VIEWER", viewer.string());
  // P, Enter (the default: signing), DA to the PDF reader, then 0.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "P\rDA0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<std::string> args = lines_of(sb.root() / "validator_args.txt");
  ASSERT_EQ(args.size(), 9u);
  EXPECT_EQ(args[0], "-s");
  EXPECT_EQ(args[7], "abcd");
  EXPECT_EQ(args[8], "gemalto");
  EXPECT_TRUE(shown(r, "3...................  Validare+PDF+semnare 'gemalto' (****)"));
  EXPECT_TRUE(shown(r, "Optiune (0,1,2,3):3"));
  for (const harness::Screen& s : r.screens) EXPECT_EQ(s.text().find("abcd"), std::string::npos) << s.text();
  EXPECT_EQ(harness::read_file(sb.root() / "clipboard_during.txt"), "abcd");
  EXPECT_EQ(harness::read_file(clipboard), "");
  fs::path signed_pdf = xml_dir(sb) / "406_0326-semnat.pdf";
  EXPECT_TRUE(fs::exists(signed_pdf));
  EXPECT_TRUE(shown(r, "Lansati Adobe, pentru vizualizare si listare (Da,Nu):DA"));
  EXPECT_EQ(lines_of(sb.root() / "pdf-viewer.txt"), std::vector<std::string>{signed_pdf.string()});
}

// Stopped while it waits at its menu (Ctrl+C, SIGTERM, SIGHUP, SIGQUIT),
// the hub takes the password off the clipboard before it ends.
TEST(Hub, ThePasswordLeavesTheClipboardWhenTheHubIsStopped) {
  rlimit no_core{0, 0}, before{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &before), 0);
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);  // SIGQUIT leaves no core file
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    Sandbox sb;
    HubUnit u;
    u.payroll = builders::PayrollUnitValues{.fiscal_code = "12345674", .token_type = 3, .token_password = "parola1234"};
    lay_unit(sb, u);
    fs::path clipboard = sb.root() / "clipboard";
    sb.set_env("CLIPBOARD_FILE", clipboard.string());
    harness::Started hub(sb, harness::bin_dir() / "dchubk26", {"x", params(3)});
    hub.wait_for_key(1);
    EXPECT_EQ(harness::read_file(clipboard), "parola1234");
    const int pid = hub.program_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, sig), 0);
    hub.finish();
    EXPECT_EQ(harness::read_file(clipboard), "");
  }
  ::setrlimit(RLIMIT_CORE, &before);
}

// A signing run announces and offers only the signed PDF it made: the one
// of an earlier run is set aside first (and the screen says so), and a run
// whose validator made none says so and offers nothing.
TEST(Hub, ASigningRunThatMadeNothingSaysSoAndOffersNoEarlierPdf) {
  struct Case {
    const char* what;
    bool stand_in;     // the stand-in on a D406 it refuses; else a validator that writes nothing
    const char* keys;  // P, signing (Enter), a key after the errors, 0
  } const cases[] = {
      {"validator writes nothing", false, "P\r0"},
      {"validator refuses the file", true, "P\rk0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    HubUnit u;
    u.payroll = builders::PayrollUnitValues{.fiscal_code = "12345674", .token_type = 3, .token_password = "abcd"};
    lay_unit(sb, u);
    std::string text = valid_d406();
    text.replace(text.find("<SoftwareVersion>"), 0, "<Bogus>1</Bogus>");
    d406(sb, text);
    fs::path mute = sb.root() / "mute-validator";
    write_script(mute, "exit 1\n");
    sb.set_env("VALIDATOR", c.stand_in ? (harness::bin_dir() / "validator").string() : mute.string());
    sb.set_env("PDF_VIEWER", recorder(sb, "pdf-viewer").string());
    harness::write_file(xml_dir(sb) / "406_0326-semnat.pdf", "signed earlier");
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, c.keys);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(shown(r, "Fisierul semnat anterior a fost pus deoparte:")) << r.last().text();
    EXPECT_EQ(harness::read_file(xml_dir(sb) / "406_0326-semnat-anterior.pdf"), "signed earlier");
    EXPECT_FALSE(fs::exists(xml_dir(sb) / "406_0326-semnat.pdf"));
    EXPECT_TRUE(shown(r, "Validatorul nu a creat fisierul C:\\XML\\12345674\\406_0326-semnat.pdf.")) << r.last().text();
    EXPECT_FALSE(shown(r, "S-a creat fisierul"));
    EXPECT_FALSE(shown(r, "Lansati Adobe"));
    EXPECT_FALSE(fs::exists(sb.root() / "pdf-viewer.txt"));
  }
}

TEST(Hub, AShortPasswordStaysOffTheClipboard) {
  Sandbox sb;
  HubUnit u;
  u.payroll = builders::PayrollUnitValues{.fiscal_code = "12345674", .token_type = 1, .token_password = "abc"};
  lay_unit(sb, u);
  fs::path clipboard = sb.root() / "clipboard";
  harness::write_file(clipboard, "before");
  sb.set_env("CLIPBOARD_FILE", clipboard.string());
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "0");
  EXPECT_EQ(harness::read_file(clipboard), "before");
}

TEST(Hub, AnInvalidD406GetsNoPdfAndItsErrorsShowInTheErrorFile) {
  Sandbox sb;
  lay_unit(sb);
  std::string text = valid_d406();
  text.replace(text.find("<SoftwareVersion>"), 0, "<Bogus>1</Bogus>");
  d406(sb, text);
  harness::write_file(xml_dir(sb) / "406_0326.pdf", "old");
  fs::path viewer = recorder(sb, "viewer");
  sb.set_env("VWR", viewer.string());
  // P, choice 2, a key after the errors shown, 6, then 0.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "P2k60");
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "406_0326.pdf"));  // the earlier one went first
  EXPECT_FALSE(shown(r, "S-a creat fisierul"));
  std::string err = harness::read_file(verdict_file(sb));
  EXPECT_EQ(err.rfind("E: Bogus", 0), 0u) << err;
  EXPECT_TRUE(shown(r, "Validarea a gasit erori: 1 (toate in fisierul " + verdict_name(sb) + ")"));
  EXPECT_TRUE(shown(r, "E: Bogus"));
  // Option 6 shows the error file in the viewer, viewer mode first.
  // (the file as this machine names it: the viewer opens it)
  EXPECT_EQ(lines_of(sb.root() / "viewer.txt"), (std::vector<std::string>{"1", verdict_file(sb).string()}));
}

// The validator's verdict on the screen before the menu returns: the count
// of the error (E) and fatal (F) blocks and the first three of them whole;
// warnings alone say nothing; a validator that wrote no result says so, and
// the result of an earlier run is never shown as this one's.
TEST(Hub, AValidationWithErrorsShowsTheirCountAndTheFirstOnTheScreen) {
  struct Case {
    const char* name;
    std::string result;  // what the validator writes; empty: nothing
    const char* keys;    // the option, the choice, a key after the errors, 0
    std::vector<std::string> on_screen, not_on_screen;
  };
  // The verdict that is no error list stands on the status line under the
  // menu that follows it.
  const std::string kNoteOfMenu[] = {"Validare fara erori", "Validatorul nu a"};
  const std::string e1 = "E: obligatie (1) [cod_oblig=604]\n eroare regula: R15.1: scadenta eronata\n";
  const std::string a1 = "A: validari globale\n atentionare atribut: email: Email invalid ('x@')\n";
  const std::string f1 = "F: validari globale\n eroare structura: sectiune necunoscuta ('x')\n";
  const std::string e2 = "E: validari globale\n suma de control eronata\n eroare regula: R28: totalPlata_A\n";
  const std::string e3 = "E: sectiune (3)\n eroare atribut: data_doc: data eronata\n";
  const std::string e4 = "E: sectiune (4)\n eroare atribut: cif: CUI invalid\n";
  // A reason at the end of a line wider than the screen.
  const std::string e5 = "E: obligatie (1) [cod_oblig=604]\n eroare regula: R15.1: scadenta eronata pentru obligatia 604 "
                         "din declaratia depusa, corectati data\n";
  const Case cases[] = {
      {"the D394 of option 4 with a fatal error", f1, "41k0",
       {"Validarea a gasit erori: 1 (toate in fisierul C:\\1\\1.err)", "F: validari globale",
        " eroare structura: sectiune necunoscuta ('x')"},
       {}},
      {"two errors and a warning", e1 + a1 + e2, "P1k0",
       {"Validarea a gasit erori: 2 (toate in fisierul C:\\1\\1.err)", "E: obligatie (1) [cod_oblig=604]",
        " eroare regula: R15.1: scadenta eronata", "E: validari globale", " suma de control eronata",
        " eroare regula: R28: totalPlata_A", "Apasa o tasta..."},
       {"atentionare atribut"}},
      {"five errors, the first three shown", f1 + e2 + a1 + e3 + e4 + e1, "P1k0",
       {"Validarea a gasit erori: 5", " eroare structura: sectiune necunoscuta ('x')", " eroare regula: R28",
        " eroare atribut: data_doc: data eronata"},
       {"CUI invalid", "R15.1", "atentionare"}},
      {"the first error's reason on a second row", e5, "P1k0",
       {" eroare regula: R15.1: scadenta eronata pentru obligatia 604 din declaratia", " depusa, corectati data"},
       {}},
      // A passing verdict is shown, and stays under the menu until a key.
      {"warnings alone", a1 + "ok", "P10",
       {"Validare fara erori, cu atentionari: 1 (toate in fisierul C:\\1\\1.err)", "A: validari globale",
        " atentionare atribut: email: Email invalid ('x@')"},
       {"Validarea a gasit erori", "Apasa o tasta..."}},
      {"a warning without ok (validation only)", a1, "P10",
       {"Validare fara erori, cu atentionari: 1 (toate in fisierul C:\\1\\1.err)"}, {"Validarea a gasit erori"}},
      {"ok alone", "ok", "P10", {"Validare fara erori: ok (fisierul C:\\1\\1.err)"},
       {"Validarea a gasit erori", "cu atentionari", "Apasa o tasta..."}},
      {"a result without a verdict", "Exception in thread main\n", "P10",
       {"Validatorul nu a dat un rezultat in fisierul C:\\1\\1.err"}, {"Validare fara erori"}},
      {"no result written", "", "P10", {"Validatorul nu a scris fisierul C:\\1\\1.err"},
       {"Validarea a gasit erori", "Validare fara erori"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_unit(sb);
    d406(sb);
    harness::write_file(xml_dir(sb) / "394_0326.xml", "<?xml version=\"1.0\"?><declaratie394/>");
    // A result of an earlier run, holding an error.
    harness::write_file(scratch(sb) / "1.err", "E: veche\n eroare: din rularea de dinainte\n");
    fs::path result = sb.root() / "result.txt";
    if (!c.result.empty()) harness::write_file(result, c.result);
    // The words after the command: task, form, XML, result file, ...
    write_script(sb.root() / "validator", c.result.empty() ? "exit 0\n" : "cp '" + result.string() + "' \"$4\"\n");
    sb.set_env("VALIDATOR", (sb.root() / "validator").string());
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, c.keys);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    for (const std::string& t : c.on_screen)
      EXPECT_TRUE(shown(r, with_verdict_name(sb, t))) << t << "\n" << r.last().text();
    for (const std::string& t : c.not_on_screen) EXPECT_FALSE(shown(r, t)) << t;
    EXPECT_FALSE(shown(r, "din rularea de dinainte"));
    // The menu came back after the verdict.
    EXPECT_NE(r.last().text().rfind("Optiune (0,1,3,4"), std::string::npos) << r.last().text();
    for (const std::string& t : c.on_screen)
      for (const std::string& n : kNoteOfMenu) {
        if (t.rfind(n, 0) == 0) {
          EXPECT_TRUE(harness::noted(r, with_verdict_name(sb, t))) << t;
        }
      }
  }
}

// A result listing every element of a large D406 (some 20 MB here) is
// read a line at a time, in a data limit smaller than the file: its count
// and its first errors shown.
TEST(Hub, AResultOfMillionsOfLinesIsCountedInTheSameMemory) {
  constexpr size_t kBlocks = 200000;
  Sandbox sb;
  lay_unit(sb);
  d406(sb);
  std::string result;
  for (size_t n = 1; n <= kBlocks; ++n)
    result += "E: Bogus (linia " + std::to_string(n * 9) +
              ")\n eroare structura: Element 'Bogus': This element is not expected. Expected is ( AccountID ).\n";
  const fs::path listed = sb.root() / "result.txt";
  harness::write_file(listed, result);
  write_script(sb.root() / "validator", "cp '" + listed.string() + "' \"$4\"\n");
  sb.set_env("VALIDATOR", (sb.root() / "validator").string());
  const std::vector<std::string> hub = {(harness::bin_dir() / "dchubk26").string(), "x", params(3)};
#if defined(SUITE_SANITIZED)
  // The sanitizer's shadow memory counts as data: no limit there.
  harness::Run r = sb.run(hub[0], {hub.begin() + 1, hub.end()}, "P1k0");
#else
  std::vector<std::string> limited = {"--data=" + std::to_string(result.size() / 2)};
  limited.insert(limited.end(), hub.begin(), hub.end());
  harness::Run r = sb.run("/usr/bin/prlimit", limited, "P1k0");
#endif
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Validarea a gasit erori: " + std::to_string(kBlocks) + " (toate in fisierul")) << r.last().text();
  EXPECT_TRUE(shown(r, "E: Bogus (linia 27)"));
  EXPECT_FALSE(shown(r, "E: Bogus (linia 36)"));
}

// The validation choice takes only a digit it offers: a letter (the NU of
// the next question typed early), a paste or a choice not offered is
// refused with the reason and asked again, never taken as graphical mode.
// Every run, graphical mode included, first removes the error file of the
// run before, so that option 6 never shows another run's verdict.
TEST(Hub, TheValidationChoiceTakesOnlyItsDigitsAndEveryRunDropsTheEarlierVerdict) {
  const std::string kWhy = "Optiune: o cifra de la 0 la 2; Enter alege 2.";
  struct Case {
    const char* what;
    std::string refused;  // typed at "Optiune (0,1,2):" before the 1
    const char* note;
  } const cases[] = {
      {"a letter", "x", kWhy.c_str()},
      {"NU typed early", "NU", kWhy.c_str()},
      {"a choice not offered", "3", kWhy.c_str()},
      {"a paste of a digit", harness::burst("1"), "Un text lipit nu este o alegere: tastati optiunea."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_unit(sb);
    d406(sb);
    record_validator(sb);
    harness::write_file(scratch(sb) / "1.err", "E: veche\n eroare: din rularea de dinainte\n");
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "P" + c.refused + "10");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(harness::noted(r, c.note)) << r.last().text();
    ASSERT_TRUE(fs::exists(sb.root() / "validator_args.txt"));
    EXPECT_EQ(lines_of(sb.root() / "validator_args.txt")[0], "-v");
    EXPECT_TRUE(harness::noted(r, "Validare fara erori: ok (fisierul " + verdict_name(sb) + ")")) << r.last().text();
    EXPECT_FALSE(shown(r, "din rularea de dinainte"));
  }
  // Graphical mode: the validator gets the XML alone and writes no result;
  // option 6 then finds none rather than the earlier run's.
  Sandbox sb;
  lay_unit(sb);
  fs::path file = d406(sb);
  record_validator(sb);
  sb.set_env("VWR", recorder(sb, "viewer").string());
  harness::write_file(scratch(sb) / "1.err", "E: veche\n eroare: din rularea de dinainte\n");
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "P060");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  EXPECT_EQ(lines_of(sb.root() / "validator_args.txt"), std::vector<std::string>{file.string()});
  EXPECT_FALSE(fs::exists(verdict_file(sb)));
  EXPECT_TRUE(shown(r, "Nu exista fisierul " + verdict_name(sb)));
  EXPECT_FALSE(fs::exists(sb.root() / "viewer.txt"));
}

// Two users validating at once each read their own verdict: two hubs
// validate, one a sound D406, the other an invalid one, their validators
// both done before either hub reads (a named pipe between them), 50
// times; each hub shows its own file's verdict.
TEST(Hub, TwoValidationsAtOnceEachReadTheirOwnVerdict) {
  Sandbox sb;
  lay_unit(sb);
  std::string invalid = valid_d406();
  invalid.replace(invalid.find("<SoftwareVersion>"), 0, "<Bogus>1</Bogus>");
  harness::write_file(xml_dir(sb) / "406_0326.xml", valid_d406());
  harness::write_file(xml_dir(sb) / "406_0226.xml", invalid);
  // The stand-in, then the meeting: the run of February (the invalid file)
  // waits for the run of March.
  meeting_validator(sb, "\"" + (harness::bin_dir() / "validator").string() + "\" \"$@\"", "<Bogus>");
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A key after the errors.
    const auto [m, f] = run_at_once(sb, {harness::bin_dir() / "dchubk26", {"x", params(3)}, "P10"},
                                    {harness::bin_dir() / "dchubk26", {"x", params(2)}, "P1k0"});
    EXPECT_EQ(m.exit_code, 0) << m.last().text();
    EXPECT_EQ(f.exit_code, 0) << f.last().text();
    EXPECT_TRUE(shown(m, "Validare fara erori: ok (fisierul C:\\1\\1-")) << m.last().text();
    EXPECT_FALSE(shown(m, "Validarea a gasit erori"));
    EXPECT_TRUE(shown(f, "Validarea a gasit erori: 1 (toate in fisierul C:\\1\\1-")) << f.last().text();
    EXPECT_FALSE(shown(f, "Validare fara erori"));
  }
}

// A run's verdict stays in its own folder after the hub ends (as the error
// file always has) until this user's next validation, which clears it with
// every folder of this user's runs that no program holds any more (runs
// that died): never following a link, never another name's.
TEST(Hub, AValidationClearsTheFoldersOfRunsThatEndedAndKeepsItsOwn) {
  Sandbox sb;
  lay_unit(sb);
  d406(sb);
  const fs::path elsewhere = sb.root() / "elsewhere";
  harness::write_file(elsewhere / "victim", "victim");
  harness::write_file(scratch(sb) / "1-dead01" / "1.err", "E: veche");
  fs::create_directory_symlink(elsewhere, scratch(sb) / "1-dead01" / "folder-link");
  fs::create_symlink(elsewhere / "victim", scratch(sb) / "1-dead01" / "1.pdf");
  fs::create_directory_symlink(elsewhere, scratch(sb) / "1-linked");
  harness::write_file(scratch(sb) / "1.err", "the shared file of before");
  std::vector<fs::path> kept;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "P10");
    EXPECT_EQ(r.exit_code, 0) << r.last().text();
    const std::vector<fs::path> runs = harness::run_folders(scratch(sb));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(harness::read_file(runs[0] / "1.err"), "ok");
    EXPECT_TRUE(shown(r, "Validare fara erori: ok (fisierul C:\\1\\" + runs[0].filename().string() + "\\1.err)"));
    kept.push_back(runs[0]);
  }
  EXPECT_NE(kept[0], kept[1]);
  EXPECT_FALSE(fs::exists(scratch(sb) / "1-dead01"));
  EXPECT_EQ(harness::read_file(elsewhere / "victim"), "victim");
  EXPECT_TRUE(fs::is_symlink(scratch(sb) / "1-linked"));
  EXPECT_EQ(harness::read_file(scratch(sb) / "1.err"), "the shared file of before");
}

// A damaged D406 (cut short) through the stand-in: the fatal error is on
// the screen.
TEST(Hub, ADamagedD406IsSaidToFailOnTheScreen) {
  Sandbox sb;
  lay_unit(sb);
  std::string text = valid_d406();
  d406(sb, text.substr(0, text.size() / 2));
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "P1k0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Validarea a gasit erori: 1 (toate in fisierul " + verdict_name(sb) + ")")) << r.last().text();
  EXPECT_TRUE(shown(r, "F: validari globale"));
}

TEST(Hub, ValidationOnlyDeletesTheUnsignedPdfAndKeepsTheSignedOne) {
  Sandbox sb;
  lay_unit(sb);
  d406(sb);
  harness::write_file(xml_dir(sb) / "406_0326.pdf", "old");
  harness::write_file(xml_dir(sb) / "406_0326-semnat.pdf", "signed");
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "P10");
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "406_0326.pdf"));
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "406_0326-semnat.pdf"), "signed");
  EXPECT_EQ(harness::read_file(verdict_file(sb)), "ok");
  EXPECT_FALSE(shown(r, "S-a creat fisierul"));
}

TEST(Hub, AMissingDeclarationFileIsNamed) {
  Sandbox sb;
  lay_unit(sb);
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "Q x0");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(shown(r, "Nu exista fisierul C:\\XML\\12345674\\406_0326_Mijloace_Fixe.xml"));
}

TEST(Hub, OptionFourShowsEachLetterAbove127OfTheD394Once) {
  Sandbox sb;
  lay_unit(sb);
  std::string d394 = harness::read_file(harness::source_dir() / "tests/data/anaf/samples/d394-doc-example-2.xml");
  d394.replace(d394.find("EXEMPLU TEST SRL"), 16, "EXEMPLU \xC5\x9ETEF\xC4\x82N SRL");  // Ş and Ă, UTF-8
  harness::write_file(xml_dir(sb) / "394_0326.XML", d394);
  // Two keys for the two letters, validation only, then 0.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "4ab10");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  int waits = 0;
  for (const harness::Screen& s : r.screens)
    if (s.cursor_y > 0 && s.row(s.cursor_y).rfind("\xC5\x9ETEF", 0) == 0) ++waits;  // the rest from the letter
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(shown(r, "\xC4\x82N SRL\""));
  EXPECT_EQ(harness::read_file(verdict_file(sb)), "ok");
}

TEST(Hub, OptionKShowsTheNewestXml) {
  Sandbox sb;
  lay_unit(sb);
  harness::write_file(xml_dir(sb) / "100_0326.xml", "<a/>");
  harness::write_file(xml_dir(sb) / "406_0326.xml", "<b/>");
  harness::write_file(xml_dir(sb) / "406_0326.pdf", "not xml");
  auto now = fs::file_time_type::clock::now();
  fs::last_write_time(xml_dir(sb) / "100_0326.xml", now);
  fs::last_write_time(xml_dir(sb) / "406_0326.xml", now - std::chrono::hours(1));
  fs::last_write_time(xml_dir(sb) / "406_0326.pdf", now + std::chrono::hours(1));
  fs::path viewer = recorder(sb, "viewer");
  sb.set_env("VWR", viewer.string());
  // K needs no browser; the viewer gets the file as this machine names it.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "K0");
  EXPECT_EQ(lines_of(sb.root() / "viewer.txt"), (std::vector<std::string>{"1", (xml_dir(sb) / "100_0326.xml").string()}));
}

TEST(Hub, TheMenuFollowsWhatWasFound) {
  struct Case {
    const char* what;
    bool browser, reader;
    std::vector<std::string> present, absent;
  } const cases[] = {
      {"nothing found",
       false,
       false,
       {"   Nu s-a putut detecta browserul de internet (Iexplore: BROWSER)",
        " 1.Creare si validare declaratii 100/300 (nu s-a detectat ADOBE: PDF_VIEWER)",
        " I.Bilant lichidare-nu e nevoie neaparat de token (Iexplore: BROWSER)",
        "                                  B.Declaratia B900 NOTARI (token)",
        "Optiune (0,1,3,4,5,6,B,C,D,E,F,I,K,L,M,N,O,P,Q):"},
       {" 5.Declaratia", " G.Creare", " 7.Transmitere"}},
      {"both found",
       true,
       true,
       {" 5.Declaratia 101/100/710/300/700-vector fiscal (browser Iexplore)",
        " 7.Transmitere declaratii ONLINE (e nevoie de token) (browser Iexplore)",
        " G.Creare si validare declaratie 1001",
        " N.Declaratia pentru case de marcat                   Actualizat la 23-apr-2026",
        " O.Declaratia pentru case de marcat nefolosita                         13:58:18",
        "Optiune (0,1,3,4,5,6,7,8,9,A,B,C,D,E,F,G,I,K,L,M,N,O,P,Q):"},
       {"Nu s-a putut detecta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_unit(sb);
    if (c.browser) sb.set_env("BROWSER", "true");
    if (c.reader) sb.set_env("PDF_VIEWER", "true");
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "0");
    std::string screen = r.last().text();
    for (const std::string& t : c.present) EXPECT_NE(screen.find(t), std::string::npos) << t << "\n" << screen;
    for (const std::string& t : c.absent) EXPECT_EQ(screen.find(t), std::string::npos) << t;
    // The whole menu fits under the whole banner: its top edge on row 1,
    // the menu's first line right of its bottom edge; the longest menu's
    // prompt on row 25.
    const harness::Screen& first = r.screens.front();
    EXPECT_EQ(first.row(1).rfind("┌", 0), 0u) << first.text();
    EXPECT_NE(first.row(7).find("┘ 0.Terminare program (sau END)"), std::string::npos) << first.text();
    EXPECT_EQ(first.row(c.browser && c.reader ? 25 : 22).rfind("Optiune (0,1,3,4,5,6", 0), 0u) << first.text();
  }
}

// Without a browser and a PDF reader the options that need neither run (C,
// K, L, N validate and view); those that open a form or a page are refused
// naming the variable that chooses the program they need; H never runs.
TEST(Hub, RefusedKeysSayWhyAndLowerCaseLettersActAsCapitals) {
  Sandbox sb;
  lay_unit(sb);  // no browser, no PDF reader
  // C and L (a key after "Nu exista"), K, N (left with a key), D, 7 and H,
  // then 2 (the menu again), lower-case o (the F4109, left at once with
  // Esc), Esc.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "C L KNx D7H2o\x1b\x1b");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Nu exista fisierul C:\\XML\\12345674\\392_2026.xml"));
  EXPECT_TRUE(shown(r, "Nu exista fisierul C:\\XML\\12345674\\205_2026.xml"));
  EXPECT_TRUE(shown(r, "Disc cu fisierele casei (A-Z):"));
  // (the program's path follows, as far as the status line goes)
  EXPECT_TRUE(harness::noted(r, "Optiunea D: Nu gasesc programul din PDF_VIEWER (/"));
  EXPECT_TRUE(harness::noted(r, "Optiunea 7: Nu gasesc programul din BROWSER (/"));
  EXPECT_TRUE(harness::noted(r, "Alegere necunoscuta"));
  EXPECT_TRUE(shown(r, "Numarul   de identificare al casei de marcat care n-a lucrat sau END:"));
  EXPECT_FALSE(shown(r, "Alt numar"));
}

// A missing outside program is named by the variable that chooses it, and
// the viewer is not started on a file that is not there.
TEST(Hub, AMissingOutsideProgramIsNamedByItsVariable) {
  struct Case {
    const char* what;
    const char* variable;  // set to a program that is not there
    bool error_file;       // a validation's error file made first
    const char* keys;
    std::string shown;
  } const cases[] = {
      {"validator", "VALIDATOR", false, "0", "Nu gasesc programul din VALIDATOR ("},
      {"viewer", "VWR", true, "P160", "Nu gasesc programul din VWR ("},
      {"no validation yet", nullptr, false, "60", "Nu exista rezultatul unei validari"},
      {"PDF reader of option 5", nullptr, false, "510", "Nu gasesc programul din PDF_VIEWER ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_unit(sb);
    if (c.variable) sb.set_env(c.variable, (sb.root() / "not-there").string());
    if (c.error_file) harness::write_file(xml_dir(sb) / "406_0326.xml", valid_d406());  // validated first
    fs::path dir = harness::lay_programs(sb, "dchubk26", {});
    harness::write_file(dir / "10126.PDF", "101");
    fs::copy_file(harness::bin_dir() / "validator", dir / "validator");
    harness::Run r = sb.run(dir / "dchubk26", {"x", params(3)}, c.keys);
    EXPECT_TRUE(shown(r, c.shown)) << r.last().text();
  }
}

TEST(Hub, EachEditionDemandsItsOwnRecordLength) {
  struct Case {
    const char* program;
    const DeclarationEdition* edition;
    int month, year;
  } const cases[] = {{"dchubk26", &decl_2026, 3, 2026},
                     {"dchubk25", &decl_aug_dec_2025, 9, 2025},
                     {"dchubk24", &decl_2024_jul_2025, 3, 2025}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    HubUnit u;
    u.edition = c.edition;
    u.year = c.year;
    lay_unit(sb, u);
    harness::Run ok = sb.run_deliverable(c.program, {"x", params(c.month, c.year)}, "0");
    EXPECT_TRUE(shown(ok, "Optiune (0,1,3,4,5,6"));
    // Another edition's record is refused naming the edition it belongs
    // to; a length of no edition is damaged.
    HubUnit other = u;
    other.edition = c.edition == &decl_2026 ? &decl_2024_jul_2025 : &decl_2026;
    lay_unit(sb, other);
    harness::Run bad = sb.run_deliverable(c.program, {"x", params(c.month, c.year)}, "x");
    EXPECT_EQ(bad.exit_code, 1);
    std::string name = std::to_string(c.year % 100) + "XXDEMO.BAL";
    std::string text = bad.last().text();
    for (char& ch : text)
      if (ch == '\n') ch = ' ';
    char want[160];
    std::snprintf(want, sizeof want, "Fisier %s al editiei %s (%u octeti): programul este al editiei %s.", name.c_str(),
                  other.edition->served, other.edition->length(), c.edition->served);
    EXPECT_NE(text.find(want), std::string::npos) << bad.last().text();
    fs::resize_file(unit_dir(sb) / name, c.edition->length() - 1);
    harness::Run damaged = sb.run_deliverable(c.program, {"x", params(c.month, c.year)}, "x");
    EXPECT_TRUE(shown(damaged, "Fisier " + name + " corupt.")) << damaged.last().text();
  }
}

TEST(Hub, StartUpFailuresEndTheHubWithTheirMessage) {
  struct Case {
    const char* what;
    std::function<void(Sandbox&, HubUnit&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"CAEN 0", [](Sandbox&, HubUnit& u) { u.declaration.caen = 0; }, "Lipseste codul CAEN in 35 !"},
      {"no fiscal code", [](Sandbox&, HubUnit& u) { u.declaration.fiscal_code = "RO1"; }, "Cod fiscal absent."},
      {"postal code 9999", [](Sandbox&, HubUnit& u) { u.declaration.postal_code = 9999; }, "Cod postal eronat. Corectati-l."},
      {"postal code 1000000", [](Sandbox&, HubUnit& u) { u.declaration.postal_code = 1000000; },
       "Cod postal eronat. Corectati-l."},
      {"micro file of 151 bytes",
       [](Sandbox& sb, HubUnit&) { harness::write_file(unit_dir(sb) / "MIKRDEMO.BAL", std::string(151, 'M')); },
       "Fisier MIKRDEMO.BAL corupt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    HubUnit u;
    c.change(sb, u);
    lay_unit(sb, u);
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "x");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find(c.message), std::string::npos) << r.last().text();
    EXPECT_FALSE(shown(r, "Optiune ("));
  }
}

TEST(Hub, AWrongLengthXyFileIsReportedAndKept) {
  Sandbox sb;
  lay_unit(sb);
  fs::path xy = unit_dir(sb) / "26XYDEMO.BAL";
  harness::write_file(xy, std::string(32075, 'x'));
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "x");
  EXPECT_TRUE(shown(r, "Fisier 26XYDEMO.BAL corupt."));
  EXPECT_EQ(fs::file_size(xy), 32075u);
  harness::write_file(xy, std::string(32076, 'x'));
  harness::Run ok = sb.run_deliverable("dchubk26", {"x", params(3)}, "0");
  EXPECT_TRUE(shown(ok, "Optiune (0,1,3,4,5,6"));
}

TEST(Hub, APostalCodeOf10000PassesAndTheFoldersAreMade) {
  Sandbox sb;
  HubUnit u;
  u.declaration.postal_code = 10000;
  lay_unit(sb, u);
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "0");
  EXPECT_TRUE(shown(r, "Optiune (0,1,3,4,5,6"));
  EXPECT_TRUE(fs::is_directory(scratch(sb)));
  EXPECT_TRUE(fs::is_directory(xml_dir(sb)));
}

TEST(Hub, WithoutJavaAndWithoutTheStandInTheHubEnds) {
  Sandbox sb;
  lay_unit(sb);
  fs::path dir = sb.root() / "prog";
  fs::create_directories(dir);
  fs::copy_file(harness::bin_dir() / "dchubk26", dir / "dchubk26");
  harness::Run no_java = sb.run(dir / "dchubk26", {"x", params(3)}, "x");
  EXPECT_TRUE(shown(no_java, "Nu aveti Java instalat ! Apelati din REDIZEZ 112/B !"));
  EXPECT_TRUE(shown(no_java, "Nu gasesc programul din JAVA ("));
  // Java without the jar: the jar is missed.
  sb.set_env("JAVA", "true");
  harness::Run no_jar = sb.run(dir / "dchubk26", {"x", params(3)}, "x");
  EXPECT_TRUE(shown(no_jar, "Nu gasesc C:\\dist\\DUKIntegrator.jar"));
  EXPECT_TRUE(shown(no_jar, "Probabil nu este instalat programul ANAF !"));
}

TEST(Hub, WithJavaAndTheJarTheRealValidatorRuns) {
  Sandbox sb;
  lay_unit(sb);
  d406(sb);
  harness::write_file(sb.drive('C') / "dist" / "DUKIntegrator.jar", "jar");
  sb.set_env("JAVA", recorder(sb, "java").string());
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "P20");
  std::vector<std::string> args = lines_of(sb.root() / "java.txt");
  ASSERT_EQ(args.size(), 9u);
  EXPECT_EQ(args[0], "-jar");
  EXPECT_EQ(args[1], (sb.drive('C') / "dist" / "DUKIntegrator.jar").string());
  EXPECT_EQ(args[2], "-p");
  // The recorder makes no PDF: nothing is said.
  EXPECT_FALSE(shown(r, "S-a creat fisierul"));
}

}  // namespace
