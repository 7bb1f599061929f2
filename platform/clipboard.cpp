#include "platform/clipboard.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/fileio.h"
#include "platform/process.h"

extern char** environ;

namespace plat {
namespace {

// Runs argv with its stdin or stdout on a pipe; no shell is involved.
bool pipe_program(const std::vector<std::string>& argv, std::string_view in, std::string* out) {
  std::string exe = find_program(argv[0]);
  if (exe.empty()) return false;
  int fds[2];
  if (::pipe(fds) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (out) {
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&fa, fds[0], STDIN_FILENO);
  }
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = ::posix_spawn(&pid, exe.c_str(), &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (out) {
    ::close(fds[1]);
    char buf[4096];
    for (size_t n; (n = read_fully(fds[0], buf, sizeof buf)) > 0;) {
      out->append(buf, n);
      if (n < sizeof buf) break;
    }
    ::close(fds[0]);
  } else {
    ::close(fds[0]);
    write_fully(fds[1], in.data(), in.size());
    ::close(fds[1]);
  }
  int ws;
  while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(ws) && WEXITSTATUS(ws) == 0;
}

bool graphical() { return std::getenv("WAYLAND_DISPLAY") || std::getenv("DISPLAY"); }

const char* clipboard_file() {
  const char* f = std::getenv("CLIPBOARD_FILE");
  return f && *f ? f : nullptr;
}

bool read_file_text(const std::string& path, std::string* text) {
  // Never waited on: a FIFO or a device holds no clipboard.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  char buf[4096];
  for (size_t n; (n = read_fully(fd, buf, sizeof buf)) > 0;) {
    text->append(buf, n);
    if (n < sizeof buf) break;
  }
  ::close(fd);
  return true;
}

// The file is made anew under a name of its own beside it and renamed
// over it, for this user alone: whatever stood at the name (a link planted
// there, another user's file) is replaced, never written through.
void write_file_text(const std::string& path, std::string_view text) {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  const bool written = write_fully(fd, text.data(), text.size()) == text.size();
  if (::close(fd) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) ::unlink(temp.c_str());
}

// The desktop's clipboard and the terminal's hold UTF-8: the text is
// converted on the way.
bool read_desktop(std::string* text, char32_t* refused) {
  std::string utf8;
  if (!pipe_program({"wl-paste", "--no-newline"}, {}, &utf8)) {
    utf8.clear();
    if (!pipe_program({"xclip", "-selection", "clipboard", "-o"}, {}, &utf8)) return false;
  }
  *text = utf8_paste_to_cp852(utf8, refused);
  return true;
}

bool write_desktop(std::string_view text) {
  std::string utf8 = cp852_to_utf8(text);
  return pipe_program({"wl-copy"}, utf8, nullptr) || pipe_program({"xclip", "-selection", "clipboard", "-i"}, utf8, nullptr);
}

void write_terminal(std::string_view text) {
  std::string utf8 = cp852_to_utf8(text);
  static const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string seq = "\x1b]52;c;";
  for (size_t i = 0; i < utf8.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(utf8[i]) << 16;
    if (i + 1 < utf8.size()) v |= static_cast<unsigned char>(utf8[i + 1]) << 8;
    if (i + 2 < utf8.size()) v |= static_cast<unsigned char>(utf8[i + 2]);
    seq += b64[(v >> 18) & 63];
    seq += b64[(v >> 12) & 63];
    seq += i + 1 < utf8.size() ? b64[(v >> 6) & 63] : '=';
    seq += i + 2 < utf8.size() ? b64[v & 63] : '=';
  }
  seq += "\a";
  write_fully(terminal_output_fd(), seq.data(), seq.size());
}

// Where the last text written went, so that clearing it goes there too.
// Nothing to destroy: it is read by what runs as the program ends.
struct Placed {
  enum { nowhere, file, desktop, terminal } where = nowhere;
  char file_path[4096] = "";
};

Placed& placed() {
  static Placed p;
  return p;
}

void remember(int where, const char* file = "") {
  Placed& p = placed();
  p.where = static_cast<decltype(p.where)>(where);
  std::snprintf(p.file_path, sizeof p.file_path, "%s", file);
}

// The text to take off at the end, kept where a signal handler can read it
// without allocating; a longer one is taken off whatever the file holds.
struct Secret {
  char text[256];
  size_t length;
  bool fits;
};
Secret g_secret;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction g_before[std::size(kEndingSignals)];

// Empties the clipboard file when it holds the secret; only system calls,
// so that a signal handler may run it.
void clear_file_on_signal(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  char now[sizeof g_secret.text + 1];
  size_t n = read_fully(fd, now, sizeof now);
  ::close(fd);
  if (g_secret.fits && (n != g_secret.length || std::memcmp(now, g_secret.text, n) != 0)) return;
  fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

// The desktop's clipboard emptied by its own programs, started without
// allocating: wl-copy --clear, else xclip fed nothing.
void clear_desktop_on_signal() {
  pid_t pid = ::fork();
  if (pid < 0) return;
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
    }
    char* wl[] = {const_cast<char*>("wl-copy"), const_cast<char*>("--clear"), nullptr};
    ::execvp(wl[0], wl);
    char* xc[] = {const_cast<char*>("xclip"), const_cast<char*>("-selection"), const_cast<char*>("clipboard"),
                  const_cast<char*>("-i"), nullptr};
    ::execvp(xc[0], xc);
    ::_exit(127);
  }
  int ws;
  while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
}

void on_ending_signal(int sig) {
  Placed& p = placed();
  switch (p.where) {
    case Placed::file:
      clear_file_on_signal(p.file_path);
      break;
    case Placed::desktop:
      clear_desktop_on_signal();
      break;
    case Placed::terminal: {
      static const char empty[] = "\x1b]52;c;\a";
      write_fully(terminal_output_fd(), empty, sizeof empty - 1);
      break;
    }
    case Placed::nowhere:
      break;
  }
  p.where = Placed::nowhere;
  // The handler this one stands before goes on (the console's puts the
  // outputs back as it ends the program, or, at a hang-up, lets the
  // program save and end at its next key).
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] != sig) continue;
    if (g_before[i].sa_handler != SIG_DFL && g_before[i].sa_handler != SIG_IGN) {
      g_before[i].sa_handler(sig);
      return;
    }
  }
  // The outputs a program leaves unfinished are put back.
  rollback_outputs();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void clear_at_exit() {
  Secret& s = g_secret;
  clipboard_clear(std::string_view(s.text, s.length));
}

}  // namespace

