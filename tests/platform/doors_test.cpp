// Every door of the file layer goes through the one path rule: the lock
// folder and its files set on their handles and given the unit folder's
// rights, a new file's rights from the umask and its folder, a path of no
// drive walked from the root with no link, a handed folder used only when
// it is the folder it names.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "tests/harness/harness.h"

namespace doors_test {

namespace fs = std::filesystem;

// A folder of its own under /tmp, removed at the end.
struct Base {
  fs::path path;
  Base() {
    char t[] = "/tmp/doorsXXXXXX";
    path = ::mkdtemp(t);
    ::chmod(path.c_str(), 0755);
  }
  ~Base() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

struct Mask {
  mode_t old;
  explicit Mask(mode_t m) : old(::umask(m)) {}
  ~Mask() { ::umask(old); }
};

mode_t rights(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

void put(const fs::path& p, const std::string& text) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << p;
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

// The lock folder and its files take the unit folder's rights, whatever the
// umask: the group writes them only where it writes the unit, and the
// others never; one made earlier with more rights is brought to them.
TEST(Doors, TheLockFolderFollowsTheUnitFoldersRights) {
  struct Case {
    mode_t unit;
    mode_t claims;  // worked out from the unit's rights
    mode_t lock;
  } const cases[] = {
      {02770, 02770, 0660},
      {02750, 02750, 0640},
      {02775, 02775, 0664},
      {0700, 02700, 0600},
  };
  for (mode_t mask : {mode_t{077}, mode_t{022}, mode_t{002}}) {
    for (const Case& c : cases) {
      for (bool earlier : {false, true}) {
        SCOPED_TRACE(std::to_string(c.unit) + " umask " + std::to_string(mask) + (earlier ? " earlier 0777" : ""));
        Mask m(mask);
        Base b;
        const fs::path unit = b.path / "DEMO";
        fs::create_directory(unit);
        ASSERT_EQ(::chmod(unit.c_str(), c.unit), 0);
        if (earlier) {
          fs::create_directory(unit / ".claims");
          ASSERT_EQ(::chmod((unit / ".claims").c_str(), 0777), 0);
        }
        ASSERT_TRUE(plat::hold_key(unit.c_str(), "UNIT-DEMO", plat::Hold::reader)) << std::strerror(errno);
        EXPECT_EQ(rights(unit / ".claims"), c.claims);
        EXPECT_EQ(rights(unit / ".claims" / "UNIT-DEMO"), c.lock);
        plat::release_key(unit.c_str(), "UNIT-DEMO");
      }
    }
  }
}

// The lock folder swapped for a link to a private folder, before the hold
// and while holds are taken (a few hundred here; the long series is run by
// hand): the private folder keeps its rights and gets nothing.
TEST(Doors, ALockFolderSwappedForALinkChangesNothingBehindIt) {
  Base b;
  const fs::path unit = b.path / "DEMO", own = b.path / "private", claims = unit / ".claims";
  fs::create_directory(unit);
  ::chmod(unit.c_str(), 02775);
  fs::create_directory(own);
  ::chmod(own.c_str(), 0700);
  put(own / "notes", "mine");
  fs::create_directory_symlink(own, claims);
  errno = 0;
  EXPECT_FALSE(plat::hold_key(unit.c_str(), "UNIT-DEMO", plat::Hold::writer));
  EXPECT_EQ(errno, plat::kNotAPlainFile);
  fs::remove(claims);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop) {
      std::error_code ignored;
      fs::remove_all(claims, ignored);
      (void)::symlink(own.c_str(), claims.c_str());
      std::this_thread::yield();
      (void)::unlink(claims.c_str());
    }
  });
  for (int i = 0; i < 300; ++i) {
    if (plat::hold_key(unit.c_str(), "UNIT-DEMO", plat::Hold::reader)) plat::release_key(unit.c_str(), "UNIT-DEMO");
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(rights(own), 0700u);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(own)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"notes"});
  EXPECT_EQ(rights(own / "notes"), 0600u);
}

