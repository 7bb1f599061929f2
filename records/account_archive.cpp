// Reading and writing the account archive.
#include "records/account_archive.h"

#include "records/record_file.h"

RecordVector<account_balance_record> read_account_archive(const char* folder, const char* name) {
  return read_record_file<account_balance_record>(folder, name, kArchiveHeaderSize);
}

void write_account_archive(const char* folder, const char* name, const std::vector<account_balance_record>& accounts) {
  write_record_file(folder, name, accounts, nullptr, kArchiveHeaderSize);
}

double closing_balance(const account_balance_record& a, int m) {
  double s = 0;
  for (int i = 0; i <= m && i < 13; ++i) s += a.debit[i] - a.credit[i];
  return s;
}
