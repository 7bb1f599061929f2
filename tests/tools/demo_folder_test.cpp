// scripts/demo-folder, which keeps the demo from deleting what a person
// made in its folder: a folder exactly as the demo's list says is removed,
// any other is moved aside whole and the line says where; and
// scripts/demo-reports, which lists what the chain's pieces reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/harness/harness.h"

namespace {

using namespace harness;

struct Case {
  const char* what;
  std::function<void(const fs::path&)> after_listing;  // what the person did
  bool kept;
};

TEST(DemoFolder, OnlyAFolderAsTheDemoMadeItIsRemoved) {
  const Case cases[] = {
      {"untouched", [](const fs::path&) {}, false},
      {"a file added", [](const fs::path& d) { write_file(d / "c" / "ORDINE.TXT", "1,1,12.50\r\n"); }, true},
      {"a file changed", [](const fs::path& d) { write_file(d / "c" / "unit.bin", "typed over"); }, true},
      {"an empty folder added", [](const fs::path& d) { fs::create_directories(d / "c" / "mine"); }, true},
      {"the list gone", [](const fs::path& d) { fs::remove(d / ".demo-made"); }, true},
  };
  const fs::path script = source_dir() / "scripts" / "demo-folder";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    const fs::path demo = sb.root() / "demo";
    write_file(demo / "c" / "unit.bin", "as laid");
    write_file(demo / "trace.txt", "screens");
    harness::Run list = sb.run(script, {"list", demo.string()});
    ASSERT_EQ(list.exit_code, 0) << list.stderr_text;
    write_file(demo / ".demo-made", list.stdout_text);
    c.after_listing(demo);

    harness::Run r = sb.run(script, {"clear", demo.string()});
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_FALSE(fs::exists(demo));
    int moved = 0;
    for (const auto& e : fs::directory_iterator(sb.root())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("demo.kept.", 0) != 0) continue;
      ++moved;
      EXPECT_EQ(read_file(e.path() / "demo" / "trace.txt"), "screens");
      EXPECT_EQ(r.stdout_text, demo.string() + " held work of its own: moved, whole, to " +
                                   (e.path() / "demo").string() + "\n");
    }
    EXPECT_EQ(moved, c.kept ? 1 : 0);
    if (!c.kept) {
      EXPECT_EQ(r.stdout_text, "");
    }
  }
}

// scripts/demo-reports names what every piece of the chain reported, the
// listings that show no banner included, then the launcher's last line.
TEST(DemoReports, EveryPieceAndTheLauncherAreListed) {
  Sandbox sb;
  const fs::path trace = sb.root() / "demo" / "trace.txt";
  write_file(trace,
             "--- key 1 cursor 1,1 ---\n"
             "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n"
             "\xE2\x94\x82 A U D F L C L 1 \xE2\x94\x82\n"
             "\xE2\x94\x94\xE2\x94\x80\xE2\x94\x98\n"
             "--- end cursor 1,1 ---\n"
             "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n"
             "\xE2\x94\x82 A U D F L C L 1 \xE2\x94\x82\n"
             "\xE2\x94\x94\xE2\x94\x80\xE2\x94\x98\n"
             "S-au scris soldurile\n"
             "\n"
             "--- key 1 cursor 1,1 ---\n"
             "De la client:\n"
             "--- end cursor 1,1 ---\n"
             "De la client:           Pana la client:\n"
             "Pag:1 (e,x,d,?,i,w,c,Enter):\n"
             "S-a adaugat Nota Contabila Clienti detaliata\n"
             "    in fisierul X\n"
             "--- end cursor 1,1 ---\n"
             "Verific fisierul X ...\n"
             "Gata: fisierul X este scris si verificat.\n");
  harness::Run r = sb.run(source_dir() / "scripts" / "demo-reports", {trace.string()});
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(r.stdout_text,
            "  AUDFLCL1: S-au scris soldurile\n"
            "  piece 2: S-a adaugat Nota Contabila Clienti detaliata\n"
            "  piece 2:     in fisierul X\n"
            "  runr426l: Verific fisierul X ...\n"
            "  runr426l: Gata: fisierul X este scris si verificat.\n");
  // With the launcher's standard error every piece is named as the
  // launcher started it, the one without a banner too.
  const fs::path errors = sb.root() / "demo" / "errors.txt";
  write_file(errors, "piece: audflcl1\npiece: audfcsn2\nstopped piece: x\n");
  harness::Run named = sb.run(source_dir() / "scripts" / "demo-reports", {trace.string(), errors.string()});
  EXPECT_EQ(named.exit_code, 0) << named.stderr_text;
  EXPECT_EQ(named.stdout_text,
            "  audflcl1: S-au scris soldurile\n"
            "  audfcsn2: S-a adaugat Nota Contabila Clienti detaliata\n"
            "  audfcsn2:     in fisierul X\n"
            "  runr426l: Verific fisierul X ...\n"
            "  runr426l: Gata: fisierul X este scris si verificat.\n");
}

TEST(DemoFolder, NoFolderNothingDone) {
  Sandbox sb;
  harness::Run r = sb.run(source_dir() / "scripts" / "demo-folder", {"clear", (sb.root() / "demo").string()});
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(r.stdout_text, "");
}

}  // namespace
