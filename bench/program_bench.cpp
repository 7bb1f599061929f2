#include "bench/program_bench.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "bench/spawn.h"

namespace bench {

namespace {

// A program leaves the blocks of the files it replaced to a process of its
// own (which outlives it, so that it ends without waiting for the disk).
// This process adopts such processes and waits for them after each run,
// so that the next command of the round (its floor, or the next run) does
// not share the machine with the round before.
void adopt_orphans() {
  static const bool adopted = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  (void)adopted;
}

void wait_for_orphans() {
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
}

}  // namespace

namespace {

// Requests started and finished on every disk so far (/proc/diskstats:
// reads, writes, discards and flushes completed, and those in flight).
std::string disk_requests() {
  std::ifstream in("/proc/diskstats");
  std::string line, counts;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string major, minor, name, w;
    words >> major >> minor >> name;
    if (name.rfind("loop", 0) == 0 || name.rfind("ram", 0) == 0) continue;
    for (int field = 1; words >> w; ++field)
      if (field == 1 || field == 5 || field == 9 || field == 12 || field == 16) counts += w + ' ';
  }
  return counts;
}

}  // namespace

namespace {

// On a virtual machine that gives the host back the memory it leaves free
// (free page reporting), the first touch of such memory faults on the host
// too, and a write into the file cache pays it for every page: on this
// project's machine a program writing 150 MB took 0.3-0.5 s instead of 0.09
// in most rounds, while the floor's own writes found the pages its earlier
// write had just let go, and a 3.2 GB write took from 0.7 to 8.5 s.
// Reading a file that is all hole, as many bytes as the command about to
// run writes (at least 512 MB), makes a disk's file system take that many
// pages and fill them with zeros; they go at its close, clean, so nothing
// is written back, and the next command, program or floor, finds them
// ready as on a machine of its own (3.2 GB `dd` writes then took 0.7-1.05
// s). The machine hands pages back about two seconds after they are freed,
// so this is the last thing done before the command starts. (Touching
// anonymous memory does not help: its pages are not the ones the file
// cache takes next. Writing a scratch file does, but past a tenth of
// memory its dirty pages start the write-back.) The file loses its name as
// soon as it is open; it holds at most half the memory available, so that
// the inputs read for the command stay cached.
uintmax_t g_next_writes = 0;  // what the command about to run writes

uintmax_t memory_available() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  uintmax_t kb = 0;
  while (in >> key >> kb) {
    if (key == "MemAvailable:") return kb * 1024;
    in.ignore(256, '\n');
  }
  return 0;
}

void ready_file_cache_pages() {
  constexpr uintmax_t kLeast = uintmax_t{512} << 20;
  constexpr size_t kRead = size_t{1} << 20;
  const uintmax_t least = small_run() ? 0 : kLeast;  // a check that the benchmark runs: its own bytes
  const uintmax_t bytes = std::min(std::max(least, g_next_writes), memory_available() / 2);
  if (bytes == 0) return;
  const std::string name = (fs::temp_directory_path() / ("bench-settle." + std::to_string(getpid()))).string();
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ::unlink(name.c_str());
  static std::vector<char> buffer(kRead);
  if (::ftruncate(fd, static_cast<off_t>(bytes)) == 0)
    while (::read(fd, buffer.data(), kRead) > 0) {
    }
  ::close(fd);
}

// While it stands, settle readies the pages for a command writing `bytes`.
class NextWrites {
 public:
  explicit NextWrites(uintmax_t bytes) : saved_(g_next_writes) { g_next_writes = bytes; }
  ~NextWrites() { g_next_writes = saved_; }
  NextWrites(const NextWrites&) = delete;
  NextWrites& operator=(const NextWrites&) = delete;

 private:
  uintmax_t saved_;
};

// Writes back what the file system holds and waits until the disks are
// done with it (see settle).
void wait_for_disks() {
  sync();
  // A small run does not wait long for a disk that others keep busy.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(small_run() ? 500 : 10000);
  std::string before = disk_requests();
  while (std::chrono::steady_clock::now() < give_up) {
    usleep(50000);
    std::string now = disk_requests();
    if (now == before) break;
    before = std::move(now);
  }
}

}  // namespace

ProcessRun run_process(const std::vector<std::string>& argv, const fs::path& cwd, const fs::path& keys,
                       const std::vector<std::string>& env_extra) {
  adopt_orphans();
  auto t0 = std::chrono::steady_clock::now();
  int status = -1;
  rusage ru = spawn_and_wait(argv, cwd.string(), keys.empty() ? "/dev/null" : keys.string(), env_extra, "/dev/null",
                             &status);
  ProcessRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.status = status;
  // On Linux the usage wait4 reports covers the process and every
  // descendant it waited for: the launcher's figure is its pieces' peak.
  r.peak_rss_kb = ru.ru_maxrss;
  r.cpu_seconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                  static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  wait_for_orphans();
  return r;
}

