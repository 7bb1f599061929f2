// Paths resolved from the drive's folder down: a link at any folder of a
// path is refused for every use (read, write, output, removal, rename,
// folder, listing, hold), a folder swapped for a link during a run leads
// nowhere else, a file of several names is never written in place, folders
// are made as files are, and a reader who may not write holds nothing.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "tests/harness/harness.h"

namespace {

using namespace harness;

class Beneath : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DRIVE_C", sb_.drive('C').c_str(), 1);
    outside_ = sb_.root() / "colleague";
    fs::create_directories(outside_);
  }
  void TearDown() override { unsetenv("DRIVE_C"); }
  // Nothing was made, changed or removed in the colleague's folder.
  void expect_outside_untouched(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(outside_)) found.push_back(e.path().lexically_relative(outside_).string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names);
  }
  Sandbox sb_;
  fs::path outside_;
};

// A link in place of each folder of C:\<case>\xml\unit\f.txt (the link
// leading to a copy of the tree at the colleague's): every use of the path
// is refused with kNotAPlainFile, the refusal names the link, and nothing
// at the colleague's is read, written or removed.
TEST_F(Beneath, ALinkAtAnyFolderIsRefusedForEveryUse) {
  const std::vector<std::string> folders = {"top", "xml", "unit"};
  for (size_t linked = 0; linked < folders.size(); ++linked) {
    const std::string top = "case" + std::to_string(linked);
    SCOPED_TRACE(top + " linked at " + folders[linked]);
    fs::path real = sb_.drive('C') / top / "xml" / "unit";
    write_file(real / "f.txt", "ours");
    fs::path there = outside_ / top / "xml" / "unit";
    write_file(there / "f.txt", "theirs");
    // The folder at the level replaced by a link to the colleague's.
    fs::path at = sb_.drive('C') / top;
    fs::path target = outside_ / top;
    for (size_t i = 1; i <= linked; ++i) {
      at /= folders[i];
      target /= folders[i];
    }
    fs::rename(at, at.string() + ".aside");
    fs::create_directory_symlink(target, at);
    const std::string sys = "C:\\" + top + "\\xml\\unit\\";
    const std::string file = sys + "f.txt";

    errno = 0;
    EXPECT_EQ(plat::open_file(file.c_str(), plat::kReadOnly), -1);
    EXPECT_EQ(errno, plat::kNotAPlainFile);
    EXPECT_EQ(plat::refused_folder(), at.string());
    EXPECT_EQ(plat::open_file(file.c_str(), plat::kWriteOnly | plat::kCreate | plat::kTruncate), -1);
    EXPECT_EQ(plat::open_file((sys + "new.txt").c_str(), plat::kWriteOnly | plat::kCreate), -1);
    EXPECT_EQ(plat::open_output(file.c_str(), false), -1);
    EXPECT_EQ(plat::open_output(file.c_str(), true), -1);
    EXPECT_NE(plat::unlink_file(file.c_str()), 0);
    EXPECT_NE(plat::rename_file(file.c_str(), (sys + "g.txt").c_str()), 0);
    EXPECT_NE(plat::make_dir((sys + "sub").c_str()), 0);
    EXPECT_TRUE(plat::list_dir(sys.c_str()).empty());
    EXPECT_NE(plat::access_file(file.c_str()), 0);
    EXPECT_FALSE(plat::hold_key(sys.c_str(), "UNIT-DEMO", plat::Hold::writer));
    EXPECT_FALSE(plat::hold_key(sys.c_str(), "UNIT-DEMO", plat::Hold::reader));
    EXPECT_TRUE(plat::is_link(sys.c_str()));
    EXPECT_EQ(read_file(there / "f.txt"), "theirs");
    EXPECT_EQ(fs::directory_iterator(there) == fs::directory_iterator(), false);
    EXPECT_EQ(std::distance(fs::directory_iterator(there), fs::directory_iterator()), 1);
    EXPECT_EQ(read_file(fs::path(at.string() + ".aside") / fs::path(real).lexically_relative(at) / "f.txt"), "ours");
  }
}

