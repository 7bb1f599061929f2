// What the programs put on the clipboard, and its removal at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/harness/harness.h"
#include "toolkit/clipboard.h"


namespace {

using namespace harness;

fs::path probe() { return testbin_dir() / "listing_probe"; }
const std::string kParams = "DEMO0126001C:\\D\\";


TEST(Clipboard, TakesAtMost99Characters) {
  Sandbox sb;
  fs::path f = sb.root() / "clip";
  ::setenv("CLIPBOARD_FILE", f.c_str(), 1);
  std::string text(150, 'p');
  // The call runs in this process, and the cut from 150 to 99 characters is silent: it still
  // returns 0.
  EXPECT_EQ(clipb(text.c_str()), 0);
  EXPECT_EQ(read_file(f), std::string(99, 'p'));
  // A shorter second text shows that the old content is replaced whole, with none of the 99
  // characters left behind it.
  clipb("parola");
  EXPECT_EQ(read_file(f), "parola");
  ::unsetenv("CLIPBOARD_FILE");
}

// The removal comes at program end, so the probe runs as its own process and the file is read
// after it exits.
TEST(Clipboard, WhatTheProgramPutThereIsTakenOffWhenItEnds) {
  struct Case {
    const char* name;
    const char* probe;
    const char* left;
  } const cases[] = {
      {"still there", "parola|", ""},
      {"replaced by the user", "parola|altceva", "altceva"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    fs::path clip = sb.root() / "clip";
    sb.set_env("CLIPBOARD_FILE", clip.string());
    sb.set_env("PROBE", c.probe);
    harness::Run r = sb.run(probe(), {"clipb", kParams});
    EXPECT_EQ(r.exit_code, 0);
    // Without this check the first case would pass even if nothing had ever been placed, since it
    // expects an empty file.
    EXPECT_EQ(r.last().row(1), "placed");
    EXPECT_EQ(read_file(clip), c.left);
  }
}

}  // namespace
