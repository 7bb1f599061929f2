// The D205 editor: the name rules, the work copy and its flush, the add
// screen, the declaration checked against its published schema, the
// import, and a beneficiary file of broken length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "declarations/d205.h"
#include "platform/cp852.h"
#include "tests/declarations/d205_unit.h"
#include "tests/harness/refused_at_start.h"

namespace {

using namespace d205_test;
using harness::Sandbox;

std::string name_of(const char* field, size_t n = 32) { return std::string(field, n); }
std::string padded(const std::string& s, size_t n = 32) { return s + std::string(n - s.size(), ' '); }

TEST(D205Names, TypedNamesAreNormalised) {
  struct Case {
    const char* typed;
    const char* want;
  } const cases[] = {
      {"  ABC   DEF-GH", "Abc Def-Gh"},
      {"popescu ion", "Popescu Ion"},
      {"-- ion", "Ion"},
      {"ab1 cd", "Ab1Cd"},  // the digit is kept after a letter, the blank after it is not
      {"o'neil  mary", "O'Neil Mary"},
      // Romanian letters are letters, their case changed (UTF-8 here, code
      // page 852 to the rule).
      {"ŞERBĂNESCU ŢICU", "Şerbănescu Ţicu"},
      {"- ăÂîŞţ", "Ăâîşţ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char out[32];
    const std::string typed = plat::utf8_to_cp852(c.typed);
    d205::normalise_name(typed.c_str(), typed.size(), out, 32);
    EXPECT_EQ(name_of(out), padded(plat::utf8_to_cp852(c.want)));
  }
}

TEST(D205Names, ImportedNamesFollowTheImportRule) {
  struct Case {
    const char* line;
    const char* want;
  } const cases[] = {
      {"1800101221144 POPESCU ION\r\n", "Popescu Ion"},
      {"1800101221144 POPESCU  ION\r\n", "Popescu ion"},  // two blanks: one kept, the second word stays low
      {"1800101221144 POP-ESCU ION", "Popescu Ion"},      // the hyphen goes
      {"1800101221144 ", ""},
      {"1800101221144 ŞERBĂNESCU ŢICU", "Şerbănescu Ţicu"},  // accented letters kept, as letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    char out[32];
    d205::import_name(plat::utf8_to_cp852(c.line), out);
    EXPECT_EQ(name_of(out), padded(plat::utf8_to_cp852(c.want)));
  }
}

TEST(D205Unit, OnlyTheFirstAddressOfTheEmailIsKept) {
  struct Case {
    const char* field;
    const char* want;
  } const cases[] = {
      {"a@b.ro c@d.ro", "a@b.ro"},
      {"fara adresa", ""},
      {"a@b.ro", "a@b.ro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    char e[50];
    std::memset(e, ' ', 50);
    std::memcpy(e, c.field, std::strlen(c.field));
    d205::first_address(e);
    EXPECT_EQ(std::string(e, 50), padded(c.want, 50));
  }
  char full[50];
  std::memset(full, 'x', 50);
  full[3] = '@';
  d205::first_address(full);  // no blank after the at sign: blanked
  EXPECT_EQ(std::string(full, 50), std::string(50, ' '));
}

TEST(D205Unit, TheWorkCopyKeepsTheFirstOfAKeyAndFlushesInKeyOrder) {
  using builders::make_beneficiary;
  std::vector<beneficiary_record> file = {
      make_beneficiary({.income_type = 9, .cnp = 2900202123455, .name = "B", .base = 1}),
      make_beneficiary({.income_type = 8, .cnp = 2900202123455, .name = "A", .base = 2}),
      make_beneficiary({.income_type = 9, .cnp = 2900202123455, .name = "C", .base = 3}),  // same key: dropped
      make_beneficiary({.income_type = 0, .cnp = 1800101221144, .name = "D"}),             // no type: dropped
      make_beneficiary({.income_type = 9, .cnp = 0, .name = "E"}),                         // no code: dropped
  };
  d205::WorkCopy w;
  w.rebuild(file);
  std::vector<beneficiary_record> out = w.flushed();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].income_type, 8);
  EXPECT_EQ(double{out[1].base}, 1.0);
  w.records[w.q[0].rec].flags |= kMarkedForDeletion;
  EXPECT_EQ(w.flushed().size(), 1u);
}

// A damaged record is named by its number in the file: records dropped
// at start-up still count, key order does not; after a flush, by its
// number in the rewritten file.
TEST(D205Unit, ADamagedRecordIsNamedByItsNumberInTheFile) {
  using builders::make_beneficiary;
  std::vector<beneficiary_record> file = {
      make_beneficiary({.income_type = 0, .cnp = 1800101221144, .name = "A"}),  // no type: dropped
      make_beneficiary({.income_type = 16, .cnp = 1800101221144, .name = "B", .base = 1}),
      make_beneficiary({.income_type = 16, .cnp = 1800101221144, .name = "C", .base = 1}),  // same key: dropped
      make_beneficiary({.income_type = 16, .cnp = 1.5, .name = "D", .base = 1}),
      make_beneficiary({.income_type = 9, .cnp = 2900202123455, .name = "E", .base = 1}),
  };
  bool all[30];
  std::fill(std::begin(all), std::end(all), true);
  d205::WorkCopy w;
  w.rebuild(file);
  d205::DamagedBeneficiary d = d205::damaged_beneficiary(w, all);
  EXPECT_EQ(d.what, d205::Damage::code);
  EXPECT_EQ(d.record, 4u);
  // The flush writes 9, then 16 by code: 1.5 before 1800101221144.
  w.rebuild(w.flushed());
  d = d205::damaged_beneficiary(w, all);
  EXPECT_EQ(d.record, 2u);
  // A type not declared is not looked at.
  bool nine_only[30] = {};
  nine_only[9] = true;
  EXPECT_EQ(d205::damaged_beneficiary(w, nine_only).what, d205::Damage::none);

  struct Case {
    double cnp;
    bool declarable;
  } const codes[] = {{1750315400014, true},  {1000000000000, true},   {9999999999999, true}, {999999999999, false},
                     {10000000000000, false}, {-1750315400014, false}, {1750315400014.5, false},
                     {std::nan(""), false},   {-std::numeric_limits<double>::infinity(), false}};
  for (const Case& c : codes) EXPECT_EQ(d205::declarable_code(c.cnp), c.declarable) << c.cnp;
}

TEST(D205Unit, RatesFollowTheScreensLabels) {
  d205::Edition e{"", "", 16, ""};
  struct Case {
    unsigned type, percent;
  } const cases[] = {{8, 16}, {9, 10}, {11, 10}, {12, 10}, {16, 10}, {29, 10}, {18, 0}, {21, 0}, {22, 0}};
  for (const Case& c : cases) EXPECT_EQ(d205::tax_percent(e, c.type), c.percent) << c.type;
  EXPECT_EQ(d205::tax_of(1005, 10), 101);  // 100.5 rounds up
  EXPECT_EQ(d205::tax_of(333, 16), 53);
}

// The amount a taxed line's type taxes, and what such a line lacks: a base
// while that amount is not 0, a tax while its base's tax is not 0. A tax
// other than the rate's is a difference, not a lack.
TEST(D205Unit, ATaxedLineLacksItsBaseOrItsTax) {
  d205::Edition e{"", "", 16, ""};
  struct Case {
    const char* what;
    uint8_t type;
    double first, second, base, tax;
    double taxed;
    bool no_base, no_tax;
  } const cases[] = {
      {"dividend paid, nothing else", 8, 10000, 10000, 0, 0, 10000, true, true},
      {"dividend distributed, not paid", 8, 10000, 0, 0, 0, 0, false, false},
      {"dividend with its base alone", 8, 10000, 10000, 10000, 0, 10000, false, true},
      {"dividend taxed otherwise", 8, 10000, 10000, 10000, 1500, 10000, false, false},
      {"interest", 9, 1000, 0, 0, 0, 1000, true, true},
      {"liquidation: gain less expenses", 11, 1000, 400, 0, 0, 600, true, true},
      {"expenses over the gain", 16, 100, 400, 0, 0, 0, false, false},
      {"rent: the income paid", 29, 900, 100, 0, 0, 900, true, true},
      {"gambling: the tax is typed", 18, 5000, 0, 0, 0, 0, false, false},
      {"a base under the tax's half leu", 9, 0, 0, 4, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    beneficiary_record r = builders::make_beneficiary({.income_type = c.type, .cnp = 1750315400014, .name = "A",
                                                       .first_amount = c.first, .second_amount = c.second,
                                                       .base = c.base, .tax = c.tax});
    EXPECT_EQ(d205::taxed_amount(e, r), c.taxed);
    const d205::MissingParts m = d205::missing_parts(e, r);
    EXPECT_EQ(m.base, c.no_base);
    EXPECT_EQ(m.tax, c.no_tax);
    d205::complete_base_and_tax(e, r);
    EXPECT_FALSE(d205::missing_parts(e, r).any());
  }
}

// The base follows the amount while it holds that amount's default; a
// typed base stays, and so does a typed tax.
TEST(D205Unit, TheDefaultsFollowTheAmountUntilTyped) {
  d205::Edition e{"", "", 16, ""};
  auto line = [](double paid, double base, double tax) {
    return builders::make_beneficiary({.income_type = 8, .cnp = 1750315400014, .name = "A", .first_amount = paid,
                                       .second_amount = paid, .base = base, .tax = tax});
  };
  struct Case {
    const char* what;
    beneficiary_record before;
    double base, tax;  // after the dividend paid becomes 8000
  } const cases[] = {
      {"the defaults", line(10000, 10000, 1600), 8000, 1280},
      {"nothing yet", line(10000, 0, 0), 8000, 1280},
      {"a typed base", line(10000, 5000, 800), 5000, 800},
      {"a typed tax", line(10000, 10000, 1500), 8000, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    beneficiary_record r = c.before;
    r.second_amount = 8000;
    d205::follow_amounts(e, r, c.before);
    EXPECT_EQ(double{r.base}, c.base);
    EXPECT_EQ(double{r.tax}, c.tax);
  }
}

// ---- end to end ----

void lay(Sandbox& sb, int year = 2026, builders::DeclarationValues decl = {}) {
  HubUnit u;
  u.year = year;
  u.edition = year == 2026 ? &decl_2026 : &decl_aug_dec_2025;
  u.declaration = std::move(decl);
  lay_unit(sb, u);
}

harness::Run run(Sandbox& sb, const std::string& keys, int year = 2026, const char* program = "ben20526") {
  return sb.run_deliverable(program, {"x", params(12, year)}, keys);
}

TEST(D205, AddingATypeSixteenBeneficiaryStoresOneNormalisedRecord) {
  Sandbox sb;
  lay(sb);
  // AI: type 16 and the code (full fields end themselves), the name, Enter
  // on the country (RO), two empty amounts, the base (its tax 10 %), the
  // tax; then Esc and TP.
  harness::Run r = run(sb, "AI16\r1800101221144\r  ABC   DEF-GH\r\r\r\r1000\r100\r\x1bTP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string bytes = harness::read_file(beneficiary_file(sb, 2026));
  ASSERT_EQ(bytes.size(), 92u);
  beneficiary_record rec;
  std::memcpy(&rec, bytes.data(), 92);
  EXPECT_EQ(rec.income_type, 16);
  EXPECT_EQ(double{rec.cnp}, 1800101221144.0);
  EXPECT_EQ(name_of(rec.name), padded("Abc Def-Gh"));
  EXPECT_EQ(std::string(rec.country, 2), "RO");
  EXPECT_EQ(std::string(rec.foreign_id, 16), std::string(16, ' '));
  EXPECT_EQ(double{rec.first_amount}, 0.0);
  EXPECT_EQ(double{rec.base}, 1000.0);
  EXPECT_EQ(double{rec.tax}, 100.0);
  EXPECT_EQ(rec.flags, kSeenValid);
}

// A name beginning with each Romanian letter and holding them all, typed
// in capitals or pasted in small letters, is kept whole in the rule's case
// and written in UTF-8 in a declaration the schema accepts.
TEST(D205, RomanianLettersOfANameAreKeptInTheRulesCase) {
  const char* const codes[] = {"1800101221144", "1800101221152", "1800101221160", "1800101221179", "1800101221187"};
  struct Name {
    const char* typed;  // UTF-8, given to the program in code page 852
    const char* want;
  };
  struct Case {
    const char* name;
    bool pasted;
    std::vector<Name> names;
  } const cases[] = {
      {"typed in capitals", false,
       {{"ĂNA ĂÂÎŞŢ-ĂÂÎŞŢ", "Ăna Ăâîşţ-Ăâîşţ"},
        {"ÂRMAN ŞERBĂNESCU", "Ârman Şerbănescu"},
        {"ÎON ŢICU", "Îon Ţicu"},
        {"ŞTEFĂNESCU ÎNGER", "Ştefănescu Înger"},
        {"ŢĂRAN ÂNCA", "Ţăran Ânca"}}},
      {"pasted in small letters", true,
       {{"ăna ăâîşţ-ăâîşţ", "Ăna Ăâîşţ-Ăâîşţ"},
        {"ârman şerbănescu", "Ârman Şerbănescu"},
        {"îon ţicu", "Îon Ţicu"},
        {"ştefănescu înger", "Ştefănescu Înger"},
        {"ţăran ânca", "Ţăran Ânca"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay(sb);
    std::string keys = "AI16\r";
    for (size_t i = 0; i < c.names.size(); ++i) {
      const std::string name = plat::utf8_to_cp852(c.names[i].typed);
      keys += codes[i] + std::string("\r") + (c.pasted ? harness::burst(name) : name) + "\r\r\r\r1000\r100\r";
    }
    harness::Run r = run(sb, keys + "\x1bSDNU TP");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    std::string xml = harness::read_file(xml_dir(sb) / "205_2026.xml");
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_NE(xml.find(std::string("den1='") + c.names[i].want + "' cifR='" + codes[i] + "'"), std::string::npos)
          << c.names[i].want << "\n" << xml;
    EXPECT_EQ(schema_findings(xml), "");
  }
}

// On the add screen a taxed line reaches its base and tax with their
// defaults: Enter at both stores the amount the type taxes and the type's
// rate of it; a typed base replaces the default and its tax follows it.
TEST(D205, TheBaseAndTaxOfATaxedLineDefaultOnTheAddScreen) {
  struct Case {
    const char* what;
    const char* type;
    std::string amounts;  // the two amounts, the base and the tax
    double base, tax;
  } const cases[] = {
      {"a dividend paid", "08", "10.000\r10.000\r\r\r", 10000, 1600},
      {"a dividend paid in part", "08", "10000\r4000\r\r\r", 4000, 640},
      {"a dividend with its base typed", "08", "10000\r10000\r5000\r\r", 5000, 800},
      {"interest", "09", "1000\r\r\r\r", 1000, 100},
      {"a liquidation's gain less its expenses", "11", "1000\r400\r\r\r", 600, 60},
      {"a rent", "29", "900\r100\r\r\r", 900, 90},
      {"gambling: the tax as typed", "18", "5000\r\r\r150\r", 0, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay(sb);
    harness::Run r = run(sb, std::string("AI") + c.type + "\r1800101221144\rPopescu Ion\r\r" + c.amounts + "\x1bTP");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    std::vector<beneficiary_record> recs = builders::read_beneficiaries(beneficiary_file(sb, 2026));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(double{recs[0].base}, c.base);
    EXPECT_EQ(double{recs[0].tax}, c.tax);
  }
}

// A taxed line without its base or tax (a file of an earlier version, a
// base cleared) is named by the tax check and by the declaration, which
// writes nothing and ends with 1, keeping what was typed; the modify
// screen then gives the line its defaults and the declaration is written.
TEST(D205, ALineWithoutItsBaseOrTaxIsNamedAndNotDeclared) {
  Sandbox sb;
  lay(sb);
  builders::write_beneficiaries(
      unit_files(sb, 2026),
      {{.income_type = 8, .cnp = 2900202123455, .name = "Ionescu Maria", .first_amount = 10000,
        .second_amount = 10000},
       {.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .first_amount = 1000, .base = 1000},
       {.income_type = 16, .cnp = 1960707440035, .name = "Stan Ion", .base = 100, .tax = 10}});
  // VI: a key after each line named and after the summary.
  const char* const named[] = {"Taxa 08 2900202123455 fara baza si impozit Ionescu Maria",
                               "Taxa 09 1750315400014 fara impozit Popa Vasile"};
  harness::Run check = run(sb, "VI   TP");
  ASSERT_EQ(check.exit_code, 0) << check.stderr_text << check.last().text();
  EXPECT_TRUE(shown(check, "Aveti 2 linii fara baza sau impozit: completati-le cu MI."));
  EXPECT_FALSE(shown(check, "Nu sunt erori."));

  // A line added first, then SD: refused, the added line kept.
  harness::Run sd = run(sb, "AI12\r1800101221144\rPopescu Ion\r\r500\r\r\r\r\x1bSDNU ");
  EXPECT_EQ(sd.exit_code, 1) << sd.stderr_text;
  EXPECT_TRUE(shown(sd, "Declaratia nu s-a scris: completati baza si impozitul acestor linii (MI)."));
  for (const harness::Run* r : {&check, &sd})
    for (const char* line : named) EXPECT_TRUE(shown(*r, line)) << line;
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "205_2026.xml"));
  EXPECT_EQ(builders::read_beneficiaries(beneficiary_file(sb, 2026)).size(), 4u);

  // MI: Enter on Ionescu, Enter through name, country, the amounts, base
  // and tax; Down, Enter on Popa likewise (his base kept); Esc; SD.
  const std::string walk = "\r\r\r\r\r\r\r";
  harness::Run fixed = run(sb, "MI" + walk + walk + "\x1bSDNU TP");
  ASSERT_EQ(fixed.exit_code, 0) << fixed.stderr_text << fixed.last().text();
  const std::string xml = harness::read_file(xml_dir(sb) / "205_2026.xml");
  EXPECT_NE(xml.find("  divid_D='10000' divid_P='10000'\r\n  baza1='10000' imp1='1600'\r\n"), std::string::npos) << xml;
  EXPECT_NE(xml.find("den1='Popa Vasile' cifR='1750315400014'\r\n  Rezid='1'\r\n  tip_plata='2'\r\n  baza1='1000' imp1='100'"),
            std::string::npos)
      << xml;
  EXPECT_EQ(schema_findings(xml), "");
}

// The beneficiary file comes into being with its first write: one that
// fails (a full disk) leaves no file, empty or not.
TEST(D205, AFailedFirstWriteLeavesNoBeneficiaryFile) {
  Sandbox sb;
  lay(sb);
  sb.set_env("SUITE_FAIL_WRITES_AFTER", "0");
  harness::Run r = run(sb, "AI16\r1800101221144\r  ABC   DEF-GH\r\r\r\r1000\r100\r\x1bTPk");
  EXPECT_TRUE(shown(r, "EROARE de SCRIERE pe DISC sau DISC PLIN")) << r.last().text();
  EXPECT_FALSE(fs::exists(beneficiary_file(sb, 2026)));
}

// Two copies on a year without its beneficiary file would each write the
// file from what it read: the first holds the file's name from its start,
// so a second is refused at once, naming the file and the first, and the
// first's beneficiary is kept.
TEST(D205, ASecondCopyIsRefusedAlsoBeforeTheBeneficiaryFileExists) {
  Sandbox sb;
  lay(sb);
  ASSERT_FALSE(fs::exists(beneficiary_file(sb, 2026)));
  harness::Started first(sb, harness::bin_dir() / "ben20526", {"x", params(12, 2026)});
  first.wait_for_key(1);  // at the menu, nothing written yet

  harness::Run second = run(sb, "AI16\r1800101221144\r  ABC   DEF-GH\r\r\r\r1000\r100\r\x1bTP");
  harness::expect_refused_at_start(second, "26IGDEMO.BAL folosit de alt program.", "Il foloseste programul ben20526");
  EXPECT_FALSE(fs::exists(beneficiary_file(sb, 2026)));

  first.send("AI16\r1800101221144\r  ABC   DEF-GH\r\r\r\r1000\r100\r\x1bTP");
  EXPECT_EQ(first.finish().exit_code, 0);
  const std::string bytes = harness::read_file(beneficiary_file(sb, 2026));
  ASSERT_EQ(bytes.size(), 92u);
  beneficiary_record rec;
  std::memcpy(&rec, bytes.data(), 92);
  EXPECT_EQ(double{rec.cnp}, 1800101221144.0);
}

TEST(D205, AKnownKeyAndABadCodeAreRefusedOnTheStatusLine) {
  Sandbox sb;
  lay(sb);
  builders::write_beneficiaries(unit_files(sb, 2026), {{.income_type = 9, .cnp = 2900202123455, .name = "Ionescu Maria"}});
  // Type 9: the known code, a wrong code, then Esc; the same code under
  // type 16 is taken.
  harness::Run r = run(sb, "AI09\r2900202123455\r1800101221145\r\x1b" "AI16\r2900202123455\rIonescu\r\r\r\r\r\r\x1bTP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Inregistrare existenta."));
  EXPECT_TRUE(shown(r, "CNP eronat."));
  EXPECT_EQ(builders::read_beneficiaries(beneficiary_file(sb, 2026)).size(), 2u);
}

// A refused value says why on the status line until the next key; Esc
// then leaves the screen and TP the program.
TEST(D205, RefusedValuesSayWhy) {
  struct Case {
    const char* what;
    std::string keys;
    const char* message;
  } const cases[] = {
      {"an income type of no table", "AI99\r\x1bTP", "Tip de venit inexistent."},
      {"a name left empty", "AI16\r1800101221144\r\r\x1bTP", "Camp obligatoriu: Nume."},
      {"a name of no letter", "AI16\r1800101221144\r7-\r\x1bTP", "Camp obligatoriu: Nume."},
      {"a country of no table", "AI16\r1800101221144\rIon\rZZ\r\x1bTP", "Cod de tara inexistent."},
      // Esc before the name is taken drops the codes typed, and says so.
      {"Esc while the name is typed", "AI16\r1800101221144\rPOP\x1bTP",
       "Randul inceput nu a fost adaugat: un rand se pastreaza numai cu numele scris."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay(sb);
    harness::Run r = run(sb, c.keys);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(shown(r, c.message)) << r.last().text();
  }
}

// The key that meets a refusal's message is the person's: the name left
// empty refused, POPESCU ION typed on at once is the name whole.
TEST(D205, TheKeyAfterARefusalGoesToTheField) {
  Sandbox sb;
  lay(sb);
  const harness::Run r = run(sb, "AI16\r1800101221144\r\rPOPESCU ION\r\r\r\r1000\r100\r\x1bTP");
  EXPECT_TRUE(r.exit_code == 0 && shown(r, "Camp obligatoriu: Nume.")) << r.stderr_text << r.last().text();
  const auto records = builders::read_beneficiaries(beneficiary_file(sb, 2026));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(name_of(records[0].name), padded("Popescu Ion"));
}

TEST(D205, TwoTypeNineRecordsGiveOneSectionAndTwoBlocksInCodeOrder) {
  Sandbox sb;
  builders::DeclarationValues decl;
  decl.name = plat::utf8_to_cp852("FIRMA \xC5\x9ETEFAN & FIUL SRL");  // Ş
  lay(sb, 2026, decl);
  builders::write_beneficiaries(
      unit_files(sb, 2026),
      {{.income_type = 9, .cnp = 2900202123455, .name = plat::utf8_to_cp852("\xC5\xA2urcan Maria"), .base = 1000, .tax = 100},
       {.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 1000, .tax = 100}});
  // SD, Enter (an initial declaration), a key after the message, TP.
  harness::Run r = run(sb, "SDNU TP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "S-a scris fisierul C:\\xml\\12345674\\205_2026.xml. Continuati cu 36/L"));
  std::string xml = harness::read_file(xml_dir(sb) / "205_2026.xml");
  EXPECT_EQ(xml, crlf({"<?xml version='1.0'?>",
                       "<declaratie205",
                       " luna='12' an='2026' d_rec='0' d_succ='0'",
                       " nume_declar='Popescu' prenume_declar='Ion' functie_declar='Administrator'",
                       " cui='12345674' den='FIRMA \xC5\x9ETEFAN &amp; FIUL SRL'",
                       " adresa='Sector:1 loc:Bucuresti str:Str. Lunga numar:12 Cod postal:010101'",
                       " telefon='0211234567'",
                       " mail='contact@proba.ro'",
                       " totalPlata_A='2202'",
                       " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'",
                       " xsi:schemaLocation='mfp:anaf:dgti:d205:declaratie:v3 d205.xsd'",
                       " xmlns='mfp:anaf:dgti:d205:declaratie:v3'>",
                       " <sect_II tip_venit='09' nrben='2' Tcastig='0' Tpierd='0' T_VB='0' T_GAR='0' Tbaza='2000' "
                       "Timp='200'/>",
                       " <benef id_inreg='1' tip_venit1='09'",
                       "  den1='Popa Vasile' cifR='1750315400014'",
                       "  Rezid='1'",
                       "  tip_plata='2'",
                       "  baza1='1000' imp1='100'",
                       " />",
                       " <benef id_inreg='2' tip_venit1='09'",
                       "  den1='\xC5\xA2urcan Maria' cifR='2900202123455'",
                       "  Rezid='1'",
                       "  tip_plata='2'",
                       "  baza1='1000' imp1='100'",
                       " />",
                       "</declaratie205>"}));
  EXPECT_EQ(schema_findings(xml), "");
}

TEST(D205, EveryKindOfBeneficiaryPassesTheSchema) {
  Sandbox sb;
  builders::DeclarationValues decl;
  decl.manager = "Popescu";  // one word: no first names
  decl.block = "A,1";        // the comma becomes a blank
  lay(sb, 2025, decl);
  builders::write_beneficiaries(
      unit_files(sb, 2025),
      {{.income_type = 8, .cnp = 2900202123455, .name = "Dividend A", .first_amount = 500, .second_amount = 400,
        .base = 400, .tax = 40},
       {.income_type = 9, .cnp = 2900202123455, .name = "Dobanda & Co", .first_amount = 7, .second_amount = 3,
        .base = 50, .tax = 5},
       {.income_type = 29, .cnp = 1750315400014, .name = "Chirie B", .first_amount = 900, .second_amount = 100,
        .base = 800, .tax = 80},
       {.income_type = 16, .cnp = 1960707440035, .name = "Strain C", .country = "DE", .foreign_id = "DE-77",
        .base = 10, .tax = 1}});
  harness::Run r = run(sb, "SDNU TP", 2025, "ben20525");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string xml = harness::read_file(xml_dir(sb) / "205_2025.xml");
  EXPECT_EQ(schema_findings(xml), "") << xml;
  for (const char* want : {" nume_declar='Popescu' prenume_declar='' functie_declar='Administrator'\r\n",
                           " bloc:A 1", "Tcastig='0' Tpierd='0' T_VB='0' T_GAR='0' Tbaza='400' Timp='40'",
                           "tip_venit='09' nrben='1' Tcastig='7' Tpierd='3'",
                           " <sect_II tip_venit='29' nrben='1' Tcastig='0' Tpierd='0' T_VB='900' T_GAR='100' Tbaza='800' Timp='80'/>",
                           "  divid_D='500' divid_P='400'\r\n", "  VB='900' GAR='100'\r\n",
                           "  Rezid='2' Stat_R='DE' cifS='DE-77'\r\n", "den1='Dobanda &amp; Co'",
                           // 4 + (0 + 0 + 400 + 40) + (7 + 3 + 50 + 5) + (900 + 100 + 800 + 80) + (0 + 0 + 10 + 1)
                           " totalPlata_A='2400'\r\n"})
    EXPECT_NE(xml.find(want), std::string::npos) << want;
  // The sections go in type order, 29 last.
  EXPECT_LT(xml.find("tip_venit='16'"), xml.find("tip_venit='29'"));
}

// An amount no D205 can hold (Int15SType: not finite, or more than 15
// integer digits) only a damaged file holds: the declaration refuses it as
// a damaged record, naming the file and the record, and writes nothing.
TEST(D205, AnAmountTheDeclarationCannotHoldIsRefusedAndNothingWritten) {
  struct Case {
    const char* what;
    double amount;
    double builders::BeneficiaryValues::*field;
  } const cases[] = {
      {"NaN gain", std::nan(""), &builders::BeneficiaryValues::first_amount},
      {"infinite expenses", std::numeric_limits<double>::infinity(), &builders::BeneficiaryValues::second_amount},
      {"1e300 base", 1e300, &builders::BeneficiaryValues::base},
      {"16 digits of tax", 1e15, &builders::BeneficiaryValues::tax},
      {"-infinite base", -std::numeric_limits<double>::infinity(), &builders::BeneficiaryValues::base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay(sb);
    // In key order the damaged beneficiary is the file's second record.
    builders::BeneficiaryValues sound{.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 1000,
                                      .tax = 100};
    builders::BeneficiaryValues damaged{.income_type = 9, .cnp = 2900202123455, .name = "Turcan Maria", .base = 1000,
                                        .tax = 100};
    damaged.*c.field = c.amount;
    builders::write_beneficiaries(unit_files(sb, 2026), {sound, damaged});
    harness::Run r = run(sb, "SDNU ");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shown(r, "Fisier 26IGDEMO.BAL corupt: inregistrarea 2 are o suma eronata.")) << r.last().text();
    EXPECT_FALSE(shown(r, "S-a scris fisierul"));
    EXPECT_FALSE(fs::exists(xml_dir(sb) / "205_2026.xml"));
  }
}

// A code cifR cannot take (the schema's [1-9]\d{12}: a whole code of 13
// digits) or totals past Int15SType only a damaged file holds: the
// declaration names the record by its number in the file (not its place
// in key order), ends with 1, and leaves the earlier declaration as it was.
TEST(D205, ADamagedCodeOrTotalsPastTheWidthAreRefusedByTheRecordsNumberInTheFile) {
  using V = builders::BeneficiaryValues;
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<V> file;
    const char* want;  // the message, or nullptr for a declaration written
  } const cases[] = {
      // The damaged record first in the file, second in key order (type 16
      // after type 9).
      {"NaN code", {{.income_type = 16, .cnp = std::nan(""), .name = "Turcan Maria", .base = 10, .tax = 1},
                    {.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 10, .tax = 1}},
       "Fisier 26IGDEMO.BAL corupt: inregistrarea 1 are un CNP eronat."},
      {"infinite code", {{.income_type = 16, .cnp = inf, .name = "Turcan Maria", .base = 10, .tax = 1},
                         {.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 10, .tax = 1}},
       "Fisier 26IGDEMO.BAL corupt: inregistrarea 1 are un CNP eronat."},
      {"301 digits", {{.income_type = 16, .cnp = 1e300, .name = "Turcan Maria", .base = 10, .tax = 1},
                      {.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 10, .tax = 1}},
       "Fisier 26IGDEMO.BAL corupt: inregistrarea 1 are un CNP eronat."},
      {"negative", {{.income_type = 16, .cnp = -1, .name = "Turcan Maria", .base = 10, .tax = 1},
                    {.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 10, .tax = 1}},
       "Fisier 26IGDEMO.BAL corupt: inregistrarea 1 are un CNP eronat."},
      {"fraction", {{.income_type = 16, .cnp = 1.5, .name = "Turcan Maria", .base = 10, .tax = 1},
                    {.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 10, .tax = 1}},
       "Fisier 26IGDEMO.BAL corupt: inregistrarea 1 are un CNP eronat."},
      {"14 digits", {{.income_type = 16, .cnp = 17503154000140, .name = "Turcan Maria", .base = 10, .tax = 1},
                     {.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 10, .tax = 1}},
       "Fisier 26IGDEMO.BAL corupt: inregistrarea 1 are un CNP eronat."},
      {"12 digits, written with a leading 0",
       {{.income_type = 16, .cnp = 750315400014, .name = "Turcan Maria", .base = 10, .tax = 1},
        {.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 10, .tax = 1}},
       "Fisier 26IGDEMO.BAL corupt: inregistrarea 1 are un CNP eronat."},
      // Two of 9e14 (base and tax): Tbaza and Timp of 18e14, totalPlata_A
      // 3600000000000002. Of the two equal amounts the file's first is
      // named, the second in key order.
      {"a type's totals past 15 digits",
       {{.income_type = 9, .cnp = 2900202123455, .name = "Turcan Maria", .base = 9e14, .tax = 9e14},
        {.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 9e14, .tax = 9e14}},
       "Fisier 26IGDEMO.BAL corupt: inregistrarea 1 duce totalurile peste 15 cifre."},
      // Each type's row fits; totalPlata_A = 2 + 5e14 + 6e14 does not. The
      // larger amount is the file's second record.
      {"totalPlata_A past 15 digits",
       {{.income_type = 9, .cnp = 2900202123455, .name = "Turcan Maria", .base = 5e14},
        {.income_type = 16, .cnp = 1750315400014, .name = "Popa Vasile", .base = 6e14}},
       "Fisier 26IGDEMO.BAL corupt: inregistrarea 2 duce totalurile peste 15 cifre."},
      // At the width: 1 + 999999999999990 + 8 = 999999999999999.
      {"totals of 15 digits",
       {{.income_type = 16, .cnp = 1750315400014, .name = "Popa Vasile", .base = 999999999999990, .tax = 8}},
       nullptr},
  };
  const std::string earlier = "<?xml version='1.0'?>\r\n<declaratie205 an='2026'/>\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay(sb);
    builders::write_beneficiaries(unit_files(sb, 2026), c.file);
    fs::create_directories(xml_dir(sb));
    harness::write_file(xml_dir(sb) / "205_2026.xml", earlier);
    harness::Run r = run(sb, c.want ? "SDNU " : "SDNU TP");
    const std::string xml = harness::read_file(xml_dir(sb) / "205_2026.xml");
    if (!c.want) {
      ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
      EXPECT_EQ(schema_findings(xml), "") << xml;
      EXPECT_NE(xml.find(" totalPlata_A='999999999999999'\r\n"), std::string::npos) << xml;
      continue;
    }
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shown(r, c.want)) << r.last().text();
    EXPECT_FALSE(shown(r, "S-a scris fisierul"));
    EXPECT_EQ(xml, earlier);
  }
}

TEST(D205, ADeclarationWithoutBeneficiariesIsNotWritten) {
  Sandbox sb;
  lay(sb);
  harness::Run r = run(sb, "SDNU TP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Nu sunt beneficiari de declarat"));
  EXPECT_FALSE(fs::exists(xml_dir(sb) / "205_2026.xml"));
}

TEST(D205, ImportStoresTheValidLineAndReportsTheOther) {
  Sandbox sb;
  lay(sb);
  builders::write_beneficiaries(unit_files(sb, 2026), {{.income_type = 9, .cnp = 2900202123455, .name = "Vechi"}});
  harness::write_file(sb.drive('C') / "lista.txt",
                      "1800101221144 POPESCU ION\r\n1800101221145 GRESIT NUME\r\nantet de coloana\r\n");
  // IM, the file, the sum, a key after the refused code, a key at the end.
  harness::Run r = run(sb, "IMC:\\lista.txt\r1000\r  ");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "CNP eronat la 1800101221145 GRESIT NUME"));
  EXPECT_TRUE(shown(r, "Reveniti in program pentru modificari !"));
  std::vector<beneficiary_record> recs = builders::read_beneficiaries(beneficiary_file(sb, 2026));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].income_type, 16);
  EXPECT_EQ(double{recs[0].cnp}, 1800101221144.0);
  EXPECT_EQ(name_of(recs[0].name), padded("Popescu Ion"));
  EXPECT_EQ(double{recs[0].base}, 1000.0);
  EXPECT_EQ(double{recs[0].tax}, 100.0);
  // The list it replaced is kept beside it.
  EXPECT_EQ(harness::read_file(unit_dir(sb) / "26IGDEMO.OLD").size(), 92u);
}

