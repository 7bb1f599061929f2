// The listings shared by the statements programs: the summary, the
// signature block, the declaration and activity report; and the form
// form-row listing's blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "builders/balance_sheet_files.h"
#include "statements/annual/edition.h"
#include "statements/annual/listings.h"
#include "statements/annual/reports.h"
#include "toolkit/globals.h"

namespace {

using namespace annual;

const std::string V = "\xB3", H = "\xC4";

std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

CellReader reader(const BalanceSheetRecord& r) {
  return [&r](int form, unsigned slot, unsigned column) { return r.get(form, slot, column); };
}

// An empty record: every block only its form and row columns, 9 wide, and
// the 436 rows of the medium/large 2025 forms fill four blocks of 109.
TEST(Summary, EmptyLarge2025RecordGivesFourNarrowBlocksOf109Lines) {
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutLarge2025, {});
  std::vector<std::string> l = summary_lines(r.head(), reader(r), summary_layout(kFsgy2025), 2025);
  ASSERT_EQ(l.size(), 2u + 3u + 109u + 1u);
  const size_t width = 4 * 9 + 3;
  EXPECT_EQ(l[0].size(), width);
  // 19 characters over 39: one blank between letters, one at either end.
  EXPECT_EQ(l[1], " R E Z U M A T   B I L A N T   2 0 2 5 ");
  const std::string top = "\xDA" + times(H, 3) + "\xC2" + times(H, 3) + "\xBF";
  EXPECT_EQ(l[2], top + " " + top + " " + top + " " + top);
  const std::string head = V + "For" + V + "Rnd" + V;
  EXPECT_EQ(l[3], head + " " + head + " " + head + " " + head);
  // Entries: F10 0-103, F20 104-187, F30 188-382, F40 383-435; block b
  // line j shows entry 109 b + j.
  EXPECT_EQ(l[5], V + " 10" + V + "  1" + V + " " + V + " 20" + V + "  6" + V + " " + V + " 30" + V + " 31" + V + " " +
                      V + " 30" + V + "140" + V);
  EXPECT_EQ(l[5 + 108], V + " 20" + V + "  5" + V + " " + V + " 30" + V + " 30" + V + " " + V + " 30" + V + "139" + V +
                            " " + V + " 40" + V + " 53" + V);
  EXPECT_EQ(l.back().substr(0, 1), "\xC0");
}

// The 2024 medium/large forms have 437 rows in four blocks of 110: the
// last three lines of the fourth block are empty.
TEST(Summary, Large2024LeavesTheLastThreeLinesOfTheFourthBlockEmpty) {
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutLarge2024, {});
  std::vector<std::string> l = summary_lines(r.head(), reader(r), summary_layout(kFsgy2024), 2024);
  ASSERT_EQ(l.size(), 2u + 3u + 110u + 1u);
  const std::string empty = V + "   " + V + "   " + V;
  for (int j = 107; j < 110; ++j) EXPECT_EQ(l[5 + j].substr(l[5 + j].size() - empty.size()), empty) << j;
  EXPECT_EQ(l[5 + 106].substr(l[5 + 106].size() - empty.size()), V + " 40" + V + " 53" + V);
}

// An amount widens its column in its own block only, as wide as its text.
TEST(Summary, AColumnShowsInTheBlocksThatHaveAnAmountInIt) {
  builders::BalanceSheetValues v;
  v.cells = {{F10, 1, 1, 1234567}, {F40, 53, 5, -5}};
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutLarge2025, v);
  std::vector<std::string> l = summary_lines(r.head(), reader(r), summary_layout(kFsgy2025), 2025);
  // Block 1: "│For│Rnd│       C1│"; block 4: C5 at least 2 wide ("-5").
  EXPECT_EQ(l[3].substr(0, 1 + 3 + 1 + 3 + 1 + 9 + 1), V + "For" + V + "Rnd" + V + "       C1" + V);
  EXPECT_EQ(l[5].substr(0, 1 + 3 + 1 + 3 + 1 + 9 + 1), V + " 10" + V + "  1" + V + "1.234.567" + V);
  EXPECT_EQ(l[6].substr(0, 1 + 3 + 1 + 3 + 1 + 9 + 1), V + " 10" + V + "  2" + V + "         " + V);
  EXPECT_EQ(l[3].substr(l[3].size() - (1 + 3 + 1 + 3 + 1 + 2 + 1)), V + "For" + V + "Rnd" + V + "C5" + V);
  EXPECT_EQ(l[5 + 108].substr(l[5 + 108].size() - (1 + 3 + 1 + 3 + 1 + 2 + 1)), V + " 40" + V + " 53" + V + "-5" + V);
  EXPECT_EQ(l[0].size(), 19u + 10u + 10u + 13u);
}

