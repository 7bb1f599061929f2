// Programs in a real terminal: a tmux server of the test's own, commands
// to it, and a poll that waits for what the terminal shows.
#pragma once
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <chrono>

namespace harness {

// What a command prints on stdout.
inline std::string capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// A word for sh, quoted whole.
inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The rows of a captured pane, from the first.
inline std::vector<std::string> rows_of(const std::string& screen) {
  std::vector<std::string> rows;
  for (size_t at = 0; at < screen.size();) {
    size_t nl = screen.find('\n', at);
    if (nl == std::string::npos) nl = screen.size();
    rows.push_back(screen.substr(at, nl - at));
    at = nl + 1;
  }
  return rows;
}

// Polls until the condition holds (at most ten seconds): a terminal shows
// what a program drew a moment after it drew it.
template <typename F>
bool eventually(F f) {
  for (int i = 0; i < 400; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

}  // namespace harness