Floor measure_floor(const std::vector<fs::path>& inputs, uintmax_t bytes, const fs::path& scratch_dir,
                    FloorWrites writes) {
  Floor f;
  f.read_bytes = total_size(inputs);
  f.written_bytes = bytes;
  NextWrites next(bytes);
  wait_for_disks();
  if (!inputs.empty()) {
    std::vector<std::string> cat{"cat"};
    for (const fs::path& p : inputs) cat.push_back(p.string());
    f.read_seconds = run_process(cat, scratch_dir, {}).seconds;
  }
  const fs::path out = scratch_dir / "floor.dd";
  for (int i = 0; i < 3; ++i) {
    settle();
    std::vector<std::string> dd{"dd", "if=/dev/zero", "of=" + out.string(), "bs=256K", "count=" + std::to_string(bytes),
                                "iflag=count_bytes", "status=none"};
    if (writes == FloorWrites::durable || writes == FloorWrites::durable_read_back) dd.push_back("conv=fsync");
    double s = run_process(dd, scratch_dir, {}).seconds;
    if (writes == FloorWrites::read_back || writes == FloorWrites::durable_read_back)
      s += run_process({"cat", out.string()}, scratch_dir, {}).seconds;
    f.write_seconds = i == 0 ? s : std::min(f.write_seconds, s);
    // Its pages, still to be written back, go with it.
    fs::remove(out);
  }
  return f;
}

double Floor::mb_per_s() const {
  double s = seconds();
  return s > 0 ? static_cast<double>(read_bytes + written_bytes) / 1e6 / s : 0;
}

Floor Rounds::durable_floor(const std::vector<fs::path>& inputs, uintmax_t bytes, const fs::path& scratch_dir) {
  durable.push_back(measure_floor(inputs, bytes, scratch_dir, FloorWrites::durable).seconds());
  return measure_floor(inputs, bytes, scratch_dir);
}

std::vector<double> Rounds::durable_ratios() const {
  std::vector<double> x;
  if (wall.empty() || durable.size() < wall.size()) return x;
  const size_t first = durable.size() - wall.size();
  for (size_t k = 0; k < wall.size(); ++k)
    if (durable[first + k] > 0) x.push_back(wall[k] / durable[first + k]);
  return x;
}

void Rounds::add(const ProcessRun& run, const Floor& f) {
  wall.push_back(run.seconds);
  cpu.push_back(run.cpu_seconds);
  floor.push_back(f.seconds());
  floor_mb_s.push_back(f.mb_per_s());
  peak_kb = std::max(peak_kb, run.peak_rss_kb);
}

namespace {

// The files read through once, into the page cache.
void read_through(const std::vector<fs::path>& files) {
  std::vector<char> buffer(1 << 20);
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    }
  }
}

// The machine made ready for the next timed command: the pages readied
// last, just before it starts.
void ready(const std::vector<fs::path>& inputs) {
  wait_for_disks();
  read_through(inputs);
  ready_file_cache_pages();
}

}  // namespace

void settle() { ready({}); }

bool small_run() {
  const char* v = std::getenv("SUITE_BENCH_SMALL");
  return v && *v && std::strcmp(v, "0") != 0;
}

int rounds_or_one(int rounds) { return small_run() ? 1 : rounds; }

