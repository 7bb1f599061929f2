// Records put in order of an unsigned key a byte at a time, from the least
// significant (a stable radix sort): for the hundreds of thousands of
// records of a large unit a comparison sort costs several times more.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// Sorts the n records at `records` stably by key(record), of which only the
// low `bytes` bytes (at most 8) count, through `spare`, room for n records
// more. The values of every byte are counted in one pass; then, for each
// byte in which the keys differ, the records are laid in 256 runs.
template <class T, class Key>
void sort_by_bytes(T* records, T* spare, size_t n, int bytes, Key key) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (n < 2) return;
  std::array<std::array<uint32_t, 256>, 8> count{};
  for (size_t i = 0; i < n; ++i) {
    const uint64_t k = key(records[i]);
    for (int b = 0; b < bytes; ++b) ++count[b][k >> (8 * b) & 0xFF];
  }
  T* from = records;
  T* to = spare;
  for (int b = 0; b < bytes; ++b) {
    const int shift = 8 * b;
    if (count[b][key(from[0]) >> shift & 0xFF] == n) continue;  // every key has this byte
    uint32_t at = 0;
    for (uint32_t& c : count[b]) at += std::exchange(c, at);
    for (size_t i = 0; i < n; ++i) to[count[b][key(from[i]) >> shift & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != records) std::memcpy(static_cast<void*>(records), from, n * sizeof(T));
}
