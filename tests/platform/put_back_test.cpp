// The put-back of the outputs when a program ends early, against the
// writes of its threads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/fileio.h"
#include "tests/harness/harness.h"

namespace {

using namespace harness;

// A signal that lands on a thread inside its write puts the outputs back
// from there, without waiting for that thread's own write: the file is
// as it was, and the program ends (a put-back that waited would never end:
// the alarm ends it then).
TEST(PutBack, ASignalInsideAWritePutsBackFromThatThread) {
  Sandbox sb;
  const fs::path file = sb.drive('C') / "D.XML";
  write_file(file, "old");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(20);
    const int h = plat::open_output(file.c_str(), true);
    if (h < 0) ::_exit(2);
    // A write past the file-size limit signals its thread (SIGXFSZ) as the
    // write returns: the handler runs inside the write.
    struct sigaction sa{};
    sa.sa_handler = [](int) {
      plat::rollback_outputs();
      ::_exit(7);
    };
    ::sigaction(SIGXFSZ, &sa, nullptr);
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string added(64, 'x');
    plat::write_fully(h, added.data(), added.size());
    ::_exit(3);
  }
  ASSERT_GT(pid, 0);
  int ws = 0;
  while (::waitpid(pid, &ws, 0) < 0) {
  }
  ASSERT_TRUE(WIFEXITED(ws)) << "ended by signal " << (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
  EXPECT_EQ(WEXITSTATUS(ws), 7);
  EXPECT_EQ(read_file(file), "old");
}

}  // namespace
