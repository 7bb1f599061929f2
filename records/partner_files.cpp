/*
 * Loads a counted file whole, taking the record size from its leading count.
 */
#include "records/partner_files.h"

CountedBytes read_counted_bytes(const char* folder, const char* name, uint32_t base_size) {
  CountedBytes f;
  f.name = name;
  int16_t h = Open(folder, name, kModeRead);
  if (file_length(h) < 2) fail_fast("\nFisier %s corupt.", name);
  READ(h, &f.nr_max, 2);
  // With base_size 40 and nr_max 3 a record takes 40 + 15 = 55 bytes.
  f.record_size = base_size + 5u * f.nr_max;
  uint32_t n = record_count(h, name, f.record_size, 2);
  f.bytes.resize(static_cast<size_t>(n) * f.record_size);
  read_all(h, f.bytes.data(), f.bytes.size());
  CLOSE(h);
  return f;
}
