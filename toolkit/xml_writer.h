// The one XML writer of the suite: the escaping every text goes through and
// the buffered line writer every declaration is written with.
#pragma once
#include <cassert>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/globals.h"
#include "toolkit/large_blocks.h"

// Which bits of each source byte are kept: all (code page 852 text), or the
// low seven (the variant that drops diacritics to plain ASCII).
enum class EscapeBits { all, seven };

// Room dst needs for the escape of n source characters: each may become a
// six-character entity; one more for the NUL.
constexpr size_t ghilimez_room(size_t n) { return 6 * n + 1; }
constexpr size_t kGhilimezMax = ghilimez_room(255);

// dst = the first n characters of src with '&', '<', '>', '"' and '\''
// written as their entities and every control character other than tab,
// LF and CR (which XML 1.0 does not allow) as a blank, then NUL; returns the length written. The
// first n bytes of dst are blanked first, as callers that print n columns
// expect. Every entity is written whole, however long the result grows:
// cutting at n characters would drop an entity near the end of a field
// and leave a name short of its ampersand. Callers print the length
// returned and size dst with ghilimez_room.
uint16_t ghilimez(const char* src, uint8_t n, char* dst, EscapeBits bits = EscapeBits::all);

// The value of a fixed-width field as it goes into XML: its text up to the
// first NUL, without the blanks (and other XML white space) that pad it on
// either side. No element or attribute value begins or ends with a blank.
std::string_view xml_value(const char* field, size_t width);

// ghilimez of xml_value(field, width): the field trimmed, then escaped
// whole into dst (ghilimez_room(width) bytes); returns the length written.
uint16_t ghilimez_value(const char* field, uint8_t width, char* dst, EscapeBits bits = EscapeBits::all);

// The text escaped as ghilimez escapes it and as UTF-8 (the XmlWriter's
// conversion), in one pass, at out: room for ghilimez_room(size) bytes
// (an entity takes six, a converted byte three). Returns the end of what
// was written; no NUL.
char* escape_utf8(std::string_view cp852, char* out);

// The whole text escaped (any length, in pieces of 255): what a value
// built by the program (an address, the words of a name) goes through.
std::string ghilimez_text(std::string_view text, EscapeBits bits = EscapeBits::all);

// ---- amounts ----
// "%.2f" of hundredths / 100 into out (at least kAmountRoom bytes: any
// double), NUL-terminated; returns the length. Whole amounts below 1e15
// hundredths, which every ledger holds, are formatted without the C
// library, to the same digits.
inline constexpr size_t kAmountRoom = 320;
size_t format_amount(double hundredths, char* out);
// Whether format_amount writes the amount without the C library: whole
// hundredths below 1e15 (not -0). Their "%.2f" of hundredths * 0.01 is the
// same text, as the product is as near their own two decimals.
bool plain_hundredths(double hundredths);
// "%.2f" of an amount in lei into out (kAmountRoom bytes), without the C
// library's conversion where the amount is whole hundredths; returns the
// length.
size_t fixed_two(double lei, char* out);
// v in decimal ("%llu") into out (kNumberRoom bytes), not NUL-terminated;
// returns the length.
inline constexpr size_t kNumberRoom = 20;
size_t format_uint(uint64_t v, char* out);
// The same with leading zeros up to width ("%0*llu"), width at most
// kNumberRoom; returns the length.
size_t format_padded_uint(uint64_t v, size_t width, char* out);
// An account's symbol (a packed code) without the blanks of its nine
// characters, in `symbol`.
std::string_view account_symbol(uint32_t code, char (&symbol)[10]);
// "yyyy-mm-dd" of the numbers as they are ("%04u-%02u-%02u") into out
// (kDateRoom bytes), not NUL-terminated; returns the length.
inline constexpr size_t kDateRoom = 32;
size_t format_date(unsigned year, unsigned month, unsigned day, char* out);

// ---- XML line writer ----
// Lines of one XML file, written through a large buffer to a handle of the
// fail-fast file layer. A write that fails ends the program with the
// standard disk-write message when the buffer is flushed.
//
// Every XML file is UTF-8: the code page 852 text of the lines (every byte
// above 127) is converted on the way out, whatever the prolog says. The
// prologs stay as the system writes them; one that names no encoding means
// UTF-8 to every parser.
//
// Whatever goes to the handle while the writer holds it goes through the
// writer (write() for raw bytes), and the handle is closed with close():
// closing or seeking the handle behind the writer's back loses order.
class XmlWriter {
 public:
  // The most one piece may take; the buffer holds a block more, so that
  // what goes to the file ends on a block boundary (see make_room).
  static constexpr size_t kBufferSize = 256 * 1024;
  static constexpr size_t kBlock = 64 * 1024;
  static constexpr size_t kCapacity = kBufferSize + kBlock;

