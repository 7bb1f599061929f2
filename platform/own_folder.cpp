// Folders of one run: made, held and removed by handle, relative to the
// folder they are in, so that no name swapped meanwhile for a link leads
// anywhere else.
#include "platform/own_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/fileio.h"
#include "platform/paths.h"

namespace plat {

namespace {

constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffix = 6;

// The folder a system path names, opened as a folder from its drive down
// with no link followed at any folder; -1 with kNotAPlainFile for a link
// or no folder.
int open_parent(const char* sys_folder) {
  int folder = -1;
  std::string none;
  if (!place_of(sys_folder, folder, none, true)) {
    if (errno == ENOTDIR) errno = kNotAPlainFile;
    return -1;
  }
  return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool own_pattern(const char* name, const std::string& prefix) {
  if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
  const char* tail = name + prefix.size();
  if (std::strlen(tail) != kSuffix) return false;
  for (const char* c = tail; *c; ++c)
    if (!std::strchr(kNameLetters, *c)) return false;
  return true;
}

// Whether `name` in `parent` is still the folder open as `fd`.
bool same_folder(int parent, const std::string& name, int fd) {
  struct stat at, held;
  return ::fstatat(parent, name.c_str(), &at, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0 &&
         S_ISDIR(at.st_mode) && at.st_dev == held.st_dev && at.st_ino == held.st_ino;
}

// Removes everything in the folder open as `fd`: files and links by their
// names (a link goes, never what it leads to), folders emptied the same
// way through handles opened without following a link.
void empty_folder(int fd) {
  const int listing = ::dup(fd);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  ::closedir(dir);
  for (const std::string& n : names) {
    struct stat st;
    if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = ::openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      empty_folder(sub);
      ::close(sub);
      (void)::unlinkat(fd, n.c_str(), AT_REMOVEDIR);
    } else {
      (void)::unlinkat(fd, n.c_str(), 0);
    }
  }
}

// Removes the folder `name` of `parent` open (and locked) as `fd`: only
// while the name still leads to it.
void remove_held(int parent, const std::string& name, int fd) {
  if (!same_folder(parent, name, fd)) return;
  empty_folder(fd);
  if (same_folder(parent, name, fd)) (void)::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

size_t clear_stale(int parent, const std::string& prefix) {
  const int listing = ::dup(parent);
  if (listing < 0) return 0;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return 0;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (own_pattern(e->d_name, prefix)) names.emplace_back(e->d_name);
  ::closedir(dir);
  size_t cleared = 0;
  for (const std::string& n : names) {
    const int fd = ::openat(parent, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st;
    // Another user's folders are theirs to clear; one a run holds is in use.
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      remove_held(parent, n, fd);
      cleared += ::fstatat(parent, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
    }
    ::close(fd);
  }
  return cleared;
}

// A run's folder is for its user to write and for the office to read: in
// a folder its group may write (the office's scratch folder), it takes
// that folder's group, setgid, and the group may read it whatever the
// umask (a colleague reads the verdict); nobody but its user writes in
// it, so what the run reads back there is what it wrote.
void share_for_reading(int parent, int fd) {
  struct stat above, st;
  if (::fstat(parent, &above) != 0 || ::fstat(fd, &st) != 0) return;
  mode_t mode = 0700;
  if (above.st_mode & 0020) {
    if (st.st_gid != above.st_gid) (void)!::fchown(fd, static_cast<uid_t>(-1), above.st_gid);
    mode |= S_ISGID | 0050;
  }
  (void)::fchmod(fd, mode);
}

std::string random_suffix() {
  unsigned char bytes[kSuffix];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No random source: the process number and the clock vary enough, the
    // name being taken only where none of it is.
    static unsigned long counter = 0;
    unsigned long v = static_cast<unsigned long>(::getpid()) * 2654435761u + static_cast<unsigned long>(::time(nullptr)) + ++counter;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(v >>= 5);
  }
  std::string s(kSuffix, ' ');
  for (size_t i = 0; i < kSuffix; ++i) s[i] = kNameLetters[bytes[i] % (sizeof kNameLetters - 1)];
  return s;
}

}  // namespace

OwnFolder::~OwnFolder() { let_go(); }

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : parent_(std::exchange(other.parent_, -1)), fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept {
  if (this != &other) {
    let_go();
    parent_ = std::exchange(other.parent_, -1);
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

OwnFolder OwnFolder::make(const char* sys_folder, const char* prefix) {
  OwnFolder f;
  const int parent = open_parent(sys_folder);
  if (parent < 0) return f;
  clear_stale(parent, prefix);
  int e = EEXIST;
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string name = prefix + random_suffix();
    if (::mkdirat(parent, name.c_str(), 0700) != 0) {
      e = errno;
      if (e == EEXIST) continue;
      break;
    }
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      e = errno;
      continue;
    }
    // Held before it is used; a run clearing it meanwhile (it took it for
    // one of a run that ended) holds it, or has removed it: another name.
    // The file layer takes it as the folder of its path from now on (a
    // colleague who renames it and puts another in its place leads no
    // later use of the path there).
    int placed = -1;
    std::string none;
    struct stat held, at;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !same_folder(parent, name, fd) ||
        !place_of(std::string(sys_folder) + "\\" + name + "\\", placed, none, true) || ::fstat(placed, &at) != 0 ||
        ::fstat(fd, &held) != 0 || at.st_ino != held.st_ino || at.st_dev != held.st_dev) {
      e = EAGAIN;
      ::close(fd);
      continue;
    }
    share_for_reading(parent, fd);
    f.parent_ = parent;
    f.fd_ = fd;
    f.name_ = name;
    return f;
  }
  ::close(parent);
  errno = e;
  return f;
}

void OwnFolder::remove() {
  if (fd_ >= 0) remove_held(parent_, name_, fd_);
  let_go();
}

void OwnFolder::let_go() {
  if (fd_ >= 0) ::close(fd_);
  if (parent_ >= 0) ::close(parent_);
  fd_ = parent_ = -1;
  name_.clear();
}

size_t clear_stale_own_folders(const char* sys_folder, const char* prefix) {
  const int parent = open_parent(sys_folder);
  if (parent < 0) return 0;
  const size_t n = clear_stale(parent, prefix);
  ::close(parent);
  return n;
}

}  // namespace plat
