// A replacement journal is read for what the folder it stands in allows,
// never for what it says of itself: planted in a unit's data folder under
// every head word, or in a declaration folder, naming a file its place's
// runs never replace, it is refused naming the journal and the line, the
// screen says what to do, and nothing changes (the journal included).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "toolkit/unit_replacement.h"

namespace replacement_journal_test {

namespace fs = harness::fs;

// Every file under `root` with its bytes, the programs' lock folders aside.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().parent_path().filename() != ".claims")
      out[fs::relative(e.path(), root).string()] = harness::read_file(e.path());
  return out;
}

// A unit's folders (DEMO, with another unit ZZZZ beside it) holding the
// files no journal of the unit may name, and one it may.
struct UnitFolders {
  fs::path root, data, suppliers;
  std::string data_folder;  // with its separator
};
UnitFolders lay_unit_folders(harness::Sandbox& sb) {
  UnitFolders u{sb.drive('C'), sb.drive('C') / "GLX70" / "DEMO", sb.drive('C') / "SPL5" / "DEMO", ""};
  u.data_folder = u.data.string() + "/";
  fs::create_directories(u.data);
  fs::create_directories(u.suppliers);
  for (const char* name : {"ANTEDEMO.BAL", "26XXDEMO.BAL", "26OPDEMO.BAL", "26AAZZZZ.BAL", "26AADEMO.BAL"})
    harness::write_file(u.data / name, name);
  harness::write_file(u.suppliers / "26FRDEMO.HHH", "suppliers");
  harness::write_file(u.root / "GLX70" / "CALEMF.BAL", "calendar");
  harness::write_file(u.root / "victim.txt", "victim");
  return u;
}

TEST(ReplacementJournal, AUnitsJournalNamingWhatItsFolderDoesNotAllowIsRefusedUnderEveryHeadWord) {
  harness::Sandbox sb;
  const UnitFolders u = lay_unit_folders(sb);
  const std::string d = u.data_folder;
  const std::string heads[] = {"CUMULARE DEMO",         "INCHIDERE DEMO", "DECLARATIE DEMO",
                               "REVENIRE DEMO",         "REVENIRE DEMO INCHIDERE",
                               "REVENIRE DEMO DECLARATIE", "STERGERE DEMO", "CUMULARE ZZZZ",
                               "GENERARE DEMO"};
  const std::string forbidden[] = {
      d + "ANTEDEMO.BAL",                             // the unit header
      d + "26XXDEMO.BAL",                             // the declaration record
      d + "26OPDEMO.BAL",                             // the year's treasury orders
      d + "26AAZZZZ.BAL",                             // another unit's archive
      (u.root / "GLX70" / "CALEMF.BAL").string(),     // a file of the folder above
      (u.root / "victim.txt").string(),               // a path outside
      d + "../../victim.txt",                         // through the parent folder
  };
  const auto before = tree(u.root);
  for (const std::string& head : heads) {
    for (const std::string& path : forbidden) {
      SCOPED_TRACE(head + " / " + path);
      const std::string text = head + "\n" + path + "\t-\t-\nSFARSIT\n";
      harness::write_file(u.data / "CUMUDEMO.JRN", text);
      std::string message;
      EXPECT_EQ(replacement::settle_journal(d.c_str(), "CUMUDEMO.JRN", message), replacement::Settled::refused);
      EXPECT_NE(message.find("Jurnalul " + d + "CUMUDEMO.JRN nu este al unei cumulari in unitatea DEMO: randul "),
                std::string::npos)
          << message;
      // The head row where its word is not the place's, else the line.
      const bool head_allowed = head == "CUMULARE DEMO" || head == "INCHIDERE DEMO" || head == "REVENIRE DEMO" ||
                                head == "REVENIRE DEMO INCHIDERE";
      EXPECT_NE(message.find(head_allowed ? "randul 2 (" + path + " - -)" : "randul 1 (" + head + ")"),
                std::string::npos)
          << message;
      EXPECT_NE(message.find("Nimic nu a fost schimbat."), std::string::npos) << message;
      EXPECT_NE(message.find("mutati jurnalul " + d + "CUMUDEMO.JRN in alt director"), std::string::npos) << message;
      EXPECT_EQ(harness::read_file(u.data / "CUMUDEMO.JRN"), text);
      fs::remove(u.data / "CUMUDEMO.JRN");
      EXPECT_EQ(tree(u.root), before);
    }
  }
}

