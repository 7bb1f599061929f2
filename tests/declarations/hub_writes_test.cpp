// The declarations the hub writes itself, end to end: the D100 and D300
// of option 1, the PDF-form data files of option 5, the F4109 of option O,
// the blank forms and pages, and the A4200 cash-register files of option N.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/declarations/hub_unit.h"
#include "tests/declarations/hub_xml.h"
#include "tests/harness/replaced_together.h"
#include "tests/harness/writer_lock.h"

namespace {

using namespace hub_test;
using harness::Sandbox;

// A D100 of January 2026 for a quarterly VAT unit: code 150 (slot 5)
// declared with 1234 due and 1234 to pay.
HubUnit january_150() {
  HubUnit u;
  u.declaration.vat_period = 3;
  builders::DeclarationMonth m;
  m.month = 1;
  m.obligations = {{.slot = 5, .due = 1234, .payable = 1234}};
  u.declaration.months.push_back(m);
  return u;
}

TEST(HubWrites, TheD100OfJanuaryHoldsItsObligationAndPassesItsSchema) {
  Sandbox sb;
  lay_unit(sb, january_150());
  // 1, DA to the D100, validation with PDF; no D300 in January; 0.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(1)}, "1DA2NU0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  fs::path xml = xml_dir(sb) / "100_0126.xml";
  ASSERT_TRUE(fs::exists(xml)) << r.last().text();
  // Worked by hand from the fixture's values.
  const std::string want =
      "<?xml version='1.0'?>\r\n"
      "<declaratie100\r\n"
      " luna='1' an='2026'\r\n"
      " d_anulare='0'\r\n"
      " nume_declar='Popescu' prenume_declar='Ion' functie_declar='Administrator'\r\n"
      " cui='12345674' den='FIRMA DE PROBA SRL'\r\n"
      " adresa='Sector:1 loc:Bucuresti str:Str. Lunga numar:12 Cod postal:010101'\r\n"
      " telefon='0211234567' mai='contact@proba.ro'\r\n"
      " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'\r\n"
      " xsi:schemaLocation='mfp:anaf:dgti:d100:declaratie:v2 D100.xsd'\r\n"
      " xmlns='mfp:anaf:dgti:d100:declaratie:v2'\r\n"
      " totalPlata_A='2468'\r\n"
      " >\r\n"
      " <obligatie\r\n"
      "  cod_oblig='150' cod_bugetar='20470101XX' scadenta='25.02.2026' nr_evid='10150010126250226000034'\r\n"
      "  suma_dat='1234' suma_ded='0' suma_plata='1234' suma_rest='0'\r\n"
      " />\r\n"
      "</declaratie100>\r\n";
  std::string text = harness::read_file(xml);
  EXPECT_EQ(text, want);
  EXPECT_EQ(schema_errors(text, anaf_schema("d100_24022022.xsd")), std::vector<std::string>{});
  EXPECT_TRUE(shown(r, "S-a exportat declaratia 100 cu o pozitie."));
  EXPECT_FALSE(shown(r, "Decont TVA 300"));
  // Written and validated in the run's own folder (never in the xml folder
  // every unit's D100 of the month shares), then moved with its PDF: only
  // the verdict stays there.
  EXPECT_FALSE(fs::exists(sb.drive('C') / "XML" / "100_0126.XML"));
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "100_0126.pdf"));
  EXPECT_EQ(harness::read_file(verdict_file(sb)), "ok");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(verdict_file(sb).parent_path())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"1.err"});
}

// Two users declaring the D100 of the same month for two units at once
// each validate, and move into their unit, their own declaration: the
// validators of both runs done before either hub reads (a named pipe
// between them), a few times; the one the validator refuses is named so
// and the other passes, each unit's file its own.
TEST(HubWrites, TwoD100sOfOneMonthAtOnceEachValidateAndKeepTheirOwn) {
  Sandbox sb;
  lay_unit(sb, january_150());
  HubUnit other = january_150();
  other.declaration.fiscal_code = "RO12345682";
  const DeclarationRecord record = builders::make_declaration(*other.edition, other.declaration);
  builders::UnitFiles files = unit_files(sb, 2026);
  files.data_folder = sb.drive('C') / "GLX70" / "DEMP";
  files.unit = "DEMP";
  fs::create_directories(files.data_folder);
  write_declaration(files.data().c_str(), files.name(nume_decl), record);
  meeting_validator(sb,
                    "if grep -q 12345682 \"$3\"; then printf 'E: validari globale\\n eroare: refuzat\\n' > \"$4\"\n"
                    "else printf ok > \"$4\"; fi",
                    "12345682");
  const fs::path mine = xml_dir(sb) / "100_0126.xml", theirs = sb.drive('C') / "XML" / "12345682" / "100_0126.xml";
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A key after the errors.
    const auto [a, b] = run_at_once(sb, {harness::bin_dir() / "dchubk26", {"x", params(1)}, "1DA10"},
                                    {harness::bin_dir() / "dchubk26", {"x", "DEMP0126001C:\\GLX70\\DEMP\\"}, "1DA1k0"});
    EXPECT_EQ(a.exit_code, 0) << a.last().text();
    EXPECT_EQ(b.exit_code, 0) << b.last().text();
    EXPECT_TRUE(shown(a, "Validare fara erori: ok")) << a.last().text();
    EXPECT_FALSE(shown(a, "Validarea a gasit erori"));
    EXPECT_TRUE(shown(b, "Validarea a gasit erori: 1")) << b.last().text();
    EXPECT_NE(harness::read_file(mine).find("cui='12345674'"), std::string::npos);
    EXPECT_NE(harness::read_file(theirs).find("cui='12345682'"), std::string::npos);
  }
}

// The earlier D100's PDFs go only once the new XML is in their place: a
// copy that fails (another program is writing the XML) leaves all three.
TEST(HubWrites, AFailedCopyKeepsTheEarlierD100WithItsPdfs) {
  Sandbox sb;
  lay_unit(sb, january_150());
  const fs::path xml = xml_dir(sb) / "100_0126.xml", pdf = xml_dir(sb) / "100_0126.pdf",
                 signed_pdf = xml_dir(sb) / "100_0126-semnat.pdf";
  harness::write_file(xml, "earlier xml");
  harness::write_file(pdf, "earlier pdf");
  harness::write_file(signed_pdf, "earlier signed pdf");
  {
    harness::WriterLock other(xml);
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(1)}, "1DA2k");
    EXPECT_TRUE(shown(r, "100_0126.xml folosit de alt program.")) << r.last().text();
    EXPECT_EQ(harness::read_file(xml), "earlier xml");
    EXPECT_EQ(harness::read_file(pdf), "earlier pdf");
    EXPECT_EQ(harness::read_file(signed_pdf), "earlier signed pdf");
  }
  // Copied, the new XML takes their place with its own PDF.
  harness::Run ok = sb.run_deliverable("dchubk26", {"x", params(1)}, "1DA2NU0");
  EXPECT_EQ(ok.exit_code, 0);
  EXPECT_EQ(harness::read_file(xml).rfind("<?xml version='1.0'?>\r\n<declaratie100", 0), 0u);
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_NE(harness::read_file(pdf), "earlier pdf");
  EXPECT_FALSE(fs::exists(signed_pdf));
}

