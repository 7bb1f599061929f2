#include "records/partner_files.h"

namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

size_t last_separator(const std::string& p, size_t before) {
  for (size_t i = before; i-- > 0;)
    if (separator(p[i])) return i;
  return std::string::npos;
}

}  // namespace

std::string replace_parent_folder(const char* s, const char* name) {
  std::string p(s);
  size_t end = p.size();
  if (end > 0 && separator(p[end - 1])) --end;  // the final separator
  size_t last = last_separator(p, end);
  if (last == std::string::npos || last == 0) return p;
  size_t parent = last_separator(p, last);
  if (parent == std::string::npos) return p;
  return p.substr(0, parent + 1) + name + p.substr(last);
}

CountedBytes read_counted_bytes(const char* folder, const char* name, uint32_t base_size) {
  CountedBytes f;
  f.name = name;
  int16_t h = Open(folder, name, kModeRead);
  if (file_length(h) < 2) fail_fast("\nFisier %s corupt.", name);
  READ(h, &f.nr_max, 2);
  f.record_size = base_size + 5u * f.nr_max;
  uint32_t n = record_count(h, name, f.record_size, 2);
  f.bytes.resize(static_cast<size_t>(n) * f.record_size);
  read_all(h, f.bytes.data(), f.bytes.size());
  CLOSE(h);
  return f;
}
