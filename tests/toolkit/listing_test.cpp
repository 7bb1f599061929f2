// The paged listing: destinations chosen at the first page break, the
// files they give byte for byte, the viewer and the browser started with
// their words, and the box characters of viewer mode 4.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include <cstring>
#include <string>

#include "platform/cp852.h"
#include "tests/harness/harness.h"
#include "toolkit/listing.h"

namespace {

using namespace harness;

// The probe's pages: a title and a small table drawn with box characters
// (code page 852), each row starting with its line break, written as CR LF.
const std::string kTop = "\xDA\xC4\xC4\xC2\xC4\xC4\xBF";     // ┌──┬──┐
const std::string kBottom = "\xC0\xC4\xC4\xC1\xC4\xC4\xD9";  // └──┴──┘
const std::string kPage1 = "\r\nLista Pag:1\r\n" + kTop + "\r\n\xB3 1\xB3" "ab\xB3\r\n" + kBottom;
const std::string kPage2 = "\r\nLista Pag:2\r\n" + kTop + "\r\n\xB3 2\xB3" "ab\xB3\r\n" + kBottom;
const std::string kPlain1 = "\r\nLista Pag:1\r\n-------\r\n| 1|ab|\r\n-------";
const std::string kPlain2 = "\r\nLista Pag:2\r\n-------\r\n| 2|ab|\r\n-------";
// An HTML listing is UTF-8 and says so: the same pages with their box
// characters as UTF-8 (U+250C, U+2500, U+252C, U+2510, U+2502, U+2514,
// U+2534, U+2518).
const std::string kHead =
    "<html><head><meta http-equiv=Content-Type content='text/html;charset=UTF-8'></head><body><pre><tt>";
const std::string kTopUtf8 = "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\xAC\xE2\x94\x80\xE2\x94\x80\xE2\x94\x90";
const std::string kBottomUtf8 = "\xE2\x94\x94\xE2\x94\x80\xE2\x94\x80\xE2\x94\xB4\xE2\x94\x80\xE2\x94\x80\xE2\x94\x98";
const std::string kBar = "\xE2\x94\x82";
const std::string kHtml1 = "\r\nLista Pag:1\r\n" + kTopUtf8 + "\r\n" + kBar + " 1" + kBar + "ab" + kBar + "\r\n" + kBottomUtf8;
const std::string kHtml2 = "\r\nLista Pag:2\r\n" + kTopUtf8 + "\r\n" + kBar + " 2" + kBar + "ab" + kBar + "\r\n" + kBottomUtf8;
const std::string kEnd = "\r\n</tt></pre></body></html>";

const std::string kMode1 = "DEMO0126001C:\\D\\";
const std::string kMode4 = "DEMO0126004C:\\D\\";

// A run of the probe from a program folder of its own, beside a viewer
// stub that logs its words and keeps a copy of the file it was shown.
class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(prog());
    // A copy: the programs it starts are found beside its own file.
    fs::copy_file(testbin_dir() / "listing_probe", prog() / "listing_probe");
    stub(prog() / "VWR", "$2");
    sb_.set_env("PROBE_LOG", log().string());
  }
  fs::path prog() { return sb_.root() / "prog"; }
  fs::path log() { return sb_.root() / "log"; }
  fs::path seen() { return sb_.root() / "seen"; }
  fs::path work(const std::string& name) { return sb_.work_dir() / name; }
  // A program that logs "$0" and its arguments and appends the file named
  // by `file` (a shell word) to `seen`, then "|".
  void stub(const fs::path& at, const std::string& file) {
    write_file(at, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '[%s]' \"$a\"; done >> '" + log().string() +
                       "'\necho >> '" + log().string() + "'\ncat " + file + " >> '" + seen().string() +
                       "'\nprintf '|' >> '" + seen().string() + "'\n");
    fs::permissions(at, fs::perms::owner_all);
  }
  harness::Run report(const std::string& values, const std::string& keys, const std::string& params = kMode1) {
    sb_.set_env("PROBE", values);
    return sb_.run(prog() / "listing_probe", {"report", params}, keys);
  }
  std::string viewer() { return "[" + (prog() / "VWR").string() + "]"; }
  Sandbox sb_;
};

