// Whole-file access to flat record files.
#include "records/record_file.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fileio.h"

// Opens, checks and writes record files through the file layer. A checked open hands back a live
// handle with its record count, and the caller must close it, whereas a write creates, fills and
// closes the file in one call.
CheckedFile open_checked_records(const char* folder, const char* name, uint32_t record_size, uint32_t header_size,
                                 bool exact) {
  int16_t h = Open(folder, name, kModeRead);
  uint32_t n = record_count(h, name, record_size, header_size, exact);
  return {h, n};
}

void refuse_damaged(const char* name) { fail_fast("\nFisier %s corupt.", name); }

bool record_file_exists(const char* folder, const char* name) {
  // The two are joined without a separator, so folder must bring its own.
  std::string path = std::string(folder) + name;
  return plat::access_file(path.c_str()) == 0;
}

void write_record_file(const char* folder, const char* name, const void* header, uint32_t header_size,
                       const void* records, uint64_t bytes) {
  int16_t h = Open(folder, name, kModeCreate);
  if (header_size) {
    // A header not given is written as zeros.
    std::vector<uint8_t> zeros;
    if (!header) zeros.assign(header_size, 0);
    write_all(h, header ? header : zeros.data(), header_size);
  }
  write_all(h, records, bytes);
  CLOSE(h);
}
