// End-to-end harness: runs a built program as a process in a temporary
// root with its drives mapped into it, a key script on stdin and the screen
// trace switched on, and hands back the exit code, the screens and the
// files it wrote.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace harness {

namespace fs = std::filesystem;

// Keys of the key script, as the key reader returns them.
inline constexpr const char* kEnter = "\r";
inline constexpr const char* kEsc = "\x1b";
inline constexpr const char* kBackspace = "\b";
std::string ext(int scan);  // 0xE0 and a scan code
inline std::string kUp() { return ext(72); }
inline std::string kDown() { return ext(80); }
inline std::string kLeft() { return ext(75); }
inline std::string kRight() { return ext(77); }
inline std::string kDel() { return ext(83); }
inline std::string kIns() { return ext(82); }
inline std::string kEnd() { return ext(79); }
inline std::string kHome() { return ext(71); }
inline std::string kF(int n) { return ext(n <= 10 ? 58 + n : 122 + n); }
// Keys that reach the program together, as a paste does: the script
// backend's marks around them.
inline std::string burst(const std::string& keys) {
  return std::string("\0\xFE", 2) + keys + std::string("\0\xFF", 2);
}

struct Screen {
  std::string what;            // "key N" or "end"
  int cursor_x = 0, cursor_y = 0;
  std::vector<std::string> rows;  // 25 rows of UTF-8, trailing blanks dropped
  // The text of a row (1-based), empty past the end.
  const std::string& row(int y) const;
  std::string text() const;
};

struct Run {
  int exit_code = -1;
  std::string stdout_text;
  std::string stderr_text;
  std::vector<Screen> screens;   // one per key read, then the end
  const Screen& last() const { return screens.back(); }
};

// How many keys the run read: its screens traced at a key. A script of
// the first keys_read - 1 of the same keys ends at the run's last key.
size_t keys_read(const Run& r);

// Whether a note beginning with `note` stood on the status line (row 25,
// or row 24 under a prompt on row 25) on some screen of the run.
bool noted(const Run& r, const std::string& note);

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const fs::path& root() const { return root_; }
  // Folder behind drive X: (created on first use; C is the system drive).
  fs::path drive(char letter);
  // The working folder the programs start in (its parent holds setari.tvs).
  fs::path work_dir();
  // The temporary folder the runs see (TMPDIR): inside the sandbox, so
  // that whatever a program leaves there goes with it.
  fs::path temp_dir() const { return root_ / "tmp"; }
  // Environment entries added to every run (over the defaults).
  void set_env(const std::string& name, const std::string& value) { env_[name] = value; }

  // The environment a run sees ("NAME=value"): the test's own, drive C:,
  // the temporary folder and the trace in the sandbox, what set_env added.
  std::vector<std::string> environment();
  // Runs a program given by its path; args are argv[1..].
  Run run(const fs::path& program, const std::vector<std::string>& args, const std::string& keys = "");
  // Runs a deliverable from the build's bin/ folder.
  Run run_deliverable(const std::string& name, const std::vector<std::string>& args,
                      const std::string& keys = "");

 private:
  fs::path root_;
  std::map<std::string, std::string> env_;
};

// The build's folders (set by ctest).
fs::path bin_dir();
fs::path testbin_dir();
fs::path source_dir();

// A program started and left running, for what another program sees while
// it runs: its keys come through a pipe as they are sent, its screens
// through its trace file, read as it grows.
class Started {
 public:
  Started(Sandbox& sb, const fs::path& program, const std::vector<std::string>& args);
  ~Started();
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  void send(const std::string& keys);
  // Returns once the program waits for its n-th key (its screen traced
  // then); throws when that does not come within a minute.
  void wait_for_key(int n);
  // Returns once the programs of its run (a launcher's pieces one after
  // another) have waited for `n` keys in all; throws as wait_for_key.
  void wait_for_keys_in_all(int n);
  // Ends its keys (what was sent is all) and waits for the program's end.
  Run finish();
  // The process the program runs as (the guard's child); -1 when none.
  int program_pid() const;

 private:
  void read_trace();
  fs::path root_;
  int pid_ = -1;
  int keys_fd_ = -1;
  int trace_fd_ = -1;
  struct Shared;
  Shared* shared_;
};

// The processes whose parent is `pid`.
std::vector<int> children_of(int pid);

std::string read_file(const fs::path& p);
void write_file(const fs::path& p, const std::string& bytes);
std::vector<Screen> parse_trace(const std::string& trace);

// A program folder in the sandbox holding a copy of the deliverable
// `program` and, for each name of `stubs`, a stub that logs one line
// "<its file name> <its arguments>" to the sandbox's stub log.
fs::path lay_programs(Sandbox& sb, const std::string& program, const std::vector<std::string>& stubs);
// The lines the stubs logged, in order.
std::vector<std::string> stub_log(Sandbox& sb);

}  // namespace harness
