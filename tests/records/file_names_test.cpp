// File-name templates: placeholders filled from the start-up globals or
// from given parts, the template itself untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/file_names.h"
#include "toolkit/files.h"

namespace {

// Checks how patch_name turns a template into a file name and how the cifre table codes a number
// from 0 to 255 in two characters. The fixture fills the global start with unit A7B2, year 26 and
// month 03, which patch_name falls back on for parts not given. Since start is shared by the whole
// process, it is saved before each test and restored after it.
class FileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = start;
    std::strcpy(start.unit_code, "A7B2");
    std::strcpy(start.year_chars, "26");
    std::strcpy(start.month_chars, "03");
  }
  void TearDown() override { start = saved_; }
  StartupGlobals saved_;
};

TEST_F(FileNames, TemplatesTakeTheParameterStringsUnitYearAndMonth) {
  struct Case {
    const char* tmpl;
    const char* want;
  };
  // The runs aa, uuuu and ll are replaced wherever they stand, even after a path. A chart number
  // has no global to come from, so rr stays as it is when none is given.
  const Case cases[] = {
      {nume_ant, "ANTEA7B2.BAL"},   {nume_arh, "26AAA7B2.BAL"},    {nume_doc, "26DDA7B2.L03"},
      {nume_decl, "26XXA7B2.BAL"},  {nume_antety, "26AYA7B2.FFF"}, {nume_per, "26PPA7B2.F03"},
      {nume_bil, "26BAA7B2.BIL"},   {"aaCONTrr.BAL", "26CONTrr.BAL"}, {"BUDPAY.xml", "BUDPAY.xml"},
      {"c:\\394_llaa_uuuu.FFF", "c:\\394_0326_A7B2.FFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    EXPECT_STREQ(patch_name(c.tmpl).c_str(), c.want);
  }
}

TEST_F(FileNames, GivenPartsOverrideTheGlobals) {
  struct Case {
    const char* tmpl;
    NameParts parts;
    const char* want;
  };
  // A chart of 0 counts as given and yields 00. Years keep their last two digits, so 2000 becomes
  // 00. Chart 117 is 17 past 100, and 17 = 2 * 6 + 5 gives 2F.
  const Case cases[] = {
      {nume_doc, {.month = 12}, "26DDA7B2.L12"},
      {nume_per, {.year = 2025, .month = 1}, "25PPA7B2.F01"},
      {nume_arh, {.unit = "0001", .year = 2000}, "00AA0001.BAL"},
      {"aaCONTrr.BAL", {.chart = 0}, "26CONT00.BAL"},
      {"aaEXPLrr.BAL", {.chart = 117}, "26EXPL2F.BAL"},
      {"aaKONTrr.BAL", {.chart = 255}, "26KONTFF.BAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_STREQ(patch_name(c.tmpl, c.parts).c_str(), c.want);
  }
}

TEST_F(FileNames, WalkingTheMonthsPatchesFromThePristineTemplate) {
  EXPECT_STREQ(patch_name(nume_doc, {.month = 1}).c_str(), "26DDA7B2.L01");
  // Had the first call written into the template, no ll would be left here to replace.
  EXPECT_STREQ(patch_name(nume_doc, {.month = 2}).c_str(), "26DDA7B2.L02");
  EXPECT_STREQ(nume_doc, "aaDDuuuu.Lll");
}

TEST(Cifre, DigitsThenDigitLetterThenLetterHex) {
  struct Case {
    int index;
    const char* want;
  };
  // 0 to 99 are decimal, the next 60 are a digit and a letter A to F, and the last 96 are a letter
  // and a hex digit: 100 + 60 + 96 = 256.
  const Case cases[] = {
      {0, "00"},   {9, "09"},   {10, "10"},  {99, "99"},  {100, "0A"}, {105, "0F"}, {106, "1A"},
      {159, "9F"}, {160, "A0"}, {175, "AF"}, {176, "B0"}, {255, "FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_STREQ(cifre[c.index].data(), c.want);
  }
}

TEST(Cifre, EveryCodeIsDistinct) {
  for (int i = 0; i < 256; ++i)
    for (int j = i + 1; j < 256; ++j) ASSERT_STRNE(cifre[i].data(), cifre[j].data()) << i << " " << j;
}

}  // namespace