TEST_F(Listing, EnterChoosesTheViewerFileOf85RowsAPage) {
  harness::Run r = report("24|2|gatov", "\r");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.screens[0].text().find("Pag:1 (e,x,d,?,i,w,c,Enter):"), std::string::npos) << r.screens[0].text();
  EXPECT_NE(r.stderr_text.find("nrpag=85"), std::string::npos) << r.stderr_text;
  EXPECT_EQ(read_file(work("L.LST")), kPage1 + "\f" + kPage2);
  EXPECT_EQ(read_file(log()), viewer() + "[1][L.LST]\n");
  EXPECT_EQ(read_file(seen()), kPage1 + "\f" + kPage2 + "|");
}

TEST_F(Listing, RowsPerPageOtherThan24AreKept) {
  harness::Run r = report("30|1|gatov", "e");
  EXPECT_NE(r.stderr_text.find("nrpag=30"), std::string::npos) << r.stderr_text;
  EXPECT_EQ(read_file(work("L.LST")), kPage1);
}

TEST_F(Listing, ViewerMode4WritesPlainFrames) {
  harness::Run r = report("24|2|gatov", "e", kMode4);
  EXPECT_EQ(read_file(work("L.LST")), kPlain1 + "\f" + kPlain2);
  EXPECT_EQ(read_file(log()), viewer() + "[4][L.LST]\n");
}

TEST_F(Listing, NamedFileIsCreatedAnew) {
  write_file(work("REP.lst"), "OLD\r\n");
  harness::Run r = report("24|2|gatov", "dREP\r");
  EXPECT_NE(r.stderr_text.find("nrpag=65520"), std::string::npos) << r.stderr_text;
  EXPECT_EQ(read_file(work("REP.lst")), kPage1 + "\f" + kPage2);
  EXPECT_EQ(read_file(log()), viewer() + "[1][REP.lst]\n");
}

