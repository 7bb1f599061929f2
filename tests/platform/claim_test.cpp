// One writer of a file at a time: a claim is an advisory lock that follows
// the file when a whole-file write replaces it, and every whole-file write
// goes through a temporary of its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/fileio.h"
#include "tests/harness/harness.h"
#include "tests/harness/writer_lock.h"

namespace {

using namespace harness;

bool locked_by_another(const fs::path& file) {
  try {
    WriterLock probe(file);
    return false;
  } catch (const std::runtime_error&) {
    return true;
  }
}

// Writes the bytes as the whole file through an output; 0 or -1.
int replace_whole(const fs::path& file, const std::string& bytes) {
  int h = plat::open_output(file.c_str(), false);
  if (h <= 0) return -1;
  plat::write_fully(h, bytes.data(), bytes.size());
  return plat::close_output(h);
}

// The blocks of a file replaced are freed by a process of their own: the
// program's handle is closed when the call returns, and that process keeps
// nothing else the program held (a claim the program lets go is free at
// once, for the next program).
TEST(Claim, AReplacedFileIsClosedApartHoldingNothingElse) {
  Sandbox sb;
  const fs::path old = sb.drive('C') / "OLD.BAL";
  write_file(old, std::string(plat::kApartFrom + (1 << 20), 'x'));  // large enough to be freed apart
  const fs::path kept = sb.drive('C') / "R.BAL";
  write_file(kept, "r");
  ASSERT_TRUE(plat::claim_file(kept.c_str()));
  const int h = plat::open_replaced(old.c_str());
  ASSERT_GE(h, 0);
  fs::remove(old);
  plat::close_in_background(&h, 1);
  errno = 0;
  EXPECT_EQ(::fcntl(h, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_TRUE(locked_by_another(kept));
  plat::release_file(kept.c_str());
  EXPECT_FALSE(locked_by_another(kept));
  EXPECT_EQ(plat::open_replaced((sb.drive('C') / "NONE.BAL").c_str()), -1);
}

// A chain's file replaces the earlier one by two renames (the earlier one
// moved aside first): the earlier one is never lost in between, as a chain
// stopped there leaves it aside and the next chain puts it back; a chain
// that ends well leaves nothing beside its file.
TEST(Claim, AChainsFileReplacesTheEarlierOneAndPutsBackOneLeftAside) {
  Sandbox sb;
  const fs::path file = sb.drive('C') / "406_0126.xml";
  // A pid no process has (above the system's largest).
  const fs::path aside = sb.drive('C') / "406_0126.xml.old-99999999";
  write_file(aside, "earlier");
  ASSERT_EQ(plat::begin_chain(file.c_str(), true), 0);
  EXPECT_EQ(read_file(file), "earlier");
  EXPECT_FALSE(fs::exists(aside));
  const char* copy = std::getenv("SUITE_CHAIN_COPY");
  ASSERT_NE(copy, nullptr);
  write_file(copy, "new");
  ASSERT_EQ(plat::end_chain(true), 0);
  EXPECT_EQ(read_file(file), "new");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(sb.drive('C')))
    if (e.path().filename().string().rfind("406_0126.xml", 0) == 0) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"406_0126.xml"});
}

// Pages of the file held in the system's cache.
size_t cached_pages(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
  const auto size = static_cast<size_t>(st.st_size), page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  void* m = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (m == MAP_FAILED) return 0;
  std::vector<unsigned char> in((size + page - 1) / page);
  size_t n = 0;
  if (::mincore(m, size, in.data()) == 0)
    for (unsigned char c : in) n += c & 1;
  ::munmap(m, size);
  return n;
}

// A chain that begins its file anew never reads the earlier one again: the
// memory caching it is let go, by a process of its own, and the file stays
// as it was until the chain's end replaces it.
TEST(Claim, AChainBegunAnewLetsGoOfTheEarlierFilesCacheAndKeepsIt) {
  Sandbox sb;
  const fs::path file = sb.drive('C') / "406_0126.xml";
  std::string earlier(6 << 20, 'e');
  for (size_t at = 0; at < earlier.size(); at += 4096) earlier[at] = static_cast<char>('a' + at / 4096 % 26);
  write_file(file, earlier);
  ::sync();
  EXPECT_EQ(read_file(file), earlier);  // cached whole
  ASSERT_GT(cached_pages(file), 0u);
  // The process that lets go of the cache is adopted here and waited for.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  ASSERT_EQ(plat::begin_chain(file.c_str(), true), 0);
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  struct statfs fs_info;
  const bool in_memory_only = ::statfs(file.c_str(), &fs_info) == 0 && fs_info.f_type == 0x01021994;  // tmpfs
  if (!in_memory_only) {
    EXPECT_EQ(cached_pages(file), 0u);
  }
  ASSERT_EQ(plat::end_chain(false), 0);
  EXPECT_EQ(read_file(file), earlier);
}

