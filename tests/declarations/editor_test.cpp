// The declaration data editor end to end: creation of the year's record,
// the identification screen, the VAT return and the D100 obligations.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "builders/unit_files.h"
#include "records/declaration.h"
#include "tests/declarations/hub_unit.h"
#include "tests/harness/by_value.h"
#include "tests/harness/writer_lock.h"

namespace {

using namespace hub_test;
using harness::Sandbox;

// The unit of the acceptance checks: fiscal code 18547290, postal code
// 400001, manager POPESCU ION.
builders::UnitHeaderValues unit_header_values() {
  builders::UnitHeaderValues h;
  h.name = "SOFT CLUJ SRL";
  h.fiscal_prefix = "RO";
  h.fiscal_code = 18547290;
  h.postal_code = 400001;
  h.manager_first = "POPESCU";
  h.manager_second = "ION";
  h.locality = "Cluj-Napoca";
  h.county = "Cluj";
  return h;
}

// Last year's (or an older edition's) identification.
builders::DeclarationValues old_values() {
  builders::DeclarationValues v;
  v.fiscal_code = "RO18547290";
  v.name = "SOFT CLUJ SRL";
  v.county = "Cluj";
  v.locality = "Cluj-Napoca";
  v.postal_code = 400100;
  v.sector = 0;
  v.manager = "Popescu Ion";
  v.iban = "RO65BTRLRONCRT0123456789";
  v.bank = "BANCA TRANSILVANIA";
  v.caen = 6201;
  v.vat_period = 3;
  return v;
}

void lay_header(Sandbox& sb, int year) {
  builders::UnitFiles f = unit_files(sb, year);
  fs::create_directories(f.data_folder);
  builders::write_unit_header(f, unit_header_values());
}

fs::path record_path(Sandbox& sb, int year) {
  char name[16];
  std::snprintf(name, sizeof name, "%02dXXDEMO.BAL", year % 100);
  return unit_dir(sb) / name;
}

DeclarationRecord read_record(Sandbox& sb, int year, const DeclarationEdition& e) {
  std::string bytes = harness::read_file(record_path(sb, year));
  EXPECT_EQ(bytes.size(), e.length());
  DeclarationRecord r(e);
  std::memcpy(r.data(), bytes.data(), std::min<size_t>(bytes.size(), r.size()));
  return r;
}

std::string text(const char* field, size_t n) { return std::string(field, n); }

std::string esc() { return harness::kEsc; }
std::string pgdn() { return harness::ext(81); }
std::string down() { return harness::kDown(); }
std::string repeat(const std::string& k, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += k;
  return s;
}

TEST(Editor, FirstRunCreatesTheRecordFromLastYearsIdentification) {
  Sandbox sb;
  lay_header(sb, 2026);
  builders::write_declaration(unit_files(sb, 2025), decl_2024_jul_2025, old_values());
  harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, esc() + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  DeclarationRecord rec = read_record(sb, 2026, decl_2026);
  const declaration_identification& id = rec.id();
  EXPECT_EQ(text(id.fiscal_code, 13), "RO18547290   ");
  EXPECT_EQ(text(id.iban, 24), "RO65BTRLRONCRT0123456789");
  EXPECT_EQ(text(id.bank, 24), "BANCA TRANSILVANIA      ");
  EXPECT_EQ(harness::by_value(id.caen), 6201);
  EXPECT_EQ(harness::by_value(id.vat_period), 3);
  EXPECT_EQ(harness::by_value(id.postal_code), 400001u);
  for (uint32_t i = RCSDLv; i < rec.size(); ++i) ASSERT_EQ(rec.data()[i], 0) << "byte " << i;
  EXPECT_TRUE(shown(r, "DATE DE IDENTIFICARE A PLATITORULUI"));
  EXPECT_TRUE(shown(r, "02/2026"));
  EXPECT_TRUE(shown(r, "COD si DENUMIRE OBLIGATIE BUGETARA"));
  EXPECT_FALSE(fs::exists(unit_dir(sb) / "26XXDEMO.BAL.NEW"));
}

// Two editors of one record would each write back what they read: while
// another program is writing it, the editor refuses before reading it.
TEST(Editor, ARecordAnotherProgramIsWritingIsRefused) {
  Sandbox sb;
  lay_header(sb, 2026);
  builders::write_declaration(unit_files(sb, 2026), decl_2026, old_values());
  const std::string before = harness::read_file(record_path(sb, 2026));
  {
    harness::WriterLock other(record_path(sb, 2026));
    harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shown(r, "26XXDEMO.BAL folosit de alt program.")) << r.last().text();
    EXPECT_FALSE(shown(r, "DATE DE IDENTIFICARE A PLATITORULUI"));
  }
  EXPECT_EQ(harness::read_file(record_path(sb, 2026)), before);
}

TEST(Editor, ANewRecordWithoutLastYearShowsNoAccount) {
  Sandbox sb;
  lay_header(sb, 2026);
  harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, esc() + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  DeclarationRecord rec = read_record(sb, 2026, decl_2026);
  EXPECT_EQ(text(rec.id().iban, 24), "FARA CONT               ");
  EXPECT_EQ(text(rec.id().bank, 24), "FARA BANCA              ");
  EXPECT_EQ(text(rec.id().manager, 30), "POPESCU ION                   ");
  EXPECT_TRUE(shown(r, "FARA CONT"));
}

