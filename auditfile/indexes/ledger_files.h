// Whole-file readers of the partner-ledger files. Each reader opens the
// file by folder and name, checks its length (a multiple of the record, or
// exactly one header) before touching a byte, reads it whole and closes it;
// a length that does not fit ends the program with "Fisier <name> corupt."
// (the toolkit's record_count), an absent file with "Fisier <path> absent.".
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/customer_ledger.h"
#include "records/supplier_ledger.h"
#include "toolkit/files.h"

namespace ledger {

// The records of one file with the name the messages show.
template <class R>
struct File {
  std::string name;
  std::vector<R> records;
  uint32_t size() const { return static_cast<uint32_t>(records.size()); }
};

// A file name from its template: a leading "aa" takes the year digits, the
// first "uuuu" the unit code, a trailing "ll" the month digits.
std::string file_name(const char* templ, const char* aa, const char* unit, const char* ll = "");

// Whether folder + name exists (the optional files are skipped when not).
bool exists(const char* folder, const std::string& name);

// A flat array of records R.
template <class R>
File<R> read_records(const char* folder, const std::string& name) {
  File<R> f{name, {}};
  int16_t h = Open(folder, name.c_str(), kModeRead);
  uint32_t n = record_count(h, name.c_str(), sizeof(R));
  f.records.resize(n);
  read_all(h, f.records.data(), static_cast<uint64_t>(n) * sizeof(R));
  CLOSE(h);
  return f;
}

// A file that is exactly one record R (the ledger headers).
template <class R>
R read_single(const char* folder, const std::string& name) {
  R r;
  int16_t h = Open(folder, name.c_str(), kModeRead);
  record_count(h, name.c_str(), sizeof(R), 0, true);
  READ(h, &r, sizeof r);
  CLOSE(h);
  return r;
}

// A file that starts with a u16 Nr_max and holds records of base + 5 x
// Nr_max bytes (supplier payments, customer receipts). Shorter than 2
// bytes, or a body that is not a multiple of the record size, is corrupt.
struct CountedBytes {
  std::string name;
  uint16_t nr_max = 0;
  uint32_t record_size = 0;
  std::vector<uint8_t> bytes;
  uint32_t size() const { return record_size ? static_cast<uint32_t>(bytes.size() / record_size) : 0; }
};
CountedBytes read_counted_bytes(const char* folder, const std::string& name, uint32_t base_size);

// `Head` is the leading part of a record, the part that is read.
template <class Head>
struct CountedFile : CountedBytes {
  Head at(uint32_t i) const {
    Head h;
    std::memcpy(&h, bytes.data() + static_cast<size_t>(i) * record_size, sizeof h);
    return h;
  }
};

template <class Head>
CountedFile<Head> read_counted(const char* folder, const std::string& name) {
  return {read_counted_bytes(folder, name, sizeof(Head))};
}

using SupplierPayments = CountedFile<supplier_payment>;
using CustomerReceipts = CountedFile<customer_receipt>;

}  // namespace ledger
