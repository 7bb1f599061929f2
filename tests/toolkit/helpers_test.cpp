// Account packing, XML escaping and line writer, start-and-wait, clipboard
// and the fiscal-code checks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/harness/harness.h"
#include "toolkit/files.h"
#include "toolkit/helpers.h"
#include "toolkit/shared.h"

namespace {

using namespace harness;

// The listing probe takes a scenario as its first word and that scenario's values from PROBE, so
// each test sets PROBE before it runs the program.
fs::path probe() { return testbin_dir() / "listing_probe"; }
const std::string kParams = "DEMO0126001C:\\D\\";

// Each character is a base-11 digit: a blank is 0 and '0' to '9' are 1 to 10. The first character
// weighs 11^8 and missing ones count as 0. The largest code, 2357947690, fits 32 unsigned bits but
// not 32 signed ones.
TEST(AccountCode, PacksNineBase11DigitsLeftAligned) {
  struct Case {
    const char* symbol;
    uint32_t want;
  } const cases[] = {
      {"", 0},
      {"401", 1094824698u},              // 5 x 11^8 + 1 x 11^7 + 2 x 11^6
      {"999999999", 2357947690u},        // 11^9 - 1
      {"999999999999", 2357947690u},     // only the first nine count
      {"1", 2 * 214358881u},             // '1' is the digit 2
      {" 01", 1 * 19487171u + 2 * 1771561u},  // a blank is the digit 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(impachetez_cont(c.symbol), c.want);
  }
}

// Left alignment gives this order. "4011" only adds 2 x 11^5 to the code of "401", while "402"
// raises the 11^6 digit by one, which outweighs whatever six digits can follow. Numeric order of
// the codes is thus text order of the symbols.
TEST(AccountCode, PackedCodesSortLikeTheSymbols) {
  EXPECT_LT(impachetez_cont("401"), impachetez_cont("4011"));
  EXPECT_LT(impachetez_cont("4011"), impachetez_cont("402"));
  EXPECT_LT(impachetez_cont("409999999"), impachetez_cont("41"));
}

TEST(AccountCode, UnpacksWithBlanksForZeroDigits) {
  struct Case {
    uint32_t code;
    const char* want;
  } const cases[] = {
      {1094824698u, "401      "},
      {2357947690u, "999999999"},
      {0, "         "},
      {1 * 19487171u + 2 * 1771561u, " 01      "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    char out[10];
    // Filling the array with 'x' shows that the call writes all nine characters and the terminator
    // in the tenth place; an unwritten place would show up in the comparison.
    std::memset(out, 'x', sizeof out);
    despachetez_cont(c.code, out);
    EXPECT_EQ(std::string(out), c.want);
  }
}

// The count n limits the characters read, not the bytes written, so the result may be longer than
// n. In the seven-bit case 0xB5 becomes '5' and 0xA6 becomes '&', which is then escaped: the bit
// must be dropped before the entity test.
TEST(Escaping, WritesEveryEntityWhole) {
  struct Case {
    std::string src;
    uint8_t n;
    EscapeBits bits;
    std::string want;
  } const cases[] = {
      {"A<B", 3, EscapeBits::all, "A&lt;B"},
      {"", 0, EscapeBits::all, ""},
      {"&<>\"'", 5, EscapeBits::all, "&amp;&lt;&gt;&quot;&apos;"},
      // An entity at the end of the field is written whole, not cut to n.
      {"SC A&B", 6, EscapeBits::all, "SC A&amp;B"},
      {"AB&", 3, EscapeBits::all, "AB&amp;"},
      {"AB&CD", 3, EscapeBits::all, "AB&amp;"},  // only n characters are taken
      {"\xB5\xC6", 2, EscapeBits::all, "\xB5\xC6"},  // code page 852 bytes stay
      // The seven-bit variant drops the top bit first.
      {"\xB5\xA6", 2, EscapeBits::seven, "5&amp;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    char dst[kGhilimezMax];
    uint16_t m = ghilimez(c.src.c_str(), c.n, dst, c.bits);
    EXPECT_EQ(m, c.want.size());
    EXPECT_EQ(std::string(dst, m), c.want);
    EXPECT_EQ(dst[m], '\0');
  }
}

// A quote grows the most, to the six bytes of &quot;, so 255 of them give 1530 bytes and a
// terminator. The '#' just past kGhilimezMax shows that nothing was written beyond the promised
// room.
TEST(Escaping, LongestFieldFitsTheRoomGiven) {
  std::string quotes(255, '"');
  std::string dst(kGhilimezMax + 16, '#');
  uint16_t m = ghilimez(quotes.c_str(), 255, dst.data());
  EXPECT_EQ(m, 255u * 6);
  EXPECT_EQ(dst[m], '\0');
  EXPECT_EQ(dst[kGhilimezMax], '#');
}

class XmlFile : public ::testing::Test {
 protected:
  std::string path() const { return (sb_.root() / "out.xml").string(); }
  int create() { return OPEN(path().c_str(), kModeCreate); }
  std::string contents() const { return read_file(sb_.root() / "out.xml"); }
  Sandbox sb_;
};

// sc takes its text from the shared buffer man and sends it to the shared writer xml_out. Its
// result counts the CR LF: 2 for an empty line, 8 + 2 = 10 for the second one.
TEST_F(XmlFile, ScWritesManWithCrLf) {
  xml_out.attach(create());
  man[0] = '\0';
  EXPECT_EQ(sc(), 2u);
  std::strcpy(man, "<a>1</a>");
  EXPECT_EQ(sc(), 10u);
  EXPECT_EQ(xml_out.last_length(), 10u);
  // Lines may still sit in the writer's buffer, so the file is read back only after close.
  xml_out.close();
  EXPECT_EQ(contents(), "\r\n<a>1</a>\r\n");
}

TEST_F(XmlFile, LinesAndRawBytesKeepTheirOrderAcrossTheBufferEdge) {
  XmlWriter w;
  w.attach(create());
  std::string want;
  // About four buffers' worth, in lines of odd lengths so that the edge
  // falls inside lines and inside CR LF pairs.
  std::string text;
  for (int i = 0; want.size() < 4 * XmlWriter::kBufferSize; ++i) {
    // Lengths run from 997 to 1009 and the letter changes with each line, so a lost, repeated or
    // swapped piece shows in the comparison.
    text.assign(static_cast<size_t>(997 + i % 13), static_cast<char>('a' + i % 26));
    w.line(text.c_str());
    want += text + "\r\n";
    if (i % 100 == 0) {
      // Raw bytes get no CR LF, and must land between the lines around them rather than overtake
      // those still buffered.
      w.write("<!-- raw -->", 12);
      want += "<!-- raw -->";
    }
  }
  // This line alone is longer than the buffer, so it cannot be held there whole.
  std::string huge(XmlWriter::kBufferSize + 5, 'z');
  w.line(huge.c_str());
  want += huge + "\r\n";
  w.close();
  EXPECT_EQ(contents(), want);
}

// The declaration in the first line decides how the later text is written. Only a complete UTF-8
// declaration, in either case and with either kind of quote, turns conversion on; otherwise the
// code page 852 bytes stay.
TEST_F(XmlFile, AFileWhosePrologDeclaresUtf8GetsItsTextConverted) {
  struct Case {
    const char* prolog;
    std::string want_text;
  } const cases[] = {
      {"<?xml version='1.0' encoding='UTF-8'?>", "\xC3\x81\xC4\x82 \xE2\x94\x80"},  // Á Ă ─
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", "\xC3\x81\xC4\x82 \xE2\x94\x80"},
      {"<?xml version='1.0'?>", "\xB5\xC6 \xC4"},
      {"<?xml version='1.0' encoding='ISO-8859-2'?>", "\xB5\xC6 \xC4"},
      {"<?xml version='1.0' encoding='UTF-8", "\xB5\xC6 \xC4"},  // cut before its closing quote
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prolog);
    XmlWriter w;
    w.attach(create());
    w.line(c.prolog);
    uint32_t n = w.line("<n>\xB5\xC6 \xC4</n>");
    // The 7 are the bytes of <n> and </n>, the 2 the CR LF. The count is taken after conversion:
    // the four text bytes become eight in UTF-8, giving 17 rather than 13.
    EXPECT_EQ(n, 7 + c.want_text.size() + 2);
    w.close();
    EXPECT_EQ(contents(), std::string(c.prolog) + "\r\n<n>" + c.want_text + "</n>\r\n");
  }
}

TEST(XmlWriterEndToEnd, AFailedWriteEndsWithTheDiskMessage) {
  Sandbox sb;
  // The values are the file name, the size limit in bytes and the number of lines. Each line takes
  // 21 bytes, so 2000 lines need 42000 and run far past the limit of 1000.
  sb.set_env("PROBE", "out.xml|1000|2000");
  harness::Run r = sb.run(probe(), {"xml", kParams}, "k");
  EXPECT_EQ(r.exit_code, 0);
  std::string t = r.last().text();
  EXPECT_NE(t.find("EROARE de SCRIERE pe DISC sau DISC PLIN"), std::string::npos) << t;
  // The probe prints "written" only after the writer has closed, so its absence shows that the
  // failure stopped the program before that point.
  EXPECT_EQ(t.find("written"), std::string::npos) << t;
}

TEST(XmlWriterEndToEnd, LinesReachTheFileWhenTheWriterCloses) {
  Sandbox sb;
  sb.set_env("PROBE", "out.xml|100000|2");
  harness::Run r = sb.run(probe(), {"xml", kParams});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read_file(sb.work_dir() / "out.xml"), "<Line>000000</Line>\r\n<Line>000001</Line>\r\n");
}

// A stub program that logs its arguments, one bracketed word each.
fs::path logging_stub(const fs::path& at, const fs::path& log) {
  // The brackets keep word boundaries visible, so "a b" as one argument differs from two. Exit
  // code 7 is what the callers expect back as rc=7, which a plain success could not imitate.
  write_file(at, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '[%s]' \"$a\"; done >> '" + log.string() +
                     "'\necho >> '" + log.string() + "'\nexit 7\n");
  fs::permissions(at, fs::perms::owner_all);
  return at;
}

TEST(StartAndWait, ArgumentsGoAsWordsAndTheExitCodeComesBack) {
  Sandbox sb;
  fs::path stub = logging_stub(sb.root() / "bin" / "stub", sb.root() / "log");
  // The first value is the program and the rest are its arguments. $HOME;ls must arrive letter for
  // letter, which shows that no shell expands or splits the words.
  sb.set_env("PROBE", stub.string() + "|a b|C:\\x y\\z.pdf|$HOME;ls");
  harness::Run r = sb.run(probe(), {"sh", kParams});
  EXPECT_EQ(r.last().row(20), "rc=7");
  EXPECT_EQ(read_file(sb.root() / "log"), "[" + stub.string() + "][a b][C:\\x y\\z.pdf][$HOME;ls]\n");
}

TEST(StartAndWait, AProgramThatCannotStartReturnsAtOnceWithAMessage) {
  Sandbox sb;
  sb.set_env("PROBE", "C:\\nowhere\\Absent.exe|x");
  harness::Run r = sb.run(probe(), {"sh", kParams});
  EXPECT_EQ(r.exit_code, 0);
  // A failed start gives -1 and the caller carries on, as the exit code 0 shows. The message names
  // the program without its folder.
  EXPECT_EQ(r.last().row(20), "rc=-1");
  EXPECT_EQ(r.last().row(25), "Nu pot lansa Absent.exe.");
}

// Acrord32 is not looked up as a file here: the name stands for the command held in PDF_VIEWER,
// and the argument is passed on unchanged.
TEST(StartAndWait, NamesOfTheTableStartTheirCommand) {
  Sandbox sb;
  fs::path stub = logging_stub(sb.root() / "bin" / "pdf", sb.root() / "log");
  sb.set_env("PDF_VIEWER", stub.string());
  sb.set_env("PROBE", "Acrord32|C:\\xml\\1\\D.pdf");
  harness::Run r = sb.run(probe(), {"sh", kParams});
  EXPECT_EQ(r.last().row(20), "rc=7");
  EXPECT_EQ(read_file(sb.root() / "log"), "[" + stub.string() + "][C:\\xml\\1\\D.pdf]\n");
}

// clipb runs inside the test process here, so the variable is set directly and removed at the end,
// lest later tests inherit it. The second, shorter text replaces the first whole, leaving none of
// the 99 characters.
TEST(Clipboard, TakesAtMost99Characters) {
  Sandbox sb;
  fs::path f = sb.root() / "clip";
  ::setenv("CLIPBOARD_FILE", f.c_str(), 1);
  std::string text(150, 'p');
  EXPECT_EQ(clipb(text.c_str()), 0);
  EXPECT_EQ(read_file(f), std::string(99, 'p'));
  clipb("parola");
  EXPECT_EQ(read_file(f), "parola");
  ::unsetenv("CLIPBOARD_FILE");
}

// The text is removed at the end only if it is still the program's own. In the second case the
// probe overwrites the clipboard file after clipb, and that newer content must survive.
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
    EXPECT_EQ(r.last().row(1), "placed");
    EXPECT_EQ(read_file(clip), c.left);
  }
}