// The half-year programs pass their own layout (no F40) and title.
TEST(Summary, HalfYearLayoutAndTitle) {
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutSmall2025, {});
  SummaryLayout half{80, {51, 84, 182, 0}, kHalfYearTitle};
  std::vector<std::string> l = summary_lines(r.head(), reader(r), half, 2025);
  ASSERT_EQ(l.size(), 2u + 3u + 80u + 1u);
  EXPECT_NE(l[1].find("SITUATII FINANCIARE SEMESTRUL 1/2025"), std::string::npos) << l[1];
  // 51 + 84 + 182 = 317 rows: the fourth block ends with F30 slot 182 on its line 77.
  EXPECT_EQ(l[5 + 76].substr(l[5 + 76].size() - 9), V + " 30" + V + "182" + V);
  EXPECT_EQ(l[5 + 77].substr(l[5 + 77].size() - 9), V + "   " + V + "   " + V);
}

// Every line of the signature block ends in column W.
TEST(SignatureBlock, LinesEndAtTheWidth) {
  builders::BalanceSheetValues v;
  v.administrator = "Popescu Ion";
  v.preparer = "Ionescu Maria";
  v.preparer_number = "12345";
  struct Case {
    uint8_t type;
    const char* quality;
  } cases[] = {{0, ""}, {2, "CONTABIL SEF"}, {6, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    v.preparer_type = c.type;
    BalanceSheetRecord r = builders::make_balance_sheet(kLayoutLarge2025, v);
    std::vector<std::string> l = signature_lines(r.head(), 90);
    ASSERT_EQ(l.size(), 6u);
    for (const std::string& s : l) EXPECT_EQ(s.size(), 90u) << s;
    EXPECT_EQ(l[0], "ADMINISTRATOR," + std::string(67, ' ') + "INTOCMIT,");
    EXPECT_EQ(l[1], "Numele si prenumele" + std::string(52, ' ') + "Numele si prenumele");
    EXPECT_EQ(l[2], "Popescu Ion" + std::string(19 + 47, ' ') + "Ionescu Maria");
    EXPECT_EQ(l[3], "Semnatura," + std::string(69 - std::strlen(c.quality), ' ') + "Calitatea: " + c.quality);
    EXPECT_EQ(l[4], "Nr.de inregistrare in organismul profesional: " + std::string(39, ' ') + "12345");
    EXPECT_EQ(l[5], "Stampila unitatii," + std::string(63, ' ') + "Semnatura");
  }
}

std::vector<std::string> texts(const std::vector<ReportPiece>& pieces) {
  std::vector<std::string> out;
  for (const ReportPiece& p : pieces) out.push_back((p.raw ? "RAW:" : "") + p.text);
  return out;
}

bool has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

DeclarationReport report_of(const BalanceSheetRecord& r) {
  DeclarationReport d;
  d.head = &r.head();
  d.period.year = 2025;
  d.figures = activity_figures(r, kFsgy2025);
  return d;
}

// The report's figures come from the rows of F20 the table names; profit
// lines unless a loss (or other taxes) stands instead.
TEST(DeclarationReport, FiguresAndTheirAlternatives) {
  EXPECT_EQ(slot_of_row(kFsgy2025.rows(), F20, 62), 74u);
  EXPECT_EQ(slot_of_row(kFsgy2025.rows(), F20, 69), 83u);
  EXPECT_EQ(slot_of_row(kFsgy2025.rows(), F20, 68), 82u);
  builders::BalanceSheetValues v;
  v.cells = {{F20, 74, 2, 5000000}, {F20, 83, 2, 1234567}, {F20, 78, 2, 1000}};
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutLarge2025, v);
  std::vector<std::string> l = texts(declaration_report(report_of(r), false));
  EXPECT_TRUE(has(l, "Venituri totale, din care:.......:     5.000.000 LEI"));
  EXPECT_TRUE(has(l, "Profit net ......................:     1.234.567 LEI"));
  EXPECT_TRUE(has(l, "Profit brut .....................:             0 LEI"));
  EXPECT_TRUE(has(l, "Impozit pe profit................:         1.000 LEI"));
  EXPECT_FALSE(has(l, "Pierdere"));

  v.cells = {{F20, 77, 2, 300}, {F20, 84, 2, 200}, {F20, 82, 2, 50}, {F20, 78, 2, 1000}};
  r = builders::make_balance_sheet(kLayoutLarge2025, v);
  l = texts(declaration_report(report_of(r), false));
  EXPECT_TRUE(has(l, "Pierdere bruta...................:           300 LEI"));
  EXPECT_TRUE(has(l, "Impozit pe venitul microintrepr..:            50 LEI"));
  EXPECT_TRUE(has(l, "Pierdere neta ...................:           200 LEI"));
  EXPECT_FALSE(has(l, "Profit"));
}

