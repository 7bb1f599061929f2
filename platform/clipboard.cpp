#include "platform/clipboard.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "platform/cp852.h"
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
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) out->append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
  } else {
    ::close(fds[0]);
    size_t off = 0;
    while (off < in.size()) {
      ssize_t w = ::write(fds[1], in.data() + off, in.size() - off);
      if (w <= 0) break;
      off += static_cast<size_t>(w);
    }
    ::close(fds[1]);
  }
  int ws;
  while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(ws) && WEXITSTATUS(ws) == 0;
}

bool graphical() { return std::getenv("WAYLAND_DISPLAY") || std::getenv("DISPLAY"); }

}  // namespace

std::string clipboard_read() {
  std::string text;
  if (const char* f = std::getenv("CLIPBOARD_FILE"); f && *f) {
    int fd = ::open(f, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return text;
  }
  if (graphical()) {
    if (pipe_program({"wl-paste", "--no-newline"}, {}, &text)) return utf8_to_cp852(text);
    text.clear();
    if (pipe_program({"xclip", "-selection", "clipboard", "-o"}, {}, &text)) return utf8_to_cp852(text);
  }
  return {};
}

void clipboard_write(std::string_view text) {
  if (const char* f = std::getenv("CLIPBOARD_FILE"); f && *f) {
    int fd = ::open(f, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ::fchmod(fd, 0600);
    size_t off = 0;
    while (off < text.size()) {
      ssize_t w = ::write(fd, text.data() + off, text.size() - off);
      if (w <= 0) break;
      off += static_cast<size_t>(w);
    }
    ::close(fd);
    return;
  }
  // The desktop's and the terminal's clipboards hold UTF-8.
  std::string utf8 = cp852_to_utf8(text);
  text = utf8;
  if (graphical()) {
    if (pipe_program({"wl-copy"}, text, nullptr)) return;
    if (pipe_program({"xclip", "-selection", "clipboard", "-i"}, text, nullptr)) return;
  }
  if (terminal_backend()) {
    static const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string seq = "\x1b]52;c;";
    for (size_t i = 0; i < text.size(); i += 3) {
      unsigned v = static_cast<unsigned char>(text[i]) << 16;
      if (i + 1 < text.size()) v |= static_cast<unsigned char>(text[i + 1]) << 8;
      if (i + 2 < text.size()) v |= static_cast<unsigned char>(text[i + 2]);
      seq += b64[(v >> 18) & 63];
      seq += b64[(v >> 12) & 63];
      seq += i + 1 < text.size() ? b64[(v >> 6) & 63] : '=';
      seq += i + 2 < text.size() ? b64[v & 63] : '=';
    }
    seq += "\a";
    (void)!::write(STDOUT_FILENO, seq.data(), seq.size());
  }
}

}  // namespace plat
