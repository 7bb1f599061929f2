// The monthly journal step audflcl2 on a generated unit of 250,000, 500,000
// and 1,000,000 notes in a month, and closing3 closing a retail unit's
// month of 1,000,000 notes, run as the programs they are, against the
// floor measured in the same round (bench/program_bench.h): `cat` of every
// file the step reads and the fastest of three `dd` writes of the bytes it
// appends, a `sync` before each timed command.
//
// The machine may be shared: each size runs five rounds, each the step and
// then its floor, and the counters are those of every program benchmark
// (cpu_ms, floor_ms, floor_MBps, x_floor with x_floor_low and
// x_floor_high), with out_MB the bytes the step appended and ns_per_note
// the median run's time per note (flat across the sizes when the step is
// linear).
//
//   journal_bench --benchmark_filter=/250000   the smallest size only
//   SUITE_BENCH_SMALL=1                        10,000 notes, one round
//   JOURNAL_BENCH_KEEP=1                       keeps the generated unit
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/program_bench.h"
#include "tests/harness/d406_prefix.h"
#include "builders/declaration_files.h"
#include "builders/ledger_files.h"
#include "builders/unit_chart_files.h"
#include "builders/unit_files.h"

namespace {

namespace fs = std::filesystem;

const char* const kAccounts[][2] = {
    {"4111", "707"},  {"401", "5121"}, {"5121", "4111"}, {"607", "371"},  {"641", "421"},
    {"421", "4315"},  {"421", "444"},  {"6811", "2813"}, {"4426", "401"}, {"4111", "4427"},
    {"5311", "5121"}, {"8035", "707"}, {"371", "401"},   {"4111", "7015"}, {"4427", "4423"},
};

// A unit DEMO of January 2026 with `notes` notes in its journal, its chart
// and a hundred explanation texts, under root/c (drive C); returns the
// files the step reads. A `retail` unit has an account archive with the
// accounts the closing of retail goods posts to, the journal last.
std::vector<fs::path> lay_unit(const fs::path& root, uint32_t notes, bool retail = false) {
  builders::UnitFiles unit;
  unit.data_folder = root / "c" / "GLX70" / "DEMO";
  unit.unit = "DEMO";
  unit.year = 2026;
  fs::create_directories(unit.data_folder);
  builders::UnitHeaderValues h;
  h.explanations_kept = true;
  std::vector<fs::path> read;
  read.push_back(builders::write_unit_header(unit, h));
  read.push_back(builders::write_declaration(unit, decl_2026, builders::DeclarationValues{}));
  std::vector<std::string> symbols;
  for (const auto& pair : kAccounts) symbols.insert(symbols.end(), {pair[0], pair[1]});
  read.push_back(builders::write_unit_chart(unit, 0, builders::chart_of(symbols)));
  std::vector<builders::Explanation> texts;
  for (uint16_t c = 1; c <= 100; ++c) texts.push_back({c, "Nota contabila & explicatie " + std::to_string(c)});
  read.push_back(builders::write_explanations(unit, 0, texts));

  std::vector<journal_entry> records;
  records.reserve(notes);
  uint64_t x = 20260101;
  for (uint32_t i = 0; i < notes; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    const auto* pair = kAccounts[(x >> 33) % std::size(kAccounts)];
    builders::Note n;
    n.number = static_cast<uint16_t>(i % 65535 + 1);
    // Partner documents' notes: a purchase of goods (905), a sale (915),
    // their VAT on the partner sections' accounts, not here.
    if (i % 97 == 0) {
      n.number = i % 2 ? 905 : 915;
      pair = kAccounts[i % 2 ? 12 : 0];
    }
    n.debit = pair[0];
    n.credit = pair[1];
    n.lei = static_cast<double>((x >> 20) % 10000000) / 100;
    n.day = static_cast<uint8_t>(1 + (x >> 40) % 31);
    n.explanation = static_cast<uint16_t>((x >> 45) % 120);  // some without a text
    records.push_back(builders::make_note(n, 1, 2026));
  }
  if (retail) {
    builders::Account goods{"371"}, markup{"378"}, sales{"707"}, cost{"607"}, vat{"4428"};
    goods.debit[0] = 119000000.00;
    markup.credit[0] = 20000000.00;
    sales.credit[0] = 59500000.00;
    read.push_back(builders::write_account_archive(unit, {goods, markup, sales, cost, vat}));
  }
  write_journal(unit.data().c_str(), unit.name(nume_doc, 1), records);
  read.push_back(unit.data_folder / unit.name(nume_doc, 1).c_str());
  return read;
}

// The benchmark's rounds of a program: one uncounted, then a pair of the
// program (`once`) and its floor for each iteration; the counters every
// program benchmark gives. A run that fails ends them with `failed`.
void time_rounds(benchmark::State& state, bench::Rounds& rounds, const std::function<bench::ProcessRun()>& once,
                 const std::function<bench::Floor()>& floor, const std::vector<fs::path>& read, const char* failed) {
  bench::ProcessRun r = rounds.warm_up(once, floor, read);
  for (auto _ : state) {
    if (r.status == 0) r = rounds.pair(once, floor, read);
    if (r.status != 0) {
      state.SkipWithError(failed);
      break;
    }
    state.SetIterationTime(r.seconds);
  }
  if (!rounds.wall.empty()) bench::floor_counters(state, rounds);
}

void BM_JournalStep(benchmark::State& state) {
  const uint32_t notes = static_cast<uint32_t>(state.range(0));
  const fs::path root = fs::temp_directory_path() / ("journal_bench_" + std::to_string(getpid()));
  fs::remove_all(root);
  const std::vector<fs::path> read = lay_unit(root, notes);
  const fs::path folder = root / "c" / "xml" / "12345674";
  fs::create_directories(folder);
  const fs::path out = folder / "406_0126.xml", keys = root / "keys";
  std::ofstream(keys) << "kkkk";
  setenv("DRIVE_C", (root / "c").c_str(), 1);
  setenv("SystemDrive", "C:", 1);

  bench::Rounds rounds;
  uintmax_t bytes = 0;
  auto once = [&] {
    // The file as the earlier pieces leave it for a unit without partners
    // or balances (the bytes they write, as the step checks them).
    const uintmax_t opening = harness::write_d406_before(out, "audflcl2", harness::D406Unit{}).size();
    bench::settle();
    bench::ProcessRun r =
        bench::run_process({SUITE_BIN_DIR "/audflcl2", "C", "DEMO0126001C:\\GLX70\\DEMO\\"}, folder, keys);
    bytes = fs::file_size(out);
    bytes = bytes > opening ? bytes - opening : 0;
    if (r.status == 0 && bytes == 0) r.status = -1;
    // Its pages, still to be written back, go with it.
    fs::remove(out);
    return r;
  };
  time_rounds(state, rounds, once, [&] { return bench::measure_floor(read, bytes, folder); }, read, "audflcl2 failed");
  if (!rounds.wall.empty()) {
    state.counters["out_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["ns_per_note"] = bench::median(rounds.wall) * 1e9 / notes;
  }
  if (!std::getenv("JOURNAL_BENCH_KEEP")) fs::remove_all(root);
}
// closing3 closing the month of a retail unit at 21 %: it reads the
// journal and the account archive, keeps the journal as its .OLD copy,
// writes it anew with the closing note and writes the archive. Each run
// finds the unit as laid (no copy, no earlier note); its floor reads what
// it reads and writes as many bytes as the three files it writes.
// closing3 syncs each file before it takes its name, so its floor's
// writes are synced too (`dd conv=fsync`); each round also measures the
// floor with its writes left in the file cache, and the run over it gives
// x_cached with its range and cached_ms.
void BM_Closing3(benchmark::State& state) {
  const uint32_t notes = static_cast<uint32_t>(state.range(0));
  const fs::path root = fs::temp_directory_path() / ("closing_bench_" + std::to_string(getpid()));
  fs::remove_all(root);
  const std::vector<fs::path> read = lay_unit(root, notes, true);
  const fs::path journal = read.back(), archive = read[read.size() - 2];
  const fs::path copy = journal.string() + ".OLD";
  auto bytes_of = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto put_back = [](const fs::path& p, const std::string& b) { std::ofstream(p, std::ios::binary | std::ios::trunc) << b; };
  const std::string journal_bytes = bytes_of(journal), archive_bytes = bytes_of(archive);
  const fs::path work = root / "c" / "suite" / "work", keys = root / "keys";
  fs::create_directories(work);
  // The rate, the goods account, the listing's page, D to post, then a
  // key for each message and the viewer.
  std::ofstream(keys, std::ios::binary) << "21\r371\rwD\r\r\r";
  setenv("DRIVE_C", (root / "c").c_str(), 1);
  setenv("SystemDrive", "C:", 1);

  bench::Rounds rounds;
  uintmax_t bytes = 0;
  auto once = [&] {
    fs::remove(copy);
    put_back(journal, journal_bytes);
    put_back(archive, archive_bytes);
    bench::settle();
    bench::ProcessRun r = bench::run_process({SUITE_BIN_DIR "/closing3", "C", "DEMO0126001C:\\GLX70\\DEMO\\"}, work, keys);
    if (r.status == 0 && !fs::exists(copy)) r.status = -1;
    if (r.status == 0) bytes = fs::file_size(journal) + fs::file_size(copy) + fs::file_size(archive);
    return r;
  };
  std::vector<double> cached;  // every round's floor of cached writes, the uncounted one first
  auto floors = [&] {
    const bench::Floor f = bench::measure_floor(read, bytes, work, bench::FloorWrites::durable);
    cached.push_back(bench::measure_floor(read, bytes, work).seconds());
    return f;
  };
  time_rounds(state, rounds, once, floors, read, "closing3 failed");
  if (!rounds.wall.empty() && cached.size() >= rounds.wall.size()) {
    const std::vector<double> counted(cached.end() - static_cast<std::ptrdiff_t>(rounds.wall.size()), cached.end());
    std::vector<double> x;
    for (size_t k = 0; k < counted.size(); ++k) x.push_back(rounds.wall[k] / counted[k]);
    state.counters["cached_ms"] = bench::median(counted) * 1000;
    state.counters["x_cached"] = bench::median(x);
    state.counters["x_cached_low"] = *std::min_element(x.begin(), x.end());
    state.counters["x_cached_high"] = *std::max_element(x.begin(), x.end());
  }
  if (!rounds.wall.empty()) {
    state.counters["out_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(rounds.peak_kb) / 1e3;
    state.counters["journal_MB"] = static_cast<double>(journal_bytes.size()) / 1e6;
  }
  if (!std::getenv("JOURNAL_BENCH_KEEP")) fs::remove_all(root);
}

// The sizes: 10,000 notes alone in a small run.
void sizes(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> notes) {
  for (int64_t n : notes)
    if (!bench::small_run()) b->Arg(n);
  if (bench::small_run()) b->Arg(10000);
}
BENCHMARK(BM_Closing3)->Apply([](auto* b) { sizes(b, {1000000}); })->Iterations(bench::rounds_or_one(5))->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_JournalStep)->Apply([](auto* b) { sizes(b, {250000, 500000, 1000000}); })->Iterations(bench::rounds_or_one(5))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
