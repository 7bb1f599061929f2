// Comparing the D406 files line by line: the files end every line with CR
// LF, and a failure names the first line that differs.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ledger_test {

inline std::string crlf(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find("\r\n", i);
    if (j == std::string::npos) j = text.size();
    lines.push_back(text.substr(i, j - i));
    i = j + 2;
  }
  return lines;
}

inline void expect_lines(const std::string& got, const std::vector<std::string>& want) {
  std::vector<std::string> g = split_lines(got);
  for (size_t i = 0; i < want.size() && i < g.size(); ++i) EXPECT_EQ(g[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(g.size(), want.size());
  EXPECT_EQ(got, crlf(want));
}

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace ledger_test
