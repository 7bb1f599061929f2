// The half-year form-row listing: its title and the lines a row takes.
#include <gtest/gtest.h>

#include <string>

#include "statements/annual/listings.h"

namespace {

TEST(HalfYearListing, TitleEndsWithThePageInColumn80) {
  std::vector<std::string> head = annual::form_list_head("Specificatii SITUATII FINANCIARE SEM.1/%u", 2025, 3);
  // The title goes in as a printf pattern; the year and the page number follow it.
  ASSERT_EQ(head.size(), 6u);
  ASSERT_EQ(head[0].size(), 80u);
  // "Pag:3" is five characters, so it starts at offset 75 and ends the line at 80.
  EXPECT_EQ(head[0].substr(75), "Pag:3");
  std::string letters;
  // The title is set with spaces between its letters, so they are dropped before comparing.
  for (char ch : head[0].substr(0, 75))
    if (ch != ' ') letters += ch;
  EXPECT_EQ(letters.rfind("SpecificatiiSITUATIIFINANCIARESEM.1/", 0), 0u) << letters;
}

TEST(HalfYearListing, ARowTakesALinePer65Characters) {
  struct Case {
    size_t length;
    size_t lines;
  };
  // 130 fills two lines exactly; 131 spills one character onto a third.
  for (Case c : {Case{1, 1}, Case{65, 1}, Case{130, 2}, Case{131, 3}}) {
    SCOPED_TRACE(c.length);
    std::vector<std::string> block = annual::form_list_block(annual::FormListRow{30, 160, 3, std::string(c.length, 'a')});
    ASSERT_EQ(block.size(), c.lines);
    // The literal is split because "\xB3160" would be read as one hex escape.
    EXPECT_EQ(block[0].substr(0, 14), "\xB3 30 \xB3" "160\xB3 3 \xB3");
  }
}

}  // namespace