TEST(HubWrites, TheD300OfAQuarterPassesTheV12Schema) {
  Sandbox sb;
  HubUnit u;
  u.declaration.vat_period = 3;
  u.declaration.name = "FIRM\xC6 & FIU SRL";  // Ă in code page 852
  u.declaration.bank.clear();
  builders::DeclarationMonth m;
  m.month = 3;
  m.vat_rows = {{"9", 1000, 210}, {"22", 500, 105}};
  m.pro_rata = 8550;
  m.refund = true;
  u.declaration.months.push_back(m);
  lay_unit(sb, u);
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "1DA2NU0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_FALSE(shown(r, "Declaratia 100 (Da,Nu):"));  // nothing declared
  fs::path xml = xml_dir(sb) / "300_0326.xml";
  ASSERT_TRUE(fs::exists(xml)) << r.last().text();
  std::string text = harness::read_file(xml);
  EXPECT_EQ(schema_errors(text, anaf_schema("d300_v12_11022026.xml")), std::vector<std::string>{});
  EXPECT_EQ(root_namespace(text), "mfp:anaf:dgti:d300:declaratie:v12");
  std::map<std::string, std::string> a = root_attributes(text);
  EXPECT_EQ(a["tip_decont"], "T");
  EXPECT_EQ(a["nr_evid"], "10302010326250426000037");
  EXPECT_EQ(a["den"], "FIRM\xC4\x82 & FIU SRL");
  EXPECT_EQ(a["banca"], "");  // required: written empty
  EXPECT_EQ(a["pro_rata"], "85.5");
  EXPECT_EQ(a["solicit_ramb"], "D");
  EXPECT_EQ(a["R9_1"], "1000");
  EXPECT_EQ(a["R9_2"], "210");
  EXPECT_EQ(a["R22_2"], "105");
  EXPECT_EQ(a["R1_1"], "0");
  EXPECT_EQ(a.count("R1_2"), 0u);
  // The rows 1000 + 210 + 500 + 105, and the totals they give: collected
  // (R17) 1000 + 210, deductible (R27) 500 + 105, then 105 each in R28,
  // R32, R34, R37 and R41.
  EXPECT_EQ(a["totalPlata_A"], "4155");
  EXPECT_EQ(a["temei"], "0");
  EXPECT_NE(text.find(" xsi:schemaLocation='mfp:anaf:dgti:d300:declaratie:v12 D300.xsd'\r\n"), std::string::npos);
  EXPECT_TRUE(shown(r, "S-a exportat decontul de TVA 300."));
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "300_0326.pdf"));
}

// The validator refuses ',' and '#' in the bank's name as in the address:
// both are written as blanks, and the stand-in then says ok.
TEST(HubWrites, TheD300BankNameIsWrittenWithoutCommaAndHash) {
  Sandbox sb;
  HubUnit u;
  u.declaration.vat_period = 3;
  u.declaration.bank = "Banca Ex, Suc. #1";
  builders::DeclarationMonth m;
  m.month = 3;
  m.vat_rows = {{"9", 1000, 210}};
  u.declaration.months.push_back(m);
  lay_unit(sb, u);
  // Validation only.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "1DA10");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string text = harness::read_file(xml_dir(sb) / "300_0326.xml");
  EXPECT_EQ(root_attributes(text)["banca"], "Banca Ex  Suc.  1");
  EXPECT_EQ(schema_errors(text, anaf_schema("d300_v12_11022026.xml")), std::vector<std::string>{});
  EXPECT_EQ(harness::read_file(verdict_file(sb)), "ok");
}

// The micro-enterprise file of DEMO: 2026's second quarter at 1 %.
void micro_second_quarter_2026(Sandbox& sb) {
  std::string micro(152, '\0');
  micro[(2026 - 2016) * 8 + 2] = 'M';
  micro[(2026 - 2016) * 8 + 3] = 1;
  harness::write_file(unit_dir(sb) / "MIKRDEMO.BAL", micro);
}

TEST(HubWrites, AD100OfMicroTaxAndDividendTaxPassesItsSchemaAndTheValidatorFindsNothing) {
  Sandbox sb;
  HubUnit u;
  builders::DeclarationMonth m;
  m.month = 6;
  m.obligations = {{.slot = 6, .due = 300, .deductible = 20, .payable = 280},  // 121, a bonus of 20
                   {.slot = 9, .due = 80, .payable = 80}};                       // 604
  u.declaration.months.push_back(m);
  lay_unit(sb, u);
  micro_second_quarter_2026(sb);
  // 1, DA to the D100, validation only; NU to the D300; 0.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(6)}, "1DA1NU0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string text = harness::read_file(xml_dir(sb) / "100_0626.xml");
  EXPECT_EQ(schema_errors(text, anaf_schema("d100_24022022.xsd")), std::vector<std::string>{}) << text;
  EXPECT_NE(text.find(" mai='contact@proba.ro'"), std::string::npos) << text;
  EXPECT_EQ(text.find(" mail="), std::string::npos);
  EXPECT_NE(text.find("cod_oblig='121'"), std::string::npos);
  EXPECT_NE(text.find("  suma_dat='300' suma_ded='20' suma_plata='280' suma_rest='0'\r\n"), std::string::npos);
  EXPECT_NE(text.find("cod_oblig='604'"), std::string::npos);
  EXPECT_EQ(root_attributes(text)["totalPlata_A"], "760");  // 300 + 20 + 280 + 80 + 80
  EXPECT_EQ(harness::read_file(verdict_file(sb)), "ok");  // no error, no warning
}

// Every amount the D300 writes: the rows' bases and VAT, the invoice
// groups, the annex lines.
double d300_amounts(const std::map<std::string, std::string>& attributes) {
  double sum = 0;
  for (const auto& [name, value] : attributes) {
    bool row = name.size() > 3 && name[0] == 'R' && std::isdigit(static_cast<unsigned char>(name[1])) &&
               (name.ends_with("_1") || name.ends_with("_2"));
    bool other = name.starts_with("valoare_") || name.starts_with("tva") || name.starts_with("baza") ||
                 name.starts_with("nr_facturi");
    if (row || other) sum += std::stod(value);
  }
  return sum;
}

