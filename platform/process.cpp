#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/prctl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <thread>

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

namespace {

// The program started and waited for, and the first signal that ends a
// program received meanwhile.
volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_ending = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// While a program runs, a signal that would end this one is passed on to
// it; this one ends by it once that program has ended.
void pass_on(int sig) {
  if (!g_ending) g_ending = sig;
  if (g_child > 0) ::kill(static_cast<pid_t>(g_child), sig);
}

}  // namespace

int run_found_program(const std::string& exe, const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  suspend_console();
  // The ending signals are held until the program's number is known, then
  // passed on to it until it ends: a program stopped (by the user, by
  // another program) stops the program it waits for first, and only then
  // ends itself, putting back what it was writing, so nothing the started
  // program writes lands after that.
  sigset_t ending, old_mask;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &old_mask);
  struct sigaction pass{}, saved[std::size(kEndingSignals)];
  pass.sa_handler = pass_on;
  sigemptyset(&pass.sa_mask);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &pass, &saved[i]);
  g_ending = 0;
  // The exec's failure comes back through a pipe that a successful exec
  // closes.
  int report[2] = {-1, -1};
  const bool piped = ::pipe2(report, O_CLOEXEC) == 0;
  const pid_t parent = ::getpid();
  // fork and exec rather than posix_spawn: the child asks, before it
  // becomes the program, to be ended (SIGTERM) should this program be
  // killed outright, so that it never goes on writing for a program that
  // is gone.
  // The program started uses the folders this one opened, by their handles.
  publish_folders();
  const pid_t pid = piped ? ::fork() : -1;
  if (pid == 0) {
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : kEndingSignals) ::sigaction(sig, &dfl, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);  // killed already
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    keep_folders_in_child();
    ::execve(exe.c_str(), args.data(), environ);
    const int e = errno;
    (void)!::write(report[1], &e, sizeof e);
    ::_exit(127);
  }
  int status = -1;
  if (pid > 0) g_child = pid;
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  if (piped) ::close(report[1]);
  if (pid > 0) {
    int e = 0;
    ssize_t n;
    while ((n = ::read(report[0], &e, sizeof e)) < 0 && errno == EINTR) {
    }
    int ws = 0;
    while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    g_child = 0;
    if (n != static_cast<ssize_t>(sizeof e)) status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  }
  if (piped) ::close(report[0]);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &saved[i], nullptr);
  resume_console();
  // Stopped while the program ran: this program ends now as it was told.
  if (const int sig = g_ending) {
    g_ending = 0;
    ::raise(sig);
  }
  return status;
}

HeldEndingSignals::HeldEndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

HeldEndingSignals::~HeldEndingSignals() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

unsigned usable_processors() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace plat