// A journal that is not whole (its last row not SFARSIT, a row without its
// three fields) was damaged after it was written: refused, kept with the
// kept copies that may restore the unit, never removed.
TEST(ReplacementJournal, AJournalNotWholeIsRefusedAndKept) {
  harness::Sandbox sb;
  const UnitFolders u = lay_unit_folders(sb);
  const std::string d = u.data_folder;
  harness::write_file(u.data / "26AADEMO.BAL.new-7", "new archive");
  harness::write_file(u.data / "26AADEMO.BAL.old-7", "26AADEMO.BAL");
  const std::string line = d + "26AADEMO.BAL\t" + d + "26AADEMO.BAL.new-7\t" + d + "26AADEMO.BAL.old-7";
  const struct {
    const char* what;
    std::string text;
    std::string row;
  } cases[] = {
      {"without SFARSIT", "CUMULARE DEMO\n" + line + "\n", "randul 2 ("},
      {"cut inside a row", "CUMULARE DEMO\n" + line.substr(0, 20), "randul 2 ("},
      {"a row of two fields", "CUMULARE DEMO\n" + d + "26AADEMO.BAL\t-\nSFARSIT\n", "randul 2 ("},
      {"empty", "", "randul 1 ("},
  };
  const auto before = tree(u.root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::write_file(u.data / "CUMUDEMO.JRN", c.text);
    std::string message;
    EXPECT_EQ(replacement::settle_journal(d.c_str(), "CUMUDEMO.JRN", message), replacement::Settled::refused);
    EXPECT_NE(message.find("Jurnalul " + d + "CUMUDEMO.JRN nu este intreg: " + c.row), std::string::npos) << message;
    EXPECT_NE(message.find("mutati jurnalul"), std::string::npos) << message;
    EXPECT_EQ(harness::read_file(u.data / "CUMUDEMO.JRN"), c.text);
    fs::remove(u.data / "CUMUDEMO.JRN");
    EXPECT_EQ(tree(u.root), before);
  }
  // Whole, the same journal is finished: the new file in place, the kept
  // copy and the journal gone.
  harness::write_file(u.data / "CUMUDEMO.JRN", "CUMULARE DEMO\n" + line + "\nSFARSIT\n");
  std::string message;
  EXPECT_EQ(replacement::settle_journal(d.c_str(), "CUMUDEMO.JRN", message), replacement::Settled::finished)
      << message;
  EXPECT_EQ(harness::read_file(u.data / "26AADEMO.BAL"), "new archive");
  EXPECT_FALSE(fs::exists(u.data / "26AADEMO.BAL.old-7"));
  EXPECT_FALSE(fs::exists(u.data / "CUMUDEMO.JRN"));
}

// In a declaration folder a journal names the files of the declaration its
// name gives only: the D300 of January's journal naming the month's D394,
// a file of another folder or a path outside is refused whatever its head
// word, and the D300 that finds it writes nothing.
TEST(ReplacementJournal, ADeclarationsJournalNamingAnotherDeclarationIsRefused) {
  harness::Sandbox sb;
  const fs::path root = sb.drive('C');
  const fs::path xml = root / "XML" / "913572461";
  fs::create_directories(xml);
  const std::string folder = xml.string() + "/";
  for (const char* name : {"300_0126.xml", "300_0126.pdf", "394_0126.XML", "FSRQ_2026_1.xml"})
    harness::write_file(xml / name, name);
  harness::write_file(root / "victim.txt", "victim");
  const std::string heads[] = {"DECLARATIE 0", "REVENIRE 0 DECLARATIE", "CUMULARE 1", "STERGERE 0", "GENERARE DEMO"};
  const std::string lines[] = {
      folder + "394_0126.XML\t-\t-",
      folder + "FSRQ_2026_1.xml\t-\t-",
      (root / "victim.txt").string() + "\t-\t-",
      folder + "sub/300_0126.pdf\t-\t-",
      folder + "300_0126.pdf\t" + (root / "victim.txt").string() + "\t-",
  };
  const auto before = tree(root);
  for (const std::string& head : heads) {
    for (const std::string& line : lines) {
      SCOPED_TRACE(head + " / " + line);
      const std::string text = head + "\n" + line + "\nSFARSIT\n";
      harness::write_file(xml / "300_0126.JRN", text);
      std::string message;
      EXPECT_FALSE(replacement::replace_declaration(folder.c_str(), "300_0126.JRN", {{"300_0126.xml", "new"}}, message));
      EXPECT_NE(message.find("Jurnalul " + folder + "300_0126.JRN nu este al unei declaratii din " + folder),
                std::string::npos)
          << message;
      const bool head_allowed = head.rfind("DECLARATIE", 0) == 0 || head.rfind("REVENIRE", 0) == 0;
      EXPECT_NE(message.find(head_allowed ? "randul 2 (" : "randul 1 (" + head + ")"), std::string::npos) << message;
      EXPECT_NE(message.find("Nimic nu a fost schimbat."), std::string::npos) << message;
      EXPECT_EQ(harness::read_file(xml / "300_0126.JRN"), text);
      fs::remove(xml / "300_0126.JRN");
      EXPECT_EQ(tree(root), before);
    }
  }
}

// The files a declaration's journal may name, by its name: the hub's XML
// and PDFs of one stem, the statements' PDF beside their XML.
TEST(ReplacementJournal, TheFilesOfADeclarationFollowItsJournalsName) {
  using V = std::vector<std::string>;
  EXPECT_EQ(replacement::declaration_set("300_0126.JRN"), (V{"300_0126.xml", "300_0126.pdf", "300_0126-semnat.pdf"}));
  EXPECT_EQ(replacement::declaration_set("FSRQ_2026_1_mic.JRN"),
            (V{"FSRQ_2026_1.xml", "FSRQ_2026_1_mic.pdf", "FSRQ_2026_1_mic-semnat.pdf"}));
  EXPECT_EQ(replacement::declaration_set("BILANT_2026.JRN"),
            (V{"FSRY_2026.xml", "BILANT_2026.pdf", "BILANT_2026-semnat.pdf"}));
  EXPECT_EQ(replacement::declaration_set("300_0126.XML"), V{});
}

}  // namespace replacement_journal_test