TEST(HubWrites, TheD300TotalAddsEveryAmountItWritesAndAUnitOfARevision3ClassGetsItsPdf) {
  Sandbox sb;
  HubUnit u;
  u.declaration.caen = 6210;  // a class of revision 3 only
  builders::DeclarationMonth m;
  m.month = 6;
  m.vat_rows = {{"9", 1000, 210}, {"22", 500, 105}};  // a sale and a purchase at 21 %
  u.declaration.months.push_back(m);
  lay_unit(sb, u);
  // Annex line A: 500 and its VAT 105.
  DeclarationRecord record = builders::make_declaration(decl_2026, u.declaration);
  editor::compute_vat_totals(record, 6, *editor::vat_totals_of(*decl_2026.tva), 0, INT32_MIN);
  record.tail(6).line_a = {500, 105};
  fs::path file = builders::write_declaration(unit_files(sb, 2026), decl_2026, u.declaration);
  harness::write_file(file, std::string(reinterpret_cast<const char*>(record.data()), record.size()));

  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(6)}, "1DA2NU0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string text = harness::read_file(xml_dir(sb) / "300_0626.xml");
  std::map<std::string, std::string> a = root_attributes(text);
  EXPECT_EQ(a["valoare_a"], "500");
  EXPECT_EQ(a["tva_a"], "105");
  EXPECT_EQ(a["caen"], "6210");
  // 1000 + 210 + 500 + 105 + 500 + 105, and the totals of the rows (4155 -
  // 1815 above).
  EXPECT_EQ(a["totalPlata_A"], "4760");
  EXPECT_EQ(std::stod(a["totalPlata_A"]), d300_amounts(a));
  EXPECT_EQ(harness::read_file(verdict_file(sb)), "ok");
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "300_0626.pdf"));
}

fs::path program_folder(Sandbox& sb);

// A record whose total of collected VAT (row 19, R17) holds 9,999 while
// its only rate row gives 840 is refused naming the row, by the D300 of
// option 1 (the month's earlier D300 as it was) and by the data of the PDF
// form 300 of option 5 (nothing made).
TEST(HubWrites, AD300WhoseTotalsDoNotFollowFromItsRowsIsRefusedNamingTheRow) {
  const struct {
    const char* what;
    const char* keys;
  } cases[] = {{"option 1", "1DA20"}, {"option 5, form 300", "540"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    HubUnit u;
    u.totals_as_given = true;
    builders::DeclarationMonth m;
    m.month = 6;
    m.vat_rows = {{"9", 4000, 840}, {"17", 4000, 9999}, {"34", 0, 882}};
    u.declaration.months.push_back(m);
    lay_unit(sb, u);
    fs::create_directories(xml_dir(sb));
    harness::write_file(xml_dir(sb) / "300_0626.xml", "earlier");
    const fs::path dir = program_folder(sb);
    harness::write_file(dir / "D30024.PDF", "blank");
    harness::Run r = sb.run(dir / "dchubk26", {"x", params(6)}, c.keys);
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text << r.last().text();
    EXPECT_TRUE(shown(r, "Decontul 300, randul 19 (R17): baza 4000 si TVA 9999,")) << r.last().text();
    EXPECT_TRUE(shown(r, "dar randurile pe care le aduna dau 4000 si 840.")) << r.last().text();
    EXPECT_FALSE(shown(r, "S-a exportat decontul de TVA 300."));
    EXPECT_EQ(harness::read_file(xml_dir(sb) / "300_0626.xml"), "earlier");
    EXPECT_FALSE(fs::exists(xml_dir(sb) / "300_0626_import.XML"));
    EXPECT_FALSE(fs::exists(xml_dir(sb) / "300_062026.PDF"));
  }
}

TEST(HubWrites, OlderEditionsWriteTheirD300VersionWellFormed) {
  // No schema of v9 to v11 is published: the files are checked for being
  // well formed and for their namespace.
  struct Case {
    const char* program;
    const DeclarationEdition* edition;
    int month, year;
    const char* ns;
  } const cases[] = {
      {"dchubk25", &decl_aug_dec_2025, 9, 2025, "mfp:anaf:dgti:d300:declaratie:v11"},
      {"dchubk24", &decl_2024_jul_2025, 4, 2024, "mfp:anaf:dgti:d300:declaratie:v9"},
      {"dchubk24", &decl_2024_jul_2025, 5, 2024, "mfp:anaf:dgti:d300:declaratie:v10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.month));
    Sandbox sb;
    HubUnit u;
    u.edition = c.edition;
    u.year = c.year;
    lay_unit(sb, u);
    harness::Run r = sb.run_deliverable(c.program, {"x", params(c.month, c.year)}, "1DA10");
    char name[32];
    std::snprintf(name, sizeof name, "300_%02d%02d.xml", c.month, c.year % 100);
    std::string text = harness::read_file(xml_dir(sb) / name);
    EXPECT_TRUE(well_formed(text)) << r.last().text();
    EXPECT_EQ(harness::schema_location_fault(text), "");
    EXPECT_EQ(root_namespace(text), c.ns);
    EXPECT_EQ(root_attributes(text)["schemaLocation"], std::string(c.ns) + " D300.xsd");
    EXPECT_EQ(root_attributes(text)["tip_decont"], "L");
  }
}

TEST(HubWrites, AMissingMicroRateEndsTheHubAndKeepsTheEarlierD100) {
  Sandbox sb;
  HubUnit u;
  builders::DeclarationMonth m;
  m.month = 3;
  m.obligations = {{.slot = 6, .due = 100, .payable = 100}};  // 121, micro-enterprise tax
  u.declaration.months.push_back(m);
  lay_unit(sb, u);
  harness::write_file(xml_dir(sb) / "100_0326.xml", "earlier xml");
  harness::write_file(xml_dir(sb) / "100_0326.pdf", "earlier pdf");
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "1DAx");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(shown(r, "La 'Impozit micro' nu este precizata cota in 6 !"));
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "100_0326.xml"), "earlier xml");
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "100_0326.pdf"), "earlier pdf");
  EXPECT_FALSE(fs::exists(sb.drive('C') / "XML" / "100_0326.XML"));

  // With the rate the D100 replaces them, and the rate is written.
  std::string micro(152, '\0');
  micro[(2026 - 2016) * 8] = 'M';
  micro[(2026 - 2016) * 8 + 1] = 1;
  harness::write_file(unit_dir(sb) / "MIKRDEMO.BAL", micro);
  harness::Run ok = sb.run_deliverable("dchubk26", {"x", params(3)}, "1DA1NU0");
  std::string text = harness::read_file(xml_dir(sb) / "100_0326.xml");
  EXPECT_NE(text.find("  cota='1'\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" suma_ded='0' "), std::string::npos);  // the schema's name, bonus or deduction
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "100_0326.pdf"));  // validation only: the earlier PDF went
}

TEST(HubWrites, TheDeclarantMustHaveTwoNamesAndAFunction) {
  struct Case {
    const char* manager;
    const char* function;
    const char* message;
  } const cases[] = {
      {"Popescu", "Administrator", "In 35 nu este trecut un nume si un prenume."},
      {"Popescu Ion", "", "In 35 nu este trecuta nici o functie."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manager);
    Sandbox sb;
    HubUnit u = january_150();
    u.declaration.manager = c.manager;
    u.declaration.manager_function = c.function;
    lay_unit(sb, u);
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(1)}, "1x");
    EXPECT_TRUE(shown(r, c.message));
    EXPECT_FALSE(fs::exists(xml_dir(sb) / "100_0126.xml"));
  }
}

