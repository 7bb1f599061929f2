// Date record, text layout, arena size and bit sets.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "tests/harness/harness.h"
#include "toolkit/shared.h"

namespace {

std::string expanded(void (*f)(char*, uint16_t), const char* text, uint16_t width) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s", text);
  f(buf, width);
  return buf;
}

TEST(Layout, ExpandSpreadsAndExpand1Centres) {
  struct Case {
    void (*f)(char*, uint16_t);
    const char* text;
    uint16_t width;
    const char* want;
  } const cases[] = {
      {expand, "AB", 10, "   A  B   "},
      {expand, "ABCD", 4, "ABCD"},
      {expand, "", 5, "     "},
      {expand, "ABCDEF", 3, "ABC"},
      {expand, "X", 1, "X"},
      {expand, "ABC", 7, " A B C "},
      {expand1, "ABC", 8, "  ABC   "},
      {expand1, "ABC", 3, "ABC"},
      {expand1, "ABCD", 2, "AB"},
      {expand1, "", 4, "    "},
      {expand1, "AB", 3, "AB "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "/" + std::to_string(c.width));
    EXPECT_EQ(expanded(c.f, c.text, c.width), c.want);
  }
}

TEST(Layout, Expand2PutsTextsAtBothEnds) {
  char dst[32];
  expand2("Left  ", 6, "Right   ", 8, dst, 14);
  EXPECT_STREQ(dst, "Left     Right");
  expand2("A very long left text", 21, "R", 1, dst, 10);
  EXPECT_STREQ(dst, "A very lon");
  expand2("ab", 2, "xyz", 3, dst, 4);
  EXPECT_STREQ(dst, "abyz");
  // A field padded with NULs gives its text alone; the line goes on.
  expand2("ABC\0\0\0", 6, "P1\0\0", 4, dst, 11);
  EXPECT_STREQ(dst, "ABC      P1");
}

// A fixed-width field's text: up to its first NUL, without the blanks
// that pad it (blanks inside it kept), whatever the width and the padding.
TEST(Layout, FieldLengthDropsThePaddingOnly) {
  struct Case {
    std::string field;  // exactly the field's bytes
    size_t want;
  } const cases[] = {
      {"CLIENT 00001 DEMO SRL" + std::string(19, ' '), 21},
      {std::string(40, ' '), 0},
      {std::string(40, 'X'), 40},
      {"A" + std::string(39, ' '), 1},
      {std::string(8, 'Y') + std::string(8, ' '), 8},
      {std::string(7, 'Y') + std::string(9, ' '), 7},
      {std::string(9, 'Y') + std::string(7, ' '), 9},
      {"A B" + std::string(13, ' ') + "C" + std::string(23, ' '), 17},
      {std::string("AB\0", 3) + std::string(37, ' '), 2},
      {std::string("AB  \0", 5) + std::string(35, 'Z'), 2},
      {"", 0},
      {"   ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.field + "]");
    EXPECT_EQ(field_length(c.field.data(), c.field.size()), c.want);
  }
}

TEST(Arena, SizeComesFromMemorie) {
  struct Case {
    const char* value;
    uint64_t bytes;
  } const cases[] = {
      {nullptr, 16000ull * 1024}, {"500", 500ull * 1024},  {"64M", 64ull * 1024 * 1024},
      {"0", 16000ull * 1024},     {"M64", 16000ull * 1024}, {"", 16000ull * 1024},
      {"12k", 12ull * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    EXPECT_EQ(arena_size_from(c.value), c.bytes);
  }
}

TEST(Arena, AllocHonoursMemorieInAProgram) {
  struct Case {
    const char* value;  // null: unset
    const char* want;
  } const cases[] = {
      {"500", "GOL=512000 alloc=1"},  {"64M", "GOL=67108864 alloc=1"}, {nullptr, "GOL=16384000 alloc=1"},
      {"0", "GOL=16384000 alloc=1"},  {"M64", "GOL=16384000 alloc=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    harness::Sandbox sb;
    if (c.value) sb.set_env("MEMORIE", c.value);
    harness::Run r = sb.run(harness::testbin_dir() / "toolkit_probe", {"alloc", "DEMO012600107d\\"});
    EXPECT_EQ(r.last().row(20), c.want);
  }
}

TEST(Arena, ARequestBeyond32BitsIsRefused) {
  harness::Sandbox sb;
  sb.set_env("MEMORIE", "4194304M");  // 4 TB: GOL would wrap
  harness::Run r = sb.run(harness::testbin_dir() / "toolkit_probe", {"alloc", "DEMO012600107d\\"}, "k");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.last().row(2), "Nu pot sa aloc 4398046511104 baiti de memorie.");
}

TEST(Arena, GrowsAsTheDataNeedsWhenMemorieIsUnset) {
  unsetenv("MEMORIE");
  ALLOC();
  ASSERT_EQ(GOL, 16000u * 1024);
  O[GOL - 1] = 7;
  arena_need(GOL + 1ull);  // twice the size: the larger of the two
  EXPECT_EQ(GOL, 2u * 16000 * 1024);
  EXPECT_EQ(O[16000 * 1024 - 1], 7);  // what it held stays
  arena_need(5ull * GOL);  // the need: larger than twice
  EXPECT_EQ(GOL, 10u * 16000 * 1024);
  arena_need(12);  // within: unchanged
  EXPECT_EQ(GOL, 10u * 16000 * 1024);
  DEALLOC();
}

TEST(Date, WeekdayRunsMondayToSundayAndDayOfYear) {
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    long long epoch;
    int weekday;
    int yday;
  } const cases[] = {
      {1735430400LL, 7, 364},  // Sunday 29 December 2024
      {1735603200LL, 2, 366},  // Tuesday 31 December 2024, a leap year
      {1767225600LL, 4, 1},    // Thursday 1 January 2026
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.epoch);
    EXPECT_EQ(fill_date(c.epoch), c.yday);
    EXPECT_EQ(d.weekday, c.weekday);
    EXPECT_EQ(d.yday, c.yday);
  }
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
}

TEST(Date, GetdateTakesTheClockNow) {
  std::time_t before = std::time(nullptr);
  int yday = Getdate();
  std::time_t after = std::time(nullptr);
  EXPECT_EQ(yday, d.yday);
  EXPECT_GE(d.weekday, 1);
  EXPECT_LE(d.weekday, 7);
  // The record is one of the two readings around the call.
  bool matches = false;
  for (std::time_t t : {before, after}) {
    std::tm lt{};
    localtime_r(&t, &lt);
    matches = matches || (d.year == lt.tm_year + 1900 && d.month == lt.tm_mon + 1 && d.day == lt.tm_mday &&
                          d.yday == lt.tm_yday + 1 && d.weekday == (lt.tm_wday == 0 ? 7 : lt.tm_wday));
  }
  EXPECT_TRUE(matches);
}

TEST(BitSet, BitNineIsBitOneOfByteOne) {
  uint8_t bytes[8] = {};
  set_bit(bytes, 9, 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(test_bit(bytes, 9), 1);
  EXPECT_EQ(test_bit(bytes, 8), 0);
  set_bit(bytes, 9, 0x100);  // only the low byte of `on` counts
  EXPECT_EQ(bytes[1], 0);
  set_bit(bytes, 65536 + 3, 1);  // n is taken as 16 bits
  EXPECT_EQ(bytes[0], 8);
}

}  // namespace
