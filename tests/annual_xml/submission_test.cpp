// The validator run with the annex archive and the PDF, and the blank PDF
// form: end to end over the probe, for every case the menu does not need.
#include <gtest/gtest.h>

#include <string>

#include "statements/annual/edition.h"
#include "tests/annual_xml/probe_unit.h"
#include "tests/annual_xml/schema_check.h"
#include "tests/harness/verdict.h"

namespace {

using namespace annual_xml_test;
using builders::BalanceSheetValues;

BalanceSheetValues unit_values() {
  BalanceSheetValues v;
  v.county = 10;
  v.sector = 0;
  v.locality = "BUZ\xC6U";  // A with breve in code page 852
  v.trade_register = "J10/123/2005";
  v.preparer_type = 2;
  // Over the micro-entity thresholds (staff and turnover): the medium/large
  // edition fits and gives no warning.
  v.cells = {{F10, 1, 2, 1500}, {F10, 86, 2, 200}, {F20, 1, 2, 3000000}, {F30, 20, 2, 12}, {F40, 8, 1, 10000}};
  return v;
}

TEST(StatementsValidation, ValidatePdfPassesTheArgumentsAsSeparateWords) {
  harness::Sandbox sb;
  lay_record(sb, kLayoutLarge2025, unit_values());
  fs::path rec = recorder(sb, "validator_args", (harness::bin_dir() / "validator").string());
  sb.set_env("VALIDATOR", rec.string());
  sb.set_env("VWR", recorder(sb, "viewer").string());
  // The reader is offered on every machine; on this one none is found.
  harness::Run r = probe(sb, "validate|fsgy2025", "2DA\r");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shown(r, "Lansati Adobe, pentru vizualizare si listare (Da,Nu):DA")) << r.last().text();
  EXPECT_TRUE(shown(r, "Nu s-a gasit un program pentru PDF")) << r.last().text();

  // The XML, the error file and the PDF in the run's own folder of the
  // scratch folder, gone once the verdict is shown and the files copied.
  fs::path c = sb.drive('C');
  const std::vector<std::string> args = lines_of(sb.root() / "validator_args.txt");
  ASSERT_EQ(args.size(), 7u);
  const fs::path run = fs::path(args[2]).parent_path();
  EXPECT_TRUE(harness::run_folder_in(run, scratch(sb))) << args[2];
  EXPECT_EQ(args, (std::vector<std::string>{"-p", "S1002", (run / "B.XML").string(), (run / "1.err").string(), "0",
                                            (c / "xml/12345674/a25.zip").string(), (run / "B.PDF").string()}));
  EXPECT_FALSE(fs::exists(run));
  fs::path copy = xml_dir(sb) / "FSRY_2025.xml";
  ASSERT_TRUE(fs::exists(copy));
  std::string text = harness::read_file(copy);
  EXPECT_EQ(schema_errors(text, "1002"), std::vector<std::string>{});
  std::vector<std::string> lines = crlf_lines(text);
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[1], "<Bilant1002");
  EXPECT_EQ(lines[9], " AN_CAEN='2024'");
  EXPECT_NE(lines[10].find(" bifa_art27='0' "), std::string::npos);
  EXPECT_NE(lines[5].find("adresa='BUZ\xC4\x82U, str.Str. Lunga, nr.12'"), std::string::npos) << lines[5];
  EXPECT_NE(text.find(" xmlns='mfp:anaf:dgti:s1002:declaratie:v15'\r\n"), std::string::npos);
  EXPECT_NE(text.find("  F10_0012='1500'\r\n"), std::string::npos);
  EXPECT_NE(text.find("  F10_0852='200'\r\n"), std::string::npos);
  EXPECT_NE(text.find(" totalPlata_A='200'\r\n"), std::string::npos);
  EXPECT_NE(text.find("  F20_0012='3000000'\r\n"), std::string::npos);
  EXPECT_NE(text.find("  F30_0192='12'\r\n"), std::string::npos);
  EXPECT_NE(text.find("  F40_0081='10000'\r\n"), std::string::npos);
  // The stand-in made the PDF at the path given; its copy is the year's.
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "BILANT_2025.PDF"));
  EXPECT_TRUE(shown(r, "S-a creat fisierul C:\\xml\\12345674\\BILANT_2025.PDF"));
  // The error file ("ok") is shown in the viewer, without the legend.
  EXPECT_EQ(lines_of(sb.root() / "viewer.txt"),
            (std::vector<std::string>{"1", "C:\\1\\" + run.filename().string() + "\\1.err"}));
  EXPECT_FALSE(shown(r, "Codificare termeni bilant"));
}

