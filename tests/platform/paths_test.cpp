// Drive letters, separators, names matched without regard to case, and
// programs started with an argument vector.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/harness/harness.h"

namespace {

using namespace harness;

class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"DRIVE_C", "DRIVE_D", "DRIVE_E", "SystemDrive"}) unsetenv(v);
    setenv("HOME", (sb_.root() / "home").c_str(), 1);
  }
  Sandbox sb_;
};

// A name of the system (code page 852) is made in UTF-8 on this machine,
// and read back from a folder in code page 852 when the page holds it; a
// path of this machine keeps its bytes.
TEST_F(Paths, NamesWithRomanianLettersAreUtf8OnThisMachine) {
  setenv("DRIVE_D", (sb_.root() / "d").c_str(), 1);
  const std::string plati = "pl\xC7\xEEi.lst";  // plăţi.lst in code page 852
  EXPECT_EQ(plat::native_path("D:\\" + plati), (sb_.root() / "d").string() + "/pl\xC4\x83\xC5\xA3i.lst");
  EXPECT_EQ(plat::native_path(plati), "pl\xC4\x83\xC5\xA3i.lst");
  const std::string native = (sb_.root() / "d").string() + "/\xC4\x83";
  EXPECT_EQ(plat::native_path(native), native);
  fs::create_directories(sb_.root() / "d");
  for (const std::string name : {"pl\xC4\x83\xC5\xA3i.lst", "x\xE4\xB8\xAD.txt"})
    write_file(sb_.root() / "d" / name, "x");
  std::vector<std::string> names = plat::list_dir("D:\\");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{plati, "x\xE4\xB8\xAD.txt"}));  // the page lacks U+4E2D
  EXPECT_EQ(plat::access_file(("D:\\" + plati).c_str()), 0);
}

TEST_F(Paths, DrivesMapToTheirFolders) {
  setenv("DRIVE_D", (sb_.root() / "d").c_str(), 1);
  struct Case {
    const char* sys;
    std::string want;
  } const cases[] = {
      {"C:\\xml\\123\\a.xml", (sb_.root() / "home").string() + "/xml/123/a.xml"},
      {"d:\\GLX70\\FIRMA\\", (sb_.root() / "d").string() + "/GLX70/FIRMA/"},
      {"E:\\x", "/nonexistent-drive-E/x"},
      {"rel\\dir\\f.txt", "rel/dir/f.txt"},
      {"C:\\\\setari.tvs", (sb_.root() / "home").string() + "//setari.tvs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sys);
    EXPECT_EQ(plat::native_path(c.sys), c.want);
  }
}

TEST_F(Paths, SystemDriveIsCUnlessSet) {
  EXPECT_EQ(plat::system_drive(), 'C');
  setenv("SystemDrive", "d:", 1);
  EXPECT_EQ(plat::system_drive(), 'D');
  // The system drive's folder is the home folder when not mapped.
  EXPECT_EQ(plat::native_path("D:\\a"), (sb_.root() / "home").string() + "/a");
}

TEST_F(Paths, ExistingNamesMatchWithoutRegardToCase) {
  setenv("DRIVE_C", sb_.drive('C').c_str(), 1);
  write_file(sb_.drive('C') / "XML" / "Unit" / "File.Txt", "x");
  EXPECT_EQ(plat::resolve_path("C:\\xml\\UNIT\\file.txt"), (sb_.drive('C') / "XML/Unit/File.Txt").string());
  // A missing name keeps its own case under the folders found.
  EXPECT_EQ(plat::resolve_path("C:\\xml\\unit\\New.txt"), (sb_.drive('C') / "XML/Unit/New.txt").string());
  EXPECT_EQ(plat::access_file("c:\\Xml\\unit\\FILE.TXT"), 0);
  EXPECT_EQ(plat::access_file("c:\\Xml\\unit\\other.TXT"), -1);
}

TEST_F(Paths, ProgramsStartWithAnArgumentVectorAndAreWaitedFor) {
  setenv("DRIVE_C", sb_.drive('C').c_str(), 1);
  fs::path stub = sb_.drive('C') / "prog" / "STUB";
  write_file(stub, "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$(dirname \"$0\")/log\"\nexit 7\n");
  ::chmod(stub.c_str(), 0755);
  // Quotes, semicolons and blanks reach the program as they are: no shell.
  int rc = plat::run_program({"C:\\PROG\\stub.exe", "C", "a b;echo x", "$HOME"});
  EXPECT_EQ(rc, 7);
  EXPECT_EQ(read_file(sb_.drive('C') / "prog" / "log"), "[C]\n[a b;echo x]\n[$HOME]\n");
  EXPECT_EQ(plat::run_program({"C:\\PROG\\missing", "x"}), -1);
}

}  // namespace
