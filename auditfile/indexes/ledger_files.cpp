/*
 * Builds partner-ledger file names, tests whether a file exists and loads files whose record size
 * depends on a count in their first two bytes.
 */
#include "auditfile/indexes/ledger_files.h"

#include "platform/fileio.h"

namespace ledger {

// "aa_uuuu.ll" with "24", "0012" and "03" gives "24_0012.03"; an empty ll drops the trailing
// letters.
std::string file_name(const char* templ, const char* aa, const char* unit, const char* ll) {
  std::string s = templ;
  if (s.compare(0, 2, "aa") == 0) s.replace(0, 2, std::string(aa).substr(0, 2));
  if (size_t u = s.find("uuuu"); u != std::string::npos) s.replace(u, 4, std::string(unit).substr(0, 4));
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "ll") == 0) s.replace(s.size() - 2, 2, std::string(ll).substr(0, 2));
  return s;
}

bool exists(const char* folder, const std::string& name) {
  return plat::access_file((std::string(folder) + name).c_str()) == 0;
}

CountedBytes read_counted_bytes(const char* folder, const std::string& name, uint32_t base_size) {
  CountedBytes f;
  f.name = name;
  int16_t h = Open(folder, name.c_str(), kModeRead);
  if (file_length(h) < 2) fail_fast("\nFisier %s corupt.", name.c_str());
  READ(h, &f.nr_max, 2);
  // The count must be read first: base 40 and nr_max 12 make 100-byte records, counted after the
  // 2-byte header.
  f.record_size = base_size + 5u * f.nr_max;
  uint32_t n = record_count(h, name.c_str(), f.record_size, 2);
  f.bytes.resize(static_cast<size_t>(n) * f.record_size);
  read_all(h, f.bytes.data(), f.bytes.size());
  CLOSE(h);
  return f;
}

}  // namespace ledger
