// The record sort (order, stability, passes and areas), the insertion
// moves, fc1 and caut_arh.
#include "toolkit/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "toolkit/console.h"

namespace {

// A record of the tests: the key, then its place in the input.
struct Rec {
  uint32_t key;
  uint32_t seq;
  bool operator==(const Rec&) const = default;
};

std::vector<Rec> records(std::initializer_list<uint32_t> keys) {
  std::vector<Rec> v;
  for (uint32_t k : keys) v.push_back(Rec{k, static_cast<uint32_t>(v.size())});
  return v;
}

// Sorts a copy with the library's stable sort, by key.
std::vector<Rec> stably_sorted(std::vector<Rec> v) {
  std::stable_sort(v.begin(), v.end(), [](const Rec& a, const Rec& b) { return a.key < b.key; });
  return v;
}

// Where sort shows its passes in these tests, and the pass shown there at
// each comparison (the digit after the '-'), each pass noted once.
constexpr int kPassX = 30;
constexpr int kPassY = 12;
std::vector<int> passes_seen;

int fc_noting_pass() {
  const plat::Cell& c = plat::screen().cells[kPassY - 1][kPassX];
  int pass = c.ch - '0';
  if (passes_seen.empty() || passes_seen.back() != pass) passes_seen.push_back(pass);
  return fc1();
}

std::string shown_at_pass_place() {
  std::string s;
  for (int x = kPassX; x < kPassX + 3; ++x) s.push_back(static_cast<char>(plat::screen().cells[kPassY - 1][x - 1].ch));
  return s;
}

// Runs sort over a copy of v with room for the second area after it.
struct Sorted {
  std::vector<Rec> area_a;
  std::vector<Rec> area_b;
};
Sorted run_sort(const std::vector<Rec>& v) {
  clrscr();
  gotoxy(kPassX, kPassY);
  passes_seen.clear();
  std::vector<Rec> both(v);
  both.resize(2 * v.size() + 1, Rec{0xEEEEEEEE, 0xEEEEEEEE});
  sort(fc_noting_pass, both.data(), static_cast<uint32_t>(v.size()), sizeof(Rec));
  EXPECT_EQ(wherex(), kPassX);
  EXPECT_EQ(wherey(), kPassY);
  EXPECT_EQ(both.back(), (Rec{0xEEEEEEEE, 0xEEEEEEEE})) << "nothing is written past the second area";
  Sorted s;
  s.area_a.assign(both.begin(), both.begin() + static_cast<long>(v.size()));
  s.area_b.assign(both.begin() + static_cast<long>(v.size()), both.end() - 1);
  return s;
}

TEST(Sort, NoneOrOneRecordShowsNothing) {
  for (const std::vector<Rec>& v : {records({}), records({7})}) {
    SCOPED_TRACE(v.size());
    Sorted s = run_sort(v);
    EXPECT_EQ(s.area_a, v);
    EXPECT_EQ(shown_at_pass_place(), "   ");
    EXPECT_TRUE(passes_seen.empty());
  }
}

TEST(Sort, FiveRecordsMakeOnePassIntoTheSecondAreaThenCopyBack) {
  std::vector<Rec> v = records({5, 3, 9, 3, 1});
  Sorted s = run_sort(v);
  std::vector<Rec> want = {{1, 4}, {3, 1}, {3, 3}, {5, 0}, {9, 2}};
  EXPECT_EQ(s.area_a, want);
  EXPECT_EQ(s.area_b, want);  // pass 1 wrote them there
  EXPECT_EQ(passes_seen, std::vector<int>{1});
  EXPECT_EQ(shown_at_pass_place(), "-2 ");
}

TEST(Sort, TwentyFiveRecordsMakeTwoPassesAndNoCopy) {
  std::vector<Rec> v = records({24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12,
                                11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
  Sorted s = run_sort(v);
  EXPECT_EQ(s.area_a, stably_sorted(v));
  // The second area keeps what pass 1 wrote: each group of five in order.
  for (uint32_t g = 0; g < 5; ++g)
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(s.area_b[g * 5 + i].key, 24 - (g * 5 + 4 - i));
  EXPECT_EQ(passes_seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(shown_at_pass_place(), "-2 ");
}

// After the last pass area B holds what that pass read (each group of
// the previous run length in order) or, when the copy back ends the sort,
// the whole sorted table.
TEST(Sort, PassesGrowTheRunsFiveTimesAndLeaveBothAreasAsThePlainMerge) {
  struct Case {
    uint32_t n;
    int last_pass;           // the last pass that compares
    const char* last_shown;  // one more when a copy back ends the sort
    uint32_t area_b_groups;  // 0: area B sorted whole
  };
  const Case cases[] = {
      {2, 1, "-2 ", 0},      {6, 2, "-2 ", 5},      {26, 3, "-4 ", 0},     {125, 3, "-4 ", 0},
      {126, 4, "-4 ", 125},  {625, 4, "-4 ", 125},  {626, 5, "-6 ", 0},    {3126, 6, "-6 ", 3125},
  };
  std::mt19937 rng(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<Rec> v;
    for (uint32_t i = 0; i < c.n; ++i) v.push_back(Rec{static_cast<uint32_t>(rng() % 10), i});
    Sorted s = run_sort(v);
    EXPECT_EQ(s.area_a, stably_sorted(v));
    ASSERT_FALSE(passes_seen.empty());
    EXPECT_TRUE(std::is_sorted(passes_seen.begin(), passes_seen.end()));
    EXPECT_EQ(passes_seen.back(), c.last_pass);
    EXPECT_EQ(shown_at_pass_place(), c.last_shown);
    std::vector<Rec> want_b;
    uint32_t group = c.area_b_groups ? c.area_b_groups : c.n;
    for (uint32_t g = 0; g < c.n; g += group) {
      std::vector<Rec> part(v.begin() + g, v.begin() + std::min(c.n, g + group));
      part = stably_sorted(part);
      want_b.insert(want_b.end(), part.begin(), part.end());
    }
    EXPECT_EQ(s.area_b, want_b);
  }
}

// Records already in order (equal keys among them) show the same passes as
// any others of their number and leave both areas holding them, as every
// pass of the plain merge would copy them unchanged.
TEST(Sort, RecordsInOrderShowEveryPassAndFillBothAreas) {
  struct Case {
    uint32_t n;
    const char* last_shown;
  };
  const Case cases[] = {{2, "-2 "}, {6, "-2 "}, {25, "-2 "}, {26, "-4 "}, {126, "-4 "}, {626, "-6 "}, {3126, "-6 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<Rec> v;
    for (uint32_t i = 0; i < c.n; ++i) v.push_back(Rec{i / 3, i});
    Sorted s = run_sort(v);
    EXPECT_EQ(s.area_a, v);
    EXPECT_EQ(s.area_b, v);
    EXPECT_EQ(shown_at_pass_place(), c.last_shown);
  }
}

// Random records of 48 bytes with many equal keys, the first four bytes
// the key, the next four the input position, the rest filler.
struct Wide {
  uint32_t key;
  uint32_t seq;
  uint8_t filler[40];
};
static_assert(sizeof(Wide) == 48);

int fc_wide_key_then_filler_byte() {
  int c = fc1();
  if (c != 0) return c;
  return static_cast<int>(bz1[8]) - static_cast<int>(bz2[8]);
}

TEST(Sort, AgreesWithTheLibraryStableSortOnManyEqualKeys) {
  constexpr uint32_t kN = 100000;
  std::mt19937 rng(11);
  std::vector<Wide> in(kN);
  for (uint32_t i = 0; i < kN; ++i) {
    in[i].key = rng() % 1000;
    in[i].seq = i;
    std::memset(in[i].filler, static_cast<int>(rng() % 4), sizeof in[i].filler);
  }
  struct Case {
    const char* name;
    Comparator cmp;
    bool (*less)(const Wide&, const Wide&);
  };
  const Case cases[] = {
      {"fc1", fc1, [](const Wide& a, const Wide& b) { return a.key < b.key; }},
      {"program comparator", fc_wide_key_then_filler_byte,
       [](const Wide& a, const Wide& b) { return a.key != b.key ? a.key < b.key : a.filler[0] < b.filler[0]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Wide> want(in);
    std::stable_sort(want.begin(), want.end(), c.less);
    std::vector<Wide> v(in);
    v.resize(2 * kN);
    sort(c.cmp, v.data(), kN, sizeof(Wide));
    for (uint32_t i = 0; i < kN; ++i) ASSERT_EQ(v[i].seq, want[i].seq) << "at " << i;
  }
}

TEST(Sort, AnyRecordLengthAndUnalignedKeys) {
  constexpr uint32_t kN = 3000;
  for (uint16_t len : {7, 16, 17, 33, 50}) {
    SCOPED_TRACE(len);
    std::mt19937 rng(len);
    std::vector<uint8_t> bytes(2 * kN * len + 1);
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t i = 0; i < kN; ++i) {
      uint32_t key = rng() % 50 + (i % 2 ? 0x80000000u : 0);  // keys compare unsigned
      std::memcpy(&bytes[1 + i * len], &key, 4);
      std::memcpy(&bytes[1 + i * len + 4], &i, 3);
      want.emplace_back(key, i);
    }
    std::stable_sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.first < b.first; });
    sort(fca, &bytes[1], kN, len);
    for (uint32_t i = 0; i < kN; ++i) {
      uint32_t key = 0;
      uint32_t seq = 0;
      std::memcpy(&key, &bytes[1 + i * len], 4);
      std::memcpy(&seq, &bytes[1 + i * len + 4], 3);
      ASSERT_EQ(key, want[i].first) << "at " << i;
      ASSERT_EQ(seq, want[i].second) << "at " << i;
    }
  }
}

TEST(Sort, MutMareInsertsTheLastRecord) {
  struct Case {
    std::vector<Rec> in;
    std::vector<uint32_t> want_seq;
  };
  const Case cases[] = {
      {records({4}), {0}},
      {records({2, 4, 6, 1}), {3, 0, 1, 2}},     // the smallest goes to index 0
      {records({2, 4, 6, 4}), {0, 1, 3, 2}},     // after the equal key already there
      {records({2, 4, 6, 7}), {0, 1, 2, 3}},     // already in place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.size());
    std::vector<Rec> v = c.in;
    Rec tmp{};
    mut_mare(fc1, v.data(), &tmp, static_cast<uint32_t>(v.size()), sizeof(Rec));
    std::vector<uint32_t> seq;
    for (const Rec& r : v) seq.push_back(r.seq);
    EXPECT_EQ(seq, c.want_seq);
  }
}

TEST(Sort, MutMicMovesAGrownRecordTowardsTheEnd) {
  std::vector<Rec> v = records({1, 7, 3, 7, 9});  // index 1's key grew from 2 to 7
  Rec tmp{};
  mut_mic(fc, &v[1], &tmp, 4, sizeof(Rec));
  std::vector<Rec> want = {{1, 0}, {3, 2}, {7, 1}, {7, 3}, {9, 4}};
  EXPECT_EQ(v, want);  // stops before the equal key

  std::vector<Rec> last = records({1, 50});
  mut_mic(fc, &last[1], &tmp, 1, sizeof(Rec));
  EXPECT_EQ(last, records({1, 50}));
}

TEST(Sort, Fc1ComparesUnsigned) {
  uint32_t small = 1;
  uint32_t big = 0xFFFFFFFFu;
  struct Case {
    const uint32_t* a;
    const uint32_t* b;
    int want;
  };
  const Case cases[] = {{&small, &big, -1}, {&big, &small, 1}, {&big, &big, 0}};
  for (const Case& c : cases) {
    bz1 = reinterpret_cast<const uint8_t*>(c.a);
    bz2 = reinterpret_cast<const uint8_t*>(c.b);
    EXPECT_EQ(fc1(), c.want);
    EXPECT_EQ(fca(), c.want);
    EXPECT_EQ(fc(), c.want);
  }
}

// 7-byte index entries: the key, then three bytes of the program's own.
std::vector<uint8_t> index_of(std::initializer_list<uint32_t> keys) {
  std::vector<uint8_t> q(7 * keys.size());
  uint8_t* e = q.data();
  uint8_t tag = 'a';
  for (uint32_t k : keys) {
    std::memcpy(e, &k, 4);
    e[4] = e[5] = e[6] = tag++;
    e += 7;
  }
  return q;
}

TEST(Sort, CautArhFindsOrGivesTheInsertionIndex) {
  struct Case {
    uint32_t key;
    uint8_t negasit;
    int32_t loc;
  };
  const Case cases[] = {
      {10, 0, 0}, {20, 0, 1}, {30, 0, 2}, {40, 0, 3},
      {5, 1, 0},  {25, 1, 2}, {45, 1, 4},
      {0x80000000u, 1, 4},  // greater than every key as an unsigned number
  };
  std::vector<uint8_t> q = index_of({10, 20, 30, 40});
  qa = q.data();
  narta = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    caut_arh(c.key);
    EXPECT_EQ(NEGASIT, c.negasit);
    EXPECT_EQ(LOC, c.loc);
    if (c.negasit == 0) {
      EXPECT_EQ(pa, q.data() + 7 * c.loc);
      EXPECT_EQ(pa[4], 'a' + c.loc);
    }
  }
}

TEST(Sort, CautArhOnAnEmptyIndex) {
  qa = nullptr;
  narta = 0;
  caut_arh(17);
  EXPECT_EQ(NEGASIT, 1);
  EXPECT_EQ(LOC, 0);
  EXPECT_EQ(stanga, -1);
  EXPECT_EQ(dreapta, 0);
}

}  // namespace
