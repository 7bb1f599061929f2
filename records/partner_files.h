// Whole-file readers of the partner-ledger files (supplier_ledger.h,
// customer_ledger.h, ledger_shared.h, cash_bank.h). The length is checked
// before a byte is read: a flat file must hold whole records, a ledger
// header exactly one, a counted file whole records of the size its header
// gives; anything else ends the program with "Fisier <name> corupt.".
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/customer_ledger.h"
#include "records/record_file.h"
#include "records/supplier_ledger.h"
#include "toolkit/unit_replacement.h"

// The records of one file with the name its messages show.
template <class R>
struct PartnerFile {
  std::string name;
  RecordVector<R> records;
  uint32_t size() const { return static_cast<uint32_t>(records.size()); }
};

template <class R>
PartnerFile<R> read_partner_file(const char* folder, const char* name) {
  return {name, read_record_file<R>(folder, name)};
}

// The same through map_record_file, for a ledger file that is rewritten
// only whole, through a new file.
template <class R>
PartnerFile<R> map_partner_file(const char* folder, const char* name) {
  return {name, map_record_file<R>(folder, name)};
}


// A ledger header: exactly one record.
template <class R>
R read_ledger_header(const char* folder, const char* name) {
  CheckedFile f = open_checked_records(folder, name, sizeof(R), 0, true);
  R r;
  READ(f.handle, &r, sizeof r);
  CLOSE(f.handle);
  return r;
}

// A file that starts with a u16 Nr_max and holds records of base + 5 x
// Nr_max bytes (supplier payments, customer receipts). Shorter than 2
// bytes, or a body that is not whole records, is corrupt.
struct CountedBytes {
  std::string name;
  uint16_t nr_max = 0;
  uint32_t record_size = 0;
  RecordVector<uint8_t> bytes;
  uint32_t size() const { return record_size ? static_cast<uint32_t>(bytes.size() / record_size) : 0; }
};
CountedBytes read_counted_bytes(const char* folder, const char* name, uint32_t base_size);

// `Head` is the leading part of a record, the part that is read.
template <class Head>
struct CountedFile : CountedBytes {
  Head at(uint32_t i) const {
    Head h;
    std::memcpy(&h, bytes.data() + static_cast<size_t>(i) * record_size, sizeof h);
    return h;
  }
  // Slot k (below nr_max) of record i.
  paid_document paid(uint32_t i, uint32_t k) const {
    paid_document d;
    std::memcpy(&d, bytes.data() + static_cast<size_t>(i) * record_size + sizeof(Head) + k * sizeof d, sizeof d);
    return d;
  }
};

template <class Head>
CountedFile<Head> read_counted_file(const char* folder, const char* name) {
  return {read_counted_bytes(folder, name, sizeof(Head))};
}

using SupplierPayments = CountedFile<supplier_payment>;
using CustomerReceipts = CountedFile<customer_receipt>;
