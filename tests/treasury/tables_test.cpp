// The treasury of a unit's locality from the treasury table.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp852.h"
#include "treasury/tables.h"

using namespace treasury;

TEST(TreasuryTable, TheLocalityNamesItsTreasuryWhateverItsSpelling) {
  struct Case {
    std::string locality;  // UTF-8, as a person writes it
    unsigned sector;
    unsigned want;  // 0: the table lacks it
  } const cases[] = {
      {"CLUJ-NAPOCA", 0, 216},
      {"Cluj Napoca", 0, 216},
      {"cluj-napoca        ", 0, 216},
      {"TÂRGU MUREŞ", 0, 476},
      {"Târgu-Mureş", 0, 476},
      {"BUCURESTI", 3, 703},
      {"Bucureşti", 0, 700},
      {"CLUJ", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locality);
    std::string cp852 = plat::utf8_to_cp852(c.locality);
    const Treasury* t = find_treasury_of_locality(cp852, c.sector);
    EXPECT_EQ(t ? t->code : 0u, c.want);
  }
}
