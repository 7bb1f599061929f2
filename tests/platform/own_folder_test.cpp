// A run's own folder in a shared folder: made for this user alone and
// held; removed by its run without following links; a folder no run
// holds cleared by the user's next run, and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/fileio.h"
#include "platform/own_folder.h"
#include "tests/harness/harness.h"

namespace {

using namespace harness;

mode_t mode_of(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(OwnFolder, IsMadeForThisUserAloneAndRemovedWithoutFollowingLinks) {
  Sandbox sb;
  const fs::path shared = sb.root() / "shared", elsewhere = sb.root() / "elsewhere";
  fs::create_directories(shared);
  write_file(elsewhere / "victim", "victim");
  const mode_t old = ::umask(0);
  plat::OwnFolder f = plat::OwnFolder::make(shared.c_str(), "1-");
  ::umask(old);
  ASSERT_TRUE(f.made());
  const fs::path run = shared / f.name();
  EXPECT_EQ(f.name().size(), 8u);
  EXPECT_EQ(f.name().rfind("1-", 0), 0u);
  EXPECT_EQ(mode_of(run), 0700u);
  // A second run of the same user gets another folder, and leaves the
  // first, which its run holds.
  plat::OwnFolder g = plat::OwnFolder::make(shared.c_str(), "1-");
  ASSERT_TRUE(g.made());
  EXPECT_NE(g.name(), f.name());
  EXPECT_TRUE(fs::is_directory(run));
  write_file(run / "1.err", "ok");
  fs::create_directories(run / "sub");
  fs::create_symlink(elsewhere / "victim", run / "link");
  fs::create_directory_symlink(elsewhere, run / "sub" / "folder-link");
  f.remove();
  EXPECT_FALSE(fs::exists(run));
  EXPECT_EQ(read_file(elsewhere / "victim"), "victim");
  EXPECT_TRUE(fs::is_directory(shared / g.name()));
  g.remove();
  EXPECT_TRUE(fs::is_empty(shared));
}

// What runs that died (or ended leaving their verdict) left is cleared by
// the user's next run: only folders of the pattern, this user's, held by
// no run, emptied without following a link; a link or a file of that
// name, another user's folder, a held one and other names stay.
TEST(OwnFolder, StaleFoldersOfThisUserAreClearedAndNothingElse) {
  Sandbox sb;
  const fs::path shared = sb.root() / "shared", elsewhere = sb.root() / "elsewhere";
  write_file(elsewhere / "victim", "victim");
  write_file(shared / "1-dead01" / "1.err", "E: old");
  write_file(shared / "1-dead02" / "deep" / "B.XML", "<a/>");
  fs::create_symlink(elsewhere / "victim", shared / "1-dead02" / "deep" / "link");
  fs::create_directory_symlink(elsewhere, shared / "1-dead02" / "folder-link");
  fs::create_directory_symlink(elsewhere, shared / "1-linked");
  write_file(shared / "1-afile1", "a file");
  for (const char* other : {"1-short", "1-toolong1", "2-abcdef", "1-ab.cde", "1.err"})
    fs::create_directories(shared / other);
  const bool two_users = ::geteuid() == 0;
  if (two_users) {
    write_file(shared / "1-other1" / "1.err", "theirs");
    ASSERT_EQ(::chown((shared / "1-other1").c_str(), 4001, 4001), 0);
  }
  plat::OwnFolder held = plat::OwnFolder::make(shared.c_str(), "1-");
  ASSERT_TRUE(held.made());
  write_file(shared / held.name() / "1.err", "running");
  // Both dead folders go at this make, the held one stays.
  plat::OwnFolder next = plat::OwnFolder::make(shared.c_str(), "1-");
  ASSERT_TRUE(next.made());
  EXPECT_FALSE(fs::exists(shared / "1-dead01"));
  EXPECT_FALSE(fs::exists(shared / "1-dead02"));
  EXPECT_EQ(read_file(elsewhere / "victim"), "victim");
  EXPECT_TRUE(fs::is_symlink(shared / "1-linked"));
  EXPECT_EQ(read_file(shared / "1-afile1"), "a file");
  for (const char* other : {"1-short", "1-toolong1", "2-abcdef", "1-ab.cde", "1.err"})
    EXPECT_TRUE(fs::is_directory(shared / other)) << other;
  if (two_users) {
    EXPECT_EQ(read_file(shared / "1-other1" / "1.err"), "theirs");
  }
  EXPECT_EQ(read_file(shared / held.name() / "1.err"), "running");
  // Let go (its program ended, the verdict left): the next clears it.
  const std::string left = held.name();
  held.let_go();
  EXPECT_TRUE(fs::exists(shared / left));
  EXPECT_EQ(plat::clear_stale_own_folders(shared.c_str(), "1-"), 1u);
  EXPECT_FALSE(fs::exists(shared / left));
  EXPECT_TRUE(fs::is_directory(shared / next.name()));
}

// A shared folder that is a link is refused: nothing is made through it.
TEST(OwnFolder, AFolderThatIsALinkIsRefused) {
  Sandbox sb;
  const fs::path target = sb.root() / "target", link = sb.root() / "scratch";
  fs::create_directories(target);
  fs::create_directory_symlink(target, link);
  plat::OwnFolder f = plat::OwnFolder::make(link.c_str(), "1-");
  const int e = errno;
  EXPECT_FALSE(f.made());
  EXPECT_EQ(e, plat::kNotAPlainFile);
  EXPECT_TRUE(fs::is_empty(target));
}

}  // namespace