  XmlWriter() = default;
  // What is still buffered is written out, unchecked: the program is ending.
  ~XmlWriter();
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  // Starts writing to an open handle (OPEN/Open).
  void attach(int handle);
  bool attached() const { return handle_ >= 0; }
  int handle() const { return handle_; }
  // Always true: kept for callers that ask.
  bool utf8() const { return true; }

  // The text (code page 852) as UTF-8, then CR LF; returns the bytes of the
  // line as written.
  uint32_t line(const char* text, size_t n);
  uint32_t line(const char* text);
  // Bytes written as they are (already UTF-8), in order with the lines.
  void write(const void* bytes, size_t n);
  // Hands the buffer to the file layer.
  void flush();
  // flush, then CLOSE the handle.
  void close();

  // Length of the last line written, CR LF included (RCS, RCSX).
  uint32_t last_length() const { return last_length_; }

  // ---- values appended straight into the buffer ----
  // The hot writers (the D406 sections, the journal, the payments) build
  // their lines here piece by piece: constants as they are, numbers
  // without printf, code page 852 texts turned into UTF-8 on the way in.
  // Each piece finds room in the buffer, which is handed on when full, so
  // a line may span flushes and be of any length. Texts given to these
  // are escaped already (ghilimez).

  // Bytes as they are: ASCII, or UTF-8 made already.
  XmlWriter& raw(std::string_view bytes) {
    if (bytes.size() <= kCapacity - used_) {
      copy(buf_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return *this;
    }
    put(bytes.data(), bytes.size());
    return *this;
  }
  XmlWriter& raw(char c) {
    *room(1) = c;
    ++used_;
    return *this;
  }
  // A text in code page 852, as UTF-8.
  XmlWriter& text(const char* cp852, size_t n) {
    put_converted(cp852, n);
    return *this;
  }
  XmlWriter& text(std::string_view cp852) { return text(cp852.data(), cp852.size()); }
  // A code page 852 text escaped (ghilimez) and as UTF-8, in one pass:
  // what text() of its escape writes, for a text of any length.
  XmlWriter& escaped(std::string_view cp852);
  // escaped() of a fixed-width field's XML value (xml_value): what text()
  // of ghilimez_value writes.
  XmlWriter& value(const char* field, size_t width) { return escaped(xml_value(field, width)); }
  // A whole number in decimal, with leading zeros up to `width` ("%0*lu").
  XmlWriter& number(uint64_t v, int width = 0);
  // "yyyy-mm-dd" of the numbers as they are ("%04u-%02u-%02u").
  XmlWriter& date(unsigned year, unsigned month, unsigned day);
  // An amount in lei with two decimals, exactly as "%.2f" prints it.
  XmlWriter& amount(double lei);
  // An amount of hundredths as lei, as "%.2f" prints hundredths / 100.
  XmlWriter& hundredths(double h);
  // An account's symbol (a packed code) without the blanks of its nine
  // places.
  XmlWriter& account(uint32_t code);
  // The end of a line.
  XmlWriter& eol() { return raw(std::string_view("\r\n", 2)); }

  // prefix, "<tag>", the value (code page 852) without the blanks on
  // either side, "</tag>", the end of the line.
  XmlWriter& element(std::string_view prefix, std::string_view tag, std::string_view value);
  // The same with an ASCII value as it is. These four format the value
  // aside, then append the line as one run of pieces.
  [[gnu::always_inline]] XmlWriter& ascii_element(std::string_view prefix, std::string_view tag,
                                                  std::string_view value) {
    return joined(prefix, std::string_view("<", 1), tag, std::string_view(">", 1), value,
                  std::string_view("</", 2), tag, std::string_view(">\r\n", 3));
  }
  [[gnu::always_inline]] XmlWriter& number_element(std::string_view prefix, std::string_view tag, uint64_t v) {
    char text[kNumberRoom];
    return ascii_element(prefix, tag, {text, format_uint(v, text)});
  }
  [[gnu::always_inline]] XmlWriter& amount_element(std::string_view prefix, std::string_view tag, double lei) {
    char text[kAmountRoom];
    return ascii_element(prefix, tag, {text, fixed_two(lei, text)});
  }
  [[gnu::always_inline]] XmlWriter& date_element(std::string_view prefix, std::string_view tag, unsigned year,
                                                 unsigned month, unsigned day) {
    char text[kDateRoom];
    return ascii_element(prefix, tag, {text, format_date(year, month, day, text)});
  }
  // A line of prefix and ASCII text.
  [[gnu::always_inline]] XmlWriter& fixed_line(std::string_view prefix, std::string_view ascii) {
    return joined(prefix, ascii, std::string_view("\r\n", 2));
  }

  // ASCII pieces (string_views) one after another, with one look for
  // room: a run of constants and formatted values.
  // Always inlined: the lengths of constant pieces are then known where
  // they are copied.
  template <class... Pieces>
  [[gnu::always_inline]] XmlWriter& joined(Pieces... pieces) {
    const size_t n = (pieces.size() + ...);
    if (n > kCapacity - used_) return (raw(pieces), ...);
    char* out = buf_.data() + used_;
    ((copy(out, pieces.data(), pieces.size()), out += pieces.size()), ...);
    used_ += n;
    return *this;
  }

  // ---- a block written again ----
  // Lines that come out alike for many documents (a partner's address, a
  // destination's account and text) are formatted once: the bytes the
  // first writing appends are kept in `block`, and appended as they are
  // while `block` holds them. An empty `block` is written by `write`
  // (write(*this)) and then holds its bytes, unless the buffer was handed
  // on meanwhile (it stays empty, and the next call writes it anew). The
  // caller empties `block` when what the lines show changes.
  template <class Write>
  XmlWriter& repeated(std::string& block, Write&& write) {
    if (!block.empty()) return raw(block);
    const uint64_t handed_on = handed_on_;
    const size_t from = used_;
    write(*this);
    if (handed_on == handed_on_) block.assign(buf_.data() + from, used_ - from);
    return *this;
  }

 private:
  // Where the next n bytes (at most kBufferSize) go: the buffer is handed
  // on first when they do not fit.
  char* room(size_t n) {
    assert(handle_ >= 0 && n <= kBufferSize);
    if (kCapacity - used_ < n) make_room();
    return buf_.data() + used_;
  }
  // Hands on the buffer up to the last block boundary of the file and
  // keeps the rest (less than a block) at its start: a file written in
  // whole aligned blocks takes the file system less work per page than one
  // written in runs that end anywhere, as an appended file's would. Leaves
  // room for kBufferSize bytes.
  void make_room();
  // Writes `n` bytes to the handle and counts them into the file's offset.
  void hand_on(const char* p, size_t n);
  [[gnu::always_inline]] XmlWriter& open_tag(std::string_view prefix, std::string_view tag) {
    return joined(prefix, std::string_view("<", 1), tag, std::string_view(">", 1));
  }
  [[gnu::always_inline]] XmlWriter& close_tag(std::string_view tag) {
    return joined(std::string_view("</", 2), tag, std::string_view(">\r\n", 3));
  }
  // n bytes from s to d. Most pieces are a few dozen bytes: those are
  // copied here, in two overlapping words each way, rather than through a
  // call of the C library's copy.
  [[gnu::always_inline]] static void copy(char* d, const char* s, size_t n) {
    if (n > 32)
      copy_long(d, s, n);
    else if (n > 16)
      copy_ends<Word16>(d, s, n);
    else if (n >= 8)
      copy_ends<uint64_t>(d, s, n);
    else if (n >= 4)
      copy_ends<uint32_t>(d, s, n);
    else
      for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
  // n bytes (sizeof(W) to twice that) as the word at each end, read both
  // before either is written.
  struct Word16 {
    uint64_t w[2];
  };
  template <class W>
  [[gnu::always_inline]] static void copy_ends(char* d, const char* s, size_t n) {
    W a, b;
    std::memcpy(&a, s, sizeof a);
    std::memcpy(&b, s + n - sizeof b, sizeof b);
    std::memcpy(d, &a, sizeof a);
    std::memcpy(d + n - sizeof b, &b, sizeof b);
  }
  static void copy_long(char* d, const char* s, size_t n);
  void put(const char* p, size_t n);
  // The code page 852 text as UTF-8; returns the bytes written.
  size_t put_converted(const char* p, size_t n);

  int handle_ = -1;
  uint32_t last_length_ = 0;
  std::vector<char, NoFillAllocator<char>> buf_;  // in one large page
  size_t used_ = 0;
  uint64_t handed_on_ = 0;  // times the buffer's bytes went to the handle
  uint64_t offset_ = 0;     // where in the file the buffer's first byte goes
};


// The bytes of lines kept for one key at a time (a partner, a document),
// for XmlWriter::repeated: asked for another key, they are emptied first.
template <class Key>
class KeptLines {
 public:
  std::string& of(const Key& key) {
    if (!(key == key_)) {
      key_ = key;
      lines_.clear();
    }
    return lines_;
  }

 private:
  Key key_{};
  std::string lines_;
};

// Writes the line in the scratch line man with CR LF to xml_out; returns
// the bytes written.
uint32_t sc();

// Formats prefix (n bytes) and then fmt into a line and writes it with
// CR LF to xml_out, whole whatever its length: in man when it fits, else
// in a buffer of its own. No XML line is ever cut. Returns the bytes
// written.
uint32_t xml_vline(const char* prefix, size_t n, const char* fmt, va_list ap);
uint32_t xml_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
