/*
 * Keeps the operator records in the order they were handed over and finds them through a second
 * table sorted by code. A record keeps its position for as long as the register lives: removal
 * only zeroes its code, and a later add may fill the place. Add and remove therefore update the
 * record and its index entry together and then sort the index again, because lookup and the next
 * free code rely on that order. The duplicate searches scan the records themselves. The entry
 * check builds on one of them, while the listing formats a single record without needing the
 * register.
 */
#include "utilities/operators.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "utilities/eu_vat.h"

namespace utilities {

operator_record blank_operator() {
  operator_record r;
  std::memset(&r, ' ', sizeof r);
  // The fill leaves 0x2020, that is 8224, in each numeric field, so the three codes must be zeroed
  // after it.
  r.code = 0;
  r.customer = 0;
  r.supplier = 0;
  return r;
}

// Deleted records get an index entry too, which is how add later finds their places.
OperatorRegister::OperatorRegister(RecordVector<operator_record> records) : records_(std::move(records)) {
  index_.reserve(records_.size() + 1);
  for (uint32_t i = 0; i < records_.size(); ++i) index_.push_back({records_[i].code, i});
  sort_index();
}

void OperatorRegister::sort_index() {
  // Stability matters among the zero codes: a newly removed entry lands behind the older ones, so
  // the place freed first is reused first.
  std::stable_sort(index_.begin(), index_.end(),
                   [](const OperatorIndexEntry& a, const OperatorIndexEntry& b) { return a.code < b.code; });
}

const operator_record* OperatorRegister::find(uint16_t code) const {
  // Deleted entries all carry 0, so the search would otherwise return one of them.
  if (code == 0) return nullptr;
  auto it = std::lower_bound(index_.begin(), index_.end(), code,
                             [](const OperatorIndexEntry& e, uint16_t c) { return e.code < c; });
  return it != index_.end() && it->code == code ? &records_[it->record] : nullptr;
}

uint16_t OperatorRegister::next_code() const {
  // Gaps are not filled: codes 3 and 8 give 9. With only deleted entries the last code is 0,
  // giving 1.
  return static_cast<uint16_t>((index_.empty() ? 0 : index_.back().code) + 1);
}

// The fields have no terminator and are compared at full width, so padding and letter case count.
// Passing 0 as the exception excludes no live record.
uint16_t OperatorRegister::vat_holder(const char country[2], const char number[12], uint16_t except) const {
  for (const operator_record& r : records_)
    if (r.code != 0 && r.code != except && std::memcmp(r.country, country, 2) == 0 &&
        std::memcmp(r.vat_number, number, 12) == 0)
      return r.code;
  return 0;
}

// Ask only for a nonzero supplier: 0 would match the first live record that has none.
uint16_t OperatorRegister::supplier_holder(uint16_t supplier, uint16_t except) const {
  for (const operator_record& r : records_)
    if (r.code != 0 && r.code != except && r.supplier == supplier) return r.code;
  return 0;
}

uint16_t OperatorRegister::customer_holder(uint16_t customer, uint16_t except) const {
  for (const operator_record& r : records_)
    if (r.code != 0 && r.code != except && r.customer == customer) return r.code;
  return 0;
}

// The caller must bring a nonzero code not yet in use. With records 5, deleted, 9, adding 7
// overwrites record 1, and the index becomes 5, 7, 9.
uint32_t OperatorRegister::add(const operator_record& r) {
  uint32_t at;
  if (!index_.empty() && index_.front().code == 0) {
    at = index_.front().record;
    records_[at] = r;
    index_.front().code = r.code;
  } else {
    at = static_cast<uint32_t>(records_.size());
    records_.push_back(r);
    index_.push_back({r.code, at});
  }
  sort_index();
  return at;
}

uint32_t OperatorRegister::change(const operator_record& r) {
  for (const OperatorIndexEntry& e : index_)
    if (e.code == r.code && r.code != 0) {
      // The code is the key and stays the same, so the index needs no new sort.
      records_[e.record] = r;
      return e.record;
    }
  return UINT32_MAX;
}

uint32_t OperatorRegister::remove(uint16_t code) {
  for (OperatorIndexEntry& e : index_)
    if (e.code == code && code != 0) {
      // Copied first, since after the sort the reference may name another entry.
      const uint32_t at = e.record;
      records_[at].code = 0;
      e.code = 0;
      sort_index();
      return at;
    }
  return UINT32_MAX;
}

std::string check_vat_number(const OperatorRegister& reg, const char country[2], const char number[12],
                             uint16_t except_code) {
  bool blank = true;
  for (int i = 0; i < 12; ++i) blank = blank && number[i] == ' ';
  if (blank) return "";
  // A number that is not all blank must start in the first position.
  if (number[0] == ' ') return "beep";
  if (valid_cod(country, number) != 0) return "beep";
  if (uint16_t holder = reg.vat_holder(country, number, except_code)) {
    char msg[64];
    std::snprintf(msg, sizeof msg, "Codul operator UE mai exista la cod kivo:%u.", holder);
    return msg;
  }
  return "";
}

// Column widths 4, 14, 30, 5 and 5 must match listing_rows. The literals break after \xB3 because
// a following C or D would be read as part of the hex escape.
const char* const kListingHead[4] = {
    "Nomenclator                          OPERATORI INTRACOMUNITARI",
    "\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC2\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xBF",
    "\xB3" "Cods\xB3" "Cod intracom  \xB3" "Denumire                      \xB3 Codf\xB3 Codc\xB3",
    "\xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC5\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xB4",
};
const char kListingSeparator[] =
    "\xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC5\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xB4";
const char kListingBottom[] =
    "\xC0\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC1\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xD9";

std::vector<std::string> listing_rows(const operator_record& r) {
  std::vector<std::string> rows;
  // Trailing blanks are dropped to count rows: a 65-character name takes three, a blank one still
  // gets its first.
  int len = 180;
  while (len > 0 && r.name[len - 1] == ' ') --len;
  char line[160];
  char codes[2][8];
  const uint16_t code_of[2] = {r.supplier, r.customer};
  for (int i = 0; i < 2; ++i) {
    // Each piece carries its closing border: five characters, the border and the terminator fit
    // the eight bytes.
    if (code_of[i]) std::snprintf(codes[i], sizeof codes[i], "%5u\xB3", code_of[i]);
    else std::snprintf(codes[i], sizeof codes[i], "%5s\xB3", "");
  }
  // The intra-community code is the number with its country in front.
  std::snprintf(line, sizeof line, "\xB3%4u\xB3%.2s%12.12s\xB3%30.30s\xB3%s%s", r.code, r.country,
                std::string(r.vat_number, 12).c_str(), std::string(r.name, 30).c_str(), codes[0], codes[1]);
  rows.push_back(line);
  for (int from = 30; from < len; from += 30) {
    std::snprintf(line, sizeof line, "\xB3%4s\xB3%14s\xB3%30.30s\xB3%5s\xB3%5s\xB3", "", "",
                  std::string(r.name + from, 30).c_str(), "", "");
    rows.push_back(line);
  }
  return rows;
}

}  // namespace utilities