// Option c: every row, page heads included, is written from the first
// column asked to the last; a row that ends before the window is empty.
TEST_F(Listing, OptionCWritesTheColumnsAsked) {
  struct Case {
    const char* window;
    std::string want;
  } const cases[] = {
      {"2\r4\r", "\r\nist\r\n\xC4\xC4\xC2\r\n 1\xB3\r\n\xC4\xC4\xC1"},
      {"7\r999\r", "\r\nPag:1\r\n\xBF\r\n\xB3\r\n\xD9"},
      {"12\r13\r", "\r\n\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    harness::Run r = report("24|1|gatov", std::string("c") + c.window + "dREP\r");
    EXPECT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_EQ(read_file(work("REP.lst")), c.want);
  }
}

// A name typed with Romanian letters (code page 852 at the keyboard) names
// the file in UTF-8, as every other program of this machine spells it; an
// HTML listing's name is upper-cased with its letters.
TEST_F(Listing, ANameWithRomanianLettersIsCreatedInUtf8) {
  const std::string name = plat::utf8_to_cp852("plăţi");
  harness::Run r = report("24|2|gatov", "d" + name + "\r");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(read_file(work("plăţi.lst")), kPage1 + "\f" + kPage2);
  stub(sb_.root() / "browser", "\"$1\"");
  sb_.set_env("BROWSER", (sb_.root() / "browser").string());
  report("24|1|gatov", "i" + name + "\r");
  EXPECT_TRUE(fs::exists(work("PLĂŢI.HTM")));
  EXPECT_NE(read_file(log()).find("[" + work("PLĂŢI.HTM").string() + "]"), std::string::npos) << read_file(log());
  for (const auto& e : fs::directory_iterator(sb_.work_dir()))
    EXPECT_EQ(e.path().filename().string().find('\xC7'), std::string::npos) << e.path();  // no code page byte
}

// A listing made anew over an earlier file is that file's new content as
// far as anyone can tell: a plain file takes the rights of a new file
// (never the earlier one's), a file of several names loses this one to
// the listing's own, and a file spelt otherwise keeps its spelling; a link
// (planted by another user, say) is refused and stays, the file it leads
// to left as it was.
TEST_F(Listing, AListingMadeAnewOverAnEarlierFileKeepsItsNamesNotItsRights) {
  const std::string want = kPage1 + "\f" + kPage2;
  const fs::path target = sb_.root() / "elsewhere.lst";
  constexpr fs::perms kMode0640 = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  // A new file's rights: 0666 less the umask and the others' write, the
  // group's as the owner's in a folder the group writes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t fresh = 0666 & ~mask & ~mode_t{0002};
  if ((fs::status(sb_.work_dir()).permissions() & fs::perms::group_write) != fs::perms::none) fresh |= (fresh & 0600) >> 3;
  const auto kNewFile = static_cast<fs::perms>(fresh);
  struct Case {
    const char* what;
    std::function<void()> lay;
    std::vector<fs::path> show_it;  // every name that shows the listing
    fs::path absent;                // a name that must not appear
    bool link_stays;                // REP.lst is still a link
    fs::perms mode;                 // REP.lst's permissions after (unknown: not looked at)
    fs::path untouched = {};        // a file that keeps its earlier content
  } const cases[] = {
      {"a plain file of mode 0640",
       [&] {
         write_file(work("REP.lst"), "OLD\r\n");
         fs::permissions(work("REP.lst"), kMode0640);
       },
       {work("REP.lst")}, {}, false, kNewFile},
      {"a link to a file elsewhere",
       [&] {
         write_file(target, "OLD\r\n");
         fs::create_symlink(target, work("REP.lst"));
       },
       {}, {}, true, fs::perms::unknown, target},
      // Never written in place through its other name (the chart of
      // accounts, a colleague's file): the listing is made anew.
      {"a file of two names",
       [&] {
         write_file(target, "OLD\r\n");
         fs::create_hard_link(target, work("REP.lst"));
       },
       {work("REP.lst")}, {}, false, fs::perms::unknown, target},
      {"a file spelt otherwise", [&] { write_file(work("rep.LST"), "OLD\r\n"); }, {work("rep.LST")}, work("REP.lst"),
       false, fs::perms::unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"REP.lst", "rep.LST"}) fs::remove(work(name));
    fs::remove(target);
    c.lay();
    report("24|2|gatov", "dREP\r");
    for (const fs::path& p : c.show_it) EXPECT_EQ(read_file(p), want) << p;
    if (!c.absent.empty()) {
      EXPECT_FALSE(fs::exists(c.absent));
    }
    EXPECT_EQ(fs::is_symlink(work("REP.lst")), c.link_stays);
    if (!c.untouched.empty()) {
      EXPECT_EQ(read_file(c.untouched), "OLD\r\n");
    }
    if (c.mode != fs::perms::unknown) {
      EXPECT_EQ(fs::status(work("REP.lst")).permissions() & fs::perms::all, c.mode);
    }
  }
}

TEST_F(Listing, PlusAppendsAfterAFormFeedWhenTheFileExists) {
  struct Case {
    bool existed;
    std::string want;
  } const cases[] = {
      {true, "OLD\r\n\f" + kPage1},
      {false, kPage1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existed);
    fs::remove(work("REP.lst"));
    if (c.existed) write_file(work("REP.lst"), "OLD\r\n");
    report("24|1|gatov", "dREP+\r");
    EXPECT_EQ(read_file(work("REP.lst")), c.want);
  }
}

// A listing that a full disk cuts short is not left as if whole: one
// created anew goes, one appended to goes back to what it held.
TEST_F(Listing, AListingCutShortIsRemovedOrCutBack) {
  struct Case {
    const char* keys;
    bool existed;
  } const cases[] = {{"dREP\rk", true}, {"dREP\rk", false}, {"dREP+\rk", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys + std::string(c.existed ? " over a file" : ""));
    fs::remove(work("REP.lst"));
    if (c.existed) write_file(work("REP.lst"), "OLD\r\n");
    sb_.set_env("SUITE_FAIL_WRITES_AFTER", "10");
    harness::Run r = report("24|2|gatov", c.keys);
    EXPECT_NE(r.last().text().find("EROARE de SCRIERE pe DISC sau DISC PLIN"), std::string::npos) << r.last().text();
    const bool appended = std::string(c.keys).find('+') != std::string::npos;
    EXPECT_EQ(fs::exists(work("REP.lst")), appended);
    if (appended) {
      EXPECT_EQ(read_file(work("REP.lst")), "OLD\r\n");
    }
  }
}

