// The VAT chain at scale, run as the programs they are on the default large
// unit of `mksample large` (50,000 partners a side, about 60,000 supplier
// and 57,000 customer invoice lines a month): the generator of the base
// `vtxbva26`, the data entry's import `vde39426` IM and the writer
// `vxm39426`, each against the floor measured in the same run
// (bench/program_bench.h: `cat` of every file it reads, the fastest of
// three `dd` writes of as many bytes as it writes, a `sync` before each
// timed command), medians of the rounds with the CPU time and the floor's
// MB/s; and each one's peak memory against its largest input file.
//
//   vat_bench                          all three, January
//   SUITE_BENCH_SMALL=1                a hundredth of the unit, one round
//   VAT_BENCH_KEEP=1                   keeps the generated unit
//   SUITE_BIN_DIR                      where the programs are
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_bench.h"
#include "vat/d394_header.h"

namespace {

namespace fs = std::filesystem;

fs::path bin_dir() {
  const char* d = std::getenv("SUITE_BIN_DIR");
  return d ? fs::path(d) : fs::path(SUITE_BIN_DIR_DEFAULT);
}

// Runs a program with stdin from `keys` (or nothing), its output dropped,
// in `cwd`, after a sync.
bench::ProcessRun run(const std::vector<std::string>& words, const fs::path& cwd, const std::string& keys,
                      const std::vector<std::string>& env_extra) {
  bench::settle();
  return bench::run_process(words, cwd, keys, env_extra);
}

// The large unit DEMO of 2026 under <root>, drive C.
struct BenchUnit {
  fs::path root = fs::temp_directory_path() / ("vat_bench." + std::to_string(getpid()));
  fs::path data = root / "GLX70" / "DEMO";
  fs::path spl = root / "SPL5" / "DEMO";
  fs::path cst = root / "CST5" / "DEMO";
  fs::path keys = root / "keys";
  std::string params = "DEMO0126001C:\\GLX70\\DEMO\\";

  BenchUnit() {
    fs::create_directories(root / "work");
    std::vector<std::string> make{(bin_dir() / "mksample").string(), "large", SUITE_SOURCE_DIR "/examples/sample",
                                  root.string()};
    if (bench::small_run()) make.insert(make.end(), {"500", "10000", "600"});
    bench::ProcessRun made = run(make, root, "", {});
    (void)made;
    if (!fs::exists(data / "26XXDEMO.BAL")) throw std::runtime_error("mksample large failed");
    // The writer's header file, so that its form is left at once.
    vat::d394_header_record h = vat::new_header();
    std::ofstream(data / "26ABDEMO.B01", std::ios::binary).write(reinterpret_cast<const char*>(&h), sizeof h);
  }
  ~BenchUnit() {
    if (!std::getenv("VAT_BENCH_KEEP")) fs::remove_all(root);
  }

  fs::path base() const { return data / "26TXDEMO.B01"; }
  fs::path work() const { return data / "26ACDEMO.B01"; }
  fs::path xml() const { return root / "xml" / "913572461" / "394_0126.XML"; }

  bench::ProcessRun program(const std::string& name, const std::string& key_text) const {
    std::ofstream(keys, std::ios::binary) << key_text;
    return run({(bin_dir() / name).string(), "x", params}, root / "work", keys.string(),
               {"DRIVE_C=" + root.string(), "SystemDrive=C:", "HOME=" + (root / "home").string()});
  }

  // The generator's inputs for January: the unit's header and declaration
  // record, the ledger headers, masters and the month's document files.
  std::vector<fs::path> generator_inputs() const {
    std::vector<fs::path> v{data / "ANTEDEMO.BAL", data / "26XXDEMO.BAL"};
    for (const fs::path& dir : {spl, cst})
      for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        bool january = n.size() == 12 && n.substr(9) == "F01" && (n.substr(2, 2) == "FF" || n.substr(2, 2) == "CF" || n.substr(2, 2) == "CG");
        if (january || n.rfind("ANTE", 0) == 0 || n.substr(2, 2) == "FR" || n.substr(2, 2) == "CL") v.push_back(e.path());
      }
    return v;
  }
};

const BenchUnit& unit() {
  static BenchUnit u;
  return u;
}

// Rounds of one program paired with its floor (bench/program_bench.h):
// each round's time over its floor, the median with its range, and the
// peak memory against the largest input.
template <class Prepare>
void measure(benchmark::State& state, const std::string& program, const std::string& keys, Prepare prepare,
             const std::vector<fs::path>& read, const fs::path& output) {
  const BenchUnit& u = unit();
  bench::Rounds rounds;
  auto once = [&] {
    prepare();
    bench::settle();
    return u.program(program, keys);
  };
  // Each program syncs what it replaces before it takes the old name: the
  // floor of cached writes and the durable one, both.
  auto floor = [&] { return rounds.durable_floor(read, fs::exists(output) ? fs::file_size(output) : 0, u.root); };
  bench::ProcessRun o = rounds.warm_up(once, floor, read);
  for (auto _ : state) {
    if (o.status == 0) o = rounds.pair(once, floor, read);
    if (o.status != 0) {
      state.SkipWithError((program + " ended with status " + std::to_string(o.status)).c_str());
      return;
    }
    state.SetIterationTime(o.seconds);
  }
  uintmax_t largest = 0;
  for (const fs::path& p : read) largest = std::max(largest, fs::file_size(p));
  bench::floor_counters(state, rounds);
  const double peak = static_cast<double>(rounds.peak_kb) / 1024;
  state.counters["peak_MB"] = peak;
  state.counters["x_largest_input"] = peak * 1024 * 1024 / static_cast<double>(std::max<uintmax_t>(largest, 1));
}

void BM_vtxbva26(benchmark::State& state) {
  const BenchUnit& u = unit();
  // Option 1 over the three families of ledger files, no exchange copy.
  measure(state, "vtxbva26", "\r\r1\x1b\x1b\x1b" "0x", [&] { fs::remove(u.base()); }, u.generator_inputs(), u.base());
}
BENCHMARK(BM_vtxbva26)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::rounds_or_one(bench::kShortProgramRounds));

void BM_vde39426_import(benchmark::State& state) {
  const BenchUnit& u = unit();
  if (!fs::exists(u.base())) u.program("vtxbva26", "\r\r1\x1b\x1b\x1b" "0x");
  measure(state, "vde39426", "IMx\x1b", [] {}, {u.data / "26XXDEMO.BAL", u.base(), u.work()}, u.work());
}
BENCHMARK(BM_vde39426_import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::rounds_or_one(bench::kShortProgramRounds));

void BM_vxm39426(benchmark::State& state) {
  const BenchUnit& u = unit();
  if (!fs::exists(u.work())) {
    if (!fs::exists(u.base())) u.program("vtxbva26", "\r\r1\x1b\x1b\x1b" "0x");
    u.program("vde39426", "IMx\x1b");
  }
  // The header form left at once, no copy, no listing.
  measure(state, "vxm39426", "\x1bNUNUx", [&] { fs::remove(u.xml()); },
          {u.data / "26XXDEMO.BAL", u.data / "26ABDEMO.B01", u.work()}, u.xml());
}
BENCHMARK(BM_vxm39426)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::rounds_or_one(bench::kShortProgramRounds));

}  // namespace