TEST(Claim, FollowsTheFileItsOwnWriteReplaces) {
  Sandbox sb;
  const fs::path file = sb.drive('C') / "R.BAL";
  write_file(file, "old");
  ASSERT_TRUE(plat::claim_file(file.c_str()));
  EXPECT_TRUE(locked_by_another(file));
  ASSERT_EQ(replace_whole(file, "new"), 0);
  EXPECT_EQ(read_file(file), "new");
  // The file under the name now is the new one, and it is still claimed.
  EXPECT_TRUE(locked_by_another(file));
  plat::release_file(file.c_str());
  EXPECT_FALSE(locked_by_another(file));
}

// A file replaced by a rename of the program's own: the claim moves to the
// new file and hands back the replaced one's handle, unlocked, for its
// blocks to be freed apart; a file not replaced keeps its claim as it was.
TEST(Claim, MovesToTheFileARenamePutInPlace) {
  Sandbox sb;
  const fs::path file = sb.drive('C') / "R.BAL";
  write_file(file, "old");
  ASSERT_TRUE(plat::claim_file(file.c_str()));
  EXPECT_EQ(plat::move_claim(file.c_str()), -1);
  EXPECT_TRUE(locked_by_another(file));
  const fs::path fresh = sb.drive('C') / "R.BAL.new";
  write_file(fresh, "new");
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const ino_t old_inode = st.st_ino;
  fs::rename(fresh, file);
  const int replaced = plat::move_claim(file.c_str());
  ASSERT_GE(replaced, 0);
  ASSERT_EQ(::fstat(replaced, &st), 0);
  EXPECT_EQ(st.st_ino, old_inode);
  // Unlocked: another handle on the replaced file takes its lock.
  const int other = ::open(("/proc/self/fd/" + std::to_string(replaced)).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  ::close(replaced);
  EXPECT_TRUE(locked_by_another(file));
  plat::release_file(file.c_str());
  EXPECT_FALSE(locked_by_another(file));
  EXPECT_EQ(plat::move_claim(file.c_str()), -1);  // none held
}

TEST(Claim, AFileClaimedElsewhereIsNotWritten) {
  Sandbox sb;
  const fs::path file = sb.drive('C') / "R.BAL";
  write_file(file, "old");
  {
    WriterLock other(file);
    EXPECT_FALSE(plat::claim_file(file.c_str()));
    errno = 0;
    EXPECT_EQ(plat::open_output(file.c_str(), false), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(plat::open_output(file.c_str(), true), -1);
  }
  EXPECT_EQ(read_file(file), "old");
  // Free again, and a write lets go of it when it ends.
  ASSERT_EQ(replace_whole(file, "new"), 0);
  EXPECT_FALSE(locked_by_another(file));
}

// Two writes of one file at once each have their own temporary: neither
// sees the other's bytes, and the one closed last is the file, whole.
TEST(Claim, TwoOutputsOfOneFileNeverShareATemporary) {
  Sandbox sb;
  const fs::path file = sb.drive('C') / "D.XML";
  int a = plat::open_output(file.c_str(), false);
  ASSERT_GT(a, 0);
  plat::write_fully(a, "first", 5);
  // The second writer of the same process: its claim is the first's.
  int b = plat::open_output(file.c_str(), false);
  ASSERT_GT(b, 0);
  plat::write_fully(b, "second", 6);
  EXPECT_EQ(plat::close_output(a), 0);
  EXPECT_EQ(read_file(file), "first");
  EXPECT_EQ(plat::close_output(b), 0);
  EXPECT_EQ(read_file(file), "second");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

// A program started with its input closed gets descriptor 0 for its first
// output: that output is tracked like any other and put back when dropped.
TEST(Claim, AnOutputOnDescriptorZeroIsPutBack) {
  Sandbox sb;
  const fs::path file = sb.drive('C') / "D.XML";
  write_file(file, "old");
  // Claimed first, so that the output's own open is the one to take 0.
  ASSERT_TRUE(plat::claim_file(file.c_str()));
  int saved = ::dup(0);
  ASSERT_GE(saved, 0);
  ::close(0);
  int h = plat::open_output(file.c_str(), true);
  bool tracked = plat::is_output(h);
  if (h >= 0) {
    plat::write_fully(h, "added", 5);
    plat::discard_output(h);
  }
  ::dup2(saved, 0);
  ::close(saved);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(tracked);
  EXPECT_EQ(read_file(file), "old");
  plat::release_file(file.c_str());
}

// ---- holds on a folder's keys ----

// The lock file a key of the folder is held on.
fs::path key_lock(const fs::path& folder, const std::string& key) { return folder / ".claims" / key; }

// Another program's hold, as the programs see it: none, a reader's, a
// writer's.
enum class Other { none, reader, writer };

// Readers share a key; a writer holds it alone, against readers and
// writers alike; the one asking second is refused (EWOULDBLOCK).
TEST(Hold, ReadersShareAWriterHoldsAlone) {
  const struct {
    Other other;
    plat::Hold asked;
    bool held;
  } cases[] = {
      {Other::none, plat::Hold::reader, true},    {Other::none, plat::Hold::writer, true},
      {Other::reader, plat::Hold::reader, true},  {Other::reader, plat::Hold::writer, false},
      {Other::writer, plat::Hold::reader, false}, {Other::writer, plat::Hold::writer, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.other) * 10 + static_cast<int>(c.asked));
    Sandbox sb;
    const fs::path folder = sb.drive('C');
    fs::create_directories(folder / ".claims");
    write_file(key_lock(folder, "UNIT-0001"), "");
    std::optional<harness::ReaderLock> reader;
    std::optional<harness::WriterLock> writer;
    if (c.other == Other::reader) reader.emplace(key_lock(folder, "UNIT-0001"));
    if (c.other == Other::writer) writer.emplace(key_lock(folder, "UNIT-0001"));
    errno = 0;
    // The key without regard to case.
    EXPECT_EQ(plat::hold_key(folder.c_str(), "unit-0001", c.asked), c.held);
    if (!c.held) {
      EXPECT_EQ(errno, EWOULDBLOCK);
    }
    plat::release_key(folder.c_str(), "UNIT-0001");
  }
}

// Another program's hold is named (its name and process number) also
// while locks are taken and let go all the while: the kernel's table of
// locks, which names it, moves under the reading of it.
TEST(Hold, TheHolderIsNamedWhileOtherLocksComeAndGo) {
  Sandbox sb;
  const fs::path folder = sb.drive('C');
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    char c = 1;
    if (!plat::hold_key(folder.c_str(), "UNIT-0001", plat::Hold::writer) || ::write(ready[1], &c, 1) != 1) ::_exit(1);
    (void)!::read(done[0], &c, 1);  // until the test closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char c = 0;
  const bool held = ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  // Lines of the table before and after the holder's, moving.
  std::vector<int> others;
  for (int i = 0; i < 40; ++i) {
    others.push_back(::open((folder / ("L" + std::to_string(i))).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600));
    (void)::flock(others.back(), LOCK_EX);
  }
  std::atomic<bool> stop{false};
  std::thread moving([&] {
    while (!stop)
      for (const int fd : others) {
        (void)::flock(fd, LOCK_UN);
        (void)::flock(fd, LOCK_EX);
      }
  });
  const std::string named = ", proces " + std::to_string(holder);
  int missed = 0;
  for (int i = 0; held && i < 2000; ++i) missed += !plat::key_holder(folder.c_str(), "UNIT-0001").ends_with(named);
  stop = true;
  moving.join();
  for (const int fd : others) ::close(fd);
  ::close(done[1]);
  int status = 0;
  ::waitpid(holder, &status, 0);
  ASSERT_TRUE(held);
  EXPECT_EQ(missed, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A file's name is held before any file bears it, and only a plain name
// is a key.
TEST(Hold, ANameIsHeldBeforeItsFileExists) {
  Sandbox sb;
  const fs::path folder = sb.drive('C');
  ASSERT_TRUE(plat::hold_key(folder.c_str(), "26NTDEMO.BAL", plat::Hold::writer));
  EXPECT_FALSE(fs::exists(folder / "26NTDEMO.BAL"));
  EXPECT_TRUE(locked_by_another(key_lock(folder, "26NTDEMO.BAL")));
  plat::release_key(folder.c_str(), "26NTDEMO.BAL");
  EXPECT_FALSE(locked_by_another(key_lock(folder, "26NTDEMO.BAL")));
  for (const char* key : {"", "../UNIT-0001", "A/B", ".claims"}) {
    SCOPED_TRACE(key);
    errno = 0;
    EXPECT_FALSE(plat::hold_key(folder.c_str(), key, plat::Hold::writer));
    EXPECT_EQ(errno, EINVAL);
  }
}

// A program holding a key as a reader may become its writer while no other
// program reads it; refused, it still holds it as a reader.
TEST(Hold, AReaderBecomesTheWriterOnlyAlone) {
  Sandbox sb;
  const fs::path folder = sb.drive('C');
  const fs::path lock = key_lock(folder, "UNIT-0001");
  ASSERT_TRUE(plat::hold_key(folder.c_str(), "UNIT-0001", plat::Hold::reader));
  {
    harness::ReaderLock other(lock);
    EXPECT_FALSE(plat::hold_key(folder.c_str(), "UNIT-0001", plat::Hold::writer));
  }
  EXPECT_TRUE(locked_by_another(lock));  // still read
  EXPECT_NO_THROW(harness::ReaderLock{lock});
  ASSERT_TRUE(plat::hold_key(folder.c_str(), "UNIT-0001", plat::Hold::writer));
  EXPECT_THROW(harness::ReaderLock{lock}, std::runtime_error);
  plat::release_key(folder.c_str(), "UNIT-0001");
  EXPECT_NO_THROW(harness::WriterLock{lock});
}

// ---- holds for every user of a folder ----

// A folder of the group `gid` (setgid, group-writable), as a data folder
// shared by the users of an office is, inside a folder every user may
// pass through.
struct GroupFolder {
  fs::path base, folder;
  gid_t gid;
  explicit GroupFolder(mode_t mode = 02775) {
    char t[] = "/tmp/claimsXXXXXX";
    base = ::mkdtemp(t);
    ::chmod(base.c_str(), 0755);
    folder = base / "DATA";
    fs::create_directory(folder);
    // The superuser gives it a group of its own; anyone else, theirs.
    gid = ::geteuid() == 0 ? 4242 : ::getegid();
    EXPECT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), gid), 0);
    ::chmod(folder.c_str(), mode);
  }
  ~GroupFolder() {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }
};

// The umask of the test for a scope.
struct Umask {
  mode_t old;
  explicit Umask(mode_t m) : old(::umask(m)) {}
  ~Umask() { ::umask(old); }
};

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode;
}
gid_t group_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_gid;
}

