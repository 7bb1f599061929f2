// The fail-fast file layer: every failure prints its message, waits for a
// key and ends with exit code 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/harness/harness.h"
#include "toolkit/files.h"

namespace {

using namespace harness;

// The lines of a screen from its first non-empty row, joined by '\n'.
std::string message(const Screen& s) {
  // Trailing line breaks go first, so the empty rows below a message never count, while a blank
  // row inside it, as in the short write message, is kept.
  std::string t = s.text();
  while (!t.empty() && t.back() == '\n') t.pop_back();
  size_t first = t.find_first_not_of('\n');
  // A screen without text leaves t empty and first at npos, and substr(npos) would throw, so that
  // case yields "".
  return first == std::string::npos ? "" : t.substr(first);
}

// Each case starts the probe afresh with one file operation in PROBE, its fields separated by '|',
// and compares the whole remaining screen text, so a stray extra line fails too.
TEST(Files, FailuresPrintTheirMessagesAndEndAfterAKey) {
  Sandbox sb;
  fs::path dir = sb.drive('C') / "data";
  write_file(dir / "ten.bin", std::string(10, 'a'));
  write_file(dir / "sixty.bin", std::string(60, 'a'));
  write_file(dir / "locked.bin", "x");
  // 257 bytes hold one record of 212 and 45 bytes more, so the length fits no whole number of
  // records.
  write_file(dir / "arch257.bin", std::string(257, 'a'));
  ::chmod((dir / "locked.bin").c_str(), 0);
  bool root = ::geteuid() == 0;  // root opens files whatever their mode

  struct Case {
    const char* name;
    std::string probe;
    std::string want;
    bool skip;
  };
  // In the record cases the numbers after the path are the record length and the bytes before the
  // first record. With 212 and 48, a file of 60 bytes leaves 12 after its header, which is no
  // whole record; with "exact", 60 bytes are refused for a record of 50.
  const Case cases[] = {
      {"absent for reading", "open|C:\\data\\none.bin|32768", "Fisier C:\\data\\none.bin absent.", false},
      {"absent for appending", "open|C:\\data\\none.bin|9", "Fisier C:\\data\\none.bin absent.", false},
      {"protected", "open|C:\\data\\locked.bin|32770", "Fisier C:\\data\\locked.bin protejat.", root},
      {"create in a missing folder", "open|C:\\nofolder\\new.bin|256",
       "Nu pot crea fisierul C:\\nofolder\\new.bin: No such file or directory.", false},
      {"short read names the path", "read|C:\\data\\sixty.bin|-40", "EROARE CITIRE fisier C:\\data\\sixty.bin.", false},
      {"short read through Open names the file alone", "read|sixty.bin|-40|C:\\data\\",
       "EROARE CITIRE fisier sixty.bin.", false},
      {"short write", "write|C:\\data\\out.bin|200|500",
       "EROARE de SCRIERE pe DISC sau DISC PLIN\n\nDe scris:500 Scrise:200\nFisier C:\\data\\out.bin.", false},
      {"close failed", "close|C:\\data\\ten.bin", "Inchidere fisier imposibila.\nFisier C:\\data\\ten.bin.", false},
      {"position negative", "lseek|C:\\data\\ten.bin", "EROARE POZITIONARE fisier C:\\data\\ten.bin.", false},
      {"handle above 99 has no name", "bighandle|C:\\data\\ten.bin", "EROARE CITIRE fisier", false},
      {"record file of the wrong length", "records|C:\\data\\sixty.bin|212|48", "Fisier C:\\data\\sixty.bin corupt.",
       false},
      {"257 bytes of 212-byte records", "records|C:\\data\\arch257.bin|212|0", "Fisier C:\\data\\arch257.bin corupt.",
       false},
      {"one-record file of another size", "records|C:\\data\\sixty.bin|50|0|exact",
       "Fisier C:\\data\\sixty.bin corupt.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.skip) continue;
    sb.set_env("PROBE", c.probe);
    harness::Run r = sb.run(testbin_dir() / "toolkit_probe", {"files", "DEMO012600107d\\"}, "k");
    EXPECT_EQ(r.exit_code, 1);
    // ASSERT leaves the whole test at the first wrong screen count, so the cases after it do not
    // run; the EXPECT lines let the loop go on.
    ASSERT_EQ(r.screens.size(), 2u) << "one key, then the end";
    EXPECT_EQ(message(r.last()), c.want);
  }
}

// An empty file is valid and counts as 0 records. The other has 48 + 3 * 212 = 684 bytes, and (684
// - 48) / 212 gives 3. No key is supplied, because success waits for none.
TEST(Files, RecordFilesOfFittingLengthsAreCounted) {
  Sandbox sb;
  fs::path dir = sb.drive('C') / "data";
  write_file(dir / "empty.bin", "");
  write_file(dir / "arch.bin", std::string(48 + 3 * 212, '\0'));
  struct Case {
    std::string probe;
    const char* want;
  } const cases[] = {
      {"records|C:\\data\\empty.bin|50|0", "records=0"},
      {"records|C:\\data\\arch.bin|212|48", "records=3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    sb.set_env("PROBE", c.probe);
    harness::Run r = sb.run(testbin_dir() / "toolkit_probe", {"files", "DEMO012600107d\\"}, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.last().row(20), c.want);
  }
}

TEST(Files, CreateTruncatesAnExistingFileAndNamesMatchWithoutCase) {
  Sandbox sb;
  fs::path dir = sb.drive('C') / "Data";
  write_file(dir / "OLD.BIN", std::string(30, 'z'));
  sb.set_env("PROBE", "open|C:\\data\\old.bin|256");
  harness::Run r = sb.run(testbin_dir() / "toolkit_probe", {"files", "DEMO012600107d\\"}, "");
  EXPECT_EQ(r.last().row(20), "handle ok 1");
  EXPECT_EQ(fs::file_size(dir / "OLD.BIN"), 0u);
  // The lower-case spelling must not appear beside OLD.BIN. This check needs a file system that
  // tells case apart; on another one old.bin would be found as the same file.
  EXPECT_FALSE(fs::exists(dir / "old.bin"));
}

// A name is shown as typed: this machine's UTF-8 names in code page 852
// (ŞŢĂÂÎ şţăâî), the system's own code page 852 names and ASCII as they are.
TEST(Files, NamesAreShownAsTyped) {
  struct Case {
    const char* name;
    std::string given, shown;
  } const cases[] = {
      {"UTF-8 capitals", "/d/\xC5\x9E\xC5\xA2\xC4\x82\xC3\x82\xC3\x8E.lst", "/d/\xB8\xDD\xC6\xB6\xD7.lst"},
      {"UTF-8 small letters", "C:\\Bra\xC5\x9F" "ov\\\xC5\xA3\xC4\x83r\xC3\xa2\xC3\xaE", "C:\\Bra\xAD" "ov\\\xEE\xC7r\x83\x8C"},
      {"code page 852", "C:\\pl\xC7\xEEi.lst", "C:\\pl\xC7\xEEi.lst"},
      {"UTF-8 cut short", "a\xC4", "a\xC4"},
      {"ASCII", "C:\\GLX70\\DEMO\\", "C:\\GLX70\\DEMO\\"},
  };
  // In the code page 852 case 0xC7 could open a two-byte UTF-8 sequence, but 0xEE cannot continue
  // it, so the bytes pass unchanged. The lone 0xC4 at the end of a name is kept for the same
  // reason.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(screen_name(c.given), c.shown);
  }
}

// A count above 65535 is the calling code's error: the program stops
// rather than move a count cut to 16 bits.
TEST(FilesDeathTest, CountsAbove65535AreCallerErrors) {
  // The buffer covers both counts, so only the count itself can stop the call. Cut to 16 bits,
  // 70000 would become 4464 and 65536 would become 0. EXPECT_DEATH makes each call in a child
  // process, which leaves the test program running.
  static char buf[70000];
  EXPECT_DEATH(READ(0, buf, 70000), "READ of 70000 bytes");
  EXPECT_DEATH(WRITE(1, buf, 65536), "WRITE of 65536 bytes");
}

}  // namespace
