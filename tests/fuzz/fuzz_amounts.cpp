// The amount formatter against any double (random bit patterns: huge,
// tiny, negative, inf and nan) and any buffer size, for a bounded time.
// Each text is written into a heap buffer of exactly the size given, so
// that the address sanitizer reports a byte written past it. A finding is
// a text that does not end inside the buffer, or one that is neither the
// amount's whole text nor all stars. Prints the number of inputs tried;
// exits 1 when anything was found.
//
//   fuzz_amounts <seconds> [seed]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "toolkit/numbers.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_amounts <seconds> [seed]\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : std::random_device{}();
  std::mt19937_64 rng(seed);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long tried = 0, found = 0;
  char whole[kNumberTextRoom];
  while (std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 1000; ++i, ++tried) {
      const uint64_t bits = rng();
      double v;
      std::memcpy(&v, &bits, sizeof v);
      if (rng() % 2) v = static_cast<double>(static_cast<int64_t>(bits >> (rng() % 64)));  // amounts people write
      const size_t size = rng() % 72;
      const auto ndec = static_cast<uint8_t>(rng() % 4);
      std::vector<char> out(size);
      Scr2(v, out.data(), size, ndec);
      if (size == 0) continue;
      Scr2(v, whole, sizeof whole, ndec);
      const size_t n = strnlen(out.data(), size);
      const bool sound = n < size && (std::strcmp(out.data(), whole) == 0 ||
                                      (n == size - 1 && std::string(out.data()) == std::string(n, '*')));
      if (!sound) {
        ++found;
        std::printf("finding: bits %016llx, size %zu, ndec %u\n", static_cast<unsigned long long>(bits), size,
                    static_cast<unsigned>(ndec));
      }
    }
  }
  std::printf("fuzz: %ld amounts tried (seed %llu, %.0f s), %ld findings\n", tried,
              static_cast<unsigned long long>(seed), seconds, found);
  return found > 0 ? 1 : 0;
}