TEST(Editor, AWrongIbanIsRefusedAndAKnownBankFillsItsName) {
  Sandbox sb;
  lay_header(sb, 2026);
  builders::DeclarationValues v = old_values();
  v.bank = "BANCA VECHE";
  builders::write_declaration(unit_files(sb, 2026), decl_2026, v);
  // Down through the 16 fields before the IBAN, the IBAN typed whole.
  std::string to_iban = repeat(down(), 16);
  // The refusal says why until the next key.
  harness::Run r =
      sb.run_deliverable("identc26", {"x", params(2)}, to_iban + "RO49AAAA1B31007593840001\r" + esc() + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "IBAN eronat: cifrele de control sunt gresite.")) << r.last().text();
  DeclarationRecord rec = read_record(sb, 2026, decl_2026);
  EXPECT_EQ(text(rec.id().iban, 24), "RO65BTRLRONCRT0123456789");
  EXPECT_EQ(text(rec.id().bank, 24), "BANCA VECHE             ");

  r = sb.run_deliverable("identc26", {"x", params(2)}, to_iban + "ro68btrl01301202y1234567\r" + esc() + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  rec = read_record(sb, 2026, decl_2026);
  EXPECT_EQ(text(rec.id().iban, 24), "RO68BTRL01301202Y1234567");
  EXPECT_EQ(text(rec.id().bank, 24), "BANCA TRANSILVANIA      ");
}

// January, monthly payer: Esc on the identification screen opens the row
// screen; two pages on, six fields down is the base of form row 9 (21 %).
std::string to_row_9() { return esc() + pgdn() + pgdn() + repeat(down(), 6); }
// From the row screen to the end: the second page, its marks, the D100.
std::string leave_vat() { return esc() + esc() + repeat("\r", 7) + esc(); }

// A 2026 unit that files its VAT return monthly.
void lay_monthly_payer(Sandbox& sb) {
  lay_header(sb, 2026);
  builders::DeclarationValues v = old_values();
  v.vat_period = 1;
  builders::write_declaration(unit_files(sb, 2026), decl_2026, v);
}

// Whether a row of any screen holds the text.
bool on_a_screen(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    for (const std::string& row : s.rows)
      if (row.find(text) != std::string::npos) return true;
  return false;
}

TEST(Editor, CaptionsBreakBetweenWordsAndTheD100FrameIsClosed) {
  Sandbox sb;
  lay_monthly_payer(sb);
  // Every page of the VAT rows, the second page, then the D100 screen.
  harness::Run r = sb.run_deliverable("identc26", {"x", params(1)}, esc() + repeat(pgdn(), 16) + leave_vat());
  // Second lines of captions that 56 characters a line would cut mid-word
  // ("conform a|rt.294", "intracomunitare" split).
  // Row 3 needs five lines: four in its place, the fifth on the status
  // line. An obligation's name goes on after its number's column between
  // words ("de PJ" was cut after "de ").
  for (const char* line : {"│art.294 alin.(2) lit.a) si d) din Codul Fiscal",
                           "│intracomunitare care nu beneficiaza de scutire in statul│",
                           "│intracomunitare de bunuri scutite conform art. 294 alin.│",
                           "3. (continuare) (2) lit b) si c) din Codul fiscal, din care:",
                           "│1 PJ cu sediul social in Romania"})
    EXPECT_TRUE(on_a_screen(r, line)) << line;
  bool d100 = false;
  for (const harness::Screen& s : r.screens) {
    if (s.row(3).find("COD si DENUMIRE OBLIGATIE BUGETARA") == std::string::npos) continue;
    d100 = true;
    EXPECT_EQ(s.row(2).rfind("┌", 0), 0u) << s.row(2);
    EXPECT_EQ(s.row(4).rfind("├", 0), 0u) << s.row(4);
    EXPECT_EQ(s.row(24).rfind("└", 0), 0u) << s.row(24);
    EXPECT_NE(s.row(4).find("┼"), std::string::npos) << s.row(4);
    EXPECT_EQ(s.row(2).substr(s.row(2).size() - 3), "┐");
    EXPECT_EQ(s.row(4).substr(s.row(4).size() - 3), "┤");
  }
  EXPECT_TRUE(d100) << r.last().text();
}

TEST(Editor, F10ComputesTheVatAndTheTotalsCarryIt) {
  Sandbox sb;
  lay_monthly_payer(sb);
  harness::Run r = sb.run_deliverable("identc26", {"x", params(1)}, to_row_9() + "1000\r" + harness::kF(10) + leave_vat());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  DeclarationRecord rec = read_record(sb, 2026, decl_2026);
  const unsigned m = 1;
  EXPECT_EQ(harness::by_value(rec.row(m, 11).base), 1000);
  EXPECT_EQ(harness::by_value(rec.row(m, 11).vat), 210);
  EXPECT_EQ(harness::by_value(rec.row(m, 21).base), 1000);  // total collected, form row 19
  EXPECT_EQ(harness::by_value(rec.row(m, 21).vat), 210);
  EXPECT_EQ(harness::by_value(rec.row(m, 44).vat), 210);    // payable in the period, form row 37
  EXPECT_EQ(harness::by_value(rec.row(m, 47).vat), 210);    // cumulated, form row 40
  EXPECT_EQ(harness::by_value(rec.row(m, 51).vat), 210);    // final balance payable, form row 44
  EXPECT_EQ(harness::by_value(rec.row(m, 52).vat), 0);
  EXPECT_EQ(harness::by_value(rec.tail(m).pro_rata), 10000);
}

TEST(Editor, AVatOffTheRateShowsTheCorrectValueAndThePercent) {
  Sandbox sb;
  lay_monthly_payer(sb);
  harness::Run r = sb.run_deliverable("identc26", {"x", params(1)}, to_row_9() + "1000\r200\r" + harness::kUp() + leave_vat());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  DeclarationRecord rec = read_record(sb, 2026, decl_2026);
  EXPECT_EQ(harness::by_value(rec.row(1, 11).vat), 200);
  // Up from the next page back to the VAT: row 11 is the fourth band of
  // its page, lines 19 to 22.
  // The last screen that shows the check: the VAT of 200 typed.
  bool seen = false;
  for (auto it = r.screens.rbegin(); it != r.screens.rend(); ++it) {
    const harness::Screen& s = *it;
    if (s.row(20).find("....Corect") == std::string::npos) continue;
    seen = true;
    EXPECT_NE(s.row(20).find("....Corect│       210"), std::string::npos) << s.row(20);
    EXPECT_NE(s.row(21).find("...Procent│      -1 %"), std::string::npos) << s.row(21);
    EXPECT_NE(s.row(22).find(" Admisibil"), std::string::npos) << s.row(22);
    break;
  }
  EXPECT_TRUE(seen);
}

