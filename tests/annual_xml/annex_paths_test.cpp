// The annex archive holds exactly what the screen says, read through the
// handles the program opened: an annex that is a link (or swapped for one
// during the run) is refused naming it, the archiver's failure is a
// refusal naming it, and an archive planted beforehand never stands for
// the annexes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/annual_xml/probe_unit.h"
#include "tests/statements_annual/annual_unit.h"

namespace {

namespace fs = std::filesystem;

fs::path annex_folder(harness::Sandbox& sb) { return sb.drive('C') / "xml" / "12345674"; }

harness::Run archive_option_run(harness::Sandbox& sb) {
  return sb.run_deliverable("fsgy2025", {"x", annual_test::params(12, 2025)}, "A\r0");
}

std::string zip_listing(harness::Sandbox& sb, const fs::path& zip) {
  return sb.run("/usr/bin/unzip", {"-Z1", zip.string()}).stdout_text;
}

struct AnnexUnit {
  harness::Sandbox sb;
  fs::path colleague;
  AnnexUnit() {
    annual_test::lay_unit(sb, 2025);
    fs::create_directories(annex_folder(sb));
    colleague = sb.root() / "colleague";
    harness::write_file(colleague / "private.pdf", "the colleague's own file");
    harness::write_file(annex_folder(sb) / "anexa1.pdf", std::string(3000, 'a'));
  }
};

TEST(AnnexArchive, fsgy2025_AnAnnexThatIsALinkIsRefusedNamingIt) {
  AnnexUnit u;
  fs::create_symlink(u.colleague / "private.pdf", annex_folder(u.sb) / "anexa2.pdf");
  harness::Run r = archive_option_run(u.sb);
  EXPECT_TRUE(annual_xml_test::shown(r, "Fisier C:\\xml\\12345674\\anexa2.pdf refuzat")) << r.last().text();
  EXPECT_TRUE(annual_xml_test::shown(r, "Nu creez arhiva C:\\xml\\12345674\\a25.zip."));
  EXPECT_FALSE(annual_xml_test::shown(r, "Am creat"));
  EXPECT_FALSE(fs::exists(annex_folder(u.sb) / "a25.zip"));
}

TEST(AnnexArchive, fsgy2025_TheArchiversFailureIsARefusalNamingIt) {
  AnnexUnit u;
  u.sb.set_env("ZIP", "/bin/false");
  harness::Run r = archive_option_run(u.sb);
  EXPECT_TRUE(annual_xml_test::shown(r, "Programul zip a esuat (cod 1).")) << r.last().text();
  EXPECT_FALSE(annual_xml_test::shown(r, "Am creat"));
  EXPECT_FALSE(fs::exists(annex_folder(u.sb) / "a25.zip"));
}

// An archive found in place (another's, a planted one) is never added to:
// the archive made holds the annexes read, and nothing else.
TEST(AnnexArchive, fsgy2025_AnArchivePlantedBeforeHoldsOnlyTheAnnexesAfter) {
  AnnexUnit u;
  harness::write_file(u.colleague / "planted.txt", "planted");
  harness::Run z = u.sb.run("/usr/bin/zip", {"-j", "-q", (annex_folder(u.sb) / "a25.zip").string(), (u.colleague / "planted.txt").string()});
  ASSERT_EQ(z.exit_code, 0);
  harness::Run r = archive_option_run(u.sb);
  EXPECT_TRUE(annual_xml_test::shown(r, "Am creat C:\\xml\\12345674\\a25.zip cu:")) << r.last().text();
  EXPECT_EQ(zip_listing(u.sb, annex_folder(u.sb) / "a25.zip"), "anexa1.pdf\n");
}

// The annex swapped for a link to the colleague's file and back while the
// archive is made, 100 runs: the archive, when made, holds the annex's own
// bytes; the colleague's never.
TEST(AnnexArchive, fsgy2025_AnAnnexSwappedDuringTheRunNeverPacksTheColleaguesFile) {
  AnnexUnit u;
  const fs::path annex = annex_folder(u.sb) / "anexa1.pdf", aside = annex_folder(u.sb) / "anexa1.aside";
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    while (!done.load()) {
      if (::rename(annex.c_str(), aside.c_str()) != 0) continue;
      (void)::symlink((u.colleague / "private.pdf").c_str(), annex.c_str());
      std::this_thread::yield();
      (void)::unlink(annex.c_str());
      (void)::rename(aside.c_str(), annex.c_str());
    }
  });
  int made = 0;
  for (int run = 0; run < 100; ++run) {
    harness::Run r = archive_option_run(u.sb);
    const fs::path zip = annex_folder(u.sb) / "a25.zip";
    if (!fs::exists(zip)) continue;
    ++made;
    const harness::Run p = u.sb.run("/usr/bin/unzip", {"-p", zip.string()});
    EXPECT_EQ(p.stdout_text, std::string(3000, 'a')) << "run " << run;
  }
  done = true;
  swapper.join();
  EXPECT_GT(made, 0);
}

}  // namespace