// The boxes: 88 and 60 wide for a short address, the address length plus
// 4 for a long one; every framed line exactly that wide.
TEST(DeclarationReport, BoxWidthsFollowTheAddress) {
  builders::BalanceSheetValues v;
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutLarge2025, v);
  std::vector<std::string> l = texts(declaration_report(report_of(r), false));
  EXPECT_EQ(l[0], "\xDA" + times(H, 86) + "\xBF");
  EXPECT_EQ(l[2], V + "           D      E      C      L      A      R      A      T      I      E" +
                      std::string(11, ' ') + V);
  EXPECT_TRUE(has(l, "S-au intocmit situatiile financiare anuale la 31/12/2025 pentru :"));
  EXPECT_TRUE(has(l, V + " Adresa: Bucuresti, Sector 1, str.Str. Lunga, nr.12, tel.0211234567"));
  size_t report = 0;
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i].empty()) report = i;
  // The report: the address (66) plus 4, above its least width of 60.
  EXPECT_EQ(l[report + 1], "\xDA" + times(H, 68) + "\xBF");

  v.street = std::string(30, 'S');
  v.block = "B12";
  v.apartment = "34";
  v.staircase = "A";
  v.locality = std::string(30, 'L');
  r = builders::make_balance_sheet(kLayoutLarge2025, v);
  l = texts(declaration_report(report_of(r), false));
  // "Adresa: " 8 + 30 + ", Sector 1" 10 + ", str." 6 + 30 + ", nr.12" 7 + ", bl.B12" 8 + ", apt.34" 8 + ", sc.A" 6 +
  // ", tel.0211234567" 16 = 129.
  EXPECT_EQ(l[0].size(), 133u);
  for (const std::string& s : l)
    if (!s.empty() && s[0] == V[0]) {
      EXPECT_EQ(s.size(), 133u) << s;
    }
}

TEST(DeclarationReport, QuarterlyVariantSentences) {
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutSmall2025, {});
  DeclarationReport d;
  d.head = &r.head();
  d.period = {2025, 2, 6, 30};
  std::vector<std::string> l = texts(declaration_report(d, false));
  EXPECT_TRUE(has(l, "S-au intocmit situatiile financiare trimestriale la 30/06/2025 pentru :"));
  EXPECT_TRUE(has(l, "pentru intocmirea situatiilor financiare trimestriale la 30/06/2025 si confirma ca:"));
  EXPECT_TRUE(has(l, "trimestrul 2/2025 sunt in conformitate cu reglementarile contabile aplicabile."));
  EXPECT_TRUE(has(l, "b) Situatiile financiare trimestrul 2/2025 ofera o imagine fidela a pozitiei"));
  EXPECT_TRUE(has(l, "pe trimestrul 1-2/2025"));
  EXPECT_FALSE(has(l, "anuale"));
  EXPECT_FALSE(has(l, "pe anul"));
}

