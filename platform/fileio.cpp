#include "platform/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/paths.h"

namespace plat {

size_t write_fully(int fd, const void* bytes, size_t n) {
  const auto* p = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, p + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  return done;
}

size_t read_fully(int fd, void* bytes, size_t n) {
  auto* p = static_cast<char*>(bytes);
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::read(fd, p + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

int open_file(const char* sys_path, int flags, int perm) {
  int f = 0;
  switch (flags & 3) {
    case kWriteOnly: f = O_WRONLY; break;
    case kReadWrite: f = O_RDWR; break;
    default: f = O_RDONLY; break;
  }
  if (flags & kAppend) f |= O_APPEND;
  if (flags & kCreate) f |= O_CREAT;
  if (flags & kTruncate) f |= O_TRUNC;
  if (flags & kExclusive) f |= O_EXCL;
  f |= O_CLOEXEC;
  std::string p = resolve_path(sys_path);
  int h = ::open(p.c_str(), f, perm);
  return h > 0 ? h : -1;
}

int access_file(const char* sys_path) {
  return ::access(resolve_path(sys_path).c_str(), F_OK) == 0 ? 0 : -1;
}

int64_t file_length(int handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return -1;
  return st.st_size;
}

int unlink_file(const char* sys_path) { return ::unlink(resolve_path(sys_path).c_str()); }

int make_dir(const char* sys_path) { return ::mkdir(resolve_path(sys_path).c_str(), 0755); }

int rename_file(const char* from, const char* to) {
  return std::rename(resolve_path(from).c_str(), resolve_path(to).c_str());
}

std::vector<std::string> list_dir(const char* sys_folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(resolve_path(sys_folder).c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
  }
  return names;
}

}  // namespace plat
