// The account archive aaAAuuuu.BAL of the general ledger: a 48-byte header
// that nothing reads, then one record per account of the unit's chart, in
// any order, with the opening balances and the twelve monthly turnovers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/record_file.h"

#pragma pack(push, 1)

// `account_balance_record`: amounts are `amount_hundredths`.
struct account_balance_record {
  uint32_t account;      // 0   packed_account_code; 0 = empty record, skipped by every reader
  double debit[13];      // 4   [0] opening debit balance, [1]..[12] debit turnover of months 1-12
  double credit[13];     // 108 [0] opening credit balance, [1]..[12] credit turnover of months 1-12
};

#pragma pack(pop)

constexpr uint32_t kAccountRecordSize = 212;
constexpr uint32_t kArchiveHeaderSize = 48;  // record i lies at 48 + 212 i

static_assert(sizeof(account_balance_record) == kAccountRecordSize);
static_assert(offsetof(account_balance_record, account) == 0);
static_assert(offsetof(account_balance_record, debit) == 4);
static_assert(offsetof(account_balance_record, credit) == 108);

// The amounts of a record copied out of their packed place: a pointer into
// the record would be misaligned, so code that walks the months reads
// these.
struct AccountAmounts {
  double debit[13];
  double credit[13];
};
AccountAmounts amounts_of(const account_balance_record& a);
// Whether every amount is a finite number (an account holding another is
// damaged).
bool finite_amounts(const AccountAmounts& m);

// Reads the whole archive; a length whose excess over 48 is not a multiple
// of 212 (or below 48), or an account (a record whose code is not 0) with
// an amount that is not a finite number, ends the program with
// "\nFisier %s corupt." naming `name`, the file kept as it is.
RecordVector<account_balance_record> read_account_archive(const char* folder, const char* name);
// Writes a 48-byte zero header and the records.
void write_account_archive(const char* folder, const char* name, const std::vector<account_balance_record>& accounts);

// Balance at the end of month m (0 = the opening): debit[0..m] less
// credit[0..m]; positive is a debit balance, negative a credit balance.
double closing_balance(const account_balance_record& a, int m);
