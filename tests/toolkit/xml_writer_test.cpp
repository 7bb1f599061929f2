// The escaping of XML text and the buffered line writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "tests/harness/harness.h"
#include "toolkit/account_code.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"

namespace {

using namespace harness;

fs::path probe() { return testbin_dir() / "listing_probe"; }
const std::string kParams = "DEMO0126001C:\\D\\";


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
      // Control characters XML 1.0 does not allow become blanks; tab, LF
      // and CR stay.
      {std::string("A\x01" "B\x1F" "C\0D", 7), 7, EscapeBits::all, "A B C D"},
      {"\x1B[1m<", 5, EscapeBits::all, " [1m&lt;"},
      {"A\tB\nC\rD", 7, EscapeBits::all, "A\tB\nC\rD"},
      {"\x81\x9F", 2, EscapeBits::seven, "  "},  // control characters once the top bit is dropped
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

TEST_F(XmlFile, ScWritesManWithCrLf) {
  xml_out.attach(create());
  man[0] = '\0';
  EXPECT_EQ(sc(), 2u);
  std::strcpy(man, "<a>1</a>");
  EXPECT_EQ(sc(), 10u);
  EXPECT_EQ(xml_out.last_length(), 10u);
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
    text.assign(static_cast<size_t>(997 + i % 13), static_cast<char>('a' + i % 26));
    w.line(text.c_str());
    want += text + "\r\n";
    if (i % 100 == 0) {
      w.write("<!-- raw -->", 12);
      want += "<!-- raw -->";
    }
  }
  std::string huge(XmlWriter::kBufferSize + 5, 'z');
  w.line(huge.c_str());
  want += huge + "\r\n";
  w.close();
  EXPECT_EQ(contents(), want);
}

// A file appended to goes out in pieces that end on the file's block
// boundaries, whatever length it had: every byte still arrives once and in
// order, for a file of any length, lines that cross the edges and pieces
// longer than the buffer.
TEST_F(XmlFile, AFileAppendedToFromAnyLengthGetsEveryByteInOrder) {
  for (size_t had : {size_t{0}, size_t{1}, XmlWriter::kBlock - 1, XmlWriter::kBlock + 17, size_t{300001}}) {
    SCOPED_TRACE(had);
    write_file(path(), std::string(had, 'h'));
    XmlWriter w;
    w.attach(OPEN(path().c_str(), kModeAppend));
    std::string want(had, 'h');
    for (int i = 0; want.size() < had + 3 * XmlWriter::kCapacity; ++i) {
      const std::string text(static_cast<size_t>(61 + i % 997), static_cast<char>('a' + i % 26));
      w.fixed_line("  ", text);
      want += "  " + text + "\r\n";
      if (i % 400 == 0) {
        const std::string bytes(XmlWriter::kBufferSize + static_cast<size_t>(i % 7), 'b');
        w.write(bytes.data(), bytes.size());
        want += bytes;
      }
    }
    w.close();
    EXPECT_EQ(contents(), want);
  }
}

TEST_F(XmlFile, AFormattedLineIsNeverCut) {
  // Shorter than the scratch line, as long as it, and far longer: each
  // goes out whole, its prefix first.
  for (size_t n : {size_t{10}, sizeof man - 8, sizeof man, 3 * sizeof man + 7}) {
    SCOPED_TRACE(n);
    xml_out.attach(create());
    std::string value(n, 'v');
    xml_printf("<a>%s</a>", value.c_str());
    xml_out.close();
    EXPECT_EQ(contents(), "<a>" + value + "</a>\r\n");
  }
}

TEST_F(XmlFile, AFormattedLineKeepsItsPrefixWhateverItsLength) {
  xml_out.attach(create());
  std::string value(2 * sizeof man, 'w');
  auto put = [](const char* prefix, size_t n, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    uint32_t written = xml_vline(prefix, n, fmt, ap);
    va_end(ap);
    return written;
  };
  EXPECT_EQ(put(" \t", 2, "<b>%s</b>", value.c_str()), 2 + 7 + value.size() + 2);
  EXPECT_EQ(put(" \t", 2, "<c>%d</c>", 5), 2u + 8 + 2);
  xml_out.close();
  EXPECT_EQ(contents(), " \t<b>" + value + "</b>\r\n \t<c>5</c>\r\n");
}

