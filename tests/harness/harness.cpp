/*
 * Runs programs as child processes inside a temporary folder and turns the screen trace they write
 * into Screen records. Sandbox::run feeds a prepared key file and blocks until the program ends,
 * while Started keeps a key pipe open and follows the growing trace on a second thread. Both start
 * their process through spawn_guarded with the environment the Sandbox builds. For Started, the
 * trace text is shared between the reader thread and the waiting test under one mutex, and the
 * reader stops only at an end mark or a read error, so the mark has to be written before the
 * thread is joined.
 */
#include "tests/harness/harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace harness {

std::string ext(int scan) { return std::string("\xE0") + static_cast<char>(scan); }

// The result is a reference, so a row out of range needs a string that outlives the call; the
// static one serves for that.
const std::string& Screen::row(int y) const {
  static const std::string empty;
  return y >= 1 && y <= static_cast<int>(rows.size()) ? rows[y - 1] : empty;
}

// rfind with position 0 tests only the start of the row, so a note further along does not count.
bool noted(const Run& r, const std::string& note) {
  for (const Screen& s : r.screens)
    if (s.row(25).rfind(note, 0) == 0 || s.row(24).rfind(note, 0) == 0) return true;
  return false;
}

// Each comparison adds 0 or 1: screens "key 1", "key 2" and "end" give 2.
size_t keys_read(const Run& r) {
  size_t n = 0;
  for (const Screen& s : r.screens) n += s.what.rfind("key", 0) == 0;
  return n;
}

std::string Screen::text() const {
  std::string t;
  for (const auto& r : rows) t += r + "\n";
  return t;
}

// A variable that is set but empty counts as unset and gives the fallback.
static fs::path env_path(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? fs::path(v) : fs::path(fallback);
}

fs::path bin_dir() { return env_path("SUITE_BIN_DIR", SUITE_BIN_DIR_DEFAULT); }
fs::path testbin_dir() { return env_path("SUITE_TESTBIN_DIR", SUITE_TESTBIN_DIR_DEFAULT); }
fs::path source_dir() { return env_path("SUITE_SOURCE_DIR", SUITE_SOURCE_DIR_DEFAULT); }

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each screen is a separator line, "--- <what> cursor <x>,<y> ---", and
// then its 25 rows, taken by count: a row of the screen may itself begin
// with dashes.
std::vector<Screen> parse_trace(const std::string& trace) {
  constexpr size_t kRows = 25;
  std::vector<Screen> out;
  std::istringstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    // Until the last screen has its 25 rows, a line is taken as a row without looking at its
    // content.
    if (!out.empty() && out.back().rows.size() < kRows) {
      out.back().rows.push_back(line);
      continue;
    }
    // For "--- key 3 cursor 10,5 ---" the last " cursor " is at 9, so the five characters from 4
    // give "key 3" and the scan gives 10 and 5.
    size_t c = line.rfind(" cursor ");
    if (line.rfind("--- ", 0) != 0 || c == std::string::npos) throw std::runtime_error("trace: no separator: " + line);
    Screen s;
    s.what = line.substr(4, c - 4);
    std::sscanf(line.c_str() + c, " cursor %d,%d", &s.cursor_x, &s.cursor_y);
    out.push_back(s);
  }
  return out;
}

