// A table of an examples folder changed so that mksample must refuse it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"

namespace sample_test {

// A replacement in one table, and what mksample says when it refuses it.
struct RefusedEdit {
  const char* file;
  std::string from, to;
  std::string want;
};

// Applies the edit to the examples folder `folder` (a copy) and lays it
// out: mksample refuses it, naming `want`, and writes nothing.
inline void expect_refused(harness::Sandbox& sb, const harness::fs::path& folder, const RefusedEdit& e) {
  SCOPED_TRACE(e.want);
  std::string text = harness::read_file(folder / e.file);
  ASSERT_NE(text.find(e.from), std::string::npos) << e.from;
  text.replace(text.find(e.from), e.from.size(), e.to);
  harness::write_file(folder / e.file, text);
  const harness::fs::path unit = sb.root() / "refused";
  harness::Run r = sb.run(harness::bin_dir() / "mksample", {"sample", folder.string(), unit.string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.stderr_text.find(e.want), std::string::npos) << r.stderr_text;
  EXPECT_FALSE(harness::fs::exists(unit));
}

}  // namespace sample_test
