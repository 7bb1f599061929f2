// A program refused at start because another one uses what it would use
// (a file it edits, a unit it reads or writes): exit 1, the screen names
// what is used and by whom, and no key was read but the one the message
// waits for.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"

namespace harness {

// `used`: the message's first line ("26NTDEMO.BAL folosit de alt
// program."); `holder`: the line naming the program holding it ("Il
// foloseste programul notar").
inline void expect_refused_at_start(const Run& r, const std::string& used, const std::string& holder) {
  EXPECT_EQ(r.exit_code, 1);
  const std::string shown = r.last().text();
  EXPECT_NE(shown.find(used), std::string::npos) << shown;
  EXPECT_NE(shown.find(holder + ", proces "), std::string::npos) << shown;
  EXPECT_EQ(r.screens.front().what, "key 1") << "refused before any key but the message's";
}

}  // namespace harness
