// The monthly D406 chain at scale: the launcher runr426l on a unit made by
// `mksample large`, January, against the floor of reading every file the
// chain reads and writing the file's bytes; then each piece run by hand in
// the launcher's order against the floor of its own inputs and of the
// bytes it adds.
//
//   chain_bench                   the default large unit (50,000 partners a
//                                 side, about 1,000,000 journal lines, 60,000
//                                 invoice lines a side)
//   CHAIN_BENCH_SCALE=10          a tenth of it
//   SUITE_BENCH_SMALL=1           a hundredth of it, one round of each
//   CHAIN_BENCH_ROUNDS=n          rounds of the chain (default 7: the
//                                 floor's fastest write of 3.2 GB moves from
//                                 one round to the next, and a median of 3
//                                 moved with it), and of each piece (at
//                                 least 9: most take tens of milliseconds,
//                                 and a round the host slows moves a median
//                                 of a few); the figures are medians
//   CHAIN_BENCH_KEEP=1            keeps the unit
//   CHAIN_BENCH_PIECES="a b"      times only the pieces named, not the chain
//                                 (the pieces before each run untimed in every
//                                 round, so that it finds the file it follows;
//                                 none after the last one named runs)
//
// Each round runs the chain on a month run for the first time, the chain
// again over the file it wrote (as after a correction), and each piece,
// every one paired with its floor (bench/program_bench.h: the program and
// the floor one after the other, each after a sync, the floor first in
// every other round; one round first, uncounted, to warm up). The files
// each program reads and the bytes it writes (the file's, its listing's,
// its scratch files') are found once by running the chain under strace:
// without strace only the chain's time and the floor of the file's bytes
// are reported. The chain makes its file durable before it replaces the
// earlier one (a replacement is synced before it takes the old name), so
// its floor writes its bytes durably too (`dd conv=fsync`) and reads them
// back; each round also measures the same floor with its writes left in
// the file cache, and the chain is reported against that one as well.
// At the end the file the pieces wrote is read back as the
// launcher reads it before replacing the earlier one (auditfile/readback:
// the schema, the books, the partners, the documents), and timed alone.
// (The hub's validation of the file is validator_bench's.)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/d406_unit.h"
#include "bench/program_bench.h"
#include "auditfile/readback/d406_readback.h"

namespace {

namespace fs = std::filesystem;

// The pieces CHAIN_BENCH_PIECES names, blank- or comma-separated; empty: all.
std::set<std::string> pieces_named() {
  std::set<std::string> names;
  const char* v = std::getenv("CHAIN_BENCH_PIECES");
  std::string word;
  for (const char* p = v ? v : ""; ; ++p) {
    if (*p && *p != ' ' && *p != ',') {
      word += *p;
      continue;
    }
    if (!word.empty()) names.insert(word);
    word.clear();
    if (!*p) break;
  }
  return names;
}

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

struct Figures {
  bench::Rounds rounds;
  uintmax_t in_bytes = 0, out_bytes = 0;
  std::vector<double> cached;  // the chain's: each round's floor of writes left in the file cache, the uncounted one first
};

// The chain against each round's floor whose writes are left in the file
// cache: what the durable floor's sync adds is the disk's (it takes 3 GB
// in about as long as the rest of the chain), which that floor leaves out.
void report_cached(const char* name, const Figures& f) {
  const std::vector<double>& wall = f.rounds.wall;
  if (wall.empty() || f.cached.size() < wall.size()) return;
  const std::vector<double> counted(f.cached.end() - static_cast<std::ptrdiff_t>(wall.size()), f.cached.end());
  std::vector<double> x;
  for (size_t k = 0; k < counted.size(); ++k) x.push_back(wall[k] / counted[k]);
  std::printf("%-10s cached floor %.3f s (the same cat, the dd left in the file cache, the cat back)  x %5.2f (%.2f-%.2f)\n",
              name, bench::median(counted), bench::median(x), *std::min_element(x.begin(), x.end()),
              *std::max_element(x.begin(), x.end()));
}

void report(const char* name, const Figures& f) {
  std::printf("%-10s %s  in %8.1f MB  out %8.1f MB  peak %7.1f MB\n", name, f.rounds.text().c_str(), f.in_bytes / 1e6,
              f.out_bytes / 1e6, f.rounds.peak_kb / 1e3);
}

}  // namespace

