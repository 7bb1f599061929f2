// Programs in a real terminal: a tmux server of the test's own, commands
// to it, and a poll that waits for what the terminal shows.
#pragma once
#include <cstdio>
#include <string>
#include <thread>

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
