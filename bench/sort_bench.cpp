// The record sort against the library's stable sort on the same records:
// 1,000,000 records of 48 bytes with random u32 keys at their start, or
// keys from a small range (many equal keys). sort runs with fc1 (compared
// in line) and with a program's own comparator of the same order (called
// through bz1 and bz2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "toolkit/sort.h"

namespace {

struct Record {
  uint32_t key;
  uint8_t rest[44];
};
static_assert(sizeof(Record) == 48);

constexpr uint32_t kRecords = 1000000;

// The records: the key at the start, the input position after it.
std::vector<Record> input(uint32_t key_range) {
  std::mt19937 rng(42);
  std::vector<Record> v(kRecords);
  for (uint32_t i = 0; i < kRecords; ++i) {
    v[i].key = key_range ? rng() % key_range : static_cast<uint32_t>(rng());
    std::memcpy(v[i].rest, &i, sizeof i);
  }
  return v;
}

// A program's comparator: the same order as fc1, reached by the call.
int fc_program_key() {
  uint32_t a;
  uint32_t b;
  std::memcpy(&a, bz1, sizeof a);
  std::memcpy(&b, bz2, sizeof b);
  return a < b ? -1 : a > b ? 1 : 0;
}

template <Comparator kCmp>
void BM_sort(benchmark::State& state) {
  const std::vector<Record> in = input(static_cast<uint32_t>(state.range(0)));
  std::vector<Record> work(2 * kRecords);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(in.begin(), in.end(), work.begin());
    state.ResumeTiming();
    sort(kCmp, work.data(), kRecords, sizeof(Record));
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// The library's stable sort, its comparison written in line, or for
// reference through a program's comparator as sort calls it.
template <bool kThroughComparator>
void BM_std_stable_sort(benchmark::State& state) {
  const std::vector<Record> in = input(static_cast<uint32_t>(state.range(0)));
  std::vector<Record> work(kRecords);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(in.begin(), in.end(), work.begin());
    state.ResumeTiming();
    if (kThroughComparator) {
      std::stable_sort(work.begin(), work.end(), [](const Record& a, const Record& b) {
        bz1 = reinterpret_cast<const uint8_t*>(&b);
        bz2 = reinterpret_cast<const uint8_t*>(&a);
        return fc_program_key() > 0;
      });
    } else {
      std::stable_sort(work.begin(), work.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
    }
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// Argument: the key range, 0 for any u32.
BENCHMARK_TEMPLATE(BM_sort, fc1)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_sort, fc_program_key)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_std_stable_sort, false)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_std_stable_sort, true)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
