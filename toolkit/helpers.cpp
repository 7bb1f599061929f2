// Account-code packing, clipboard, XML escaping and line writer,
// start-and-wait, fiscal-code checks.
#include "toolkit/helpers.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clipboard.h"
#include "platform/cp852.h"
#include "platform/outside.h"
#include "platform/process.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"

// ---- packed_account_code ----

uint32_t impachetez_cont(const char* symbol) {
  size_t len = std::strlen(symbol);
  uint32_t code = 0;
  for (size_t i = 0; i < 9; ++i) {
    code *= 11;
    // A character above '9' adds more than ten and spills into the next
    // digit, as the ledgers' own packing does; symbols are made of digits.
    if (i < len && static_cast<uint8_t>(symbol[i]) > '/') code += static_cast<uint8_t>(symbol[i]) - 47u;
  }
  return code;
}

void despachetez_cont(uint32_t code, char* out) {
  for (int i = 0; i < 9; ++i) {
    uint32_t digit = code % 11;
    out[8 - i] = digit > 0 ? static_cast<char>(digit + 47) : ' ';
    code /= 11;
  }
  out[9] = '\0';
}

namespace {

// The text clipb put on the clipboard last. The programs put the signing
// token's password there: it is taken off when the program ends.
std::string& placed_on_clipboard() {
  static std::string text;
  return text;
}

void take_off_clipboard() { plat::clipboard_clear(placed_on_clipboard()); }

}  // namespace

int clipb(const char* text) {
  // The text is made before the hook, so that it outlives the hook's run.
  static const bool at_end = (placed_on_clipboard(), std::atexit(take_off_clipboard) == 0);
  (void)at_end;
  std::string_view t(text, strnlen(text, 99));
  placed_on_clipboard().assign(t);
  plat::clipboard_write(t);
  return 0;
}

// ---- XML escaping ----