// A link at the file itself: read or written, never followed.
TEST_F(Beneath, ALinkAtTheFileIsNeverFollowed) {
  write_file(outside_ / "private.xml", "theirs");
  fs::create_directories(sb_.drive('C') / "xml");
  fs::create_symlink(outside_ / "private.xml", sb_.drive('C') / "xml" / "406_0126.xml");
  EXPECT_EQ(plat::open_file("C:\\xml\\406_0126.xml", plat::kReadOnly), -1);
  EXPECT_EQ(errno, plat::kNotAPlainFile);
  EXPECT_EQ(plat::open_file("C:\\xml\\406_0126.xml", plat::kWriteOnly | plat::kAppend), -1);
  EXPECT_EQ(read_file(outside_ / "private.xml"), "theirs");
}

// A folder swapped for a link to the colleague's, and back, again and
// again while files are written in it, each in a folder found anew (100
// of them): every write lands in the office's folder or is refused, none
// at the colleague's.
TEST_F(Beneath, AFolderSwappedForALinkDuringWritesLeadsNowhereElse) {
  constexpr int kRounds = 100;
  const fs::path work = sb_.drive('C') / "work";
  fs::create_directories(work);
  std::atomic<int> round{-1};
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    while (!done.load()) {
      const int r = round.load();
      if (r < 0) continue;
      const fs::path folder = work / ("s" + std::to_string(r)), aside = work / ("s" + std::to_string(r) + ".aside");
      if (::rename(folder.c_str(), aside.c_str()) != 0) continue;
      (void)::symlink(outside_.c_str(), folder.c_str());
      std::this_thread::yield();
      (void)::unlink(folder.c_str());
      (void)::rename(aside.c_str(), folder.c_str());
    }
  });
  int written = 0;
  for (int r = 0; r < kRounds; ++r) {
    fs::create_directories(work / ("s" + std::to_string(r)));
    round = r;
    const std::string sys = "C:\\work\\s" + std::to_string(r) + "\\L.LST";
    const int h = plat::open_output(sys.c_str(), false);
    if (h < 0) continue;
    const bool whole = plat::write_fully(h, "listing", 7) == 7;
    if (plat::close_output(h) == 0 && whole) ++written;
    const int again = plat::open_file(sys.c_str(), plat::kWriteOnly | plat::kCreate | plat::kTruncate);
    if (again >= 0) ::close(again);
  }
  done = true;
  swapper.join();
  expect_outside_untouched({});
  int found = 0;
  for (int r = 0; r < kRounds; ++r) {
    const fs::path f = work / ("s" + std::to_string(r)) / "L.LST";
    const fs::path g = work / ("s" + std::to_string(r) + ".aside") / "L.LST";
    found += fs::exists(f) || fs::exists(g);
  }
  EXPECT_GE(found, written);
  EXPECT_GT(written, 0);
}

// A listing or work file that is a second name of another file (the
// chart of accounts, a colleague's file): made anew, the other file
// unchanged; appended to or written in place, refused.
TEST_F(Beneath, AFileOfSeveralNamesIsNeverWrittenInPlace) {
  const fs::path unit = sb_.drive('C') / "GLX70";
  write_file(unit / "26CONT00.BAL", "chart of accounts");
  struct Case {
    const char* name;
    int flags;
    bool made_anew;
  } const cases[] = {
      {"L.LST", plat::kWriteOnly | plat::kCreate | plat::kTruncate, true},
      {"MANEVRA.MAN", plat::kReadWrite | plat::kCreate | plat::kTruncate | plat::kBinary, true},
      {"A.LST", plat::kWriteOnly | plat::kCreate | plat::kAppend, false},
      {"B.LST", plat::kReadWrite, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::link((unit / "26CONT00.BAL").c_str(), (unit / c.name).c_str()), 0);
    const int h = plat::open_file((std::string("C:\\GLX70\\") + c.name).c_str(), c.flags);
    EXPECT_EQ(h >= 0, c.made_anew);
    if (h >= 0) {
      EXPECT_EQ(plat::write_fully(h, "listing", 7), 7u);
      ::close(h);
      EXPECT_EQ(read_file(unit / c.name), "listing");
      EXPECT_EQ(fs::hard_link_count(unit / c.name), 1u);
    } else {
      EXPECT_EQ(errno, plat::kNotAPlainFile);
      ::unlink((unit / c.name).c_str());
    }
    EXPECT_EQ(read_file(unit / "26CONT00.BAL"), "chart of accounts");
  }
}

