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
  std::vector<payable_tax_row> taxes = build_tax_list(kAccount620From2026);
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
  std::vector<payable_tax_row> taxes = build_tax_list(kAccount620From2026);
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
  std::vector<payable_tax_row> taxes = build_tax_list(kAccount620From2026);
  // The 178 published rows, the rows of obligations 255 and 256, which the
  // D100 declares and the published list lacks, and the five fixed rows.
  ASSERT_EQ(taxes.size(), 185u);
  const unsigned last[] = {199, 200, 202, 205, 206};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(harness::by_value(taxes[180 + i].tax_code), last[i]);
  EXPECT_EQ(harness::by_value(find_tax(taxes, 170)->obligation_code), 0);
  EXPECT_EQ(harness::by_value(find_tax(taxes, 171)->obligation_code), 0);
  EXPECT_EQ(harness::by_value(find_tax(taxes, 1)->obligation_code), 100);
  EXPECT_EQ(std::string(find_tax(taxes, 120)->budget_account, 10), "20A031800X");
  std::vector<payable_tax_row> t24 = build_tax_list(kAccount620Before2026);
  EXPECT_EQ(std::string(find_tax(t24, 120)->budget_account, 10), "20030118XX");
  EXPECT_EQ(std::string(find_tax(t24, 160)->budget_account, 10), "20030118XX");
  EXPECT_EQ(std::string(find_tax(taxes, 205)->budget_account, 10), "74181050XX");
}

// The rows of the obligations an order of its own pays carry the account
// the D100 declares (shared/data/budget_codes.csv agrees), in every edition.
TEST(TaxList, PaysEachOwnOrderObligationIntoTheD100sAccount) {
  struct Case {
    unsigned tax;
    unsigned obligation;
    const char* account;
    const char* name;  // its beginning
  } const cases[] = {
      {39, 238, "20A140108X", "Accize kerosen"},
      {153, 944, "20A141200X", "Contributie alcool import"},
      {161, 712, "20A121200X", "Impozit pe veniturile din activitatile"},
      {169, 254, "2014010504", "Accize confectii blanuri"},
      {162, 781, "20A300804X", "Dividende de virat"},
      {101, 504, "20A160103X", "Taxa anuala autorizare jocuri"},
      {179, 255, "2014010505", "Accize pentru iahturi"},
      {180, 256, "2014010506", "Accize pentru autoturisme"},
  };
  for (const char* account_620 : {kAccount620From2026, kAccount620Before2026}) {
    std::vector<payable_tax_row> taxes = build_tax_list(account_620);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.tax);
      const payable_tax_row* row = find_tax(taxes, c.tax);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(harness::by_value(row->obligation_code), c.obligation);
      EXPECT_EQ(std::string(row->budget_account, 10), c.account);
      EXPECT_EQ(std::string(row->name, std::strlen(c.name)), c.name);
    }
  }
}
