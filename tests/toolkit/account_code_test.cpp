// Account symbols packed into base-11 numbers and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/harness/harness.h"
#include "toolkit/account_code.h"

namespace {

using namespace harness;


TEST(AccountCode, PacksNineBase11DigitsLeftAligned) {
  struct Case {
    const char* symbol;
    uint32_t want;
  } const cases[] = {
      {"", 0},
      {"401", 1094824698u},              // 5 x 11^8 + 1 x 11^7 + 2 x 11^6
      {"999999999", 2357947690u},        // 11^9 - 1
      {"999999999999", 2357947690u},     // only the first nine count
      {"1", 2 * 214358881u},             // '1' is the digit 2
      {" 01", 1 * 19487171u + 2 * 1771561u},  // a blank is the digit 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(impachetez_cont(c.symbol), c.want);
  }
}

TEST(AccountCode, PackedCodesSortLikeTheSymbols) {
  EXPECT_LT(impachetez_cont("401"), impachetez_cont("4011"));
  EXPECT_LT(impachetez_cont("4011"), impachetez_cont("402"));
  EXPECT_LT(impachetez_cont("409999999"), impachetez_cont("41"));
}

// An account's leading characters, read from its packed code, equal the
// same characters of a symbol: its class, its family of three digits.
TEST(AccountCode, LeadingDigitsOfACodeAreThoseOfItsSymbol) {
  struct Case {
    const char* account;
    const char* lead;
    bool same;
  } const cases[] = {
      {"4011", "40", true},      {"4111", "41", true},  {"419", "419", true}, {"41911", "419", true},
      {"4091", "409", true},     {"8031", "8", true},   {"999", "9", true},   {"711", "712", false},
      {"409999999", "41", false}, {"4", "40", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.account) + " " + c.lead);
    const int n = static_cast<int>(std::strlen(c.lead));
    EXPECT_EQ(account_lead(impachetez_cont(c.account), n) == symbol_lead(c.lead, n), c.same);
    EXPECT_EQ(account_lead(impachetez_cont(c.lead), n), symbol_lead(c.lead, n));
  }
}

TEST(AccountCode, UnpacksWithBlanksForZeroDigits) {
  struct Case {
    uint32_t code;
    const char* want;
  } const cases[] = {
      {1094824698u, "401      "},
      {2357947690u, "999999999"},
      {0, "         "},
      {1 * 19487171u + 2 * 1771561u, " 01      "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    char out[10];
    std::memset(out, 'x', sizeof out);
    despachetez_cont(c.code, out);
    EXPECT_EQ(std::string(out), c.want);
  }
}

}  // namespace