// Under umask 022 the ".claims" folder and its lock files are made for the
// folder's group, which may write them (the folder setgid, so that every
// lock file takes its group); a ".claims" an earlier version made for its
// user alone is opened up by that user.
TEST(Hold, ClaimsAreMadeForTheFoldersGroupWhateverTheUmask) {
  Umask mask(022);
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "made earlier for its user alone" : "made now");
    GroupFolder g;
    if (earlier) {
      ASSERT_EQ(::mkdir((g.folder / ".claims").c_str(), 0755), 0);
      ASSERT_EQ(::chmod((g.folder / ".claims").c_str(), 0755), 0);
    }
    ASSERT_TRUE(plat::hold_key(g.folder.c_str(), "UNIT-0001", plat::Hold::reader));
    const fs::path claims = g.folder / ".claims", lock = claims / "UNIT-0001";
    EXPECT_TRUE(S_ISDIR(mode_of(claims)));
    EXPECT_EQ(mode_of(claims) & 02070, 02070u);
    EXPECT_EQ(group_of(claims), g.gid);
    EXPECT_EQ(mode_of(lock) & 0777, 0664u);
    EXPECT_EQ(group_of(lock), g.gid);
    plat::release_key(g.folder.c_str(), "UNIT-0001");
  }
}

// Runs `work` as another user (uid `uid`, its own group and the folder's
// group `gid` besides) under umask 022, in a process of its own; its exit
// code. Only the superuser can be another user.
int as_user(uid_t uid, gid_t gid, const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const gid_t groups[] = {gid};
    if (::setgroups(1, groups) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(99);
    ::umask(022);
    ::_exit(work());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// Two users of the folder's group: the second holds keys the first made
// the folder for, and makes lock files of its own there; a key the first
// holds as a reader refuses the second's writer (never a run as if alone).
TEST(Hold, TwoUsersOfTheFoldersGroupShareItsHolds) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can be two users";
  GroupFolder g(02770);
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t first = ::fork();
  if (first == 0) {
    const int rc = as_user(4001, g.gid, [&] {
      if (!plat::hold_key(g.folder.c_str(), "UNIT-0001", plat::Hold::reader)) return 1;
      char c = 1;
      if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1) return 2;
      return 0;
    });
    ::_exit(rc);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const int second = as_user(4002, g.gid, [&] {
    if (plat::hold_key(g.folder.c_str(), "UNIT-0001", plat::Hold::writer) || errno != EWOULDBLOCK) return 1;
    if (!plat::hold_key(g.folder.c_str(), "UNIT-0001", plat::Hold::reader)) return 2;
    if (!plat::hold_key(g.folder.c_str(), "26NTDEMO.BAL", plat::Hold::writer)) return 3;
    return 0;
  });
  EXPECT_EQ(second, 0);
  ASSERT_EQ(::write(done[1], &c, 1), 1);
  int status = 0;
  ::waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A folder this user may not write: no lock file can be made, and that is
// no hold (the error kept for the refusal).
TEST(Hold, AFolderThisUserMayNotWriteIsNoHold) {
  GroupFolder g(0555);
  auto hold = [&] {
    errno = 0;
    if (plat::hold_key(g.folder.c_str(), "UNIT-0001", plat::Hold::reader)) return 1;
    return errno == EACCES ? 0 : 2;
  };
  EXPECT_EQ(::geteuid() == 0 ? as_user(4001, 4001, hold) : hold(), 0);
}

// A lock file (or ".claims") that is no plain file of its own is refused
// at once, never opened for waiting on (a FIFO would hang the open).
TEST(Hold, ALockThatIsNoPlainFileIsRefusedAtOnce) {
  const struct {
    const char* what;
    std::function<void(const fs::path& claims)> lay;
  } cases[] = {
      {"a FIFO", [](const fs::path& c) { ::mkfifo((c / "UNIT-0001").c_str(), 0666); }},
      {"a folder", [](const fs::path& c) { fs::create_directory(c / "UNIT-0001"); }},
      {"a link", [](const fs::path& c) {
         write_file(c / "elsewhere", "");
         fs::create_symlink(c / "elsewhere", c / "UNIT-0001");
       }},
      {".claims a FIFO", [](const fs::path& c) {
         fs::remove(c);
         ::mkfifo(c.c_str(), 0666);
       }},
      {".claims a link", [](const fs::path& c) {
         fs::remove(c);
         fs::create_directory(c.parent_path() / "other");
         fs::create_directory_symlink(c.parent_path() / "other", c);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    const fs::path folder = sb.drive('C');
    fs::create_directories(folder / ".claims");
    c.lay(folder / ".claims");
    // A hang is a failure, not a stuck test.
    ::alarm(20);
    errno = 0;
    EXPECT_FALSE(plat::hold_key(folder.c_str(), "UNIT-0001", plat::Hold::reader));
    EXPECT_EQ(errno, plat::kNotAPlainFile);
    ::alarm(0);
  }
}

// A file a chain stopped between its two renames set aside is found by its
// name, whatever process number it bears (one alive again included): a
// reader puts it back while no chain holds the file's name, and a new
// chain puts it back and removes the stopped one's copy, listing both.
TEST(Claim, AFileSetAsideIsPutBackWhateverItsNumber) {
  const std::string live = std::to_string(::getpid());
  {
    Sandbox sb;
    const fs::path folder = sb.drive('C'), file = folder / "406_0126.xml";
    write_file(folder / ("406_0126.xml.old-" + live), "earlier");
    {
      fs::create_directories(folder / ".claims");
      write_file(folder / ".claims" / "406_0126.XML", "");
      WriterLock chain(folder / ".claims" / "406_0126.XML");
      EXPECT_TRUE(plat::restore_set_aside(file.c_str()).empty());
      EXPECT_FALSE(fs::exists(file));
    }
    const std::vector<plat::Leftover> done = plat::restore_set_aside(file.c_str());
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].name, "406_0126.xml.old-" + live);
    EXPECT_TRUE(done[0].put_back);
    EXPECT_EQ(read_file(file), "earlier");
    EXPECT_FALSE(locked_by_another(folder / ".claims" / "406_0126.XML"));  // the reader let go
  }
  {
    Sandbox sb;
    const fs::path folder = sb.drive('C'), file = folder / "406_0126.xml";
    write_file(folder / ("406_0126.xml.old-" + live), "earlier");
    write_file(folder / "406_0126.xml.partial-Ab12Cd", "new, whole");
    std::vector<plat::Leftover> cleared;
    ASSERT_EQ(plat::begin_chain(file.c_str(), false, &cleared), 0);
    EXPECT_EQ(cleared.size(), 2u);
    EXPECT_FALSE(fs::exists(folder / "406_0126.xml.partial-Ab12Cd"));
    EXPECT_EQ(plat::end_chain(false), 0);
    EXPECT_EQ(read_file(file), "earlier");
    plat::release_key(folder.c_str(), "406_0126.xml");
  }
}

// A reader clears the copy a stopped writer left beside a file that stands
// (held by no program), while no chain holds the file's name; a copy its
// writer still holds, and a kept copy of a file that stands, stay.
TEST(Claim, AReaderClearsTheCopyAStoppedWriterLeftBesideTheFile) {
  Sandbox sb;
  const fs::path folder = sb.drive('C'), file = folder / "406_0126.xml";
  write_file(file, "finished");
  write_file(folder / "406_0126.xml.partial-Ab12Cd", "cut");
  write_file(folder / "406_0126.xml.partial-Ef34Gh", "being written");
  const std::string kept = "406_0126.xml.old-" + std::to_string(::getpid());
  write_file(folder / kept, "earlier");
  const int writer = ::open((folder / "406_0126.xml.partial-Ef34Gh").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
  {
    fs::create_directories(folder / ".claims");
    write_file(folder / ".claims" / "406_0126.XML", "");
    WriterLock chain(folder / ".claims" / "406_0126.XML");
    EXPECT_TRUE(plat::restore_set_aside(file.c_str()).empty());
    EXPECT_TRUE(fs::exists(folder / "406_0126.xml.partial-Ab12Cd"));
  }
  const std::vector<plat::Leftover> done = plat::restore_set_aside(file.c_str());
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].name, "406_0126.xml.partial-Ab12Cd");
  EXPECT_FALSE(done[0].put_back);
  EXPECT_FALSE(fs::exists(folder / "406_0126.xml.partial-Ab12Cd"));
  EXPECT_TRUE(fs::exists(folder / "406_0126.xml.partial-Ef34Gh"));
  EXPECT_EQ(read_file(folder / kept), "earlier");
  EXPECT_EQ(read_file(file), "finished");
  ::close(writer);
}

// A name with Romanian letters is found set aside as a plain one is.
TEST(Claim, AFileSetAsideUnderANameWithRomanianLettersIsPutBack) {
  Sandbox sb;
  const fs::path folder = sb.drive('C'), file = folder / "pl\xC4\x83\xC5\xA3i.xml";  // plăţi.xml
  write_file(folder / ("pl\xC4\x83\xC5\xA3i.xml.old-" + std::to_string(::getpid())), "earlier");
  const std::vector<plat::Leftover> done = plat::restore_set_aside(file.c_str());
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].put_back);
  EXPECT_EQ(read_file(file), "earlier");
}