TEST(Editor, AnExciseKeepsItsDeductibleWithinTheDueAmount) {
  Sandbox sb;
  lay_header(sb, 2026);
  builders::write_declaration(unit_files(sb, 2026), decl_2026, old_values());
  // February, quarterly payer: no VAT return. Six pages on is slot 25;
  // five fields on (slot 26 has no deductible) the mark of slot 27 (code
  // 211), then its amount due.
  std::string keys = esc() + repeat(pgdn(), 6) + repeat(down(), 5) + down() + "500\r700\r" + esc();
  harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, keys);
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  DeclarationRecord rec = read_record(sb, 2026, decl_2026);
  const d100_amounts a = rec.head(2).d100[26];
  EXPECT_EQ(harness::by_value(a.suma_dat), 500);
  EXPECT_EQ(harness::by_value(a.suma_ded), 500);
  EXPECT_EQ(harness::by_value(a.suma_plata), 0);
  EXPECT_EQ(harness::by_value(a.suma_rest), 0);
  EXPECT_EQ(harness::by_value(rec.head(2).declared[26]), 1);
  EXPECT_EQ(harness::by_value(rec.head(2).declared[25]), 0);
  EXPECT_TRUE(shown(r, "27.Accize pt.bere"));
}

// A record of another edition holds its own period's months in its own
// layout: the editor of the period refuses it, naming the editor of the
// record's period, and the record stays byte for byte (no copy, no new
// record).
TEST(Editor, ARecordOfAnotherEditionIsRefusedNamingItsEditorAndKept) {
  struct Case {
    const char* program;
    int month, year;
    const DeclarationEdition* record;
    const char* said;
    const char* editor;
  } const cases[] = {
      // 2025's two forms are one unit's: see TheTwoFormsOf2025AreCarriedNotRefused.
      {"identc26", 1, 2026, &decl_aug_dec_2025, "Fisier 26XXDEMO.BAL al editiei august-decembrie 2025 (23700 octeti).",
       "Il actualizeaza identcz5."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    lay_header(sb, c.year);
    builders::DeclarationValues v = old_values();
    v.months.push_back({.month = 3, .obligations = {{.slot = 2, .due = 100}}, .vat_rows = {}});
    fs::path old = builders::write_declaration(unit_files(sb, c.year), *c.record, v);
    const std::string old_bytes = harness::read_file(old);
    harness::Run r = sb.run_deliverable(c.program, {"x", params(c.month, c.year)}, "\r" + esc() + esc());
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    EXPECT_TRUE(shown(r, c.said)) << r.last().text();
    EXPECT_TRUE(shown(r, c.editor)) << r.last().text();
    EXPECT_EQ(harness::read_file(old), old_bytes);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(unit_dir(sb)))
      if (e.is_regular_file()) ++files;
    EXPECT_EQ(files, 2u);  // the unit header and the record alone
  }
}

// 2025 has two forms and one unit serves both: August's editor carries a
// January-July record into its form (the earlier record kept whole beside
// it as 25XIDEMO.BAL, the identification and obligations taken over), and
// March's editor, on a record in the later form, makes its own beside it
// from that record's identification and obligations, leaving it as it is.
TEST(Editor, TheTwoFormsOf2025AreCarriedNotRefused) {
  for (const bool august : {true, false}) {
    SCOPED_TRACE(august);
    Sandbox sb;
    lay_header(sb, 2025);
    builders::DeclarationValues v = old_values();
    v.months.push_back({.month = 3, .obligations = {{.slot = 2, .due = 100}}, .vat_rows = {}});
    const DeclarationEdition& laid = august ? decl_2024_jul_2025 : decl_aug_dec_2025;
    fs::path old = builders::write_declaration(unit_files(sb, 2025), laid, v);
    const std::string old_bytes = harness::read_file(old);
    sb.run_deliverable(august ? "identcz5" : "identc25", {"x", params(august ? 8 : 3, 2025)}, "k");
    const fs::path earlier = unit_dir(sb) / "25XIDEMO.BAL";
    ASSERT_TRUE(fs::exists(earlier));
    const std::string year_record = harness::read_file(old), made = harness::read_file(earlier);
    EXPECT_EQ(year_record.size(), 23700u);
    EXPECT_EQ(made.size(), 22836u);
    EXPECT_EQ(august ? made : year_record, old_bytes);
    const std::string& carried = august ? year_record : made;
    const DeclarationEdition& into = august ? decl_aug_dec_2025 : decl_2024_jul_2025;
    EXPECT_EQ(carried.substr(0, 332), old_bytes.substr(0, 332));
    // March's obligations: the head of its block, 1377 bytes alike in both forms.
    EXPECT_EQ(carried.substr(into.month_offset(3), 1377), old_bytes.substr(laid.month_offset(3), 1377));
  }
}

TEST(Editor, ARecordOfNoEditionsLengthIsRefusedAndKept) {
  Sandbox sb;
  lay_header(sb, 2026);
  harness::write_file(record_path(sb, 2026), std::string(1000, 'R'));
  harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, "\r");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(shown(r, "Fisier 26XXDEMO.BAL corupt."));
  EXPECT_EQ(harness::read_file(record_path(sb, 2026)), std::string(1000, 'R'));
}

