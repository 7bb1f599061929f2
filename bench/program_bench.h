// What the program benchmarks share: running a built program as a process
// (argument vector, keys on stdin, screen output dropped) with its wall
// time, CPU time and peak memory, and the floor that a program's run is
// measured against: `cat` of every file it reads plus the fastest of three
// `dd` writes of as many bytes as it writes, each after `settle`, so that
// neither pays for the other's pages.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

struct ProcessRun {
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time of it and every process it waited for
  int status = -1;         // exit code, or -1 when it did not exit
  long peak_rss_kb = 0;    // the largest resident set of it and every process it waited for
};

// Runs `argv` in `cwd` with stdin from `keys` (nothing when empty) and the
// environment plus `env_extra`; stdout and stderr go to /dev/null. Returns
// once every process the run left behind (one freeing the blocks of a file
// it replaced) has ended too; their time is not the run's.
ProcessRun run_process(const std::vector<std::string>& argv, const fs::path& cwd, const fs::path& keys,
                       const std::vector<std::string>& env_extra = {});

// The floor of one round: `cat` of the inputs to /dev/null, then `dd
// bs=256K` writing `bytes` into a scratch file three times (removed after
// each), each after `settle`; the fastest of the three writes counts. The
// kernel's copy into the page cache varies from one write to the next more
// than the programs do, and the fastest of the same bytes in the same round
// is what the machine can do then. A larger block size spends more time in
// the kernel on some machines than the write itself costs.
struct Floor {
  double read_seconds = 0;
  double write_seconds = 0;  // the fastest write
  uintmax_t read_bytes = 0, written_bytes = 0;
  double seconds() const { return read_seconds + write_seconds; }
  // The bytes read and written over the floor's seconds, in MB/s.
  double mb_per_s() const;
};
// How the floor's writes end: left to the page cache, as every program's
// floor; or `durable`, each `dd` syncing its file before it ends (`dd
// conv=fsync`), the floor of a program that makes what it writes durable
// before it ends, which no floor of cached writes waits for; or
// `read_back`, each `dd`'s file then read through once by `cat`, the floor
// of a program that reads back what it wrote before it ends (the D406
// chain, which checks its finished file); or both, `durable_read_back`.
enum class FloorWrites { cached, durable, read_back, durable_read_back };
Floor measure_floor(const std::vector<fs::path>& inputs, uintmax_t bytes, const fs::path& scratch_dir,
                    FloorWrites writes = FloorWrites::cached);

double median(std::vector<double> v);

// SUITE_BENCH_SMALL set (not "0"): the benchmark is run to show that it
// runs (CI does so), not for figures: each takes its small size (its
// header says which) and one counted round, and settle() readies only the
// pages the command writes.
bool small_run();
// `rounds`, or 1 in a small run.
int rounds_or_one(int rounds);

// The rounds of a program that runs for tens of milliseconds: its time
// moves with the host from one round to the next by more than a fifth, and
// a median of fewer rounds moved with it.
inline constexpr int kShortProgramRounds = 9;

// Writes back what the file system holds (sync), then waits until the
// disks have finished with it: the blocks of files removed are discarded
// after the file system commits, and a command started meanwhile shares
// the machine with them. Once no disk has started or finished a request
// for 50 ms (or after 10 s; 0.5 s in a small run), reads a file without a name in the temporary
// folder that is all hole, as many bytes as the command about to be timed
// writes (at least 512 MB; see the .cpp), and lets it go, so that the
// command finds the file cache's pages ready.
void settle();

