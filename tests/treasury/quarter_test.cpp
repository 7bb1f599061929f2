/*
 * Checks how quarterly_sums moves three months' amounts of one quarterly obligation into March.
 * The slot is looked up in impo rather than fixed, and since slots count from 1, the tests
 * subtract 1 to index d100 and declared.
 */
#include <gtest/gtest.h>

#include "builders/declaration_files.h"
#include "records/obligations.h"
#include "treasury/state.h"

using namespace treasury;

namespace {

// The first row of `impo` with periodicity 'T'.
int quarterly_slot() {
  // Slot 9 is passed over even if quarterly; 0 means no row was found.
  for (const ImpoRow& r : impo)
    if (r.periodicity == 'T' && r.slot != 9) return r.slot;
  return 0;
}

// Only January is surely declared, so a March flag can come from an earlier month. The amounts 10,
// 20 and 30 differ so that a skipped month shows in the sum.
DeclarationRecord with_quarter(bool declared_in_march) {
  builders::DeclarationValues v;
  v.payroll_period = 1;
  int slot = quarterly_slot();
  auto month = [&](int m, int32_t due, bool declared) {
    builders::DeclarationMonth d;
    d.month = m;
    d.obligations = {{.slot = slot, .due = due, .declared = declared}};
    return d;
  };
  v.months = {month(1, 10, true), month(2, 20, false), month(3, 30, declared_in_march)};
  return builders::make_declaration(decl_2026, v);
}

}  // namespace

// 10 + 20 + 30 = 60 lands in March, and January and February drop to 0 so nothing counts twice.
TEST(QuarterlySums, MarchGathersTheQuarterAndItsFlag) {
  ASSERT_NE(quarterly_slot(), 0);
  size_t i = static_cast<size_t>(quarterly_slot() - 1);
  DeclarationRecord r = with_quarter(false);
  ASSERT_TRUE(quarterly_sums(r, 3));
  EXPECT_EQ(static_cast<int32_t>(r.head(3).d100[i].suma_dat), 60);
  EXPECT_EQ(static_cast<int32_t>(r.head(1).d100[i].suma_dat), 0);
  EXPECT_EQ(static_cast<int32_t>(r.head(2).d100[i].suma_dat), 0);
  EXPECT_EQ(r.head(3).declared[i], 1);
}

TEST(QuarterlySums, FebruaryLeavesQuarterlyRowsAlone) {
  size_t i = static_cast<size_t>(quarterly_slot() - 1);
  DeclarationRecord r = with_quarter(false);
  ASSERT_TRUE(quarterly_sums(r, 2));
  EXPECT_EQ(static_cast<int32_t>(r.head(1).d100[i].suma_dat), 10);
  EXPECT_EQ(static_cast<int32_t>(r.head(2).d100[i].suma_dat), 20);
  EXPECT_EQ(static_cast<int32_t>(r.head(3).d100[i].suma_dat), 30);
}

TEST(QuarterlySums, RefusesASumBeyond32Bits) {
  size_t i = static_cast<size_t>(quarterly_slot() - 1);
  DeclarationRecord r = with_quarter(false);
  d100_amounts a = r.head(1).d100[i];
  // The largest int32_t: adding the other months' 20 and 30 must overflow, and March must keep its
  // own 30.
  a.suma_dat = 2147483647;
  r.head(1).d100[i] = a;
  EXPECT_FALSE(quarterly_sums(r, 3));
  EXPECT_EQ(static_cast<int32_t>(r.head(3).d100[i].suma_dat), 30);
}
