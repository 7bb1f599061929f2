// The cumulation program `combiner` at scale, run as the program it is: two
// large units of `mksample large` (1,000,000 journal lines and 20,000
// invoice lines a side a month, three months: each register entry is a
// note, and the two units' notes of a month, numbered apart in the result,
// must fit the note's 16-bit field) cumulated into a
// third that holds none of their books or partners, every kind of data
// chosen. The second unit's partners are other firms than the first's
// (their fiscal codes moved), so the two units' 4,999 suppliers each take
// 9,998 of the 9,999 new supplier codes together. Each timed run finds the
// result files of the run before it, as a cumulation repeated does.
// Reports the run against the floor measured in the same run (`cat` of
// every file it reads, `dd` writing as many bytes as it writes, a `sync`
// before each timed command), medians of the rounds, and its peak memory
// against its largest input file; then the run against that floor plus
// the removal of as many bytes of files on disk as it replaces, which the
// file system charges a run that finds the result files. The blocks of the
// files a run replaces are freed by a process it leaves behind; a round
// begins only after that process has ended.
//
//   combiner_bench
//   SUITE_BENCH_SMALL=1              100 partners a side, 10,000 journal lines
//                                    and 200 invoice lines, one round
//   COMBINER_BENCH_PARTNERS=n        partners a side in each unit (at most 4999)
//   COMBINER_BENCH_KEEP=1            keeps the generated units
//   SUITE_BIN_DIR                    where the programs are
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_bench.h"

