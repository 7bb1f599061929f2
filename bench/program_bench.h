// What the program benchmarks share: running a built program as a process
// (argument vector, keys on stdin, screen output dropped) with its wall time
// and peak memory, and the floor that a program's run is measured against:
// `cat` of every file it reads plus `dd` writing as many bytes as it
// writes, each after a `sync`, so that neither pays for the other's pages.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

struct ProcessRun {
  double seconds = 0;
  int status = -1;       // exit code, or -1 when it did not exit
  long peak_rss_kb = 0;  // the largest resident set of it and every process it waited for
};

// Runs `argv` in `cwd` with stdin from `keys` (nothing when empty) and the
// environment plus `env_extra`; stdout and stderr go to /dev/null.
ProcessRun run_process(const std::vector<std::string>& argv, const fs::path& cwd, const fs::path& keys,
                       const std::vector<std::string>& env_extra = {});

// `cat` of `inputs` to /dev/null, then `dd bs=256K` writing `bytes` into a
// scratch file of `scratch_dir` (removed after), each after a sync; the
// seconds of both. A larger block size spends more time in the kernel on
// some machines than the write itself costs.
double floor_seconds(const std::vector<fs::path>& inputs, uintmax_t bytes, const fs::path& scratch_dir);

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

double median(std::vector<double> v);

}  // namespace bench