TEST(Editor, StartUpRefusals) {
  struct Case {
    const char* what;
    double fiscal_code;
    int year;
    const char* message;
  } const cases[] = {
      {"no fiscal code", 50, 2026, "Cod fiscal absent."},
      {"wrong check digit", 18547291, 2026, "Cod fiscal eronat."},
      {"before 2024", 18547290, 2023, "Pentru 02/2023 nu exista program."},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    builders::UnitFiles f = unit_files(sb, c.year);
    fs::create_directories(f.data_folder);
    builders::UnitHeaderValues h = unit_header_values();
    h.fiscal_code = c.fiscal_code;
    builders::write_unit_header(f, h);
    harness::Run r = sb.run_deliverable("identc26", {"x", params(2, c.year)}, "\r");
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_TRUE(shown(r, c.message)) << c.what;
    EXPECT_FALSE(fs::exists(record_path(sb, c.year))) << c.what;
  }
}

// A record of 2026 for the identification screen's refusals and look-ups.
Sandbox& with_record(Sandbox& sb, const builders::DeclarationValues& v = old_values()) {
  lay_header(sb, 2026);
  builders::write_declaration(unit_files(sb, 2026), decl_2026, v);
  return sb;
}

TEST(Editor, RefusedLookUpsKeepTheStoredValue) {
  struct Case {
    const char* what;
    int field;
    std::string typed;
    const char* message;
  } const cases[] = {
      {"postal code of no locality", 10, "077001", "Cod postal inexistent."},
      {"postal code 0", 10, "000000", "Cod postal inexistent."},
      {"CAEN class of no table", 18, "9999", "Cod CAEN inexistent."},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    with_record(sb);
    // The message stays until the next key: Esc, which ends the screen.
    harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, repeat(down(), c.field) + c.typed + "\r" + esc() + esc());
    ASSERT_EQ(r.exit_code, 0) << c.what << r.stderr_text;
    EXPECT_TRUE(shown(r, c.message)) << c.what;
    DeclarationRecord rec = read_record(sb, 2026, decl_2026);
    EXPECT_EQ(harness::by_value(rec.id().postal_code), 400100u) << c.what;
    EXPECT_EQ(harness::by_value(rec.id().caen), 6201) << c.what;
  }
}

TEST(Editor, EveryRefusedValueSaysWhyAndKeepsTheStoredOne) {
  struct Case {
    const char* what;
    int field;
    std::string typed;  // up to the refusal
    const char* message;
  } const cases[] = {
      {"name left blank", 1, std::string(38, ' ') + "\r", "Camp obligatoriu: Denumire."},
      // Blanks typed into an IBAN are left out: Enter ends the short one.
      {"IBAN too short", 16, "RO49\r", "IBAN eronat: are mai putin de 24 de caractere."},
      {"IBAN of another country", 16, "DE89370400440532013000XX\r", "IBAN eronat: nu incepe cu RO."},
      {"IBAN with a sign", 16, "RO49AAAA1B3100759384000-\r", "IBAN eronat: numai cifre si litere."},
      {"VAT period 5", 19, "5\r", "Raportare TVA: 0, 1 sau 3."},
      {"REDIZEZ 2", 20, "2\r", "REDIZEZ: 0, 1 sau 3."},
      {"VAT on collection X", 21, "x", "Raspundeti cu D (da) sau N (nu)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    with_record(sb);
    // The message stays until the next key: Esc, which ends the screen.
    // Down keeps each stored value on the way; the stored CAEN class of
    // revision 2 is typed anew as its class of revision 3 (a full field).
    std::string to_field = c.field <= 18 ? repeat(down(), c.field) : repeat(down(), 18) + "6210\r" + repeat(down(), c.field - 19);
    harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, to_field + c.typed + esc() + esc());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(shown(r, c.message)) << r.screens[r.screens.size() - 2].text();
    DeclarationRecord rec = read_record(sb, 2026, decl_2026);
    EXPECT_EQ(text(rec.id().name, 13), "SOFT CLUJ SRL");
    EXPECT_EQ(text(rec.id().iban, 24), "RO65BTRLRONCRT0123456789");
    EXPECT_EQ(harness::by_value(rec.id().vat_period), 3);
  }
}

// Outside its period's last month a quarterly or half-yearly obligation is
// not declared: its mark and its amount are refused as typed, with the
// reason, instead of being dropped at the next pass (or, for a half-yearly
// one, kept out of the D100 and still paid).
TEST(Editor, AnObligationOutsideItsPeriodsMonthIsRefusedAsTyped) {
  struct Case {
    const char* what;
    int month;
    std::string to_slot;  // keys from the first mark to the slot's mark
    size_t slot;          // row index
    const char* message;
  } const cases[] = {
      {"quarterly 102 in January", 1, "", 0, "Obligatie trimestriala: se declara numai in lunile 3, 6, 9 si 12."},
      // PgDn to slot 5 (150: mark, due), slot 6 (121: mark, due, bonus),
      // then slot 7 (130, half-yearly).
      {"half-yearly 130 in February", 2, harness::ext(81) + repeat(down(), 5), 6,
       "Obligatie semestriala: se declara numai in lunile 6 si 12."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    with_record(sb);  // a quarterly VAT payer: no VAT return in these months
    // D (the message stays until the next key), Down to its amount, 500,
    // Esc.
    harness::Run r = sb.run_deliverable("identc26", {"x", params(c.month)},
                                        esc() + c.to_slot + "D" + down() + "500\r" + esc());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Shown twice: at the mark and at the amount (each time until a key).
    int shown_times = 0;
    bool showing = false;
    for (const harness::Screen& s : r.screens) {
      const bool now = s.row(25).find(c.message) == 0;
      shown_times += now && !showing;
      showing = now;
    }
    EXPECT_EQ(shown_times, 2) << r.last().text();
    DeclarationRecord rec = read_record(sb, 2026, decl_2026);
    EXPECT_EQ(rec.head(c.month).declared[c.slot], 0);
    EXPECT_EQ(harness::by_value(rec.head(c.month).d100[c.slot].suma_dat), 0);
  }
}

TEST(Editor, TheCaenWindowShowsTwelveClassesAndPages) {
  Sandbox sb;
  with_record(sb);
  harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, repeat(down(), 18) + harness::ext(81) + "6210\r" + esc() + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "0111 Cultivarea cerealelor"));
  // A name longer than its 50 columns goes on between words over the rule.
  EXPECT_TRUE(shown(r, "-----plantelor leguminoase si a plantelor oleaginoase--"));
  EXPECT_EQ(harness::by_value(read_record(sb, 2026, decl_2026).id().caen), 6210);
  // The second page starts at the thirteenth class.
  bool paged = false;
  for (const harness::Screen& s : r.screens)
    if (s.row(1).find("0126 Cultivarea fructelor oleaginoase") != std::string::npos) paged = true;
  EXPECT_TRUE(paged);
}

