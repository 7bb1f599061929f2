// The record sort, the insertion moves, fc1 and caut_arh.
//
// sort keeps the passes of the five-way bottom-up merge: run lengths 1, 5,
// 25 ..., each pass writing the other area, a copy back when the last pass
// wrote area B, the pass numbers shown, and both areas left as the plain
// algorithm leaves them. Within that it works more cheaply: the first two
// passes, whose output in area B the third overwrites, are done at once a
// group of 25 records at a time; groups are put in order by binary
// insertion and runs merged through a tree of losers, both giving the
// order of the plain scan of the five heads (a later head goes first only
// when strictly smaller, the earlier record always at bz1); and the
// toolkit's own fc1 is compared in line instead of called.
#include "toolkit/sort.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/console.h"
#include "toolkit/console.h"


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

// One record copied without a library call: 16 bytes at a time, the last
// piece overlapping the one before it.
inline void copy_record(uint8_t* dst, const uint8_t* src, size_t len) {
  if (len < 16) {
    std::memcpy(dst, src, len);
    return;
  }
  size_t i = 0;
  for (; i + 16 < len; i += 16) __builtin_memcpy(dst + i, src + i, 16);
  __builtin_memcpy(dst + len - 16, src + len - 16, 16);
}

// How sort compares two records: through the comparator (bz1 and bz2
// set, then the call) or, when the comparator is fc1 itself, the comparator
// of most tables, by the same comparison of the leading keys in line.
inline int compare_leading_u32(const uint8_t* a, const uint8_t* b) {
  uint32_t ka;
  uint32_t kb;
  std::memcpy(&ka, a, sizeof ka);
  std::memcpy(&kb, b, sizeof kb);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

struct ThroughComparator {
  Comparator cmp;
  int operator()(const uint8_t* a, const uint8_t* b) const {
    bz1 = a;
    bz2 = b;
    return cmp();
  }
};

struct LeadingKey {
  int operator()(const uint8_t* a, const uint8_t* b) const { return compare_leading_u32(a, b); }
};

// The m records at src (m up to 25), in order, into dst: binary insertion
// of their addresses, each record placed after every one before it in the
// input that is not strictly greater, then one copy of each record.
constexpr uint32_t kBlock = 25;

template <class Order>
void order_block(Order order, const uint8_t* src, uint32_t m, uint8_t* dst, size_t reclen) {
  const uint8_t* placed[kBlock];
  for (uint32_t i = 0; i < m; ++i) {
    const uint8_t* item = src + i * reclen;
    uint32_t lo = 0;
    uint32_t hi = i;
    while (lo < hi) {
      uint32_t mid = (lo + hi) / 2;
      if (order(placed[mid], item) > 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    std::copy_backward(placed + lo, placed + i, placed + i + 1);
    placed[lo] = item;
  }
  for (uint32_t i = 0; i < m; ++i) copy_record(dst + i * reclen, placed[i], reclen);
}

struct Run {
  const uint8_t* head;
  const uint8_t* end;
};

// Merges up to five runs, none empty and in their order, into dst through
// a tree of losers: two or three comparisons a record instead of the four
// of a scan of the heads. Leaves count to 2 x count - 1 hold the runs;
// node i plays the winners of nodes 2i and 2i + 1. A run used up leaves
// the tree, which is built again over the others (at most four times).
template <class Order>
void merge_runs(Order order, Run* runs, int count, uint8_t* dst, size_t reclen) {
  // Whether run a's head goes out before run b's: a later run's head only
  // when strictly smaller; the earlier run's head is always compared first.
  auto goes_first = [&](int a, int b) {
    if (a < b) return order(runs[a].head, runs[b].head) <= 0;
    return order(runs[b].head, runs[a].head) > 0;
  };
  int loser[5];
  while (count > 1) {
    int winner[10];
    for (int k = 0; k < count; ++k) winner[count + k] = k;
    for (int node = count - 1; node >= 1; --node) {
      int a = winner[2 * node];
      int b = winner[2 * node + 1];
      bool a_first = goes_first(a, b);
      winner[node] = a_first ? a : b;
      loser[node] = a_first ? b : a;
    }
    int w = winner[1];
    for (;;) {
      copy_record(dst, runs[w].head, reclen);
      dst += reclen;
      runs[w].head += reclen;
      if (runs[w].head == runs[w].end) break;
      for (int node = (w + count) >> 1; node >= 1; node >>= 1)
        if (goes_first(loser[node], w)) std::swap(loser[node], w);
    }
    std::copy(runs + w + 1, runs + count, runs + w);
    --count;
  }
  // One run left: the rest of it in one copy.
  std::memcpy(dst, runs[0].head, static_cast<size_t>(runs[0].end - runs[0].head));
}

// One pass of runs of length run: every group of five runs of src merged
// into dst from the group's first index.
template <class Order>
void merge_pass(Order order, const uint8_t* src, uint8_t* dst, uint32_t n, uint64_t run, size_t reclen) {
  for (uint64_t g = 0; g < n; g += 5 * run) {
    Run runs[5];
    int count = 0;
    for (uint64_t start = g; count < 5 && start < n; start += run)
      runs[count++] = Run{src + start * reclen, src + std::min<uint64_t>(start + run, n) * reclen};
    merge_runs(order, runs, count, dst + g * reclen, reclen);
  }
}

// Whether the n records at a are in order already (none strictly greater
// than the one after it).
template <class Order>
bool in_order(Order order, const uint8_t* a, uint32_t n, size_t reclen) {
  for (uint32_t i = 1; i < n; ++i, a += reclen)
    if (order(a, a + reclen) > 0) return false;
  return true;
}

// The passes: run length 1 from area A into area B, then five times longer
// each pass, the other way; a copy back when the last pass wrote area B.
// Records already in order come out of every pass as they went in: the
// passes are still shown, and area B ends holding the records as well, but
// nothing is merged.
template <class Order>
void merge_sort(Order order, uint8_t* area_a, uint32_t n, size_t reclen) {
  uint8_t* area_b = area_a + static_cast<size_t>(n) * reclen;
  PassCounter passes;
  // Checked once the first pass is shown, where its comparisons are made.
  bool sorted = false;
  auto check_order = [&] {
    sorted = in_order(order, area_a, n, reclen);
    if (sorted) std::memcpy(area_b, area_a, static_cast<size_t>(n) * reclen);
  };
  uint8_t* src;
  uint8_t* dst;
  uint64_t run;
  if (n <= kBlock) {
    // The plain first pass: groups of five into area B.
    passes.next();
    check_order();
    for (uint32_t g = 0; g < n && !sorted; g += 5)
      order_block(order, area_a + g * reclen, std::min<uint32_t>(5, n - g), area_b + g * reclen, reclen);
    src = area_b;
    dst = area_a;
    run = 5;
  } else {
    // The first two passes leave each group of 25 records in order in area
    // A, and the third overwrites all that the first wrote in area B: both
    // are done at once, a group at a time, through the start of area B.
    passes.next();
    passes.next();
    check_order();
    for (uint32_t g = 0; g < n && !sorted; g += kBlock) {
      uint32_t m = std::min(kBlock, n - g);
      order_block(order, area_a + g * reclen, m, area_b, reclen);
      std::memcpy(area_a + g * reclen, area_b, m * reclen);
    }
    src = area_a;
    dst = area_b;
    run = kBlock;
  }
  for (; run < n; run *= 5) {
    passes.next();
    if (!sorted) merge_pass(order, src, dst, n, run, reclen);
    std::swap(src, dst);
  }
  if (src == area_b) {
    passes.next();
    if (!sorted) std::memcpy(area_a, area_b, static_cast<size_t>(n) * reclen);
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
  if (cmp == fc1)
    merge_sort(LeadingKey{}, static_cast<uint8_t*>(base), n, reclen);
  else
    merge_sort(ThroughComparator{cmp}, static_cast<uint8_t*>(base), n, reclen);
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

int fc1() { return compare_leading_u32(bz1, bz2); }

void set_search_globals(const HalvingResult& r) {
  NEGASIT = r.negasit();
  LOC = r.loc;
  stanga = r.left;
  dreapta = r.right;
  if (r.probe >= 0) mijloc = r.probe;
}

ArchiveSearch search_archive_index(const uint8_t* index, uint32_t count, uint32_t key) {
  constexpr size_t kEntry = 7;
  ArchiveSearch s;
  // More entries than the search's 32 signed bits count are searched as
  // the first 2^31 - 1.
  int32_t n = count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(count);
  s.where = find_by_halving(n, [&](int32_t i) {
    s.entry = index + static_cast<size_t>(i) * kEntry;
    uint32_t k;
    std::memcpy(&k, s.entry, sizeof k);
    return k > key ? 1 : k < key ? -1 : 0;
  });
  return s;
}

void caut_arh(uint32_t key) {
  ArchiveSearch s = search_archive_index(qa, narta, key);
  set_search_globals(s.where);
  if (s.entry) pa = const_cast<uint8_t*>(s.entry);
}
