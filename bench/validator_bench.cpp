// The hub's validation of a large D406: the validator stand-in run as the
// hub runs it (`validator -v D406 <file> <result> 0 0 $`) on the monthly
// chain's file (runr426l, January 2026, on a unit made by `mksample
// large`), each round paired with a `cat` of the same file, at two sizes of
// the file, so that its time over the cat's and its peak memory show
// whether either grows with the file. A verdict other than `ok` (the file
// is valid, as the chain's read-back found before it kept it) fails the
// benchmark.
//
//   validator_bench               units at 1/20 and 1/10 of the default
//                                 large unit (files of about 160 and 317 MB)
//   VALIDATOR_BENCH_SCALES="10 1" the two scales (1: the default large
//                                 unit's 3.2 GB file)
//   SUITE_BENCH_SMALL=1           1/100 and 1/50 (about 32 and 64 MB, past
//                                 the size the stand-in reads whole), one
//                                 round each
//   VALIDATOR_BENCH_ROUNDS=n      rounds at each size (default 7)
//   VALIDATOR_BENCH_KEEP=1        keeps the units
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/d406_unit.h"
#include "bench/program_bench.h"

namespace {

namespace fs = std::filesystem;

std::vector<int> scales() {
  const char* v = std::getenv("VALIDATOR_BENCH_SCALES");
  std::vector<int> out;
  std::istringstream in(v && *v ? v : bench::small_run() ? "100 50" : "20 10");
  for (int s; in >> s;)
    if (s > 0) out.push_back(s);
  return out;
}

struct Size {
  int scale = 0;
  uintmax_t bytes = 0;
  bench::Rounds rounds;
};

// The chain's file of a unit at 1/`scale`, validated against a cat of it
// in each of `rounds` rounds (one uncounted first). False when the chain
// or the validator failed, or the verdict was not `ok`.
bool measure(Size& s, int rounds) {
  bench::D406Unit u("validator_bench", s.scale, "VALIDATOR_BENCH_KEEP");
  const bench::ProcessRun chain = u.run("runr426l");
  const fs::path out = u.output();
  if (chain.status != 0 || out.empty()) {
    std::fprintf(stderr, "validator_bench: the chain at 1/%d failed (exit %d)\n", s.scale, chain.status);
    return false;
  }
  s.bytes = fs::file_size(out);
  const std::string file = out.string();
  const fs::path verdict = u.root / "1.err";
  bool said_ok = true;
  auto validate = [&] {
    bench::ProcessRun r = bench::run_process({(fs::path(SUITE_BIN_DIR) / "validator").string(), "-v", "D406", file,
                                              verdict.string(), "0", "0", "$"},
                                             u.work, {}, u.env);
    std::ifstream in(verdict, std::ios::binary);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (r.status == 0 && said != "ok") {
      std::fprintf(stderr, "validator_bench: the validator did not say ok: %.200s\n", said.c_str());
      said_ok = false;
      r.status = -1;
    }
    return r;
  };
  auto cat = [&] { return bench::measure_floor({file}, 0, u.root); };
  if (s.rounds.warm_up(validate, cat, {file}).status != 0) return false;
  for (int round = 0; round < rounds; ++round)
    if (s.rounds.pair(validate, cat, {file}).status != 0) return false;
  return said_ok;
}

}  // namespace

int main() {
  const char* r = std::getenv("VALIDATOR_BENCH_ROUNDS");
  const int rounds = r && *r ? std::atoi(r) : bench::rounds_or_one(7);
  std::vector<Size> sizes;
  for (int scale : scales()) {
    sizes.emplace_back();
    sizes.back().scale = scale;
  }
  std::printf("validator_bench: `validator -v D406` on the monthly chain's file, %d rounds at each size, each\n"
              "beside a cat of the same file; medians of the wall time, the CPU time, the cat and its MB/s\n",
              rounds);
  for (Size& s : sizes) {
    if (!measure(s, rounds)) return 1;
    std::printf("1/%-4d %8.1f MB  validator %s  (its floor: a cat of the file)  peak %6.1f MB\n", s.scale,
                s.bytes / 1e6, s.rounds.text().c_str(), s.rounds.peak_kb / 1e3);
    std::fflush(stdout);
  }
  if (sizes.size() >= 2) {
    const Size& a = sizes.front();
    const Size& b = sizes.back();
    std::printf("file %.2f x larger: time over the cat %.2f x, peak memory %.2f x\n",
                static_cast<double>(b.bytes) / static_cast<double>(a.bytes), b.rounds.ratio() / a.rounds.ratio(),
                static_cast<double>(b.rounds.peak_kb) / static_cast<double>(a.rounds.peak_kb));
  }
  return 0;
}