Sandbox::Sandbox() {
  // mkdtemp replaces the X's in place, so it needs this writable string, which afterwards holds
  // the real folder name.
  std::string tmpl = (fs::temp_directory_path() / "suite-e2e-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  root_ = tmpl;
  fs::create_directories(root_ / "home");
  fs::create_directories(temp_dir());
}

// KEEP_SANDBOX keeps the folder for inspection, even when set to an empty value. The error_code
// form is used so that a failed removal does not throw out of the destructor.
Sandbox::~Sandbox() {
  std::error_code ec;
  if (!std::getenv("KEEP_SANDBOX")) fs::remove_all(root_, ec);
}

fs::path Sandbox::drive(char letter) {
  fs::path p = root_ / (std::string("drive_") + static_cast<char>(std::tolower(letter)));
  fs::create_directories(p);
  return p;
}

fs::path Sandbox::work_dir() {
  fs::path p = drive('C') / "suite" / "work";
  fs::create_directories(p);
  return p;
}

// Built in layers, where a later one replaces an earlier one: the inherited variables, the
// sandbox's defaults, then the entries of set_env.
std::vector<std::string> Sandbox::environment() {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // Inherited drive mappings are dropped, or a program could reach folders outside the sandbox
  // through them.
  for (auto it = env.begin(); it != env.end();)
    it = it->first.rfind("DRIVE_", 0) == 0 ? env.erase(it) : std::next(it);
  env.erase("MEMORIE");
  env.erase("CLIPBOARD_FILE");
  env["HOME"] = (root_ / "home").string();
  env["SystemDrive"] = "C:";
  env["DRIVE_C"] = drive('C').string();
  env["CONSOLE_TRACE"] = (root_ / "trace.txt").string();
  env["TMPDIR"] = temp_dir().string();
  // These come last so that a test can override even the defaults. Overriding CONSOLE_TRACE leaves
  // run() without screens, since it still reads trace.txt.
  for (const auto& [k, v] : env_) env[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

namespace {

// Starts the program under timeout (a guard against one that waits
// forever) in the sandbox's working folder with the environment given, its
// input set up by `input`, its output and errors into the files named.
pid_t spawn_guarded(Sandbox& sb, const fs::path& program, const std::vector<std::string>& args,
                    std::vector<std::string> env, const std::function<void(posix_spawn_file_actions_t*)>& input,
                    const fs::path& out, const fs::path& err) {
  // The pointer arrays borrow from env and words, so both must be complete before the pointers are
  // taken and stay unchanged until the spawn; growing words later could move its strings.
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> words{"timeout", "60", program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child carries out these actions in the order they were added: descriptor 0 first, then the
  // two outputs, and the change of folder last.
  input(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string cwd = sb.work_dir().string();
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  pid_t pid;
  // posix_spawnp returns the error number itself. It reports only a failure to start timeout; a
  // program that cannot be found shows up later as timeout's exit code 127.
  const int rc = posix_spawnp(&pid, "timeout", &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) throw std::runtime_error("cannot start " + program.string());
  return pid;
}

}  // namespace

Run Sandbox::run(const fs::path& program, const std::vector<std::string>& args, const std::string& keys) {
  fs::path keys_file = root_ / "keys.bin", out_file = root_ / "stdout.txt", err_file = root_ / "stderr.txt",
           trace = root_ / "trace.txt";
  write_file(keys_file, keys);
  // A trace left by an earlier run in the same sandbox could otherwise be taken for this one's.
  fs::remove(trace);
  const pid_t pid = spawn_guarded(
      *this, program, args, environment(),
      [&](posix_spawn_file_actions_t* fa) { posix_spawn_file_actions_addopen(fa, 0, keys_file.c_str(), O_RDONLY, 0); },
      out_file, err_file);
  Run r;
  int ws = 0;
  // waitpid can be interrupted by a signal, so it is called again until it succeeds.
  while (waitpid(pid, &ws, 0) < 0) {
  }
  // This is the exit code of timeout, which passes on the program's own, or gives 124 when the 60
  // seconds ran out. -1 means that timeout itself was ended by a signal.
  r.exit_code = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  r.stdout_text = read_file(out_file);
  r.stderr_text = read_file(err_file);
  // A program that the sanitizers stopped is a failure of the test, whatever
  // the test looks at.
  for (const char* report : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"})
    if (r.stderr_text.find(report) != std::string::npos)
      throw std::runtime_error(program.string() + " stopped by a sanitizer:\n" + r.stderr_text);
  r.screens = parse_trace(read_file(trace));
  // Run::last() takes the back of the list, so a run without a trace gets one blank screen.
  if (r.screens.empty()) r.screens.push_back(Screen{});
  return r;
}

Run Sandbox::run_deliverable(const std::string& name, const std::vector<std::string>& args, const std::string& keys) {
  return run(bin_dir() / name, args, keys);
}

// What the trace reader shares with the test: the trace so far, and the
// reader itself. The trace ends at kTraceEnd, which the test appends to
// the trace file once the program has ended.
constexpr char kTraceEnd[] = "\n=== end of trace ===\n";
// m guards trace and ended while the reader runs, and changed is signalled after every append and
// at the end. file is set before the thread starts and not changed afterwards.
struct Started::Shared {
  std::mutex m;
  std::condition_variable changed;
  std::string trace;
  bool ended = false;
  std::thread reader;
  fs::path file;  // the trace file the programs append to
};

namespace {

// The end of the trace, appended once the program has ended.
void end_trace(const fs::path& file) {
  // O_APPEND puts the mark behind whatever the programs have written, without needing to know the
  // length.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd >= 0) {
    (void)!::write(fd, kTraceEnd, sizeof kTraceEnd - 1);
    ::close(fd);
  }
}

}  // namespace

Started::Started(Sandbox& sb, const fs::path& program, const std::vector<std::string>& args)
    : root_(sb.root()), shared_(new Shared) {
  // The number gives each started program its own trace and output files, so several can share one
  // sandbox.
  static int serial = 0;
  const std::string tag = std::to_string(++serial);
  // A plain file the programs append to (they write into nothing else),
  // read as it grows.
  shared_->file = root_ / ("trace-" + tag + ".txt");
  // The file is created before the program starts, because the read-only open below would fail on
  // a missing one.
  const int made = ::open(shared_->file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (made < 0) throw std::runtime_error("trace file");
  ::close(made);
  trace_fd_ = ::open(shared_->file.c_str(), O_RDONLY | O_CLOEXEC);
  int keys[2];
  // Close-on-exec keeps the pipe's write end out of the child. If the child held a copy, closing
  // keys_fd_ would not bring it to the end of its input. The dup2 onto descriptor 0 yields a copy
  // that does survive the exec.
  if (trace_fd_ < 0 || ::pipe2(keys, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  keys_fd_ = keys[1];
  std::vector<std::string> env;
  for (std::string& e : sb.environment())
    env.push_back(e.rfind("CONSOLE_TRACE=", 0) == 0 ? "CONSOLE_TRACE=" + shared_->file.string() : e);
  const pid_t pid = spawn_guarded(
      sb, program, args, env, [&](posix_spawn_file_actions_t* fa) { posix_spawn_file_actions_adddup2(fa, keys[0], 0); },
      root_ / ("stdout-" + tag + ".txt"), root_ / ("stderr-" + tag + ".txt"));
  ::close(keys[0]);
  pid_ = pid;
  // The thread starts last, since it uses trace_fd_ and shared_ from its first step.
  shared_->reader = std::thread([this] { read_trace(); });
}

// Body of the reader thread. Reading a plain file returns 0 at its current end, which here means
// only "nothing yet", so the end has to be told by kTraceEnd.
void Started::read_trace() {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(trace_fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      // Nothing more yet: the programs are still drawing.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    std::lock_guard<std::mutex> lock(shared_->m);
    if (n > 0) shared_->trace.append(buf, static_cast<size_t>(n));
    // The whole text is searched, not just the new piece, because the mark may be split between
    // two reads.
    const size_t end = shared_->trace.find(kTraceEnd);
    if (n <= 0 || end != std::string::npos) {
      if (end != std::string::npos) shared_->trace.erase(end);
      shared_->ended = true;
      shared_->changed.notify_all();
      return;
    }
    shared_->changed.notify_all();
  }
}

// Also cleans up when finish() was not called, as when a test throws. After finish(), pid_ and
// keys_fd_ are -1 and the reader is joined, so only the trace descriptor and shared_ remain to be
// released.
Started::~Started() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);  // timeout passes it on to the program
    int ws;
    ::waitpid(pid_, &ws, 0);
    pid_ = -1;
  }
  if (keys_fd_ >= 0) ::close(keys_fd_);
  if (shared_->reader.joinable()) {
    end_trace(shared_->file);
    // Joining comes after the mark, without which the reader would go on polling, and before the
    // descriptor and shared_ that it uses are released.
    shared_->reader.join();
  }
  if (trace_fd_ >= 0) ::close(trace_fd_);
  delete shared_;
}

void Started::send(const std::string& keys) {
  if (::write(keys_fd_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    throw std::runtime_error("keys not sent");
}

// The mark includes " cursor" so that waiting for key 1 is not satisfied by "--- key 12 cursor".
// The whole trace is searched, so a key already reached returns at once.
void Started::wait_for_key(int n) {
  const std::string mark = "--- key " + std::to_string(n) + " cursor";
  std::unique_lock<std::mutex> lock(shared_->m);
  // The end of the trace also wakes the wait, so the mark is looked for once more to tell success
  // from a program that ended early.
  if (!shared_->changed.wait_for(lock, std::chrono::minutes(1), [&] {
        return shared_->ended || shared_->trace.find(mark) != std::string::npos;
      }) ||
      shared_->trace.find(mark) == std::string::npos)
    throw std::runtime_error("the program did not wait for key " + std::to_string(n));
}

// Counts key separators whatever their number: a trace with key 1, key 2 and then key 1 of the
// next program counts 3.
void Started::wait_for_keys_in_all(int n) {
  auto count = [&] {
    int k = 0;
    for (size_t at = shared_->trace.find("--- key "); at != std::string::npos; at = shared_->trace.find("--- key ", at + 1))
      ++k;
    return k;
  };
  std::unique_lock<std::mutex> lock(shared_->m);
  if (!shared_->changed.wait_for(lock, std::chrono::minutes(1), [&] { return shared_->ended || count() >= n; }) ||
      count() < n)
    throw std::runtime_error("the programs did not wait for " + std::to_string(n) + " keys in all, only " +
                             std::to_string(count()));
}

// Closing the pipe gives the program the end of its input. The Run carries only the exit code and
// the screens; the output texts stay empty.
Run Started::finish() {
  ::close(keys_fd_);
  keys_fd_ = -1;
  int ws = 0;
  while (::waitpid(pid_, &ws, 0) < 0) {
  }
  pid_ = -1;
  end_trace(shared_->file);
  // Once the reader has ended, the trace is complete and can be read without the lock.
  shared_->reader.join();
  Run r;
  r.exit_code = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  r.screens = parse_trace(shared_->trace);
  if (r.screens.empty()) r.screens.push_back(Screen{});
  return r;
}

std::vector<int> children_of(int pid) {
  std::vector<int> out;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (comm) state ppid ...": the name may hold blanks, the last ')' ends it.
    std::ifstream in(e.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    // A process may vanish between the listing and the read; its line is then empty and it is
    // passed over.
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    int ppid = 0;
    // After the name, "S 400 ..." gives state S and parent 400, so the process is listed when pid
    // is 400.
    if (rest >> state >> ppid && ppid == pid) out.push_back(std::stoi(name));
  }
  return out;
}

// pid_ is timeout's, so the program is its child. Unless there is exactly one child, the answer is
// -1.
int Started::program_pid() const {
  const std::vector<int> c = pid_ > 0 ? children_of(pid_) : std::vector<int>{};
  return c.size() == 1 ? c.front() : -1;
}

fs::path lay_programs(Sandbox& sb, const std::string& program, const std::vector<std::string>& stubs) {
  fs::path dir = sb.root() / "prog";
  fs::create_directories(dir);
  fs::copy_file(bin_dir() / program, dir / program, fs::copy_options::overwrite_existing);
  for (const std::string& s : stubs) {
    // The log's full path is written into the script, so a stub logs to the same place from
    // whatever folder it is started.
    write_file(dir / s, "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"" + (sb.root() / "log.txt").string() + "\"\n");
    fs::permissions(dir / s, fs::perms::owner_all);
  }
  return dir;
}

// The log exists only once a stub has run, so a missing file means no lines.
std::vector<std::string> stub_log(Sandbox& sb) {
  std::vector<std::string> lines;
  fs::path p = sb.root() / "log.txt";
  if (!fs::exists(p)) return lines;
  std::string t = read_file(p);
  size_t i = 0;
  while (i < t.size()) {
    size_t j = t.find('\n', i);
    // A last line without a newline is kept: "a\nb" gives a and b, and "a\nb\n" gives the same
    // two.
    if (j == std::string::npos) j = t.size();
    lines.push_back(t.substr(i, j - i));
    i = j + 1;
  }
  return lines;
}

}  // namespace harness