namespace {

namespace fs = std::filesystem;

fs::path bin_dir() {
  const char* d = std::getenv("SUITE_BIN_DIR");
  return d ? fs::path(d) : fs::path(SUITE_BIN_DIR_DEFAULT);
}

std::string partners() {
  const char* n = std::getenv("COMBINER_BENCH_PARTNERS");
  return n ? n : bench::small_run() ? "100" : "4999";
}

// Kinds of file the cumulation writes for the result unit (its books and
// its two partner masters).
bool result_kind(const std::string& name) {
  static const std::vector<std::string> kinds{"AA", "DD", "CB", "FS", "FF", "FY", "CS", "CF", "CG", "CY", "FR", "CL"};
  return name.size() == 12 && std::find(kinds.begin(), kinds.end(), name.substr(2, 2)) != kinds.end();
}

// A file the cumulation writes: one of those kinds of the result unit.
bool result_file(const std::string& name) { return result_kind(name) && name.find("0003") != std::string::npos; }

// The result unit's partner masters, which the cumulation reads (its own
// partners keep their codes) before it writes them anew.
bool own_master(const std::string& name) { return name == "26FR0003.HHH" || name == "26CL0003.HHH"; }

// Moves the first digit of every record's fiscal code one down: the same
// number of partners, none of them a firm of the first unit.
void other_firms(const fs::path& master, size_t record_size, size_t fiscal_at) {
  std::string bytes;
  {
    std::ifstream in(master, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (size_t r = 0; r + record_size <= bytes.size(); r += record_size)
    for (size_t i = fiscal_at; i < fiscal_at + 13; ++i)
      if (bytes[r + i] >= '1' && bytes[r + i] <= '9') {
        --bytes[r + i];
        break;
      }
  std::ofstream(master, std::ios::binary) << bytes;
}

// Units 0001 and 0002 (cumulated) and 0003 (the result) of 2026 under
// <root>, drive C.
struct BenchUnits {
  fs::path root = fs::temp_directory_path() / ("combiner_bench." + std::to_string(getpid()));
  std::vector<fs::path> folders{root / "GLX70" / "DEMO", root / "SPL5" / "DEMO", root / "CST5" / "DEMO"};
  fs::path keys = root / "keys";
  std::vector<std::string> argv{(bin_dir() / "combiner").string(), "x", "00030326001C:\\GLX70\\DEMO\\"};
  std::vector<std::string> env{"DRIVE_C=" + root.string(), "SystemDrive=C:", "HOME=" + (root / "home").string()};
  std::vector<fs::path> read;  // every file the cumulation reads

  BenchUnits() {
    fs::create_directories(root / "work");
    const fs::path made = root / "made";
    bench::run_process(
        {(bin_dir() / "mksample").string(), "large", SUITE_SOURCE_DIR "/examples/sample", made.string(), partners(),
         bench::small_run() ? "10000" : "1000000", bench::small_run() ? "200" : "20000"},
        root, {});
    for (const fs::path& to : folders) {
      const fs::path from = made / to.parent_path().filename() / "DEMO";
      if (!fs::exists(from / "ANTEDEMO.HHH") && !fs::exists(from / "ANTEDEMO.BAL"))
        throw std::runtime_error("mksample large failed");
      fs::create_directories(to);
      for (const auto& e : fs::directory_iterator(from)) {
        std::string name = e.path().filename().string();
        const size_t demo = name.find("DEMO");
        if (demo == std::string::npos) continue;
        for (const char* code : {"0001", "0002", "0003"}) {
          if (std::string(code) == "0003" && result_kind(name)) continue;
          std::string copy = name;
          copy.replace(demo, 4, code);
          fs::copy_file(e.path(), to / copy);
        }
      }
    }
    fs::remove_all(made);
    other_firms(folders[1] / "26FR0002.HHH", 75, 54);
    other_firms(folders[2] / "26CL0002.HHH", 367, 182);
    // C, C, R; January to March; every kind of data; the access word; the
    // key the end waits for.
    std::ofstream(keys, std::ios::binary) << "CCR\xe0\x4f\r\rDDDDDDDDD\xe0\x4f" "cumulax";

    // A first run leaves the result files the timed runs find; a second,
    // traced, finds the files a timed run reads: the result unit's own
    // partner masters among them, but not its other result files, which
    // it only opens to check them before it replaces them.
    bench::run_process(argv, root / "work", keys, env);
    for (const bench::ProgramFiles& p : bench::files_read(argv, root / "work", keys, env, root))
      if (p.program == "combiner")
        for (const fs::path& f : p.read)
          if (!result_file(f.filename().string()) || own_master(f.filename().string())) read.push_back(f);
    if (read.empty()) {
      for (const fs::path& folder : folders)
        for (const auto& e : fs::directory_iterator(folder)) {
          const std::string n = e.path().filename().string();
          if (n.find("0001") != std::string::npos || n.find("0002") != std::string::npos ||
              n.rfind("ANTE", 0) == 0 || own_master(n))
            read.push_back(e.path());
        }
    }
  }
  ~BenchUnits() {
    if (!std::getenv("COMBINER_BENCH_KEEP")) fs::remove_all(root);
  }

  // The result unit's files the cumulation writes.
  std::vector<fs::path> results() const {
    std::vector<fs::path> out;
    for (const fs::path& folder : folders)
      for (const auto& e : fs::directory_iterator(folder))
        if (result_file(e.path().filename().string())) out.push_back(e.path());
    return out;
  }

  // What a run pays beyond the floor for replacing result files that are
  // on disk: the seconds `rm` takes for copies of them, written and synced
  // first. Their blocks are freed then, as the old result files' are at
  // the end of a run (on a file system mounted with `discard`, each
  // freed extent is discarded before the removal returns).
  double removal_seconds() const {
    const fs::path scratch = root / "removal";
    fs::create_directories(scratch);
    std::vector<std::string> rm{"rm"};
    for (const fs::path& f : results()) {
      fs::copy_file(f, scratch / f.filename());
      rm.push_back((scratch / f.filename()).string());
    }
    bench::settle();
    const double s = bench::run_process(rm, root, {}).seconds;
    fs::remove_all(scratch);
    return s;
  }

  // The bytes of the result unit's files the cumulation writes.
  uintmax_t written() const {
    return bench::total_size(results());
  }
};

void BM_combiner(benchmark::State& state) {
  static BenchUnits u;
  bench::Rounds rounds;
  std::vector<double> removals;
  auto once = [&] { return bench::run_process(u.argv, u.root / "work", u.keys, u.env); };
  // The cumulation syncs each result file before it takes the old name:
  // the floor of cached writes and the durable one, both.
  auto floor = [&] { return rounds.durable_floor(u.read, u.written(), u.root); };
  bench::ProcessRun r = rounds.warm_up(once, floor, u.read);
  for (auto _ : state) {
    if (r.status == 0) r = rounds.pair(once, floor, u.read);
    if (r.status != 0) {
      state.SkipWithError("combiner failed");
      return;
    }
    state.SetIterationTime(r.seconds);
    removals.push_back(u.removal_seconds());
  }
  uintmax_t largest = 0;
  for (const fs::path& p : u.read) largest = std::max(largest, fs::file_size(p));
  bench::floor_counters(state, rounds);
  // The same against the floor and the removal of as many bytes of files
  // on disk, which replacing the result files costs the file system.
  // Each round's run over its floor and its removal, as x_floor is.
  std::vector<double> with_removal;
  for (size_t k = 0; k < rounds.wall.size(); ++k)
    with_removal.push_back(rounds.wall[k] / std::max(rounds.floor[k] + removals[k], 1e-9));
  state.counters["removal_ms"] = bench::median(removals) * 1000;
  state.counters["x_floor_removal"] = bench::median(with_removal);
  state.counters["read_MB"] = static_cast<double>(bench::total_size(u.read)) / 1e6;
  state.counters["written_MB"] = static_cast<double>(u.written()) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(rounds.peak_kb) / 1024;
  state.counters["x_largest_input"] =
      static_cast<double>(rounds.peak_kb) * 1024 / static_cast<double>(std::max<uintmax_t>(largest, 1));
}
BENCHMARK(BM_combiner)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::rounds_or_one(5));

}  // namespace