TEST(Editor, HomeTakesTheNameFromTheClipboard) {
  Sandbox sb;
  with_record(sb);
  fs::path clipboard = sb.root() / "clipboard";
  harness::write_file(clipboard, "FIRMA DIN CLIPBOARD SRL");
  sb.set_env("CLIPBOARD_FILE", clipboard.string());
  harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, down() + harness::kHome() + esc() + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(text(read_record(sb, 2026, decl_2026).id().name, 38), "FIRMA DIN CLIPBOARD SRL               ");
}

TEST(Editor, F1OpensTheFiscalCodePageInTheBrowser) {
  Sandbox sb;
  with_record(sb);
  fs::path browser = recorder(sb, "browser");
  sb.set_env("BROWSER", browser.string());
  harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, down() + harness::kF(1) + esc() + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<std::string> args = lines_of(sb.root() / "browser.txt");
  ASSERT_EQ(args.size(), 1u);
  EXPECT_NE(args[0].find("infocodfiscal.html?pagina=domenii&cod=18547290"), std::string::npos) << args[0];

  Sandbox none;
  with_record(none);
  none.set_env("BROWSER", (none.root() / "no-browser").string());
  r = none.run_deliverable("identc26", {"x", params(2)}, down() + harness::kF(1) + "\r" + esc() + esc());
  EXPECT_TRUE(shown(r, "Internet Explorer absent. Nu gasesc programul din BROWSER ("));
}

TEST(Editor, PgDnOnTheLastPageOfRowsLandsOnTheLastRow) {
  Sandbox sb;
  builders::DeclarationValues v = old_values();
  v.vat_period = 1;
  with_record(sb, v);
  // Thirteen pages to the last one (rows 52), then PgDn there.
  harness::Run r = sb.run_deliverable("identc26", {"x", params(1)}, esc() + repeat(pgdn(), 14) + leave_vat());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  // The last screen of the rows (read with the Esc that leaves them): the
  // cursor on the VAT of the last row (form row 45).
  const harness::Screen* last = nullptr;
  for (const harness::Screen& x : r.screens)
    if (x.row(24).find("TVA de plata") != std::string::npos) last = &x;
  ASSERT_NE(last, nullptr);
  const harness::Screen& s = *last;
  EXPECT_NE(s.row(4).find("45.Soldul sumei negative"), std::string::npos) << s.text();
  EXPECT_EQ(s.cursor_x, 70);
  EXPECT_EQ(s.cursor_y, 4);
}

