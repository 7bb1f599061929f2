#include "platform/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/handed_handles.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace plat {

namespace {

// The chain's file and the copy its programs write instead, as paths of
// this machine (begin_chain puts them in the environment of the programs
// it starts).
constexpr char kChainFileVar[] = "SUITE_CHAIN_FILE";
constexpr char kChainCopyVar[] = "SUITE_CHAIN_COPY";
constexpr char kChainOwnerVar[] = "SUITE_CHAIN_OWNER";  // the process number of the program that began it

// Whether `copy` is a copy begin_chain makes of `file`: beside it, its name
// the file's with the output suffix and six more characters. Any other
// path the environment names is no chain's copy, and never written.
bool copy_of(const char* file, const char* copy) {
  const size_t n = std::strlen(file), suffix = std::strlen(kOutputTempSuffix);
  if (std::strncmp(copy, file, n) != 0 || std::strncmp(copy + n, kOutputTempSuffix, suffix) != 0) return false;
  const char* rest = copy + n + suffix;
  return rest[0] == '-' && std::strlen(rest) == 7 && std::strchr(rest, '/') == nullptr;
}

// The path of this machine a file of the system's form is used under: the
// chain's copy in place of the chain's file, else the file itself.
std::string path_used(const char* sys_path) {
  std::string p = plat::local_path(sys_path);
  const char* file = std::getenv(kChainFileVar);
  const char* copy = std::getenv(kChainCopyVar);
  if (file && copy && *file && *copy && p == file && copy_of(file, copy)) return copy;
  return p;
}

bool is_chain_copy(const char* local) {
  const char* file = std::getenv(kChainFileVar);
  const char* copy = std::getenv(kChainCopyVar);
  return file && copy && *copy && std::strcmp(copy, local) == 0 && copy_of(file, copy);
}

// What this program did with the chain's copy.
bool g_chain_written = false;   // an output of it closed
bool g_chain_put_back = false;  // an output of it put back since

// Whether the test hooks of this file layer apply to this program: all
// of them, unless SUITE_FAIL_WRITES_PROGRAM names another program.
bool hooked_program() {
  const char* only = std::getenv("SUITE_FAIL_WRITES_PROGRAM");
  return !only || !*only || strcasecmp(only, program_invocation_short_name) == 0;
}

// A test hook's count from the environment: 0 when unset (read once).
long hook_number(const char* var) {
  const char* e = std::getenv(var);
  return e && *e && hooked_program() ? std::strtol(e, nullptr, 10) : 0;
}

// Bytes the fault hook still lets through; -1 none counted, -2 not read yet.
long long g_write_budget = -2;

long long write_budget() {
  if (g_write_budget == -2) {
    const char* e = hooked_program() ? std::getenv("SUITE_FAIL_WRITES_AFTER") : nullptr;
    g_write_budget = e && *e ? std::strtoll(e, nullptr, 10) : -1;
    if (g_write_budget < -1) g_write_budget = -1;
  }
  return g_write_budget;
}

// The folder of a path of this machine ("." for a bare name).
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder as local_path gives it (its own handle), with its final
// separator: "/proc/self/fd/N/".
std::string local_folder(const char* sys_folder) {
  std::string f = sys_folder ? sys_folder : "";
  if (f.empty() || (f.back() != '\\' && f.back() != '/')) f += '/';
  return plat::local_path(f);
}

// Whether a path was refused for a link at one of its folders (see
// local_path): nothing is read, written, removed or renamed through one.
bool in_linked_folder(const std::string& path) {
  return path.rfind(paths::kRefusedPrefix, 0) == 0;
}

// Whether a path of this machine is a file of a folder this run opened
// from its drive down ("/proc/self/fd/N/name"): no link is followed at its
// name either, reading included. A handle handed on ("/proc/self/fd/N", a
// file) is the file it stands for.
bool in_opened_folder(const std::string& path) {
  constexpr char kFd[] = "/proc/self/fd/";
  if (path.rfind(kFd, 0) != 0) return false;
  return path.find('/', sizeof kFd - 1) != std::string::npos;
}

// The one rule for the files the suite makes: in a folder its group may
// write (an office's shared folder), a file of this user gets for the
// group what its owner has, and the folder's group, whatever the umask, as
// the hold files do; so the next user of the office reads and writes it.
// A folder the office reads but only its user writes (a run's own folder,
// setgid, group-readable) gives the group what the owner may read.
void share_with_folder_group(int fd, const std::string& path) {
  struct stat st, folder;
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || ::stat(folder_of(path).c_str(), &folder) != 0)
    return;
  const bool shared = folder.st_mode & 0020;
  const bool read_by_group = (folder.st_mode & S_ISGID) && (folder.st_mode & 0040);
  if (!shared && !read_by_group) return;
  if (st.st_gid != folder.st_gid) (void)!::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
  const mode_t want = (st.st_mode & 07777) | ((st.st_mode & (shared ? 0600 : 0400)) >> 3);
  if (want != (st.st_mode & 07777)) (void)::fchmod(fd, want);
}

// Rights no file the suite writes ever has: writable by the others, set-id.
constexpr mode_t kNeverGiven = S_ISUID | S_ISGID | S_ISVTX | S_IWOTH;

// The rights of a file this program makes, or makes anew, set on its
// handle: `perm` less the user's umask, then shared with the folder's
// group (share_with_folder_group); never what a file that stood at its
// name had, never writable by the others nor set-id.
void give_new_rights(int fd, const std::string& path, int perm) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd, static_cast<mode_t>(perm) & ~mask & 0777 & ~kNeverGiven);
  share_with_folder_group(fd, path);
}

