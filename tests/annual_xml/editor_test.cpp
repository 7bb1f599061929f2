// The statements editor end to end: the identification fields, the form
// grids and the record written after every pass.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp852.h"
#include "statements/annual/balance_xml.h"
#include "statements/annual/edition.h"
#include "tests/annual_xml/schema_check.h"
#include "tests/annual_xml/probe_unit.h"
#include "tests/harness/by_value.h"

namespace {

using namespace annual_xml_test;
using builders::BalanceSheetValues;
using harness::by_value;
using harness::kDown;
using harness::kEsc;
using harness::kUp;

std::string kPgDn() { return harness::ext(81); }

BalanceSheetValues unit_values() {
  BalanceSheetValues v;
  v.county = 40;
  v.sector = 1;
  v.caen = 4711;
  v.locality = "Bucuresti";
  v.trade_register = "J40/1/2010";
  return v;
}

// Down takes the stored value of fields 1 to 8 as typed (county 40 typed).
std::string to_sector(const std::string& county) {
  return kDown() + county + "\r" + kDown() + kDown() + kDown() + kDown() + kDown() + kDown();
}

TEST(IdentificationEditor, SectorOnlyInBucharest) {
  {
    harness::Sandbox sb;
    fs::path rec = lay_record(sb, kLayoutLarge2025, unit_values());
    // Sector 7 is refused saying why until the next key, 3 is stored; the
    // cursor goes on to the block.
    harness::Run r = probe(sb, "edit|fsgy2025", to_sector("40") + "7\r" + "3\r" + kEsc + "\r");
    EXPECT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_TRUE(shown(r, "Sectorul: de la 1 la 6."));
    BalanceSheetRecord art = read_record(rec, kLayoutLarge2025);
    EXPECT_EQ(by_value(art.head().county), 40);
    EXPECT_EQ(by_value(art.head().sector), 3);
    EXPECT_EQ(std::string(art.head().locality, 9), "BUCURESTI");  // upper-cased when accepted
  }
  {
    harness::Sandbox sb;
    fs::path rec = lay_record(sb, kLayoutLarge2025, unit_values());
    // County 10 passes over the sector to the block field and stores 0.
    harness::Run r = probe(sb, "edit|fsgy2025", to_sector("10") + kEsc + "\r");
    EXPECT_EQ(r.exit_code, 0);
    BalanceSheetRecord art = read_record(rec, kLayoutLarge2025);
    EXPECT_EQ(by_value(art.head().county), 10);
    EXPECT_EQ(by_value(art.head().sector), 0);
    // The key before Esc was read on the block field (column 31, row 10).
    const harness::Screen& at_esc = r.screens[r.screens.size() - 3];
    EXPECT_EQ(at_esc.cursor_x, 31);
    EXPECT_EQ(at_esc.cursor_y, 10);
    EXPECT_TRUE(shown(r, "10 Buzau"));
  }
}

// Texts the form upper-cases, typed or pasted with Romanian letters (the
// first of them one too): every letter in capitals, none lost, and so in
// the declaration written from the record (UTF-8, schema-valid).
TEST(IdentificationEditor, UpperCasedTextsKeepTheirRomanianLetters) {
  struct Case {
    const char *locality, *street, *preparer;  // UTF-8, typed in code page 852
    bool pasted;
    const char *want_locality, *want_street, *want_preparer;
  } const cases[] = {
      {"braşov", "ştefan cel mare", "ţăran ăâîşţ", false, "BRAŞOV", "ŞTEFAN CEL MARE", "ŢĂRAN ĂÂÎŞŢ"},
      {"râşnov", "âncuţa", "îonescu ştefan", true, "RÂŞNOV", "ÂNCUŢA", "ÎONESCU ŞTEFAN"},
      {"ărieşeni", "îngustă", "ŞTEFAN ŢĂRAN", false, "ĂRIEŞENI", "ÎNGUSTĂ", "ŞTEFAN ŢĂRAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locality);
    harness::Sandbox sb;
    fs::path rec = lay_record(sb, kLayoutLarge2025, unit_values());
    auto text = [&](const char* utf8) {
      const std::string t = plat::utf8_to_cp852(utf8);
      return (c.pasted ? harness::burst(t) : t) + "\r";
    };
    // Name and county kept, trade register, ownership and CAEN passed
    // over; then the locality, the street; the number, sector, block,
    // staircase, apartment and telephone passed over; the preparer.
    const std::string keys = kDown() + "40\r" + kDown() + kDown() + kDown() + text(c.locality) + text(c.street) +
                             kDown() + kDown() + kDown() + kDown() + kDown() + kDown() + text(c.preparer) + kEsc + "\r";
    harness::Run r = probe(sb, "edit|fsgy2025", keys);
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    BalanceSheetRecord art = read_record(rec, kLayoutLarge2025);
    const std::string locality = plat::utf8_to_cp852(c.want_locality), preparer = plat::utf8_to_cp852(c.want_preparer);
    EXPECT_EQ(std::string(art.head().locality, locality.size()), locality);
    EXPECT_EQ(std::string(art.head().preparer, preparer.size()), preparer);
    const std::string path = (sb.root() / "B.XML").string();
    annual::write_balance_xml(path, art, annual::kFsgy2025.rows(), annual::kFsgy2025.entity, 2025, 12, 2025);
    const std::string xml = harness::read_file(path);
    EXPECT_EQ(schema_errors(xml, "1002"), std::vector<std::string>{});
    EXPECT_NE(xml.find(c.want_locality), std::string::npos) << xml.substr(0, 600);
    EXPECT_NE(xml.find(c.want_street), std::string::npos) << xml.substr(0, 600);
    EXPECT_NE(xml.find(std::string(" nume_intocmit='") + c.want_preparer + "'"), std::string::npos) << xml.substr(0, 600);
  }
}

// The auditor's name takes a capital first letter, a Romanian one too, and
// keeps the rest as typed, Romanian letters within it included.
TEST(IdentificationEditor, TheAuditorsFirstLetterIsACapitalRomanianOneToo) {
  struct Case {
    const char *typed, *want;  // UTF-8, typed in code page 852
  } const cases[] = {
      {"ştefan ţăran", "Ştefan ţăran"},
      {"ţurcanu ăâîşţ", "Ţurcanu ăâîşţ"},
      {"ăndrei", "Ăndrei"},
      {"îonescu", "Îonescu"},
      {"âlbu", "Âlbu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    harness::Sandbox sb;
    BalanceSheetValues v = unit_values();
    v.preparer_type = 1;  // a type whose code is passed over
    fs::path rec = lay_record(sb, kLayoutLarge2025, v);
    // Past the fields up to the preparer's (the sector kept), the
    // preparer's type and number.
    std::string keys = kDown() + "40\r";
    for (int i = 0; i < 14; ++i) keys += kDown();
    keys += plat::utf8_to_cp852(c.typed) + "\r" + kEsc + "\r";
    harness::Run r = probe(sb, "edit|fsgy2025", keys);
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    const std::string want = plat::utf8_to_cp852(c.want);
    EXPECT_EQ(std::string(read_record(rec, kLayoutLarge2025).head().auditor, want.size()), want);
  }
}

TEST(IdentificationEditor, TradeRegisterNumber) {
  harness::Sandbox sb;
  fs::path rec = lay_record(sb, kLayoutLarge2025, unit_values());
  std::string keys = kDown() + kDown() + "J10/0/2005" + "\r" + "J10/1234/2005" + "\r" + kEsc + "\r";
  harness::Run r = probe(sb, "edit|fsgy2025", keys);
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shown(r, "Lipseste numarul de inregistrare."));
  BalanceSheetRecord art = read_record(rec, kLayoutLarge2025);
  EXPECT_EQ(std::string(art.head().trade_register, 18), "J10/1234/2005     ");
}

// A code pasted into a numeric code field is taken whole or refused whole:
// a trade register number pasted at the ownership code is no code 12.
TEST(IdentificationEditor, APasteIntoACodeFieldIsTakenWholeOrRefusedWhole) {
  harness::Sandbox sb;
  fs::path rec = lay_record(sb, kLayoutLarge2025, unit_values());
  const unsigned before = by_value(read_record(rec, kLayoutLarge2025).head().ownership);
  harness::Run r = probe(sb, "edit|fsgy2025", kDown() + kDown() + kDown() + harness::burst("J12/0/2019") + kEsc + "\r");
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shown(r, "In acest camp se scriu numai cifre."));
  EXPECT_EQ(by_value(read_record(rec, kLayoutLarge2025).head().ownership), before);
  EXPECT_NE(before, 12u);

  harness::Run whole = probe(sb, "edit|fsgy2025", kDown() + kDown() + kDown() + harness::burst("34\r") + kEsc + "\r");
  EXPECT_EQ(whole.exit_code, 0) << whole.last().text();
  EXPECT_EQ(by_value(read_record(rec, kLayoutLarge2025).head().ownership), 34);
}

TEST(IdentificationEditor, MicroRefusesRegisterNumberOfLetterF) {
  harness::Sandbox sb;
  fs::path rec = lay_record(sb, kLayoutMicro2025, unit_values());
  harness::Run r = probe(sb, "edit|fsmy2025", kDown() + kDown() + "F40/1/2010\r" + "k" + kEsc + "\r");
  EXPECT_TRUE(shown(r, "Sa incepi cu J40/ sau C40/"));
  EXPECT_EQ(std::string(read_record(rec, kLayoutMicro2025).head().trade_register, 10), "J40/1/2010");
}

TEST(RowEditor, TypedAmountStoredAtOnceAndF1AddsOne) {
  harness::Sandbox sb;
  fs::path rec = lay_record(sb, kLayoutLarge2025, unit_values());
  // PgDn goes to the first amount cell of F10 (slot 1, column 1); the keys
  // end right after Enter: the record is already in the file.
  probe(sb, "edit|fsgy2025", kPgDn() + "1.234" + "\r");
  EXPECT_EQ(read_record(rec, kLayoutLarge2025).get(F10, 1, 1), 1234);

  harness::Run r = probe(sb, "edit|fsgy2025", kPgDn() + kUp() + kDown() + harness::kF(1) + kEsc + "\r");
  EXPECT_EQ(read_record(rec, kLayoutLarge2025).get(F10, 1, 1), 1235);
  // Up from the first amount cell went back over the headings to the third
  // image file name; Down came back. The cell shows its thousands point.
  EXPECT_TRUE(shown(r, "Nume fisier nr.3"));
  EXPECT_TRUE(shown(r, "      1.235"));
}

// A grid cell holds its 11 characters: what is typed past them is refused
// (the cell says it is full) and lands in no other cell, and the figure is
// not stored cut, the cell's value kept; an amount its check refuses is
// never stored either.
TEST(RowEditor, WhatIsTypedPastACellLandsNowhere) {
  const struct {
    const char* what;
    std::string typed;
    long want;
    const char* note;
  } cases[] = {
      {"1.234.567,00", "1.234.567,00\r", 1234, "Campul e plin: Enter sau Tab trece la campul urmator."},
      {"1.234.567,00 then Enter", "1.234.567,00\r", 1234, "Suma are mai multe cifre decat incap in casuta"},
      {"1.234.567.890", "1.234.567.890\r", 1234, "Suma nu e clara: '.' desparte grupe de 3 cifre, ',' zecimalele (1.500,00)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    fs::path rec = lay_record(sb, kLayoutLarge2025, unit_values());
    // F10 slot 1: 1.234 in column 1, 40.887 in column 2.
    probe(sb, "edit|fsgy2025", kPgDn() + "1.234\r40.887\r" + kEsc + "\r");
    ASSERT_EQ(read_record(rec, kLayoutLarge2025).get(F10, 1, 2), 40887);
    harness::Run r = probe(sb, "edit|fsgy2025", kPgDn() + c.typed + kEsc + "\r");
    EXPECT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_TRUE(harness::noted(r, c.note)) << r.last().text();
    EXPECT_EQ(read_record(rec, kLayoutLarge2025).get(F10, 1, 1), c.want);
    EXPECT_EQ(read_record(rec, kLayoutLarge2025).get(F10, 1, 2), 40887);
  }
}

// A key the identification screen or a form grid does not take is refused
// with the keys it takes on the status line, the record as it was.
TEST(RowEditor, EveryKeyTheEditorRefusesSaysWhy) {
  const struct {
    const char* name;
    std::string keys;
    const char* why;
  } cases[] = {
      {"up at the first field", kUp(), "Sunteti pe primul camp: Sus nu mai are unde merge."},
      {"PgUp outside the code lists", harness::ext(73), "PgUp, PgDn rasfoiesc listele de coduri; in rest PgDn trece la tabel."},
      {"a key the fields do not take", harness::kF(3), "Tastati valoarea si Enter; sageti sus/jos, PgDn la tabel, Esc iese."},
      {"a key a grid does not take", kPgDn() + harness::kF(3),
       "Tabel: suma si Enter, sageti, F1 (+1 leu), F2 (-1 leu), PgUp, PgDn, Esc."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    fs::path rec = lay_record(sb, kLayoutLarge2025, unit_values());
    const std::string name_before(read_record(rec, kLayoutLarge2025).head().name, 50);
    harness::Run r = probe(sb, "edit|fsgy2025", c.keys + kEsc + "\r");
    EXPECT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_TRUE(harness::noted(r, c.why)) << r.last().text();
    EXPECT_EQ(read_record(rec, kLayoutLarge2025).get(F10, 1, 1), 0);
    EXPECT_EQ(std::string(read_record(rec, kLayoutLarge2025).head().name, 50), name_before);
  }
}

TEST(RowEditor, ADescriptionTheColumnCutsShowsWholeOnTheTopEdge) {
  harness::Sandbox sb;
  lay_record(sb, kLayoutSmall2025, unit_values());
  // F10 from its first amount cell down through rows 11 and 12, whose
  // descriptions share their first 19 characters.
  std::string keys = kPgDn();
  for (int i = 0; i < 40; ++i) keys += kDown();
  harness::Run r = probe(sb, "edit|fssy2025", keys + kEsc + "\r");
  int seen_short = 0, seen_long = 0;
  for (const harness::Screen& s : r.screens) {
    if (s.row(1).find(" Sume de reluat intr-o perioada de pana la un an ") != std::string::npos) ++seen_short;
    if (s.row(1).find(" Sume de reluat intr-o perioada mai mare de un an ") != std::string::npos) ++seen_long;
    // A description that fits its column leaves the edge as it is.
    if (s.cursor_y >= 4 && s.row(s.cursor_y).find("TOTAL (rd.6a+6b)") != std::string::npos) {
      EXPECT_EQ(s.row(1).find("TOTAL"), std::string::npos) << s.row(1);
    }
  }
  EXPECT_GT(seen_short, 0);
  EXPECT_GT(seen_long, 0);
}

TEST(RowEditor, MicroNetResultRowsAreNeverStoppedOn) {
  harness::Sandbox sb;
  fs::path rec = lay_record(sb, kLayoutMicro2025, unit_values());
  // F10 to F20 in three pages; then the 22 typed cells of F20 slots 1 to
  // 11; the next Down passes the net profit and loss rows to F30.
  std::string keys = kPgDn() + kPgDn() + kPgDn() + kPgDn();
  for (int i = 0; i < 21; ++i) keys += kDown();
  keys += "7";  // typed in F20 slot 11, column 2: with the blanks after it fills the cell
  // Back from the first cell of F30, Up passes them again to slot 11.
  harness::Run r = probe(sb, "edit|fsmy2025", keys + std::string(10, ' ') + "\r" + kUp() + kEsc + "\r");
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  // Every screen of F20 had the cursor on rows of slots 1 to 11 only
  // (screen rows 4 to 14).
  int f20_screens = 0, f30_screens = 0;
  for (const harness::Screen& s : r.screens) {
    if (s.row(4).find("\xE2\x94\x82" "30") != std::string::npos) ++f30_screens;
    if (s.row(4).find("\xE2\x94\x82" "20") == std::string::npos) continue;
    ++f20_screens;
    EXPECT_LE(s.cursor_y, 14) << s.text();
  }
  EXPECT_GT(f20_screens, 20);
  EXPECT_GT(f30_screens, 0);
  const harness::Screen& at_esc = r.screens[r.screens.size() - 3];
  EXPECT_EQ(at_esc.cursor_y, 14);
  EXPECT_EQ(at_esc.cursor_x, 45);
  EXPECT_EQ(read_record(rec, kLayoutMicro2025).get(F20, 11, 2), 7);
}

}  // namespace
