// Starting a program for a benchmark: an argument vector, stdin from a
// file, stdout to a file, stderr dropped, in a folder, with extra
// environment; waited for. Returns the child's resource use (on Linux,
// its own and that of every descendant it waited for) and its exit code.
#pragma once
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline rusage spawn_and_wait(const std::vector<std::string>& words, const std::string& cwd, const std::string& in,
                             const std::vector<std::string>& env_extra, const char* out = "/dev/null",
                             int* exit_code = nullptr) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) env_strings.push_back(*e);
  env_strings.insert(env_strings.end(), env_extra.begin(), env_extra.end());
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> w = words;
  std::vector<char*> argv;
  for (auto& s : w) argv.push_back(s.data());
  argv.push_back(nullptr);
  // posix_spawn runs the child in this process's memory until its exec,
  // and exec counts that memory's high-water mark into the child's peak.
  // What this process freed (the generated unit) goes back to the system
  // and the mark is reset, so the child's figure holds no more of this
  // process than the little it still holds.
  malloc_trim(0);
  if (int fd = open("/proc/self/clear_refs", O_WRONLY); fd >= 0) {
    if (write(fd, "5", 1) != 1) {
      // Kernels before 4.0: the figure keeps this process's peak.
    }
    close(fd);
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) throw std::runtime_error("cannot start " + words[0]);
  int ws = 0;
  rusage ru{};
  while (wait4(pid, &ws, 0, &ru) < 0) {
  }
  if (exit_code) *exit_code = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  return ru;
}

}  // namespace bench
