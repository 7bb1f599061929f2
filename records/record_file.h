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

// The `count` records of a file already open and checked, from its start,
// held as map_record_file (below) holds them; the file stays open.
template <class Record>
RecordVector<Record> map_open_records(int16_t handle, uint32_t count) {
  const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(Record);
  FileBackedBlock block(handle, bytes);
  RecordVector<Record> records(count);
  if (!block.taken()) read_all(handle, records.data(), bytes);
  return records;
}

// read_record_file of a file without a header, held in a private mapping
// of the file when it takes a large block. Only for a file that no program
// writes in place while the records are held (a rewrite through a new file
// renamed over it leaves them as read).
template <class Record>
RecordVector<Record> map_record_file(const char* folder, const char* name) {
  CheckedFile f = open_checked_records(folder, name, sizeof(Record));
  RecordVector<Record> records = map_open_records<Record>(f.handle, f.count);
  CLOSE(f.handle);
  return records;
}

// The buffer a file is read into a block at a time (BlockReader), and the
// bytes of a block. A reader has one of its own by default; a program that
// reads many files one after another may keep one for the run, so that its
// pages are first touched once, not once per file (two readers at once
// need two buffers).
class BlockBuffer {
 public:
  // About 64 KB: small enough to come from pages the program already uses
  // and to stay in the processor's cache between the read and the visit.
  static constexpr uint32_t kBlockBytes = 64 * 1024;
  explicit BlockBuffer(uint32_t block_bytes = kBlockBytes) : block_bytes_(block_bytes) {}
  BlockBuffer(const BlockBuffer&) = delete;
  BlockBuffer& operator=(const BlockBuffer&) = delete;

 private:
  friend class BlockReader;
  uint32_t block_bytes_;
  RecordVector<char> bytes_;
};

// The `count` records of `record_size` bytes (known when the program runs)
// of an open file, from where it stands, a block at a time: as many whole
// records as the block's bytes hold, at least one. The file is never held
// whole. Read rather than looked at through a view of the system's file
// cache: on some virtual machines the first touch of each page of a view
// costs more than copying it, where the buffer's pages are touched once.
// The file's length is checked before (open_checked_records,
// record_count); a read that fails ends the program as READ's does. Only
// for a file no program writes in place while it is read (the unit is
// held).
class BlockReader {
 public:
  // `kept`: the caller's buffer, kept for the run; none: one of its own.
  BlockReader(int16_t handle, uint32_t count, uint32_t record_size, BlockBuffer* kept = nullptr)
      : handle_(handle),
        count_(count),
        record_size_(record_size),
        buffer_(kept ? kept : &own_),
        per_block_(std::max<uint32_t>(1, buffer_->block_bytes_ / record_size)) {
    // A kept buffer takes a whole block at once, so that every file of the
    // run is read into the same pages; a reader's own only what its file
    // needs.
    const uint64_t bytes = kept ? std::max(buffer_->block_bytes_, record_size)
                                : uint64_t{std::min(count, per_block_)} * record_size;
    RecordVector<char>& buffer = buffer_->bytes_;
    if (buffer.size() < bytes) {
      // Grown empty: nothing read before is worth copying.
      buffer.clear();
      buffer.resize(bytes);
    }
  }
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // The next block; false after the last.
  bool next() {
    first_ += size_;
    size_ = 0;
    if (first_ >= count_) return false;
    size_ = std::min(count_ - first_, per_block_);
    read_all(handle_, buffer_->bytes_.data(), uint64_t{size_} * record_size_);
    return true;
  }
  // The block's records, record_size bytes each.
  const char* data() const { return buffer_->bytes_.data(); }
  // The block's first record's number (from 0) and its records.
  uint32_t first() const { return first_; }
  uint32_t size() const { return size_; }

 private:
  int16_t handle_;
  uint32_t count_, record_size_;
  BlockBuffer own_;
  BlockBuffer* buffer_;
  uint32_t per_block_;
  uint32_t first_ = 0, size_ = 0;
};

// BlockReader of a file of one Record (its size known when the program is
// built), a block of about 64 KB at a time into a buffer of its own.
template <class Record>
class RecordPieces {
 public:
  RecordPieces(int16_t handle, uint32_t count) : blocks_(handle, count, sizeof(Record)) {}

  // The next piece; false after the last.
  bool next() { return blocks_.next(); }
  const Record* data() const { return reinterpret_cast<const Record*>(blocks_.data()); }
  // The piece's first record's number (from 0) and its records.
  uint32_t first() const { return blocks_.first(); }
  uint32_t size() const { return blocks_.size(); }

 private:
  static_assert(alignof(Record) == 1, "records are packed");
  BlockReader blocks_;
};

// Visits the `count` records of `record_size` bytes of an open file (from
// where it stands) a block at a time (BlockReader, through `kept` when
// given), as visit(first record number, the block's bytes, its records);
// the file is closed at the end.
template <class Visit>
void each_sized_block(int16_t handle, uint32_t count, uint32_t record_size, BlockBuffer* kept, Visit visit) {
  {
    BlockReader blocks(handle, count, record_size, kept);
    while (blocks.next()) visit(blocks.first(), blocks.data(), blocks.size());
  }
  CLOSE(handle);
}
// The same for a file of one Record, into a buffer of the reader's own:
// visit(first record number, records, how many).
template <class Record, class Visit>
void each_block(int16_t handle, uint32_t count, Visit visit) {
  static_assert(alignof(Record) == 1, "records are packed");
  each_sized_block(handle, count, sizeof(Record), nullptr, [&](uint32_t first, const char* block, uint32_t n) {
    visit(first, reinterpret_cast<const Record*>(block), n);
  });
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