// Two users validating statements at once each read their own verdict
// and keep their own declaration and PDF: two units of the office's drive,
// one sound, one the validator refuses, their validators both done before
// either program reads (a named pipe between them), a few times. Each
// program shows its own verdict (the legend only over the refusal), copies
// its own XML and PDF, and leaves no folder of its run behind.
TEST(StatementsValidation, TwoValidationsAtOnceEachReadTheirOwnVerdict) {
  harness::Sandbox sb;
  lay_record(sb, kLayoutLarge2025, unit_values());
  BalanceSheetValues refused = unit_values();
  refused.fiscal_code = 12345682;
  refused.name = "FIRMA REFUZATA SRL";
  builders::UnitFiles other = unit_files(sb);
  other.data_folder = sb.drive('C') / "GLX70" / "DEMP";
  other.unit = "DEMP";
  fs::create_directories(other.data_folder);
  builders::write_balance_sheet(other, kLayoutLarge2025, refused);
  fs::create_directories(program_dir(sb));
  // The verdict follows from the XML it is given; the "PDF" is that XML.
  hub_test::meeting_validator(
      sb,
      "if grep -q REFUZATA \"$3\"; then printf 'E: F10_0012\\n eroare: suma refuzata\\n' > \"$4\"\n"
      "else printf ok > \"$4\"; fi\ncp \"$3\" \"$7\"",
      "REFUZATA");
  sb.set_env("VWR", recorder(sb, "viewer").string());
  sb.set_env("PROBE", "validate|fsgy2025");
  const fs::path sound_copy = xml_dir(sb) / "FSRY_2025.xml", refused_copy = sb.drive('C') / "xml" / "12345682" / "FSRY_2025.xml";
  const fs::path probe = harness::testbin_dir() / "annual_probe";
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A key after the legend; NU to the PDF reader.
    const auto [g, b] = hub_test::run_at_once(sb, {probe, {"C:\\suite\\", params()}, "2NU\r"},
                                              {probe, {"C:\\suite\\", "DEMP1225001C:\\GLX70\\DEMP\\"}, "2\rNU\r"});
    EXPECT_EQ(g.exit_code, 0) << g.last().text();
    EXPECT_EQ(b.exit_code, 0) << b.last().text();
    EXPECT_FALSE(shown(g, "Codificare termeni bilant")) << g.last().text();
    EXPECT_TRUE(shown(b, "Codificare termeni bilant")) << b.last().text();
    const std::string sound_xml = harness::read_file(sound_copy), refused_xml = harness::read_file(refused_copy);
    EXPECT_EQ(sound_xml.find("REFUZATA"), std::string::npos);
    EXPECT_NE(refused_xml.find("REFUZATA"), std::string::npos);
    EXPECT_EQ(harness::read_file(xml_dir(sb) / "BILANT_2025.PDF"), sound_xml);
    EXPECT_EQ(harness::read_file(sb.drive('C') / "xml" / "12345682" / "BILANT_2025.PDF"), refused_xml);
    EXPECT_EQ(harness::run_folders(scratch(sb)), std::vector<fs::path>{});
  }
}

