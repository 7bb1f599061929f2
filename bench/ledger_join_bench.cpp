// The account-archive join of the D406 first step at scale: `audflcl1` on a
// unit whose archive holds 1,000,000 accounts, against the floor measured
// beside each run (bench/program_bench.h: `cat` of the files the step
// reads and the fastest of three `dd` writes of the file's bytes). Prints the medians of the wall time, the CPU time, the floor and
// its MB/s, and their ratio (the program should stay within 5 x the floor).
//
//   ledger_join_bench [accounts] [runs]
//   SUITE_BENCH_SMALL=1                10,000 accounts, one run (unless given)
//   LEDGER_JOIN_BENCH_KEEP=1           keeps the unit
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/program_bench.h"
#include "builders/declaration_files.h"
#include "builders/ledger_files.h"
#include "builders/unit_files.h"
#include "records/account_archive.h"
#include "records/record_file.h"
#include "reference/chart.h"
#include "toolkit/account_code.h"

namespace {

namespace fs = std::filesystem;

// Accounts spread over every row of the chart: the row's digits and a
// five-digit analytic suffix, amounts in whole hundredths.
std::vector<account_balance_record> generated_archive(uint32_t n) {
  std::vector<account_balance_record> out;
  out.reserve(n);
  uint64_t seed = 20260101;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(seed >> 33);
  };
  for (uint32_t i = 0; i < n; ++i) {
    char digits[5];
    reference::chart_digits(reference::conturi1[i % reference::kChartRows], digits);
    char symbol[16];
    std::snprintf(symbol, sizeof symbol, "%s%05u", digits, (i / reference::kChartRows) % 100000);
    account_balance_record a{};
    a.account = impachetez_cont(symbol);
    a.debit[0] = next() % 1000000;
    a.credit[0] = next() % 1000000;
    for (int m = 1; m <= 12; ++m) {
      a.debit[m] = next() % 100000;
      a.credit[m] = next() % 100000;
    }
    out.push_back(a);
  }
  return out;
}

// The file the first step wrote under the drive's xml folder, or nothing.
fs::path written_file(const fs::path& drive) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(drive / "xml", ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) return it->path();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t n = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : bench::small_run() ? 10000 : 1000000;
  int runs = argc > 2 ? std::atoi(argv[2]) : bench::rounds_or_one(5);
  fs::path root = fs::temp_directory_path() / ("ledger_join_bench." + std::to_string(::getpid()));
  fs::path drive = root / "c";
  builders::UnitFiles unit;
  unit.data_folder = drive / "GLX70" / "DEMO";
  unit.unit = "DEMO";
  unit.year = 2026;
  fs::create_directories(unit.data_folder);
  fs::path header = builders::write_unit_header(unit);
  fs::path declaration = builders::write_declaration(unit, decl_2026);
  fs::path archive = unit.data_folder / unit.name(nume_arh).c_str();
  write_account_archive(unit.data().c_str(), unit.name(nume_arh), generated_archive(n));
  fs::path keys = root / "keys";
  { FILE* f = std::fopen(keys.c_str(), "wb"); std::fputs("k", f); std::fclose(f); }
  ::setenv("DRIVE_C", drive.c_str(), 1);

  const std::string program = std::string(SUITE_BIN_DIR) + "/audflcl1";
  std::vector<std::string> run_program = {program, "C", "DEMO0626001C:\\GLX70\\DEMO\\"};
  const std::vector<fs::path> inputs{archive, declaration, header};
  bench::Rounds rounds;
  uintmax_t out_bytes = 0;
  auto once = [&] {
    std::error_code ec;
    fs::remove_all(drive / "xml", ec);
    bench::settle();
    bench::ProcessRun r = bench::run_process(run_program, root, keys);
    fs::path out = written_file(drive);
    if (r.status == 0 && out.empty()) r.status = -1;
    if (r.status == 0) out_bytes = fs::file_size(out);
    fs::remove_all(drive / "xml", ec);
    return r;
  };
  auto floor = [&] { return bench::measure_floor(inputs, out_bytes, root); };
  bench::ProcessRun r = rounds.warm_up(once, floor, inputs);
  for (int i = 0; i < runs && r.status == 0; ++i) r = rounds.pair(once, floor, inputs);
  if (r.status != 0) {
    std::fprintf(stderr, "audflcl1 ended with status %d\n", r.status);
    return 1;
  }
  std::printf("accounts %u, archive %.1f MB, file %.1f MB, medians of %d runs\n", n, fs::file_size(archive) / 1e6,
              out_bytes / 1e6, runs);
  std::printf("audflcl1 %s\n", rounds.text().c_str());
  if (!std::getenv("LEDGER_JOIN_BENCH_KEEP")) fs::remove_all(root);
  return 0;
}
