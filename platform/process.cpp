#include "platform/process.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/console.h"
#include "platform/paths.h"

extern char** environ;

namespace plat {
namespace {

bool is_executable_file(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

std::string drop_exe(const std::string& s) {
  if (s.size() > 4 && ::strcasecmp(s.c_str() + s.size() - 4, ".exe") == 0)
    return s.substr(0, s.size() - 4);
  return {};
}

}  // namespace

std::string find_program(const std::string& sys_path) {
  if (sys_path.empty()) return {};
  bool bare = sys_path.find_first_of("\\/:") == std::string::npos;
  std::vector<std::string> names{sys_path};
  if (std::string b = drop_exe(sys_path); !b.empty()) names.push_back(b);
  for (const std::string& n : names) {
    std::string p = resolve_path(n);
    if (!bare && is_executable_file(p)) return p;
    if (bare) {
      const char* path = std::getenv("PATH");
      std::string dirs = path ? path : "";
      size_t i = 0;
      while (i <= dirs.size()) {
        size_t j = dirs.find(':', i);
        if (j == std::string::npos) j = dirs.size();
        std::string d = dirs.substr(i, j - i);
        if (!d.empty()) {
          std::string cand = resolve_path(d + "/" + n);
          if (is_executable_file(cand)) return cand;
        }
        i = j + 1;
      }
    }
  }
  return {};
}

int run_program(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::string exe = find_program(argv[0]);
  if (exe.empty()) return -1;
  return run_found_program(exe, argv);
}

int run_found_program(const std::string& exe, const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  suspend_console();
  pid_t pid;
  int rc = ::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, args.data(), environ);
  int status = -1;
  if (rc == 0) {
    int ws;
    while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  }
  resume_console();
  return status;
}

}  // namespace plat