// Folders are made as files are: the rights the umask leaves; in a folder
// its group may write, the group's rights those of the owner and setgid.
TEST_F(Beneath, FoldersFollowTheUmaskAndTheGroupAsFilesDo) {
  struct Case {
    mode_t umask, parent, want;
  } const cases[] = {
      {022, 0755, 0755}, {077, 0755, 0700},   {027, 0755, 0750},
      {077, 02770, 02770}, {027, 02775, 02770}, {002, 02775, 02775},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string parent = "p" + std::to_string(n++);
    SCOPED_TRACE(parent);
    fs::create_directories(sb_.drive('C') / parent);
    ::chmod((sb_.drive('C') / parent).c_str(), c.parent);
    const mode_t before = ::umask(c.umask);
    const int rc = plat::make_dir(("C:\\" + parent + "\\new").c_str());
    ::umask(before);
    ASSERT_EQ(rc, 0);
    struct stat st;
    ASSERT_EQ(::stat((sb_.drive('C') / parent / "new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.want);
  }
}

// A user who may only read the unit's folder holds nothing that keeps a
// writer out, where the lock file is there to be opened for reading: its
// reader's hold takes no lock; a writer's hold, and a file it would make
// there, are refused for its missing right (EACCES). Needs another user to
// be: run as the superuser only.
TEST_F(Beneath, AReaderWithoutTheRightToWriteHoldsNothingThatBlocksWriters) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to act as another user";
  const fs::path unit = sb_.drive('C') / "GLX70";
  fs::create_directories(unit);
  ::chmod(sb_.root().c_str(), 0755);
  ::chmod(sb_.drive('C').c_str(), 0755);
  ::chmod(unit.c_str(), 0755);
  // The office has held the unit before: its lock file is there, readable.
  ASSERT_TRUE(plat::hold_key("C:\\GLX70\\", "UNIT-DEMO", plat::Hold::reader));
  plat::release_key("C:\\GLX70\\", "UNIT-DEMO");
  ::chmod((unit / ".claims").c_str(), 02755);
  ::chmod((unit / ".claims" / "UNIT-DEMO").c_str(), 0644);
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    // A changed user makes the process undumpable, which hides its own
    // /proc/self/fd from it: a user's program never changes user.
    (void)::prctl(PR_SET_DUMPABLE, 1);
    const bool held = plat::hold_key("C:\\GLX70\\", "UNIT-DEMO", plat::Hold::reader);
    errno = 0;
    const bool wrote = plat::hold_key("C:\\GLX70\\", "UNIT-OTHER", plat::Hold::writer);
    const int refused = errno;
    const int created = plat::open_file("C:\\GLX70\\L.LST", plat::kWriteOnly | plat::kCreate);
    const int create_refused = errno;
    char c = 'r';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    ::_exit(!held ? 1
            : wrote || refused != EACCES   ? 2
            : created >= 0 || create_refused != EACCES ? 3
                                                         : 0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The reader runs: a writer of the office takes the unit all the same.
  EXPECT_TRUE(plat::hold_key("C:\\GLX70\\", "UNIT-DEMO", plat::Hold::writer));
  plat::release_key("C:\\GLX70\\", "UNIT-DEMO");
  (void)!::write(go[1], "x", 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

}  // namespace
