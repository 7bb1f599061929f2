// The record sort, the insertion moves, fc1 and caut_arh.
//
// sort keeps the passes of the five-way bottom-up merge (run lengths 1, 5,
// 25 ... and the area each pass writes), so that the pass numbers it shows
// and the two areas' contents are those of the plain algorithm; within a
// pass it picks the next record more cheaply: binary insertion for the
// groups of five single records, a tree of losers for the longer runs.
// Both give the order of the plain scan of the five heads (a later head
// goes first only when strictly smaller).
#include "toolkit/sort.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/console.h"
#include "toolkit/console.h"

const uint8_t* bz1 = nullptr;
const uint8_t* bz2 = nullptr;
uint8_t NEGASIT = 1;
int32_t LOC = 0;
int32_t stanga = 0;
int32_t dreapta = 0;
int32_t mijloc = 0;
uint8_t* qa = nullptr;
uint32_t narta = 0;
uint8_t* pa = nullptr;

namespace {

// Shows the pass numbers counting up at the cursor position of the call.
class PassCounter {
 public:
  void next() {
    ++pass_;
    gotoxy(x_, y_);
    cprintf("-%u", pass_);
    gotoxy(x_, y_);
    plat::refresh();
  }

 private:
  int x_ = wherex();
  int y_ = wherey();
  unsigned pass_ = 0;
};

// The first pass: each group of five records (fewer at the end), in
// order, from src into dst at the same index. Each record is inserted
// after every record already placed that is not strictly greater.
void order_fives(Comparator cmp, const uint8_t* src, uint8_t* dst, uint32_t n, size_t reclen) {
  for (uint32_t g = 0; g < n; g += 5) {
    uint32_t m = std::min<uint32_t>(5, n - g);
    uint8_t* group = dst + g * reclen;
    for (uint32_t i = 0; i < m; ++i) {
      const uint8_t* item = src + (g + i) * reclen;
      uint32_t lo = 0;
      uint32_t hi = i;
      while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        bz1 = group + mid * reclen;
        bz2 = item;
        if (cmp() > 0)
          hi = mid;
        else
          lo = mid + 1;
      }
      std::memmove(group + (lo + 1) * reclen, group + lo * reclen, (i - lo) * reclen);
      std::memcpy(group + lo * reclen, item, reclen);
    }
  }
}

struct Run {
  const uint8_t* head;
  const uint8_t* end;
  bool empty() const { return head == end; }
};

constexpr int kLeaves = 8;  // five runs, three leaves always empty

// Whether the head of run a goes out before the head of run b.
inline bool goes_first(Comparator cmp, const Run* runs, int a, int b) {
  if (runs[a].empty()) return false;
  if (runs[b].empty()) return true;
  if (a < b) {
    bz1 = runs[a].head;
    bz2 = runs[b].head;
    return cmp() <= 0;
  }
  bz1 = runs[b].head;
  bz2 = runs[a].head;
  return cmp() > 0;
}

// Merges the five runs into dst through a tree of losers: two or three
// comparisons a record instead of the four of a scan of the heads.
void merge_runs(Comparator cmp, Run* runs, uint8_t* dst, size_t reclen) {
  int active = 0;
  for (int k = 0; k < kLeaves; ++k) active += runs[k].empty() ? 0 : 1;
  int winner[2 * kLeaves];
  int loser[kLeaves];
  for (int k = 0; k < kLeaves; ++k) winner[kLeaves + k] = k;
  for (int node = kLeaves - 1; node >= 1; --node) {
    int a = winner[2 * node];
    int b = winner[2 * node + 1];
    bool a_first = goes_first(cmp, runs, a, b);
    winner[node] = a_first ? a : b;
    loser[node] = a_first ? b : a;
  }
  int w = winner[1];
  while (active > 1) {
    std::memcpy(dst, runs[w].head, reclen);
    dst += reclen;
    runs[w].head += reclen;
    if (runs[w].empty()) --active;
    for (int node = (w + kLeaves) >> 1; node >= 1; node >>= 1)
      if (goes_first(cmp, runs, loser[node], w)) std::swap(loser[node], w);
  }
  // One run left: the rest of it in one copy.
  if (active == 1) std::memcpy(dst, runs[w].head, static_cast<size_t>(runs[w].end - runs[w].head));
}

// One pass of runs of length run: every group of five runs of src merged
// into dst from the group's first index.
void merge_pass(Comparator cmp, const uint8_t* src, uint8_t* dst, uint32_t n, uint64_t run, size_t reclen) {
  for (uint64_t g = 0; g < n; g += 5 * run) {
    Run runs[kLeaves] = {};
    uint64_t start = g;
    for (int k = 0; k < 5; ++k) {
      uint64_t end = std::min<uint64_t>(start + run, n);
      runs[k] = Run{src + start * reclen, src + end * reclen};
      start = end;
    }
    merge_runs(cmp, runs, dst + g * reclen, reclen);
  }
}

inline void swap_records(uint8_t* a, uint8_t* b, uint8_t* tmp, size_t reclen) {
  std::memcpy(tmp, a, reclen);
  std::memcpy(a, b, reclen);
  std::memcpy(b, tmp, reclen);
}

}  // namespace

void sort(Comparator cmp, void* base, uint32_t n, uint16_t reclen) {
  if (n < 2) return;
  const size_t len = reclen;
  uint8_t* area_a = static_cast<uint8_t*>(base);
  uint8_t* area_b = area_a + static_cast<size_t>(n) * len;
  PassCounter passes;
  passes.next();
  order_fives(cmp, area_a, area_b, n, len);
  uint8_t* src = area_b;
  uint8_t* dst = area_a;
  for (uint64_t run = 5; run < n; run *= 5) {
    passes.next();
    merge_pass(cmp, src, dst, n, run, len);
    std::swap(src, dst);
  }
  if (src == area_b) {
    passes.next();
    std::memcpy(area_a, area_b, static_cast<size_t>(n) * len);
  }
}

void mut_mare(Comparator cmp, void* base, void* tmp, uint32_t count, uint16_t reclen) {
  if (count < 2) return;
  uint8_t* it = static_cast<uint8_t*>(base) + static_cast<size_t>(count - 1) * reclen;
  for (uint32_t i = 1; i < count; ++i, it -= reclen) {
    bz1 = it - reclen;
    bz2 = it;
    if (cmp() <= 0) return;
    swap_records(it - reclen, it, static_cast<uint8_t*>(tmp), reclen);
  }
}

void mut_mic(Comparator cmp, void* rec, void* tmp, uint32_t count, uint16_t reclen) {
  uint8_t* it = static_cast<uint8_t*>(rec);
  for (uint32_t i = 1; i < count; ++i, it += reclen) {
    bz1 = it;
    bz2 = it + reclen;
    if (cmp() <= 0) return;
    swap_records(it, it + reclen, static_cast<uint8_t*>(tmp), reclen);
  }
}

int fc1() {
  uint32_t a;
  uint32_t b;
  std::memcpy(&a, bz1, sizeof a);
  std::memcpy(&b, bz2, sizeof b);
  return a < b ? -1 : a > b ? 1 : 0;
}

void caut_arh(uint32_t key) {
  constexpr size_t kEntry = 7;
  halving_search(static_cast<int32_t>(narta), [key](int32_t i) {
    pa = qa + static_cast<size_t>(i) * kEntry;
    uint32_t k;
    std::memcpy(&k, pa, sizeof k);
    return k > key ? 1 : k < key ? -1 : 0;
  });
}