TEST(HubWrites, TheF4109ListsEachNumberOnceZeroPadded) {
  Sandbox sb;
  HubUnit u;
  u.declaration.name = "FIRMA DE PROB\xC6 SRL";  // A with breve in code page 852
  lay_unit(sb, u);
  // O, 0 (no register is numbered 0: refused), three numbers (the third
  // again the first: refused), End, N, the validation with PDF, Enter after
  // the PDF's name, NU to its viewer, 0.
  std::string keys = "O0\r1234567\r42\r1234567\r" + harness::kEnd() + "N2\rNU0";
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, keys);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string text = harness::read_file(xml_dir(sb) / "F4109_0326.XML");
  const std::string want =
      "<?xml version='1.0'?>\r\n"
      "<f4109\r\n"
      " luna='3' an='2026' d_rec='0' totalPlata_A='2'\r\n"
      " cif='12345674' den='FIRMA DE PROB\xC4\x82 SRL'\r\n"
      " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'\r\n"
      " xsi:schemaLocation='mfp:anaf:dgti:f4109:declaratie:v1 f4109.xsd'\r\n"
      " xmlns='mfp:anaf:dgti:f4109:declaratie:v1'>\r\n"
      " <amef nui='0001234567'/>\r\n"
      " <amef nui='0000000042'/>\r\n"
      "</f4109>\r\n";
  EXPECT_EQ(text, want);
  EXPECT_TRUE(well_formed(text));
  EXPECT_EQ(harness::schema_location_fault(text), "");
  EXPECT_TRUE(shown(r, "Numarul casei de marcat nu poate fi 0."));
  EXPECT_TRUE(shown(r, "Fisierul de transmis la ANAF este"));
  EXPECT_TRUE(shown(r, "C:\\xml\\12345674\\F4109_0326.pdf"));

  // Esc at the first prompt: no file, the earlier one stays.
  harness::Run esc = sb.run_deliverable("dchubk26", {"x", params(3)}, "O\x1b" "0");
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "F4109_0326.XML"), want);
  EXPECT_FALSE(shown(esc, "Rectificativa"));
}

// The F4109 and its PDF are replaced together in the unit's folder: a run
// cut at any point leaves both earlier files, both new ones, or the
// journal that the next run finishes or undoes, naming it.
TEST(HubWrites, TheF4109AndItsPdfAreReplacedTogether) {
  // A register, End, N, the validation with PDF, (the key for what a
  // stopped run left), Enter after the PDF's name, NU to its viewer, 0.
  const int stopped = harness::expect_replaced_together(
      {.program = "dchubk26",
       .files = {"F4109_0326.XML", "F4109_0326.pdf"},
       .journal = "F4109_0326.JRN",
       .lay = [](Sandbox& sb) { lay_unit(sb); },
       .folder = xml_dir,
       .run = [](Sandbox& sb, bool after_stop) {
         return sb.run_deliverable("dchubk26", {"x", params(3)},
                                   std::string(after_stop ? "x" : "") + "O1234567\r" + harness::kEnd() + "N2\rNU0");
       }});
  EXPECT_GT(stopped, 4);
}

// The D300 validated without a PDF takes the month's earlier PDF with it
// (it was made of another declaration): a run cut at any point leaves the
// earlier XML and PDF, the new XML alone, or the journal that the next run
// finishes or undoes; once the journal is gone the earlier PDF never comes
// back.
TEST(HubWrites, TheD300WithoutAPdfRemovesTheEarlierPdfAllOrNothing) {
  // 1, DA to the D300, validation only, (the key for what a stopped run
  // left), 0.
  const int stopped = harness::expect_replaced_together(
      {.program = "dchubk26",
       .files = {"300_0326.xml", "300_0326.pdf"},
       .journal = "300_0326.JRN",
       .lay = [](Sandbox& sb) { lay_unit(sb, march_d300()); },
       .folder = xml_dir,
       .run = [](Sandbox& sb, bool after_stop) {
         return sb.run_deliverable("dchubk26", {"x", params(3)}, std::string(after_stop ? "x" : "") + "1DA10");
       }});
  EXPECT_GT(stopped, 4);
}

// A register number is read as amounts are: eleven digits typed into its
// ten keep the ten (the field says it is full, nothing lands in a second
// register); a blank groups thousands (1 500), and a blank elsewhere (1 50)
// is refused, the field emptied for the number to be typed again.
TEST(HubWrites, TheF4109RegisterNumberKeepsWhatItsFieldHolds) {
  const struct {
    const char* what;
    std::string typed;
    std::vector<std::string> nui;
    const char* note;
  } cases[] = {
      {"eleven digits", "12345678901\r", {"1234567890"}, "Campul e plin: Enter sau Tab trece la campul urmator."},
      {"a blank not at a thousands place, then thousands", "1 50\r1 500\r", {"0000001500"},
       "Suma nu e clara: '.' desparte grupe de 3 cifre, ',' zecimalele (1.500,00)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_unit(sb);
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "O" + c.typed + harness::kEnd() + "N2\rNU0");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(harness::noted(r, c.note)) << r.last().text();
    const std::string text = harness::read_file(xml_dir(sb) / "F4109_0326.XML");
    std::vector<std::string> nui;
    for (size_t at = 0; (at = text.find("<amef nui='", at)) != std::string::npos; at += 11) nui.push_back(text.substr(at + 11, 10));
    EXPECT_EQ(nui, c.nui);
    EXPECT_NE(text.find("totalPlata_A='" + std::to_string(c.nui.size()) + "'"), std::string::npos) << text;
  }
}

// A program folder holding the hub, with the stand-in validator found
// through VALIDATOR and a recorder for the PDF reader.
fs::path program_folder(Sandbox& sb) {
  fs::path dir = sb.root() / "prog";
  fs::create_directories(dir);
  fs::copy_file(harness::bin_dir() / "dchubk26", dir / "dchubk26");
  sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
  sb.set_env("PDF_VIEWER", recorder(sb, "pdf-reader").string());
  return dir;
}

TEST(HubWrites, TheD300FormOfAQuarterlyUnitGetsItsDataFile) {
  Sandbox sb;
  HubUnit u;
  u.declaration.vat_period = 3;
  u.declaration.name = "A&B \xB8" "TEFAN SRL";  // Ş in code page 852
  lay_unit(sb, u);
  fs::path dir = program_folder(sb);
  const std::string blank = "%PDF-1.4 blank D300 form\n\x01\x02\xff";
  harness::write_file(dir / "D30024.PDF", blank);
  harness::Run r = sb.run(dir / "dchubk26", {"x", params(5)}, "540");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string text = harness::read_file(xml_dir(sb) / "300_0526_import.XML");
  ASSERT_TRUE(well_formed(text)) << text;
  EXPECT_EQ(text.rfind("<?xml version='1.0' encoding='UTF-8'?>\r\n", 0), 0u);
  EXPECT_NE(text.find("    <tipDecont>T</tipDecont>\r\n"), std::string::npos);
  EXPECT_EQ(element_texts(text, "nr_evid"), std::vector<std::string>{"10302010626250726000043"});
  EXPECT_EQ(element_texts(text, "den")[0], "A&B \xC5\x9ETEFAN SRL");
  EXPECT_EQ(element_texts(text, "nrCrt").size(), 53u);  // the D300 rows of 2026
  EXPECT_NE(text.find("   <r39>\r\n    <nrCrt>39</nrCrt>\r\n     <c2/>\r\n     <c3>0</c3>\r\n"), std::string::npos);
  fs::path working = xml_dir(sb) / "300_052026.PDF";
  EXPECT_EQ(harness::read_file(working), blank);
  EXPECT_EQ(lines_of(sb.root() / "pdf-reader.txt"), std::vector<std::string>{working.string()});

  // Again, keeping the filled copy (NU): the data file is written anew.
  harness::write_file(working, "filled");
  fs::remove(xml_dir(sb) / "300_0526_import.XML");
  harness::Run again = sb.run(dir / "dchubk26", {"x", params(5)}, "54NU0");
  EXPECT_TRUE(shown(again, "Stergeti datele deja introduse (Da,Nu):NU"));
  EXPECT_EQ(harness::read_file(working), "filled");
  EXPECT_TRUE(fs::exists(xml_dir(sb) / "300_0526_import.XML"));
}

