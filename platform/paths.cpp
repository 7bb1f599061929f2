#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/cp852.h"
#include "platform/handed_handles.h"

namespace plat {
namespace {

bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

char system_drive() {
  const char* v = std::getenv("SystemDrive");
  if (v && std::isalpha(static_cast<unsigned char>(v[0])))
    return static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
  return 'C';
}

DriveMapping drive_mapping(char drive) {
  const std::string var = std::string("DRIVE_") + drive;
  if (const char* root = std::getenv(var.c_str()); root && *root) return DriveMapping::variable;
  return drive == system_drive() ? DriveMapping::home : DriveMapping::none;
}

namespace {

// The folder of a drive letter (upper case), without a final separator;
// empty for a drive that is not mapped.
std::string drive_folder(char drive) {
  std::string out;
  switch (drive_mapping(drive)) {
    case DriveMapping::variable:
      out = std::getenv((std::string("DRIVE_") + drive).c_str());
      break;
    case DriveMapping::home: {
      const char* home = std::getenv("HOME");
      out = home && *home ? home : "/";
      break;
    }
    case DriveMapping::none:
      break;
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

std::string native_path(std::string_view sys) {
  std::string out;
  out.reserve(sys.size() + 32);
  size_t i = 0;
  if (sys.size() >= 2 && sys[1] == ':' && std::isalpha(static_cast<unsigned char>(sys[0]))) {
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(sys[0])));
    out = drive_folder(drive);
    if (out.empty()) out = std::string("/nonexistent-drive-") + drive;
    i = 2;
    if (i < sys.size() && sys[i] != '\\' && sys[i] != '/') out.push_back('/');
  }
  // A path of the system is code page 852 (a name typed with Romanian
  // letters); this machine's names are UTF-8. A path that begins with '/'
  // is one of this machine already and stays as it is.
  const bool system_text = sys.empty() || sys[0] != '/';
  for (; i < sys.size(); ++i) {
    const auto c = static_cast<uint8_t>(sys[i]);
    if (c == '\\')
      out.push_back('/');
    else if (c >= 0x80 && system_text)
      append_utf8(out, c);
    else
      out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string system_name(const std::string& native) {
  for (char c : native) {
    if (static_cast<uint8_t>(c) < 0x80) continue;
    std::string page = utf8_to_cp852(native);
    return cp852_to_utf8(page) == native ? page : native;
  }
  return native;
}

std::string resolve_path(std::string_view sys) {
  std::string path = native_path(sys);
  if (path.empty() || exists(path)) return path;
  std::string out;
  size_t i = 0;
  if (path[0] == '/') {
    out = "/";
    i = 1;
  }
  bool missing = false;  // once a folder is missing, nothing below it exists
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string comp = path.substr(i, j - i);
    std::string dir = out.empty() ? "." : out;
    std::string cand = out + comp;
    if (!comp.empty() && !missing && !exists(cand)) {
      missing = true;
      // The suite's own files are named in small letters: one look for
      // that spelling spares reading the folder.
      std::string lower = comp;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower != comp && exists(out + lower)) {
        cand = out + lower;
        missing = false;
      } else if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
          if (::strcasecmp(e->d_name, comp.c_str()) == 0) {
            cand = out + e->d_name;
            missing = false;
            break;
          }
        }
        ::closedir(d);
      }
    }
    out = cand;
    if (j < path.size()) out.push_back('/');
    i = j + 1;
  }
  return out;
}

// ---- folders opened from the drive down ----
namespace {

constexpr char kFdPrefix[] = "/proc/self/fd/";
// The environment entry through which a program hands its folders to the
// programs it starts: "<handle>:<folder>" a line each.
constexpr char kFoldersVar[] = "SUITE_FOLDERS";

// A folder opened for this run: the path of this machine it was found at
// (its names as the folder has them) and its handle. Kept while the folder
// stands: every path made from the handle stays the folder's.
struct Folder {
  std::string key;
  int fd;
};

std::mutex g_folders_mutex;
// The folders handed on under a handle that is not theirs: refused.
std::vector<std::string>& mismatched() {
  static auto* m = new std::vector<std::string>;
  return *m;
}
bool is_mismatched(const std::string& key) {
  return std::find(mismatched().begin(), mismatched().end(), key) != mismatched().end();
}
std::vector<Folder>& folders() {
  static auto* f = new std::vector<Folder>;
  return *f;
}
// The handles again, for keep_folders_in_child (no allocation after fork).
constexpr int kMaxKept = 1024;
int g_kept[kMaxKept];
int g_kept_count = 0;
std::string g_refused;
bool g_adopted = false;

// Whether an opened folder has been removed since (no name leads to it).
bool removed(int fd) {
  struct stat st;
  return ::fstat(fd, &st) != 0 || st.st_nlink == 0;
}

void remember(const std::string& key, int fd) {
  // The folders removed since they were opened are let go: nothing is
  // made in them any more (a test laying one sandbox after another opens
  // many).
  std::vector<Folder>& all = folders();
  all.erase(std::remove_if(all.begin(), all.end(),
                           [](const Folder& f) {
                             if (!removed(f.fd)) return false;
                             ::close(f.fd);
                             return true;
                           }),
            all.end());
  all.push_back({key, fd});
  g_kept_count = 0;
  for (const Folder& f : all)
    if (g_kept_count < kMaxKept) g_kept[g_kept_count++] = f.fd;
}

// A handle kept out of 0, 1 and 2, which the console owns.
int out_of_the_way(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return moved;
}

// The folders the starting program handed on, taken as this program's own
// under the same handles.
void adopt_handed_folders() {
  if (g_adopted) return;
  g_adopted = true;
  for (const HandedHandle& h : handed_handles(kFoldersVar, '\n')) {
    struct stat st, named;
    if (h.fd < 3 || h.fd > 1 << 20 || ::fstat(h.fd, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // Used only when it is the folder it is handed for: a handle of
    // another folder (the entry made up, or the folder swapped since)
    // refuses that folder for the run, naming it.
    if (::stat(h.value.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
      mismatched().push_back(h.value);
      continue;
    }
    (void)::fcntl(h.fd, F_SETFD, FD_CLOEXEC);
    remember(h.value, h.fd);
  }
}

// Taken before main, while the only handles open are those the starting
// program left: a number handed on is never one this program opened.
[[maybe_unused]] const bool g_adopted_at_start = [] {
  std::lock_guard lock(g_folders_mutex);
  adopt_handed_folders();
  return true;
}();

// The handle of a folder opened for this run at `key`, or -1. A folder
// removed since (no name left) is looked for anew.
int cached(const std::string& key) {
  for (Folder& f : folders()) {
    if (f.key != key) continue;
    if (!removed(f.fd)) return f.fd;
    f.key.clear();
    return -1;
  }
  return -1;
}

const Folder* folder_of_handle(long fd) {
  for (const Folder& f : folders())
    if (f.fd == fd) return &f;
  return nullptr;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The name a folder holds for `name` spelt in any case: `name` when it
// holds it so (or nothing matches).
std::string name_in(int folder, const std::string& name) {
  struct stat st;
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return name;
  // The suite's own files are named in small letters: one look for that
  // spelling spares reading the folder.
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != name && ::fstatat(folder, lower.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return lower;
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return name;
  std::string found = name;
  if (DIR* d = ::fdopendir(listing)) {
    while (dirent* e = ::readdir(d)) {
      if (::strcasecmp(e->d_name, name.c_str()) == 0) {
        found = e->d_name;
        break;
      }
    }
    ::closedir(d);
  } else {
    ::close(listing);
  }
  return found;
}

// The folder `name` of the folder `parent` (found at `key`), opened without
// following a link: its handle, `key` become its own; -1 with errno
// (ENOENT, paths::kLinkedFolder for a link, ENOTDIR for another file).
int open_child(int parent, std::string& key, const std::string& name) {
  if (name == "..") {
    g_refused = joined(key, name);
    errno = paths::kLinkedFolder;
    return -1;
  }
  std::string at = joined(key, name);
  if (is_mismatched(at)) {
    g_refused = at;
    errno = paths::kLinkedFolder;
    return -1;
  }
  if (const int fd = cached(at); fd >= 0) {
    key = at;
    return fd;
  }
  const std::string real = name_in(parent, name);
  if (real != name) {
    at = joined(key, real);
    if (is_mismatched(at)) {
      g_refused = at;
      errno = paths::kLinkedFolder;
      return -1;
    }
    if (const int fd = cached(at); fd >= 0) {
      key = at;
      return fd;
    }
  }
  int fd = ::openat(parent, real.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode))) {
    ::close(fd);
    fd = -1;
    errno = ELOOP;
  }
  if (fd < 0) {
    if (errno == ENOTDIR || errno == ELOOP) {
      if (::fstatat(parent, real.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        g_refused = at;
        errno = paths::kLinkedFolder;
      } else {
        errno = ENOTDIR;
      }
    }
    return -1;
  }
  fd = out_of_the_way(fd);
  if (fd < 0) return -1;
  remember(at, fd);
  key = at;
  return fd;
}

// The handle of a folder of this machine opened as it is named (a drive's
// folder, the root), kept for the run; -1 when it cannot be opened.
int opened_as_named(const std::string& folder) {
  int fd = cached(folder);
  if (fd >= 0) return fd;
  fd = out_of_the_way(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (fd >= 0) remember(folder, fd);
  return fd;
}

// The folder a path of this machine is resolved from, when it has one: a
// handle of this run (/proc/self/fd/N), else the deepest drive's folder
// it lies in, else the root (`from_root`; a relative path is taken from
// the working folder as the system names it). Its handle and key, and
// where the rest of the path begins. The handles of the process's own
// files (/proc/...) have none.
bool anchor(std::string& p, int& fd, std::string& key, size_t& rest, bool& from_root) {
  from_root = false;
  if (p.rfind(kFdPrefix, 0) == 0) {
    const char* digits = p.c_str() + sizeof kFdPrefix - 1;
    char* stop = nullptr;
    const long n = std::strtol(digits, &stop, 10);
    const Folder* f = stop != digits && (*stop == '/' || *stop == '\0') ? folder_of_handle(n) : nullptr;
    if (!f) return false;
    fd = f->fd;
    key = f->key.empty() ? p.substr(0, static_cast<size_t>(stop - p.c_str())) : f->key;
    rest = static_cast<size_t>(stop - p.c_str());
    return true;
  }
  if (p.empty() || p.rfind("/proc/", 0) == 0) return false;
  if (p[0] != '/') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd) || cwd[0] != '/') return false;
    p = joined(cwd, p);
  }
  std::string best;
  for (char d = 'A'; d <= 'Z'; ++d) {
    std::string root = drive_folder(d);
    if (root.empty() || root.size() <= best.size() || root[0] != '/') continue;
    if (p.compare(0, root.size(), root) == 0 && (p.size() == root.size() || p[root.size()] == '/' || root == "/"))
      best = root;
  }
  if (best.empty()) {
    best = "/";
    from_root = true;
  }
  fd = opened_as_named(best);
  if (fd < 0) return false;
  key = best;
  rest = best == "/" ? 0 : best.size();
  return true;
}

// The names of a path from `from` on, "" and "." left out.
std::vector<std::string> names_of(const std::string& p, size_t from) {
  std::vector<std::string> parts;
  for (size_t i = from; i <= p.size();) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    i = j + 1;
  }
  return parts;
}

// What a path comes to.
enum class Found { legacy, placed, missing, refused };

// Walks a path of this machine from its anchor: the folder's handle and the
// name in it (`whole`: the last name a folder too), or for a missing folder
// the last one found and the rest as written. A path of no drive is walked
// from the root as a drive's is, with no link followed at any folder, a
// ".." going up a folder of the walk.
Found walk(std::string p, bool whole, int& fd, std::string& name, int& error) {
  adopt_handed_folders();
  std::string key;
  size_t at = 0;
  bool from_root = false;
  if (!anchor(p, fd, key, at, from_root)) return Found::legacy;
  if (is_mismatched(key)) {
    g_refused = key;
    error = paths::kLinkedFolder;
    return Found::refused;
  }
  std::vector<std::string> parts = names_of(p, at);
  const bool folder_named = !p.empty() && p.back() == '/';
  // The folders walked through, for a ".." of a path of no drive.
  std::vector<std::pair<int, std::string>> up;
  for (size_t i = 0;;) {
    const size_t folders_in = whole || folder_named ? parts.size() : parts.empty() ? 0 : parts.size() - 1;
    if (i >= folders_in) break;
    if (from_root && parts[i] == "..") {
      if (!up.empty()) {
        fd = up.back().first;
        key = up.back().second;
        up.pop_back();
      }
      ++i;
      continue;
    }
    const int next = open_child(fd, key, parts[i]);
    if (next >= 0) {
      up.emplace_back(fd, key);
      fd = next;
      ++i;
      continue;
    }
    error = errno;
    if (error == paths::kLinkedFolder || error == ENOTDIR) return Found::refused;
    name.clear();
    for (size_t k = i; k < parts.size(); ++k) name += (k > i ? "/" : "") + parts[k];
    if (folder_named) name += '/';
    return Found::missing;
  }
  name.clear();
  const size_t folders_in = whole || folder_named ? parts.size() : parts.empty() ? 0 : parts.size() - 1;
  if (folders_in < parts.size()) {
    if (parts.back() == "..") {
      g_refused = joined(key, "..");
      error = paths::kLinkedFolder;
      return Found::refused;
    }
    name = name_in(fd, parts.back());
  }
  return Found::placed;
}

}  // namespace

namespace {

// A path of no drive keeps the one check it always had: the folder its
// file is in (or, `whole`, the folder it names) is no link.
bool legacy_linked(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st;
  if (folder.empty() || ::lstat(folder.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  g_refused = folder;
  return true;
}

std::string folder_part(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string local_path(std::string_view sys) {
  const std::string p = native_path(sys);
  std::lock_guard lock(g_folders_mutex);
  int fd = -1, error = 0;
  std::string name;
  switch (walk(p, false, fd, name, error)) {
    case Found::legacy: break;
    case Found::refused: return paths::kRefusedPrefix + p;
    // Below a folder that is missing nothing exists, whatever is made
    // there meanwhile (a link): a name no one can make (ENOENT).
    case Found::missing: return "/proc/self/missing-" + std::to_string(fd) + "/" + name;
    case Found::placed: return kFdPrefix + std::to_string(fd) + "/" + name;
  }
  std::string r = resolve_path(sys);
  if (legacy_linked(r.empty() || r.back() == '/' ? r : folder_part(r))) return paths::kRefusedPrefix + p;
  return r;
}

namespace {

// place_of, and what the path came to.
Found place(std::string_view sys, int& folder, std::string& name, bool whole) {
  const std::string p = native_path(sys);
  std::lock_guard lock(g_folders_mutex);
  int error = 0;
  switch (const Found found = walk(p, whole, folder, name, error)) {
    case Found::placed: return found;
    case Found::missing: errno = error; return found;
    case Found::refused: errno = error == ENOTDIR ? ENOTDIR : paths::kLinkedFolder; return found;
    case Found::legacy: break;
  }
  // A path of no drive: its folder as resolve_path finds it.
  std::string r = resolve_path(sys);
  if (whole) {
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    name.clear();
  } else {
    const size_t slash = r.rfind('/');
    name = slash == std::string::npos ? r : r.substr(slash + 1);
    r = folder_part(r);
  }
  if (legacy_linked(r)) {
    errno = paths::kLinkedFolder;
    return Found::refused;
  }
  folder = cached(r);
  if (folder >= 0) return Found::legacy;
  folder = out_of_the_way(::open(r.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder < 0) return Found::missing;
  remember(r, folder);
  return Found::legacy;
}

}  // namespace

bool place_of(std::string_view sys, int& folder, std::string& name, bool whole) {
  const Found found = place(sys, folder, name, whole);
  return found == Found::placed || found == Found::legacy;
}

int open_beneath(std::string_view path, int flags, unsigned mode) {
  int folder = -1;
  std::string name;
  switch (place(path, folder, name, false)) {
    case Found::placed: break;
    case Found::legacy: return ::open(resolve_path(path).c_str(), flags, static_cast<mode_t>(mode));
    default: return -1;
  }
  if (name.empty()) name.assign(1, '.');
  return ::openat(folder, name.c_str(), flags | O_NOFOLLOW, static_cast<mode_t>(mode));
}

std::string refused_folder() {
  std::lock_guard lock(g_folders_mutex);
  return g_refused;
}

void publish_folders() {
  std::lock_guard lock(g_folders_mutex);
  adopt_handed_folders();
  std::vector<HandedHandle> list;
  for (const Folder& f : folders()) list.push_back({f.fd, f.key});
  hand_handles(kFoldersVar, list, '\n');
}

void keep_folders_in_child() {
  for (int i = 0; i < g_kept_count; ++i) (void)::fcntl(g_kept[i], F_SETFD, 0);
}

}  // namespace plat
