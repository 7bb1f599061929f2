#include "auditfile/customers/sales_lines.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "auditfile/customers/messages.h"
#include "toolkit/xml_writer.h"
#include "toolkit/shared.h"

namespace customers {

void put_line(const char* prefix, const char* text) {
  std::snprintf(man, sizeof man, "%s%s", prefix, text);
  sc();
}

void put_element(const char* prefix, const char* tag, const char* fmt, ...) {
  int at = std::snprintf(man, sizeof man, "%s<%s>", prefix, tag);
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(man + at, sizeof man - static_cast<size_t>(at), fmt, ap);
  va_end(ap);
  // Values are a few hundred characters at most (escaped texts of ledger
  // fields, amounts of any double): man holds them whole.
  assert(n >= 0 && static_cast<size_t>(at + n) + std::strlen(tag) + 4 < sizeof man);
  char* value = man + at;
  int start = 0;
  while (start < n && value[start] == ' ') ++start;
  while (n > start && value[n - 1] == ' ') --n;
  std::memmove(value, value + start, static_cast<size_t>(n - start));
  std::snprintf(value + (n - start), sizeof man - static_cast<size_t>(at + n - start), "</%s>", tag);
  sc();
}

void put_amount(const char* prefix, const char* tag, double hundredths) {
  put_element(prefix, tag, "%.2f", hundredths / 100);
}

void put_date(const char* prefix, const char* tag, unsigned year, unsigned month, unsigned day) {
  put_element(prefix, tag, "%04u-%02u-%02u", year, month, day);
}

void put_ron_amount(const char* prefix, double hundredths) {
  put_amount(prefix, "Amount", hundredths);
  put_element(prefix, "CurrencyCode", "RON");
  put_amount(prefix, "CurrencyAmount", hundredths);
  put_element(prefix, "ExchangeRate", "1.0000");
}

ledger::Escaped escaped_field(const char* field, size_t width) {
  int n = ledger::text_length(field, static_cast<int>(width));
  int start = 0;
  while (start < n && field[start] == ' ') ++start;
  return ledger::escape(field + start, n - start);
}

SalesLedger::SalesLedger(uint8_t ledger_flags, std::span<const customer_record> customers,
                         std::span<const auditfile::rank_entry> customer_index,
                         std::span<const revenue_destination> destinations,
                         std::span<const auditfile::destination_entry> destination_index)
    : ledger_flags_(ledger_flags), customers_(customers), destinations_(destinations), customer_by_code_(65536, -1) {
  destination_by_code_.fill(-1);
  // In index order, the first entry of a code is the one kept.
  for (const auditfile::rank_entry& e : customer_index)
    if (customer_by_code_[e.code] < 0) customer_by_code_[e.code] = e.record;
  for (const auditfile::destination_entry& e : destination_index)
    if (e.code < destination_by_code_.size() && destination_by_code_[e.code] < 0)
      destination_by_code_[e.code] = e.record;
}

const customer_record* SalesLedger::customer(uint16_t code) const {
  int32_t r = customer_by_code_[code];
  return r < 0 ? nullptr : &customers_[static_cast<size_t>(r)];
}

const revenue_destination* SalesLedger::destination(uint8_t code) const {
  int32_t r = destination_by_code_[code];
  return r < 0 ? nullptr : &destinations_[static_cast<size_t>(r)];
}

DestinationValues destination_of(const SalesLedger& ledger, uint8_t code) {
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