int main() {
  const int scale = env_int("CHAIN_BENCH_SCALE", bench::small_run() ? 100 : 1);
  const int rounds = env_int("CHAIN_BENCH_ROUNDS", bench::rounds_or_one(7));
  const int piece_rounds = std::max(rounds, bench::rounds_or_one(bench::kShortProgramRounds));
  std::printf("chain_bench: unit at 1/%d of the default large unit, %d rounds of the chain and %d of each piece,\n"
              "medians of the wall time, the CPU time, the floor (cat of the inputs and the fastest of three dd\n"
              "writes of the output; the chain's writes synced, as it makes its file durable, and read back)\n"
              "and its MB/s\n",
              scale, rounds, piece_rounds);
  bench::D406Unit u("chain_bench", scale, "CHAIN_BENCH_KEEP");

  // Who reads what: one run under strace.
  std::vector<bench::ProgramFiles> programs =
      bench::files_read({(fs::path(SUITE_BIN_DIR) / "runr426l").string(), "C", u.params}, u.work, u.keys, u.env, u.root);
  std::vector<fs::path> chain_inputs;
  std::set<fs::path> seen;
  std::vector<bench::ProgramFiles> pieces;
  uintmax_t chain_written = 0;
  for (const bench::ProgramFiles& p : programs) {
    chain_written += p.written;
    for (const fs::path& f : p.read)
      if (seen.insert(f).second) chain_inputs.push_back(f);
    if (p.program != "runr426l") pieces.push_back(p);
  }
  if (programs.empty()) std::printf("(strace not found: the floors count the output only)\n");
  // The file as the chain writes it is not an input of the chain.
  u.clear_output();

  const std::set<std::string> named = pieces_named();
  auto timed = [&](const std::string& program) { return named.empty() || named.count(program) > 0; };
  // The pieces that run in each round: all up to the last one timed.
  size_t running = 0;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (timed(pieces[i].program)) running = i + 1;

  // The chain on a month run for the first time, and again over the file
  // it wrote (as after a correction): each against the floor of reading
  // its inputs and writing the file once.
  Figures chain, again;
  std::vector<fs::path> inputs;
  for (const fs::path& f : chain_inputs)
    if (f.string().rfind((u.drive / "xml").string(), 0) != 0) inputs.push_back(f);
  chain.in_bytes = again.in_bytes = bench::total_size(inputs);
  bool failed = false;
  auto chain_run = [&](Figures& f, bool fresh) {
    return [&, fresh] {
      // The round readied the machine; what is done here to set the run
      // up makes it wait and ready the pages again.
      if (fresh || u.output().empty()) {
        if (fresh) u.clear_output();
        else u.run("runr426l");
        bench::settle();
      }
      bench::ProcessRun r = u.run("runr426l");
      fs::path out = u.output();
      if (r.status == 0 && out.empty()) r.status = -1;
      if (r.status != 0) {
        std::fprintf(stderr, "chain_bench: the chain%s failed (exit %d)\n", fresh ? "" : " run again", r.status);
        failed = true;
        return r;
      }
      f.out_bytes = std::max<uintmax_t>(chain_written, fs::file_size(out));
      return r;
    };
  };
  // The chain makes its file durable and reads it back before it replaces
  // the earlier one: its floor writes the file's bytes durably and reads
  // them back once.
  auto floor_of = [&](Figures& f) {
    return [&] {
      const bench::Floor durable =
          bench::measure_floor(inputs, f.out_bytes, u.root, bench::FloorWrites::durable_read_back);
      f.cached.push_back(bench::measure_floor(inputs, f.out_bytes, u.root, bench::FloorWrites::read_back).seconds());
      return durable;
    };
  };

  // The pieces by hand, in the launcher's order, each appending to what
  // the ones before it wrote; `warm` runs them all once, uncounted.
  std::map<std::string, Figures> each;
  auto pieces_round = [&](bool warm) {
    u.clear_output();
    uintmax_t before = 0;
    for (size_t i = 0; i < running && !failed; ++i) {
      const bench::ProgramFiles& p = pieces[i];
      Figures& f = each[p.program];
      fs::path o;
      uintmax_t now = 0;
      auto piece = [&] {
        bench::ProcessRun pr = u.run(p.program);
        // A piece that refused timed its refusal, not its work.
        if (pr.status != 0) {
          std::fprintf(stderr, "chain_bench: %s ended with exit %d\n", p.program.c_str(), pr.status);
          failed = true;
          return pr;
        }
        o = u.output();
        now = o.empty() ? 0 : fs::file_size(o);
        // What it added to the file, or all it wrote where strace counted it.
        f.out_bytes = std::max<uintmax_t>(p.written, now > before ? now - before : now);
        return pr;
      };
      std::vector<fs::path> inputs_p;
      for (const fs::path& x : p.read)
        if (x.string().rfind((u.drive / "xml").string(), 0) != 0) inputs_p.push_back(x);
      f.in_bytes = bench::total_size(inputs_p);
      auto floor = [&] { return bench::measure_floor(inputs_p, f.out_bytes, u.root); };
      if (warm || !timed(p.program))
        piece();
      else {
        f.rounds.writes = f.out_bytes;
        f.rounds.pair(piece, floor, inputs_p);
      }
      before = now;
    }
  };

  if (named.empty()) {
    chain.rounds.warm_up(chain_run(chain, true), floor_of(chain), inputs);
    again.rounds.warm_up(chain_run(again, false), floor_of(again), inputs);
  }
  pieces_round(true);
  for (int round = 0; round < piece_rounds && !failed; ++round) {
    if (named.empty() && round < rounds) {
      chain.rounds.pair(chain_run(chain, true), floor_of(chain), inputs);
      if (!failed) again.rounds.pair(chain_run(again, false), floor_of(again), inputs);
    }
    if (!failed) pieces_round(false);
  }
  if (failed) return 1;
  if (named.empty()) {
    report("runr426l", chain);
    report("again", again);
    report_cached("runr426l", chain);
    report_cached("again", again);
  }
  for (const bench::ProgramFiles& p : pieces)
    if (timed(p.program)) report(p.program.c_str(), each[p.program]);
  if (!named.empty()) return 0;

  // The file the pieces wrote, read back as the launcher reads it before it
  // replaces the earlier one (its time is in the chain's): in parts by
  // every processor, memory bounded by its master data and a few bytes a
  // journal line, whatever its size.
  const std::string file = u.output().string();
  const auto began = std::chrono::steady_clock::now();
  const readback::D406Readback back =
      readback::read_d406_file(file, readback::kEverything, std::string(SUITE_BIN_DIR) + "/anaf/" + readback::kD406SchemaFile);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const std::vector<std::string>& faults = back.errors;
  std::printf("read back: %llu accounts, %llu transactions, %zu faults, %.2f s\n",
              static_cast<unsigned long long>(back.accounts), static_cast<unsigned long long>(back.transactions),
              faults.size(), seconds);
  for (size_t i = 0; i < faults.size() && i < 20; ++i) std::printf("  %s\n", faults[i].c_str());
  if (!faults.empty()) return 1;
  return 0;
}
