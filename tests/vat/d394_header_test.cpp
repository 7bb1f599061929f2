// The D394 header's texts as the form stores them, and the unit's address
// as the writer composes it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builders/common.h"
#include "toolkit/letters.h"
#include "vat/d394_header.h"
#include "vat/d394_writer.h"

namespace {

// normalise_text drops the outer blanks, reduces inner runs to one blank and pads to the width: "
// str.  lunga  12" becomes 13 characters and 4 blanks for a width of 17. An empty text gives the
// whole width in blanks.
TEST(D394Header, TextsAreNormalisedAndNamesCapitalised) {
  struct Case {
    const char* typed;
    size_t width;
    bool capitalise;
    std::string want;
  } const cases[] = {
      {"   maria    ionescu-pop   ", 26, true, "Maria Ionescu-Pop         "},
      {"  str.  lunga  12", 17, false, "str. lunga 12    "},
      {"ION ION", 8, true, "Ion Ion "},
      {"", 4, false, "    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string t = vat::normalise_text(c.typed, c.width);
    // Works in place over the padded text, so the length stays. It also lowers the later letters,
    // ION becoming Ion, and starts a new word after a hyphen.
    if (c.capitalise) capitalise_words(t.data(), t.size());
    EXPECT_EQ(t, c.want);
  }
}

TEST(D394Header, ANewRecordHasBlankTextsAndZeroCodes) {
  vat::d394_header_record h = vat::new_header();
  // The braces copy the field, as EXPECT_EQ takes its arguments by reference.
  EXPECT_EQ(double{h.rep_code}, 0.0);
  EXPECT_EQ(double{h.preparer_code}, 0.0);
  EXPECT_EQ(std::string(h.rep_name, 38), std::string(38, ' '));
  EXPECT_EQ(std::string(h.preparer_quality, 20), std::string(20, ' '));
  for (uint8_t b : h.unused) ASSERT_EQ(b, 0);
}

TEST(D394Header, TheAddressNamesWhatIsGiven) {
  struct Case {
    const char* locality;
    const char* block;
    uint8_t sector;
    uint32_t postal;
    std::string want;
  } const cases[] = {
      {"Cluj", "B2", 0, 400001, "Cluj, str:Str. Lunga, nr:12, bl:B2, jud:Cluj, Cod:400001"},
      {"", "", 3, 0, ", str:Str. Lunga, nr:12, sec:3, jud:Cluj"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    declaration_identification id;
    // The blanks fill the numeric fields as well, so sector and postal_code must be set afterwards
    // for a zero to mean not given.
    std::memset(&id, ' ', sizeof id);
    builders::put_text(id.locality, c.locality);
    builders::put_text(id.street, "Str. Lunga");
    builders::put_text(id.street_number, "12");
    builders::put_text(id.block, c.block);
    builders::put_text(id.county, "Cluj");
    id.sector = c.sector;
    id.postal_code = c.postal;
    EXPECT_EQ(vat::compose_address(id), c.want);
  }
}

}  // namespace
