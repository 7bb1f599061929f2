// The hub validates the file it names: a declaration that is a link, or a
// folder of its path that is one, is refused naming it, and one swapped
// for a link during the run is never what the validator reads; no verdict
// or PDF of another file is made.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/declarations/hub_unit.h"

namespace {

using namespace hub_test;
using harness::Sandbox;

// The month's D406 (valid) and a colleague's private one of errors.
struct LinkedUnit {
  Sandbox sb;
  fs::path file, colleague;
  LinkedUnit() {
    lay_unit(sb);
    file = xml_dir(sb) / "406_0326.xml";
    harness::write_file(file, valid_d406());
    colleague = sb.root() / "colleague";
    std::string other = valid_d406();
    other.replace(other.find("<SoftwareVersion>"), 0, "<Bogus>1</Bogus>");
    harness::write_file(colleague / "406_0326.xml", other);
  }
  harness::Run validate() { return sb.run_deliverable("dchubk26", {"x", params(3)}, "P10"); }
  // Nothing but the colleague's own file in the colleague's folder.
  void expect_colleague_untouched() {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(colleague)) n += e.is_regular_file() || e.is_symlink();
    EXPECT_EQ(n, 1u);
  }
};

TEST(HubPaths, ADeclarationThatIsALinkIsRefusedNamingIt) {
  LinkedUnit u;
  fs::remove(u.file);
  fs::create_symlink(u.colleague / "406_0326.xml", u.file);
  harness::Run r = u.validate();
  EXPECT_TRUE(shown(r, "Fisier C:\\XML\\12345674\\406_0326.xml refuzat")) << r.last().text();
  EXPECT_FALSE(shown(r, "Validarea a gasit erori"));
  EXPECT_FALSE(shown(r, "Validare fara erori"));
  u.expect_colleague_untouched();
}

// The declaration folder, or the folder above it, a link to the
// colleague's: refused naming the link; nothing made there.
TEST(HubPaths, AFolderOfThePathThatIsALinkIsRefusedNamingIt) {
  for (const char* level : {"12345674", "XML"}) {
    SCOPED_TRACE(level);
    LinkedUnit u;
    const fs::path at = std::string(level) == "XML" ? xml_dir(u.sb).parent_path() : xml_dir(u.sb);
    const fs::path target = std::string(level) == "XML" ? u.colleague.parent_path() / "colleague-xml" : u.colleague;
    if (std::string(level) == "XML") {
      fs::create_directories(target);
      fs::create_directory_symlink(u.colleague, target / "12345674");
    }
    fs::rename(at, u.sb.root() / "aside");
    fs::create_directory_symlink(target, at);
    harness::Run r = u.validate();
    // The link's folder named (the line breaks inside the long path).
    EXPECT_TRUE(shown(r, "Fisier C:\\XML\\12345674\\406_0326.xml refuzat: directorul")) << r.last().text();
    EXPECT_TRUE(shown(r, "/drive_c/" + at.lexically_relative(u.sb.drive('C')).string() + " este o legatura"));
    EXPECT_FALSE(shown(r, "Validarea a gasit erori"));
    u.expect_colleague_untouched();
  }
}

// The declaration swapped for a link to the colleague's file and back
// while the hub runs, 100 runs: each verdict and PDF is of the office's
// own file (which has no errors), or the file is refused.
TEST(HubPaths, ADeclarationSwappedDuringTheRunIsNeverTheOneValidated) {
  LinkedUnit u;
  const fs::path aside = xml_dir(u.sb) / "406_0326.aside";
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    while (!done.load()) {
      if (::rename(u.file.c_str(), aside.c_str()) != 0) continue;
      (void)::symlink((u.colleague / "406_0326.xml").c_str(), u.file.c_str());
      std::this_thread::yield();
      (void)::unlink(u.file.c_str());
      (void)::rename(aside.c_str(), u.file.c_str());
    }
  });
  int validated = 0;
  for (int run = 0; run < 100; ++run) {
    harness::Run r = u.validate();
    EXPECT_FALSE(shown(r, "Validarea a gasit erori")) << "run " << run << "\n" << r.last().text();
    validated += shown(r, "Validare fara erori");
  }
  done = true;
  swapper.join();
  EXPECT_GT(validated, 0);
  u.expect_colleague_untouched();
}

}  // namespace
