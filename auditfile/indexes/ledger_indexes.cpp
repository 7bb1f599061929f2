#include "auditfile/indexes/ledger_indexes.h"

#include <cstring>

#include "auditfile/indexes/messages.h"
#include "toolkit/account_code.h"

namespace auditfile {

namespace {

constexpr size_t kMaxRecordNumbers = 0xFFFF;

// One entry per record that `keep` accepts, made by `make`, then sorted.
template <class E, class R, class Keep, class Make>
std::vector<E> build(const PartnerFile<R>& f, Comparator cmp, Keep keep, Make make) {
  require_record_numbers(f.name, f.records.size());
  std::vector<E> index;
  index.reserve(f.records.size());
  for (size_t i = 0; i < f.records.size(); ++i)
    if (keep(f.records[i])) index.push_back(make(f.records[i], static_cast<uint16_t>(i)));
  sort_index(index, cmp);
  return index;
}

template <class R>
name_entry name_of(const R& r, uint16_t record) {
  name_entry e;
  std::memcpy(e.name, r.name, sizeof e.name);
  e.record = record;
  return e;
}

// The packed code of the digits among the first 12 characters of an
// account text (401.01 packs as 40101).
uint32_t packed_digits(const char* account) {
  char digits[13] = {};
  int n = 0;
  for (int i = 0; i < 12; ++i)
    if (account[i] >= '0' && account[i] <= '9') digits[n++] = account[i];
  return impachetez_cont(digits);
}

}  // namespace

void require_record_numbers(const std::string& name, size_t count) {
  if (count > kMaxRecordNumbers)
    fail_fast(kMsgTooManyRecords, name.c_str(), static_cast<unsigned long>(count),
              static_cast<unsigned long>(kMaxRecordNumbers));
}

std::vector<small_code_entry> currency_index(const PartnerFile<currency_record>& f) {
  return build<small_code_entry>(
      f, fcv, [](const currency_record& r) { return r.code != 0; },
      [](const currency_record& r, uint16_t i) { return small_code_entry{r.code, i}; });
}

std::vector<small_code_entry> agent_index(const PartnerFile<agent_record>& f) {
  return build<small_code_entry>(
      f, fca, [](const agent_record& r) { return r.code != 0; },
      [](const agent_record& r, uint16_t i) { return small_code_entry{r.code, i}; });
}

std::vector<small_code_entry> vehicle_index(const PartnerFile<vehicle_record>& f, int month) {
  auto valid = [month](const vehicle_record& r) {
    return r.code != 0 && (r.valid_from == 0 || r.valid_from / 100 <= month) &&
           (r.valid_to == 0 || r.valid_to / 100 >= month);
  };
  return build<small_code_entry>(f, fcms, valid,
                                 [](const vehicle_record& r, uint16_t i) { return small_code_entry{r.code, i}; });
}

std::vector<destination_entry> destination_index(const PartnerFile<expense_destination>& f) {
  return build<destination_entry>(
      f, Fcnd, [](const expense_destination& r) { return r.code != 0; },
      [](const expense_destination& r, uint16_t i) { return destination_entry{r.code, packed_digits(r.account), i}; });
}

std::vector<destination_entry> destination_index(const PartnerFile<revenue_destination>& f) {
  return build<destination_entry>(
      f, Fcnd, [](const revenue_destination& r) { return r.code != 0; },
      [](const revenue_destination& r, uint16_t i) {
        return destination_entry{r.code, packed_digits(r.destination_account), i};
      });
}

std::vector<open_item_entry> open_item_index(const PartnerFile<supplier_open_item>& f) {
  return build<open_item_entry>(
      f, compare_open_items, [](const supplier_open_item& r) { return r.supplier != 0 && r.kind == 2; },
      [](const supplier_open_item& r, uint16_t) {
        // Two-digit years below 50 are 20yy: they sort after 19yy.
        uint8_t year = static_cast<uint8_t>(r.year < 50 ? r.year + 100 : r.year);
        return open_item_entry{r.supplier, r.type, r.number, r.day, r.month, year, r.amount};
      });
}

std::vector<name_entry> name_index(const PartnerFile<supplier_record>& f) {
  return build<name_entry>(f, fcq, [](const supplier_record& r) { return r.code != 0; }, name_of<supplier_record>);
}

std::vector<name_entry> name_index(const PartnerFile<customer_record>& f) {
  return build<name_entry>(f, fcq, [](const customer_record& r) { return r.code != 0; }, name_of<customer_record>);
}

std::vector<rank_entry> partner_index(const PartnerFile<supplier_record>& f) {
  return build<rank_entry>(
      f, fc, [](const supplier_record& r) { return r.code != 0; },
      [](const supplier_record& r, uint16_t i) { return rank_entry{r.code, r.ordinal, i}; });
}

std::vector<rank_entry> partner_index(const PartnerFile<customer_record>& f) {
  return build<rank_entry>(
      f, fc, [](const customer_record& r) { return r.code != 0; },
      [](const customer_record& r, uint16_t i) { return rank_entry{r.code, r.name_rank, i}; });
}

std::vector<document_entry> document_index(const PartnerFile<supplier_document>& f) {
  return build<document_entry>(
      f, fcff, [](const supplier_document&) { return true; },
      [](const supplier_document& r, uint16_t i) {
        return document_entry{r.supplier_code, r.document_type, r.document_number,
                              static_cast<uint8_t>(r.line_number & 0xFF), i};
      });
}

std::vector<document_entry> document_index(const PartnerFile<customer_invoice>& f) {
  return build<document_entry>(
      f, fccf, [](const customer_invoice&) { return true; },
      [](const customer_invoice& r, uint16_t i) {
        return document_entry{r.customer_code, r.document_type, r.document_number, r.line_number, i};
      });
}

}  // namespace auditfile