// A new file's rights come from the umask and its folder's group, never
// from a file that stood at its name (set-id and writable by all, or
// another user's): no file the layer writes is writable by the others or
// set-id.
TEST(Doors, ANewFilesRightsComeFromTheUmaskAndItsFolder) {
  struct Case {
    mode_t mask;
    mode_t folder;
    mode_t want;  // 0666 less the umask and the others' write; the group's as the owner's in a shared folder
  } const cases[] = {
      {077, 0755, 0600}, {022, 0755, 0644}, {002, 0755, 0664},
      {077, 02770, 0660}, {022, 02770, 0664}, {002, 02770, 0664},
  };
  enum class Before { none, own_6777, own_0666, others_6777 };
  for (const Case& c : cases) {
    for (Before before : {Before::none, Before::own_6777, Before::own_0666, Before::others_6777}) {
      if (before == Before::others_6777 && ::geteuid() != 0) continue;
      for (bool output : {true, false}) {
        SCOPED_TRACE("umask " + std::to_string(c.mask) + " folder " + std::to_string(c.folder) + " before " +
                     std::to_string(static_cast<int>(before)) + (output ? " output" : " open_file"));
        Base b;
        const fs::path folder = b.path / "xml", file = folder / "394_0126.XML";
        fs::create_directory(folder);
        ::chmod(folder.c_str(), c.folder);
        if (before != Before::none) {
          put(file, "theirs");
          if (before == Before::others_6777) {
            ASSERT_EQ(::chown(file.c_str(), 4001, 4001), 0);
          }
          ::chmod(file.c_str(), before == Before::own_0666 ? 0666 : 06777);
        }
        Mask m(c.mask);
        if (output) {
          const int h = plat::open_output(file.c_str(), false);
          ASSERT_GT(h, 0) << std::strerror(errno);
          plat::write_fully(h, "new", 3);
          ASSERT_EQ(plat::close_output(h), 0);
        } else {
          const int h = plat::open_file(file.c_str(), plat::kWriteOnly | plat::kCreate | plat::kTruncate);
          ASSERT_GT(h, 0) << std::strerror(errno);
          ::close(h);
        }
        EXPECT_EQ(rights(file), c.want);
        struct stat st {};
        ::lstat(file.c_str(), &st);
        EXPECT_EQ(st.st_uid, ::geteuid());
      }
    }
  }
}

// A path of no drive (a data folder of this machine, the generator's
// target), absolute or relative, is walked from the root with no link at
// any folder: a link at an upper folder is refused and named, nothing
// read or written behind it; a ".." is walked as a folder up.
TEST(Doors, APathOfNoDriveFollowsNoLinkAtAnyFolder) {
  Base b;
  const fs::path shared = b.path / "shared", other = b.path / "other" / "GLX70";
  fs::create_directories(shared / "real" / "DEMO");
  fs::create_directories(other / "DEMO");
  put(other / "DEMO" / "ANTEDEMO.BAL", "private");
  fs::create_directory_symlink(other, shared / "GLX70");
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  struct Case {
    const char* what;
    std::string path;
    bool relative;
    bool refused;
  } const cases[] = {
      {"absolute, a link above", (shared / "GLX70" / "DEMO" / "ANTEDEMO.BAL").string(), false, true},
      {"relative, a link above", "shared/GLX70/DEMO/ANTEDEMO.BAL", true, true},
      {"relative, through ..", "shared/real/../real/DEMO/ANTEDEMO.BAL", true, false},
      {"absolute, no link", (shared / "real" / "DEMO" / "ANTEDEMO.BAL").string(), false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = c.path + ".d" + std::to_string(++n);
    if (c.relative) {
      ASSERT_EQ(::chdir(b.path.c_str()), 0);
    }
    errno = 0;
    const int h = plat::open_file(c.path.c_str(), plat::kWriteOnly | plat::kCreate | plat::kTruncate);
    const int e = errno;
    const std::string refused = plat::refused_folder();
    if (h > 0) ::close(h);
    errno = 0;
    const int made = plat::make_dir(folder.c_str());
    const int made_errno = errno;
    ASSERT_EQ(::chdir(cwd), 0);
    if (c.refused) {
      EXPECT_LT(h, 0);
      EXPECT_EQ(e, plat::kNotAPlainFile);
      EXPECT_EQ(refused, (shared / "GLX70").string());
      EXPECT_NE(made, 0);
      EXPECT_EQ(made_errno, plat::paths::kLinkedFolder);
    } else {
      EXPECT_GT(h, 0) << std::strerror(e);
      EXPECT_EQ(made, 0);
    }
  }
  EXPECT_EQ(fs::file_size(other / "DEMO" / "ANTEDEMO.BAL"), 7u);
  EXPECT_EQ(std::distance(fs::directory_iterator(other / "DEMO"), fs::directory_iterator{}), 1);
}

// A folder handed on by the starting program (SUITE_FOLDERS) is used only
// when its handle is the folder it names: a handle of another folder under
// that name refuses the folder, naming it, and nothing is written in
// either. Seen from a run of this test program of its own.
TEST(Doors, AHandedFolderIsUsedOnlyWhenItIsTheFolderItNames) {
  if (const char* file = std::getenv("DOORS_HANDED_FILE")) {
    const int h = plat::open_file(file, plat::kWriteOnly | plat::kCreate | plat::kTruncate);
    const std::string named = plat::refused_folder();
    std::_Exit(h > 0 ? 0 : errno == plat::kNotAPlainFile && named == std::getenv("DOORS_HANDED_NAMED") ? 10 : 11);
  }
  Base b;
  const fs::path named = b.path / "xml", other = b.path / "elsewhere";
  fs::create_directory(named);
  fs::create_directory(other);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  auto run = [&](const fs::path& handed) {
    const int fd = ::open(handed.c_str(), O_PATH | O_DIRECTORY);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("SUITE_FOLDERS", (std::to_string(fd) + ":" + named.string()).c_str(), 1);
      ::setenv("DOORS_HANDED_FILE", (named / "205_2026.xml").c_str(), 1);
      ::setenv("DOORS_HANDED_NAMED", named.c_str(), 1);
      ::execl(self.c_str(), self.c_str(), "--gtest_filter=Doors.AHandedFolderIsUsedOnlyWhenItIsTheFolderItNames",
              nullptr);
      ::_exit(99);
    }
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run(other), 10);
  EXPECT_FALSE(fs::exists(other / "205_2026.xml"));
  EXPECT_FALSE(fs::exists(named / "205_2026.xml"));
  EXPECT_EQ(run(named), 0);
  EXPECT_TRUE(fs::exists(named / "205_2026.xml"));
}

