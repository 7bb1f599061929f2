#include "auditfile/indexes/ledger_indexes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "auditfile/indexes/messages.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"
#include "toolkit/byte_sort.h"

namespace auditfile {

namespace {

constexpr size_t kMaxRecordNumbers = 0xFFFF;

// One entry per record that `keep` accepts, made by `make`, in file order,
// with room for the sort's second area after them.
template <class E, class R, class Keep, class Make>
RecordVector<E> entries(const PartnerFile<R>& f, Keep keep, Make make) {
  require_record_numbers(f.name, f.records.size());
  RecordVector<E> index;
  index.reserve(2 * f.records.size());
  for (size_t i = 0; i < f.records.size(); ++i)
    if (keep(f.records[i])) index.push_back(make(f.records[i], static_cast<uint16_t>(i)));
  return index;
}

// The entries, sorted.
template <class E, class R, class Keep, class Make>
RecordVector<E> build(const PartnerFile<R>& f, Comparator cmp, Keep keep, Make make) {
  RecordVector<E> index = entries<E>(f, keep, make);
  sort_index(index, cmp);
  return index;
}

// Puts the entries in the order of (bucket, key), equal pairs kept in
// their order: the toolkit's stable radix sort by the 16-bit bucket, through
// the room after the entries that the toolkit's sort uses next, then each
// run of one bucket by key (by insertion for the few of a usual bucket).
template <class E, class Bucket, class Key>
void order_by(RecordVector<E>& index, Bucket bucket, Key key) {
  const size_t n = index.size();
  if (n < 2) return;
  index.resize(2 * n);
  sort_by_bytes(index.data(), index.data() + n, n, 2, bucket);
  index.resize(n);
  E* entries = index.data();
  auto less = [&](const E& a, const E& b) { return key(a) < key(b); };
  constexpr size_t kInsertion = 16;
  for (size_t from = 0; from < n;) {
    const uint16_t b = bucket(entries[from]);
    size_t to = from + 1;
    while (to < n && bucket(entries[to]) == b) ++to;
    E* first = entries + from;
    E* last = entries + to;
    from = to;
    if (last - first > static_cast<ptrdiff_t>(kInsertion)) {
      std::stable_sort(first, last, less);
      continue;
    }
    for (E* it = first + 1; it < last; ++it) {
      E e = *it;
      E* hole = it;
      for (; hole > first && less(e, hole[-1]); --hole) *hole = hole[-1];
      *hole = e;
    }
  }
}

// The same for an index whose comparator orders by the bucket and the key
// given: the entries are first put in that order, equal ones in file
// order as the stable sort keeps them, by a sort that compares in line,
// so that the toolkit's sort finds them in order and only shows its passes.
template <class E, class R, class Keep, class Make, class Bucket, class Key>
RecordVector<E> build(const PartnerFile<R>& f, Comparator cmp, Keep keep, Make make, Bucket bucket, Key key) {
  RecordVector<E> index = entries<E>(f, keep, make);
  order_by(index, bucket, key);
  sort_index(index, cmp);
  return index;
}

// Sort keys of the entries, in their comparators' order, every part
// unsigned: fc by rank alone; fcff by partner, then type, number and line.
constexpr auto by_rank = [](const rank_entry& e) -> uint16_t { return e.rank; };
constexpr auto no_key = [](const rank_entry&) { return 0; };
constexpr auto by_partner = [](const document_entry& e) -> uint16_t { return e.partner; };
constexpr auto by_document = [](const document_entry& e) {
  return uint64_t{e.type} << 40 | uint64_t{e.number} << 8 | e.line;
};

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

RecordVector<small_code_entry> currency_index(const PartnerFile<currency_record>& f) {
  return build<small_code_entry>(
      f, fcv, [](const currency_record& r) { return r.code != 0; },
      [](const currency_record& r, uint16_t i) { return small_code_entry{r.code, i}; });
}

RecordVector<small_code_entry> agent_index(const PartnerFile<agent_record>& f) {
  return build<small_code_entry>(
      f, fca, [](const agent_record& r) { return r.code != 0; },
      [](const agent_record& r, uint16_t i) { return small_code_entry{r.code, i}; });
}

RecordVector<small_code_entry> vehicle_index(const PartnerFile<vehicle_record>& f, int month) {
  auto valid = [month](const vehicle_record& r) {
    return r.code != 0 && (r.valid_from == 0 || r.valid_from / 100 <= month) &&
           (r.valid_to == 0 || r.valid_to / 100 >= month);
  };
  return build<small_code_entry>(f, fcms, valid,
                                 [](const vehicle_record& r, uint16_t i) { return small_code_entry{r.code, i}; });
}

RecordVector<destination_entry> destination_index(const PartnerFile<expense_destination>& f) {
  return build<destination_entry>(
      f, Fcnd, [](const expense_destination& r) { return r.code != 0; },
      [](const expense_destination& r, uint16_t i) { return destination_entry{r.code, packed_digits(r.account), i}; });
}

RecordVector<destination_entry> destination_index(const PartnerFile<revenue_destination>& f) {
  return build<destination_entry>(
      f, Fcnd, [](const revenue_destination& r) { return r.code != 0; },
      [](const revenue_destination& r, uint16_t i) {
        return destination_entry{r.code, packed_digits(r.destination_account), i};
      });
}

RecordVector<open_item_entry> open_item_index(const PartnerFile<supplier_open_item>& f) {
  return build<open_item_entry>(
      f, compare_open_items, [](const supplier_open_item& r) { return r.supplier != 0 && r.kind == 2; },
      [](const supplier_open_item& r, uint16_t) {
        // Two-digit years below 50 are 20yy: they sort after 19yy.
        uint8_t year = static_cast<uint8_t>(r.year < 50 ? r.year + 100 : r.year);
        return open_item_entry{r.supplier, r.type, r.number, r.day, r.month, year, r.amount};
      });
}

RecordVector<name_entry> name_index(const PartnerFile<supplier_record>& f) {
  return build<name_entry>(f, fcq, [](const supplier_record& r) { return r.code != 0; }, name_of<supplier_record>);
}

RecordVector<name_entry> name_index(const PartnerFile<customer_record>& f) {
  return build<name_entry>(f, fcq, [](const customer_record& r) { return r.code != 0; }, name_of<customer_record>);
}

RecordVector<rank_entry> partner_entries(const PartnerFile<supplier_record>& f) {
  return entries<rank_entry>(
      f, [](const supplier_record& r) { return r.code != 0; },
      [](const supplier_record& r, uint16_t i) { return rank_entry{r.code, r.ordinal, i}; });
}

RecordVector<rank_entry> partner_entries(const PartnerFile<customer_record>& f) {
  return entries<rank_entry>(
      f, [](const customer_record& r) { return r.code != 0; },
      [](const customer_record& r, uint16_t i) { return rank_entry{r.code, r.name_rank, i}; });
}

RecordVector<rank_entry> sorted_partner_index(RecordVector<rank_entry> index) {
  order_by(index, by_rank, no_key);
  sort_index(index, fc);
  return index;
}

RecordVector<rank_entry> partner_index(const PartnerFile<supplier_record>& f) {
  return sorted_partner_index(partner_entries(f));
}

RecordVector<rank_entry> partner_index(const PartnerFile<customer_record>& f) {
  return sorted_partner_index(partner_entries(f));
}

RecordVector<document_entry> document_index(const PartnerFile<supplier_document>& f) {
  return build<document_entry>(
      f, fcff, [](const supplier_document&) { return true; },
      [](const supplier_document& r, uint16_t i) {
        return document_entry{r.supplier_code, r.document_type, r.document_number,
                              static_cast<uint8_t>(r.line_number & 0xFF), i};
      },
      by_partner, by_document);
}

RecordVector<document_entry> document_index(const PartnerFile<customer_invoice>& f) {
  return build<document_entry>(
      f, fccf, [](const customer_invoice&) { return true; },
      [](const customer_invoice& r, uint16_t i) {
        return document_entry{r.customer_code, r.document_type, r.document_number, r.line_number, i};
      },
      by_partner, by_document);
}

}  // namespace auditfile
