/*
 * Every append reserves space through room(), writes at the buffer's end and advances used_,
 * returning the object so calls chain. The element methods wrap one such append between open_tag()
 * and close_tag(), which also ends the line. Nothing reaches xml_out until send(), so text left
 * unsent goes out ahead of whatever the next user of the shared buffer appends.
 */
#include "auditfile/partners/xml_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "auditfile/ledger/journal_entries.h"
#include "platform/cp852.h"
#include "toolkit/globals.h"
#include "toolkit/xml_writer.h"

namespace partners {

// At least doubles, so repeated small appends seldom copy. Pointers from room() and views from
// built() dangle afterwards.
void XmlText::grow(size_t n) {
  size_t cap = std::max(cap_ * 2, used_ + n);
  auto bigger = std::make_unique_for_overwrite<char[]>(cap);
  if (used_) std::memcpy(bigger.get(), buf_.get(), used_);
  buf_ = std::move(bigger);
  cap_ = cap;
}

XmlText& XmlText::text(const char* p, size_t n) {
  // Each byte takes at most three of UTF-8.
  char* out = room(3 * n);
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(p[i]);
    if (c < 0x80)
      *out++ = static_cast<char>(c);
    else
      out += plat::cp852_to_utf8(c, out);
  }
  // Up to 3 * n bytes were reserved, but only those written count.
  used_ = static_cast<size_t>(out - buf_.get());
  return *this;
}

XmlText& XmlText::number(uint64_t v, int width) {
  char d[24];
  char* end = d + sizeof d;
  char* p = end;
  // Runs at least once, so that 0 gives "0".
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  // Width is a minimum: 7 at width 2 gives "07", while 123 stays whole.
  for (int k = 0; k < width - static_cast<int>(end - p); ++k) raw('0');
  return raw({p, static_cast<size_t>(end - p)});
}

XmlText& XmlText::date(unsigned year, unsigned month, unsigned day) {
  return number(year, 4).raw('-').number(month, 2).raw('-').number(day, 2);
}

static_assert(kFixedTwoRoom >= ledger::kAmountRoom);

size_t fixed_two(double lei, char* out) {
  // The journal's writer prints an amount of whole hundredths h as "%.2f"
  // prints h / 100; an amount in lei that is such a quotient exactly goes
  // through it, any other through the locale-free conversion, which gives
  // the digits "%.2f" gives.
  const double h = std::round(lei * 100);
  // 12.34 gives h = 1234 and passes; 0.125 gives h = 13, and 0.13 differs, so to_chars prints
  // "0.12".
  if (h / 100 == lei) return ledger::format_amount(h, out);
  auto r = std::to_chars(out, out + ledger::kAmountRoom - 1, lei, std::chars_format::fixed, 2);
  *r.ptr = '\0';
  return static_cast<size_t>(r.ptr - out);
}

XmlText& XmlText::amount(double lei) {
  char text[kFixedTwoRoom];
  return raw({text, fixed_two(lei, text)});
}

XmlText& XmlText::element(std::string_view prefix, std::string_view tag, std::string_view value) {
  // An all-blank value leaves start equal to n and yields an empty element.
  size_t start = 0, n = value.size();
  while (start < n && value[start] == ' ') ++start;
  while (n > start && value[n - 1] == ' ') --n;
  return open_tag(prefix, tag).text(value.data() + start, n - start).close_tag(tag);
}

XmlText& XmlText::ascii_element(std::string_view prefix, std::string_view tag, std::string_view value) {
  return open_tag(prefix, tag).raw(value).close_tag(tag);
}

XmlText& XmlText::number_element(std::string_view prefix, std::string_view tag, uint64_t v) {
  return open_tag(prefix, tag).number(v).close_tag(tag);
}

XmlText& XmlText::amount_element(std::string_view prefix, std::string_view tag, double lei) {
  return open_tag(prefix, tag).amount(lei).close_tag(tag);
}

XmlText& XmlText::date_element(std::string_view prefix, std::string_view tag, unsigned year, unsigned month,
                               unsigned day) {
  return open_tag(prefix, tag).date(year, month, day).close_tag(tag);
}

void XmlText::send() {
  xml_out.write(buf_.get(), used_);
  // The capacity is kept for the next lines.
  used_ = 0;
}

XmlText& section_text() {
  static XmlText text;
  return text;
}

}  // namespace partners