// Whether anything but a plain file stands at a path of this machine (a
// link, a FIFO, a device, a folder), the name itself not followed.
bool something_else_at(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A handle just opened without waiting (O_NONBLOCK) kept only when it is a
// plain file, then made to wait as any other; else closed, -1 with errno
// kNotAPlainFile: a FIFO, a device or a folder where a file is expected
// is refused at once, never waited on.
int plain_file_only(int fd) {
  if (fd < 0) {
    if (errno == ELOOP || errno == ENXIO || errno == EISDIR) errno = kNotAPlainFile;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = kNotAPlainFile;
    return -1;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0 && (fl & O_NONBLOCK)) (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// The test hook of a power cut: SUITE_CUT_AT=N kills the program outright
// (SIGKILL, nothing of it runs after) right before its N-th durable step
// (a sync of a file or a folder, a rename, a removal), as a power cut or
// a kill -9 there would stop it. Every step of the file layer that changes
// what a cut leaves passes here, so a test that raises N from 1 until the
// run ends whole sees every state a cut can leave, in the order the
// program makes them durable.
void durable_step() {
  static const long cut_at = hook_number("SUITE_CUT_AT");
  static long steps = 0;
  if (cut_at > 0 && ++steps == cut_at) ::raise(SIGKILL);
}

// The data of an open file on the disk: true also where the file system
// has nothing to sync.
bool sync_file(int fd) {
  durable_step();
  return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

// The names of a folder on the disk (a rename in it made durable): false
// when the disk failed to take them (a folder that cannot be opened has
// nothing this program made in it to sync). The test hook
// SUITE_FAIL_FOLDER_SYNC=N makes the N-th sync of a folder fail (EIO), as
// a failing disk would.
bool sync_folder(const std::string& path) {
  durable_step();
  static const long fail_at = hook_number("SUITE_FAIL_FOLDER_SYNC");
  static long syncs = 0;
  if (fail_at > 0 && ++syncs == fail_at) {
    errno = EIO;
    return false;
  }
  const int d = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return true;
  const bool synced = ::fsync(d) == 0 || errno == EINVAL || errno == EROFS;
  const int e = errno;
  ::close(d);
  errno = e;
  return synced;
}

// A rename or a removal of the file layer, one durable step each.
int rename_step(const std::string& from, const std::string& to) {
  durable_step();
  return std::rename(from.c_str(), to.c_str());
}
int unlink_step(const std::string& path) {
  durable_step();
  return ::unlink(path.c_str());
}

// A file renamed over another of its folder, the new one synced already:
// the folder's names synced after. When that sync fails, the rename is
// undone: the renamed file takes its first name again, the file it
// replaced, kept meanwhile under a second name beside it
// ("<to>.old-<pid>", a hard link), takes its own (a file that was absent
// is absent again), and -1 is returned with the sync's error: nothing is
// lost, the caller decides what becomes of the file it renamed. A program
// stopped between leaves the second name, which the next program of the
// folder puts back or removes.
int rename_synced(const std::string& from, const std::string& to) {
  const std::string aside = to + ".old-" + std::to_string(::getpid());
  // A stop between the second name and its removal would leave it (beside
  // a chain's copy, the launcher's put-back knows nothing of it): the
  // ending signals wait until it is gone or has its name back.
  const HeldEndingSignals held;
  struct stat st;
  const bool existed = ::lstat(to.c_str(), &st) == 0;
  const bool kept = existed && ::link(to.c_str(), aside.c_str()) == 0;
  if (rename_step(from, to) != 0) {
    const int e = errno;
    if (kept) ::unlink(aside.c_str());
    errno = e;
    return -1;
  }
  if (!sync_folder(to)) {
    const int e = errno;
    if (kept || !existed) (void)::rename(to.c_str(), from.c_str());
    if (kept) (void)::rename(aside.c_str(), to.c_str());
    (void)sync_folder(to);
    errno = e;
    return -1;
  }
  if (kept) ::unlink(aside.c_str());
  return 0;
}

// The one replacement of a file by another of its folder: the new file's
// data synced before it takes the name, the folder's names after, so that
// a power cut leaves the old file or the new one whole under the name,
// never an empty one. One sync per file replaced, none per write.
int durable_rename(const std::string& from, const std::string& to) {
  const int f = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (f >= 0) {
    const bool synced = sync_file(f);
    const int e = errno;
    ::close(f);
    if (!synced) {
      errno = e;
      return -1;
    }
  }
  return rename_synced(from, to);
}

bool holds_stand();

// Files this process claimed: the local path and the locked handle.
struct Claim {
  std::string path;
  int fd = -1;  // -1: the file was absent, nothing locked
};
// Never destroyed: an output ended by a destructor that runs at exit (a
// static object's) still finds its claim.
std::vector<Claim>& claims() {
  static auto* c = new std::vector<Claim>;
  return *c;
}

Claim* find_claim(const std::string& path) {
  for (Claim& c : claims())
    if (c.path == path) return &c;
  return nullptr;
}

// Locks the file at a local path for this process: 1 locked (fd set), 0
// absent (nothing to lock), -1 held by another program. A file replaced
// by a rename while waiting is locked under its new identity.
int lock_path(const std::string& path, int& fd) {
  for (;;) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int e = errno;
      ::close(fd);
      fd = -1;
      errno = e == EINTR ? EWOULDBLOCK : e;
      return -1;
    }
    struct stat held, now;
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
        held.st_ino == now.st_ino)
      return 1;
    ::close(fd);
  }
}

bool claim_local(const std::string& path) {
  if (find_claim(path)) return true;
  int fd;
  if (lock_path(path, fd) < 0) return false;
  claims().push_back({path, fd});
  return true;
}

// Lets go of the lock held on a path, in a list of claims or holds (each
// a path and its locked handle, -1 for none).
template <class Held>
void drop_held(std::vector<Held>& held, const std::string& path) {
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i].path != path) continue;
    if (held[i].fd >= 0) ::close(held[i].fd);
    held.erase(held.begin() + static_cast<long>(i));
    return;
  }
}

void release_local(const std::string& path) { drop_held(claims(), path); }

// An output not closed yet. Kept in static storage, with its names
// formatted at open, so the signal handler touches no allocation. The
// slots start zero, free, with no initialiser to run: one that wrote each
// slot at start-up would touch a page of memory per slot in every program.
struct Output {
  bool used;             // false: a free slot
  int handle;
  bool append;
  bool put_back;          // rolled back already
  bool claimed;           // the file's claim taken by this output
  bool chain;             // the chain's copy
  off_t length;           // appending: the length at open
  // Appending outside a chain (synced when it is closed): the bytes
  // appended, and those the disk was started on.
  off_t appended, started;
  char path[4096 + 64];   // the file's own name on this machine
  char temp[4096 + 80];   // creating: the name it is written under
};
constexpr int kMaxOutputs = 8;
Output g_outputs[kMaxOutputs];

// The output of a handle.
Output* find_output(int handle) {
  for (Output& o : g_outputs)
    if (o.used && o.handle == handle) return &o;
  return nullptr;
}

Output* free_output() {
  for (Output& o : g_outputs)
    if (!o.used) return &o;
  return nullptr;
}

// The chain's copy begin_chain made, removed at any end before end_chain.
char g_chain_copy[4096 + 80];

void put_back(Output& o) {
  if (o.put_back) return;
  // Marked once done: a signal that stops the program in between puts it
  // back again rather than leave it.
  if (o.append)
    (void)!::ftruncate(o.handle, o.length);
  else
    ::unlink(o.temp);
  if (o.chain) g_chain_put_back = true;
  o.put_back = true;
}

// ---- the writes of the file layer and the put-back ----
// Every write of a file (write_bytes) is made from a slot holding the
// writing thread's number, taken before the write and given back after.
// The put-back first shuts the writes (keeping the number of the thread
// that does it), then waits until no other thread holds a slot: nothing
// it cuts back is written after, whatever thread was writing. Its own
// thread's slot is not waited for: a signal that lands on a thread inside
// a write puts back from there. A thread that finds the writes shut never
// writes again and never reports a write done: it waits for the end of
// the process (the put-back is always the program's end); the thread that
// put back finds its outputs' writes failing (EIO) and writes its other
// files. A write taking a slot costs one atomic exchange and a load.
constexpr int kWriteSlots = 16;
std::atomic<pid_t> g_writing[kWriteSlots];
std::atomic<pid_t> g_shut{0};  // the thread that shut the writes; 0 open
thread_local pid_t t_thread = 0;

// Test hook (hold_next_write): 1 the next write of another thread than
// the one that asked is held, 2 that thread (g_held) waits before its write
// until the put-back has cut the files back (g_cut), 3 it went on (wrote,
// or found the writes shut).
std::atomic<int> g_hold{0};
std::atomic<pid_t> g_hold_by{0}, g_held{0};
std::atomic<bool> g_cut{false};

pid_t this_thread() { return static_cast<pid_t>(::gettid()); }

void held_write() {
  int armed = 1;
  if (g_hold_by.load() == t_thread || !g_hold.compare_exchange_strong(armed, 2)) return;
  g_held = t_thread;
  while (!g_cut.load()) ::sched_yield();
}

void hold_went_on() {
  int held = 2;
  if (g_held.load() == t_thread) g_hold.compare_exchange_strong(held, 3);
}

// The slot taken for a write of `handle`; kWriteSlots: the writes are shut
// and this thread put back (it writes without one); -1: refused (errno).
int enter_write(int handle) {
  if (t_thread == 0) t_thread = this_thread();
  if (g_hold.load(std::memory_order_relaxed) == 1) held_write();
  for (int i = 0;; i = (i + 1) % kWriteSlots) {
    pid_t none = 0;
    if (g_writing[i].load(std::memory_order_relaxed) == 0 && g_writing[i].compare_exchange_strong(none, t_thread)) {
      const pid_t shut = g_shut.load();
      if (shut == 0) return i;
      g_writing[i].store(0);
      if (shut != t_thread) {
        hold_went_on();
        for (;;) ::pause();
      }
      Output* o = find_output(handle);
      if (o && o->put_back) {
        errno = EIO;
        return -1;
      }
      return kWriteSlots;
    }
    if (i == kWriteSlots - 1) ::sched_yield();
  }
}

