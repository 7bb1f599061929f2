// The quarterly forms' tables, totals, declaration and report, over the
// library: row counts, the account mapping, totals worked out by hand,
// every line of the declaration of a small record, and the report's figures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "statements/interim/editor.h"
#include "statements/interim/quarterly.h"
#include "statements/interim/quarterly_tables.h"
#include "statements/interim/quarterly_totals.h"
#include "statements/interim/quarterly_xml.h"
#include "tests/statements_interim/interim_unit.h"
#include "toolkit/globals.h"

namespace {

using namespace interim;
using interim_test::crlf_lines;
using interim_test::well_formed;

template <size_t N>
void put(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

TEST(QuarterlyTables, RowCountsAndTableSizesAreThoseOfTheForms) {
  struct Case {
    const InterimEdition* e;
    uint16_t f10, f20;
    size_t cnt;
    uint32_t size;
  };
  // A bank account in credit among the debts within a year: one entry more.
  const Case cases[] = {{&kFssq2025, 55, 90, 315, 3008}, {&kFsmq2025, 55, 15, 286, 1808}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e->program);
    InterimState s(*c.e);
    EXPECT_EQ(s.npz[0], c.f10);
    EXPECT_EQ(s.npz[1], c.f20);
    EXPECT_EQ(s.npz[2], 0);
    EXPECT_EQ(quarterly_cnt(c.e->micro).size(), c.cnt);
    EXPECT_EQ(c.e->RCSB(), c.size);
    // Every F10 and F20 slot but the headings' stands in a row; a heading
    // slot in none (it holds no cell).
    auto heading = [&](int form, unsigned slot) {
      if (form == F10) return slot == 5 || slot == 32 || slot == 47;
      if (c.e->micro) return slot == 13;
      return slot == 8 || slot == 57 || slot == 75 || slot == 80 || slot == 88;
    };
    for (int form : {int{F10}, int{F20}})
      for (unsigned slot = 1; slot <= (form == F10 ? 54u : c.f20); ++slot)
        EXPECT_EQ(s.row_of_slot(form, slot) != nullptr, !heading(form, slot)) << form << " " << slot;
  }
}

TEST(QuarterlyTables, HeadingsHaveNoCellsAndTextsCarryTheCodeInTheSmallForm) {
  InterimState small(kFssq2025), micro(kFsmq2025);
  for (unsigned slot : {5u, 32u, 47u}) {
    EXPECT_EQ(small.row_of_slot(F10, slot), nullptr) << slot;  // a heading row has no value slot
  }
  EXPECT_STREQ(small.row(F10, 1).text, "01 I.IMOBILIZARI NECORPORALE");
  EXPECT_STREQ(micro.row(F10, 1).text, "I.IMOBILIZARI NECORPORALE");
  EXPECT_STREQ(small.row(F10, 7).text, "301 II.CREANTE 1.(Sumele care urmeaza sa fie incasate dupa o perioada "
                                       "mai mare de un an trebuie prezentate separat pentru fiecare element)");
  // fsmq2025 shows the sub-rows as 6a and 6b.
  EXPECT_EQ(micro.row(F10, 7).row, 6);
  EXPECT_EQ(micro.row(F10, 7).sub, 1);
  EXPECT_EQ(micro.row(F10, 8).sub, 2);
  for (unsigned i : {0u, 5u, 32u, 47u}) EXPECT_EQ(small.row(F10, i).kinds[0], kNoCell) << i;
  EXPECT_EQ(small.row(F20, 7).kinds[1], kNoCell);  // slot 8, a heading
  EXPECT_EQ(micro.row(F20, 12).kinds[1], kNoCell);  // slot 13
}

// The captions hold: 7815 (negative goodwill) feeds slot 16 (row 14) and,
// with 751 and 758, slot 15 (row 13); 7584 (investment subsidies) feeds
// slot 17 (row 15) and, through 758, slot 15.
TEST(QuarterlyTables, AccountsFeedEveryEntryTheyMatch) {
  struct Case {
    const char* symbol;
    bool micro;
    std::vector<std::pair<int, unsigned>> want;  // form, slot (kind sign)
  };
  const Case cases[] = {
      {"7815     ", false, {{20, 15}, {20, 16}}},
      {"7584     ", false, {{20, 15}, {20, 17}}},
      {"40112    ", false, {{10, 6}, {10, 16}}},  // 401's debit with the advances for stocks, its credit a debt
      {"4091     ", false, {{10, 6}}},
      {"4428     ", false, {{10, 7}, {10, 16}}},  // its debit a receivable, its credit a debt
      {"4428     ", true, {{10, 7}, {10, 16}}},
      {"7815     ", true, {{20, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    std::vector<std::pair<int, unsigned>> got;
    for (const CntEntry& e : quarterly_cnt(c.micro))
      if (e.matches(c.symbol)) got.push_back({e.form, e.slot});
    EXPECT_EQ(got, c.want);
  }
}

TEST(QuarterlyTotals, SmallFormTotalsWorkedOutByHand) {
  BalanceSheetRecord art(kLayoutQuarterSmall2025);
  art.make_blank();
  // F10: intangible 100, bank 50, debts 500, capital 40 paid in; F20:
  // sales 1000, materials 300, other external 800, interest 20.
  art.set(F10, 1, 2, 100);
  art.set(F10, 11, 2, 50);
  art.set(F10, 16, 2, 500);
  art.set(F10, 34, 2, 40);
  art.set(F10, 45, 2, 10);
  art.set(F10, 46, 2, 25);
  art.set(F20, 4, 2, 1000);
  art.set(F20, 19, 2, 300);
  art.set(F20, 37, 2, 800);
  art.set(F20, 71, 2, 20);
  art.set(F20, 83, 2, 5);
  quarterly_totals_small(art);
  quarterly_totals_small(art);  // a second run changes nothing
  EXPECT_EQ(art.get(F10, 4, 2), 100);
  EXPECT_EQ(art.get(F10, 12, 2), 50);
  EXPECT_EQ(art.get(F10, 17, 2), -450);  // 50 - 500
  EXPECT_EQ(art.get(F10, 18, 2), -350);  // 100 - 450
  EXPECT_EQ(art.get(F10, 33, 2), 40);
  EXPECT_EQ(art.get(F10, 45, 2), 0);  // 10 - 25: carried loss
  EXPECT_EQ(art.get(F10, 46, 2), 15);
  EXPECT_EQ(art.get(F10, 51, 2), 25);  // 40 - 15
  EXPECT_EQ(art.get(F10, 54, 2), 25);
  EXPECT_EQ(art.get(F20, 1, 2), 1000);
  EXPECT_EQ(art.get(F20, 18, 2), 1000);
  EXPECT_EQ(art.get(F20, 36, 2), 800);
  EXPECT_EQ(art.get(F20, 56, 2), 1100);
  EXPECT_EQ(art.get(F20, 58, 2), 0);  // operating loss of 100
  EXPECT_EQ(art.get(F20, 59, 2), 100);
  EXPECT_EQ(art.get(F20, 74, 2), 20);
  EXPECT_EQ(art.get(F20, 77, 2), 20);
  EXPECT_EQ(art.get(F20, 78, 2), 1000);
  EXPECT_EQ(art.get(F20, 79, 2), 1120);
  EXPECT_EQ(art.get(F20, 82, 2), 120);
  EXPECT_EQ(art.get(F20, 89, 2), 0);
  EXPECT_EQ(art.get(F20, 90, 2), 125);  // loss 120 and tax 5
  EXPECT_EQ(art.get(F20, 1, 1), 0);
}

TEST(QuarterlyTotals, MicroResultIsProfitOrLoss) {
  BalanceSheetRecord art(kLayoutQuarterMicro2025);
  art.make_blank();
  art.set(F20, 1, 2, 100);
  art.set(F20, 8, 2, 130);
  art.set(F20, 12, 2, 10);
  art.set(F20, 1, 1, 50);
  quarterly_totals_micro(art);
  EXPECT_EQ(art.get(F20, 14, 2), 0);
  EXPECT_EQ(art.get(F20, 15, 2), 20);
  EXPECT_EQ(art.get(F20, 14, 1), 50);
  EXPECT_EQ(art.get(F20, 15, 1), 0);
}

class QuarterlyXml : public ::testing::Test {
 protected:
  harness::fs::path dir = harness::fs::temp_directory_path() / ("quarterly_xml_" + std::to_string(::getpid()));
  void SetUp() override {
    harness::fs::create_directories(dir);
    start.ILUNA = 3;
    start.IANUL = 2024;
  }
  void TearDown() override { harness::fs::remove_all(dir); }

  std::string write(const InterimState& s) {
    std::string path = (dir / "B.XML").string();
    write_quarterly_xml(path, s);
    return harness::read_file(path);
  }
};

// Texts with diacritics (code page 852 in the record) are written as UTF-8,
// escaped once, and the file stays well formed.
TEST_F(QuarterlyXml, DiacriticsAreWrittenAsUtf8) {
  InterimState s(kFssq2025);
  s.trim = 2;
  BalanceSheetRecord& art = s.art;
  art.make_blank();
  balance_sheet_head& h = art.head();
  h.county = 10;
  h.fiscal_code = 12345674;
  put(h.name, "\xB8OIMUL & FIUL SRL");  // S with cedilla
  put(h.locality, "BUZ\xC6U");          // A with breve
  const std::string text = write(s);
  EXPECT_TRUE(well_formed(text));
  EXPECT_EQ(harness::schema_location_fault(text), "");
  EXPECT_NE(text.find(" cui='12345674' den='\xC5\x9EOIMUL &amp; FIUL SRL'"), std::string::npos) << text;
  EXPECT_NE(text.find(" adresa='BUZ\xC4\x82U"), std::string::npos) << text;
}

// Every line of a small record's declaration, worked out by hand: the
// address and the texts escaped whole and trimmed, the telephone left out
// when blank, a negative amount with its sign, only non-zero cells.
TEST_F(QuarterlyXml, SmallRecordWritesEveryLineAsWorkedOut) {
  InterimState s(kFssq2025);
  s.trim = 1;
  BalanceSheetRecord& art = s.art;
  art.make_blank();
  balance_sheet_head& h = art.head();
  h.county = 40;
  h.ownership = 34;
  h.caen = 4711;
  h.fiscal_code = 12345674;
  put(h.name, "ALFA & BETA SRL");
  put(h.locality, "BUCURESTI");
  h.sector = 3;
  put(h.street, "UNIRII");
  put(h.street_number, "7");
  put(h.administrator, "POPESCU ION");
  put(h.preparer, "IONESCU ANA");
  h.preparer_type = 1;
  art.set(F10, 18, 2, -30);   // row 15
  art.set(F10, 33, 2, 200);   // row 29
  art.set(F10, 7, 1, 12);     // row 301
  art.set(F20, 90, 2, 4);     // row 70
  const std::string text = write(s);
  EXPECT_TRUE(well_formed(text));
  const std::vector<std::string> want = {
      "<?xml version='1.0'?>",
      "<Bilant1121",
      " an_i='2024' luna='3' an='2024'",
      " data_I='01.01.2024' data_S='31.03.2024'",
      " d_trim='1' interes_public='0' d_modif='0'",
      " cui='12345674' den='ALFA &amp; BETA SRL'",
      " adresa='BUCURESTI, Sector 3, str.UNIRII, nr.7'",
      " caen='4711' caenE='4711'",
      " bifaMC='0' bifaGG='0' bifaAA='1' tipBIL='BS'",
      " codTT='40' codJJ='40' codPP='34'",
      " nume_admin='POPESCU ION'",
      " nume_intocmit='IONESCU ANA' calit_intocmit='11'",
      " totalPlata_A='200'",
      " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'",
      " xsi:schemaLocation='mfp:anaf:dgti:s1121:declaratie:v3 s1121.xsd'",
      " xmlns='mfp:anaf:dgti:s1121:declaratie:v3'",
      " >",
      " <F10",
      "  F10_3011='12'",
      "  F10_0152='-30'",
      "  F10_0292='200'",
      " />",
      " <F20",
      "  F20_0702='4'",
      " />",
      "</Bilant1121>",
  };
  EXPECT_EQ(crlf_lines(text), want);
}

TEST_F(QuarterlyXml, AnAllZeroRecordGivesEmptyFormsAndTheMicroRoot) {
  InterimState s(kFsmq2025);
  s.trim = 1;
  s.art.make_blank();
  s.art.head().preparer_type = 4;
  const std::string text = write(s);
  EXPECT_TRUE(well_formed(text));
  const std::vector<std::string> lines = crlf_lines(text);
  const std::vector<std::string> tail = {" >", " <F10", " />", " <F20", " />", "</Bilant1120>"};
  ASSERT_GE(lines.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()), tail);
  EXPECT_EQ(lines[1], "<Bilant1120");
  EXPECT_NE(text.find(" bifaAA='0' tipBIL='UU'"), std::string::npos);
}

TEST(QuarterlyXmlFlag, NetAssetsBelowHalfOfTheCapital) {
  struct Case {
    double row15, row29;
    unsigned want;
  };
  const Case cases[] = {{49, 100, 1}, {50, 100, 0}, {-1, 100, 1}, {-1, 0, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row15) + " / " + std::to_string(c.row29));
    BalanceSheetRecord art(kLayoutQuarterSmall2025);
    art.make_blank();
    art.set(F10, 18, 2, c.row15);
    art.set(F10, 33, 2, c.row29);
    EXPECT_EQ(net_assets_below_half(art), c.want);
  }
}

TEST(QuarterlyReport, MicroReportGivesItsFourFigures) {
  InterimState s(kFsmq2025);
  s.trim = 2;
  start.ILUNA = 6;
  start.IANUL = 2025;
  s.art.make_blank();
  s.art.set(F20, 1, 2, 1000);
  s.art.set(F20, 4, 2, 234);
  for (unsigned slot : {5u, 6u, 7u, 8u}) s.art.set(F20, slot, 2, 100);
  s.art.set(F20, 11, 2, 12);
  quarterly_totals_micro(s.art);
  annual::DeclarationReport r = quarterly_report(s);
  EXPECT_TRUE(r.short_figures);
  EXPECT_EQ(r.period.quarter, 2u);
  EXPECT_EQ(r.period.last_day, 30u);
  EXPECT_EQ(r.figures.total_income, 1234);
  EXPECT_EQ(r.figures.total_expenses, 400);
  EXPECT_EQ(r.figures.profit_tax, 12);
  EXPECT_EQ(r.figures.net_profit, 822);
  std::string all;
  for (const annual::ReportPiece& p : annual::declaration_report(r, false)) all += p.text + "\n";
  EXPECT_NE(all.find("Venituri totale .................:         1.234 LEI"), std::string::npos);
  EXPECT_NE(all.find("Cheltuieli totale ...............:           400 LEI"), std::string::npos);
  EXPECT_NE(all.find("Impozit .........................:            12 LEI"), std::string::npos);
  EXPECT_NE(all.find("Profit net ......................:           822 LEI"), std::string::npos);
  EXPECT_NE(all.find("pe trimestrul 1-2/2025"), std::string::npos);
  EXPECT_NE(all.find("S-au intocmit situatiile financiare trimestriale la 30/06/2025 pentru :"), std::string::npos);
  EXPECT_EQ(all.find("din activitatea de baza"), std::string::npos);
}

}  // namespace
