// The B900 program end to end: amounts entered per local administration,
// the month's declaration with its halves and county numbers, and the
// amounts file.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <cstring>
#include <string>
#include <vector>

#include "builders/d205_files.h"
#include "platform/cp852.h"
#include "tests/declarations/hub_unit.h"
#include "tests/harness/refused_at_start.h"
#include "tests/harness/replaced_together.h"
#include "tests/harness/xml_schema.h"

namespace {

using namespace hub_test;
using harness::Sandbox;

constexpr uint32_t kAlbaIulia = 4562126, kCluj = 4305857, kBotosani = 3372882;

// The program in a folder of its own beside ADMIN.BAL; the stand-in
// validator from bin/.
fs::path lay_notar(Sandbox& sb, const DeclarationEdition& edition, int year,
                   builders::DeclarationValues decl = {}) {
  HubUnit u;
  u.edition = &edition;
  u.year = year;
  u.declaration = std::move(decl);
  lay_unit(sb, u);
  fs::path prog = harness::lay_programs(sb, "notar", {});
  builders::write_admin(prog, {{"AB", "Alba Iulia", kAlbaIulia},
                               {"BT", "Botosani", kBotosani},
                               {"CJ", "Cluj-Napoca", kCluj},
                               {"ZZ", "Nicaieri", 999}});
  sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
  return prog / "notar";
}

// Today's date in data_borderou as DD.MM.YYYY.
std::string masked_date(std::string xml) {
  const std::string key = "data_borderou='";
  size_t at = xml.find(key);
  if (at != std::string::npos && at + key.size() + 10 <= xml.size()) xml.replace(at + key.size(), 10, "DD.MM.YYYY");
  return xml;
}

bool well_formed(const std::string& text) {
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "b900.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  xmlFreeDoc(doc);
  return true;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Enter 200 for Alba Iulia and 101 for Cluj-Napoca, then X with
// validation only, then T.
const std::string kKeys = "A4562126\r200\r4305857\r101\r\x1bX1T";

struct Case {
  const DeclarationEdition* edition;
  int year;
};

TEST(Notar, AugustWithTwoAdministrationsGivesTheHalvesAndCountyNumbers) {
  for (Case c : {Case{&decl_aug_dec_2025, 2025}, Case{&decl_2026, 2026}}) {
    SCOPED_TRACE(c.year);
    Sandbox sb;
    builders::DeclarationValues decl;
    decl.name = plat::utf8_to_cp852("FIRMA \xC5\x9ETEFAN & FIUL SRL");  // Ş
    fs::path notar = lay_notar(sb, *c.edition, c.year, decl);
    harness::Run r = sb.run(notar, {"x", params(8, c.year)}, kKeys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    std::string yy = std::to_string(c.year % 100);
    fs::path filed = xml_dir(sb) / ("B900_08" + yy + ".xml");
    ASSERT_TRUE(fs::exists(filed));
    EXPECT_FALSE(fs::exists(sb.drive('C') / "xml" / ("B900_08" + yy + ".XML")));  // moved into the unit folder
    std::string xml = harness::read_file(filed);
    EXPECT_TRUE(well_formed(xml));
    EXPECT_EQ(harness::schema_location_fault(xml), "");
    EXPECT_EQ(masked_date(xml),
              crlf({"<?xml version='1.0'?>",
                    "<b900",
                    " luna='08' an='" + std::to_string(c.year) + "'",
                    " nume_declar='Popescu' prenume_declar='Ion' functie_declar='Administrator'",
                    " cui='12345674' den='FIRMA \xC5\x9ETEFAN &amp; FIUL SRL'",
                    " adresa='Sector:1 loc:Bucuresti str:Str. Lunga numar:12 Cod postal:010101'",
                    " telefon='0211234567' mail='contact@proba.ro'",
                    " nr_borderou='8' data_borderou='DD.MM.YYYY'",
                    " suma_distrib='150.50'",
                    " totalPlata_A='301'",
                    " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'",
                    " xsi:schemaLocation='mfp:anaf:dgti:b900:declaratie:v1 b900.xsd'",
                    " xmlns='mfp:anaf:dgti:b900:declaratie:v1'",
                    " >",
                    " <distrib", "  cod_judet='01'", "  den_uat='Alba Iulia'", "  cif_uat='4562126'",
                    "  total_impozit='200'", "  cota='100'", " />",
                    " <distrib", "  cod_judet='12'", "  den_uat='Cluj-Napoca'", "  cif_uat='4305857'",
                    "  total_impozit='101'", "  cota='50.50'", " />",
                    "</b900>"}));
    // The amounts file: two records of 52 bytes, in the order entered.
    std::string amounts = harness::read_file(unit_dir(sb) / ("25NTDEMO.BAL"));
    if (c.year == 2026) amounts = harness::read_file(unit_dir(sb) / "26NTDEMO.BAL");
    ASSERT_EQ(amounts.size(), 104u);
    notary_amounts rec[2];
    std::memcpy(rec, amounts.data(), sizeof rec);
    EXPECT_EQ(uint32_t{rec[0].fiscal_code}, kAlbaIulia);
    EXPECT_EQ(uint32_t{rec[0].amount[7]}, 200u);
    EXPECT_EQ(uint32_t{rec[1].fiscal_code}, kCluj);
    EXPECT_EQ(uint32_t{rec[1].amount[7]}, 101u);
    EXPECT_EQ(uint32_t{rec[1].amount[6]}, 0u);
    EXPECT_TRUE(shown(r, "S-a exportat declaratia B900"));
    // No schema of B900 is published: the stand-in checks the form only
    // and says so; validation only writes no "ok" after a warning.
    EXPECT_EQ(harness::read_file(verdict_file(sb)),
              "A: validari globale\n atentionare: validatorul local nu are schema formularului B900: s-a verificat "
              "doar ca fisierul este XML bine format\n");
  }
}

// A month without an amount has nothing to distribute: no B900 of total 0
// and no line is written, and the screen says why.
TEST(Notar, AMonthWithoutAmountsWritesNoDeclaration) {
  Sandbox sb;
  fs::path notar = lay_notar(sb, decl_2026, 2026);
  builders::write_notary_amounts(unit_files(sb, 2026), {{kAlbaIulia, {{3, 500}}}});
  harness::Run r = sb.run(notar, {"x", params(8)}, "X T");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Nu este nicio suma pe luna 08/2026: nu s-a exportat declaratia B900."));
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "B900_0826.xml"));
}

// An amount typed with bani is taken rounded to the leu (the form declares
// whole lei), and the README's walk goes on: Esc leaves the grid, X writes.
TEST(Notar, AnAmountWithBaniIsTakenRoundedToTheLeu) {
  struct Case {
    const char* typed;
    uint32_t want;
  } const cases[] = {{"1.500,50", 1501}, {"1.500,49", 1500}, {"1500", 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Sandbox sb;
    fs::path notar = lay_notar(sb, decl_2026, 2026);
    harness::Run r = sb.run(notar, {"x", params(8)}, std::string("A") + std::to_string(kAlbaIulia) + "\r" + c.typed + "\r\x1bX1T");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const std::string xml = harness::read_file(xml_dir(sb) / "B900_0826.xml");
    EXPECT_NE(xml.find("totalPlata_A='" + std::to_string(c.want) + "'"), std::string::npos) << xml;
    EXPECT_NE(xml.find("total_impozit='" + std::to_string(c.want) + "'"), std::string::npos) << xml;
  }
}

TEST(Notar, CountiesFollowTheirNumbersAndAnUnknownCountyIsReportedNotWritten) {
  Sandbox sb;
  fs::path notar = lay_notar(sb, decl_2026, 2026);
  // Botosani (07) entered before Alba (01) is written after it.
  builders::write_notary_amounts(unit_files(sb, 2026), {{kBotosani, {{8, 10}}}, {kAlbaIulia, {{8, 20}}}});
  harness::Run r = sb.run(notar, {"x", params(8)}, "X1T");
  std::string xml = harness::read_file(xml_dir(sb) / "B900_0826.xml");
  size_t alba = xml.find("cod_judet='01'"), bt = xml.find("cod_judet='07'");
  ASSERT_NE(alba, std::string::npos);
  ASSERT_NE(bt, std::string::npos);
  EXPECT_LT(alba, bt);

  Sandbox sb2;
  notar = lay_notar(sb2, decl_2026, 2026);
  builders::write_notary_amounts(unit_files(sb2, 2026), {{kAlbaIulia, {{8, 20}}}, {999, {{8, 5}}}});
  r = sb2.run(notar, {"x", params(8)}, "X T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "UAT 999: judet necunoscut"));
  EXPECT_FALSE(fs::exists(xml_dir(sb2) / "B900_0826.xml"));
  EXPECT_FALSE(fs::exists(sb2.drive('C') / "xml" / "B900_0826.XML"));
}

// The administrations' list writes Bucharest as a blank then "B": its
// administrations are declared under county 40, after the other counties.
TEST(Notar, ABucharestAdministrationIsDeclaredUnderCountyForty) {
  Sandbox sb;
  fs::path notar = lay_notar(sb, decl_2026, 2026);
  constexpr uint32_t kBucharest = 4505286;
  builders::write_admin(notar.parent_path(), {{"AB", "Alba Iulia", kAlbaIulia}, {" B", "Bucuresti", kBucharest}});
  builders::write_notary_amounts(unit_files(sb, 2026), {{kBucharest, {{8, 70}}}, {kAlbaIulia, {{8, 20}}}});
  harness::Run r = sb.run(notar, {"x", params(8)}, "X1T");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_FALSE(shown(r, "judet necunoscut"));
  std::string xml = harness::read_file(xml_dir(sb) / "B900_0826.xml");
  EXPECT_NE(xml.find(" suma_distrib='45'\r\n totalPlata_A='90'\r\n"), std::string::npos) << xml;
  EXPECT_NE(xml.find(" <distrib\r\n  cod_judet='01'\r\n  den_uat='Alba Iulia'\r\n  cif_uat='4562126'\r\n"
                     "  total_impozit='20'\r\n  cota='10'\r\n />\r\n"
                     " <distrib\r\n  cod_judet='40'\r\n  den_uat='Bucuresti'\r\n  cif_uat='4505286'\r\n"
                     "  total_impozit='70'\r\n  cota='35'\r\n />\r\n</b900>"),
            std::string::npos)
      << xml;
}

// The amounts file comes into being with its first write: one that fails
// (a full disk) leaves no file, empty or not.
// Two copies on a unit without its amounts file would each write the file
// from what it read: the first holds the file's name from its start, so a
// second is refused at once, naming the file and the first, and the
// first's 200 lei of January are kept.
TEST(Notar, ASecondCopyIsRefusedAlsoBeforeTheAmountsFileExists) {
  Sandbox sb;
  fs::path notar = lay_notar(sb, decl_2026, 2026);
  const fs::path amounts = unit_dir(sb) / "26NTDEMO.BAL";
  ASSERT_FALSE(fs::exists(amounts));
  harness::Started first(sb, notar, {"x", params(1, 2026)});
  first.wait_for_key(1);  // at the menu, nothing written yet

  harness::Run second = sb.run(notar, {"x", params(1, 2026)}, "A4305857\r101\r\x1bT");
  harness::expect_refused_at_start(second, "26NTDEMO.BAL folosit de alt program.", "Il foloseste programul notar");
  EXPECT_FALSE(fs::exists(amounts));

  first.send("A4562126\r200\r\x1bT");
  EXPECT_EQ(first.finish().exit_code, 0);
  const std::string bytes = harness::read_file(amounts);
  ASSERT_EQ(bytes.size(), 52u);
  notary_amounts rec;
  std::memcpy(&rec, bytes.data(), sizeof rec);
  EXPECT_EQ(uint32_t{rec.amount[0]}, 200u);
}

TEST(Notar, AFailedFirstWriteLeavesNoAmountsFile) {
  Sandbox sb;
  fs::path notar = lay_notar(sb, decl_2026, 2026);
  sb.set_env("SUITE_FAIL_WRITES_AFTER", "0");
  // A: a new administration's code, which is written at once.
  harness::Run r = sb.run(notar, {"x", params(8)}, "A4562126\rk");
  EXPECT_TRUE(shown(r, "EROARE de SCRIERE pe DISC sau DISC PLIN")) << r.last().text();
  EXPECT_FALSE(fs::exists(unit_dir(sb) / "26NTDEMO.BAL"));
}

TEST(Notar, AnAmountsFileOfBrokenLengthIsRefusedAndKept) {
  Sandbox sb;
  fs::path notar = lay_notar(sb, decl_2026, 2026);
  std::string bytes(53, '\1');
  harness::write_file(unit_dir(sb) / "26NTDEMO.BAL", bytes);
  harness::Run r = sb.run(notar, {"x", params(8)}, " ");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(shown(r, "corupt"));
  EXPECT_EQ(harness::read_file(unit_dir(sb) / "26NTDEMO.BAL"), bytes);
}

}  // namespace

namespace {

// A month's amount in the forms the screens show: 1.500, 1.500,00, 1500,00
// and 1500 are 1500 lei; 1.5 and letters are refused with the reason
// (Esc then leaves the amount as it was).
TEST(Notar, AMonthsAmountInTheFormsTheScreensShow) {
  struct AmountCase {
    std::string typed;
    uint32_t want;
    const char* message;
  } const cases[] = {
      {"1.500\r", 1500, ""},
      {"1.500,00\r", 1500, ""},
      {"1500,00\r", 1500, ""},
      {"1500\r", 1500, ""},
      {harness::burst("1.500,00\r"), 1500, ""},
      {"1.5\r\x1b", 0, "Suma nu e clara"},
      {harness::burst("15a0") + "\x1b", 0, "Suma se scrie cu cifre"},
  };
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(c.typed);
    Sandbox sb;
    fs::path notar = lay_notar(sb, decl_2026, 2026);
    harness::Run r = sb.run(notar, {"x", params(8, 2026)}, "A4562126\r" + c.typed + "\x1bT");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    if (*c.message) {
      EXPECT_TRUE(shown(r, c.message));
    }
    std::string amounts = harness::read_file(unit_dir(sb) / "26NTDEMO.BAL");
    if (c.want == 0 && amounts.empty()) continue;
    ASSERT_EQ(amounts.size(), 52u);
    notary_amounts rec;
    std::memcpy(&rec, amounts.data(), sizeof rec);
    EXPECT_EQ(uint32_t{rec.amount[7]}, c.want);
  }
}

// The B900 walked on the bundled sample unit: the hub's B starts notar
// from the program folder, which reads the build's ADMIN.BAL; Cluj-Napoca's
// amount of January gives the month's declaration in the unit's folder.
// B opens no page: it runs as well on a machine without a browser or a
// PDF reader.
// The month's B900 and its PDF take their places in the unit's folder
// together: a run cut at any point leaves both earlier files, both new
// ones, or the journal that the next run finishes or undoes, naming it
// (when it opens the folder, as X begins).
TEST(Notar, TheB900AndItsPdfAreReplacedTogether) {
  // X, (the key for what a stopped run left in the unit's folder, and for
  // what it left where the declaration is validated), the validation with
  // PDF, NU to the PDF's reader, T.
  const int stopped = harness::expect_replaced_together(
      {.program = "notar",
       .files = {"B900_0826.xml", "B900_0826.pdf"},
       .journal = "B900_0826.JRN",
       .lay =
           [](Sandbox& sb) {
             const fs::path notar = lay_notar(sb, decl_2026, 2026);
             const harness::Run r = sb.run(notar, {"x", params(8, 2026)}, "A4562126\r200\r4305857\r101\r\x1bT");
             ASSERT_EQ(r.exit_code, 0) << r.last().text();
           },
       .folder = xml_dir,
       .run = [](Sandbox& sb, bool after_stop) {
         // What a stopped run left in the drive's xml folder, where the
         // declaration is validated, is named before the validation.
         bool validated_left = false;
         for (const char* xml : {"xml", "XML"})
           if (fs::exists(sb.drive('C') / xml))
             for (const std::string& n : harness::file_names_in(sb.drive('C') / xml))
               validated_left = validated_left || n.rfind("B900_0826", 0) == 0;
         return sb.run(sb.root() / "prog" / "notar", {"x", params(8, 2026)},
                       std::string("X") + (after_stop ? "x" : "") + (validated_left ? "x" : "") + "2NUT");
       }});
  EXPECT_GT(stopped, 4);
}

TEST(Notar, TheHubsBWritesTheSampleUnitsB900WithTheShippedList) {
  for (const bool outside_programs : {true, false}) {
    SCOPED_TRACE(outside_programs ? "browser and PDF reader" : "neither");
    Sandbox sb;
    harness::Run made = sb.run(harness::bin_dir() / "mksample",
                               {"sample", (harness::source_dir() / "examples" / "sample").string(), sb.drive('C').string()});
    ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
    const std::string none = (sb.root() / "not-there").string();
    sb.set_env("PDF_VIEWER", outside_programs ? "true" : none);
    sb.set_env("BROWSER", outside_programs ? "true" : none);
    harness::Run r = sb.run_deliverable("dchubk26", {"C", "DEMO0126001C:\\GLX70\\DEMO\\"},
                                        std::string("BA4305857\r1000\r\x1bX1T0"));
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    fs::path file = sb.drive('C') / "XML" / "913572461" / "B900_0126.xml";
    ASSERT_TRUE(fs::exists(file)) << r.last().text();
    const std::string xml = harness::read_file(file);
    EXPECT_TRUE(well_formed(xml));
    EXPECT_NE(xml.find(" <distrib\r\n  cod_judet='12'\r\n  den_uat='CLUJ-NAPOCA'\r\n  cif_uat='4305857'\r\n"
                       "  total_impozit='1000'\r\n  cota='500'\r\n />\r\n"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(" suma_distrib='500'\r\n totalPlata_A='1000'\r\n"), std::string::npos) << xml;
  }
}

}  // namespace

// No refusal of the screen is a beep alone: a menu letter, a key or a code
// it does not take says why on the status line until the next key, and no
// amount is stored.
TEST(Notar, EveryRefusedKeySaysWhyOnTheStatusLine) {
  const std::string f3 = harness::kF(3);
  struct Case {
    const char* what;
    std::string keys;  // the refusal, then the keys that end the run
    std::string why;
  } const cases[] = {
      {"a letter of no option", "QT", "Alegere necunoscuta: tastati una din optiunile aratate."},
      {"Up before the first record", "A" + harness::kUp() + "\x1bT", "Sus: nu este un UAT inaintea acestuia in fisier."},
      {"Down past the last record", "A" + harness::kDown() + "\x1bT", "Jos: nu este un UAT dupa acesta in fisier."},
      {"PgDn past the list", "A" + harness::ext(81) + "\x1bT", "PgDn: lista nu mai are UAT-uri dupa cele aratate."},
      {"F3 at the code", "A" + f3 + "\x1bT", "Tasta fara efect: CUI si Enter, Sus/Jos fisierul, PgUp/PgDn lista, Esc meniul."},
      {"Enter without a code", "A\r\x1bT", "Tastati CUI-ul unui UAT din lista din dreapta."},
      {"a code of no administration", "A1234\r\x1bT", "CUI 1234 nu este in lista UAT (ADMIN.BAL)."},
      {"F3 at the amount", "A4562126\r" + f3 + "\x1b\x1bT", "Tasta fara efect: suma lunii si Enter; Sus, Jos sau Esc revin la CUI."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    fs::path notar = lay_notar(sb, decl_2026, 2026);
    harness::Run r = sb.run(notar, {"x", params(8, 2026)}, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(harness::noted(r, c.why)) << r.last().text();
    // At most the record of the code chosen, without amounts.
    std::string amounts = harness::read_file(unit_dir(sb) / "26NTDEMO.BAL");
    ASSERT_LE(amounts.size(), 52u);
    if (amounts.empty()) continue;
    EXPECT_EQ(amounts.find_first_not_of('\0', 4), std::string::npos);
  }
}