TEST(D205, EachEditionsCorrectivePromptsShowItsDividendRateWithOneSign) {
  struct Case {
    const char* program;
    int year;
    const char* dividends;
  } const cases[] = {{"ben20524", 2024, "08 Dividende (8%) "},
                     {"ben20525", 2025, "08 Dividende (10%) "},
                     {"ben20526", 2026, "08 Dividende (16%) "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    lay(sb, c.year);
    // SD, DA to the corrective declaration; the keys end at the first type.
    harness::Run r = run(sb, "SDDA", c.year, c.program);
    EXPECT_TRUE(shown(r, c.dividends)) << r.last().text();
    // The other types' prompts, after a D to the first.
    r = run(sb, "SDDAD", c.year, c.program);
    EXPECT_TRUE(shown(r, "09 Dobanzi (10%) ")) << r.last().text();
    EXPECT_FALSE(shown(r, "%%"));
  }
}

TEST(D205, A2024DeclarationPassesTheValidatorWithAWarningAndGetsItsPdf) {
  // The published schema's years start at 2025; the stand-in checks a
  // declaration of 2024 with that bound taken as its year, and says so.
  struct Case {
    const char* what;
    const char* keys;  // SD, then an initial or a corrective declaration
  } const cases[] = {{"initial", "SDNU TP"}, {"corrective", "SDDADNNNNNNNN TP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay(sb, 2024);
    builders::write_beneficiaries(unit_files(sb, 2024), {{.income_type = 8, .cnp = 2900202123455, .name = "Ana",
                                                          .first_amount = 500, .second_amount = 400, .base = 400,
                                                          .tax = 32}});
    harness::Run r = run(sb, c.keys, 2024, "ben20524");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    fs::path xml = xml_dir(sb) / "205_2024.xml";
    ASSERT_TRUE(fs::exists(xml));
    EXPECT_NE(harness::read_file(xml).find(" an='2024' d_rec='" + std::string(c.what[0] == 'c' ? "1" : "0")),
              std::string::npos);
    fs::path err = sb.root() / "1.err";
    sb.run(harness::bin_dir() / "validator", {"-p", "D205", xml.string(), err.string(), "0", "0", "$"});
    EXPECT_EQ(harness::read_file(err),
              "A: validari globale\n atentionare: declaratia din 2024 s-a verificat cu schema d205_2025_v3.xsd, cu "
              "primul an al schemei (2025) luat 2024\nok");
    EXPECT_TRUE(fs::exists(xml_dir(sb) / "205_2024.pdf"));
  }
}

TEST(D205, ABeneficiaryFileOneByteTooLongIsRefusedAndKept) {
  struct Case {
    const char* program;
    int year;
  } const cases[] = {{"ben20526", 2026}, {"ben20525", 2025}, {"ben20524", 2024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    lay(sb, c.year);
    builders::write_beneficiaries(unit_files(sb, c.year),
                                  {{.income_type = 9, .cnp = 2900202123455, .name = "A"},
                                   {.income_type = 9, .cnp = 1750315400014, .name = "B"}});
    fs::path f = beneficiary_file(sb, c.year);
    std::string bytes = harness::read_file(f) + "x";
    harness::write_file(f, bytes);
    harness::Run r = run(sb, " ", c.year, c.program);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shown(r, "Fisier " + std::to_string(c.year % 100) + "IGDEMO.BAL corupt.")) << r.last().text();
    EXPECT_EQ(harness::read_file(f), bytes);
  }
}

}  // namespace

namespace {

// Two beneficiaries of type 9 in key order (as a flush writes them),
// Ionescu first in the browse list.
void lay_two(Sandbox& sb) {
  lay(sb);
  builders::write_beneficiaries(unit_files(sb, 2026),
                                {{.income_type = 9, .cnp = 1750315400014, .name = "Popa Vasile", .base = 1000, .tax = 100},
                                 {.income_type = 9, .cnp = 2900202123455, .name = "Ionescu Maria", .base = 1000, .tax = 100}});
}

}  // namespace

// No refusal of the D205 screens is a beep alone: a key a field, the
// browse lists or a question does not take says why on the status line
// until the next key, and the list is as it was.
TEST(D205, EveryRefusedKeySaysWhyOnTheStatusLine) {
  const std::string up = harness::kUp(), down = harness::kDown(), pgup = harness::ext(73), pgdn = harness::ext(81),
                    f3 = harness::kF(3);
  struct Case {
    const char* what;
    std::string keys;  // the refusal, then the keys that end the run
    std::string why;
  } const cases[] = {
      {"Up on the income type", "AI" + up + "\x1bTP", "Sunteti pe primul camp: Sus nu mai are unde merge."},
      {"F3 on the income type", "AI" + f3 + "\x1bTP", "Tasta fara efect: Sus/Jos/Enter muta campul, Esc sau END incheie adaugarile."},
      {"PgUp on the name", "AI16\r1800101221144\r" + pgup + "\x1bTP",
       "Tasta fara efect: Sus/Jos/Enter muta campul, Esc sau END incheie adaugarile."},
      // Up back to the income type, so that Esc leaves no line to keep.
      {"F3 on the country", "AI16\r1800101221144\rIon\r" + f3 + up + up + up + "\x1bTP",
       "Tasta fara efect: codul tarii, PgUp/PgDn lista tarilor, Sus/Jos/Enter."},
      // The modify screen opens on the name: Esc refused, Up back to the list.
      {"Esc on the modify screen", "MI\r\x1b" + up + "\x1bTP",
       "Esc nu iese din modificare: Sus pana la Nume revine la lista, fara salvare."},
      {"F3 on the modify screen", "MI\r" + f3 + up + "\x1bTP",
       "Tasta fara efect: Sus/Jos/Enter muta campul; Sus pe Nume revine la lista."},
      {"Up at the top of the list", "MI" + up + "\x1bTP", "Sus: sunteti la inceputul listei."},
      {"Down at its end", "MI" + down + down + "\x1bTP", "Jos: sunteti la sfarsitul listei."},
      {"PgDn on its only page", "MI" + pgdn + "\x1bTP", "PgDn: lista nu mai are o pagina dupa aceasta."},
      {"a letter in the modify list", "MIx\x1bTP", "Tasta fara efect: Enter modifica, Sus/Jos, PgUp/PgDn, Esc meniul."},
      {"Enter in the deletion list", "SI\r\x1bTP", "Tasta fara efect: D sterge, N pastreaza, Sus/Jos, PgUp/PgDn, Esc meniul."},
      // A paste of D's would mark one record after another.
      {"D's pasted in the deletion list", "SI" + harness::burst("DD") + "\x1bTP", "Un text lipit nu este o alegere: tastati optiunea."},
      {"an income type of no table", "ST99\r\x1bTP", "Cod taxa: 08, 09, 11, 12, 16, 18, 21, 22 sau 29; END sau Esc revine la meniu."},
      {"Enter on an empty income type", "AT\r\x1bTP", "Cod taxa: 08, 09, 11, 12, 16, 18, 21, 22 sau 29; END sau Esc revine la meniu."},
      {"a recode onto the same type", "RT09\r09\r\x1bTP", "Codul nou trebuie sa difere de cel vechi (09)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_two(sb);
    const std::string before = harness::read_file(beneficiary_file(sb, 2026));
    harness::Run r = run(sb, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(harness::noted(r, c.why)) << r.last().text();
    EXPECT_EQ(harness::read_file(beneficiary_file(sb, 2026)), before);
  }
}

// A key pasted at a "press a key, x stops" wait is no answer: a pasted x
// stops neither the tax check nor the import, and the typed key after it
// goes on.
TEST(D205, APastedXStopsNeitherTheTaxCheckNorTheImport) {
  const std::string kPaste = "Un text lipit nu este o alegere: tastati optiunea.";
  Sandbox sb;
  lay(sb);
  // A dividend taxed at 50 where 16 % of 1000 is 160.
  builders::write_beneficiaries(unit_files(sb, 2026),
                                {{.income_type = 8, .cnp = 2900202123455, .name = "Ionescu Maria", .base = 1000, .tax = 50}});
  harness::Run check = run(sb, "VI" + harness::burst("x") + "  TP");
  ASSERT_EQ(check.exit_code, 0) << check.stderr_text << check.last().text();
  EXPECT_TRUE(harness::noted(check, kPaste));
  EXPECT_TRUE(shown(check, "Aveti o neocncordanta de impozit."));

  // The refused code first: the pasted x, then a key that skips it; the
  // line after it is imported. An empty sum is refused first.
  harness::write_file(sb.drive('C') / "lista.txt", "1800101221145 GRESIT NUME\r\n1800101221144 POPESCU ION\r\n");
  harness::Run import = run(sb, "IMC:\\lista.txt\r\r1000\r" + harness::burst("x") + "  ");
  ASSERT_EQ(import.exit_code, 0) << import.stderr_text << import.last().text();
  EXPECT_TRUE(harness::noted(import, "Suma: tastati un numar de lei, de cel mult 6 cifre, apoi Enter."));
  EXPECT_TRUE(harness::noted(import, kPaste));
  std::vector<beneficiary_record> recs = builders::read_beneficiaries(beneficiary_file(sb, 2026));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(double{recs[0].cnp}, 1800101221144.0);
}

namespace {

using namespace d205_test;
using harness::Sandbox;

// A line typed on the add screen is in the beneficiary file as soon as it
// is left, by Enter on its last field, End or Esc there: the key script
// ends at the menu without TP (as a closed terminal would end it).
TEST(D205, ALineIsInItsFileAsSoonAsItIsLeft) {
  const std::string line = "AI16\r1800101221144\rPopescu Ion\r\r\r\r1000\r";
  struct Case {
    const char* how;
    std::string keys;
  } const cases[] = {
      {"Enter on the tax, then Esc", line + "100\r\x1b"},
      {"End on the tax showing its default", line + harness::kEnd()},
      {"Esc on the tax showing its default", line + "\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Sandbox sb;
    lay(sb);
    harness::Run r = run(sb, c.keys);
    EXPECT_EQ(r.exit_code, 3) << r.stderr_text;  // the script ended at the menu
    std::vector<beneficiary_record> recs = builders::read_beneficiaries(beneficiary_file(sb, 2026));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(double{recs[0].cnp}, 1800101221144.0);
    EXPECT_EQ(double{recs[0].base}, 1000.0);
    EXPECT_EQ(double{recs[0].tax}, 100.0);
  }
}

// Letters typed past the name's 32 cells stay out of it and out of the
// country: the field says it is full and Enter moves on.
TEST(D205, LettersTypedPastTheNameLandNowhere) {
  Sandbox sb;
  lay(sb);
  harness::Run r =
      run(sb, "AI16\r1800101221144\rAbcdefghij Klmnopqrst Uvwxyzabcdecu\r\r\r\r1000\r100\r\x1bTP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Campul e plin: Enter sau Tab trece la campul urmator."));
  std::vector<beneficiary_record> recs = builders::read_beneficiaries(beneficiary_file(sb, 2026));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(name_of(recs[0].name), padded("Abcdefghij Klmnopqrst Uvwxyzabcd"));
  EXPECT_EQ(std::string(recs[0].country, 2), "RO");
}

// The amounts take the editing keys the README lists: 10500, Left three
// times and Del is 1000; 1009, Left, Left, Right and Ctrl+K is 100.
TEST(D205, TheAmountsTakeTheEditingKeys) {
  Sandbox sb;
  lay(sb);
  const std::string left = harness::kLeft(), right = harness::kRight(), del = harness::kDel();
  harness::Run r = run(sb, "AI16\r1800101221144\rPopescu Ion\r\r\r\r10500" + left + left + left + del + "\r1009" + left +
                               left + right + "\x0b\r\x1bTP");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<beneficiary_record> recs = builders::read_beneficiaries(beneficiary_file(sb, 2026));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(double{recs[0].base}, 1000.0);
  EXPECT_EQ(double{recs[0].tax}, 100.0);
}

// A list is read as UTF-8 when it is UTF-8 (cedilla or comma-below
// letters alike), else as the code page's bytes; the import names the file
// it wrote. A character the code page cannot hold refuses the list whole,
// naming its line: the file before it stays as it was.
TEST(D205, ImportReadsAUtf8ListAsUtf8) {
  const std::string kWant = padded(plat::utf8_to_cp852("Ştefan Ţuţea"));
  struct Case {
    const char* name;
    std::string list;
    const char* shown;  // "" the list is imported
  } const cases[] = {
      {"UTF-8, cedilla letters", "1800101221144 ŞTEFAN ŢUŢEA\r\n", ""},
      {"UTF-8, comma-below letters", "1800101221144 ȘTEFAN ȚUȚEA\r\n", ""},
      {"UTF-8, lower case, comma-below", "1800101221144 ștefan țuțea\n", ""},
      {"code page 852", "1800101221144 " + plat::utf8_to_cp852("ŞTEFAN ŢUŢEA") + "\r\n", ""},
      {"a letter the code page lacks", "1800101221144 ŞTEFAN ŢUŢEA\r\n1800101221144 王\r\n",
       "Caracterul U+738B nu exista in pagina de cod 852. Nu s-a importat nimic."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay(sb);
    builders::write_beneficiaries(unit_files(sb, 2026),
                                  {{.income_type = 8, .cnp = 2900202123455, .name = "Ionescu Maria", .base = 1000, .tax = 100}});
    const std::string before = harness::read_file(beneficiary_file(sb, 2026));
    harness::write_file(sb.drive('C') / "lista.txt", c.list);
    harness::Run r = run(sb, "IMC:\\lista.txt\r1000\r ");
    if (*c.shown) {
      EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
      EXPECT_TRUE(shown(r, "Fisierul C:\\lista.txt, randul 2:")) << r.last().text();
      EXPECT_TRUE(shown(r, c.shown)) << r.last().text();
      EXPECT_EQ(harness::read_file(beneficiary_file(sb, 2026)), before);
      continue;
    }
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(shown(r, "S-au scris 1 beneficiari in fisierul C:\\GLX70\\DEMO\\26IGDEMO.BAL.")) << r.last().text();
    std::vector<beneficiary_record> recs = builders::read_beneficiaries(beneficiary_file(sb, 2026));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(name_of(recs[0].name), kWant);
  }
}

}  // namespace