// ---- an office's files: shared, never waited on, never through a link ----

// A hold whose lock file is removed while its holder runs (".claims"
// removed by hand) holds nothing for the next program, which makes a new
// one: the holder then writes nothing more, naming the lock file, and a
// chain it began keeps the earlier file.
TEST(Hold, AHolderWhoseLockFileWasRemovedWritesNothing) {
  Sandbox sb;
  const fs::path folder = sb.drive('C'), file = folder / "26ACDEMO.I01";
  write_file(file, "earlier");
  ASSERT_TRUE(plat::hold_key(folder.c_str(), "UNIT-DEMO", plat::Hold::reader));
  ASSERT_EQ(plat::begin_chain((folder / "406_0126.xml").c_str(), true), 0);
  fs::remove_all(folder / ".claims");
  // Another program of the office now holds the unit as its writer.
  const pid_t other = ::fork();
  if (other == 0) ::_exit(plat::hold_key(folder.c_str(), "UNIT-DEMO", plat::Hold::writer) ? 0 : 1);
  int status = 0;
  ::waitpid(other, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  errno = 0;
  EXPECT_LT(plat::open_output(file.c_str(), false), 0);
  EXPECT_EQ(errno, plat::kHoldLost);
  EXPECT_NE(plat::lost_hold().find(".claims/UNIT-DEMO"), std::string::npos) << plat::lost_hold();
  EXPECT_LT(plat::open_file(file.c_str(), plat::kReadWrite), 0);
  EXPECT_EQ(errno, plat::kHoldLost);
  EXPECT_GT(plat::open_file(file.c_str(), plat::kReadOnly), 0);  // reading goes on
  EXPECT_NE(plat::end_chain(true), 0);
  EXPECT_EQ(errno, plat::kHoldLost);
  EXPECT_FALSE(fs::exists(folder / "406_0126.xml"));
  EXPECT_EQ(read_file(file), "earlier");
  plat::release_key(folder.c_str(), "UNIT-DEMO");
  plat::release_key(folder.c_str(), "406_0126.xml");
  EXPECT_GT(plat::open_file(file.c_str(), plat::kReadWrite), 0);  // no hold lost now
}

// A user who may only read the folder takes no writer's hold, though the
// lock file is there to be locked; a reader's hold it takes.
TEST(Hold, AUserWhoMayOnlyReadTakesNoWritersHold) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can be another user";
  GroupFolder g(02775);
  ASSERT_TRUE(plat::hold_key(g.folder.c_str(), "UNIT-0001", plat::Hold::reader));
  plat::release_key(g.folder.c_str(), "UNIT-0001");
  ASSERT_EQ(::chmod((g.folder / ".claims" / "UNIT-0001").c_str(), 0666), 0);
  EXPECT_EQ(as_user(4003, 4003, [&] {
              errno = 0;
              if (plat::hold_key(g.folder.c_str(), "UNIT-0001", plat::Hold::writer) || errno != EACCES) return 1;
              return plat::hold_key(g.folder.c_str(), "UNIT-0001", plat::Hold::reader) ? 0 : 2;
            }),
            0);
}