// Every file's text goes out as UTF-8, whatever its prolog names; the
// prolog itself is written as given.
TEST_F(XmlFile, EveryFileGetsItsCodePage852TextAsUtf8) {
  const std::string utf8 = "\xC3\x81\xC4\x82 \xE2\x94\x80";  // Á Ă ─
  const char* const prologs[] = {
      "<?xml version='1.0' encoding='UTF-8'?>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
      "<?xml version='1.0'?>",
      "<?xml version='1.0' encoding='ISO-8859-2'?>",
      "<?xml version='1.0' encoding='UTF-8",  // cut before its closing quote
      "<n>no prolog</n>",
  };
  for (const char* prolog : prologs) {
    SCOPED_TRACE(prolog);
    XmlWriter w;
    w.attach(create());
    w.line(prolog);
    uint32_t n = w.line("<n>\xB5\xC6 \xC4</n>");
    EXPECT_EQ(n, 7 + utf8.size() + 2);
    w.close();
    EXPECT_EQ(contents(), std::string(prolog) + "\r\n<n>" + utf8 + "</n>\r\n");
  }
}

// The Romanian letters of code page 852, each as its two UTF-8 bytes.
TEST_F(XmlFile, RomanianLettersBecomeUtf8) {
  XmlWriter w;
  w.attach(create());
  // ă â î ş ţ Ă Â Î Ş Ţ in code page 852.
  w.line("\xC7\x83\x8C\xAD\xEE\xC6\xB6\xD7\xB8\xDD");
  w.close();
  EXPECT_EQ(contents(),
            "\xC4\x83\xC3\xA2\xC3\xAE\xC5\x9F\xC5\xA3\xC4\x82\xC3\x82\xC3\x8E\xC5\x9E\xC5\xA2\r\n");
}

