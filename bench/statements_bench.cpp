// The annual statements' import (fssy2025, menu option 1, twelve months)
// on a large unit, run as the program it is, against the floor measured in
// the same run (bench/program_bench.h): `cat` of every file the import
// reads and the fastest of three `dd` writes of the record's bytes, `sync`
// before each timed command. Reports the medians of the wall time, the CPU
// time and the floor with its MB/s, their ratio, and the import's peak
// memory against its largest input.
//
//   statements_bench                 60,000 accounts, 1,000,000 notes a month
//   STATEMENTS_BENCH_NOTES=n         notes a month
//   STATEMENTS_BENCH_ACCOUNTS=n      analytic accounts of customers and suppliers
//   SUITE_BENCH_SMALL=1              600 accounts, 10,000 notes, one round
//   STATEMENTS_BENCH_KEEP=1          keeps the generated unit
//   SUITE_BIN_DIR                    where the programs are
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_bench.h"
#include "builders/declaration_files.h"
#include "builders/ledger_files.h"
#include "builders/unit_files.h"

namespace {

namespace fs = std::filesystem;

uint32_t setting(const char* name, uint32_t fallback) {
  const char* v = std::getenv(name);
  return v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : fallback;
}

fs::path bin_dir() {
  const char* d = std::getenv("SUITE_BIN_DIR");
  return d ? fs::path(d) : fs::path(SUITE_BIN_DIR_DEFAULT);
}

// The unit DEMO of 2025 under <root>/c: archives of 2025 and 2024, the
// twelve journals of 2025, closed into 121 every month.
struct BenchUnit {
  fs::path root = fs::temp_directory_path() / ("statements_bench." + std::to_string(getpid()));
  fs::path drive = root / "c";
  fs::path keys = root / "keys";
  fs::path record;
  std::vector<fs::path> inputs;  // every file the import reads
  uintmax_t largest = 0;

  BenchUnit() {
    builders::UnitFiles unit;
    unit.data_folder = drive / "GLX70" / "DEMO";
    unit.payroll_folder = drive / "PAY9" / "DEMO";
    unit.unit = "DEMO";
    unit.year = 2025;
    fs::create_directories(unit.data_folder);
    fs::create_directories(unit.payroll_folder);
    inputs.push_back(builders::write_unit_header(unit, {}));
    builders::write_declaration(unit, decl_2026, {});

    // Customers 4111nnnnn and suppliers 401nnnnnn, sales 707, goods 607;
    // each month's turnovers closed into 121.
    const uint32_t accounts = setting("STATEMENTS_BENCH_ACCOUNTS", bench::small_run() ? 600 : 60000);
    std::vector<builders::Account> chart{{.symbol = "1012", .opening_credit = 1000},
                                         {.symbol = "5121", .opening_debit = 1000}};
    builders::Account sales{.symbol = "707"}, goods{.symbol = "607"}, result{.symbol = "121"};
    for (int m = 0; m < 12; ++m) {
      sales.debit[m] = sales.credit[m] = 1000;
      goods.debit[m] = goods.credit[m] = 600;
      result.debit[m] = 600, result.credit[m] = 1000;
    }
    for (uint32_t i = 0; i < accounts; ++i) {
      char symbol[16];
      std::snprintf(symbol, sizeof symbol, i % 2 ? "4111%05u" : "401%06u", i);
      builders::Account a{.symbol = symbol};
      a.debit[i % 12] = 1;
      a.credit[i % 12] = 1;
      chart.push_back(a);
    }
    chart.push_back(sales), chart.push_back(goods), chart.push_back(result);
    inputs.push_back(builders::write_account_archive(unit, chart));
    builders::UnitFiles before = unit;
    before.year = 2024;
    inputs.push_back(builders::write_account_archive(before, chart));

    // One month of notes, written for each month: sales, goods bought,
    // collections, the closings.
    const uint32_t notes = setting("STATEMENTS_BENCH_NOTES", bench::small_run() ? 10000 : 1000000);
    const char* pairs[][2] = {{"4111", "707"}, {"607", "401"}, {"5121", "4111"}, {"401", "5121"}, {"121", "607"},
                              {"707", "121"}, {"711", "121"}};
    std::vector<journal_entry> month;
    month.reserve(notes);
    for (uint32_t i = 0; i < notes; ++i) {
      const auto& p = pairs[i % 7];
      char debit[16], credit[16];
      std::snprintf(debit, sizeof debit, "%s%05u", p[0], (i / 7) % accounts);
      std::snprintf(credit, sizeof credit, "%s", p[1]);
      month.push_back(builders::make_note(
          {.number = static_cast<uint16_t>(i % 60000 + 1), .debit = debit, .credit = credit, .lei = 1}, 1, 2025));
    }
    for (int m = 1; m <= 12; ++m) {
      char name[16];
      std::snprintf(name, sizeof name, "25DDDEMO.L%02d", m);
      const fs::path p = unit.data_folder / name;
      std::ofstream(p, std::ios::binary)
          .write(reinterpret_cast<const char*>(month.data()),
                 static_cast<std::streamsize>(month.size() * sizeof(journal_entry)));
      inputs.push_back(p);
    }
    for (const fs::path& p : inputs) largest = std::max(largest, fs::file_size(p));

    // The first start creates the record; the timed runs import into it.
    std::ofstream(keys, std::ios::binary) << "0";
    start_program();
    std::ofstream(keys, std::ios::binary) << "10";
    record = unit.data_folder / "25BADEMO.BIL";
    inputs.push_back(record);
  }
  ~BenchUnit() {
    if (!std::getenv("STATEMENTS_BENCH_KEEP")) fs::remove_all(root);
  }

  bench::ProcessRun start_program() const {
    bench::settle();
    return bench::run_process({(bin_dir() / "fssy2025").string(), "x", "DEMO1225001C:\\GLX70\\DEMO\\"}, root, keys,
                              {"DRIVE_C=" + drive.string(), "SystemDrive=C:", "HOME=" + (root / "home").string()});
  }

};

void BM_fssy2025_import(benchmark::State& state) {
  static BenchUnit u;
  bench::Rounds rounds;
  auto once = [&] { return u.start_program(); };
  auto floor = [&] { return bench::measure_floor(u.inputs, fs::file_size(u.record), u.root); };
  bench::ProcessRun o = rounds.warm_up(once, floor, u.inputs);
  for (auto _ : state) {
    if (o.status == 0) o = rounds.pair(once, floor, u.inputs);
    if (o.status != 0) {
      state.SkipWithError(("fssy2025 ended with status " + std::to_string(o.status)).c_str());
      return;
    }
    state.SetIterationTime(o.seconds);
  }
  bench::floor_counters(state, rounds);
  state.counters["peak_MB"] = static_cast<double>(rounds.peak_kb) / 1024;
  state.counters["x_largest_input"] = static_cast<double>(rounds.peak_kb) * 1024 / static_cast<double>(u.largest);
}
BENCHMARK(BM_fssy2025_import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::rounds_or_one(bench::kShortProgramRounds));

}  // namespace
