// The annual program's listings end to end: options 3, 5, 6 and 8 with
// their keys, the files they write and the viewer they start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statements/annual/edition.h"
#include "statements/annual/listings.h"
#include "tests/statements_annual/annual_unit.h"

namespace {

using namespace annual_test;
using namespace annual;
using harness::Sandbox;

const std::string V = "\xB3";

// The lines of a listing file: CR LF lines; a listing's rows each begin
// with their line break, so the first line is empty.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  for (;;) {
    size_t j = text.find("\r\n", i);
    if (j == std::string::npos) {
      out.push_back(text.substr(i));
      return out;
    }
    out.push_back(text.substr(i, j - i));
    i = j + 2;
  }
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

bool has_part(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

struct ListingRun {
  Sandbox sb;
  fs::path dir;
  std::string program;
  explicit ListingRun(const builders::BalanceSheetValues& v = {}, const std::string& edition = "fsgy2025",
                      const BalanceSheetLayout& layout = kLayoutLarge2025, const std::vector<std::string>& stubs = {"VWR"})
      : program(edition) {
    lay_unit(sb, 2025);
    builders::write_balance_sheet(unit_files(sb, 2025), layout, v);
    dir = harness::lay_programs(sb, program, stubs);
    // The program folder holds the stubs only: the validator the start-up
    // looks for is the build's.
    sb.set_env("VALIDATOR", (harness::bin_dir() / "validator").string());
  }
  harness::Run run(const std::string& keys) { return sb.run(dir / program, {"x", params(12, 2025)}, keys); }
  std::string file(const char* name) { return harness::read_file(sb.work_dir() / name); }
};

TEST(AnnualListings, fsgy2025_Option5WritesTheSummaryAndShowsItInMode1) {
  ListingRun t;
  harness::Run r = t.run("50");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<std::string> l = lines_of(t.file("L.LST"));
  // Title, name, three head lines, 109 lines a block, the bottom, and the
  // empty text after the last CR LF.
  ASSERT_EQ(l.size(), 2u + 3u + 109u + 1u + 1u);
  EXPECT_EQ(l[1], " R E Z U M A T   B I L A N T   2 0 2 5 ");
  EXPECT_EQ(l[0], "     12345674 - FIRMA DE PROBA SRL     ");
  EXPECT_EQ(l[5].substr(0, 9), V + " 10" + V + "  1" + V);
  EXPECT_EQ(l.back(), "");
  EXPECT_EQ(harness::stub_log(t.sb), std::vector<std::string>{"VWR 1 L.LST"});
}

// After a listing to the viewer, the summary replaces "L.LST": the next
// listing asks for its destination again.
TEST(AnnualListings, TheSummaryAfterAViewerListingLeavesTheNextListingToAskAgain) {
  ListingRun t;
  harness::Run r = t.run(std::string("3e\r") + "5" + "3x" + "k");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<std::string> l = lines_of(t.file("L.LST"));
  EXPECT_EQ(l[1], " R E Z U M A T   B I L A N T   2 0 2 5 ");
  EXPECT_EQ(harness::stub_log(t.sb), (std::vector<std::string>{"VWR 1 L.LST", "VWR 1 L.LST"}));
  int asked = 0;
  for (const harness::Screen& s : r.screens)
    if (s.what != "end" && s.row(s.cursor_y).find("Pag:1 (e,x,d,?,i,w,c,Enter):") != std::string::npos) ++asked;
  EXPECT_EQ(asked, 2);
  EXPECT_NE(r.last().text().find("SFARSIT PROGRAM."), std::string::npos);
}

TEST(AnnualListings, fsgy2025_Option6ToATextFile) {
  builders::BalanceSheetValues v;
  v.cells = {{F20, 83, 2, 1234567}};
  ListingRun t(v);
  harness::Run r = t.run("6dREP\r");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<std::string> l = lines_of(t.file("REP.lst"));
  EXPECT_TRUE(has(l, V + std::string(11, ' ') + "D      E      C      L      A      R      A      T      I      E" +
                         std::string(11, ' ') + V));
  EXPECT_TRUE(has_part(l, "S-au intocmit situatiile financiare anuale la 31/12/2025 pentru :"));
  EXPECT_TRUE(has_part(l, "Profit net ......................:     1.234.567 LEI"));
  EXPECT_EQ(harness::stub_log(t.sb), std::vector<std::string>{"VWR 1 REP.lst"});
}

// An HTML listing without a browser: the page is finished once, the screen
// says where it is and which variable names the browser, and the program
// ends after a key, its listing done, as it does after the browser.
TEST(AnnualListings, AnHtmlListingWithoutABrowserSaysWhereItIsAndEnds) {
  builders::BalanceSheetValues v;
  v.name = "A & B <SRL>";
  v.image1 = "sig.jpg";
  ListingRun t(v);
  t.sb.set_env("BROWSER", (t.sb.root() / "no-browser").string());
  harness::Run r = t.run("6iRAP\rk");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const std::string page = t.file("RAP.HTM");
  EXPECT_EQ(page.find("<html>"), 0u);
  EXPECT_EQ(page.substr(page.size() - 16), "</body></html>\r\n");
  EXPECT_EQ(page.find("</body></html>"), page.size() - 16);
  EXPECT_NE(page.find("A &amp; B &lt;SRL&gt;"), std::string::npos);
  EXPECT_EQ(page.find("A & B"), std::string::npos);
  EXPECT_NE(page.find("sig.jpg' style='height:120px'></td>"), std::string::npos);
  const std::string last = r.last().text();
  EXPECT_NE(last.find("Nu gasesc programul din BROWSER (" + (t.sb.root() / "no-browser").string() + ")."),
            std::string::npos)
      << last;
  EXPECT_NE(last.find("Listarea este in fisierul " + (t.sb.work_dir() / "RAP.HTM").string()), std::string::npos) << last;
  EXPECT_NE(last.find("SFARSIT PROGRAM. Apasa o tasta..."), std::string::npos) << last;
  EXPECT_TRUE(harness::stub_log(t.sb).empty());
}

// With the browser found, the page is offered to the editor REWR, then
// shown in the browser, and the program ends; the page stays in the folder
// the user is in, and nothing is put in a temporary folder.
TEST(AnnualListings, AnHtmlListingWithABrowserIsShownAndStaysWhereItIsNamed) {
  struct Case {
    const char* program;
    const BalanceSheetLayout* layout;
    const char* keys;
    const char* file;
    bool edited;  // DA to "Mai umblati pe fisierul"
  };
  const Case cases[] = {
      {"fsgy2025", &kLayoutLarge2025, "6iRAP\rda", "RAP.HTM", true},
      {"fssy2025", &kLayoutSmall2025, "82500\rddiNOTE\rNU", "NOTE.HTM", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The customers' 1,200 stand in the sheet's receivables as in the
    // archive (F10 row 6 of the short sheet, slot 8), so the notes agree.
    builders::BalanceSheetValues v;
    v.cells = {{F10, 8, 2, 1200}};
    ListingRun t(v, c.program, *c.layout, {"VWR", "REWR", "browser"});
    builders::write_account_archive(unit_files(t.sb, 2025), {{"4111", 1200, 0}});
    t.sb.set_env("BROWSER", (t.dir / "browser").string());
    harness::Run r = t.run(c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const std::string page = (t.sb.work_dir() / c.file).string();
    std::vector<std::string> want;
    if (c.edited) want.push_back("REWR " + page);
    want.push_back("browser " + page);
    EXPECT_EQ(harness::stub_log(t.sb), want);
    EXPECT_EQ(t.file(c.file).find("<html>"), 0u);
    EXPECT_TRUE(fs::is_empty(t.sb.temp_dir()));
    bool asked = false;
    for (const harness::Screen& s : r.screens)
      if (s.text().find("Mai umblati pe fisierul " + page) != std::string::npos) asked = true;
    EXPECT_TRUE(asked);
  }
}

// DA to "Mai umblati pe fisierul" without the editor REWR: the screen names
// it and how to give one, a key, and the page is shown as it is.
TEST(AnnualListings, AnHtmlListingWithoutTheEditorNamesItAndShowsThePage) {
  ListingRun t({}, "fsgy2025", kLayoutLarge2025, {"VWR", "browser"});
  t.sb.set_env("BROWSER", (t.dir / "browser").string());
  harness::Run r = t.run("6iRAP\rdak");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const std::string page = (t.sb.work_dir() / "RAP.HTM").string();
  EXPECT_EQ(harness::stub_log(t.sb), std::vector<std::string>{"browser " + page});
  bool said = false;
  for (const harness::Screen& s : r.screens)
    if (s.what != "end" && s.text().find("Nu gasesc editorul REWR (variabila REWR): pagina ramane nemodificata.") !=
                               std::string::npos)
      said = true;
  EXPECT_TRUE(said);
}

// The notes as an HTML page: the signature block, the images of the
// preparer and the administrator, the page closed once.
TEST(AnnualListings, fsgy2025_Option8NotesToAnHtmlPage) {
  builders::BalanceSheetValues v;
  v.image2 = "stamp.jpg";
  v.cells = {{F10, 37, 2, 1200}};  // the receivables (rd.36), as in the archive
  ListingRun t(v);
  builders::write_account_archive(unit_files(t.sb, 2025), {{"4111", 1200, 0}});
  harness::Run r = t.run("82500\rddiNOTE\r0");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const std::string page = t.file("NOTE.HTM");
  EXPECT_NE(page.find("de un salariu brut lunar de 2.500 LEI."), std::string::npos);
  EXPECT_NE(page.find("Stampila unitatii,"), std::string::npos);
  EXPECT_NE(page.find("<td width=40% align=left> </td><td width=40% align=center><img src='"), std::string::npos);
  EXPECT_NE(page.find("stamp.jpg' style='height:120px'></td></tr>\r\n</table>\r\n</body></html>\r\n"),
            std::string::npos);
  EXPECT_EQ(page.find("</body></html>"), page.size() - 16);
  // The page is UTF-8: the box characters of the tables as their Unicode.
  EXPECT_NE(page.find("\xE2\x94\x8C"), std::string::npos);
}

TEST(AnnualListings, fsgy2025_Option8NotesWithoutSalaryToATextFile) {
  ListingRun t;
  builders::Account customer{"4111", 1200, 0};
  builders::write_account_archive(unit_files(t.sb, 2025), {customer, {"401", 0, 300}});
  // The record was not imported from this archive: its debts are named
  // and the notes listed on "Da".
  harness::Run r = t.run("80\rnnDAdNOTE\r");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  bool named = false;
  for (const harness::Screen& s : r.screens)
    named = named || s.text().find("Nota 5 Total datorii = 300, F10 rd.53+64 = 0, diferenta 300") != std::string::npos;
  EXPECT_TRUE(named);
  std::vector<std::string> l = lines_of(t.file("NOTE.lst"));
  EXPECT_TRUE(has(l, "   Administratorul societatii nu are calitatea de salariat."));
  EXPECT_FALSE(has_part(l, "are calitatea de salariat cu"));
  EXPECT_FALSE(has_part(l, "de un salariu brut lunar"));
  EXPECT_TRUE(has(l, "nu a detinut bunuri inchiriate si nu are incheiate contracte de leasing."));
  // Note 5: the 4111 debit balance among the customers.
  bool clients = false;
  for (const std::string& s : l)
    if (s.find("-Clienti") != std::string::npos) {
      clients = true;
      EXPECT_EQ(s.substr(39, 20), "       1.200        ");
    }
  EXPECT_TRUE(clients);
  EXPECT_TRUE(has(l, "ADMINISTRATOR," + std::string(67, ' ') + "INTOCMIT,"));
  EXPECT_TRUE(has(l, "Stampila unitatii," + std::string(63, ' ') + "Semnatura"));
  EXPECT_EQ(harness::stub_log(t.sb), std::vector<std::string>{"VWR 1 NOTE.lst"});
}

// Every row of the edition's table, its label in 65-character pieces, on
// pages of at most 86 lines.
TEST(AnnualListings, fsgy2025_Option3ListsEveryRowOnPagesOf86Lines) {
  ListingRun t;
  harness::Run r = t.run("3dROWS\r");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const std::string text = t.file("ROWS.lst");
  std::vector<std::string> all;
  size_t at = 0;
  int pages = 0;
  while (at <= text.size()) {
    size_t ff = text.find('\f', at);
    std::string page = text.substr(at, ff == std::string::npos ? std::string::npos : ff - at);
    std::vector<std::string> l = lines_of(page);
    ASSERT_EQ(l[0], "");
    l.erase(l.begin());
    ++pages;
    EXPECT_LE(l.size(), 86u);
    const std::string pag = "Pag:" + std::to_string(pages);
    ASSERT_EQ(l[0].size(), 80u);
    EXPECT_EQ(l[0].substr(80 - pag.size()), pag);
    all.insert(all.end(), l.begin(), l.end());
    if (ff == std::string::npos) break;
    at = ff + 1;
  }
  size_t want = 0;
  const FormRowTable& rows = kFsgy2025.rows();
  for (const FormRow& row : rows.rows) {
    std::vector<std::string> block = form_list_block(row);
    want += block.size() + 1;
    for (const std::string& b : block) EXPECT_TRUE(has(all, b)) << b;
  }
  EXPECT_EQ(all.size(), want + 6u * pages);
  EXPECT_GT(pages, 1);
}

}  // namespace
