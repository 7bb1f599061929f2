#include "tests/harness/by_value.h"
#include "treasury/iban.h"
#include "treasury/edition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace treasury;

TEST(VerIban1, FundAccountIsValidWithRest61) {
  uint16_t rest = 0;
  EXPECT_EQ(ver_IBAN1("RO61TREZ70674181050XXXXX", rest), 0);
  EXPECT_EQ(rest, 61);
}

TEST(VerIban1, RefusesWhatIsNotAValidCapitalIban) {
  struct Case {
    const char* iban;
    int want;
  } cases[] = {
      {"RO61TREZ70674181050XXXXX", 0},
      {"RO62TREZ70674181050XXXXX", 1},  // check digits changed
      {"RO61TREZ70674181050XXXXx", 1},  // a lower-case letter
      {"RO61trez70674181050XXXXX", 1},
      {"RO61TREZ7067418105 XXXXX", 1},  // a blank
      {"RO61TREZ70674181050XXXX.", 1},  // a sign
      {"DE61TREZ70674181050XXXXX", 1},  // not Romanian
      {"RO49AAAA1B31007593840000", 0},  // the standard's example
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iban);
    uint16_t rest = 0;
    EXPECT_EQ(ver_IBAN1(c.iban, rest), c.want);
  }
}

TEST(TreasuryAccounts, TaxOneAtTreasury706) {
  std::vector<payable_tax_row> taxes = build_tax_list(nullptr, 0);
  char iban[25] = {};
  tax_account(iban, 706, *find_tax(taxes, 1));
  // "RO" + check digits + "TREZ706" + budget account 20010101XX + "XXX".
  EXPECT_EQ(std::string(iban, 4), "RO" + std::string(iban + 2, 2));
  EXPECT_EQ(std::string(iban + 4), "TREZ70620010101XXXXX");
  uint16_t rest = 0;
  EXPECT_EQ(ver_IBAN1(iban, rest), 0);
  // Worked out apart from the code: TREZ70620010101XXXXXRO00 in digits, mod 97 = 9.
  EXPECT_EQ(std::string(iban), "RO89TREZ70620010101XXXXX");
}

TEST(TreasuryAccounts, VatAccountsEndInTvaAndFundAccountIsRebuilt) {
  std::vector<payable_tax_row> taxes = build_tax_list(nullptr, 0);
  char iban[25] = {};
  tax_account(iban, 706, *find_tax(taxes, 200));
  EXPECT_EQ(std::string(iban + 4), "TREZ70620A100101XTVA");
  uint16_t rest = 0;
  EXPECT_EQ(ver_IBAN1(iban, rest), 0);
  // The published VAT account of treasury 706 (data/treasuries.csv).
  EXPECT_EQ(std::string(iban), "RO45TREZ70620A100101XTVA");
  tax_account(iban, 706, *find_tax(taxes, 205));
  EXPECT_EQ(std::string(iban), kFundIban);
}

TEST(TaxList, HoldsTheRowsOfTheEditions) {
  std::vector<payable_tax_row> taxes = build_tax_list(nullptr, 0);
  ASSERT_EQ(taxes.size(), 183u);
  const unsigned last[] = {199, 200, 202, 205, 206};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(harness::by_value(taxes[178 + i].tax_code), last[i]);
  EXPECT_EQ(harness::by_value(find_tax(taxes, 170)->obligation_code), 0);
  EXPECT_EQ(harness::by_value(find_tax(taxes, 171)->obligation_code), 0);
  EXPECT_EQ(harness::by_value(find_tax(taxes, 1)->obligation_code), 100);
  EXPECT_EQ(std::string(find_tax(taxes, 120)->budget_account, 10), "20A031800X");
  std::vector<payable_tax_row> t24 = build_tax_list(kAccounts2024, 3);
  EXPECT_EQ(std::string(find_tax(t24, 120)->budget_account, 10), "20030118XX");
  EXPECT_EQ(std::string(find_tax(t24, 161)->budget_account, 10), "20A121200X");
  EXPECT_EQ(std::string(find_tax(taxes, 205)->budget_account, 10), "74181050XX");
}
