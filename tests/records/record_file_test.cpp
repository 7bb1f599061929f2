// Flat record files read a block at a time: records whose size is known
// only when the program runs, through a buffer the reader keeps for the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "records/record_file.h"
#include "toolkit/files.h"
#include "tests/records/probe.h"

namespace {

// The byte at `offset` of record `i`: no two neighbouring records, and no
// two places of one record, alike.
char record_byte(uint32_t record_size, uint32_t i, uint32_t offset) {
  return static_cast<char>((i * 131u + offset * 7u + record_size) % 251u);
}

// Files of several record sizes, each after a 2-byte header, read one after
// another through one buffer of 4 KB blocks (records larger than a block
// make it grow): every record once, whole, in file order, numbered from the
// first after the header, in blocks of as many whole records as a block
// holds (at least one).
TEST(RecordFile, RecordsOfASizeKnownAtRunTimeAreReadInOrderThroughAKeptBuffer) {
  ProbeUnit p;
  const uint32_t kBlock = 4096;
  const struct Case {
    uint32_t record_size, count;
  } cases[] = {{50, 1000}, {7, 3}, {kBlock, 5}, {kBlock + 3, 4}, {1000, 41}, {13, 0}};
  BlockBuffer kept(kBlock);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " records of " + std::to_string(c.record_size) + " bytes");
    const std::string name = "R" + std::to_string(c.record_size) + ".DAT";
    {
      std::ofstream out(p.unit.data_folder / name, std::ios::binary);
      out << "HH";
      for (uint32_t i = 0; i < c.count; ++i)
        for (uint32_t o = 0; o < c.record_size; ++o) out.put(record_byte(c.record_size, i, o));
    }
    CheckedFile f = open_checked_records(p.unit.data().c_str(), name.c_str(), c.record_size, 2);
    ASSERT_EQ(f.count, c.count);
    LSEEK(f.handle, 2, 0);
    const uint32_t per_block = std::max<uint32_t>(1, kBlock / c.record_size);
    uint32_t seen = 0, wrong = 0;
    each_sized_block(f.handle, f.count, c.record_size, &kept, [&](uint32_t first, const char* block, uint32_t n) {
      EXPECT_EQ(first, seen);
      EXPECT_EQ(n, std::min(per_block, c.count - seen));
      for (uint32_t k = 0; k < n; ++k)
        for (uint32_t o = 0; o < c.record_size; ++o)
          if (block[size_t{k} * c.record_size + o] != record_byte(c.record_size, first + k, o)) ++wrong;
      seen += n;
    });
    EXPECT_EQ(seen, c.count);
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
