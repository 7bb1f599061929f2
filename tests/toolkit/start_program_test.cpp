// Starting another program and waiting for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/harness/harness.h"
#include "toolkit/start_program.h"


namespace {

using namespace harness;

fs::path probe() { return testbin_dir() / "listing_probe"; }
const std::string kParams = "DEMO0126001C:\\D\\";


// A stub program that logs its arguments, one bracketed word each.
fs::path logging_stub(const fs::path& at, const fs::path& log) {
  // `$0` is logged too, so the log shows which file was started. Appending makes a second start
  // show up as an extra line, and exit code 7 cannot be mistaken for success or for the -1 of a
  // failed start.
  write_file(at, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '[%s]' \"$a\"; done >> '" + log.string() +
                     "'\necho >> '" + log.string() + "'\nexit 7\n");
  fs::permissions(at, fs::perms::owner_all);
  return at;
}

TEST(StartAndWait, ArgumentsGoAsWordsAndTheExitCodeComesBack) {
  Sandbox sb;
  fs::path stub = logging_stub(sb.root() / "bin" / "stub", sb.root() / "log");
  // The bars separate the program from its arguments. A shell would split the blank, expand
  // `$HOME` and end the command at the semicolon, so the log matches only if each word arrives
  // untouched.
  sb.set_env("PROBE", stub.string() + "|a b|C:\\x y\\z.pdf|$HOME;ls");
  harness::Run r = sb.run(probe(), {"sh", kParams});
  EXPECT_EQ(r.last().row(20), "rc=7");
  EXPECT_EQ(read_file(sb.root() / "log"), "[" + stub.string() + "][a b][C:\\x y\\z.pdf][$HOME;ls]\n");
}

TEST(StartAndWait, AProgramThatCannotStartReturnsAtOnceWithAMessage) {
  Sandbox sb;
  sb.set_env("PROBE", "C:\\nowhere\\Absent.exe|x");
  harness::Run r = sb.run(probe(), {"sh", kParams});
  // The failed start does not end the probe itself: it exits 0 and shows -1 as the result.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.last().row(20), "rc=-1");
  EXPECT_EQ(r.last().row(25), "Nu pot lansa Absent.exe.");
}

TEST(StartAndWait, NamesOfTheTableStartTheirCommand) {
  Sandbox sb;
  fs::path stub = logging_stub(sb.root() / "bin" / "pdf", sb.root() / "log");
  sb.set_env("PDF_VIEWER", stub.string());
  // Acrord32 is a name, not a path; PDF_VIEWER supplies the command, so the log begins with the
  // stub's path.
  sb.set_env("PROBE", "Acrord32|C:\\xml\\1\\D.pdf");
  harness::Run r = sb.run(probe(), {"sh", kParams});
  EXPECT_EQ(r.last().row(20), "rc=7");
  EXPECT_EQ(read_file(sb.root() / "log"), "[" + stub.string() + "][C:\\xml\\1\\D.pdf]\n");
}

}  // namespace
