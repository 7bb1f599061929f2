// The lists of handles a program hands on in its environment: what is read
// back of each entry, and what is written.
#include "platform/handed_handles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kVar[] = "SUITE_TEST_HANDED";

std::string shown(const std::vector<plat::HandedHandle>& list) {
  std::string text;
  for (const plat::HandedHandle& h : list) text += "[" + std::to_string(h.fd) + " " + h.value + "]";
  return text;
}

TEST(HandedHandles, EntriesWithAHandleAndAValueAreReadTheOthersPassedOver) {
  const struct {
    const char* text;
    char separator;
    const char* want;
  } cases[] = {
      {"5:/a/b\n7:/c\n", '\n', "[5 /a/b][7 /c]"},
      {"5:/a;b\n", '\n', "[5 /a;b]"},  // another list's separator is a value's letter
      {"3:W;4:R", ';', "[3 W][4 R]"},
      {"3:W;x:R;4:;:R;5R;6:R", ';', "[3 W][6 R]"},
      {"12a:/x\n13:/y", '\n', "[13 /y]"},
      {"-1:W;99999999999:W;8:W", ';', "[8 W]"},
      {"", ';', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ::setenv(kVar, c.text, 1);
    EXPECT_EQ(shown(plat::handed_handles(kVar, c.separator)), c.want);
  }
  ::unsetenv(kVar);
  EXPECT_EQ(shown(plat::handed_handles(kVar, ';')), "");
}

TEST(HandedHandles, AListWrittenIsReadBackAndAnEmptyOneRemovesTheEntry) {
  plat::hand_handles(kVar, {{4, "/a b/c"}, {5, ""}, {6, "x\ny"}, {7, "/d"}}, '\n');
  EXPECT_STREQ(std::getenv(kVar), "4:/a b/c\n7:/d");
  EXPECT_EQ(shown(plat::handed_handles(kVar, '\n')), "[4 /a b/c][7 /d]");
  plat::hand_handles(kVar, {}, ';');
  EXPECT_EQ(std::getenv(kVar), nullptr);
}

}  // namespace
