// Captions broken between words, every word kept.
#include "toolkit/wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WrapCaption, BreaksBetweenWordsAndDropsNothing) {
  struct Case {
    const char* text;
    size_t width;
    std::vector<std::string> want;
  } const cases[] = {
      {"conform art.294 beneficiaza", 12, {"conform", "art.294", "beneficiaza"}},
      {"ab cd", 5, {"ab cd"}},
      {"abc def", 3, {"abc", "def"}},
      {"ab  cd ef", 5, {"ab", "cd ef"}},
      // More lines than a screen may give: still between words, all kept.
      {"abcd ef ghij", 5, {"abcd", "ef", "ghij"}},
      // Only a word wider than a line is cut.
      {"abcdefgh ij", 4, {"abcd", "efgh", "ij"}},
      {"  ab ", 4, {"ab"}},
      {"", 4, {}},
      // The VAT return's row 3 in the 56 columns of its screen: five lines.
      {"3.Livrari de bunuri sau prestari de servicii pentru care locul livrarii/locul prestarii este in afara "
       "Romaniei (in UE sau in afara UE), precum si livrari intracomunitare de bunuri scutite conform art. 294 "
       "alin. (2) lit b) si c) din Codul fiscal, din care:",
       56,
       {"3.Livrari de bunuri sau prestari de servicii pentru care", "locul livrarii/locul prestarii este in afara Romaniei",
        "(in UE sau in afara UE), precum si livrari", "intracomunitare de bunuri scutite conform art. 294 alin.",
        "(2) lit b) si c) din Codul fiscal, din care:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got;
    for (std::string_view l : wrap_caption(c.text, c.width)) got.emplace_back(l);
    EXPECT_EQ(got, c.want);
  }
}

TEST(WrapText, BreaksALongPathAfterASeparatorAndStartsAWordThatDoesNotFitOnTheNextLine) {
  struct Case {
    const char* text;
    size_t first_width, width;
    std::vector<std::string> want;
  } const cases[] = {
      // A path wider than a line breaks after its last separator that fits.
      {"Fisierul C:\\GLX70\\DEMO\\DECLARATII\\406_0326.xml", 30, 30,
       {"Fisierul", "C:\\GLX70\\DEMO\\DECLARATII\\", "406_0326.xml"}},
      {"/home/a/b/cccccccc", 8, 8, {"/home/a/", "b/", "cccccccc"}},
      // A word with no separator is still cut at the width.
      {"abcdefghij", 4, 4, {"abcd", "efgh", "ij"}},
      // Text that goes on a line: what does not fit its room starts the next.
      {"ab cdefg", 4, 10, {"ab", "cdefg"}},
      {"cdefg hi", 3, 10, {"", "cdefg hi"}},
      // A path wider than a line breaks in the room left, at a separator.
      {"C:\\A\\BBBBBBBBB", 5, 10, {"C:\\A\\", "BBBBBBBBB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got;
    for (std::string_view l : wrap_text(c.text, c.first_width, c.width)) got.emplace_back(l);
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