// Under umask 077 every file the suite makes in a folder its group shares
// (a created file, an output, a chain's copy, the file an output
// replaces) is readable and writable by that group, and is the folder's.
TEST(Hold, FilesMadeInASharedFolderAreTheGroupsWhateverTheUmask) {
  GroupFolder g(02770);
  const fs::path made = g.folder / "26TXDEMO.B01", output = g.folder / "26ACDEMO.I01", d406 = g.folder / "406_0126.xml";
  auto work = [&] {
    ::umask(077);
    const int h = plat::open_file(made.c_str(), plat::kWriteOnly | plat::kCreate | plat::kTruncate);
    if (h < 0 || ::close(h) != 0) return 1;
    if (replace_whole(output, "first") != 0 || replace_whole(output, "second") != 0) return 2;
    if (plat::begin_chain(d406.c_str(), true) != 0) return 3;
    const int c = plat::open_output(d406.c_str(), false);
    if (c < 0 || plat::close_output(c) != 0 || plat::end_chain(true) != 0) return 4;
    return 0;
  };
  ASSERT_EQ(::geteuid() == 0 ? as_user(4001, g.gid, work) : work(), 0);
  for (const fs::path& p : {made, output, d406}) {
    SCOPED_TRACE(p.filename().string());
    EXPECT_EQ(mode_of(p) & 0777, 0660u);
    EXPECT_EQ(group_of(p), g.gid);
  }
}

