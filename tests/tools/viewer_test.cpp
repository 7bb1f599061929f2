// The viewer VWR: pages through a file with the usual keys, shows the box
// characters (plain in mode 4), and ends on Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

using namespace harness;

// Row 1 of each screen shown, consecutive repeats dropped.
std::vector<std::string> first_rows(const harness::Run& r) {
  std::vector<std::string> out;
  for (const Screen& s : r.screens)
    if (out.empty() || out.back() != s.row(1)) out.push_back(s.row(1));
  return out;
}

TEST(Viewer, PagesWithTheUsualKeysAndEndsOnEsc) {
  Sandbox sb;
  std::string text;
  for (int i = 1; i <= 60; ++i) text += (i < 10 ? "Linia 0" : "Linia ") + std::to_string(i) + "\r\n";
  write_file(sb.work_dir() / "L.LST", text);
  std::string keys = ext(81) + ext(79) + ext(73) + ext(71) + ext(80) + ext(72) + ext(72) + "\x1b";
  harness::Run r = sb.run_deliverable("VWR", {"1", "L.LST"}, keys);
  EXPECT_EQ(r.exit_code, 0);
  // PgDn, End (the last 24 lines), PgUp, Home, Down, Up, Up at the top.
  std::vector<std::string> want = {"Linia 01", "Linia 25", "Linia 37", "Linia 13", "Linia 01", "Linia 02", "Linia 01"};
  EXPECT_EQ(first_rows(r), want);
  EXPECT_EQ(r.screens[4].row(24), "Linia 60");
  EXPECT_EQ(r.screens[3].row(24), "Linia 48");
  EXPECT_EQ(r.screens[3].row(25).rfind(" L.LST  Linia 25/60", 0), 0u) << r.screens[3].row(25);
}

// A name too long to stand beside the keys gets the rows above the status
// line, whole (broken after a path separator where it is wider than a
// row); the keys stay whole.
TEST(Viewer, ALongFileNameIsShownWholeAboveTheStatusLine) {
  struct Case {
    std::string folder;
    std::vector<std::string> name_rows;  // rows 23 and 24, or 24 alone
  } const cases[] = {
      {"un-dosar-cu-un-nume-foarte-lung-pentru-liste", {" un-dosar-cu-un-nume-foarte-lung-pentru-liste\\RAPORT.lst"}},
      {std::string(70, 'd'), {" " + std::string(70, 'd') + "\\", " RAPORT.lst"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    Sandbox sb;
    fs::create_directories(sb.work_dir() / c.folder);
    write_file(sb.work_dir() / c.folder / "RAPORT.lst", "a\r\nb\r\n");
    harness::Run r = sb.run_deliverable("VWR", {"1", c.folder + "\\RAPORT.lst"}, "\x1b");
    EXPECT_EQ(r.last().row(25), "   Linia 1/2  Coloana 1  PgUp PgDn Home End Esc=iesire");
    for (size_t i = 0; i < c.name_rows.size(); ++i)
      EXPECT_EQ(r.last().row(static_cast<int>(25 - c.name_rows.size() + i)), c.name_rows[i]);
    EXPECT_EQ(r.last().row(1), "a");
  }
}

TEST(Viewer, ShowsBoxCharactersAndPlainFramesInMode4) {
  struct Case {
    const char* mode;
    const char* want_top;
    const char* want_row;
  } const cases[] = {
      {"1", "┌──┐", "│ab│"},
      {"4", "----", "|ab|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Sandbox sb;
    write_file(sb.work_dir() / "R.lst", "\r\n\xDA\xC4\xC4\xBF\r\n\xB3" "ab\xB3\f\r\nPag 2");
    harness::Run r = sb.run_deliverable("VWR", {c.mode, "R.lst"}, "\x1b");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.last().row(1), "");
    EXPECT_EQ(r.last().row(2), c.want_top);
    EXPECT_EQ(r.last().row(3), c.want_row);  // the form feed is not shown
    EXPECT_EQ(r.last().row(4), "Pag 2");
  }
}

// A file that is UTF-8 throughout (a declaration's XML) shows its letters
// as written; a listing in code page 852 whose bytes are no UTF-8 stays as
// the page's letters.
TEST(Viewer, ShowsAUtf8FilesLettersAsWritten) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* want;
  } const cases[] = {
      {"UTF-8", "<den>Ţesături şi aţă Ă</den>", "<den>Ţesături şi aţă Ă</den>"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFţ─│", "ţ─│"},
      {"code page 852", "\xDD" "esaturi \xAD" "i a\xEE\xC7 \xB3", "Ţesaturi şi aţă │"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    write_file(sb.work_dir() / "F.XML", c.bytes);
    harness::Run r = sb.run_deliverable("VWR", {"1", "F.XML"}, "\x1b");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.last().row(1), c.want);
  }
}

TEST(Viewer, ScrollsSidewaysThroughLongLines) {
  Sandbox sb;
  std::string line;
  for (int i = 0; i < 100; ++i) line += static_cast<char>('0' + i % 10);
  write_file(sb.work_dir() / "W.LST", line + "\r\n");
  harness::Run r = sb.run_deliverable("VWR", {"1", "W.LST"}, ext(77) + ext(77) + ext(77) + ext(75) + "\x1b");
  // Right by 8, by 8 again, then held at the last 80 columns; Left by 8.
  EXPECT_EQ(r.last().row(1), line.substr(12, 80));
  EXPECT_EQ(r.screens[5].row(1), line.substr(16, 80));
}

TEST(Viewer, FindsTheFileByItsSystemPath) {
  Sandbox sb;
  write_file(sb.drive('D') / "Rap" / "x.lst", "gasit\r\n");
  sb.set_env("DRIVE_D", sb.drive('D').string());
  harness::Run r = sb.run_deliverable("VWR", {"1", "D:\\RAP\\X.LST"}, "\x1b");
  EXPECT_EQ(r.last().row(1), "gasit");
}

TEST(Viewer, AMissingFileIsTold) {
  Sandbox sb;
  harness::Run r = sb.run_deliverable("VWR", {"1", "NU.LST"}, "k");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("Fisier NU.LST absent."), std::string::npos) << r.last().text();
}

// A command line the viewer cannot take is refused saying what is wrong;
// --help says what it is, on standard output, and shows nothing.
TEST(Viewer, ACommandLineItCannotTakeIsRefusedSayingWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* why;
  } const cases[] = {
      {{"L.LST"}, "Se cer doua argumente: VWR <mod> <fisier> (mod: o cifra, 4 chenare ASCII)."},
      {{"1", "L.LST", "x"}, "Prea multe argumente: VWR <mod> <fisier> (mod: o cifra, 4 chenare ASCII)."},
      {{"x", "L.LST"}, "Modul x: se cere o cifra (4: chenare ASCII)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Sandbox sb;
    write_file(sb.work_dir() / "L.LST", "a\r\n");
    harness::Run r = sb.run_deliverable("VWR", c.args, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.last().row(2), "INTRATI CORECT.") << r.last().text();
    EXPECT_EQ(r.last().row(3), c.why) << r.last().text();
  }
  Sandbox sb;
  harness::Run help = sb.run_deliverable("VWR", {"--help"}, "");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.stdout_text.rfind("VWR: Vizualizatorul listarilor", 0), 0u) << help.stdout_text;
}

}  // namespace