// The child element's text within the block of a row of the 300 data
// file ("   <r20_1>" ... "   </r20_1>"); empty for an empty element.
std::string row_value(const std::string& text, const std::string& tag, const std::string& child) {
  size_t from = text.find("   <" + tag + ">\r\n"), to = text.find("   </" + tag + ">", from);
  if (from == std::string::npos || to == std::string::npos) return "missing";
  std::string block = text.substr(from, to - from);
  size_t open = block.find("<" + child + ">");
  if (open == std::string::npos) return "";
  open += child.size() + 2;
  return block.substr(open, block.find("</" + child + ">", open) - open);
}

// The data file of the PDF form 300 carries, row by row, the figures of the
// D300 that option 1 writes for the same month.
TEST(HubWrites, TheD300FormsDataFileCarriesTheD300sRows) {
  Sandbox sb;
  HubUnit u;
  builders::DeclarationMonth m;
  m.month = 3;
  m.vat_rows = {{"9", 1000, 210}, {"5_1", 300, 63}, {"22", 500, 105}, {"14", 70, 0}};
  u.declaration.months.push_back(m);
  u.declaration.manager = "Popescu \xB8tefan";  // Ştefan in code page 852
  lay_unit(sb, u);
  fs::path dir = program_folder(sb);
  harness::write_file(dir / "D30024.PDF", "blank");
  // 1: the D300 with its PDF (NU to the reader); 5, form 4; 0.
  harness::Run r = sb.run(dir / "dchubk26", {"x", params(3)}, "1DA2NU540");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::map<std::string, std::string> d300 = root_attributes(harness::read_file(xml_dir(sb) / "300_0326.xml"));
  ASSERT_FALSE(d300.empty());
  std::string data = harness::read_file(xml_dir(sb) / "300_0326_import.XML");
  ASSERT_TRUE(well_formed(data)) << data;
  // The signer's name with its diacritic, as UTF-8.
  EXPECT_NE(data.find("\xC5\x9E" "tefan"), std::string::npos) << data;
  // Worked by hand: row 9 (form row 9), 5.1 (5.1), 22 (form row 24), 14.
  EXPECT_EQ(row_value(data, "r9", "c2"), "1000");
  EXPECT_EQ(row_value(data, "r9", "c3"), "210");
  EXPECT_EQ(row_value(data, "r5_1", "c2"), "300");
  EXPECT_EQ(row_value(data, "r5_1", "c3"), "63");
  EXPECT_EQ(row_value(data, "r24", "c2"), "500");
  EXPECT_EQ(row_value(data, "r24", "c3"), "105");
  EXPECT_EQ(row_value(data, "r14", "c2"), "70");
  EXPECT_EQ(row_value(data, "r14", "c3"), "");
  EXPECT_EQ(element_texts(data, "totalPlata_A"), std::vector<std::string>{d300["totalPlata_A"]});
  // Every row, against the D300's attributes (an empty element is 0).
  const VatReturnTable& t = *decl_2026.tva;
  EXPECT_EQ(element_texts(data, "nrCrt").size(), t.count);
  for (unsigned i = 0; i < t.count; ++i) {
    const VatReturnRow& row = t.rows[i];
    SCOPED_TRACE(row.form_row);
    std::string tag = "r" + std::string(row.form_row);
    std::replace(tag.begin(), tag.end(), '.', '_');
    auto as_number = [](const std::string& v) { return v.empty() ? std::string("0") : v; };
    std::string base = d300.count(std::string("R") + row.code + "_1") ? d300[std::string("R") + row.code + "_1"] : "0";
    std::string vat = d300.count(std::string("R") + row.code + "_2") ? d300[std::string("R") + row.code + "_2"] : "0";
    EXPECT_EQ(as_number(row_value(data, tag, "c2")), base);
    EXPECT_EQ(as_number(row_value(data, tag, "c3")), vat);
  }
}

TEST(HubWrites, TheFormsOf100And700ImportTheUnitsData) {
  Sandbox sb;
  HubUnit u;
  u.declaration.name = "X & Y SRL";
  lay_unit(sb, u);
  fs::path dir = program_folder(sb);
  harness::write_file(dir / "10026.PDF", "100");
  harness::write_file(dir / "700.PDF", "700");
  harness::Run r = sb.run(dir / "dchubk26", {"x", params(3)}, "5253" "0");
  std::string f100 = harness::read_file(xml_dir(sb) / "Import_100_03_2026.xml");
  ASSERT_TRUE(well_formed(f100)) << f100;
  EXPECT_EQ(element_texts(f100, "DENUMIRE"), std::vector<std::string>{"X & Y SRL"});
  EXPECT_EQ(element_texts(f100, "RO1"), std::vector<std::string>{"RO"});
  EXPECT_EQ(element_texts(f100, "Nume"), std::vector<std::string>{"Popescu"});
  EXPECT_EQ(element_texts(f100, "Prenume"), std::vector<std::string>{"Ion"});
  std::string f700 = harness::read_file(xml_dir(sb) / "Import_700.xml");
  ASSERT_TRUE(well_formed(f700)) << f700;
  EXPECT_EQ(element_texts(f700, "den1"), std::vector<std::string>{"X & Y SRL"});
  EXPECT_EQ(element_texts(f700, "an_r"), std::vector<std::string>{"2026"});
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "100_03_2026.PDF"), "100");
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "700.PDF"), "700");
}