// The result is 0 for a valid code and 1 for a refused one, and one function takes both kinds of
// code.
TEST(FiscalCode, CompanyAndPersonalCodes) {
  struct Case {
    double code;
    int want;
  } const cases[] = {
      {9, 1},                 // below 10
      {0, 1},
      {18547290, 0},          // 0018547290: sum 285, 285 mod 11 = 10 -> 0
      {18547291, 1},
      {10, 1},                // 0000000010: sum 9, check digit 0
      {12345678901.0, 1},     // eleven digits: no company code
      {1800101221144.0, 0},   // sum 136, 136 mod 11 = 4; 1980-01-01
      {1800101221145.0, 1},   // wrong control digit
      {1801301221142.0, 1},   // month 13 (sum 145 -> 2)
      {7801301221143.0, 0},   // first digit 7: no date test (sum 157 -> 3)
      {1000229000005.0, 0},   // 29 February 2000 (sum 49 -> 5)
      {1010229000003.0, 1},   // 29 February 2001 (sum 58 -> 3)
      {18547290.5, 1},        // not a whole number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(val_CF(c.code), c.want);
  }
}

// The result is a set of bits: 1 for the first digit, 2 for the control digit, 4 for the month, 8
// for the day and 0x10 for no code at all. Month 13 with a wrong control digit gives 4 + 2 = 6,
// while a first digit of 7 skips the date and leaves only 2.
TEST(FiscalCode, PersonalCodeCheckTellsWhichTestsFailed) {
  struct Case {
    double code;
    uint8_t want;
  } const cases[] = {
      {0, 5},                  // first digit 0, month 00; the control 0 matches
      {1800101221144.0, 0},
      {1801301221142.0, 4},
      {1801301221141.0, 6},
      {1010229000003.0, 8},
      {7801301221143.0, 0},
      {7801301221144.0, 2},
      {-1, 0x10},              // not a code
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(val_CNP(c.code), c.want);
  }
}

}  // namespace
