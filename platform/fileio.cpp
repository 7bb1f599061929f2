#include "platform/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/paths.h"

namespace plat {

namespace {

// Bytes the fault hook still lets through; -1 none counted, -2 not read yet.
long long g_write_budget = -2;

long long write_budget() {
  if (g_write_budget == -2) {
    const char* e = std::getenv("SUITE_FAIL_WRITES_AFTER");
    g_write_budget = e && *e ? std::strtoll(e, nullptr, 10) : -1;
    if (g_write_budget < -1) g_write_budget = -1;
  }
  return g_write_budget;
}

// An output not closed yet. Kept in static storage, with its names
// formatted at open, so the signal handler touches no allocation.
struct Output {
  int handle = -1;        // -1: a free slot
  bool append = false;
  bool put_back = false;  // rolled back already
  off_t length = 0;       // appending: the length at open
  char path[4096 + 64];   // the file's own name on this machine
  char temp[4096 + 80];   // creating: the name it is written under
};
constexpr int kMaxOutputs = 8;
Output g_outputs[kMaxOutputs];

// The output of a handle, or with -1 a free slot.
Output* find_output(int handle) {
  for (Output& o : g_outputs)
    if (o.handle == handle) return &o;
  return nullptr;
}

void put_back(Output& o) {
  if (o.put_back) return;
  o.put_back = true;
  if (o.append)
    (void)!::ftruncate(o.handle, o.length);
  else
    ::unlink(o.temp);
}

void on_fatal_signal(int sig) {
  rollback_outputs();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Once: outputs are put back at exit and on the signals that end a
// program, where no other handler (the terminal's, which puts them back
// too) is installed.
void guard_outputs() {
  static bool done = false;
  if (done) return;
  done = true;
  std::atexit(rollback_outputs);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old{};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(sig, on_fatal_signal);
  }
}

}  // namespace

long write_bytes(int handle, const void* bytes, size_t n) {
  long long budget = write_budget();
  if (budget >= 0) {
    if (budget == 0) {
      errno = ENOSPC;
      return -1;
    }
    if (static_cast<long long>(n) > budget) n = static_cast<size_t>(budget);
  }
  for (;;) {
    ssize_t w = ::write(handle, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w > 0 && budget >= 0) g_write_budget -= w;
    return static_cast<long>(w);
  }
}

size_t write_fully(int fd, const void* bytes, size_t n, Writer writer) {
  const auto* p = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < n) {
    long w;
    if (writer == Writer::file) {
      w = write_bytes(fd, p + done, n - done);
    } else {
      w = ::write(fd, p + done, n - done);
      if (w < 0 && errno == EINTR) continue;
    }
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

int open_output(const char* sys_path, bool append, int perm) {
  Output* o = find_output(-1);
  if (!o) {
    errno = EMFILE;
    return -1;
  }
  std::string path = resolve_path(sys_path);
  if (path.size() >= sizeof o->path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  guard_outputs();
  int h;
  off_t length = 0;
  if (append) {
    h = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    struct stat st;
    if (h >= 0 && ::fstat(h, &st) == 0) length = st.st_size;
  } else {
    std::snprintf(o->temp, sizeof o->temp, "%s%s", path.c_str(), kOutputTempSuffix);
    h = ::open(o->temp, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, perm);
    // A file replaced keeps its own permissions.
    struct stat st;
    if (h >= 0 && ::stat(path.c_str(), &st) == 0) (void)::fchmod(h, st.st_mode & 07777);
  }
  if (h <= 0) return -1;
  std::snprintf(o->path, sizeof o->path, "%s", path.c_str());
  o->append = append;
  o->length = length;
  o->put_back = false;
  o->handle = h;
  return h;
}

bool is_output(int handle) { return handle >= 0 && find_output(handle) != nullptr; }

int close_output(int handle) {
  Output* o = handle >= 0 ? find_output(handle) : nullptr;
  if (!o) return ::close(handle);
  int rc = 0;
  if (o->put_back) {
    rc = -1;
  } else if (o->append) {
    // Cut back through the name when the close itself fails.
    if (::close(handle) != 0) {
      (void)!::truncate(o->path, o->length);
      rc = -1;
    }
  } else if (::close(handle) != 0 || std::rename(o->temp, o->path) != 0) {
    ::unlink(o->temp);
    rc = -1;
  }
  o->handle = -1;
  return rc;
}

void discard_output(int handle) {
  Output* o = handle >= 0 ? find_output(handle) : nullptr;
  if (!o) return;
  put_back(*o);
  ::close(handle);
  o->handle = -1;
}

void rollback_outputs() {
  for (Output& o : g_outputs)
    if (o.handle >= 0) put_back(o);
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

bool read_only_file(const char* sys_path) {
  struct stat st;
  return ::stat(resolve_path(sys_path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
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