// The values the D406 writers append straight into the buffer, each
// against what the C library's formatting (or the rule) gives.
TEST_F(XmlFile, AppendedValuesAreWhatPrintfWouldWrite) {
  struct Case {
    const char* name;
    std::function<void(XmlWriter&)> append;
    std::string want;
  };
  auto printed = [](const char* fmt, double v) {
    char text[400];
    std::snprintf(text, sizeof text, fmt, v);
    return std::string(text);
  };
  const Case cases[] = {
      {"number 0", [](XmlWriter& w) { w.number(0); }, "0"},
      {"number 1234567", [](XmlWriter& w) { w.number(1234567); }, "1234567"},
      {"number widest", [](XmlWriter& w) { w.number(UINT64_MAX); }, "18446744073709551615"},
      {"number padded", [](XmlWriter& w) { w.number(7, 2); }, "07"},
      {"number wider than its padding", [](XmlWriter& w) { w.number(123, 2); }, "123"},
      // Each side of a change in the count of digits.
      {"number 9", [](XmlWriter& w) { w.number(9); }, "9"},
      {"number 10", [](XmlWriter& w) { w.number(10); }, "10"},
      {"number 99", [](XmlWriter& w) { w.number(99); }, "99"},
      {"number 100", [](XmlWriter& w) { w.number(100); }, "100"},
      {"number 1023", [](XmlWriter& w) { w.number(1023); }, "1023"},
      {"number 1024", [](XmlWriter& w) { w.number(1024); }, "1024"},
      {"number 2^32", [](XmlWriter& w) { w.number(4294967296ull); }, "4294967296"},
      {"number 10^18 - 1", [](XmlWriter& w) { w.number(999999999999999999ull); }, "999999999999999999"},
      {"number 10^18", [](XmlWriter& w) { w.number(1000000000000000000ull); }, "1000000000000000000"},
      {"number 10^19 - 1", [](XmlWriter& w) { w.number(9999999999999999999ull); }, "9999999999999999999"},
      {"number 10^19", [](XmlWriter& w) { w.number(10000000000000000000ull); }, "10000000000000000000"},
      {"number padded to twenty", [](XmlWriter& w) { w.number(42, 20); }, "00000000000000000042"},
      {"number padded past twenty", [](XmlWriter& w) { w.number(42, 23); }, "00000000000000000000042"},
      {"number padded, then more", [](XmlWriter& w) { w.number(5, 4).raw('-').number(0, 2); }, "0005-00"},
      {"date", [](XmlWriter& w) { w.date(2026, 1, 9); }, "2026-01-09"},
      {"date of a short year", [](XmlWriter& w) { w.date(5, 3, 4); }, "0005-03-04"},
      {"date past four digits", [](XmlWriter& w) { w.date(12345, 123, 7); }, "12345-123-07"},
      {"amount 0", [](XmlWriter& w) { w.amount(0); }, "0.00"},
      {"amount -0", [](XmlWriter& w) { w.amount(-0.0); }, printed("%.2f", -0.0)},
      {"amount whole hundredths", [](XmlWriter& w) { w.amount(-1234.05); }, "-1234.05"},
      {"amount between hundredths", [](XmlWriter& w) { w.amount(2.675); }, printed("%.2f", 2.675)},
      {"amount huge", [](XmlWriter& w) { w.amount(1e300); }, printed("%.2f", 1e300)},
      {"hundredths", [](XmlWriter& w) { w.hundredths(123456789); }, "1234567.89"},
      {"hundredths below a unit", [](XmlWriter& w) { w.hundredths(-5); }, "-0.05"},
      {"hundredths not whole", [](XmlWriter& w) { w.hundredths(12345.5); }, printed("%.2f", 12345.5 / 100)},
      {"hundredths past 1e15", [](XmlWriter& w) { w.hundredths(4e18); }, printed("%.2f", 4e18 / 100)},
      {"hundredths 99", [](XmlWriter& w) { w.hundredths(99); }, "0.99"},
      {"hundredths 100", [](XmlWriter& w) { w.hundredths(100); }, "1.00"},
      {"hundredths -1000", [](XmlWriter& w) { w.hundredths(-1000); }, "-10.00"},
      {"hundredths 99999", [](XmlWriter& w) { w.hundredths(99999); }, "999.99"},
      {"hundredths just below 1e15", [](XmlWriter& w) { w.hundredths(999999999999999); }, "9999999999999.99"},
      {"hundredths -0", [](XmlWriter& w) { w.hundredths(-0.0); }, printed("%.2f", -0.0)},
      {"account", [](XmlWriter& w) { w.account(impachetez_cont("4111")); }, "4111"},
      {"account of nine places", [](XmlWriter& w) { w.account(impachetez_cont("462123456")); }, "462123456"},
      {"account with blanks before", [](XmlWriter& w) { w.account(impachetez_cont("  401")); }, "401"},
      {"account none", [](XmlWriter& w) { w.account(0); }, ""},
      // Code page 852 to UTF-8 on either side of eight ASCII bytes.
      {"text", [](XmlWriter& w) { w.text("ABCDEFGH\xB8TEFAN \xC6" "ABCDEFGHI"); },
       "ABCDEFGH\xC5\x9ETEFAN \xC4\x82" "ABCDEFGHI"},
      {"element trims blanks", [](XmlWriter& w) { w.element("  ", "Name", "  A&amp;\xB8  "); },
       "  <Name>A&amp;\xC5\x9E</Name>\r\n"},
      {"element empty", [](XmlWriter& w) { w.element(" ", "City", "   "); }, " <City></City>\r\n"},
      // Escaped and converted in one pass, as ghilimez and text would.
      {"escaped", [](XmlWriter& w) { w.escaped("A&B <C> \"D\" 'E' \xB8\x01\t"); },
       "A&amp;B &lt;C&gt; &quot;D&quot; &apos;E&apos; \xC5\x9E \t"},
      {"escaped longer than the buffer", [](XmlWriter& w) { w.escaped(std::string(XmlWriter::kBufferSize, '>')); },
       [] {
         std::string want;
         for (size_t i = 0; i < XmlWriter::kBufferSize; ++i) want += "&gt;";
         return want;
       }()},
      {"value of a field", [](XmlWriter& w) { w.value("  SC A&B \xC6\0xx", 12); }, "SC A&amp;B \xC4\x82"},
      {"value of a blank field", [](XmlWriter& w) { w.value("     ", 5); }, ""},
      {"value padded past eight blanks", [](XmlWriter& w) { w.value("ZALAU                         ", 30); }, "ZALAU"},
      {"value of eight letters padded", [](XmlWriter& w) { w.value("ABCDEFGH        ", 16); }, "ABCDEFGH"},
      {"value of a long blank field", [](XmlWriter& w) { w.value("                        ", 24); }, ""},
      {"value with a tab among its padding", [](XmlWriter& w) { w.value(" A B\t          \t        ", 24); }, "A B"},
      {"value with blanks inside", [](XmlWriter& w) { w.value("A         B       ", 18); }, "A         B"},
      {"lines", [](XmlWriter& w) { w.fixed_line(" \t", "<a>").number_element("", "N", 42).amount_element("", "S", 1.5); },
       " \t<a>\r\n<N>42</N>\r\n<S>1.50</S>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlWriter w;
    w.attach(create());
    c.append(w);
    w.close();
    EXPECT_EQ(contents(), c.want);
  }
}

// A character to escape or convert is found wherever it stands among
// eight plain bytes taken at a time.
TEST_F(XmlFile, EscapedFindsEveryCharacterAtEveryPlace) {
  const std::pair<char, std::string> cases[] = {
      {'&', "&amp;"}, {'<', "&lt;"},       {'>', "&gt;"},      {'"', "&quot;"}, {'\'', "&apos;"},
      {'\x01', " "},  {'\x1F', " "},        {'\t', "\t"},       {'\x7F', "\x7F"},  {'\xB8', "\xC5\x9E"},
      {'\x80', "\xC3\x87"}, {' ', " "},
  };
  for (const auto& [c, want] : cases) {
    for (size_t at = 0; at < 19; ++at) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(static_cast<unsigned char>(c)) << " at " << at);
      std::string text(19, 'A');
      text[at] = c;
      XmlWriter w;
      w.attach(create());
      w.escaped(text);
      w.close();
      EXPECT_EQ(contents(), std::string(at, 'A') + want + std::string(18 - at, 'A'));
    }
  }
}

