// The one XML writer of the suite: the escaping every text goes through and
// the buffered line writer every declaration is written with.
#include "toolkit/xml_writer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp852.h"
#include "platform/fileio.h"
#include "toolkit/account_code.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"

namespace {

// Entity of each byte (null for none), and whether it is plain ASCII
// written as it is.
struct EntityTable {
  const char* entity[256] = {};
  uint8_t length[256] = {};
  bool plain[256] = {};  // ASCII written as it is
  constexpr EntityTable() {
    for (unsigned c = 0; c < 0x80; ++c) plain[c] = true;
    set('&', "&amp;");
    set('<', "&lt;");
    set('>', "&gt;");
    set('"', "&quot;");
    set('\'', "&apos;");
    // Control characters other than tab, LF and CR are not allowed in
    // XML 1.0, even as references: a damaged field's ones become blanks.
    for (unsigned c = 0; c < 32; ++c)
      if (c != '\t' && c != '\n' && c != '\r') set(static_cast<unsigned char>(c), " ");
  }
  constexpr void set(unsigned char c, const char* e) {
    entity[c] = e;
    plain[c] = false;
    uint8_t n = 0;
    while (e[n]) ++n;
    length[c] = n;
  }
};
constexpr EntityTable kEntities;

}  // namespace

uint16_t ghilimez(const char* src, uint8_t n, char* dst, EscapeBits bits) {
  std::memset(dst, ' ', n);
  uint8_t mask = bits == EscapeBits::seven ? 0x7F : 0xFF;
  uint16_t m = 0;
  for (unsigned i = 0; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(src[i]) & mask;
    if (const char* e = kEntities.entity[c]) {
      std::memcpy(dst + m, e, kEntities.length[c]);
      m = static_cast<uint16_t>(m + kEntities.length[c]);
    } else {
      dst[m++] = static_cast<char>(c);
    }
  }
  dst[m] = '\0';
  return m;
}

std::string ghilimez_text(std::string_view text, EscapeBits bits) {
  std::string out;
  char room[kGhilimezMax];
  for (size_t at = 0; at < text.size(); at += 255) {
    size_t n = std::min<size_t>(255, text.size() - at);
    out.append(room, ghilimez(text.data() + at, static_cast<uint8_t>(n), room, bits));
  }
  return out;
}

