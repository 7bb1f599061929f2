// The values a probe program takes from the environment variable PROBE,
// '|' between them.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

namespace harness {

inline std::vector<std::string> probe_values() {
  std::vector<std::string> v;
  const char* p = std::getenv("PROBE");
  std::string s = p ? p : "";
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find('|', i);
    if (j == std::string::npos) j = s.size();
    v.push_back(s.substr(i, j - i));
    i = j + 1;
  }
  return v;
}

}  // namespace harness