// A FIFO, a device or a folder where a file is expected is refused at once,
// to read, to write or to append, never waited on.
TEST(Claim, AFileThatIsNoPlainFileIsRefusedAtOnce) {
  Sandbox sb;
  const fs::path folder = sb.drive('C');
  const fs::path fifo = folder / "26FR0003.HHH", dir = folder / "26FR0003.DIR";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  fs::create_directory(dir);
  const fs::path device = "/dev/zero";
  ::alarm(20);  // a hang is a failure, not a stuck test
  for (const fs::path& p : {fifo, dir, device}) {
    SCOPED_TRACE(p.string());
    for (int flags : {int(plat::kReadOnly), int(plat::kReadWrite), int(plat::kWriteOnly | plat::kAppend)}) {
      errno = 0;
      EXPECT_LT(plat::open_file(p.c_str(), flags), 0);
      EXPECT_EQ(errno, plat::kNotAPlainFile);
    }
    errno = 0;
    EXPECT_LT(plat::open_output(p.c_str(), true), 0);
    EXPECT_EQ(errno, plat::kNotAPlainFile);
  }
  errno = 0;
  EXPECT_NE(plat::begin_chain(fifo.c_str()), 0);
  EXPECT_EQ(errno, plat::kNotAPlainFile);
  plat::release_key(folder.c_str(), "26FR0003.HHH");
  ::alarm(0);
}

