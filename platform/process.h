// Starting another program and waiting for it: always an argument vector,
// never a shell.
#pragma once
#include <signal.h>

#include <string>
#include <vector>

namespace plat {

// The program file for a path of the system's form: found without regard
// to case, with a trailing ".exe" dropped when only the bare name exists;
// a name without a folder is also looked up in PATH. Empty when absent.
std::string find_program(const std::string& sys_path);

// Starts argv[0] (a path of the system's form) with the other words as its
// arguments, the console handed over while it runs, and waits for it.
// The exit status, or -1 when the program could not be started.
int run_program(const std::vector<std::string>& argv);

// The same for a program file find_program has already found: `exe` is
// started, argv[0] is what the program is told its name is.
int run_found_program(const std::string& exe, const std::vector<std::string>& argv);

// The processors the program may run on (a machine's share, where it is
// given one); at least 1.
unsigned usable_processors();

// The signals that end a program (SIGINT, SIGTERM, SIGHUP, SIGQUIT) held
// back while the object lives, for a step that a stop must not cut in two
// (a file made and not yet known to the put-back, a second name made and
// not yet removed, renames under a journal): one that comes meanwhile
// takes effect once the step is over.
class HeldEndingSignals {
 public:
  HeldEndingSignals();
  ~HeldEndingSignals();
  HeldEndingSignals(const HeldEndingSignals&) = delete;
  HeldEndingSignals& operator=(const HeldEndingSignals&) = delete;

 private:
  sigset_t old_;
};

}  // namespace plat
