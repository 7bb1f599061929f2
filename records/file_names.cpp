// Filling the placeholders of a file-name template.
#include "records/file_names.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "toolkit/files.h"

namespace {

// Length of the run of `c` starting at i.
size_t run_at(const char* s, size_t i, char c) {
  size_t j = i;
  while (s[j] == c) ++j;
  return j - i;
}

// Copies up to n characters of src over dst, stopping at src's end.
void put(char* dst, const char* src, size_t n) {
  for (size_t k = 0; k < n && src[k]; ++k) dst[k] = src[k];
}

}  // namespace

FileName patch_name(const char* tmpl, const NameParts& parts) {
  FileName out{};
  size_t len = std::strlen(tmpl);
  assert(len < sizeof out.text);
  std::memcpy(out.text, tmpl, len);

  char year[3], month[3];
  if (parts.year >= 0)
    std::snprintf(year, sizeof year, "%02d", parts.year % 100);
  else
    std::snprintf(year, sizeof year, "%.2s", start.year_chars);
  if (parts.month >= 0)
    std::snprintf(month, sizeof month, "%02u", static_cast<unsigned>(parts.month % 100));
  else
    std::snprintf(month, sizeof month, "%.2s", start.month_chars);
  const char* unit = parts.unit ? parts.unit : start.unit_code;

  for (size_t i = 0; i < len;) {
    char c = tmpl[i];
    size_t n = run_at(tmpl, i, c);
    if ((c == 'u' && n == 4) || (c == '?' && n == 4)) {
      put(out.text + i, unit, 4);
    } else if ((c == 'a' || c == '?') && n == 2) {
      put(out.text + i, year, 2);
    } else if (c == 'l' && n == 2) {
      put(out.text + i, month, 2);
    } else if (c == 'r' && n == 2 && parts.chart >= 0 && parts.chart < 256) {
      put(out.text + i, cifre[static_cast<size_t>(parts.chart)].data(), 2);
    }
    i += n;
  }
  return out;
}
