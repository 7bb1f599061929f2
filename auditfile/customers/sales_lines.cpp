#include "auditfile/customers/sales_lines.h"

#include <cassert>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "auditfile/customers/messages.h"
#include "toolkit/xml_writer.h"
#include "toolkit/shared.h"

namespace customers {

namespace {

// A line built in man piece by piece, then written through the XML writer.
struct Line {
  size_t n = 0;
  void add(const char* s, size_t k) {
    // Lines are a few hundred characters at most (escaped texts of ledger
    // fields, amounts of any double): man holds them whole.
    assert(n + k < sizeof man);
    std::memcpy(man + n, s, k);
    n += k;
  }
  void add(const char* s) { add(s, std::strlen(s)); }
  void send() {
    man[n] = '\0';
    xml_out.line(man, n);
  }
};

}  // namespace

void put_line(const char* prefix, const char* text) {
  Line l;
  l.add(prefix);
  l.add(text);
  l.send();
}

void put_value(const char* prefix, const char* tag, const char* value, size_t n) {
  size_t start = 0;
  while (start < n && value[start] == ' ') ++start;
  while (n > start && value[n - 1] == ' ') --n;
  Line l;
  l.add(prefix);
  l.add("<", 1);
  l.add(tag);
  l.add(">", 1);
  l.add(value + start, n - start);
  l.add("</", 2);
  l.add(tag);
  l.add(">", 1);
  l.send();
}

void put_value(const char* prefix, const char* tag, const char* value) {
  put_value(prefix, tag, value, std::strlen(value));
}

void put_element(const char* prefix, const char* tag, const char* fmt, ...) {
  char value[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(value, sizeof value, fmt, ap);
  va_end(ap);
  assert(n >= 0 && static_cast<size_t>(n) < sizeof value);
  put_value(prefix, tag, value, static_cast<size_t>(n));
}

void put_number(const char* prefix, const char* tag, unsigned long value) {
  char text[24];
  auto r = std::to_chars(text, text + sizeof text, value);
  put_value(prefix, tag, text, static_cast<size_t>(r.ptr - text));
}

void put_amount(const char* prefix, const char* tag, double hundredths) {
  // Fixed notation with two decimals, as "%.2f" gives it, whatever the
  // locale: room for the 309 digits of the largest double.
  char text[400];
  auto r = std::to_chars(text, text + sizeof text, hundredths / 100, std::chars_format::fixed, 2);
  assert(r.ec == std::errc());
  put_value(prefix, tag, text, static_cast<size_t>(r.ptr - text));
}

void put_date(const char* prefix, const char* tag, unsigned year, unsigned month, unsigned day) {
  char text[16];
  int n = std::snprintf(text, sizeof text, "%04u-%02u-%02u", year % 10000, month % 100, day % 100);
  put_value(prefix, tag, text, static_cast<size_t>(n));
}

void put_ron_amount(const char* prefix, double hundredths) {
  put_amount(prefix, "Amount", hundredths);
  put_value(prefix, "CurrencyCode", "RON");
  put_amount(prefix, "CurrencyAmount", hundredths);
  put_value(prefix, "ExchangeRate", "1.0000");
}

ledger::Escaped escaped_field(const char* field, size_t width) {
  int n = ledger::text_length(field, static_cast<int>(width));
  int start = 0;
  while (start < n && field[start] == ' ') ++start;
  return ledger::escape(field + start, n - start);
}

DestinationValues destination_of(const CustomerLedger& ledger, uint8_t code) {
  DestinationValues v;
  v.named = code != 0;
  const revenue_destination* d = v.named ? ledger.destination(code) : nullptr;
  if (!d) return v;
  v.found = true;
  v.text = escaped_field(d->text, 27);
  size_t n = 0;
  for (char ch : d->destination_account)
    if (ch >= '0' && ch <= '9') v.account[n++] = ch;
  v.foreign_tax_flag = d->foreign_tax_flag;
  return v;
}

const char* rate_tax_code(uint8_t vat_rate, uint8_t ledger_flags) {
  struct Row {
    uint8_t rate;
    const char* code[2];
  };
  static constexpr Row kRates[] = {
      {19, {"310309", "310335"}},
      {9,  {"310310", "310336"}},
      {5,  {"310311", "310337"}},
      {21, {"310344", "310350"}},
      {11, {"310351", "310354"}},
  };
  int column = (ledger_flags & kLedgerSecondTaxCode) ? 1 : 0;
  for (const Row& r : kRates)
    if (r.rate == vat_rate) return r.code[column];
  return nullptr;
}

const char* foreign_tax_code(uint8_t category, uint8_t foreign_tax_flag) {
  if (foreign_tax_flag == 1) return category == 4 ? "310305" : "310306";
  return category == 4 ? "310313" : "310301";
}

void Reports::unknown_destination(uint32_t document_number, uint8_t destination_code) const {
  if (!note) return;
  char text[96];
  std::snprintf(text, sizeof text, msg::kUnknownDestination, static_cast<unsigned long>(document_number),
                static_cast<unsigned>(destination_code));
  note(text);
}

void Reports::unknown_county(uint16_t customer_code, const char* county, size_t width) const {
  if (!note) return;
  char text[96];
  std::snprintf(text, sizeof text, msg::kUnknownCounty, static_cast<unsigned>(customer_code),
                static_cast<int>(ledger::text_length(county, static_cast<int>(width))), county);
  note(text);
}

}  // namespace customers