namespace {

// Entity of each byte, or null for a byte written as it is.
struct EntityTable {
  const char* entity[256] = {};
  uint8_t length[256] = {};
  constexpr EntityTable() {
    set('&', "&amp;");
    set('<', "&lt;");
    set('>', "&gt;");
    set('"', "&quot;");
    set('\'', "&apos;");
  }
  constexpr void set(unsigned char c, const char* e) {
    entity[c] = e;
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

// ---- XML line writer ----

XmlWriter xml_out;

XmlWriter::~XmlWriter() {
  if (handle_ < 0) return;
  size_t off = 0;
  while (off < used_) {
    ssize_t w = ::write(handle_, buf_.get() + off, used_ - off);
    if (w <= 0) break;
    off += static_cast<size_t>(w);
  }
}

void XmlWriter::attach(int handle) {
  if (handle_ >= 0) flush();
  if (!buf_) buf_ = std::make_unique<char[]>(kBufferSize);
  handle_ = handle;
  used_ = 0;
  first_line_ = true;
  utf8_ = false;
  last_length_ = 0;
}

void XmlWriter::detect_prolog(const char* text, size_t n) {
  first_line_ = false;
  std::string_view s(text, n);
  if (s.substr(0, 5) != "<?xml") return;
  size_t e = s.find("encoding=");
  if (e == std::string_view::npos || e + 16 > n) return;
  std::string_view v = s.substr(e + 9, 7);  // quote and the name
  utf8_ = (v[0] == '\'' || v[0] == '"') && strncasecmp(v.data() + 1, "UTF-8", 5) == 0 && v[6] == v[0];
}

void XmlWriter::put(const char* p, size_t n) {
  total_ += n;
  if (n > kBufferSize - used_) {
    flush();
    if (n > kBufferSize) {
      write_all(handle_, p, n);
      return;
    }
  }
  std::memcpy(buf_.get() + used_, p, n);
  used_ += n;
}

void XmlWriter::put_converted(const char* p, size_t n) {
  // A byte takes at most three bytes of UTF-8: room for the worst case.
  if (3 * n > kBufferSize - used_) flush();
  if (3 * n > kBufferSize) {
    for (size_t i = 0; i < n; i += kBufferSize / 3) put_converted(p + i, std::min(n - i, kBufferSize / 3));
    return;
  }
  char* out = buf_.get() + used_;
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(p[i]);
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      continue;
    }
    char32_t u = plat::cp852_to_unicode(c);
    if (u < 0x800) {
      *out++ = static_cast<char>(0xC0 | (u >> 6));
    } else {
      *out++ = static_cast<char>(0xE0 | (u >> 12));
      *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (u & 0x3F));
  }
  total_ += static_cast<size_t>(out - buf_.get()) - used_;
  used_ = static_cast<size_t>(out - buf_.get());
}

uint32_t XmlWriter::line(const char* text, size_t n) {
  assert(handle_ >= 0);
  if (first_line_) detect_prolog(text, n);
  uint64_t before = total_;
  if (utf8_)
    put_converted(text, n);
  else
    put(text, n);
  put("\r\n", 2);
  last_length_ = static_cast<uint32_t>(total_ - before);
  return last_length_;
}

uint32_t XmlWriter::line(const char* text) { return line(text, std::strlen(text)); }

void XmlWriter::write(const void* bytes, size_t n) {
  assert(handle_ >= 0);
  first_line_ = false;
  put(static_cast<const char*>(bytes), n);
}

void XmlWriter::flush() {
  if (handle_ < 0 || used_ == 0) return;
  // Emptied first: after a failed write the program ends, and the bytes
  // must not go out a second time from the destructor.
  size_t n = used_;
  used_ = 0;
  write_all(handle_, buf_.get(), n);
}

void XmlWriter::close() {
  if (handle_ < 0) return;
  flush();
  int h = handle_;
  handle_ = -1;
  CLOSE(h);
}

uint32_t sc() { return xml_out.line(man); }

// ---- start and wait ----

int sh(const std::string& file, const std::vector<std::string>& args) {
  std::vector<std::string> argv = plat::program_words(file);
  argv.insert(argv.end(), args.begin(), args.end());
  int rc = plat::run_program(argv);
  if (rc < 0) {
    // The shell would have said so in a window of its own: say it on the
    // status line and go on, as after a program that ended at once.
    size_t cut = file.find_last_of("\\/");
    std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
    int x = wherex(), y = wherey();
    gotoxy(1, 25);
    cprintf("%-79.79s", ("Nu pot lansa " + name + ".").c_str());
    gotoxy(x, y);
  }
  return rc;
}

int sh(const std::string& file, const std::string& parameter) {
  return sh(file, std::vector<std::string>{parameter});
}

// ---- fiscal codes ----

const uint8_t ponderi[9] = {4, 6, 8, 9, 10, 4, 6, 8, 9};

namespace {

constexpr uint8_t kPersonalWeights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};

// A whole number in [0, limit): what a code held in a double must be.
bool whole_below(double code, double limit) { return code >= 0 && code < limit && std::floor(code) == code; }

// The code as `width` digits with leading zeros.
void digits_of(double code, int width, uint8_t* out) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*.0f", width, code);
  for (int i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(text[i] - '0');
}

}  // namespace

uint8_t val_CNP(double code) {
  // A value that is not a whole number of at most 13 digits is no code.
  if (!whole_below(code, 1e13)) return 0x10;
  uint8_t dg[13];
  digits_of(code, 13, dg);
  uint8_t flags = 0;
  if (dg[0] == 0) flags |= 1;
  unsigned s = 0;
  for (int i = 0; i < 12; ++i) s += dg[i] * kPersonalWeights[i];
  unsigned c = s % 11;
  if (c == 10) c = 1;
  if (c != dg[12]) flags |= 2;
  if (dg[0] >= 7) return flags;
  unsigned month = dg[3] * 10u + dg[4], day = dg[5] * 10u + dg[6];
  if (month == 0 || month > 12) return flags | 4;
  static constexpr uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  unsigned year = dg[1] * 10u + dg[2];
  unsigned last = month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
  if (day == 0 || day > last) flags |= 8;
  return flags;
}

int val_CF(double code) {
  if (code >= 1e11) return val_CNP(code) == 0 ? 0 : 1;
  // A company code has at most ten digits; anything else is refused
  // rather than checked on the wrong digits.
  if (code < 10 || !whole_below(code, 1e10)) return 1;
  uint8_t dg[10];
  digits_of(code, 10, dg);
  unsigned s = 0;
  for (int i = 0; i < 9; ++i) s += dg[i] * ponderi[i];
  unsigned c = s % 11;
  if (c == 10) c = 0;
  return c == dg[9] ? 0 : 1;
}