TEST(Editor, SecondPageProRata) {
  Sandbox sb;
  builders::DeclarationValues v = old_values();
  v.vat_period = 1;
  with_record(sb, v);
  // To the marks, four marks on, 0 (refused), then 85,5; the last two
  // marks; the D100.
  harness::Run r = sb.run_deliverable("identc26", {"x", params(1)}, esc() + esc() + esc() + repeat("\r", 4) + "0\r" + "85,5\r" + "\r\r" + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(harness::by_value(read_record(sb, 2026, decl_2026).tail(1).pro_rata), 8550);
  EXPECT_TRUE(shown(r, "Pro rata: 85,5"));
}

// The annex's "(Da,Nu)" marks take DA or NU whole: a single D waits for
// its A (Enter refused meanwhile), a stray U is refused at once and not
// kept, and nothing typed at the last mark reaches the D100 screen.
TEST(Editor, TheAnnexsDaNuMarksTakeTheWholeAnswer) {
  Sandbox sb;
  builders::DeclarationValues v = old_values();
  v.vat_period = 1;
  with_record(sb, v);
  harness::Run r = sb.run_deliverable("identc26", {"x", params(1)},
                                      esc() + esc() + esc() + repeat("\r", 5) + "d\ra" + "unu" + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  EXPECT_TRUE(harness::noted(r, "Raspundeti cu Da sau Nu."));
  const DeclarationRecord rec = read_record(sb, 2026, decl_2026);
  EXPECT_EQ(harness::by_value(rec.tail(1).temei_105), 1);
  EXPECT_EQ(harness::by_value(rec.tail(1).refund), 0);
  EXPECT_EQ(harness::by_value(rec.head(1).declared[0]), 0);
}

// A Da/Nu mark is a choice: a paste makes none (the status line says why),
// a typed DA sets it.
TEST(Editor, APasteAtAMarkChoosesNothing) {
  struct Case {
    const char* what;
    std::string answer;
    bool set;
  } const cases[] = {
      {"pasted", harness::burst("DAUNE MATERIALE"), false},
      {"typed", "DA", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    builders::DeclarationValues v = old_values();
    v.vat_period = 1;
    with_record(sb, v);
    // To the marks, three marks on, the answer at the fourth (consoles,
    // tablets, PCs), Enter over the rest; the D100.
    harness::Run r = sb.run_deliverable("identc26", {"x", params(1)},
                                        esc() + esc() + esc() + "\r\r\r" + c.answer + repeat("\r", 4) + esc());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(read_record(sb, 2026, decl_2026).tail(1).reverse_charge[3] != 0, c.set);
    EXPECT_EQ(shown(r, "Un text lipit nu este o alegere: tastati optiunea."), !c.set);
  }
  // The D100's declared mark alike (a quarterly VAT payer in January: the
  // obligations at once): a pasted DAUNE declares nothing.
  Sandbox sb;
  with_record(sb);
  harness::Run r = sb.run_deliverable("identc26", {"x", params(1)}, esc() + harness::burst("DAUNE") + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Un text lipit nu este o alegere: tastati optiunea."));
  EXPECT_EQ(read_record(sb, 2026, decl_2026).head(1).declared[0], 0);
}

TEST(Editor, TheRefundMarkNeedsANegativeBalanceOf5000) {
  for (int32_t balance : {4999, 5000}) {
    Sandbox sb;
    builders::DeclarationValues v = old_values();
    v.vat_period = 1;
    // Deductible VAT of form row 24 and its sub-total, nothing collected:
    // the final negative balance is the deductible VAT.
    v.months.push_back({.month = 1, .obligations = {}, .vat_rows = {{"22", 0, balance}, {"28", 0, balance}}, .pro_rata = 10000, .refund = true});
    with_record(sb, v);
    harness::Run r = sb.run_deliverable("identc26", {"x", params(1)}, esc() + leave_vat());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    DeclarationRecord rec = read_record(sb, 2026, decl_2026);
    EXPECT_EQ(harness::by_value(rec.row(1, 52).vat), balance);
    EXPECT_EQ(harness::by_value(rec.tail(1).refund), balance >= 5000 ? 1 : 0) << balance;
  }
}

TEST(Editor, ARecordOfAnOlderLayoutIsKeptAndCreatedFromLastYear) {
  Sandbox sb;
  lay_header(sb, 2026);
  builders::write_declaration(unit_files(sb, 2025), decl_2024_jul_2025, old_values());
  builders::DeclarationValues older = old_values();
  older.iban = "X";
  older.name = "NUME DIN FORMATUL VECHI";
  fs::path file = builders::write_declaration(unit_files(sb, 2026), decl_2026, older);
  std::string bytes = harness::read_file(file);
  harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, "\r" + esc() + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Fisier 26XXDEMO.BAL prea vechi. L-am pastrat ca 26XXDEMO.BAL.22740.1"));
  EXPECT_EQ(harness::read_file(unit_dir(sb) / "26XXDEMO.BAL.22740.1"), bytes);
  DeclarationRecord rec = read_record(sb, 2026, decl_2026);
  EXPECT_EQ(text(rec.id().name, 38), text(builders::make_declaration(decl_2026, old_values()).id().name, 38));
  EXPECT_EQ(text(rec.id().iban, 24), "RO65BTRLRONCRT0123456789");
}

}  // namespace

namespace {

std::string pgup() { return harness::ext(73); }
std::string up() { return harness::kUp(); }

}  // namespace

// No refusal of the editor's screens is a beep alone: a key a field does
// not take, or a value out of its range, says why on the status line until
// the next key, and nothing is stored. The keys that follow the refusal
// are the ones that would follow a beep.
TEST(Editor, EveryRefusedKeySaysWhyOnTheStatusLine) {
  struct Case {
    const char* what;
    builders::DeclarationValues record;
    int month;
    std::string keys;  // the refusal, then the keys that end the run
    std::string why;
    // What must still hold in the record written at the end.
    std::function<void(const DeclarationRecord&)> kept;
  };
  builders::DeclarationValues quarterly = old_values(), monthly = old_values(), at_the_limit = old_values();
  monthly.vat_period = 1;
  at_the_limit.vat_period = 1;
  at_the_limit.months.push_back({.month = 1, .obligations = {}, .vat_rows = {{"1", 2147483647, 0}}});
  auto name_kept = [](const DeclarationRecord& r) { EXPECT_EQ(text(r.id().name, 13), "SOFT CLUJ SRL"); };
  auto pro_rata_kept = [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.tail(1).pro_rata), 10000); };
  // The second page of January, from its first field (line A's value).
  const std::string second_page = esc() + esc();
  const Case cases[] = {
      // The identification screen.
      {"Up on the fiscal code", quarterly, 2, up() + esc() + esc(), "Sunteti pe primul camp: Sus nu mai are unde merge.",
       name_kept},
      {"Home with an empty clipboard", quarterly, 2, down() + harness::kHome() + esc() + esc(),
       "Clipboard-ul este gol: Home nu are ce pune in Denumire.", name_kept},
      {"PgUp on the name", quarterly, 2, down() + pgup() + esc() + esc(),
       "Tasta fara efect: F1 pagina fiscala, Home din clipboard, Sus/Jos/Enter, Esc.", name_kept},
      {"F3 on the locality", quarterly, 2, down() + down() + harness::kF(3) + esc() + esc(),
       "Tasta fara efect: Sus/Jos/Enter muta campul, Esc incheie ecranul.",
       [](const DeclarationRecord& r) { EXPECT_EQ(text(r.id().locality, 11), "Cluj-Napoca"); }},
      // The row screen of the VAT return.
      {"PgUp on the first page", monthly, 1, esc() + pgup() + leave_vat(), "PgUp: sunteti pe prima pagina de randuri.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.row(1, 0).base), 0); }},
      {"Up on the first row", monthly, 1, esc() + up() + leave_vat(), "Sunteti pe primul camp: Sus nu mai are unde merge.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.row(1, 0).base), 0); }},
      // Five pages on: form row 16, then the base of the total collected.
      {"a value typed into a total", monthly, 1, esc() + repeat(pgdn(), 5) + down() + down() + "5\r" + leave_vat(),
       "Randul 19 este un total calculat de program: nu se tasteaza.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.row(1, 21).base), 0); }},
      {"F3 on a row", monthly, 1, esc() + harness::kF(3) + leave_vat(),
       "Tasta fara efect: suma, F10 calcul TVA, F1/F2 +/-1, PgUp/PgDn, Esc pagina 2.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.row(1, 0).base), 0); }},
      {"F1 past what the file holds", at_the_limit, 1, esc() + harness::kF(1) + leave_vat(),
       "F1/F2: suma ar iesi din limitele fisierului (-2.147.483.648 .. 2.147.483.647).",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.row(1, 0).base), 2147483647); }},
      // The second page.
      {"Left on line A", monthly, 1, second_page + harness::kLeft() + esc() + repeat("\r", 7) + esc(),
       "Tasta fara efect: suma, F1/F2 +/-1, Sus, Jos/Enter/Dreapta, Esc la Da/Nu.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.tail(1).line_a.base), 0); }},
      {"Right on a count of invoices", monthly, 1, second_page + repeat(down(), 8) + harness::kRight() + esc() + repeat("\r", 7) + esc(),
       "Tasta fara efect: numarul de facturi, Sus, Jos/Enter, Esc la Da/Nu.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.tail(1).issued_after_check.count), 0); }},
      {"a count of invoices past 16 bits", monthly, 1, second_page + repeat(down(), 8) + "70000\r" + esc() + repeat("\r", 7) + esc(),
       "Numar de facturi 70000: fisierul tine cel mult 65.535.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.tail(1).issued_after_check.count), 0); }},
      {"Esc on a mark", monthly, 1, second_page + esc() + esc() + repeat("\r", 7) + esc(),
       "Tasta fara efect: DA sau NU, Sus, Jos/Enter/Dreapta.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.tail(1).reverse_charge[0]), 0); }},
      {"a mark other than DA or NU", monthly, 1, second_page + esc() + "x" + repeat("\r", 7) + esc(), "Raspundeti cu Da sau Nu.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.tail(1).reverse_charge[0]), 0); }},
      {"a pro rata of 0", monthly, 1, second_page + esc() + repeat("\r", 4) + "0\r" + repeat("\r", 3) + esc(),
       "Pro rata 0 nu se poate: de la 0,01 la 100.", pro_rata_kept},
      {"a pro rata above 100", monthly, 1, second_page + esc() + repeat("\r", 4) + "100,5\r" + repeat("\r", 3) + esc(),
       "Pro rata 100,5 nu se poate: de la 0,01 la 100.", pro_rata_kept},
      {"Left on the pro rata", monthly, 1, second_page + esc() + repeat("\r", 4) + harness::kLeft() + repeat("\r", 3) + esc(),
       "Tasta fara efect: pro rata de la 0,01 la 100, Sus, Jos/Enter/Dreapta.", pro_rata_kept},
      {"Esc on the refund mark", monthly, 1, second_page + esc() + repeat("\r", 6) + esc() + "\r" + esc(),
       "Tasta fara efect: DA sau NU, Sus/Stanga, Jos/Enter/Dreapta.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.tail(1).refund), 0); }},
      // The obligations (a quarterly payer in February has no VAT return).
      {"Up on the first obligation", quarterly, 2, esc() + up() + esc(), "Sunteti pe primul camp: Sus nu mai are unde merge.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.head(2).declared[0]), 0); }},
      // Nineteen pages on, the last obligation stands alone: the
      // twentieth PgDn has no page to go to.
      {"PgDn on the last page", quarterly, 2, esc() + repeat(pgdn(), 20) + esc(),
       "PgDn: nu mai sunt 4 obligatii dupa aceasta; mergeti mai departe cu Jos.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.head(2).declared[76]), 0); }},
      {"F3 on a mark", quarterly, 2, esc() + harness::kF(3) + esc(),
       "Tasta fara efect: D/N sau suma, Sus/Jos/Enter, PgUp/PgDn, Esc incheie.",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.head(2).declared[0]), 0); }},
      // A letter other than D or N is refused at once; the d after it is
      // taken: at VAT on collection (field 21, past the CAEN class typed
      // anew as of revision 3) and at the mark of 150, a monthly
      // obligation (PgDn).
      {"VAT on collection other than D or N", quarterly, 2, repeat(down(), 18) + "6210\r" + down() + down() + "xd" + esc(),
       "Raspundeti cu D (da) sau N (nu).",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.id().periods) & 4, 4); }},
      {"a mark other than D or N", quarterly, 2, esc() + pgdn() + "xd" + esc(), "Raspundeti cu D (da) sau N (nu).",
       [](const DeclarationRecord& r) { EXPECT_EQ(harness::by_value(r.head(2).declared[4]), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    with_record(sb, c.record);
    sb.set_env("CLIPBOARD_FILE", (sb.root() / "clipboard").string());
    harness::write_file(sb.root() / "clipboard", "");
    harness::Run r = sb.run_deliverable("identc26", {"x", params(c.month)}, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(harness::noted(r, c.why)) << r.last().text();
    c.kept(read_record(sb, 2026, decl_2026));
  }
}

// A field left with Enter or Down on nothing typed keeps its text as it
// stands: the manager's name and function are not recased.
TEST(Editor, AFieldLeftUntypedKeepsItsText) {
  Sandbox sb;
  builders::DeclarationValues v = old_values();
  v.manager = "MARIA DEMOIANU";
  v.manager_function = "director economic";
  with_record(sb, v);
  harness::Run r = sb.run_deliverable("identc26", {"x", params(2)}, repeat("\r", 13) + repeat(down(), 2) + esc() + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  const declaration_identification id = read_record(sb, 2026, decl_2026).id();
  EXPECT_EQ(text(id.manager, 30), "MARIA DEMOIANU" + std::string(16, ' '));
  EXPECT_EQ(text(id.manager_function, 30), "director economic" + std::string(13, ' '));
}

// An IBAN pasted in its printed form, in groups of four, is taken without
// its blanks.
TEST(Editor, AnIbanPastedInGroupsIsTakenWithoutItsBlanks) {
  Sandbox sb;
  with_record(sb);
  harness::Run r = sb.run_deliverable("identc26", {"x", params(2)},
                                      repeat(down(), 16) + harness::burst("RO49 AAAA 1B31 0075 9384 0000") + "\r" + esc() + esc());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  EXPECT_EQ(text(read_record(sb, 2026, decl_2026).id().iban, 24), "RO49AAAA1B31007593840000");
}

namespace {

// What is typed past a full field lands in no other field: letters past the
// manager's 30 cells stay out of his function (the field says it is full,
// Enter moves on); ten digits typed into a D100 amount of nine are refused
// whole, never stored cut, also when the screen is then left, and are kept
// on the field for correction.
TEST(Editor, WhatIsTypedPastAFullFieldLandsNowhere) {
  {
    Sandbox sb;
    with_record(sb);
    const std::string function_before(read_record(sb, 2026, decl_2026).id().manager_function, 30);
    harness::Run r = sb.run_deliverable("identc26", {"x", params(2)},
                                        repeat(down(), 13) + "Popescu Ionescu Constantin Avram\r" + esc() + esc());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(harness::noted(r, "Campul e plin: Enter sau Tab trece la campul urmator."));
    DeclarationRecord rec = read_record(sb, 2026, decl_2026);
    EXPECT_EQ(text(rec.id().manager, 30), "Popescu Ionescu Constantin Avr");
    EXPECT_EQ(text(rec.id().manager_function, 30), function_before);
  }
  // February, quarterly payer: six pages on and six fields down is the
  // amount due of slot 27 (code 211).
  const struct {
    const char* what;
    std::string typed;
    unsigned want;
  } cases[] = {
      {"refused at Enter, then the screen left", "1234567890\r", 0},
      {"refused, Backspace takes the tenth digit back", "1234567890\r\b\r", 123456789},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    with_record(sb);
    harness::Run r = sb.run_deliverable("identc26", {"x", params(2)},
                                        esc() + repeat(pgdn(), 6) + repeat(down(), 6) + c.typed + esc());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(harness::noted(r, "Suma are prea multe cifre: cel mult 9 inainte de virgula."));
    EXPECT_EQ(harness::by_value(read_record(sb, 2026, decl_2026).head(2).d100[26].suma_dat), c.want);
  }
}

}  // namespace

#include <unistd.h>

#include "platform/process.h"
#include "tests/harness/tmux.h"

namespace {

using harness::quoted;

// A window closed on the identification screen keeps every field left
// before it (a normal end writes them all); the field being typed in is
// not one of them. The editor is the window's own process, or started
// from a shell in it: then the closed terminal's failed read tells it
// first, and the hang-up signal may never come.
TEST(Editor, AClosedWindowKeepsTheFieldsLeftBeforeIt) {
  if (plat::find_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  for (const bool from_shell : {false, true}) {
  SCOPED_TRACE(from_shell ? "started from a shell" : "the window's own process");
  Sandbox sb;
  lay_header(sb, 2026);
  builders::write_declaration(unit_files(sb, 2025), decl_2024_jul_2025, old_values());
  std::string run = "read go\ncd " + quoted(sb.work_dir().string()) + (from_shell ? "\nenv -i" : "\nexec env -i");
  for (const std::string& e : sb.environment()) run += " " + quoted(e);
  run += " " + quoted((harness::bin_dir() / "identc26").string()) + " x " + quoted(params(2)) + "\n";
  if (from_shell) run += "echo ended\n";
  fs::path script = sb.root() / "editor.sh";
  harness::write_file(script, run);
  const std::string tmux = "tmux -f /dev/null -S " + (sb.root() / "tmux.sock").string() + " ";
  const std::string session = "editor-hup-" + std::to_string(::getpid());
  harness::capture(tmux + "new-session -d -s " + session + " -x 80 -y 25 sh " + script.string());
  harness::capture(tmux + "set-option -g status off");
  auto send = [&](const std::string& keys) { harness::capture(tmux + "send-keys -t " + session + " " + keys); };
  auto pane = [&] { return harness::capture(tmux + "capture-pane -p -t " + session); };
  auto cursor = [&] { return harness::capture(tmux + "display-message -p -t " + session + " '#{cursor_y}'"); };
  auto shows = [&](const std::string& t) { return pane().find(t) != std::string::npos; };
  send("Enter");
  ASSERT_TRUE(harness::eventually([&] { return shows("DATE DE IDENTIFICARE A PLATITORULUI"); })) << pane();
  const std::string street_before = text(read_record(sb, 2026, decl_2026).id().street, 24);
  // Each field left with Enter once the editor waits in it.
  auto leave = [&](const std::string& typed) {
    const std::string at = cursor();
    if (!typed.empty()) {
      send(quoted(typed));
      ASSERT_TRUE(harness::eventually([&] { return shows(typed); })) << pane();
    }
    send("Enter");
    ASSERT_TRUE(harness::eventually([&] { return cursor() != at; })) << pane();
  };
  leave("");
  leave("POPESCU ION SRL");
  leave("Turda");
  send("Strada");
  ASSERT_TRUE(harness::eventually([&] { return shows("Strada"); })) << pane();
  harness::capture(tmux + "kill-server");
  ASSERT_TRUE(harness::eventually([&] {
    return text(read_record(sb, 2026, decl_2026).id().locality, 5) == "Turda";
  }));
  const declaration_identification id = read_record(sb, 2026, decl_2026).id();
  EXPECT_EQ(text(id.name, 38), "POPESCU ION SRL" + std::string(23, ' '));
  EXPECT_EQ(text(id.locality, 20), "Turda" + std::string(15, ' '));
  EXPECT_EQ(text(id.street, 24), street_before) << "the field being typed in was not left";
  EXPECT_EQ(text(id.fiscal_code, 13), "RO18547290   ");
  }
}

}  // namespace