// The rounds of one program, each beside the floor measured in it. Every
// benchmark reports the same ratio: each run's wall time over the floor of
// its own round, the median of those, and their smallest and largest.
//
// Every benchmark measures a round as a pair through `pair`: the program
// and its floor one after the other, each after `settle` so that neither
// pays for the other's write-back, the program first in one round and the
// floor first in the next, so that a load rising or falling through a
// round favours neither. `warm_up` runs both once, uncounted, before the
// first round, so that every counted run finds the program and its inputs
// in the page cache.
struct Rounds {
  std::vector<double> wall, cpu, floor, floor_mb_s;
  long peak_kb = 0;
  // The bytes the program writes, where the benchmark knows them before
  // the first floor tells: settle readies as many pages before each run.
  uintmax_t writes = 0;
  // For a program that makes what it writes durable before it ends (a
  // replacement is synced before it takes the old name): the floor whose
  // writes are synced (FloorWrites::durable), measured in each round
  // beside the floor of cached writes, every round's, the uncounted one
  // first (durable_floor() adds them). Empty for the others.
  std::vector<double> durable;
  // Measures the round's floor of cached writes, returned, and its
  // durable floor, kept in `durable`.
  Floor durable_floor(const std::vector<fs::path>& inputs, uintmax_t bytes, const fs::path& scratch_dir);
  // Each counted round's wall time over its durable floor.
  std::vector<double> durable_ratios() const;
  // The time the host gave the machine's processors to others during the
  // counted pairs (the system's "steal" time, every processor): a machine
  // that is not quiet shows here, and its rounds measure the host too.
  double steal_seconds = 0;
  void add(const ProcessRun& run, const Floor& f);
  // `program` runs the program once (with whatever it must find or leave
  // around it); `floor` measures the floor of the round, from the bytes
  // the last run wrote. A run that failed (status not 0) is returned and
  // not added.
  // `inputs`, the files the program reads, are read through before each
  // of the two, untimed: a machine that pages out what was not touched for
  // a few seconds would otherwise make whichever comes first read them
  // from the disk.
  ProcessRun pair(const std::function<ProcessRun()>& program, const std::function<Floor()>& floor,
                  const std::vector<fs::path>& inputs = {});
  ProcessRun warm_up(const std::function<ProcessRun()>& program, const std::function<Floor()>& floor,
                     const std::vector<fs::path>& inputs = {});
  // Each round's wall time over its floor (0 for a floor of no time).
  std::vector<double> ratios() const;
  // The median of the rounds' ratios, the smallest and the largest.
  double ratio() const;
  double ratio_low() const;
  double ratio_high() const;
  // One line: the medians of the wall time, the CPU time, the floor and its
  // MB/s, and the ratio with its range; the steal time where there was any.
  std::string text() const;

 private:
  uintmax_t floor_writes_ = 0;  // the bytes the last floor wrote
};

// The same figures as counters of a Google Benchmark state.
template <class State>
void floor_counters(State& state, const Rounds& r) {
  state.counters["cpu_ms"] = median(r.cpu) * 1000;
  state.counters["floor_ms"] = median(r.floor) * 1000;
  state.counters["floor_MBps"] = median(r.floor_mb_s);
  state.counters["x_floor"] = r.ratio();
  state.counters["x_floor_low"] = r.ratio_low();
  state.counters["x_floor_high"] = r.ratio_high();
  state.counters["steal_ms"] = r.steal_seconds * 1000;
  const std::vector<double> x = r.durable_ratios();
  if (!x.empty()) {
    state.counters["durable_ms"] = median(std::vector<double>(r.durable.end() - static_cast<std::ptrdiff_t>(x.size()),
                                                              r.durable.end())) * 1000;
    state.counters["x_durable"] = median(x);
    state.counters["x_durable_low"] = *std::min_element(x.begin(), x.end());
    state.counters["x_durable_high"] = *std::max_element(x.begin(), x.end());
  }
}

// The regular files under `root` that a run of `argv` opens for reading,
// and the bytes it writes into files under `root` (listings and scratch
// files as well as its declaration), per program started (the program's
// file name, in start order), found by running it once under strace.
// Empty when strace is not installed.
struct ProgramFiles {
  std::string program;
  std::vector<fs::path> read;
  uintmax_t written = 0;
};
std::vector<ProgramFiles> files_read(const std::vector<std::string>& argv, const fs::path& cwd, const fs::path& keys,
                                     const std::vector<std::string>& env_extra, const fs::path& root);

// The sum of the files' sizes.
uintmax_t total_size(const std::vector<fs::path>& files);

}  // namespace bench