TEST(StatementsValidation, SizeWarningAndXEndsTheProgram) {
  harness::Sandbox sb;
  BalanceSheetValues v = unit_values();
  v.cells = {{F20, 1, 2, 2999999}, {F30, 20, 2, 9}};
  lay_record(sb, kLayoutSmall2025, v);
  sb.set_env("VALIDATOR", recorder(sb, "validator_args").string());
  harness::Run r = probe(sb, "validate|fssy2025", "x");
  // The job is not done: exit 1, and the screen says so.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(shown(r, "Tip entitate:1 (entitate mica). Ar trebui 0 (microentitate)?"));
  EXPECT_TRUE(shown(r, "Declaratia nu s-a scris."));
  EXPECT_FALSE(fs::exists(sb.root() / "validator_args.txt"));
  EXPECT_EQ(harness::run_folders(scratch(sb)), std::vector<fs::path>{});
}

TEST(StatementsValidation, SigningOfferedByTokenAndArchiveSize) {
  struct Case {
    size_t archive;  // 0: none
    const char* token;
    const char* password;
    bool offered;
  } cases[] = {
      {300, "2", "1", true},  {299, "2", "1", false}, {7, "2", "1", false},
      {300, "0", "1", false}, {300, "2", " ", false}, {10485760, "2", "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.archive) + " bytes, token " + c.token);
    harness::Sandbox sb;
    lay_record(sb, kLayoutLarge2025, unit_values());
    fs::create_directories(xml_dir(sb));
    if (c.archive) harness::write_file(xml_dir(sb) / "a25.zip", std::string(c.archive, 'z'));
    sb.set_env("VALIDATOR", recorder(sb, "validator_args").string());
    sb.set_env("VWR", recorder(sb, "viewer").string());
    // 3 is taken only where signing is offered; elsewhere it beeps and
    // Enter takes the default, 2.
    harness::Run r = probe(sb, std::string("validate|fsgy2025|") + c.token + "|" + c.password, "3\r");
    std::vector<std::string> args = lines_of(sb.root() / "validator_args.txt");
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args[0], c.offered ? "-s" : "-p");
    EXPECT_EQ(shown(r, "Optiune (0,1,2,3):"), c.offered);
    if (c.offered) {
      // The password is an argument of its own and never on the screen.
      ASSERT_EQ(args.size(), 9u);
      EXPECT_EQ(args[7], c.password);
      EXPECT_TRUE(shown(r, "(*)"));
    }
  }
}

TEST(PdfForm, CopiedOnceAndKeptUnlessTheUserSaysDa) {
  harness::Sandbox sb;
  lay_record(sb, kLayoutLarge2025, unit_values());
  // Without the annex archive nothing is copied.
  harness::Run none = probe(sb, "pdfform|fsgy2025", "\r\r");
  EXPECT_TRUE(shown(none, "Nu exista fisier a25.zip (cu anexele scanate). Apasa Enter..."));
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "FSRY_2025.PDF"));

  harness::write_file(xml_dir(sb) / "a25.zip", "Urato !");
  // No blank form of 2025, 2024 or 2023 in the program folder: the message.
  harness::Run missing = probe(sb, "pdfform|fsgy2025", "\r");
  EXPECT_TRUE(shown(missing, "Nu gasesc C:\\suite\\FSRY2025.PDF")) << missing.last().text();
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "FSRY_2025.PDF"));

  // The form of the year before serves; a second run asks before it
  // replaces the copy: NU keeps it (Enter answers nothing), DA replaces it.
  harness::write_file(program_dir(sb) / "FSRY2024.PDF", "form 2024");
  probe(sb, "pdfform|fsgy2025", "\r");
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "FSRY_2025.PDF"), "form 2024");
  harness::write_file(program_dir(sb) / "FSRY2025.PDF", "form 2025");
  harness::Run keep = probe(sb, "pdfform|fsgy2025", "\rnu\r");
  EXPECT_TRUE(shown(keep, "Stergeti datele deja existente (Da,Nu):nu"));
  EXPECT_TRUE(harness::noted(keep, "Raspundeti cu Da sau Nu."));
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "FSRY_2025.PDF"), "form 2024");
  probe(sb, "pdfform|fsgy2025", "da\r");
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "FSRY_2025.PDF"), "form 2025");
}

}  // namespace
