// The one XML writer of the suite: the escaping every text goes through and
// the buffered line writer every declaration is written with.
#include "toolkit/xml_writer.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

#include "platform/cp852.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"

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
