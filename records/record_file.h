// Whole-file access to flat record files: an optional header of fixed size
// followed by packed records of one size.
//
// Readers distrust the file: the length is checked before a byte is read,
// and a length that does not fit ends the program through the file layer
// with "\nFisier %s corupt." naming the file. Such a file is refused and
// kept; nothing here deletes or shortens a file. Counts are 32-bit.
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/files.h"
#include "toolkit/large_blocks.h"

// The records of a whole file in memory.
template <class Record>
using RecordVector = std::vector<Record, NoFillAllocator<Record>>;

// An open record file whose length has been checked.
struct CheckedFile {
  int16_t handle;
  uint32_t count;  // records after the header
};

// Opens folder + name read-only and checks its length: header_size bytes,
// then whole records of record_size (exactly one with `exact`). An absent
// file ends the program with the open's message, a wrong length with the
// corruption message naming `name`.
CheckedFile open_checked_records(const char* folder, const char* name, uint32_t record_size,
                                 uint32_t header_size = 0, bool exact = false);

// Ends the program with "\nFisier %s corupt." naming the file: the one
// answer to a file whose length fits but whose values no real file holds
// (an amount that is not a finite number, a code out of its range).
[[noreturn]] void refuse_damaged(const char* name);

// Whether folder + name exists (readers that skip an absent file ask first).
bool record_file_exists(const char* folder, const char* name);

// Creates (or truncates) folder + name and writes the header and the
// records whole.
void write_record_file(const char* folder, const char* name, const void* header, uint32_t header_size,
                       const void* records, uint64_t bytes);

// Reads every record after a header of header_size bytes; the header, when
// asked for, lands in `header`.
template <class Record>
RecordVector<Record> read_record_file(const char* folder, const char* name, uint32_t header_size = 0,
                                      void* header = nullptr) {
  CheckedFile f = open_checked_records(folder, name, sizeof(Record), header_size);
  RecordVector<Record> records(f.count);
  if (header && header_size)
    read_all(f.handle, header, header_size);
  else
    LSEEK(f.handle, static_cast<long>(header_size), 0);
  read_all(f.handle, records.data(), static_cast<uint64_t>(f.count) * sizeof(Record));
  CLOSE(f.handle);
  return records;
}

// read_record_file of a file without a header, held in a private mapping
// of the file when it takes a large block. Only for a file that no program
// writes in place while the records are held (a rewrite through a new file
// renamed over it leaves them as read).
template <class Record>
RecordVector<Record> map_record_file(const char* folder, const char* name) {
  CheckedFile f = open_checked_records(folder, name, sizeof(Record));
  const uint64_t bytes = static_cast<uint64_t>(f.count) * sizeof(Record);
  FileBackedBlock block(f.handle, bytes);
  RecordVector<Record> records(f.count);
  if (!block.taken()) read_all(f.handle, records.data(), bytes);
  CLOSE(f.handle);
  return records;
}

// The `count` records of an open file, from where it stands, a piece at a
// time, read in blocks of about 64 KB through one buffer, small enough to
// come from pages the program already uses and to stay in the cache. The
// file is never held whole. Read rather than looked at through a view of
// the system's file cache: on some virtual machines the first touch of
// each page of a view costs more than copying it, where the buffer's pages
// are touched once. Only for a file no program writes in place while it
// is read (the unit is held).
template <class Record>
class RecordPieces {
 public:
  RecordPieces(int16_t handle, uint32_t count) : handle_(handle), count_(count) {}
  RecordPieces(const RecordPieces&) = delete;
  RecordPieces& operator=(const RecordPieces&) = delete;

  // The next piece; false after the last.
  bool next() {
    first_ += size_;
    size_ = 0;
    if (first_ >= count_) return false;
    size_ = std::min(count_ - first_, kBlock);
    buffer_.resize(size_);
    read_all(handle_, buffer_.data(), uint64_t{size_} * sizeof(Record));
    return true;
  }
  const Record* data() const { return buffer_.data(); }
  // The piece's first record's number (from 0) and its records.
  uint32_t first() const { return first_; }
  uint32_t size() const { return size_; }

 private:
  static_assert(alignof(Record) == 1, "records are packed");
  static constexpr uint32_t kBlock = (64 * 1024 + sizeof(Record) - 1) / sizeof(Record);
  int16_t handle_;
  uint32_t count_;
  uint32_t first_ = 0, size_ = 0;
  RecordVector<Record> buffer_;
};

// Visits the `count` records of an open file (from where it stands) a
// piece at a time (RecordPieces), as visit(first record number, records,
// how many); the file is closed at the end.
template <class Record, class Visit>
void each_block(int16_t handle, uint32_t count, Visit visit) {
  {
    RecordPieces<Record> pieces(handle, count);
    while (pieces.next()) visit(pieces.first(), pieces.data(), pieces.size());
  }
  CLOSE(handle);
}
// The same, a record at a time: visit(record number, record).
template <class Record, class Visit>
void each_record(int16_t handle, uint32_t count, Visit visit) {
  each_block<Record>(handle, count, [&](uint32_t first, const Record* records, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) {
      // Records half a page on asked for early: the processor's own
      // fetching ahead stops at each page's end.
      __builtin_prefetch(reinterpret_cast<const char*>(records + k) + 2048);
      visit(first + k, records[k]);
    }
  });
}

// The records of a file that may be absent (none then): nothing is created
// before the program first writes it, so a first write that fails leaves
// no empty file behind.
template <class Record>
RecordVector<Record> read_record_file_if_present(const char* folder, const char* name) {
  if (!record_file_exists(folder, name)) return {};
  return read_record_file<Record>(folder, name);
}

template <class Record, class Allocator>
void write_record_file(const char* folder, const char* name, const std::vector<Record, Allocator>& records,
                       const void* header = nullptr, uint32_t header_size = 0) {
  write_record_file(folder, name, header, header_size, records.data(),
                    static_cast<uint64_t>(records.size()) * sizeof(Record));
}