// One rule at an output's name: a link, a FIFO or a folder there is
// refused, named, and stays as it was; the file a link leads to is
// untouched.
TEST(Doors, ALinkOrFifoAtAnOutputsNameIsRefused) {
  Base b;
  const fs::path folder = b.path / "xml", target = b.path / "private";
  fs::create_directory(folder);
  put(target, "private");
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> lay;
  } const cases[] = {
      {"a link", [&](const fs::path& p) { fs::create_symlink(target, p); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
  };
  ::alarm(20);  // a wait is a failure, not a stuck test
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path out = folder / (std::string("D406_") + c.what[2] + ".xml");
    c.lay(out);
    EXPECT_TRUE(plat::not_a_file_at(out.c_str()));
    errno = 0;
    EXPECT_LT(plat::open_output(out.c_str(), false), 0);
    EXPECT_EQ(errno, plat::kNotAPlainFile);
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(out)));
  }
  ::alarm(0);
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "private");
}

// A chain's copy swapped for a link (to another's file) or given a second
// name before the chain's end never takes the file's name: the end is
// refused, the file and what the link leads to stay as they were.
TEST(Doors, AChainsCopySwappedBeforeItsEndNeverTakesTheFilesName) {
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a second name");
    Base b;
    const fs::path folder = b.path / "xml", file = folder / "406_0126.xml", theirs = b.path / "theirs.xml";
    fs::create_directory(folder);
    put(file, "earlier");
    put(theirs, "theirs");
    ASSERT_EQ(plat::begin_chain(file.c_str()), 0) << std::strerror(errno);
    const fs::path copy = std::getenv("SUITE_CHAIN_COPY");
    fs::remove(copy);
    if (link)
      fs::create_symlink(theirs, copy);
    else
      fs::create_hard_link(theirs, copy);
    errno = 0;
    EXPECT_NE(plat::end_chain(true), 0);
    EXPECT_EQ(errno, plat::kNotAPlainFile);
    std::ifstream in(file), other(theirs);
    std::string kept, text;
    std::getline(in, kept);
    std::getline(other, text);
    EXPECT_EQ(kept, "earlier");
    EXPECT_EQ(text, "theirs");
    EXPECT_FALSE(fs::is_symlink(file));
    plat::release_key(folder.c_str(), "406_0126.xml");
  }
}

}  // namespace doors_test