TEST_F(Listing, ANameWithADotIsRefusedAndAskedAgain) {
  harness::Run r = report("24|1|gatov", "dREP.TXT\rREP\r");
  EXPECT_EQ(read_file(work("REP.lst")), kPage1);
  EXPECT_FALSE(fs::exists(work("REP.TXT.lst")));
  std::string t = r.last().text();
  size_t first = t.find("Fisier de iesire:");
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_NE(t.find("Fisier de iesire:", first + 1), std::string::npos) << t;
}

TEST_F(Listing, EnterOnTheNameTakesL) {
  report("24|1|gatov", "d\r");
  EXPECT_EQ(read_file(work("L.lst")), kPage1);
}

TEST_F(Listing, TheDataInAnHtmlListingIsEscapedAndInATextListingKept) {
  const std::string hostile = "<script>alert('x')</script> & \"B\"";
  stub(sb_.root() / "browser", "\"$1\"");
  sb_.set_env("BROWSER", (sb_.root() / "browser").string());
  report("24|1|gatov|" + hostile, "irap\r");
  const std::string escaped = "&lt;script&gt;alert(&apos;x&apos;)&lt;/script&gt; &amp; &quot;B&quot;";
  EXPECT_EQ(read_file(work("RAP.HTM")), kHead + "\r\nLista Pag:1\r\n" + kTopUtf8 + "\r\n" + kBar + " 1" + kBar + escaped +
                                            kBar + "\r\n" + kBottomUtf8 + kEnd + "\r\n");
  report("24|1|gatov|" + hostile, "dREP\r");
  EXPECT_NE(read_file(work("REP.lst")).find("\xB3" + hostile + "\xB3"), std::string::npos);
}

TEST_F(Listing, HtmlFileHasAPagePerDocumentAndOpensInTheBrowser) {
  stub(sb_.root() / "browser", "\"$1\"");
  sb_.set_env("BROWSER", (sb_.root() / "browser").string());
  harness::Run r = report("24|2|gatov", "irap\r");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.stderr_text.find("nrpag=65520"), std::string::npos) << r.stderr_text;
  const std::string want = kHead + kHtml1 + kEnd + kHead + kHtml2 + kEnd + "\r\n";
  EXPECT_EQ(read_file(work("RAP.HTM")), want);
  EXPECT_EQ(read_file(log()), "[" + (sb_.root() / "browser").string() + "][" + work("RAP.HTM").string() + "]\n");
  EXPECT_EQ(read_file(seen()), want + "|");
}

// Without a browser the listing is done all the same: the screen says so,
// naming the variable that chooses the browser and the file's place, and
// the program ends with code 0 after a key.
TEST_F(Listing, NoBrowserIsTold) {
  sb_.set_env("BROWSER", (sb_.root() / "none").string());
  harness::Run r = report("24|1|gatov", "irap\rk");
  EXPECT_EQ(r.exit_code, 0);
  const std::string screen = r.last().text();
  EXPECT_NE(screen.find("Nu pot lansa Internet Explorer."), std::string::npos) << screen;
  EXPECT_NE(screen.find("Nu gasesc programul din BROWSER (" + (sb_.root() / "none").string() + ")."), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Listarea este in fisierul " + work("RAP.HTM").string()), std::string::npos) << screen;
  EXPECT_EQ(read_file(work("RAP.HTM")), kHead + kHtml1 + kEnd + "\r\n");
}

TEST_F(Listing, AnUnknownAnswerSendsThePageNowhereAndAsksAgain) {
  harness::Run r = report("24|2|gatov", "qe");
  EXPECT_EQ(read_file(work("L.LST")), kPage2);
  EXPECT_NE(r.last().text().find("Pag:2 (e,x,d,?,i,w,c,Enter):"), std::string::npos) << r.last().text();
}

TEST_F(Listing, XStopsTheListing) {
  harness::Run r = report("24|2|gatov", "xk");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.last().text().find("SFARSIT PROGRAM. Apasa o tasta..."), std::string::npos) << r.last().text();
  EXPECT_FALSE(fs::exists(work("L.LST")));
  EXPECT_FALSE(fs::exists(log()));
}

TEST_F(Listing, RowsPerPageRefuse9AndTake10) {
  harness::Run r = report("24|1|gatov", "?9\r10\re");
  EXPECT_NE(r.stderr_text.find("nrpag=10"), std::string::npos) << r.stderr_text;
  EXPECT_NE(r.last().text().find("Numar de randuri pe pagina:"), std::string::npos) << r.last().text();
  EXPECT_EQ(read_file(work("L.LST")), kPage1);
}