// Values appended across the buffer's edge, and pieces longer than the
// whole buffer, reach the file whole and in order.
TEST_F(XmlFile, AppendedPiecesOfAnyLengthCrossTheBufferEdge) {
  XmlWriter w;
  w.attach(create());
  std::string want;
  for (int i = 0; want.size() < 3 * XmlWriter::kBufferSize; ++i) {
    w.fixed_line("    ", "<Line>").number(static_cast<uint64_t>(i) * 7919).raw(' ').date(2026, 12, 31).raw(' ');
    w.hundredths(i * 101.0).raw(' ').text("\xB8\xC6 x").eol();
    char text[96];
    std::snprintf(text, sizeof text, "%llu 2026-12-31 %.2f ", static_cast<unsigned long long>(i) * 7919, i * 101.0 / 100);
    want += std::string("    <Line>\r\n") + text + "\xC5\x9E\xC4\x82 x\r\n";
  }
  // A text and raw bytes each longer than the buffer, in one line.
  const std::string letters(XmlWriter::kBufferSize + 7, '\xB8');
  std::string utf8;
  for (size_t i = 0; i < letters.size(); ++i) utf8 += "\xC5\x9E";
  const std::string bytes(XmlWriter::kBufferSize + 3, 'b');
  w.raw("<Long>").text(letters).raw(bytes).raw("</Long>").eol();
  want += "<Long>" + utf8 + bytes + "</Long>\r\n";
  w.close();
  EXPECT_EQ(contents(), want);
}