std::string clipboard_read() { return clipboard_read(nullptr); }

std::string clipboard_read(char32_t* refused) {
  std::string text;
  if (const char* f = clipboard_file()) {
    read_file_text(f, &text);
    return text;
  }
  if (graphical() && read_desktop(&text, refused)) return text;
  return {};
}

void clipboard_write(std::string_view text) {
  if (const char* f = clipboard_file()) {
    write_file_text(f, text);
    remember(Placed::file, f);
  } else if (graphical() && write_desktop(text)) {
    remember(Placed::desktop);
  } else if (terminal_backend()) {
    write_terminal(text);
    remember(Placed::terminal);
  }
}

void clipboard_clear_at_end(std::string_view text) {
  Secret& s = g_secret;
  s.fits = text.size() < sizeof s.text;
  s.length = s.fits ? text.size() : 0;
  std::memcpy(s.text, text.data(), s.length);
  static bool guarded = false;
  if (guarded) return;
  guarded = true;
  // The programs put a text there once their console has started (after
  // the banner), so the console's handlers are in place: this one stands
  // before them and runs them after.
  std::atexit(clear_at_exit);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    struct sigaction mine{};
    mine.sa_handler = on_ending_signal;
    sigemptyset(&mine.sa_mask);
    ::sigaction(kEndingSignals[i], nullptr, &g_before[i]);
    // A signal the program ignores (started under nohup) stays ignored.
    if (g_before[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &mine, nullptr);
  }
}

void clipboard_clear(std::string_view text) {
  Placed& p = placed();
  std::string now;
  switch (p.where) {
    case Placed::file:
      if (read_file_text(p.file_path, &now) && now == text) write_file_text(p.file_path, {});
      break;
    case Placed::desktop:
      if (read_desktop(&now, nullptr) && now == text) write_desktop({});
      break;
    case Placed::terminal:
      write_terminal({});  // it cannot be read back
      break;
    case Placed::nowhere:
      break;
  }
}

}  // namespace plat