// Each refused answer of the listing's questions says why on the status
// line while the question is asked again.
TEST_F(Listing, EveryRefusedAnswerSaysWhy) {
  const struct {
    const char* name;
    std::string keys;
    const char* why;
  } cases[] = {
      {"rows per page below 10", "?9\r", "O pagina are intre 10 si 999 de randuri."},
      {"first column 0", "c0\r", "Coloana de inceput este intre 001 si 999."},
      {"last column before the first", "c5\r3\r", "Coloana de sfarsit este intre 005 si 999."},
      {"a key the file name does not take", "d" + harness::kF(3), "Tastati numele fisierului si Enter (Enter singur da L)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Run r = report("24|1|gatov", c.keys, "DEMO0126071C:\\D\\");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_TRUE(harness::noted(r, c.why)) << r.last().text();
    EXPECT_FALSE(fs::exists(work("L.LST")));
  }
}

TEST_F(Listing, ColumnWindowAsksUntilItsBoundsFit) {
  // 0 is refused for the first column, 3 for the last (below 5).
  harness::Run r = report("24|1|gatov", "c0\r5\r3\r12\re", "DEMO0126071C:\\D\\");
  EXPECT_NE(r.stderr_text.find("columns=5-12 margin=0"), std::string::npos) << r.stderr_text;
  std::string t = r.last().text();
  EXPECT_NE(t.find("Din coloana (001-999):5"), std::string::npos) << t;
  EXPECT_NE(t.find("Pana in coloana (5-999):12"), std::string::npos) << t;
  EXPECT_EQ(read_file(work("L.LST")), "\r\na Pag:1\r\n\xC4\xC4\xBF\r\nab\xB3\r\n\xC4\xC4\xD9");
}

TEST_F(Listing, InapoiShowsTheViewerWaitsAndAsksHowToGoOn) {
  // First listing to the viewer, appended to by the second; the third
  // starts the file anew and ends the program.
  harness::Run r = report("24|1|twice", "\r2\r");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read_file(log()), viewer() + "[1][L.LST]\nback\n" + viewer() + "[1][L.LST]\nback\n" + viewer() +
                                  "[1][L.LST]\n");
  EXPECT_EQ(read_file(seen()), kPage1 + "|" + kPage1 + "\f\f" + kPage1 + "|" + "|");
  std::string t = r.screens[r.screens.size() - 2].text();
  EXPECT_NE(t.find("Cum vrei sa scrii de acum incolo in fisierul L.LST ?"), std::string::npos) << t;
  EXPECT_NE(t.find("2.Adaugi in el (in continuare)"), std::string::npos) << t;
}

TEST_F(Listing, AListingFileThatCannotBeOpenedEndsTheProgram) {
  harness::Run r = report("24|1|gatov", "dNODIR\\REP\rk");
  EXPECT_EQ(r.exit_code, 1);
  // The folder is absent: the message names the file and the reason.
  EXPECT_NE(r.last().text().find("Nu pot crea fisierul NODIR\\REP.lst: No such file or directory."), std::string::npos)
      << r.last().text();
  EXPECT_FALSE(fs::exists(log()));
}

TEST_F(Listing, InapoiTellsWhenTheFileCannotBeOpenedAgain) {
  // The viewer leaves a folder where the listing was.
  write_file(prog() / "VWR", "#!/bin/sh\nrm \"$2\" && mkdir \"$2\"\n");
  harness::Run r = report("24|1|inapoi", "e\rk");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("Nu pot deschide L.LST."), std::string::npos) << r.last().text();
}

TEST_F(Listing, InapoiAfterANamedFileEndsTheProgram) {
  harness::Run r = report("24|1|inapoi", "w");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read_file(log()), viewer() + "[1][L.LST]\n");
  EXPECT_EQ(read_file(seen()), kPage1 + "|");
}

TEST_F(Listing, AMissingViewerIsToldOnTheStatusLine) {
  fs::remove(prog() / "VWR");
  harness::Run r = report("24|1|gatov", "e");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.last().row(25), ("Nu pot lansa VWR. Nu gasesc programul din VWR (" + (prog() / "VWR").string() + ").").substr(0, 79));
  EXPECT_EQ(read_file(work("L.LST")), kPage1);
}