// A block written again is the block's bytes each time; `write` runs only
// while the block is empty (the first time, and after the caller empties
// it).
TEST_F(XmlFile, RepeatedBlockIsFormattedOnceAndWrittenAgain) {
  XmlWriter w;
  w.attach(create());
  std::string block;
  int formatted = 0;
  auto lines = [&](XmlWriter& o) {
    ++formatted;
    o.element("  ", "City", " Bra\x8Cov ").number_element("  ", "N", 7);
  };
  const std::string want = "  <City>Bra\xC3\xAEov</City>\r\n  <N>7</N>\r\n";
  w.repeated(block, lines).raw("x").repeated(block, lines);
  EXPECT_EQ(formatted, 1);
  EXPECT_EQ(block, want);
  block.clear();
  w.repeated(block, lines);
  EXPECT_EQ(formatted, 2);
  w.close();
  EXPECT_EQ(contents(), want + "x" + want + want);
}

// A block whose first writing crosses the buffer's edge is not kept (its
// bytes went out in two pieces): it is written anew the next time, and the
// file holds every writing whole and in order.
TEST_F(XmlFile, RepeatedBlockAcrossTheBufferEdgeIsWrittenAnew) {
  XmlWriter w;
  w.attach(create());
  const std::string line(100, 'a');
  std::string block, want;
  int formatted = 0;
  auto lines = [&](XmlWriter& o) {
    ++formatted;
    for (int i = 0; i < 3; ++i) o.fixed_line("", line);
  };
  const std::string block_text = (line + "\r\n") + (line + "\r\n") + (line + "\r\n");
  // Up to 50 bytes short of the edge: the block's 306 bytes cross it.
  const std::string fill(XmlWriter::kCapacity - 50, 'f');
  w.raw(fill).repeated(block, lines);
  want += fill + block_text;
  EXPECT_EQ(formatted, 1);
  EXPECT_TRUE(block.empty());
  for (int i = 0; i < 3; ++i) {
    w.repeated(block, lines);
    want += block_text;
  }
  EXPECT_EQ(formatted, 2);
  EXPECT_EQ(block, block_text);
  w.close();
  EXPECT_EQ(contents(), want);
}

// Lines kept for a key stay while the same key is asked for, and are
// emptied (to be written anew) when another one is.
TEST(KeptLines, EmptiedForAnotherKey) {
  KeptLines<std::pair<int, int>> kept;
  EXPECT_TRUE(kept.of({1, 2}).empty());
  kept.of({1, 2}) = "<a/>";
  EXPECT_EQ(kept.of({1, 2}), "<a/>");
  EXPECT_TRUE(kept.of({1, 3}).empty());
  kept.of({1, 3}) = "<b/>";
  EXPECT_TRUE(kept.of({1, 2}).empty());
}

TEST(XmlWriterEndToEnd, AFailedWriteEndsWithTheDiskMessage) {
  Sandbox sb;
  sb.set_env("PROBE", "out.xml|1000|2000");
  harness::Run r = sb.run(probe(), {"xml", kParams}, "k");
  EXPECT_EQ(r.exit_code, 1);
  std::string t = r.last().text();
  EXPECT_NE(t.find("EROARE de SCRIERE pe DISC sau DISC PLIN"), std::string::npos) << t;
  EXPECT_EQ(t.find("written"), std::string::npos) << t;
}

TEST(XmlWriterEndToEnd, LinesReachTheFileWhenTheWriterCloses) {
  Sandbox sb;
  sb.set_env("PROBE", "out.xml|100000|2");
  harness::Run r = sb.run(probe(), {"xml", kParams});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read_file(sb.work_dir() / "out.xml"), "<Line>000000</Line>\r\n<Line>000001</Line>\r\n");
}

}  // namespace
