/*
 * Turns values from customer invoice lines into lines of the D406 file and looks up what those
 * lines need. The put_ functions append to the shared xml_out, so call order is element order; the
 * date and RON ones delegate to versions that take the writer as an argument. An unknown
 * destination or VAT rate gives empty values or nullptr instead of stopping the run, and Reports
 * passes on what was missing.
 */
#include "auditfile/customers/sales_lines.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "auditfile/customers/messages.h"
#include "toolkit/shared.h"

namespace customers {

void put_line(const char* prefix, const char* text) {
  xml_out.raw(prefix).text(text, std::strlen(text)).eol();
}

void put_value(const char* prefix, const char* tag, const char* value, size_t n) {
  xml_out.element(prefix, tag, {value, n});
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
  // vsnprintf returns the length the whole text needs, so 1024 or more means it was cut; that
  // length is passed on as the value's size.
  assert(n >= 0 && static_cast<size_t>(n) < sizeof value);
  put_value(prefix, tag, value, static_cast<size_t>(n));
}

void put_number(const char* prefix, const char* tag, unsigned long value) {
  xml_out.number_element(prefix, tag, value);
}

void put_amount(const char* prefix, const char* tag, double hundredths) {
  xml_out.amount_element(prefix, tag, hundredths / 100);
}

void put_date(const char* prefix, const char* tag, unsigned year, unsigned month, unsigned day) {
  date_element(xml_out, prefix, tag, year, month, day);
}

void put_ron_amount(const char* prefix, double hundredths) { ron_amount(xml_out, prefix, hundredths); }

size_t date_text(unsigned year, unsigned month, unsigned day, char* out) {
  // The remainders bound the digits to four, two and two so the text fits kDateRoom; they do not
  // validate, and month 13 stays 13.
  return format_date(year % 10000, month % 100, day % 100, out);
}

XmlWriter& date_element(XmlWriter& o, std::string_view prefix, std::string_view tag, unsigned year, unsigned month,
                        unsigned day) {
  char text[kDateRoom];
  return o.ascii_element(prefix, tag, {text, date_text(year, month, day, text)});
}

XmlWriter& ron_amount(XmlWriter& o, std::string_view prefix, double hundredths) {
  // "%.2f" of hundredths / 100, formatted once for both lines.
  char text[kAmountRoom];
  ledger::write_ron_amount(o, prefix, {text, format_amount(hundredths, text)});
  return o;
}

ledger::Escaped escaped_field(const char* field, size_t width) {
  int n = ledger::text_length(field, static_cast<int>(width));
  // Only leading blanks are left to skip here; stopping at n gives an all-blank field length 0.
  int start = 0;
  while (start < n && field[start] == ' ') ++start;
  return ledger::escape(field + start, n - start);
}

DestinationValues destination_of(const CustomerLedger& ledger, uint8_t code) {
  DestinationValues v;
  // named without found tells a code the ledger lacks from code 0, which names no destination.
  v.named = code != 0;
  const revenue_destination* d = v.named ? ledger.destination(code) : nullptr;
  if (!d) return v;
  v.found = true;
  v.text = escaped_field(d->text, 27);
  size_t n = 0;
  // Keeps digits only, so "707.01" becomes "70701"; account starts zero-filled, which ends the
  // text.
  for (char ch : d->destination_account)
    if (ch >= '0' && ch <= '9') v.account[n++] = ch;
  v.foreign_tax_flag = d->foreign_tax_flag;
  return v;
}

const char* rate_tax_code(uint8_t vat_rate, bool on_collection) {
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
  // Rate 19 on collection picks column 1, "310335". A rate without a row, 0 included, gives
  // nullptr, which must be tested before put_value measures it.
  const int column = on_collection ? 1 : 0;
  for (const Row& r : kRates)
    if (r.rate == vat_rate) return r.code[column];
  return nullptr;
}

const char* foreign_tax_code(uint8_t category, uint8_t foreign_tax_flag) {
  // Any flag other than 1 counts as unset: category 4 with flag 2 gives "310313".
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
  // county is a fixed-width field, so its measured length goes along with the pointer.
  std::snprintf(text, sizeof text, msg::kUnknownCounty, static_cast<unsigned>(customer_code),
                static_cast<int>(ledger::text_length(county, static_cast<int>(width))), county);
  note(text);
}

}  // namespace customers