// Nothing is written, truncated, removed or renamed through a link, nor in
// a folder that is a link: the file it leads to stays as it was.
TEST(Claim, NothingIsWrittenThroughALink) {
  Sandbox sb;
  const fs::path folder = sb.drive('C'), target = sb.root() / "private", linked = folder / "0";
  fs::create_directories(sb.root() / "elsewhere");
  write_file(target, "private");
  write_file(sb.root() / "elsewhere" / "HUBA4200.LST", "theirs");
  fs::create_symlink(target, folder / "L.LST");
  fs::create_directory_symlink(sb.root() / "elsewhere", linked);
  for (int flags : {int(plat::kWriteOnly | plat::kCreate | plat::kTruncate), int(plat::kReadWrite),
                    int(plat::kWriteOnly | plat::kAppend)}) {
    for (const fs::path& p : {folder / "L.LST", linked / "HUBA4200.LST", linked / "NEW.LST"}) {
      SCOPED_TRACE(p.string());
      errno = 0;
      EXPECT_LT(plat::open_file(p.c_str(), flags), 0);
      EXPECT_EQ(errno, plat::kNotAPlainFile);
    }
  }
  EXPECT_LT(plat::open_output((linked / "HUBA4200.LST").c_str(), false), 0);
  EXPECT_NE(plat::unlink_file((linked / "HUBA4200.LST").c_str()), 0);
  EXPECT_NE(plat::rename_file((linked / "HUBA4200.LST").c_str(), (folder / "X").c_str()), 0);
  EXPECT_TRUE(plat::is_link(linked.c_str()));
  EXPECT_TRUE(plat::is_link((linked.string() + "/").c_str()));
  EXPECT_FALSE(plat::is_link(folder.c_str()));
  // An output made anew at a link's name is refused, the link left as
  // it is (the one rule of every output's name).
  errno = 0;
  EXPECT_LT(replace_whole(folder / "L.LST", "listing"), 0);
  EXPECT_EQ(errno, plat::kNotAPlainFile);
  EXPECT_TRUE(plat::not_a_file_at((folder / "L.LST").c_str()));
  EXPECT_TRUE(fs::is_symlink(folder / "L.LST"));
  EXPECT_EQ(read_file(target), "private");
  EXPECT_EQ(read_file(sb.root() / "elsewhere" / "HUBA4200.LST"), "theirs");
  EXPECT_FALSE(fs::exists(sb.root() / "elsewhere" / "NEW.LST"));
}

