// Scr2 against the C library's "%.2f" followed by the same grouping, over
// amounts in hundredths of every usual size, both signs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "toolkit/numbers.h"

namespace {

// The seed is fixed, so the three benchmarks time the same 4,096 amounts in the same order; the
// count is a power of two, which lets their loops wrap the index with & 4095.
std::vector<double> amounts() {
  std::mt19937_64 rng(9);
  std::vector<double> v(4096);
  for (double& x : v) {
    // The draw stays below 10,000,000,000 hundredths and loses 0 to 29 low bits: 9,999,999,999
    // shifted by 29 leaves 18, so short amounts come up as well as long ones.
    int64_t magnitude = static_cast<int64_t>(rng() % 10000000000ull) >> (rng() % 30);
    x = static_cast<double>(rng() % 2 ? magnitude : -magnitude);
  }
  return v;
}

// snprintf, then dots between groups of three and ',' before the decimals.
void printf_and_group(double value, char* out) {
  if (value == 0) {
    out[0] = '\0';
    return;
  }
  char t[64];
  int len = std::snprintf(t, sizeof t, "%.2f", std::fabs(value) * 0.01);
  // The point's index, which is also the count of whole digits: 1234567.89 has len 10 and k 7, so
  // dots go in before digits 1 and 4, giving 1.234.567,89.
  int k = len - 3;
  char* p = out;
  if (value < 0) *p++ = '-';
  for (int i = 0; i < k; ++i) {
    if (i > 0 && (k - i) % 3 == 0) *p++ = '.';
    *p++ = t[i];
  }
  *p++ = ',';
  std::memcpy(p, t + k + 1, 2);
  p[2] = '\0';
}

void BM_Scr2(benchmark::State& state) {
  const std::vector<double> v = amounts();
  char out[64];
  size_t i = 0;
  for (auto _ : state) {
    Scr2(v[i++ & 4095], out, 2);
    benchmark::DoNotOptimize(out);
  }
}

void BM_snprintf_and_grouping(benchmark::State& state) {
  const std::vector<double> v = amounts();
  char out[64];
  size_t i = 0;
  for (auto _ : state) {
    printf_and_group(v[i++ & 4095], out);
    benchmark::DoNotOptimize(out);
  }
}

void BM_Aflu2(benchmark::State& state) {
  const std::vector<double> v = amounts();
  uint8_t width;
  uint8_t ndec;
  size_t i = 0;
  for (auto _ : state) {
    Aflu2(v[i++ & 4095], &width, &ndec);
    benchmark::DoNotOptimize(width);
    benchmark::DoNotOptimize(ndec);
  }
}

BENCHMARK(BM_Scr2);
BENCHMARK(BM_snprintf_and_grouping);
BENCHMARK(BM_Aflu2);

}  // namespace
