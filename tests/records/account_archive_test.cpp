// The account archive: 48-byte header, then 212-byte accounts.
#include <gtest/gtest.h>

#include <string>

#include "records/account_archive.h"
#include "records/file_names.h"
#include "builders/ledger_files.h"
#include "tests/records/probe.h"
#include "tests/harness/by_value.h"

namespace {

// Checks the account archive from two sides: builders write the file, then either the probe reads
// it and is judged by exit code and screen rows, or the test calls the reader itself and compares
// fields. The same three accounts serve the whole, the damaged and the field-by-field cases. The
// closing balance test needs no file and works on a record filled by hand.
std::vector<builders::Account> three_accounts() {
  builders::Account cash{"5311", 1500.25};
  cash.debit[0] = 200;
  cash.credit[1] = 50.5;
  builders::Account capital{"1012", 0, 10000};
  builders::Account supplier{"401", 0, 0};
  supplier.credit[11] = 99.99;
  return {cash, capital, supplier};
}

TEST(AccountArchive, ThreeAccountsReadAsThree) {
  ProbeUnit p;
  builders::fs::path f = builders::write_account_archive(p.unit, three_accounts());
  EXPECT_EQ(builders::fs::file_size(f), 48u + 3 * 212);
  harness::Run r = p.run("archive");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.last().row(20), "accounts=3");
}

// One byte past 48 + 3 * 212 = 684 no longer divides into whole accounts. The run must fail before
// a count is shown and leave all 685 bytes in place.
TEST(AccountArchive, OneByteMoreIsCorruptAndTheFileIsKept) {
  ProbeUnit p;
  builders::fs::path f = builders::write_account_archive(p.unit, three_accounts());
  builders::fs::resize_file(f, 48 + 3 * 212 + 1);
  harness::Run r = p.run("archive");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.last().row(2), "Fisier 26AA0001.BAL corupt.");
  EXPECT_EQ(r.last().text().find("accounts="), std::string::npos);
  EXPECT_EQ(builders::fs::file_size(f), 48u + 3 * 212 + 1);
}

TEST(AccountArchive, HeaderAloneHoldsNoAccountsAndShorterIsCorrupt) {
  struct Case {
    uintmax_t length;
    const char* want;
  };
  // 48 leaves (48 - 48) / 212 = 0 accounts, which is valid; 47 cannot hold the header, and an
  // empty file counts as corrupt, not absent.
  const Case cases[] = {{48, "accounts=0"}, {47, "Fisier 26AA0001.BAL corupt."}, {0, "Fisier 26AA0001.BAL corupt."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ProbeUnit p;
    builders::fs::path f = builders::write_account_archive(p.unit, {});
    builders::fs::resize_file(f, c.length);
    harness::Run r = p.run("archive");
    // The whole screen is searched because the count and the error appear on different rows, 20
    // and 2.
    EXPECT_NE(r.last().text().find(c.want), std::string::npos) << r.last().text();
  }
}

TEST(AccountArchive, AbsentArchiveEndsWithTheOpenMessage) {
  ProbeUnit p;
  harness::Run r = p.run("archive");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.last().row(2), "Fisier C:\\GLX70\\UNIT\\26AA0001.BAL absent.");
}

TEST(AccountArchive, AmountsAreHundredthsInFileOrder) {
  ProbeUnit p;
  builders::write_account_archive(p.unit, three_accounts());
  auto a = read_account_archive(p.unit.data().c_str(), p.unit.name(nume_arh));
  ASSERT_EQ(a.size(), 3u);
  // 5311 = digits 6 4 2 2 then five zeros, in base 11.
  EXPECT_EQ(harness::by_value(a[0].account), ((6u * 11 + 4) * 11 + 2) * 11 * 11 * 11 * 11 * 11 * 11 + 2u * 11 * 11 * 11 * 11 * 11);
  // Index 0 is the opening balance, so the builder's months land one place later: its debit[0] =
  // 200 is read as debit[1] = 20000.
  EXPECT_EQ(harness::by_value(a[0].debit[0]), 150025.0);
  EXPECT_EQ(harness::by_value(a[0].debit[1]), 20000.0);
  EXPECT_EQ(harness::by_value(a[0].credit[2]), 5050.0);
  EXPECT_EQ(harness::by_value(a[1].credit[0]), 1000000.0);
  // Digits 5 1 2 then six zeros: (5 * 121 + 11 + 2) * 11^6 = 618 * 1771561.
  EXPECT_EQ(harness::by_value(a[2].account), 1094824698u);  // 401
  EXPECT_EQ(harness::by_value(a[2].credit[12]), 9999.0);
}

TEST(AccountArchive, ClosingBalanceSumsDebitLessCreditUpToTheMonth) {
  account_balance_record a{};
  a.debit[0] = 1000;
  a.credit[0] = 0;
  a.debit[1] = 500;
  a.credit[2] = 2000;
  a.debit[12] = 7;
  struct Case {
    int month;
    double want;
  };
  // The month is the last index summed: month 2 gives 1000 + 500 - 2000 = -500, and month 12 adds
  // 7 for -493.
  const Case cases[] = {{0, 1000}, {1, 1500}, {2, -500}, {11, -500}, {12, -493}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    EXPECT_EQ(closing_balance(a, c.month), c.want);
  }
}

}  // namespace