// A replacement is durable: the new file is synced before it takes the
// name, the folder after (seen from the system calls, in a run of this
// test program of its own).
TEST(Claim, AReplacementIsSyncedBeforeItTakesTheName) {
  if (const char* file = std::getenv("SYNC_PROBE_FILE")) {
    std::_Exit(replace_whole(file, "new") == 0 && plat::rename_file(file, (std::string(file) + ".2").c_str()) == 0
                   ? 0
                   : 1);
  }
  if (::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
  Sandbox sb;
  const fs::path file = sb.root() / "26FR0003.HHH", log = sb.root() / "trace";
  write_file(file, "old");
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("SYNC_PROBE_FILE", file.c_str(), 1);
    ::execlp("strace", "strace", "-qq", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", "-o", log.c_str(),
             self.c_str(), "--gtest_filter=Claim.AReplacementIsSyncedBeforeItTakesTheName", nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Each rename: a sync of the file before it, one of the folder after.
  std::vector<std::string> calls;
  const std::string trace = read_file(log);
  for (size_t at = 0; at < trace.size();) {
    size_t end = trace.find('\n', at);
    if (end == std::string::npos) end = trace.size();
    const std::string line = trace.substr(at, end - at);
    calls.push_back(line.substr(0, line.find('(')));
    at = end + 1;
  }
  std::string seen;
  for (const std::string& c : calls) seen += (c.find("rename") != std::string::npos ? "R" : c.find("sync") != std::string::npos ? "S" : "?");
  EXPECT_EQ(seen, "SRSSRS") << trace;
  EXPECT_EQ(read_file(file.string() + ".2"), "new");
}

}  // namespace