void leave_write(int slot) {
  if (slot < kWriteSlots) g_writing[slot].store(0, std::memory_order_release);
}

// No other thread writes from now on; those inside a write have ended it.
// Safe in a signal handler. A thread that finds another putting back
// leaves the put-back and the program's end to that one: its own write,
// should the signal have landed inside one, is over (a handler runs
// between system calls), so its slot is given back first.
void shut_writes() {
  const pid_t me = this_thread();
  pid_t first = 0;
  if (!g_shut.compare_exchange_strong(first, me) && first != me) {
    for (std::atomic<pid_t>& slot : g_writing) {
      pid_t mine = me;
      slot.compare_exchange_strong(mine, 0);
    }
    for (;;) ::pause();
  }
  for (std::atomic<pid_t>& slot : g_writing)
    for (pid_t in; (in = slot.load()) != 0 && in != me;) ::sched_yield();
}

// In a program started by a chain: the chain's copy and the program that
// began it, read at start (the signal handler reads no environment).
char g_piece_copy[4096 + 80];
long g_chain_owner = 0;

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
  // A write past the file-size limit fails (EFBIG) and is answered like a
  // full disk, instead of ending the program without a word.
  ::signal(SIGXFSZ, SIG_IGN);
  std::atexit(rollback_outputs);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old{};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(sig, on_fatal_signal);
  }
}

}  // namespace

