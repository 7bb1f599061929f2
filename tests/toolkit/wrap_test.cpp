// Captions broken between words where they fit, cut where they do not.
#include "toolkit/wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WrapCaption, BreaksBetweenWordsWhenTheWholeTextFits) {
  struct Case {
    const char* text;
    size_t width, lines;
    std::vector<std::string> want;
  } const cases[] = {
      {"conform art.294 beneficiaza", 12, 3, {"conform", "art.294", "beneficiaza"}},
      {"ab cd", 5, 1, {"ab cd"}},
      {"abc def", 3, 2, {"abc", "def"}},
      {"ab  cd ef", 5, 2, {"ab", "cd ef"}},
      // Broken between words it would need a third line: cut as it comes.
      {"abcd ef ghij", 5, 2, {"abcd ", "ef gh"}},
      // A word wider than a line.
      {"abcdefgh ij", 4, 3, {"abcd", "efgh", " ij"}},
      {"", 4, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got;
    for (std::string_view l : wrap_caption(c.text, c.width, c.lines)) got.emplace_back(l);
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