// The HTML page: no box lines, images only when named, every text line
// escaped where it is printed, every image path escaped in its attribute.
TEST(DeclarationReport, HtmlPiecesAndImages) {
  builders::BalanceSheetValues v;
  BalanceSheetRecord r = builders::make_balance_sheet(kLayoutLarge2025, v);
  std::vector<std::string> l = texts(declaration_report(report_of(r), true));
  EXPECT_FALSE(has(l, "<img"));
  EXPECT_FALSE(has(l, "\xDA"));
  EXPECT_EQ(l.back(), "RAW:\n</body></html>\n");

  v.image2 = "sig'2.jpg";
  v.image3 = "admin.jpg";
  r = builders::make_balance_sheet(kLayoutLarge2025, v);
  std::snprintf(start.pathd, sizeof start.pathd, "%s", "/unit/");
  l = texts(declaration_report(report_of(r), true));
  EXPECT_TRUE(has(l, "RAW:<td width=80% align=center><img src='/unit/admin.jpg' style='height:120px'></td>"));
  EXPECT_TRUE(has(l, "RAW:<td width=50% align=right> </td>"));
  EXPECT_TRUE(has(l, "RAW:<td width=50% align=left><img src='/unit/sig&apos;2.jpg' style='height:120px'></td>"));
  start.pathd[0] = '\0';
}

// A row's block takes one line per 65 characters of its label, the row
// numbered as the form prints it (not by its slot); a heading shows its
// form and two empty cells.
TEST(FormList, BlocksCutTheLabelIn65CharacterPieces) {
  FormRow r{10, 36, 301, {1, 1, 0, 0, 0}, std::string(65, 'a')};
  std::vector<std::string> b = form_list_block(r);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], V + " 10 " + V + "301" + V + " 2 " + V + std::string(65, 'a') + V);
  r.label = std::string(65, 'a') + "b";
  b = form_list_block(r);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1], V + "    " + V + "   " + V + "   " + V + "b" + std::string(64, ' ') + V);
  FormRow heading{20, 0, 0, {}, "HEADING"};
  b = form_list_block(heading);
  EXPECT_EQ(b[0], V + " 20 " + V + "   " + V + "   " + V + "HEADING" + std::string(58, ' ') + V);
  std::vector<std::string> head = form_list_head(2025, 3);
  ASSERT_EQ(head.size(), 6u);
  EXPECT_EQ(head[0].size(), 80u);
  EXPECT_EQ(head[0].substr(75), "Pag:3");
  EXPECT_EQ(head[3], V + " mu " + V + " Ra" + V + "loa" + V + "Denumire indicator" + std::string(47, ' ') + V);
}

}  // namespace

namespace {

// The micro editions' report reads F30: revenues row 228, net profit row
// 235 (their slots through each edition's table).
TEST(DeclarationReport, MicroFiguresComeFromTheInformativeForm) {
  for (const AnnualEdition* e : {&kFsmy2025, &kFsmy2024}) {
    SCOPED_TRACE(e->program);
    const unsigned income = slot_of_row(e->rows(), F30, 228), net = slot_of_row(e->rows(), F30, 235);
    ASSERT_NE(income, 0u);
    ASSERT_NE(net, 0u);
    builders::BalanceSheetValues v;
    v.cells = {{F30, income, 2, 900}, {F30, net, 2, 100}};
    BalanceSheetRecord r = builders::make_balance_sheet(*e->layout, v);
    ActivityFigures f = activity_figures(r, *e);
    EXPECT_EQ(f.total_income, 900);
    EXPECT_EQ(f.net_profit, 100);
    EXPECT_EQ(f.operating_income, 0);
  }
}

}  // namespace
