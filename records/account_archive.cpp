// Reading and writing the account archive.
#include "records/account_archive.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "records/record_file.h"

// Loads and saves the general ledger's account records and works out balances from them. Reading
// copies each used record's amounts out with amounts_of and tests them with finite_amounts before
// any caller sees the records. Writing makes no such test, so a non-finite amount saved here is
// refused at the next read.
AccountAmounts amounts_of(const account_balance_record& a) {
  AccountAmounts m;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&a);
  std::memcpy(m.debit, bytes + offsetof(account_balance_record, debit), sizeof m.debit);
  std::memcpy(m.credit, bytes + offsetof(account_balance_record, credit), sizeof m.credit);
  return m;
}

bool finite_amounts(const AccountAmounts& m) {
  for (int i = 0; i < 13; ++i)
    if (!std::isfinite(m.debit[i]) || !std::isfinite(m.credit[i])) return false;
  return true;
}

RecordVector<account_balance_record> read_account_archive(const char* folder, const char* name) {
  RecordVector<account_balance_record> records =
      read_record_file<account_balance_record>(folder, name, kArchiveHeaderSize);
  // Code 0 marks an empty record, so whatever its amounts hold does not condemn the file.
  for (const account_balance_record& r : records)
    if (r.account != 0 && !finite_amounts(amounts_of(r))) refuse_damaged(name);
  return records;
}

void write_account_archive(const char* folder, const char* name, const std::vector<account_balance_record>& accounts) {
  write_record_file(folder, name, accounts, nullptr, kArchiveHeaderSize);
}

double closing_balance(const account_balance_record& a, int m) {
  double s = 0;
  // An opening debit of 100, then 50 debit and 30 credit in month 1, gives 120 for m = 1. A
  // negative m gives 0, and an m above 12 stops at month 12.
  for (int i = 0; i <= m && i < 13; ++i) s += a.debit[i] - a.credit[i];
  return s;
}