TEST(HubWrites, AMissingBlankFormIsNamedAndTheMenuFollows) {
  struct Case {
    std::string keys;
    std::string message;
  } const cases[] = {
      {"51", "Fisier "},
      {"D", "Fisier "},
      {"M", "Nu gasesc fisierul "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Sandbox sb;
    lay_unit(sb);
    fs::path dir = program_folder(sb);
    sb.set_env("BROWSER", "true");
    harness::Run r = sb.run(dir / "dchubk26", {"x", params(3)}, c.keys + "x0");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(shown(r, c.message));
    // The menu again after the message, then 0 ends the hub.
    EXPECT_NE(r.last().text().find("Optiune (0,1,3,4,5,6"), std::string::npos);
  }
}

// The data file of a PDF form is written and named without the blank form
// and without a PDF reader; the missing form is named after it.
TEST(HubWrites, TheFormsDataFilesNeedNeitherTheBlankFormNorAReader) {
  const struct {
    const char* keys;
    const char* data;
  } cases[] = {{"52", "Import_100_03_2026.xml"}, {"53", "Import_700.xml"}, {"54", "300_0326_import.XML"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    Sandbox sb;
    lay_unit(sb);
    fs::path dir = program_folder(sb);
    sb.set_env("PDF_VIEWER", (sb.root() / "no-pdf-reader").string());
    sb.set_env("BROWSER", (sb.root() / "no-browser").string());
    harness::Run r = sb.run(dir / "dchubk26", {"x", params(3)}, std::string(c.keys) + "x0");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(well_formed(harness::read_file(xml_dir(sb) / c.data)));
    EXPECT_TRUE(shown(r, std::string("S-a scris fisierul C:\\xml\\12345674\\") + c.data)) << r.last().text();
    EXPECT_TRUE(shown(r, "Formularul nu s-a copiat langa fisierul de date.")) << r.last().text();
    EXPECT_NE(r.last().text().find("Optiune (0,1,3,4,5,6"), std::string::npos);
  }
}

TEST(HubWrites, BlankFormsAreCopiedUnderTheirPeriodsName) {
  Sandbox sb;
  lay_unit(sb);
  fs::path dir = program_folder(sb);
  sb.set_env("BROWSER", "true");
  harness::write_file(dir / "104626.pdf", "1046");
  harness::write_file(dir / "1001.PDF", "1001");
  harness::Run r = sb.run(dir / "dchubk26", {"x", params(3)}, "DG0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "104626.PDF"), "1046");
  EXPECT_EQ(harness::read_file(xml_dir(sb) / "1001_032026.PDF"), "1001");
  EXPECT_EQ(lines_of(sb.root() / "pdf-reader.txt"), std::vector<std::string>{(xml_dir(sb) / "1001_032026.PDF").string()});
}

TEST(HubWrites, PagesOpenInTheBrowserAsOneArgument) {
  struct Case {
    std::string keys;
    std::string url;
  } const cases[] = {
      {"8", "https://www.anaf.ro/StareD112"},
      {"A", "https://www.anaf.ro/auth_status.html"},
      {"9x1", "https://www.anaf.ro/Inreg150/"},
      {"92", "https://www.anaf.ro/reinnoire/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Sandbox sb;
    lay_unit(sb);
    sb.set_env("BROWSER", recorder(sb, "browser").string());
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, c.keys + "0");
    EXPECT_EQ(lines_of(sb.root() / "browser.txt"), std::vector<std::string>{c.url});
  }
}

// A signed cash-register file: the XML inside a binary envelope.
std::string signed_report(const std::string& xml) {
  return std::string("\x30\x82\x05\x10\x06\x09*\x86H\x86\xf7\r\x01\x07\x02\xa0", 17) + xml + std::string("\x00\xa0\x82", 3);
}

TEST(HubWrites, OptionNValidatesACopyOfTheMonthlyReportAndPutsTheSignedPdfBesideIt) {
  Sandbox sb;
  HubUnit u;
  u.payroll = builders::PayrollUnitValues{.fiscal_code = "12345674", .token_type = 3, .token_password = "abcd"};
  lay_unit(sb, u);
  sb.set_env("BROWSER", "true");  // N needs the browser
  record_validator(sb);
  fs::path e = sb.root() / "drive_e";
  sb.set_env("DRIVE_E", e.string());
  fs::path folder = e / "casa" / "2026-03";
  harness::write_file(folder / "z_lunar.p7s",
                      signed_report("<?xml version=\"1.0\"?><a4200 xmlns=\"mfp:anaf:dgti:a4200:declaratie:v1\"/>"));
  harness::write_file(folder / "bon.p7m", signed_report("<bon/>"));
  harness::write_file(folder / "note.p7", "not a report");
  // A link out of the drive is not followed.
  fs::path outside = sb.root() / "outside";
  harness::write_file(outside / "far.p7s", "mfp:anaf:dgti:a4200");
  fs::create_directory_symlink(outside, e / "link");
  // The scratch folder's other files are not the hub's.
  harness::write_file(sb.drive('C') / "0" / "keep.txt", "mine");

  // N, drive e, entry 1, signing (Enter), Enter after the PDF's name, NU to
  // its viewer, 0.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "Ne1\r\r\rNU0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "1) C E:\\casa\\2026-03\\z_lunar.p7s"));
  EXPECT_TRUE(shown(r, "2)   E:\\casa\\2026-03\\bon.p7m"));
  for (const harness::Screen& s : r.screens)
    for (const std::string& row : s.rows) EXPECT_NE(row.rfind("3)", 0), 0u) << row;  // the link's file
  EXPECT_TRUE(shown(r, "Numar fisier centralizator (Z lunar) (0-2):1      sau END Sageti Sus/Jos"));

  std::vector<std::string> args = lines_of(sb.root() / "validator_args.txt");
  ASSERT_EQ(args.size(), 9u);
  EXPECT_EQ(args[0], "-s");
  EXPECT_EQ(args[1], "A4200");
  // The copy: x and the time of day, hhmmss.
  const std::string scratch_prefix = (sb.drive('C') / "0" / "x").string();
  ASSERT_EQ(args[2].rfind(scratch_prefix, 0), 0u) << args[2];
  std::string copy = args[2].substr(scratch_prefix.size() - 1);
  ASSERT_EQ(copy.size(), 7u) << copy;
  EXPECT_EQ(copy.find_first_not_of("0123456789", 1), std::string::npos) << copy;
  EXPECT_TRUE(fs::exists(folder / (copy + "-semnat.pdf")));
  EXPECT_TRUE(fs::exists(sb.drive('C') / "0" / "bon.p7m"));
  EXPECT_TRUE(shown(r, "E:\\casa\\2026-03\\" + copy + "-semnat.pdf"));
  // Nothing outside the scratch folder went.
  EXPECT_TRUE(fs::exists(folder / "z_lunar.p7s"));
  EXPECT_TRUE(fs::exists(folder / "bon.p7m"));
  EXPECT_TRUE(fs::exists(outside / "far.p7s"));
  EXPECT_EQ(harness::read_file(sb.drive('C') / "0" / "keep.txt"), "mine");
  EXPECT_EQ(fs::file_size(sb.work_dir() / "MANEVRA.MAN"), 1000u);

  // The next choice empties what the hub put there, and only that.
  harness::Run again = sb.run_deliverable("dchubk26", {"x", params(3)}, "Ne22\r0");
  EXPECT_FALSE(fs::exists(sb.drive('C') / "0" / (copy + "-semnat.pdf")));
  EXPECT_EQ(harness::read_file(sb.drive('C') / "0" / "keep.txt"), "mine");
}

// A name read from the drive is a name: one holding '\\' (which would lead
// out of the drive) or a line end (which would split the hub's list of its
// copies) is shown, left out and never copied; the list holds whole names
// only, and the next run deletes nothing but what the hub made.
TEST(HubWrites, OptionNTakesFileNamesNeverPaths) {
  Sandbox sb;
  lay_unit(sb);
  record_validator(sb);
  fs::path e = sb.root() / "drive_e";
  sb.set_env("DRIVE_E", e.string());
  const std::string a4200 = signed_report("<a4200 xmlns=\"mfp:anaf:dgti:a4200:declaratie:v1\"/>");
  // E:\x\..\..\outside.p7s would be the sandbox's outside.p7s.
  fs::create_directories(e / "x");
  harness::write_file(e / "x\\..\\..\\outside.p7s", a4200);
  harness::write_file(sb.root() / "outside.p7s", a4200);
  harness::write_file(sb.root() / "other.p7m", "outside the drive");
  fs::path folder = e / "casa";
  harness::write_file(folder / "z_lunar.p7s", a4200);
  harness::write_file(folder / "a\nb.p7s", "<bon/>");
  fs::path c0 = sb.drive('C') / "0";
  harness::write_file(c0 / "b.p7s", "mine");

  // N, drive e, a key after the note, entry 1, a key after the note of the
  // folder's copies, validation with PDF, NU to its viewer, 0.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "Nek1\rk2NU0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  // (a long note goes on as the next line, broken between words)
  EXPECT_TRUE(shown(r, "Sarit peste \"E:\\x\\..\\..\\outside.p7s\": numele contine \\, /"));
  EXPECT_TRUE(shown(r, "Sarit peste \"E:\\casa\\a?b.p7s\": numele contine \\, / sau un caracter de control."));
  EXPECT_TRUE(shown(r, "Numar fisier centralizator (Z lunar) (0-1):1"));
  std::vector<std::string> args = lines_of(sb.root() / "validator_args.txt");
  ASSERT_EQ(args.size(), 7u);
  EXPECT_EQ(args[2].rfind((c0 / "x").string(), 0), 0u) << args[2];
  // Nothing outside the drive was read, copied or written.
  std::vector<std::string> beside_outside;
  for (const auto& f : fs::directory_iterator(sb.root()))
    if (f.is_regular_file()) beside_outside.push_back(f.path().filename().string());
  std::sort(beside_outside.begin(), beside_outside.end());
  for (const std::string& n : beside_outside) EXPECT_EQ(n.find(".pdf"), std::string::npos) << n;
  EXPECT_FALSE(fs::exists(c0 / "other.p7m"));
  EXPECT_FALSE(fs::exists(c0 / "a\nb.p7s"));
  // The list: one whole name a line, each the hub's.
  for (const std::string& n : lines_of(c0 / "HUBA4200.LST")) {
    EXPECT_EQ(n.find_first_of("\\/\r"), std::string::npos) << n;
    EXPECT_NE(n, "b.p7s");
  }
  EXPECT_EQ(harness::read_file(c0 / "b.p7s"), "mine");

  // The next choice deletes what the hub made, and only that.
  harness::Run again = sb.run_deliverable("dchubk26", {"x", params(3)}, "Nek1\rk2NU0");
  EXPECT_EQ(again.exit_code, 0) << again.stderr_text << again.last().text();
  EXPECT_EQ(harness::read_file(c0 / "b.p7s"), "mine");
  EXPECT_TRUE(fs::exists(folder / "a\nb.p7s"));
  EXPECT_EQ(harness::read_file(sb.root() / "outside.p7s"), a4200);

  // A file of the scratch folder that is not the hub's, under the chosen
  // report's name, is neither written over nor renamed: nothing is validated.
  harness::write_file(c0 / "z_lunar.p7s", "mine too");
  fs::remove(sb.root() / "validator_args.txt");
  harness::Run in_the_way = sb.run_deliverable("dchubk26", {"x", params(3)}, "Nek1\rkk0");
  EXPECT_EQ(in_the_way.exit_code, 0) << in_the_way.last().text();
  EXPECT_TRUE(shown(in_the_way, "Nu scriu peste C:\\0\\z_lunar.p7s:")) << in_the_way.last().text();
  EXPECT_EQ(harness::read_file(c0 / "z_lunar.p7s"), "mine too");
  EXPECT_FALSE(fs::exists(sb.root() / "validator_args.txt"));
  for (const std::string& n : lines_of(c0 / "HUBA4200.LST")) EXPECT_NE(n, "z_lunar.p7s");
}

// The unit, the browser option N needs, and drive E: for the cash
// registers' files (its folder returned).
fs::path lay_cash_drive(Sandbox& sb) {
  lay_unit(sb);
  sb.set_env("BROWSER", "true");
  const fs::path e = sb.root() / "drive_e";
  sb.set_env("DRIVE_E", e.string());
  return e;
}

// Two hubs never share the scratch folder: while another hub holds it
// (its manifest's name), option N is refused once a file is chosen, naming
// the manifest, and the other hub's copies stay where they are.
TEST(HubWrites, OptionNLeavesAScratchFolderAnotherHubHolds) {
  Sandbox sb;
  const fs::path e = lay_cash_drive(sb);
  harness::write_file(e / "casa" / "z_lunar.p7s", "<z/>");
  const fs::path scratch = sb.drive('C') / "0";
  harness::write_file(scratch / "x101010", "the other hub's copy");
  harness::write_file(scratch / "HUBA4200.LST", "x101010\n");
  harness::write_file(scratch / ".claims" / "HUBA4200.LST", "");
  harness::WriterLock other(scratch / ".claims" / "HUBA4200.LST");

  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "Ne1\r\r0");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(shown(r, "Fisier C:\\0\\HUBA4200.LST folosit de alt program.")) << r.last().text();
  EXPECT_EQ(harness::read_file(scratch / "x101010"), "the other hub's copy");
  EXPECT_EQ(harness::read_file(scratch / "HUBA4200.LST"), "x101010\n");
  EXPECT_FALSE(fs::exists(scratch / "z_lunar.p7s"));
}

// Option N takes the drive's names as they are, in any encoding, and
// copies a sparse report sparse; it deletes from the scratch folder only
// what its list names of the kinds it puts there (a list naming anything
// else is refused, naming the list and the line, and nothing is deleted or
// copied), and never writes through a scratch folder that is a link.
TEST(HubWrites, OptionNTakesAnyNameCopiesSparseAndTouchesOnlyItsOwnScratchFiles) {
  const std::string a4200 = signed_report("<a4200 xmlns=\"mfp:anaf:dgti:a4200:declaratie:v1\"/>");
  {
    SCOPED_TRACE("a name outside the code page, a sparse report");
    Sandbox sb;
    const fs::path e = lay_cash_drive(sb);
    record_validator(sb);
    const fs::path folder = e / "casa";
    harness::write_file(folder / "ro\xC8\x99u.p7s", a4200);  // roșu.p7s, ș outside code page 852
    harness::write_file(folder / "ro\xBAu.p7s", "latin");   // ş in ISO 8859-2: no UTF-8 at all
    const fs::path sparse = folder / "mare.p7m";
    harness::write_file(sparse, "");
    fs::resize_file(sparse, 256 << 20);
    {
      std::fstream f(sparse, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp((256 << 20) - 4);
      f.write("end!", 4);
    }
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "Ne1\r10");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    const fs::path c0 = sb.drive('C') / "0";
    std::vector<std::string> args = lines_of(sb.root() / "validator_args.txt");
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(harness::read_file(args[2]), a4200);
    EXPECT_TRUE(fs::exists(folder / "ro\xC8\x99u.p7s"));
    // Every report of the folder copied by the name it has.
    EXPECT_EQ(harness::read_file(c0 / "ro\xBAu.p7s"), "latin");
    ASSERT_TRUE(fs::exists(c0 / "mare.p7m"));
    EXPECT_EQ(fs::file_size(c0 / "mare.p7m"), 256u << 20);
    struct stat from, to;
    ASSERT_EQ(::stat(sparse.c_str(), &from), 0);
    ASSERT_EQ(::stat((c0 / "mare.p7m").c_str(), &to), 0);
    EXPECT_LE(to.st_blocks, from.st_blocks + 64) << "the copy is not sparse";
    std::ifstream copied(c0 / "mare.p7m", std::ios::binary);
    copied.seekg((256 << 20) - 4);
    char tail[5] = {};
    copied.read(tail, 4);
    EXPECT_STREQ(tail, "end!");
  }
  struct Case {
    const char* what;
    std::string list;   // the scratch folder's list, planted
    bool link;          // the scratch folder a link to another folder
    std::string says;
  } const cases[] = {
      {"a list naming a file outside", "x101010\n../victim.p7s\n", false,
       "Lista C:\\0\\HUBA4200.LST, randul 2 (\"../victim.p7s\"), nu numeste un fisier pus"},
      {"a list naming another kind of file", "keep.txt\n", false,
       "Lista C:\\0\\HUBA4200.LST, randul 1 (\"keep.txt\"), nu numeste un fisier pus"},
      {"a list naming a path", "/tmp/victim.p7s\n", false, "randul 1 (\"/tmp/victim.p7s\")"},
      {"the scratch folder a link", "", true, "C:\\0 nu este un dosar (este o legatura sau un fisier)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    const fs::path e = lay_cash_drive(sb);
    record_validator(sb);
    harness::write_file(e / "casa" / "z_lunar.p7s", a4200);
    const fs::path c0 = sb.drive('C') / "0", elsewhere = sb.root() / "elsewhere";
    harness::write_file(sb.root() / "victim.p7s", "victim");
    harness::write_file(elsewhere / "x101010", "another's");
    if (c.link) {
      fs::create_directories(sb.drive('C'));
      fs::create_directory_symlink(elsewhere, c0);
    } else {
      harness::write_file(c0 / "keep.txt", "mine");
      harness::write_file(c0 / "x101010", "the hub's");
      harness::write_file(c0 / "HUBA4200.LST", c.list);
    }
    // Every file with its bytes, the hub's hold on its list aside.
    auto names = [](const fs::path& p) {
      std::map<std::string, std::string> out;
      for (const auto& f : fs::recursive_directory_iterator(p))
        if (f.is_regular_file() && f.path().string().find(".claims") == std::string::npos)
          out[f.path().string()] = harness::read_file(f.path());
      return out;
    };
    const auto before = names(c.link ? elsewhere : c0);
    harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "Ne1\rk0");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(shown(r, c.says)) << r.last().text();
    EXPECT_EQ(names(c.link ? elsewhere : c0), before);
    EXPECT_EQ(harness::read_file(sb.root() / "victim.p7s"), "victim");
    EXPECT_FALSE(fs::exists(sb.root() / "validator_args.txt"));
  }
}

TEST(HubWrites, ThirtyReportsTakeATwoDigitChoiceAndPage) {
  Sandbox sb;
  const fs::path e = lay_cash_drive(sb);
  for (int i = 1; i <= 30; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "r%02d.p7s", i);
    harness::write_file(e / name, "<z/>");
  }
  // 31 is refused, Down pages one entry on, Esc leaves without a choice.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "Ne31\r" + harness::kDown() + "\x1b" "0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Numar fisier centralizator (Z lunar) (0-30):1      sau END Sageti Sus/Jos"));
  bool paged = false;
  for (const harness::Screen& s : r.screens) paged = paged || s.row(1) == " 2)   E:\\r02.p7s";
  EXPECT_TRUE(paged);
  EXPECT_FALSE(fs::exists(sb.drive('C') / "0" / "HUBA4200.LST"));  // no choice, nothing copied
  EXPECT_EQ(fs::file_size(sb.work_dir() / "MANEVRA.MAN"), 30u * 500u);
}

TEST(HubWrites, ADriveWithoutReportsSaysSo) {
  Sandbox sb;
  lay_unit(sb);
  sb.set_env("BROWSER", "true");
  sb.set_env("DRIVE_E", (sb.root() / "empty_e").string());
  fs::create_directories(sb.root() / "empty_e");
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params(3)}, "Nex0");
  EXPECT_TRUE(shown(r, "Nu sunt fisiere."));
}