namespace {

// What an output appends outside a chain is synced when it is closed: the
// disk is started on it every few megabytes as it is written, so that the
// closing sync finds little left (hundreds of MB otherwise wait for it).
// The chain's copy is synced once at the chain's end, which starts the
// disk on it itself.
void appended_to(int handle, long n) {
  constexpr off_t kEarly = off_t{4} << 20;
  Output* o = n > 0 ? find_output(handle) : nullptr;
  if (!o || !o->append || o->chain) return;
  o->appended += n;
  if (o->appended - o->started < kEarly) return;
  start_write_back(handle, static_cast<uint64_t>(o->length + o->started),
                   static_cast<uint64_t>(o->appended - o->started));
  o->started = o->appended;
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
  const int slot = enter_write(handle);
  if (slot < 0) return -1;
  for (;;) {
    ssize_t w = ::write(handle, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w > 0 && budget >= 0) g_write_budget -= w;
    const int e = errno;
    appended_to(handle, static_cast<long>(w));
    leave_write(slot);
    if (g_hold.load(std::memory_order_relaxed) == 2) hold_went_on();
    errno = e;
    return static_cast<long>(w);
  }
}

void hold_next_write() {
  g_hold_by = this_thread();
  g_hold = 1;
}

bool write_held() { return g_hold.load() >= 2; }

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

// The mark of a created output's name, upper-cased as leftovers are
// compared: ".PARTIAL-".
constexpr char kOutputTempMark[] = ".PARTIAL-";
static_assert(sizeof kOutputTempMark == sizeof kOutputTempSuffix + 1);

// A unique name beside the file, created empty and open; -1 on failure.
int make_temp_beside(const std::string& path, char* temp, size_t size, int perm) {
  if (static_cast<size_t>(std::snprintf(temp, size, "%s%s-XXXXXX", path.c_str(), kOutputTempSuffix)) >= size) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int h = ::mkostemp(temp, O_CLOEXEC);
  if (h < 0) return -1;
  // mkostemp makes 0600: the file gets the rights of a new one, also
  // where it replaces a file (whose rights are never copied).
  give_new_rights(h, path, perm);
  return h;
}

int open_output(const char* sys_path, bool append, int perm) {
  Output* o = free_output();
  if (!o) {
    errno = EMFILE;
    return -1;
  }
  std::string path = path_used(sys_path);
  if (path.size() >= sizeof o->path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  guard_outputs();
  if (!holds_stand()) return -1;
  if (in_linked_folder(path)) {
    errno = kNotAPlainFile;
    return -1;
  }
  // A link, FIFO, device or folder at the name is refused, never replaced:
  // the one rule for every output name.
  if (!append && something_else_at(path)) {
    errno = kNotAPlainFile;
    return -1;
  }
  Claim* held = find_claim(path);
  // A claim taken while the file was absent locked nothing: should another
  // program have made the file since and hold it, this one is refused
  // rather than replace what that one wrote.
  if (held && held->fd < 0) {
    int fd;
    if (lock_path(path, fd) < 0) return -1;
    held->fd = fd;
  }
  bool claimed = !held;
  if (!claim_local(path)) return -1;
  std::optional<HeldEndingSignals> signals_held;
  int h;
  off_t length = 0;
  if (append) {
    h = plain_file_only(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (h >= 0 && ::fstat(h, &st) == 0) length = st.st_size;
    // Appended to only as the file of one name it is: never a file of
    // several (another's file given a second name here), and a chain's
    // copy only as its chain's user made it.
    if (h >= 0 && (st.st_nlink != 1 || (is_chain_copy(path.c_str()) && st.st_uid != ::geteuid()))) {
      ::close(h);
      h = -1;
      errno = kNotAPlainFile;
    }
  } else {
    // Locked from the start: the lock is the file's once it takes the
    // name, so no other writer claims the new file before this one lets
    // go, and no program clearing what stopped ones left takes it for
    // theirs (one made and removed before it was locked is made again).
    // The ending signals wait until the output is known to the put-back,
    // which then removes the file made.
    signals_held.emplace();
    for (int tries = 0; tries < 8; ++tries) {
      h = make_temp_beside(path, o->temp, sizeof o->temp, perm);
      if (h < 0) break;
      (void)::flock(h, LOCK_EX | LOCK_NB);
      struct stat made, named;
      if (::fstat(h, &made) == 0 && ::lstat(o->temp, &named) == 0 && made.st_ino == named.st_ino &&
          made.st_dev == named.st_dev)
        break;
      ::close(h);
      h = -1;
      errno = EEXIST;
    }
  }
  if (h < 0) {
    int e = errno;
    if (claimed) release_local(path);
    errno = e;
    return -1;
  }
  std::snprintf(o->path, sizeof o->path, "%s", path.c_str());
  o->append = append;
  o->length = length;
  o->appended = o->started = 0;
  o->put_back = false;
  o->claimed = claimed;
  o->chain = is_chain_copy(o->path);
  o->handle = h;
  o->used = true;
  return h;
}

bool is_output(int handle) { return find_output(handle) != nullptr; }

bool output_open() {
  for (const Output& o : g_outputs)
    if (o.used && !o.put_back) return true;
  return false;
}

namespace {

// A handle on a file (a local path) to free its blocks apart once its
// name is gone; -1 when it cannot be opened.
int open_held(const std::string& local) {
  return ::open(local.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
}

// Every descriptor closed but `keep` (sorted), in ranges.
void close_all_but(const std::vector<int>& keep) {
  unsigned from = 0;
  for (int k : keep) {
    if (k < 0 || static_cast<unsigned>(k) < from) continue;
    if (static_cast<unsigned>(k) > from) ::close_range(from, static_cast<unsigned>(k) - 1, 0);
    from = static_cast<unsigned>(k) + 1;
  }
  ::close_range(from, ~0u, 0);
}

}  // namespace

namespace {

// Bytes the file system holds for the open files.
uint64_t bytes_held(const int* fds, size_t n) {
  uint64_t held = 0;
  for (size_t i = 0; i < n; ++i) {
    struct stat st;
    if (::fstat(fds[i], &st) == 0) held += static_cast<uint64_t>(st.st_blocks) * 512;
  }
  return held;
}

void close_each(const int* fds, size_t n) {
  for (size_t i = 0; i < n; ++i) ::close(fds[i]);
}

// Runs `work` on `fds` in a process of their own that the program does not
// wait for, which then closes them; the program's own copies are closed
// here either way. With `gated`, the process waits until they are, so
// that its closes are the last ones. `work` is called in the new process,
// where only system calls are safe.
template <class Work>
void apart(const int* fds, size_t n, bool gated, Work work) {
  int gate[2];
  if (::pipe2(gate, O_CLOEXEC) != 0) return close_each(fds, n);
  // Taken before the fork: nothing is allocated in the new process.
  std::vector<int> keep(fds, fds + n);
  keep.push_back(gate[0]);
  std::sort(keep.begin(), keep.end());
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  const pid_t child = ::fork();
  if (child == 0) {
    close_all_but(keep);
    const pid_t last = ::fork();
    if (last == 0) {
      char c;
      while (gated && ::read(gate[0], &c, 1) < 0 && errno == EINTR) {
      }
      work();
      close_each(fds, n);
      ::_exit(0);
    }
    ::_exit(0);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(gate[0]);
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // The last closes only where no process took the files.
  close_each(fds, n);
  ::close(gate[1]);
}

// Small files are dealt with at once: a process of their own would cost
// more. A file's blocks are freed at about 0.1 ms a megabyte here, where
// the copy of the program's page tables a new process takes, and the
// faults of the program's next writes to its memory, cost some 5 ms on a
// virtual machine: files are closed apart from kApartFrom on.
constexpr uint64_t kUncacheApartFrom = uint64_t{4} << 20;

}  // namespace

void close_in_background(const int* fds, size_t n) {
  if (bytes_held(fds, n) >= kApartFrom)
    apart(fds, n, true, [] {});
  else
    close_each(fds, n);
}

void uncache_in_background(int fd) {
  // Clean pages are let go; any not yet written are written out first.
  if (bytes_held(&fd, 1) >= kUncacheApartFrom)
    apart(&fd, 1, false, [fd] { ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED); });
  else
    ::close(fd);
}

int open_replaced(const char* sys_path) {
  return open_held(plat::local_path(sys_path));
}

int let_go_earlier(const char* sys_path) {
  const std::string path = plat::local_path(sys_path);
  const std::string native = native_path(sys_path);
  struct stat st;
  if (path.substr(path.rfind('/') + 1) != native.substr(native.rfind('/') + 1) || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_nlink != 1 || st.st_uid != ::geteuid() || st.st_gid != ::getegid())
    return -1;
  // Held for writing (it is replaced, never read) while its name goes.
  int earlier = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (earlier < 0) return -1;
  struct stat held;
  if (::fstat(earlier, &held) != 0 || held.st_ino != st.st_ino || held.st_dev != st.st_dev ||
      ::unlink(path.c_str()) != 0) {
    ::close(earlier);
    return -1;
  }
  close_in_background(&earlier, 1);
  return 0;
}

namespace {

// An output's slot freed, its claim given back.
void end_output(Output& o) {
  o.used = false;
  if (o.claimed) release_local(o.path);
}

}  // namespace

int close_output(int handle) {
  Output* o = find_output(handle);
  if (!o) return ::close(handle);
  int rc = 0;
  if (o->put_back) {
    ::close(handle);
    rc = -1;
  } else if (o->append) {
    // What was appended is on the disk before the program says it is
    // done; a chain's copy is synced once, by the chain's end. Cut back
    // through its own handle (never the name again) when the sync or the
    // close fails.
    const bool synced = o->chain || sync_file(handle);
    const int e = errno;
    const int cut = ::fcntl(handle, F_DUPFD_CLOEXEC, 3);
    if (::close(handle) != 0 || !synced) {
      if (!synced) errno = e;
      const int why = errno;
      if (cut >= 0) (void)!::ftruncate(cut, o->length);
      errno = why;
      rc = -1;
    }
    if (cut >= 0) ::close(cut);
  } else {
    // A claim held beyond this output moves to the new file with a handle
    // on it (the lock of the old one ends with it).
    int keep = o->claimed ? -1 : ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    // The file replaced, held so that its blocks are freed apart.
    const int replaced = open_held(o->path);
    // Synced before it takes the name; not at all when a hold it was
    // written under is gone (another program may be writing meanwhile).
    bool ok = holds_stand() && sync_file(handle);
    int e = errno;
    if (::close(handle) != 0 && ok) {
      ok = false;
      e = errno;
    }
    if (ok && rename_synced(o->temp, o->path) != 0) {
      ok = false;
      e = errno;
    }
    if (!ok) {
      ::unlink(o->temp);
      rc = -1;
      if (keep >= 0) ::close(keep);
      if (replaced >= 0) ::close(replaced);
      errno = e;
    } else {
      if (keep >= 0) {
        Claim* c = find_claim(o->path);
        if (c && c->fd >= 0) ::close(c->fd);
        if (c) c->fd = keep;
        else ::close(keep);
      }
      if (replaced >= 0) close_in_background(&replaced, 1);
    }
  }
  if (o->chain) {
    if (rc == 0) g_chain_written = true;
    else g_chain_put_back = true;
  }
  const int e = errno;
  end_output(*o);
  errno = e;
  return rc;
}

void start_write_back(int handle, uint64_t from, uint64_t n) {
  if (n > 0) (void)::sync_file_range(handle, static_cast<off_t>(from), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
}

void discard_output(int handle) {
  Output* o = find_output(handle);
  if (!o) return;
  put_back(*o);
  ::close(handle);
  end_output(*o);
}

void rollback_outputs() {
  bool any = false;
  for (const Output& o : g_outputs) any = any || (o.used && !o.put_back);
  if (any) shut_writes();
  for (Output& o : g_outputs)
    if (o.used) put_back(o);
  // The test hook's held write goes on now that the files are cut back,
  // and is waited for: a write made then would show in them.
  if (any) {
    g_cut = true;
    while (g_hold.load() == 2) ::sched_yield();
  }
  // A chain not ended: its copy goes, the file stays as it was.
  if (g_chain_copy[0]) ::unlink(g_chain_copy);
  // A piece whose chain's program is gone (killed outright: this piece
  // then gets SIGTERM) removes the chain's copy, which nobody else will.
  if (g_piece_copy[0] && g_chain_owner > 0 && ::getppid() != g_chain_owner) ::unlink(g_piece_copy);
}

namespace {

// A program started by a chain guards its outputs from its start, so that
// whenever it is ended the chain's copy is seen to.
[[maybe_unused]] const bool g_piece_guarded = [] {
  const char* file = std::getenv(kChainFileVar);
  const char* copy = std::getenv(kChainCopyVar);
  const char* owner = std::getenv(kChainOwnerVar);
  if (!file || !copy || !*copy || !owner || std::strlen(copy) >= sizeof g_piece_copy || !copy_of(file, copy))
    return false;
  std::memcpy(g_piece_copy, copy, std::strlen(copy) + 1);
  g_chain_owner = std::strtol(owner, nullptr, 10);
  guard_outputs();
  return true;
}();

}  // namespace

bool claim_file(const char* sys_path) { return claim_local(path_used(sys_path)); }

void release_file(const char* sys_path) { release_local(path_used(sys_path)); }

namespace {

int move_claim_local(const std::string& path) {
  Claim* c = find_claim(path);
  if (!c || c->fd < 0) return -1;
  struct stat held, now;
  if (::fstat(c->fd, &held) != 0) return -1;
  if (::stat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) return -1;
  const int replaced = c->fd;
  int fd = -1;
  if (lock_path(path, fd) < 0)
    claims().erase(claims().begin() + (c - claims().data()));
  else
    c->fd = fd;
  (void)::flock(replaced, LOCK_UN);
  return replaced;
}

}  // namespace

int move_claim(const char* sys_path) { return move_claim_local(path_used(sys_path)); }

namespace {

// The process, other than this one, that holds a lock of the file in one
// reading of the kernel's table of locks ("1: FLOCK  ADVISORY  WRITE 4711
// 08:01:1234 0 EOF"; lines of waiters carry "->" and are skipped), or -1.
long lock_holder_pid(const struct stat& st) {
  // The table is read whole before it is looked at: the kernel gives it a
  // page a read, each read going on from a line number, so that a lock
  // taken or let go between two reads moves the lines after it and one
  // can be missed; reads in quick succession leave it the least time.
  const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  constexpr size_t kChunk = 1 << 16;
  std::string table;
  for (size_t got = 0;;) {
    table.resize(got + kChunk);
    const size_t n = read_fully(fd, table.data() + got, kChunk);
    got += n;
    if (n < kChunk) {
      table.resize(got);
      break;
    }
  }
  ::close(fd);
  for (char* next = table.data(); *next;) {
    char* line = next;
    char* end = std::strchr(line, '\n');
    next = end ? end + 1 : line + std::strlen(line);
    if (end) *end = '\0';
    if (std::strstr(line, "->") || !std::strstr(line, "FLOCK")) continue;
    long p;
    unsigned maj, min;
    unsigned long long ino;
    char kind[16], mode[16], access[16];
    if (std::sscanf(line, "%*[^:]: %15s %15s %15s %ld %x:%x:%llu", kind, mode, access, &p, &maj, &min, &ino) == 7 &&
        maj == major(st.st_dev) && min == minor(st.st_dev) && ino == st.st_ino && p != ::getpid())
      return p;
  }
  return -1;
}

// The program, other than this one, that holds a lock of the file: its
// name and process number, or empty.
std::string holder_of(const struct stat& st) {
  // A table read while other programs lock and unlock may miss the
  // holder's line even so: one not found is looked for again.
  constexpr int kTableReads = 8;
  long pid = -1;
  for (int n = 0; pid < 0 && n < kTableReads; ++n) pid = lock_holder_pid(st);
  if (pid <= 0) return "";
  char comm_path[64], name[64] = "";
  std::snprintf(comm_path, sizeof comm_path, "/proc/%ld/comm", pid);
  if (FILE* c = std::fopen(comm_path, "re")) {
    if (!std::fgets(name, sizeof name, c)) name[0] = '\0';
    std::fclose(c);
  }
  name[std::strcspn(name, "\n")] = '\0';
  if (!name[0]) return "";
  return std::string(name) + ", proces " + std::to_string(pid);
}

}  // namespace

std::string claim_holder(const char* sys_path) {
  struct stat st;
  if (::stat(path_used(sys_path).c_str(), &st) != 0) return "";
  return holder_of(st);
}

namespace {

// The environment entry through which a program passes its holds on to
// the programs it starts: "<handle>:<R|W>" for each, separated by ';'.
constexpr char kHeldKeysVar[] = "SUITE_HELD_KEYS";
constexpr char kClaimsFolder[] = ".claims";

// A key held by this process: its lock file, the locked handle (-1 for a
// hold passed on by the starting program, which locks it), and how.
struct KeyHold {
  std::string path;
  int fd;
  Hold how;
  int inherited = -1;  // a hold passed on: the starting program's handle
  int folder = -1;     // the folder whose key it is, held open: removed, it holds nothing
};
std::vector<KeyHold>& key_holds() {
  static auto* h = new std::vector<KeyHold>;
  return *h;
}

// The lock file of a key, or empty for a key that is not a plain name.
std::string key_path(const char* sys_folder, const char* key) {
  std::string k = key ? key : "";
  if (k.empty() || k[0] == '.' || k.size() > 200) return "";
  for (char& c : k) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) return "";
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::string folder = local_folder(sys_folder);
  return folder + kClaimsFolder + "/" + k;
}

// A hold added, with a handle on its key's folder (the folder of its
// ".claims"): the path of the folder, a handle's number, may come to name
// another folder once the folder is removed and its number given again.
void add_key_hold(KeyHold h) {
  h.folder = ::open(folder_of(folder_of(h.path)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  key_holds().push_back(std::move(h));
}

KeyHold* find_key_hold(const std::string& path) {
  for (KeyHold& h : key_holds())
    if (h.path == path) return &h;
  return nullptr;
}

// The handle through which the starting program passed on a hold of the
// lock file that covers `how`, or -1.
int passed_on(const std::string& path, Hold how) {
  const std::vector<HandedHandle> handed = handed_handles(kHeldKeysVar, ';');
  struct stat want;
  if (handed.empty() || ::stat(path.c_str(), &want) != 0) return -1;
  for (const HandedHandle& h : handed) {
    const bool writer = h.value[0] == 'W';
    struct stat st;
    if ((writer || how == Hold::reader) && ::fstat(h.fd, &st) == 0 && st.st_dev == want.st_dev &&
        st.st_ino == want.st_ino)
      return h.fd;
  }
  return -1;
}

// The lock file of the last hold found gone, for the screen.
std::string g_lost_hold;

}  // namespace

namespace {

// Whether the handle's file is the one the path names now.
bool still_named(int fd, const std::string& path) {
  struct stat held, now;
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &now) == 0 && now.st_ino == held.st_ino &&
         now.st_dev == held.st_dev;
}

// Every hold of this process stands: its lock file is still the one at its
// path. One removed (".claims" removed by hand, say) holds nothing for the
// others, who make a new one: errno kHoldLost, and the program writes
// nothing more. A hold of a folder that is gone whole holds nothing anyone
// could write.
bool holds_stand() {
  for (const KeyHold& h : key_holds()) {
    const int fd = h.fd >= 0 ? h.fd : h.inherited;
    if (fd < 0 || still_named(fd, h.path)) continue;
    // A removed folder has no name left (seen on the handle kept on it).
    struct stat folder;
    if (h.folder >= 0 ? ::fstat(h.folder, &folder) == 0 && folder.st_nlink == 0
                      : ::stat(folder_of(folder_of(h.path)).c_str(), &folder) != 0 && errno == ENOENT)
      continue;
    g_lost_hold = h.path;
    errno = kHoldLost;
    return false;
  }
  return true;
}

}  // namespace

namespace {

// The rights a unit folder `unit` gives its group and the others, as a
// folder or lock file inside it has them: the group reads (and passes)
// where it reads the unit, and writes only where it writes the unit; the
// others never write.
mode_t rights_inside(const struct stat& unit, bool folder) {
  const mode_t group_reads = unit.st_mode & 0040 ? (folder ? 0050 : 0040) : 0;
  const mode_t group_writes = unit.st_mode & 0020 ? 0020 : 0;
  const mode_t others_read = unit.st_mode & 0004 ? (folder ? 0005 : 0004) : 0;
  return (folder ? 0700 | S_ISGID : 0600) | group_reads | group_writes | others_read;
}

// The ".claims" folder of a unit folder (its handle) ready for every user
// of the unit, opened without following a link: its handle, -1 (errno set;
// kNotAPlainFile for anything but a folder). Made for the unit's group,
// setgid, with rights_inside whatever the umask; one of this user's with
// other rights (made by an earlier version) is set so. Owner, group and
// rights are set on the handle, never by name: a name swapped meanwhile
// for a link leads nowhere.
int open_claims(int unit_fd, mode_t& file_mode) {
  struct stat unit;
  if (::fstat(unit_fd, &unit) != 0) return -1;
  if (::mkdirat(unit_fd, kClaimsFolder, 0700) != 0 && errno != EEXIST) return -1;
  const int fd = ::openat(unit_fd, kClaimsFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) errno = kNotAPlainFile;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = kNotAPlainFile;
    return -1;
  }
  const mode_t want = rights_inside(unit, true);
  if (st.st_uid == ::geteuid()) {
    if (st.st_gid != unit.st_gid) (void)!::fchown(fd, static_cast<uid_t>(-1), unit.st_gid);
    if ((st.st_mode & 07777) != want) (void)::fchmod(fd, want);
  }
  file_mode = rights_inside(unit, false);
  return fd;
}

// The lock file of a key opened, made when absent for every user of the
// unit; never waited on (a FIFO would block an open), never followed (a
// link, at it or at ".claims"), and only a plain file is taken. -1 with
// errno set.
int open_lock_file(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string claims = path.substr(0, slash), key = path.substr(slash + 1);
  int unit = -1;
  std::string name;
  if (!place_of(claims, unit, name)) {
    if (errno == paths::kLinkedFolder) errno = kNotAPlainFile;
    return -1;
  }
  mode_t mode = 0600;
  const int folder = open_claims(unit, mode);
  if (folder < 0) return -1;
  const int fd =
      plain_file_only(::openat(folder, key.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
  const int e = errno;
  struct stat st, cs;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::fstat(folder, &cs) == 0) {
    if (cs.st_gid != st.st_gid) (void)!::fchown(fd, static_cast<uid_t>(-1), cs.st_gid);
    if ((st.st_mode & 07777) != mode) (void)::fchmod(fd, mode);
  }
  ::close(folder);
  errno = e;
  return fd;
}

// Whether this program passes its holds on to the programs it starts.
bool g_passing_holds = false;
void publish_holds();

}  // namespace

bool hold_key(const char* sys_folder, const char* key, Hold how) {
  const std::string path = key_path(sys_folder, key);
  if (path.empty()) {
    errno = EINVAL;
    return false;
  }
  // A writer replaces the folder's files: one who may only read them
  // takes no writer's hold (which would keep the office out for nothing).
  if (in_linked_folder(path)) {
    errno = kNotAPlainFile;
    return false;
  }
  const bool may_write = ::faccessat(AT_FDCWD, folder_of(folder_of(path)).c_str(), W_OK, AT_EACCESS) == 0;
  const int no_write = errno;
  if (how == Hold::writer && !may_write) return false;
  // Nor does a reader who may only read it lock anything, which would keep
  // the office's writers out: where the office holds the key (its lock
  // file is there) such a reader holds it without a lock; where no lock
  // file can be made, it holds nothing and is refused for the right it
  // lacks.
  if (how == Hold::reader && !may_write && no_write != ENOENT) {
    const int lock = plain_file_only(open_beneath(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (lock < 0) {
      errno = errno == kNotAPlainFile ? kNotAPlainFile : no_write;
      return false;
    }
    ::close(lock);
    if (!find_key_hold(path)) add_key_hold({path, -1, how});
    return true;
  }
  if (KeyHold* h = find_key_hold(path)) {
    if (h->how == Hold::writer || how == Hold::reader) return true;
    // A reader of it becoming its writer: the lock is changed in place. A
    // change refused lets go of the shared lock too, which is taken again
    // (the caller, refused, changes nothing).
    if (h->fd >= 0) {
      if (::flock(h->fd, LOCK_EX | LOCK_NB) == 0) {
        h->how = Hold::writer;
        publish_holds();
        return true;
      }
      const int e = errno;
      (void)::flock(h->fd, LOCK_SH | LOCK_NB);
      errno = e == EINTR ? EWOULDBLOCK : e;
      return false;
    }
  }
  int fd = -1;
  // A lock file removed between its opening and its lock is locked for
  // nobody: it is opened again.
  for (int tries = 0;; ++tries) {
    fd = open_lock_file(path);
    if (fd < 0) return false;
    if (const int inherited = passed_on(path, how); inherited >= 0) {
      ::close(fd);
      add_key_hold({path, -1, how, inherited});
      return true;
    }
    if (::flock(fd, (how == Hold::writer ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd);
      errno = e == EINTR ? EWOULDBLOCK : e;
      return false;
    }
    if (still_named(fd, path) || tries == 8) break;
    ::close(fd);
  }
  if (KeyHold* h = find_key_hold(path)) {
    if (h->fd >= 0) ::close(h->fd);
    h->fd = fd;
    h->how = how;
  } else {
    add_key_hold({path, fd, how});
  }
  publish_holds();
  return true;
}

void release_key(const char* sys_folder, const char* key) {
  const std::string path = key_path(sys_folder, key);
  if (KeyHold* h = find_key_hold(path); h && h->folder >= 0) ::close(h->folder);
  drop_held(key_holds(), path);
  publish_holds();
}

bool key_held(const char* sys_folder, const char* key) {
  const std::string path = key_path(sys_folder, key);
  if (path.empty()) return false;
  // A lock of its own on a handle of its own: taken by no one only when no
  // hold stands, this process's own holds included (they are other handles).
  // Opened as a reader's hold opens it: beneath its folder, no link
  // followed, a plain file only (anything else counts as held).
  const int fd = plain_file_only(open_beneath(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (fd < 0) return errno != ENOENT;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

std::string key_holder(const char* sys_folder, const char* key) {
  const std::string path = key_path(sys_folder, key);
  struct stat st;
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return holder_of(st);
}

namespace {

// The holds passed on, in the environment: those the starting program
// passed to this one, then this one's own.
void publish_holds() {
  if (!g_passing_holds) return;
  static const std::vector<HandedHandle> inherited = handed_handles(kHeldKeysVar, ';');
  std::vector<HandedHandle> list = inherited;
  for (const KeyHold& h : key_holds()) {
    if (h.fd < 0) continue;  // passed on to this one: in the list already
    const int flags = ::fcntl(h.fd, F_GETFD);
    if (flags < 0 || ::fcntl(h.fd, F_SETFD, flags & ~FD_CLOEXEC) != 0) continue;
    list.push_back({h.fd, h.how == Hold::writer ? "W" : "R"});
  }
  hand_handles(kHeldKeysVar, list, ';');
}

}  // namespace

void pass_holds_on() {
  g_passing_holds = true;
  publish_holds();
}

namespace {

bool remove_unheld_local(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

std::string upper_name(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The leftovers beside the files of a folder of this machine that `take`
// accepts (see remove_leftovers and clear_leftovers): a kept copy whose
// file is absent is put back when `put_back_old`, else removed. A caller
// that holds the names their makers held passes `names_held`: the copies
// are then stale whatever process number they bear (a number may have been
// given again). What was done, by name.
std::vector<Leftover> leftovers_local(const std::string& folder, const LeftoverFilter& take, bool put_back_old,
                                      bool names_held = false) {
  std::vector<Leftover> done;
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return done;
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::vector<std::string> partials;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) names.push_back(e->d_name);
  ::closedir(d);
  for (const std::string& real : names) {
    const std::string name = upper_name(real);
    bool handled = false;
    // "<file>.old-<pid>" and "<file>.new-<pid>", the latter perhaps still
    // being written ("<file>.new-<pid>.partial-..."), of a process that
    // has ended.
    for (const auto& [mark, kind] : {std::pair{".OLD-", LeftoverKind::old}, std::pair{".NEW-", LeftoverKind::fresh}}) {
      const size_t at = name.find(mark);
      if (at == std::string::npos || !take(name.substr(0, at), kind)) continue;
      handled = true;
      const std::string rest = name.substr(at + std::strlen(mark));
      char* stop = nullptr;
      const long pid = std::strtol(rest.c_str(), &stop, 10);
      const bool whole = !rest.empty() && rest[0] >= '0' && rest[0] <= '9' &&
                         (*stop == '\0' || (kind == LeftoverKind::fresh && std::strncmp(stop, kOutputTempMark, std::strlen(kOutputTempMark)) == 0));
      if (!whole || (!names_held && process_alive(pid))) break;
      if (kind == LeftoverKind::old && *stop == '\0' && put_back_old) {
        const std::string file = base + real.substr(0, at);
        struct stat st;
        if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT) {
          if (::rename((base + real).c_str(), file.c_str()) == 0) done.push_back({real, true});
          break;
        }
      }
      if (::unlink((base + real).c_str()) == 0) done.push_back({real, false});
      break;
    }
    if (handled) continue;
    const size_t at = name.find(kOutputTempMark);
    if (at != std::string::npos && take(name.substr(0, at), LeftoverKind::partial)) partials.push_back(real);
  }
  // A file being written is held by its writer: only those of programs
  // that have ended go.
  for (const std::string& p : partials)
    if (remove_unheld_local(base + p)) done.push_back({p, false});
  return done;
}

}  // namespace

std::pair<std::string, std::string> split_sys_path(const char* sys_path) {
  const std::string p = sys_path;
  const size_t cut = p.find_last_of("\\/:");
  if (cut == std::string::npos) return {"", p};
  return {p.substr(0, cut + 1), p.substr(cut + 1)};
}

int begin_chain(const char* sys_path, bool anew, std::vector<Leftover>* cleared) {
  std::string path = plat::local_path(sys_path);
  if (in_linked_folder(path)) {
    errno = kNotAPlainFile;
    return -1;
  }
  if (path.size() + 16 >= sizeof g_chain_copy) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // The name first: another chain of the file may hold it while no file
  // bears it, its copy beside the folder's other files.
  const auto [sys_folder, sys_name] = split_sys_path(sys_path);
  if (!hold_key(sys_folder.c_str(), sys_name.c_str(), Hold::writer)) return -1;
  if (!claim_local(path)) return -1;
  guard_outputs();
  const size_t slash = path.rfind('/');
  const std::string own = upper_name(path.substr(slash == std::string::npos ? 0 : slash + 1));
  // The name held, whatever an earlier chain left is stale.
  std::vector<Leftover> done = leftovers_local(
      slash == std::string::npos ? "" : path.substr(0, slash),
      [&own](const std::string& file, LeftoverKind) { return file == own; }, true, true);
  if (cleared) *cleared = std::move(done);
  int h = make_temp_beside(path, g_chain_copy, sizeof g_chain_copy, 0666);
  if (h < 0) {
    int e = errno;
    g_chain_copy[0] = '\0';
    release_local(path);
    errno = e;
    return -1;
  }
  // The programs of the chain find the file as it is: a copy of it, or
  // none when it is absent or the chain begins it anew (its first program
  // creates it whole, so the earlier one stays where it is, unread, until
  // the chain's end replaces it).
  bool ok = true;
  int from = anew ? -1 : plain_file_only(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
  if (from < 0) {
    ok = (anew || errno == ENOENT) && ::unlink(g_chain_copy) == 0;
  } else {
    static char block[1 << 16];
    for (;;) {
      ssize_t n = ::read(from, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      // Straight to the system: the fault hook counts the writes of the
      // chain's programs, not this copy.
      ssize_t put = 0;
      while (put < n) {
        ssize_t w = ::write(h, block + put, static_cast<size_t>(n - put));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        put += w;
      }
      if (put != n) {
        ok = false;
        break;
      }
    }
  }
  // The earlier file is not read again: the memory that caches it is let go
  // for the chain's new file, rather than taken anew.
  if (from < 0 && anew) from = plain_file_only(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
  if (from >= 0) uncache_in_background(from);
  if (::close(h) != 0) ok = false;
  if (!ok) {
    int e = errno;
    ::unlink(g_chain_copy);
    g_chain_copy[0] = '\0';
    release_local(path);
    errno = e;
    return -1;
  }
  ::setenv(kChainFileVar, path.c_str(), 1);
  ::setenv(kChainCopyVar, g_chain_copy, 1);
  ::setenv(kChainOwnerVar, std::to_string(::getpid()).c_str(), 1);
  return 0;
}

int end_chain(bool keep) {
  const char* file = std::getenv(kChainFileVar);
  std::string path = file ? file : "";
  ::unsetenv(kChainFileVar);
  ::unsetenv(kChainCopyVar);
  ::unsetenv(kChainOwnerVar);
  int rc = 0;
  int e = 0;
  // A hold of the chain gone (its lock file removed) may have let another
  // program write meanwhile: the earlier file stays.
  if (keep && !holds_stand()) {
    rc = -1;
    e = errno;
    keep = false;
  }
  // Its data on the disk before it takes the name. Only the plain file of
  // one name this user's chain made takes it: anything else put at the
  // copy's name meanwhile (a link, a FIFO, another's file) is refused and
  // the earlier file stays.
  bool copy_there = false;
  if (keep) {
    const int copy = ::open(g_chain_copy, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    copy_there = copy >= 0 || errno != ENOENT;
    if (copy_there && (copy < 0 || ::fstat(copy, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
                       st.st_uid != ::geteuid())) {
      rc = -1;
      e = kNotAPlainFile;
      keep = false;
    } else if (copy >= 0 && !sync_file(copy)) {
      rc = -1;
      e = errno;
      keep = false;
    }
    if (copy >= 0) ::close(copy);
  }
  // No copy: the file was absent and no program of the chain made it.
  if (keep && copy_there) {
    // The earlier file is moved aside first and removed once the new one
    // is in place, its blocks freed apart: a rename onto an existing file
    // makes the file system write the new file's data out at once (gigabytes
    // at a large unit's size). A chain stopped between the two renames
    // leaves the earlier file aside, and the next chain puts it back.
    const std::string aside = path + ".old-" + std::to_string(::getpid());
    const bool moved = rename_step(path, aside) == 0;
    const int replaced = moved ? -1 : open_held(path);
    if (rename_synced(g_chain_copy, path) != 0) {
      rc = -1;
      e = errno;
      // The earlier file back in its place, durably as far as the disk
      // allows: the chain's end failed, and says so.
      if (moved && ::rename(aside.c_str(), path.c_str()) == 0) (void)sync_folder(path);
      if (replaced >= 0) ::close(replaced);
    } else {
      int held[2];
      size_t n = 0;
      const int earlier = moved ? open_held(aside) : replaced;
      if (moved) unlink_step(aside);
      if (earlier >= 0) held[n++] = earlier;
      // The claim's handle on the earlier file goes with it: closed here
      // after the process that frees it, it would free it here.
      const int claimed = move_claim_local(path);
      if (claimed >= 0) held[n++] = claimed;
      if (n) close_in_background(held, n);
    }
  }
  if (!keep || rc != 0) ::unlink(g_chain_copy);
  if (rc != 0) errno = e;
  g_chain_copy[0] = '\0';
  release_local(path);
  return rc;
}

bool chain_part_lost() {
  if (!std::getenv(kChainCopyVar)) return false;
  if (g_chain_put_back) return true;
  for (const Output& o : g_outputs)
    if (o.used && o.chain) return true;
  return false;
}

void remove_leftovers(const char* sys_folder, const std::set<std::string>& names) {
  std::set<std::string> upper;
  for (const std::string& n : names) upper.insert(upper_name(n));
  leftovers_local(local_folder(sys_folder),
                  [&upper](const std::string& file, LeftoverKind) { return upper.count(file) != 0; }, false);
}

std::vector<Leftover> clear_leftovers(const char* sys_folder, const LeftoverFilter& take, bool names_held,
                                      bool put_back_old) {
  return leftovers_local(local_folder(sys_folder), take, put_back_old, names_held);
}

namespace {

// Names in a folder of this machine (not "." and ".."), as it has them.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
  }
  return names;
}

}  // namespace

std::vector<Leftover> restore_set_aside(const char* sys_path) {
  const std::string path = plat::local_path(sys_path);
  struct stat st;
  const bool absent = ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
  const std::string own = upper_name(path.substr(slash == std::string::npos ? 0 : slash + 1));
  // The folder's names as this machine has them, as `own` is: a folder
  // of this machine is never read again as a path of the system's form.
  const std::string aside = own + ".OLD-";
  const std::string copy = own + kOutputTempMark;
  bool any = false;
  for (const std::string& n : names_in(folder)) {
    const std::string name = upper_name(n);
    any = any || (absent && name.rfind(aside, 0) == 0) || name.rfind(copy, 0) == 0;
  }
  if (!any) return {};
  // Only while no chain holds the name: one that does is between its
  // renames now, or puts back what it set aside itself.
  const auto [sys_folder, sys_name] = split_sys_path(sys_path);
  const std::string key = key_path(sys_folder.c_str(), sys_name.c_str());
  const bool held_before = find_key_hold(key) != nullptr;
  if (!held_before && !hold_key(sys_folder.c_str(), sys_name.c_str(), Hold::writer)) return {};
  std::vector<Leftover> done = leftovers_local(
      folder,
      [&own, absent](const std::string& file, LeftoverKind kind) {
        return file == own && (kind == LeftoverKind::partial || (absent && kind == LeftoverKind::old));
      },
      true, true);
  if (!held_before) release_key(sys_folder.c_str(), sys_name.c_str());
  return done;
}

bool process_alive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

bool chain_piece() {
  const char* copy = std::getenv(kChainCopyVar);
  return copy && *copy;
}

bool chain_copy_elsewhere(const char* sys_path) {
  const char* copy = std::getenv(kChainCopyVar);
  if (!copy || !*copy) return false;
  const char* file = std::getenv(kChainFileVar);
  return !file || plat::local_path(sys_path) != file || !copy_of(file, copy);
}

bool chain_part_done() { return !std::getenv(kChainCopyVar) || (g_chain_written && !chain_part_lost()); }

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
  // Never waited on: a FIFO or a device is refused at once.
  f |= O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  std::string p = path_used(sys_path);
  const bool writes = (f & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
  if (writes && !holds_stand()) return -1;
  // Nothing is read or written through a link at any folder of the path,
  // nor written through one at the file; a file of a drive is never read
  // through one either.
  if (in_linked_folder(p)) {
    errno = kNotAPlainFile;
    return -1;
  }
  if (writes || in_opened_folder(p)) f |= O_NOFOLLOW;
  // A file is emptied only once it is known to have one name: a file of
  // several (a hard link to a data file, to a colleague's file) is never
  // written in place; nor is a file made anew that has rights no file of
  // the suite has (writable by the others, set-id) and that this user
  // cannot take them from. Made anew, it loses this name and a file of its
  // own takes it; else the open is refused (kNotAPlainFile).
  const bool anew = (f & O_CREAT) && (f & O_TRUNC) && !(f & O_EXCL);
  bool created = false;
  int h;
  if ((f & O_CREAT) && !(f & O_EXCL)) {
    // Made only when absent, so that a new file is known as one.
    h = ::open(p.c_str(), f & ~(O_TRUNC | O_CREAT), perm);
    if (h < 0 && errno == ENOENT) {
      h = ::open(p.c_str(), (f & ~O_TRUNC) | O_EXCL, perm);
      created = h >= 0;
      if (h < 0 && errno == EEXIST) h = ::open(p.c_str(), f & ~(O_TRUNC | O_CREAT), perm);
    }
  } else {
    h = ::open(p.c_str(), f & ~O_TRUNC, perm);
    created = h >= 0 && (f & O_CREAT);
  }
  h = plain_file_only(h);
  struct stat st;
  if (h >= 0 && writes && !created && ::fstat(h, &st) == 0) {
    const bool own = st.st_uid == ::geteuid();
    if (st.st_nlink > 1 || (anew && !own && (st.st_mode & kNeverGiven))) {
      ::close(h);
      h = -1;
      errno = kNotAPlainFile;
      if (anew && unlink_file(sys_path) == 0) {
        h = plain_file_only(::open(p.c_str(), (f & ~O_TRUNC) | O_EXCL, perm));
        created = h >= 0;
      }
    } else if (own && anew) {
      give_new_rights(h, p, perm);
    } else if (own && (st.st_mode & kNeverGiven)) {
      (void)::fchmod(h, st.st_mode & 07777 & ~kNeverGiven);
    }
  }
  if (h >= 0 && (f & O_TRUNC) && ::ftruncate(h, 0) != 0) {
    const int e = errno;
    ::close(h);
    errno = e;
    return -1;
  }
  if (h >= 0 && created) give_new_rights(h, p, perm);
  if (h == 0) {
    // Descriptor 0 is no handle of the suite's: kept open out of the way.
    h = ::fcntl(0, F_DUPFD_CLOEXEC, 1);
    ::close(0);
  }
  return h > 0 ? h : -1;
}

int access_file(const char* sys_path) {
  const std::string p = path_used(sys_path);
  if (in_linked_folder(p)) {
    errno = kNotAPlainFile;
    return -1;
  }
  return ::access(p.c_str(), F_OK) == 0 ? 0 : -1;
}

bool read_only_file(const char* sys_path) {
  struct stat st;
  return ::stat(path_used(sys_path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

int64_t file_length(int handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return -1;
  return st.st_size;
}

int64_t write_position(int handle) {
  const int flags = ::fcntl(handle, F_GETFL);
  if (flags < 0) return -1;
  if (flags & O_APPEND) return file_length(handle);
  return ::lseek(handle, 0, SEEK_CUR);
}

int unlink_file(const char* sys_path) {
  const std::string p = path_used(sys_path);
  if (in_linked_folder(p)) {
    errno = kNotAPlainFile;
    return -1;
  }
  int folder = -1;
  std::string name;
  if (!place_of(p, folder, name)) return -1;
  durable_step();
  return ::unlinkat(folder, name.c_str(), 0);
}

int make_dir(const char* sys_path) {
  std::string path = sys_path;
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  int parent = -1;
  std::string name;
  if (!place_of(path, parent, name)) return -1;
  if (::mkdirat(parent, name.c_str(), 0777) != 0) return -1;
  // A folder is made as the files are: its rights those the umask leaves;
  // in a folder its group may write (an office's), the folder's group, the
  // group's rights those of the owner and setgid, whatever the umask, so
  // the next user of the group writes in it as the first did.
  const int made = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat above, st;
  if (made >= 0 && ::fstat(made, &st) == 0 && ::fstat(parent, &above) == 0 && (above.st_mode & 0020)) {
    if (st.st_gid != above.st_gid) (void)!::fchown(made, static_cast<uid_t>(-1), above.st_gid);
    (void)::fchmod(made, (st.st_mode & 07777) | ((st.st_mode & 0700) >> 3) | S_ISGID);
  }
  if (made >= 0) ::close(made);
  // Its name on the disk before anything is written in it: the files
  // synced into it would otherwise be lost with it.
  // (The folder handle may be a path-only one, which cannot be synced.)
  durable_step();
  const int up = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (up < 0) return 0;
  const bool synced = ::fsync(up) == 0 || errno == EINVAL || errno == EROFS;
  const int e = errno;
  ::close(up);
  errno = e;
  return synced ? 0 : -1;
}

int sync_folder_of(const char* sys_path) {
  const std::string p = path_used(sys_path);
  if (in_linked_folder(p)) {
    errno = kNotAPlainFile;
    return -1;
  }
  return sync_folder(p) ? 0 : -1;
}

int rename_file(const char* from, const char* to) {
  const std::string f = path_used(from), t = path_used(to);
  if (!holds_stand()) return -1;
  if (in_linked_folder(f) || in_linked_folder(t)) {
    errno = kNotAPlainFile;
    return -1;
  }
  return durable_rename(f, t);
}

bool is_link(const char* sys_path) {
  std::string p = sys_path;
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  int folder = -1;
  std::string name;
  if (!place_of(p, folder, name)) return errno == kNotAPlainFile;
  struct stat st;
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

std::string lost_hold() { return g_lost_hold; }

bool not_a_file_at(const char* sys_path) {
  const std::string p = path_used(sys_path);
  return in_linked_folder(p) || something_else_at(p);
}

int link_file(const char* from, const char* to) { return ::link(path_used(from).c_str(), path_used(to).c_str()); }

std::vector<std::string> list_dir(const char* sys_folder) {
  std::vector<std::string> names = names_in(local_folder(sys_folder));
  for (std::string& n : names) n = system_name(n);
  return names;
}

std::string hand_on(int handle) {
  const int flags = ::fcntl(handle, F_GETFD);
  if (flags >= 0) (void)::fcntl(handle, F_SETFD, flags & ~FD_CLOEXEC);
  return "/proc/self/fd/" + std::to_string(handle);
}

}  // namespace plat
