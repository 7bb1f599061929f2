// The partner sections' lines, built in one reused buffer and handed to the
// D406 writer whole: constants go in as they are, numbers without printf,
// and the ledger's texts (code page 852) are turned into UTF-8 as they go
// in, so that the writer copies the bytes without looking at them again.
// A section's writer appends a document's lines and sends them once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace partners {

// "%.2f" of an amount in lei into out (kFixedTwoRoom bytes: any double),
// without the C library's conversion where the amount is whole hundredths;
// returns the length.
inline constexpr size_t kFixedTwoRoom = 320;
size_t fixed_two(double lei, char* out);

class XmlText {
 public:
  XmlText() { grow(1 << 16); }

  // ASCII as it is (prefixes, tags, codes, digits).
  XmlText& raw(std::string_view ascii) {
    if (ascii.empty()) return *this;
    std::memcpy(room(ascii.size()), ascii.data(), ascii.size());
    used_ += ascii.size();
    return *this;
  }
  XmlText& raw(char c) {
    *room(1) = c;
    ++used_;
    return *this;
  }
  // A ledger text (code page 852, escaped already), as UTF-8.
  XmlText& text(const char* cp852, size_t n);
  XmlText& text(std::string_view cp852) { return text(cp852.data(), cp852.size()); }
  // A whole number in decimal, with leading zeros up to `width` ("%0*lu").
  XmlText& number(uint64_t v, int width = 0);
  // "yyyy-mm-dd" of the numbers as they are ("%04u-%02u-%02u").
  XmlText& date(unsigned year, unsigned month, unsigned day);
  // An amount in lei with two decimals, exactly as "%.2f" prints it.
  XmlText& amount(double lei);
  // The end of a line.
  XmlText& eol() { return raw("\r\n"); }

  // prefix, "<tag>", the value without the blanks on either side,
  // "</tag>", the end of the line; the value is a ledger text.
  XmlText& element(std::string_view prefix, std::string_view tag, std::string_view value);
  // The same with an ASCII value as it is.
  XmlText& ascii_element(std::string_view prefix, std::string_view tag, std::string_view value);
  XmlText& number_element(std::string_view prefix, std::string_view tag, uint64_t v);
  XmlText& amount_element(std::string_view prefix, std::string_view tag, double lei);
  XmlText& date_element(std::string_view prefix, std::string_view tag, unsigned year, unsigned month,
                        unsigned day);
  // A line of prefix and ASCII text.
  XmlText& line(std::string_view prefix, std::string_view ascii) { return raw(prefix).raw(ascii).eol(); }

  // Hands what is built to xml_out and empties the buffer.
  void send();
  std::string_view built() const { return {buf_.get(), used_}; }

 private:
  // Where the next n bytes go, the buffer grown when they do not fit.
  char* room(size_t n) {
    if (cap_ - used_ < n) grow(n);
    return buf_.get() + used_;
  }
  void grow(size_t n);
  XmlText& open_tag(std::string_view prefix, std::string_view tag) {
    raw(prefix).raw('<').raw(tag).raw('>');
    return *this;
  }
  XmlText& close_tag(std::string_view tag) {
    raw("</").raw(tag).raw('>').eol();
    return *this;
  }
  std::unique_ptr<char[]> buf_;
  size_t used_ = 0, cap_ = 0;
};

// The one buffer every partner-section writer of the program appends to.
XmlText& section_text();

}  // namespace partners