TEST_F(Listing, TheRealViewerShowsTheListingWithKeysFromTheSameInput) {
  fs::remove(prog() / "VWR");
  sb_.set_env("VWR", (bin_dir() / "VWR").string());
  harness::Run r = report("24|2|gatov", "e" + ext(81) + "\x1b");
  EXPECT_EQ(r.exit_code, 0);
  bool shown = false;
  for (const Screen& s : r.screens)
    shown = shown || (s.row(2) == "Lista Pag:1" && s.row(3) == "┌──┬──┐" && s.row(25).find(" L.LST") == 0);
  EXPECT_TRUE(shown) << r.last().text();
}

TEST_F(Listing, GataShowsTheFileInTheBrowserWhereItIsNamedAndKeepsIt) {
  stub(sb_.root() / "browser", "\"$1\"");
  sb_.set_env("BROWSER", (sb_.root() / "browser").string());
  sb_.set_env("PROBE", "RAP.HTM|<html>x</html>");
  harness::Run r = sb_.run(prog() / "listing_probe", {"gata", kMode1});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read_file(work("RAP.HTM")), "<html>x</html>");
  EXPECT_EQ(read_file(seen()), "<html>x</html>|");
  EXPECT_EQ(read_file(log()), "[" + (sb_.root() / "browser").string() + "][" + work("RAP.HTM").string() + "]\n");
  EXPECT_TRUE(fs::is_empty(sb_.temp_dir()));
}

// A row handed over with its length gives the bytes Scr gives it, in every
// destination: line breaks inside it as CR LF, plain frames in viewer mode
// 4, escaped text in an HTML listing.
TEST_F(Listing, ARowOfKnownLengthIsWrittenAsScrWritesIt) {
  struct Case {
    const char* keys;
    const char* file;
    const std::string* params;
  };
  const Case cases[] = {{"e", "L.LST", &kMode1}, {"e", "L.LST", &kMode4}, {"dREP\r", "REP.lst", &kMode1},
                        {"irap\r", "RAP.HTM", &kMode1}};
  stub(sb_.root() / "browser", "\"$1\"");
  sb_.set_env("BROWSER", (sb_.root() / "browser").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " " + *c.params);
    std::string got[2];
    for (int known = 0; known < 2; ++known) {
      report(std::string("24|2|gatov|a\nb <&> \xB3\xC4|") + (known ? "known" : ""), c.keys, *c.params);
      got[known] = read_file(work(c.file));
    }
    EXPECT_NE(got[0].find("a\r\nb"), std::string::npos) << got[0];
    EXPECT_EQ(got[1], got[0]);
  }
}

TEST(PlainFrames, BoxCharactersBecomeDashesAndBars) {
  std::string row = "\xDA\xC4\xC2\xBF\xC3\xC5\xB4\xC0\xC1\xD9\xB3 a\xB5";
  plain_frames(row.data(), row.size());
  EXPECT_EQ(row, "----|||---| a\xB5");
}

TEST(Semigrafice, TurnsDashesAndBarsIntoBoxCharacters) {
  struct Case {
    std::vector<std::string> in;
    std::vector<std::string> want;
  } const cases[] = {
      {{"-----", "| | |", "-----"},
       {"\xDA\xC4\xC2\xC4\xBF", "\xB3 \xB3 \xB3", "\xC0\xC4\xC1\xC4\xD9"}},  // ┌─┬─┐ │ │ │ └─┴─┘
      {{" | ", "-+-", " | "}, {" \xB3 ", "\xC4\xC5\xC4", " \xB3 "}},              // a crossing: ┼
      {{"ab-cd -- e"}, {"ab-cd \xC4\xC4 e"}},                                        // a hyphen in a word stays
      {{"-a", "b-"}, {"-a", "b-"}},                                                 // at the edges too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in[0]);
    std::string area;
    for (const auto& r : c.in) area += r;
    int cols = static_cast<int>(c.in[0].size());
    Semigrafice(area.data(), static_cast<int>(c.in.size()), cols);
    std::string want;
    for (const auto& r : c.want) want += r;
    EXPECT_EQ(area, want);
  }
}

}  // namespace
