// Keys that reach the terminal backend together (a paste) are taken whole
// and in order by the editor's text fields and the hub's Da/Nu question,
// while a key that was waiting before the read of the last key is dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "declarations/hub_options.h"
#include "platform/keys.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"

namespace {

// A terminal whose reads are given: each read hands over one burst; a
// burst marked `waiting` had arrived before the program's last read and is
// what a flush drops.
class BurstSource final : public plat::KeySource {
 public:
  struct Burst {
    std::string bytes;
    bool waiting = false;
  };
  BurstSource(std::initializer_list<Burst> bursts) : bursts_(bursts) {}
  explicit BurstSource(const std::vector<Burst>& bursts) : bursts_(bursts.begin(), bursts.end()) {}
  int read(uint8_t* buf, int cap, int timeout_ms) override {
    if (bursts_.empty()) {
      if (timeout_ms >= 0) return 0;
      // A key lost or taken twice: the reader waits for more than was typed.
      std::fprintf(stderr, "the keys ran out\n");
      std::abort();
    }
    std::string b = bursts_.front().bytes;
    bursts_.pop_front();
    int n = std::min(cap, static_cast<int>(b.size()));
    std::memcpy(buf, b.data(), static_cast<size_t>(n));
    return n;
  }
  void flush() override {
    while (!bursts_.empty() && bursts_.front().waiting) bursts_.pop_front();
  }
  size_t left() const { return bursts_.size(); }

 private:
  std::deque<Burst> bursts_;
};

// Routes the terminal backend's reads to a source for one test.
class PastedKeys : public ::testing::Test {
 protected:
  void TearDown() override { plat::use_terminal_keys(nullptr); }
  void feed(BurstSource& source) {
    plat::use_terminal_keys(&source);
    clrscr();
    gotoxy(20, 7);
  }
};

TEST_F(PastedKeys, AStreetPastedIntoTheIdentificationFieldIsTakenWhole) {
  // The street field of the unit's identification: 24 characters.
  BurstSource source{{"ABCDEF STR. NOUA\r"}};
  feed(source);
  char out[25];
  EXPECT_EQ(cit_text(24, out), 0);
  EXPECT_STREQ(out, "ABCDEF STR. NOUA        ");
}

TEST_F(PastedKeys, APasteLongerThanTheFieldStopsThereAndTheNextReadIsTyped) {
  // One read brings ten characters for a field of four: the rest of that
  // read is dropped and the field stays; the Enter of the next read ends it.
  struct Case {
    const char* name;
    std::vector<BurstSource::Burst> bursts;
    const char* want;
  } const cases[] = {
      {"the rest dropped", {{"ABCDEFGHIJ"}, {"\r"}}, "ABCD"},
      {"the last cell typed over", {{"ABCDEFGHIJ"}, {"\b"}, {"Z"}, {"\r"}}, "ABCZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BurstSource source(c.bursts);
    feed(source);
    char out[5];
    EXPECT_EQ(cit_text(4, out), 0);
    EXPECT_STREQ(out, c.want);
    EXPECT_EQ(source.left(), 0u);
  }
}

TEST_F(PastedKeys, AKeyWaitingBeforeTheReadIsDroppedAndTheNextBurstKept) {
  // "A" read alone; "x" arrived after it, while the program was busy, and
  // is typed ahead; the paste that comes next is taken whole.
  BurstSource source{{"A"}, {"x", true}, {"BC\r"}};
  feed(source);
  char out[25];
  EXPECT_EQ(cit_text(24, out), 0);
  EXPECT_STREQ(out, "ABC                     ");
  EXPECT_EQ(source.left(), 0u);
}

TEST_F(PastedKeys, DaNuAnswersTypedInOneBurst) {
  struct Case {
    const char* name;
    std::vector<BurstSource::Burst> bursts;
    bool want;
  } const cases[] = {
      {"DA at once", {{"DA"}}, true},
      {"nu at once", {{"nu"}}, false},
      // N alone, then a key that waited before U's read: dropped.
      {"typed ahead between the letters", {{"N"}, {"D", true}, {"U"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BurstSource source(c.bursts);
    feed(source);
    EXPECT_EQ(read_da_nu(), c.want);
    EXPECT_EQ(source.left(), 0u);
  }
}

}  // namespace
