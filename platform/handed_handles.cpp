/*
 * Packs handle numbers and their values into one environment string and unpacks them again; both
 * sides must use the same variable and separator.
 */
#include "platform/handed_handles.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace plat {

std::vector<HandedHandle> handed_handles(const char* var, char separator) {
  std::vector<HandedHandle> list;
  const char* text = std::getenv(var);
  if (!text) return list;
  for (const char* p = text; *p;) {
    const char* end = std::strchr(p, separator);
    const std::string entry(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
    p = end ? end + 1 : p + entry.size();
    const size_t colon = entry.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= entry.size()) continue;
    char* stop = nullptr;
    const long fd = std::strtol(entry.c_str(), &stop, 10);
    // The number must end exactly at the first colon: "7:a:b" gives 7 and "a:b", while "7x:a"
    // stops at the x and is skipped.
    if (stop != entry.c_str() + colon || fd < 0 || fd > INT_MAX) continue;
    list.push_back({static_cast<int>(fd), entry.substr(colon + 1)});
  }
  return list;
}

void hand_handles(const char* var, const std::vector<HandedHandle>& list, char separator) {
  std::string text;
  for (const HandedHandle& h : list) {
    // Reading back would drop an empty value and cut one at a separator inside it, so neither is
    // written.
    if (h.value.empty() || h.value.find(separator) != std::string::npos) continue;
    if (!text.empty()) text += separator;
    text += std::to_string(h.fd) + ":" + h.value;
  }
  if (text.empty())
    ::unsetenv(var);
  else
    ::setenv(var, text.c_str(), 1);
}

}  // namespace plat