// No refusal of options O and N is a beep alone: an answer they do not
// take says why on the status line until the next key, and is not kept.
TEST(HubWrites, RefusedAnswersOfTheCashRegisterOptionsSayWhy) {
  Sandbox sb;
  lay_unit(sb);
  // O: Enter with nothing typed, a number, the same number again, End, N,
  // the validation with PDF, Enter after the PDF's name, 0.
  harness::Run o = sb.run_deliverable("dchubk26", {"x", params(3)}, "O\r1234567\r1234567\r" + harness::kEnd() + "N2\rNU0");
  EXPECT_EQ(o.exit_code, 0) << o.stderr_text << o.last().text();
  EXPECT_TRUE(harness::noted(o, "Tastati numarul casei de marcat (cel mult 10 cifre) si Enter, sau END."));
  EXPECT_TRUE(harness::noted(o, "Casa de marcat 0001234567 este deja in lista."));
  EXPECT_NE(harness::read_file(xml_dir(sb) / "F4109_0326.XML").find("totalPlata_A='1'"), std::string::npos);

  sb.set_env("BROWSER", "true");
  fs::path e = sb.root() / "drive_e";
  sb.set_env("DRIVE_E", e.string());
  for (const char* name : {"r01.p7s", "r02.p7s"}) harness::write_file(e / name, "<z/>");
  struct Case {
    const char* what;
    std::string keys;  // at the choice, before Esc leaves it
    std::string why;
  } const cases[] = {
      {"Up at the first file", harness::kUp(), "Sus: lista incepe cu primul fisier."},
      {"Down at the last", harness::kDown() + harness::kDown(), "Jos: ultimul fisier este deja primul pe ecran."},
      {"F3", harness::kF(3), "Tastati numarul fisierului (0 sau END iese); Sus/Jos muta lista."},
      {"a number past the list", "3\r", "Fisierul 3 nu exista: numerele merg de la 1 la 2 (0 iese)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Run n = sb.run_deliverable("dchubk26", {"x", params(3)}, "Ne" + c.keys + "\x1b" "0");
    EXPECT_EQ(n.exit_code, 0) << n.stderr_text << n.last().text();
    EXPECT_TRUE(harness::noted(n, c.why)) << n.last().text();
    EXPECT_FALSE(fs::exists(sb.drive('C') / "0" / "HUBA4200.LST"));  // nothing chosen, nothing copied
  }
}

}  // namespace