namespace {

// The steal time of every processor so far (/proc/stat), in seconds.
double steal_so_far() {
  std::ifstream in("/proc/stat");
  std::string cpu;
  unsigned long long user, nice, system, idle, iowait, irq, softirq, steal = 0;
  if (!(in >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal) || cpu != "cpu") return 0;
  return static_cast<double>(steal) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

ProcessRun Rounds::pair(const std::function<ProcessRun()>& program, const std::function<Floor()>& floor,
                        const std::vector<fs::path>& inputs) {
  const double steal_before = steal_so_far();
  NextWrites next(std::max(writes, floor_writes_));
  const bool floor_first = wall.size() % 2 == 1;
  Floor f;
  if (floor_first) {
    ready(inputs);
    f = floor();
    floor_writes_ = f.written_bytes;
  }
  ready(inputs);
  ProcessRun r = program();
  if (r.status != 0) return r;
  if (!floor_first) {
    ready(inputs);
    f = floor();
    floor_writes_ = f.written_bytes;
  }
  add(r, f);
  steal_seconds += steal_so_far() - steal_before;
  return r;
}

ProcessRun Rounds::warm_up(const std::function<ProcessRun()>& program, const std::function<Floor()>& floor,
                           const std::vector<fs::path>& inputs) {
  NextWrites next(writes);
  ready(inputs);
  ProcessRun r = program();
  if (r.status == 0) {
    ready(inputs);
    floor_writes_ = floor().written_bytes;
  }
  return r;
}

std::vector<double> Rounds::ratios() const {
  std::vector<double> r;
  r.reserve(wall.size());
  for (size_t k = 0; k < wall.size(); ++k) r.push_back(floor[k] > 0 ? wall[k] / floor[k] : 0);
  return r;
}

double Rounds::ratio() const { return median(ratios()); }

double Rounds::ratio_low() const {
  std::vector<double> r = ratios();
  return r.empty() ? 0 : *std::min_element(r.begin(), r.end());
}

double Rounds::ratio_high() const {
  std::vector<double> r = ratios();
  return r.empty() ? 0 : *std::max_element(r.begin(), r.end());
}

std::string Rounds::text() const {
  char line[200];
  int n = std::snprintf(line, sizeof line, "%9.3f s  cpu %8.3f s  floor %8.3f s (%7.1f MB/s)  x %5.2f (%.2f-%.2f)",
                        median(wall), median(cpu), median(floor), median(floor_mb_s), ratio(), ratio_low(),
                        ratio_high());
  if (steal_seconds > 0 && n > 0 && static_cast<size_t>(n) < sizeof line)
    std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "  steal %.0f ms", steal_seconds * 1000);
  return line;
}

namespace {

// The first quoted string of a strace line, with its escapes left as they
// are (the unit's paths hold none).
std::string first_quoted(const std::string& line, size_t from) {
  size_t a = line.find('"', from);
  if (a == std::string::npos) return {};
  size_t b = line.find('"', a + 1);
  return b == std::string::npos ? std::string() : line.substr(a + 1, b - a - 1);
}

}  // namespace

std::vector<ProgramFiles> files_read(const std::vector<std::string>& argv, const fs::path& cwd, const fs::path& keys,
                                     const std::vector<std::string>& env_extra, const fs::path& root) {
  if (run_process({"strace", "-V"}, cwd, {}).status != 0) return {};
  fs::path log = root / "strace.log";
  // -y names the file behind every descriptor a write goes to; -s 0 keeps
  // the written bytes out of the log.
  std::vector<std::string> traced{"strace", "-f", "-qq", "-y", "-s", "0", "-e", "trace=execve,openat,write",
                                  "-o", log.string()};
  traced.insert(traced.end(), argv.begin(), argv.end());
  run_process(traced, cwd, keys, env_extra);

  std::vector<ProgramFiles> out;
  std::map<long, size_t> program_of;  // pid -> index into out
  std::ifstream in(log);
  const std::string root_text = fs::weakly_canonical(root).string();
  std::vector<std::set<std::string>> seen;
  for (std::string line; std::getline(in, line);) {
    long pid = std::strtol(line.c_str(), nullptr, 10);
    if (line.find(" execve(") != std::string::npos && line.find(") = 0") != std::string::npos) {
      std::string path = first_quoted(line, line.find(" execve("));
      out.push_back({fs::path(path).filename().string(), {}});
      seen.emplace_back();
      program_of[pid] = out.size() - 1;
      continue;
    }
    if (program_of.count(pid) == 0) continue;
    size_t w = line.find(" write(");
    if (w != std::string::npos) {
      // pid write(fd</path>, ""..., n) = n
      size_t a = line.find('<', w), b = line.find(">, ", w), r = line.rfind(") = ");
      if (a == std::string::npos || b == std::string::npos || r == std::string::npos || b < a) continue;
      long long n = std::strtoll(line.c_str() + r + 4, nullptr, 10);
      if (n > 0 && line.compare(a + 1, root_text.size(), root_text) == 0)
        out[program_of[pid]].written += static_cast<uintmax_t>(n);
      continue;
    }
    size_t at = line.find(" openat(");
    if (at == std::string::npos) continue;
    if (line.find("O_WRONLY") != std::string::npos || line.find("O_DIRECTORY") != std::string::npos) continue;
    if (line.find(" = -1") != std::string::npos) continue;
    std::string path = first_quoted(line, at);
    fs::path p = fs::path(path).is_absolute() ? fs::path(path) : cwd / path;
    std::error_code ec;
    p = fs::weakly_canonical(p, ec);
    if (ec || p.string().rfind(root_text, 0) != 0 || !fs::is_regular_file(p, ec)) continue;
    size_t i = program_of[pid];
    if (seen[i].insert(p.string()).second) out[i].read.push_back(p);
  }
  fs::remove(log);
  return out;
}

uintmax_t total_size(const std::vector<fs::path>& files) {
  uintmax_t n = 0;
  std::error_code ec;
  for (const fs::path& f : files) {
    uintmax_t s = fs::file_size(f, ec);
    if (!ec) n += s;
  }
  return n;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace bench
