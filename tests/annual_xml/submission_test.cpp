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
  harness::Run r = probe(sb, "validate|fsgy2025", "2\r");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();

  fs::path c = sb.drive('C');
  EXPECT_EQ(lines_of(sb.root() / "validator_args.txt"),
            (std::vector<std::string>{"-p", "S1002", (c / "1/B.XML").string(), harness::verdict_file(c / "1").string(), "0",
                                      (c / "xml/12345674/a25.zip").string(), (c / "1/B.PDF").string()}));
  fs::path copy = xml_dir(sb) / "FSRY_2025.xml";
  ASSERT_TRUE(fs::exists(copy));
  std::string text = harness::read_file(copy);
  EXPECT_EQ(text, harness::read_file(scratch(sb) / "B.XML"));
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
  EXPECT_EQ(lines_of(sb.root() / "viewer.txt"), (std::vector<std::string>{"1", harness::verdict_name(sb.drive('C') / "1")}));
  EXPECT_FALSE(shown(r, "Codificare termeni bilant"));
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
  EXPECT_FALSE(fs::exists(scratch(sb) / "B.XML"));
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
  // replaces the copy: Enter keeps it, DA replaces it.
  harness::write_file(program_dir(sb) / "FSRY2024.PDF", "form 2024");
  probe(sb, "pdfform|fsgy2025", "\r");
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "FSRY_2025.PDF"), "form 2024");
  harness::write_file(program_dir(sb) / "FSRY2025.PDF", "form 2025");
  harness::Run keep = probe(sb, "pdfform|fsgy2025", "\r\r");
  EXPECT_TRUE(shown(keep, "Stergeti datele deja existente (Da,Nu):Nu"));
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "FSRY_2025.PDF"), "form 2024");
  probe(sb, "pdfform|fsgy2025", "da\r");
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "FSRY_2025.PDF"), "form 2025");
}

}  // namespace
