// The pieces of the partner frame and the master data on their own: the
// folders and names the frame derives, the unit's own fiscal code, the
// personal numeric code check it relies on, the partners' sums and the
// balance written from them.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "auditfile/partners/frame.h"
#include "auditfile/partners/master_data.h"
#include "builders/partner_builders.h"
#include "tests/harness/by_value.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"

namespace {

using namespace partners;

// The listing's amount with its sign's place, whole within its buffer at
// every width: the widest number that fits (33 integer digits, 10 dots, the
// decimals: 46 characters), or the 47 stars of a wider one, and the sign
// after them.
TEST(ListingAmount, TheSignAlwaysFitsBesideTheWidestNumber) {
  struct Case {
    double hundredths;
    int width;
    std::string end;  // how the text ends
  };
  const Case cases[] = {
      {123456, 9, "1.234,56 "},
      {-5, 5, "0,05-"},
      {0, 1, " "},
      {5e34, 47, ",00 "},
      {-5e34, 47, ",00-"},
      {-1e36, 48, std::string(47, '*') + "-"},
      {1.7e308, 48, std::string(47, '*') + " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hundredths);
    ListingAmount a(c.hundredths);
    const std::string text = a.text;
    EXPECT_EQ(a.width(), c.width);
    EXPECT_EQ(static_cast<int>(text.size()), c.width);
    EXPECT_LT(text.size(), sizeof a.text);
    EXPECT_TRUE(text.ends_with(c.end)) << text;
  }
}

// The listing measures a column by its largest magnitude alone: an
// amount's width never shrinks as its magnitude grows, whatever its sign,
// across every conversion the number takes (whole hundredths, fractions of
// one, the stars past 47 characters).
TEST(ListingAmount, WidthGrowsWithTheMagnitudeAlone) {
  std::vector<double> magnitudes = {0.001, 0.004, 0.005, 0.5, 0.994, 0.995, 1, 99, 99.5, 99.994, 99.995, 100,
                                    999999.5, 1e15 - 1, 1e15, 1e15 + 2, 5e34, 1e36, 1.7e308};
  for (double p = 1; p < 1e40; p *= 10)
    for (double d : {-1.0, -0.5, -0.005, 0.0, 0.005, 0.5}) magnitudes.push_back(p + d);
  std::sort(magnitudes.begin(), magnitudes.end());
  int before = 0;
  for (double m : magnitudes) {
    SCOPED_TRACE(m);
    const int w = ListingAmount(m).width();
    EXPECT_EQ(ListingAmount(-m).width(), w);
    EXPECT_GE(w, before);
    before = w;
  }
}

TEST(PartnerFolders, TheParentComponentIsReplaced) {
  struct Case {
    const char* path;
    const char* name;
    std::string want;
  };
  const Case cases[] = {
      {"C:\\GLX70\\DEMO\\", "SPL5", "C:\\SPL5\\DEMO\\"},
      {"C:\\GLX70\\DEMO\\", "CST5", "C:\\CST5\\DEMO\\"},
      {"D:\\CONTA\\GLX70\\FIRMA1\\", "SPL5", "D:\\CONTA\\SPL5\\FIRMA1\\"},
      {"/opt/suite/bin/", "GLX70", "/opt/GLX70/bin/"},  // the program's own folder, either separator
      {"C:\\KIVO\\BIN\\", "GLX70", "C:\\GLX70\\BIN\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ledger_folder(c.path, c.name), c.want);
  }
  EXPECT_EQ(register_folder("/opt/suite/bin/"), "/opt/GLX70/bin/");
}

TEST(PartnerFiles, TheD406FileIsNamedByTheDigitsOfTheLedgersCode) {
  EXPECT_EQ(d406_file('C', "12345674", 3, 2026), "C:\\xml\\12345674\\406_0326.xml");
  EXPECT_EQ(d406_file('D', "0012345674", 12, 2025), "D:\\xml\\0012345674\\406_1225.xml");
}

TEST(PartnerFiles, MonthsOfTheDocumentsAndOfTheNextOpenItems) {
  std::strcpy(start.unit_code, "DEMO");
  EXPECT_STREQ(month_file(nume_FF, 3, 2026), "26FFDEMO.F03");
  EXPECT_STREQ(month_file(nume_FF, 0, 2026), "26FFDEMO.Fll");  // no month: "ll" stays
  EXPECT_STREQ(next_month_file(nume_FS, 3, 2026), "26FSDEMO.F04");
  EXPECT_STREQ(next_month_file(nume_CS, 12, 2026), "27CSDEMO.F01");  // the next year's January

  struct Case {
    DocumentMonth which;
    int iluna;
    int want;
  };
  const Case cases[] = {
      {DocumentMonth::current, 5, 5},         {DocumentMonth::quarter_first, 3, 1},
      {DocumentMonth::quarter_second, 3, 2},  {DocumentMonth::quarter_first, 12, 10},
      {DocumentMonth::quarter_second, 9, 8},  {DocumentMonth::quarter_first, 4, 0},
      {DocumentMonth::quarter_second, 13, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iluna);
    EXPECT_EQ(document_month(c.which, c.iluna), c.want);
  }
  EXPECT_EQ(quarter_first_month(3), 1);
  EXPECT_EQ(quarter_first_month(6), 4);
  EXPECT_EQ(quarter_first_month(9), 7);
  EXPECT_EQ(quarter_first_month(12), 10);
  EXPECT_EQ(quarter_first_month(5), 10);
}

TEST(UnitFiscalCode, ACompanyCodeByItsCheckDigitOrAPersonalCode) {
  struct Case {
    double code;
    bool valid;
  };
  const Case cases[] = {
      {12345674, true},           // 0012345674: sum 213, 213 mod 11 = 4
      {12345675, false},
      {1234567897, true},         // sum 337, 337 mod 11 = 7
      {12345678901.0, false},     // eleven digits: neither kind
      {1800101221144.0, true},    // a personal code
      {1800101221145.0, false},
      {100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(fiscal_code_valid(c.code), c.valid);
  }
  EXPECT_EQ(number_of(digits_of("RO12345674   ", 13)), 12345674);
  EXPECT_EQ(number_of(digits_of("R O-1234567897", 13)), 123456789);  // 13 places only
}

TEST(PeriodVatRate, ByYearAndMonth) {
  struct Case {
    int year, month;
    uint8_t want;
  };
  const Case cases[] = {
      {2009, 12, 19}, {2010, 6, 19}, {2010, 7, 24}, {2015, 12, 24}, {2016, 1, 20}, {2016, 12, 20},
      {2017, 1, 19},  {2025, 7, 19}, {2025, 8, 21}, {2026, 1, 21},  {2030, 6, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
    EXPECT_EQ(period_vat_rate(c.year, c.month), c.want);
  }
}

// The personal numeric code check, on the cases its rules single out (the
// control digits worked out with the weights 2 7 9 1 4 6 3 5 8 2 7 9).
TEST(PersonalCode, EachTestIsMadeOnItsOwn) {
  struct Case {
    double code;
    uint8_t want;
  };
  const Case cases[] = {
      {0, 5},                  // first digit 0 and month 00; the control digit 0 matches
      {1800101224141.0, 0},    // sum 142 leaves 10: control 1
      {1800101224140.0, 2},
      {8801345221148.0, 0},    // first digit 8: month 13 and day 45 are not tested
      {8801345221147.0, 2},
      {1000229000005.0, 0},    // 29 February of 00, 04 and 96
      {1040229000008.0, 0},
      {1960229000001.0, 0},
      {1010229000003.0, 8},    // 29 February of 01
      {1800431000007.0, 8},    // 31 April
      {1801231000000.0, 0},    // 31 December
      {1800045000009.0, 4},    // month 00: the day is not tested
      {1801345000000.0, 4},    // month 13
      {800101000008.0, 1},     // 0800101000008: first digit 0, still tested for month and day
      {800132000007.0, 9},     // 0800132000007: and day 32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(val_CNP(c.code), c.want);
  }
}

TEST(PartnerSums, AddsToThePartnersRecordAndKeepsTheOrderFirstMet) {
  PartnerSums sums;
  partner_sums_record s{};
  s.opening_main = 100;
  sums.adaug(7, s);
  s = {};
  s.invoiced = 50;
  sums.adaug(3, s);
  s = {};
  s.settled = 20;
  s.closing_opposite = 5;
  sums.adaug(7, s);
  s = {};
  s.opening_main = 1;
  sums.adaug(7, s);
  ASSERT_EQ(sums.count(), 2u);
  EXPECT_EQ(harness::by_value(sums.records()[0].code), 7);
  EXPECT_EQ(harness::by_value(sums.records()[1].code), 3);
  const partner_sums_record* seven = sums.find(7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(harness::by_value(seven->opening_main), 101);
  EXPECT_EQ(harness::by_value(seven->settled), 20);
  EXPECT_EQ(harness::by_value(seven->closing_opposite), 5);
  EXPECT_EQ(harness::by_value(seven->invoiced), 0);
  EXPECT_EQ(harness::by_value(sums.find(3)->invoiced), 50);
  EXPECT_EQ(sums.find(4), nullptr);
  EXPECT_FALSE(all_zero(*seven));
  EXPECT_TRUE(all_zero(partner_sums_record{}));
}

// The balance is the main side less the opposite side (in hundredths).
TEST(MasterBalance, IsTheNetOfTheTwoSides) {
  struct Case {
    double main, opposite;
    std::string want;
  };
  const Case cases[] = {
      {100000, 30000, "700.00"},  // credit 1000.00 and debit 300.00
      {0, 25000, "-250.00"},
      {0, -4000, "40.00"},
      {7550, 0, "75.50"},
      {-7550, 0, "-75.50"},
      {0, 0, "0.00"},
      {5000, 5000, "0.00"},
      {-0.0, 0, "0.00"},  // never "-0.00"
      {1, 0, "0.01"},
      {123456789012, 0, "1234567890.12"},
      {0.5, 0, "0.01"},  // not whole hundredths: as "%.2f" rounds 0.005
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_STREQ(Balance(c.main, c.opposite).text, c.want.c_str());
  }
  // Whole whatever its width, as "%.2f" prints it, never cut short.
  for (double wide : {1e50, -1e50, 1.7e308}) {
    SCOPED_TRACE(wide);
    char want[400];
    std::snprintf(want, sizeof want, "%.2f", wide / 100);
    EXPECT_GT(std::strlen(want), 47u);
    EXPECT_STREQ(Balance(wide, 0).text, want);
  }
}

// Two suppliers of one code: the one of lower ordinal is found (the first
// in the index); two destinations of one code: the one whose account packs
// lowest.
TEST(LedgerLookups, FindWhatTheIndexesFirstEntryNames) {
  SupplierLedger l;
  l.partners.name = "26FRDEMO.HHH";
  l.partners.records = {builders::make(builders::SupplierValues{.code = 7, .name = "B", .ordinal = 2}),
                        builders::make(builders::SupplierValues{.code = 7, .name = "A", .ordinal = 1}),
                        builders::make(builders::SupplierValues{.code = 8, .name = "C", .ordinal = 3})};
  l.partner_index = auditfile::partner_index(l.partners);
  l.destinations.name = "26DSDEMO.HHH";
  l.destinations.records = {builders::make(builders::ExpenseDestinationValues{.code = 4, .text = "X", .account = "628"}),
                            builders::make(builders::ExpenseDestinationValues{.code = 4, .text = "Y", .account = "401.01"})};
  l.destination_index = auditfile::destination_index(l.destinations);
  l.index_codes();
  ASSERT_NE(l.partner(7), nullptr);
  EXPECT_EQ(harness::by_value(l.partner(7)->name[0]), 'A');
  EXPECT_EQ(harness::by_value(l.partner(8)->name[0]), 'C');
  EXPECT_EQ(l.partner(9), nullptr);
  EXPECT_EQ(l.partner(0), nullptr);
  EXPECT_EQ(l.partner(65535), nullptr);
  ASSERT_NE(l.destination(4), nullptr);
  EXPECT_EQ(harness::by_value(l.destination(4)->text[0]), 'Y');
  EXPECT_EQ(l.destination(5), nullptr);
  EXPECT_EQ(l.destination(3), nullptr);
  EXPECT_EQ(l.destination(65535), nullptr);
}

}  // namespace