namespace {
bool xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string_view xml_value(const char* field, size_t width) {
  size_t end = strnlen(field, width);
  // The blanks that pad a field, eight at a time first.
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  for (uint64_t w; end >= 8; end -= 8) {
    std::memcpy(&w, field + end - 8, 8);
    if (w != kBlanks) break;
  }
  size_t begin = 0;
  while (begin < end && xml_space(field[begin])) ++begin;
  while (end > begin && xml_space(field[end - 1])) --end;
  return {field + begin, end - begin};
}

uint16_t ghilimez_value(const char* field, uint8_t width, char* dst, EscapeBits bits) {
  std::string_view v = xml_value(field, width);
  return ghilimez(v.data(), static_cast<uint8_t>(v.size()), dst, bits);
}

// ---- XML line writer ----


XmlWriter::~XmlWriter() {
  // A declaration not closed is put back at exit, never completed.
  if (handle_ < 0 || plat::is_output(handle_)) return;
  plat::write_fully(handle_, buf_.data(), used_);
}

void XmlWriter::attach(int handle) {
  if (handle_ >= 0) flush();
  // Not zero-filled: every byte is written before it is handed on.
  if (buf_.empty()) buf_.resize(kCapacity);
  handle_ = handle;
  used_ = 0;
  // Where the handle writes next; blocks are counted from the start of
  // what is written where that cannot be told (a pipe, the terminal).
  const int64_t at = plat::write_position(handle);
  offset_ = at > 0 ? static_cast<uint64_t>(at) : 0;
  ++handed_on_;
  last_length_ = 0;
}

void XmlWriter::copy_long(char* d, const char* s, size_t n) { std::memcpy(d, s, n); }

void XmlWriter::put(const char* p, size_t n) {
  if (n > kCapacity - used_) {
    if (n > kBufferSize) {
      flush();
      hand_on(p, n);
      return;
    }
    make_room();
  }
  std::memcpy(buf_.data() + used_, p, n);
  used_ += n;
}

uint32_t XmlWriter::line(const char* text, size_t n) {
  assert(handle_ >= 0);
  last_length_ = static_cast<uint32_t>(put_converted(text, n) + 2);
  raw(std::string_view("\r\n", 2));
  return last_length_;
}

uint32_t XmlWriter::line(const char* text) { return line(text, std::strlen(text)); }

void XmlWriter::write(const void* bytes, size_t n) {
  assert(handle_ >= 0);
  put(static_cast<const char*>(bytes), n);
}

void XmlWriter::flush() {
  if (handle_ < 0 || used_ == 0) return;
  // Emptied first: after a failed write the program ends, and the bytes
  // must not go out a second time from the destructor.
  size_t n = used_;
  used_ = 0;
  hand_on(buf_.data(), n);
}

void XmlWriter::hand_on(const char* p, size_t n) {
  ++handed_on_;
  write_all(handle_, p, n);
  offset_ += n;
}

void XmlWriter::make_room() {
  // Called when a piece of at most kBufferSize does not fit: more than a
  // block is buffered, so something goes out.
  const size_t keep = static_cast<size_t>((offset_ + used_) % kBlock);
  if (keep >= used_) return flush();
  const size_t n = used_ - keep;
  // Emptied first, as in flush.
  used_ = 0;
  hand_on(buf_.data(), n);
  std::memmove(buf_.data(), buf_.data() + n, keep);
  used_ = keep;
}

void XmlWriter::close() {
  if (handle_ < 0) return;
  flush();
  int h = handle_;
  handle_ = -1;
  CLOSE(h);
}

namespace {

// "00" to "99": two digits a division.
constexpr struct TwoDigits {
  char pairs[200] = {};
  constexpr TwoDigits() {
    for (int i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
} kTwoDigits;

// The decimal digits of v written backwards, ending just before end;
// returns where they start.
char* digits_before(char* end, uint64_t v) {
  while (v >= 100) {
    end -= 2;
    std::memcpy(end, kTwoDigits.pairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, kTwoDigits.pairs + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// How many decimal digits v has (1 for 0).
size_t decimal_digits(uint64_t v) {
  static constexpr uint64_t kPowers[20] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};
  // log10(2) as 1233 / 4096 gives the count from the bits, or one too many.
  // Taken as 1, 0 has the one digit of 1.
  const uint64_t w = v | 1;
  const size_t guess = static_cast<size_t>(std::bit_width(w) * 1233) >> 12;
  return guess + (w >= kPowers[guess] ? 1 : 0);
}

// v in decimal with leading zeros up to width ("%0*llu"), width at most
// kNumberRoom, into out (kNumberRoom bytes); returns the length.
size_t padded_number(uint64_t v, size_t width, char* out) {
  assert(width <= kNumberRoom);
  const size_t digits = decimal_digits(v);
  const size_t n = std::max(width, digits);
  // Zeros in every place, then the digits over the last ones: one store
  // of a known length rather than a call for the few zeros.
  std::memcpy(out, "00000000000000000000", kNumberRoom);
  digits_before(out + n, v);
  return n;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

}  // namespace

size_t XmlWriter::put_converted(const char* p, size_t n) {
  // Each byte takes at most three of UTF-8: a text of more than a third of
  // the buffer goes in pieces.
  constexpr size_t kPiece = kBufferSize / 3;
  size_t written = 0;
  for (size_t at = 0; at < n; at += kPiece) {
    const size_t k = std::min(kPiece, n - at);
    char* const start = room(3 * k);
    char* out = start;
    const char* q = p + at;
    const char* const end = q + k;
    // Eight ASCII bytes at a time, as they are.
    for (uint64_t w; end - q >= 8; q += 8, out += 8) {
      std::memcpy(&w, q, 8);
      if (w & kHighBits) break;
      std::memcpy(out, &w, 8);
    }
    for (; q < end; ++q) {
      uint8_t c = static_cast<uint8_t>(*q);
      if (c < 0x80)
        *out++ = static_cast<char>(c);
      else
        out += plat::cp852_to_utf8(c, out);
    }
    written += static_cast<size_t>(out - start);
    used_ = static_cast<size_t>(out - buf_.data());
  }
  return written;
}

char* escape_utf8(std::string_view cp852, char* out) {
  for (const char c852 : cp852) {
    const uint8_t c = static_cast<uint8_t>(c852);
    if (kEntities.plain[c]) {
      *out++ = c852;
    } else if (const char* e = kEntities.entity[c]) {
      std::memcpy(out, e, kEntities.length[c]);
      out += kEntities.length[c];
    } else {
      out += plat::cp852_to_utf8(c, out);
    }
  }
  return out;
}

XmlWriter& XmlWriter::escaped(std::string_view cp852) {
  constexpr size_t kPiece = kBufferSize / 6;
  for (size_t at = 0; at < cp852.size(); at += kPiece) {
    const std::string_view piece = cp852.substr(at, kPiece);
    used_ = static_cast<size_t>(escape_utf8(piece, room(6 * piece.size())) - buf_.data());
  }
  return *this;
}

XmlWriter& XmlWriter::number(uint64_t v, int width) {
  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  if (w > kNumberRoom) {
    for (size_t k = decimal_digits(v); k < w; ++k) raw('0');
    return number(v);
  }
  // The digits and their padding straight into the buffer, at their place.
  used_ += padded_number(v, w, room(kNumberRoom));
  return *this;
}

size_t format_uint(uint64_t v, char* out) { return padded_number(v, 0, out); }
size_t format_padded_uint(uint64_t v, size_t width, char* out) { return padded_number(v, width, out); }

size_t format_date(unsigned year, unsigned month, unsigned day, char* out) {
  if (year > 9999 || month > 99 || day > 99) {
    // Each part at most ten digits, each written with room for twenty.
    char part[kNumberRoom];
    size_t n = 0;
    for (auto [v, width] : {std::pair{year, 4u}, {month, 2u}, {day, 2u}}) {
      if (n > 0) out[n++] = '-';
      const size_t k = padded_number(v, width, part);
      std::memcpy(out + n, part, k);
      n += k;
    }
    return n;
  }
  std::memcpy(out, kTwoDigits.pairs + 2 * (year / 100), 2);
  std::memcpy(out + 2, kTwoDigits.pairs + 2 * (year % 100), 2);
  out[4] = '-';
  std::memcpy(out + 5, kTwoDigits.pairs + 2 * month, 2);
  out[7] = '-';
  std::memcpy(out + 8, kTwoDigits.pairs + 2 * day, 2);
  return 10;
}

XmlWriter& XmlWriter::date(unsigned year, unsigned month, unsigned day) {
  used_ += format_date(year, month, day, room(kDateRoom));
  return *this;
}

XmlWriter& XmlWriter::amount(double lei) {
  char* out = room(kAmountRoom);
  used_ += fixed_two(lei, out);
  return *this;
}

XmlWriter& XmlWriter::hundredths(double h) {
  char* out = room(kAmountRoom);
  used_ += format_amount(h, out);
  return *this;
}

std::string_view account_symbol(uint32_t code, char (&symbol)[10]) {
  despachetez_cont(code, symbol);
  size_t from = 0, to = 9;
  while (from < to && symbol[from] == ' ') ++from;
  while (to > from && symbol[to - 1] == ' ') --to;
  return {symbol + from, to - from};
}

XmlWriter& XmlWriter::account(uint32_t code) {
  char symbol[10];
  const std::string_view text = account_symbol(code, symbol);
  char* out = room(9);
  std::memcpy(out, text.data(), text.size());
  used_ += text.size();
  return *this;
}

XmlWriter& XmlWriter::element(std::string_view prefix, std::string_view tag, std::string_view value) {
  size_t start = 0, n = value.size();
  while (start < n && value[start] == ' ') ++start;
  while (n > start && value[n - 1] == ' ') --n;
  return open_tag(prefix, tag).text(value.data() + start, n - start).close_tag(tag);
}

// ---- amounts ----

bool plain_hundredths(double h) {
  // Whole: below 1e15 a double is whole when it survives the trip through
  // a 64-bit integer (the C library's floor is a call).
  return std::fabs(h) < 1e15 && static_cast<double>(static_cast<int64_t>(h)) == h && !(h == 0 && std::signbit(h));
}

size_t format_amount(double h, char* out) {
  if (plain_hundredths(h)) {
    // h / 100 of a whole h below 1e15 is within a thousandth of a cent of
    // h's own two decimals, so "%.2f" prints exactly these digits.
    // Written in place: the sign, the lei, the point, the two decimals.
    const bool negative = h < 0;
    const uint64_t u = static_cast<uint64_t>(negative ? -h : h);
    char* p = out;
    if (negative) *p++ = '-';
    p += decimal_digits(u / 100);
    digits_before(p, u / 100);
    *p++ = '.';
    std::memcpy(p, kTwoDigits.pairs + 2 * (u % 100), 2);
    p[2] = '\0';
    return static_cast<size_t>(p + 2 - out);
  }
  return static_cast<size_t>(std::snprintf(out, kAmountRoom, "%.2f", h / 100));
}

size_t fixed_two(double lei, char* out) {
  // An amount in lei that is a quotient of whole hundredths h / 100
  // exactly goes through format_amount; any other through the
  // locale-free conversion, which gives the digits "%.2f" gives.
  const double h = std::round(lei * 100);
  if (h / 100 == lei) return format_amount(h, out);
  auto r = std::to_chars(out, out + kAmountRoom - 1, lei, std::chars_format::fixed, 2);
  *r.ptr = '\0';
  return static_cast<size_t>(r.ptr - out);
}

// ---- formatted lines ----

uint32_t sc() { return xml_out.line(man); }

uint32_t xml_vline(const char* prefix, size_t n, const char* fmt, va_list ap) {
  va_list measure, again;
  va_copy(measure, ap);
  va_copy(again, ap);
  uint32_t written = 0;
  int more = -1;
  if (n < sizeof man) {
    std::memmove(man, prefix, n);
    more = std::vsnprintf(man + n, sizeof man - n, fmt, measure);
  }
  va_end(measure);
  if (more >= 0 && static_cast<size_t>(more) < sizeof man - n) {
    written = xml_out.line(man, n + static_cast<size_t>(more));
  } else {
    // Longer than man: measured, then formatted into a buffer of its size.
    va_list size;
    va_copy(size, again);
    more = std::vsnprintf(nullptr, 0, fmt, size);
    va_end(size);
    assert(more >= 0);
    std::string whole(prefix, n);
    whole.resize(n + static_cast<size_t>(more) + 1);
    std::vsnprintf(whole.data() + n, static_cast<size_t>(more) + 1, fmt, again);
    written = xml_out.line(whole.data(), n + static_cast<size_t>(more));
  }
  va_end(again);
  return written;
}

uint32_t xml_printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  uint32_t written = xml_vline("", 0, fmt, ap);
  va_end(ap);
  return written;
}
