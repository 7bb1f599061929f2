#include "utilities/combiner.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>

#include "records/cash_bank.h"
#include "records/file_names.h"
#include "records/journal.h"
#include "records/ledger_shared.h"
#include "toolkit/account_code.h"
#include "toolkit/byte_sort.h"

namespace utilities {

void insert_unit(std::vector<UnitEntry>& list, UnitEntry entry) {
  auto at = std::upper_bound(list.begin(), list.end(), entry, [](const UnitEntry& a, const UnitEntry& b) {
    return a.fiscal_code != b.fiscal_code ? a.fiscal_code < b.fiscal_code : a.code < b.code;
  });
  list.insert(at, std::move(entry));
}

namespace {

bool has_letters(const char* field) {
  for (int i = 0; i < kFiscalField; ++i)
    if ((field[i] >= 'A' && field[i] <= 'Z') || (field[i] >= 'a' && field[i] <= 'z')) return true;
  return false;
}

// "RO" and the key's digits, blank-padded (cut) to the 13 characters of
// the field.
void put_vat_payer_code(char* field, double key) {
  char text[48];
  std::snprintf(text, sizeof text, "RO%.0f", key);
  const size_t n = std::min<size_t>(std::strlen(text), kFiscalField);
  std::memset(field, ' ', kFiscalField);
  std::memcpy(field, text, n);
}

// A partner record entering the merge: the result unit's own first, then
// each cumulated unit's in list order (`order`); sorted by key, account and
// order, the records of one fiscal key and account stand together, first
// come first.
template <class R>
struct Entrant {
  uint64_t key;
  uint32_t account;
  uint32_t order;
  uint16_t unit;      // a cumulated unit's code
  bool own;           // the result unit's own
  bool ro;            // carries the VAT-payer mark
  bool substitute;    // a cumulated partner without digits, keyed by its unit and code
  const R* record;
};

}  // namespace

template <class R>
MergedSide<R> merge_side(std::span<const R> own, const std::vector<UnitMaster<R>>& cumulated,
                         const PartnerSide& side) {
  size_t records = own.size();
  for (const UnitMaster<R>& u : cumulated) records += u.records.size();
  RecordVector<Entrant<R>> entrants;
  entrants.reserve(records);
  // The result unit's own partners keep their codes; those without a
  // fiscal key or with a substitute key of an earlier cumulation are left
  // out.
  for (const R& r : own) {
    if (r.code == 0) continue;
    const double key = fiscal_key(r.fiscal_code);
    if (key == 0 || is_substitute_key(r.fiscal_code, side)) continue;
    entrants.push_back({static_cast<uint64_t>(key), r.account, static_cast<uint32_t>(entrants.size()), 0, true,
                        vat_payer_mark(r.fiscal_code), false, &r});
  }
  // The cumulated units' partners come in without a code.
  for (const UnitMaster<R>& u : cumulated) {
    for (const R& r : u.records) {
      if (r.code == 0) continue;
      double key = fiscal_key(r.fiscal_code);
      const bool substitute = key == 0;
      if (substitute) {
        char field[kFiscalField];
        key = put_substitute_key(field, u.unit, r.code);
      }
      entrants.push_back({static_cast<uint64_t>(key), r.account, static_cast<uint32_t>(entrants.size()), u.unit,
                          false, !substitute && vat_payer_mark(r.fiscal_code), substitute, &r});
    }
  }
  std::sort(entrants.begin(), entrants.end(), [](const Entrant<R>& a, const Entrant<R>& b) {
    return a.key != b.key ? a.key < b.key : a.account != b.account ? a.account < b.account : a.order < b.order;
  });

  // One record per key and account, in that order: the first that came, unless a later
  // one carries the VAT-payer mark and no earlier one does: a record of the
  // result unit's own then takes its place whole, a cumulated unit's gives
  // only the mark to the fiscal code.
  MergedSide<R> out;
  out.master.reserve(entrants.size());
  out.codes.reserve(entrants.size());
  std::vector<bool> used(65536, false);
  for (size_t i = 0, j; i < entrants.size(); i = j) {
    size_t taken = i;
    bool ro = entrants[i].ro, marked = false;
    for (j = i + 1; j < entrants.size() && entrants[j].key == entrants[i].key && entrants[j].account == entrants[i].account;
         ++j) {
      if (ro || !entrants[j].ro) continue;
      ro = true;
      if (entrants[j].own)
        taken = j;
      else
        marked = true;
    }
    const Entrant<R>& c = entrants[taken];
    out.master.push_back(*c.record);
    R& r = out.master.back();
    if (!c.own) {
      // A field of letters alone (a foreign partner's bare country) is
      // kept: the D406 takes the partner's country from it. Its key stays
      // the substitute one.
      if (c.substitute && !has_letters(r.fiscal_code)) put_substitute_key(r.fiscal_code, c.unit, r.code);
      r.code = 0;
    }
    if (marked) put_vat_payer_code(r.fiscal_code, static_cast<double>(c.key));
    used[r.code] = true;
    out.codes.push_back({static_cast<double>(c.key), c.account, 0});
  }
  // New partners take the lowest free codes in fiscal-key order.
  uint32_t next = 1;
  for (size_t i = 0; i < out.master.size(); ++i) {
    R& r = out.master[i];
    if (r.code == 0) {
      while (next < side.codes && used[next]) ++next;
      if (next >= side.codes) {
        out.out_of_codes = true;
        out.master.clear();
        out.codes.clear();
        return out;
      }
      r.code = static_cast<uint16_t>(next);
      used[next] = true;
    }
    out.codes[i].code = r.code;
  }
  return out;
}

template MergedSide<supplier_record> merge_side(std::span<const supplier_record>,
                                                const std::vector<UnitMaster<supplier_record>>&, const PartnerSide&);
template MergedSide<customer_record> merge_side(std::span<const customer_record>,
                                                const std::vector<UnitMaster<customer_record>>&, const PartnerSide&);

void CodeMap::add(uint16_t from, uint16_t to) {
  // The first record of a code holds, as a search of the sorted map finds
  // one of equal codes.
  if (from == 0) return;
  if (from >= to_.size()) to_.resize(std::max<size_t>(from + 1, to_.size() * 2), 0);
  if (to_[from] == 0) to_[from] = to;
}

template <class R>
CodeMap code_map(const UnitMaster<R>& master, const MergedSide<R>& merged) {
  CodeMap map;
  const auto by_key = [](const MergedCode& a, const std::pair<double, uint32_t>& key) {
    return a.key != key.first ? a.key < key.first : a.account < key.second;
  };
  for (const R& r : master.records) {
    if (r.code == 0) continue;
    double key = fiscal_key(r.fiscal_code);
    if (key == 0) {
      char field[kFiscalField];
      key = put_substitute_key(field, master.unit, r.code);
    }
    const uint32_t account = r.account;
    auto it = std::lower_bound(merged.codes.begin(), merged.codes.end(), std::pair(key, account), by_key);
    if (it != merged.codes.end() && it->key == key && it->account == account) map.add(r.code, it->code);
  }
  return map;
}

template CodeMap code_map(const UnitMaster<supplier_record>&, const MergedSide<supplier_record>&);
template CodeMap code_map(const UnitMaster<customer_record>&, const MergedSide<customer_record>&);

std::vector<account_balance_record> sum_archives(const std::vector<std::span<const account_balance_record>>& archives) {
  std::vector<account_balance_record> out;
  std::map<uint32_t, size_t> slot;  // account -> its record in out
  for (const auto& archive : archives) {
    for (const account_balance_record& r : archive) {
      const uint32_t account = r.account;
      if (account == 0) continue;
      auto [it, added] = slot.try_emplace(account, out.size());
      if (added) {
        out.push_back(r);
        continue;
      }
      // The amounts are copied out and back: pointers into the packed
      // record would be misaligned.
      AccountAmounts sum = amounts_of(out[it->second]);
      const AccountAmounts add = amounts_of(r);
      for (int i = 0; i < 13; ++i) {
        sum.debit[i] += add.debit[i];
        sum.credit[i] += add.credit[i];
      }
      std::memcpy(reinterpret_cast<char*>(&out[it->second]) + offsetof(account_balance_record, debit), sum.debit,
                  sizeof sum.debit);
      std::memcpy(reinterpret_cast<char*>(&out[it->second]) + offsetof(account_balance_record, credit), sum.credit,
                  sizeof sum.credit);
    }
  }
  return out;
}

const MonthStep kMonthSteps[kMonthStepCount] = {
    // template  folder                  size               base                   kept                supplier  customer option journal closing number  width type document
    {nume_doc, DataFolder::data,      kJournalEntrySize,     0,                    KeptBy::u16_at_4,   -1,        -1,      2,     true,   false,  4,      2,    -1,  -1},
    {nume_CB,  DataFolder::data,      kCashBankEntrySize,    0,                    KeptBy::low_bits_0, 23,        25,      3,     false,  false,  19,     4,    -1,  -1},
    {nume_FS,  DataFolder::suppliers, kSupplierOpenItemSize, 0,                    KeptBy::u16_at_0,   0,         -1,      4,     false,  true,   -1,     0,    3,   4},
    {nume_FF,  DataFolder::suppliers, kSupplierDocumentSize, 0,                    KeptBy::u16_at_0,   0,         -1,      5,     false,  false,  -1,     0,    2,   3},
    {nume_FY,  DataFolder::suppliers, 0,                     kSupplierPaymentBase, KeptBy::u16_at_0,   0,         -1,      6,     false,  false,  -1,     0,    -1,  -1},
    {nume_CS,  DataFolder::customers, kCustomerOpenItemSize, 0,                    KeptBy::u16_at_0,   -1,        0,       7,     false,  true,   -1,     0,    4,   5},
    {nume_CF,  DataFolder::customers, kCustomerInvoiceSize,  0,                    KeptBy::u16_at_0,   -1,        0,       8,     false,  false,  -1,     0,    2,   3},
    {nume_CG,  DataFolder::customers, kCustomerInvoiceSize,  0,                    KeptBy::u16_at_0,   -1,        0,       8,     false,  false,  -1,     0,    2,   3},
    {nume_CY,  DataFolder::customers, 0,                     kCustomerReceiptBase, KeptBy::u16_at_0,   -1,        0,       9,     false,  false,  -1,     0,    -1,  -1},
};

// The document fields of the table, as the records lay them.
static_assert(offsetof(supplier_open_item, type) == 3 && offsetof(supplier_open_item, number) == 4);
static_assert(offsetof(supplier_document, document_type) == 2 && offsetof(supplier_document, document_number) == 3);
static_assert(offsetof(customer_open_item, document_type) == 4 && offsetof(customer_open_item, document_number) == 5);
static_assert(offsetof(customer_invoice, document_type) == 2 && offsetof(customer_invoice, document_number) == 3);
static_assert(offsetof(paid_document, document_type) == 0 && offsetof(paid_document, document_number) == 1);

namespace {

// The side of an account by its first two characters, read straight from
// the packed code, as despachetez_cont would give them: 40... suppliers,
// 41... customers.
JournalPartner account_side(uint32_t packed) {
  const uint32_t lead = account_lead(packed, 2);
  return lead == symbol_lead("40", 2)   ? JournalPartner::supplier
         : lead == symbol_lead("41", 2) ? JournalPartner::customer
                                        : JournalPartner::none;
}

}  // namespace

JournalPartner journal_partner_side(uint16_t number, uint32_t debit, uint32_t credit) {
  if (number == 905) return JournalPartner::supplier;
  if (number == 915) return JournalPartner::customer;
  const JournalPartner side = account_side(debit);
  return side != JournalPartner::none ? side : account_side(credit);
}

namespace {

uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void put_u16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

bool kept(const MonthStep& step, const uint8_t* r) {
  switch (step.kept) {
    case KeptBy::u16_at_0: return u16_at(r) != 0;
    case KeptBy::u16_at_4: return u16_at(r + 4) != 0;
    case KeptBy::low_bits_0: return (r[0] & 3) != 0;
  }
  return false;
}

void translate(uint8_t* r, int at, const CodeMap* map) {
  if (at < 0 || !map) return;
  put_u16(r + at, (*map)(u16_at(r + at)));
}

}  // namespace

namespace {

uint32_t u32_at(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24);
}
void put_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The partner code of a record of a partner's file.
int partner_at(const MonthStep& step) { return step.supplier_at >= 0 ? step.supplier_at : step.customer_at; }

// Calls visit(type offset, number offset) for each document a kept record
// of the step names: its own, or each slot of a payment (of `slots`) that
// names one.
template <class Visit>
void for_each_document(const MonthStep& step, uint16_t slots, const uint8_t* r, Visit visit) {
  if (step.document_at >= 0) {
    visit(step.type_at, step.document_at);
    return;
  }
  for (uint32_t k = 0, at = step.counted_base; k < slots; ++k, at += kPaidDocumentSize)
    if (r[at] != 0) visit(at, at + 1);
}

}  // namespace

void DocumentNumbering::add(const MonthStep& step, uint16_t slots, std::span<const uint8_t> records, size_t unit,
                            const CodeMap& codes) {
  if (!holds_documents(step)) return;
  const uint32_t size = month_record_size(step, slots);
  const int at = partner_at(step);
  const size_t end = records.size() / size * size;
  const size_t room = seen_.size() + records.size() / size * (step.document_at >= 0 ? 1 : slots);
  if (room > seen_.capacity()) seen_.reserve(std::max(room, 2 * seen_.capacity()));
  const std::span<const uint16_t> table = codes.table();
  for (size_t i = 0; i < end; i += size) {
    const uint8_t* r = records.data() + i;
    if (!kept(step, r)) continue;
    const uint16_t partner = u16_at(r + at);
    const bool mapped = partner < table.size() && table[partner] != 0;
    const uint16_t in_result = mapped ? table[partner] : partner;
    if (!sources_.empty()) {
      if (mapped && sources_[in_result] < 2) continue;  // a partner one code alone brings
      if (!mapped && sources_[partner] != 0) sound_ = false;
    }
    for_each_document(step, slots, r, [&](int type_at, int number_at) {
      const uint32_t number = u32_at(r + number_at);
      if (number == 0) return;
      const Seen d{document_key(in_result, r[type_at], number), static_cast<uint32_t>(unit), partner};
      // A document's lines stand together: its key is kept once.
      if (seen_.empty() || seen_.back().key != d.key || seen_.back().unit != d.unit || seen_.back().partner != partner)
        seen_.push_back(d);
    });
  }
}

void DocumentNumbering::leave_out_single(const std::vector<CodeMap>& maps) {
  sources_.assign(65536, 0);
  for (const CodeMap& m : maps)
    for (const uint16_t to : m.table())
      if (to != 0 && sources_[to] < 2) ++sources_[to];
}

void DocumentNumbering::see_all() {
  seen_.clear();
  sources_.clear();
  sound_ = true;
}

bool DocumentNumbering::number_apart(uint32_t limit) {
  // Only a partner of the result whose documents come from two units (or
  // two codes of one) can have two documents of one number: the others'
  // documents keep their numbers and are left out.
  {
    constexpr uint64_t kNoSource = ~uint64_t{0};
    std::vector<uint64_t> source(65536, kNoSource);  // unit and partner code, by partner in the result
    std::vector<bool> shared(65536, false);
    for (const Seen& d : seen_) {
      const auto partner = static_cast<uint16_t>(d.key >> 40);
      const uint64_t from = uint64_t{d.unit} << 16 | d.partner;
      if (source[partner] == kNoSource)
        source[partner] = from;
      else if (source[partner] != from)
        shared[partner] = true;
    }
    std::erase_if(seen_, [&](const Seen& d) { return !shared[static_cast<uint16_t>(d.key >> 40)]; });
  }
  // In order of key, unit and partner code: sorted by their bytes, the
  // least significant first (a comparison sort of the hundreds of
  // thousands of documents of a large unit costs several times more).
  {
    std::vector<Seen> spare(seen_.size());
    sort_by_bytes(seen_.data(), spare.data(), seen_.size(), 6,
                  [](const Seen& d) { return uint64_t{d.unit} << 16 | d.partner; });
    sort_by_bytes(seen_.data(), spare.data(), seen_.size(), 8, [](const Seen& d) { return d.key; });
  }
  seen_.erase(std::unique(seen_.begin(), seen_.end(),
                          [](const Seen& a, const Seen& b) {
                            return a.key == b.key && a.unit == b.unit && a.partner == b.partner;
                          }),
              seen_.end());
  for (DocumentMap& m : maps_) m.clear();
  renumbered_ = 0;
  // A partner's documents of one type (the key's high bits) at a time: the
  // highest number there, then the documents an earlier one holds, in
  // order of unit, partner code and number.
  std::vector<Seen> clashing;
  for (size_t i = 0, j; i < seen_.size(); i = j) {
    const uint64_t space = seen_[i].key >> 32;
    uint64_t highest = 0;
    clashing.clear();
    for (j = i; j < seen_.size() && seen_[j].key >> 32 == space; ++j) {
      const uint32_t number = static_cast<uint32_t>(seen_[j].key);
      // Numbers beyond the limit stay beyond every new number.
      if (number <= limit) highest = std::max<uint64_t>(highest, number);
      if (j > i && seen_[j].key == seen_[j - 1].key) clashing.push_back(seen_[j]);
    }
    std::sort(clashing.begin(), clashing.end(), [](const Seen& a, const Seen& b) {
      return a.unit != b.unit       ? a.unit < b.unit
             : a.partner != b.partner ? a.partner < b.partner
                                      : a.key < b.key;
    });
    for (const Seen& c : clashing) {
      if (++highest > limit) {
        for (DocumentMap& m : maps_) m.clear();
        renumbered_ = 0;
        return false;
      }
      const uint64_t own = document_key(c.partner, static_cast<uint8_t>(c.key >> 32), static_cast<uint32_t>(c.key));
      maps_[c.unit].emplace_back(own, static_cast<uint32_t>(highest));
      ++renumbered_;
    }
  }
  for (DocumentMap& m : maps_) std::sort(m.begin(), m.end());
  seen_.clear();
  seen_.shrink_to_fit();
  return true;
}

namespace {

uint32_t number_of(const MonthStep& step, const uint8_t* r) {
  const uint8_t* p = r + step.number_at;
  return step.number_width == 2 ? u16_at(p) : u32_at(p);
}

void put_number(const MonthStep& step, uint8_t* r, uint32_t v) {
  uint8_t* p = r + step.number_at;
  if (step.number_width == 2)
    put_u16(p, static_cast<uint16_t>(v));
  else
    put_u32(p, v);
}

// The partner notes: their transactions are the partners' documents.
bool reserved_number(const MonthStep& step, uint32_t n) {
  return step.journal_partner && (n == 905 || n == 915);
}

}  // namespace

void gather_numbers(const MonthStep& table_step, std::span<const uint8_t> records, std::vector<uint32_t>& numbers) {
  // A copy: the numbers gathered might alias the table's entry, which the
  // loop would read anew for every record.
  const MonthStep step = table_step;
  const uint32_t size = step.record_size;
  const uint8_t* const end = records.data() + records.size() / size * size;
  // A note's records stand together: its number is gathered once (the
  // numbers are sorted and made unique after).
  uint32_t last = numbers.empty() ? 0 : numbers.back();
  for (const uint8_t* r = records.data(); r != end; r += size) {
    if (!kept(step, r)) continue;
    const uint32_t n = number_of(step, r);
    if (n == 0 || n == last || reserved_number(step, n)) continue;
    numbers.push_back(n);
    last = n;
  }
}

bool give_numbers_apart(const MonthStep& step, std::vector<uint32_t>& numbers, bool first, uint32_t& highest,
                        NumberMap& out) {
  out.clear();
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  if (first) {
    if (!numbers.empty()) highest = std::max(highest, numbers.back());
    return true;
  }
  const uint64_t limit = step.number_width == 2 ? 0xFFFF : 0xFFFFFFFF;
  uint64_t next = highest;
  for (uint32_t n : numbers) {
    do ++next;
    while (reserved_number(step, static_cast<uint32_t>(next)));
    if (next > limit) return false;
    out.emplace_back(n, static_cast<uint32_t>(next));
  }
  highest = static_cast<uint32_t>(next);
  return true;
}

NumbersAsLaid::NumbersAsLaid(const MonthStep& step, bool first, uint32_t highest)
    : step_(step),
      first_(first),
      next_(highest),
      limit_(step.number_width == 2 ? 0xFFFF : 0xFFFFFFFF) {}

uint32_t NumbersAsLaid::give(uint32_t n) {
  if (n == 0 || reserved_number(step_, n)) return n;
  if (first_) {
    next_ = std::max<uint64_t>(next_, n);
    return n;
  }
  if (n > top_) {
    do ++next_;
    while (reserved_number(step_, static_cast<uint32_t>(next_)));
    if (next_ > limit_) {
      run_out_ = true;
      return n;
    }
    top_ = n;
    given_.emplace_back(n, static_cast<uint32_t>(next_));
    return static_cast<uint32_t>(next_);
  }
  const auto it = std::lower_bound(given_.begin(), given_.end(), std::make_pair(n, uint32_t{0}));
  if (it != given_.end() && it->first == n) return it->second;
  out_of_order_ = true;
  return n;
}

bool number_apart(const MonthStep& step, std::span<const uint8_t> records, bool first, uint32_t& highest,
                  NumberMap& out) {
  std::vector<uint32_t> numbers;
  gather_numbers(step, records, numbers);
  return give_numbers_apart(step, numbers, first, highest, out);
}

uint16_t target_slots(const MonthStep& step, const std::vector<uint16_t>& source_slots) {
  if (step.record_size != 0) return 0;
  uint16_t slots = kLeastSlots;
  for (uint16_t s : source_slots) slots = std::max(slots, s);
  return slots;
}

uint32_t month_record_size(const MonthStep& step, uint16_t slots) {
  return step.record_size ? step.record_size : step.counted_base + 5u * slots;
}

namespace {

// A search of a sorted map (NumberMap, DocumentMap) that keeps its last
// answer: the records of one note or document stand together, so most
// records ask for the key the record before them asked for.
template <class K>
class LastFound {
 public:
  explicit LastFound(const std::vector<std::pair<K, uint32_t>>* map) : map_(map) {}
  // The value of `key` in the map, or `absent` when the map lacks it.
  uint32_t operator()(K key, uint32_t absent) {
    if (!asked_ || key != key_) {
      const auto it = std::lower_bound(map_->begin(), map_->end(), std::make_pair(key, uint32_t{0}));
      found_ = it != map_->end() && it->first == key;
      value_ = found_ ? it->second : 0;
      key_ = key;
      asked_ = true;
    }
    return found_ ? value_ : absent;
  }

 private:
  const std::vector<std::pair<K, uint32_t>>* map_;
  K key_{};
  uint32_t value_ = 0;
  bool asked_ = false, found_ = false;
};

// A kept record's documents given their numbers in the result.
void renumber_documents(const MonthStep& step, uint16_t slots, LastFound<uint64_t>& documents, uint8_t* r) {
  const uint16_t partner = u16_at(r + partner_at(step));
  for_each_document(step, slots, r, [&](int type_at, int number_at) {
    const uint32_t number = u32_at(r + number_at);
    put_u32(r + number_at, documents(document_key(partner, r[type_at], number), number));
  });
}

}  // namespace

namespace {

// A code map held in the loop's own variables: the records are written
// through byte pointers, which might alias the map's.
struct Codes {
  explicit Codes(const CodeMap* map) {
    if (map) to = map->table();
  }
  uint16_t operator()(uint16_t code) const { return CodeMap::in(to, code); }
  std::span<const uint16_t> to;
};

// The journal's lines, most of what a unit holds, given their codes and
// numbers where they stand: the partner code translated on the side its
// line names, the note numbered by `number`.
template <class Number>
void fix_journal_lines(uint8_t* r, const uint8_t* end, const MonthSource& s, Number number) {
  const Codes suppliers(s.suppliers), customers(s.customers);
  uint16_t last_in = 0, last_out = 0;  // note 0 stays 0
  for (; r != end; r += kJournalEntrySize) {
    uint16_t note;
    uint32_t code;
    std::memcpy(&note, r + offsetof(journal_entry, number), sizeof note);
    std::memcpy(&code, r + offsetof(journal_entry, partner), sizeof code);
    if (code != 0 && code <= 0xFFFF) {
      uint32_t debit, credit;
      std::memcpy(&debit, r + offsetof(journal_entry, debit), sizeof debit);
      std::memcpy(&credit, r + offsetof(journal_entry, credit), sizeof credit);
      const JournalPartner side = journal_partner_side(note, debit, credit);
      if (side != JournalPartner::none) {
        const uint32_t to = (side == JournalPartner::supplier ? suppliers : customers)(static_cast<uint16_t>(code));
        std::memcpy(r + offsetof(journal_entry, partner), &to, sizeof to);
      }
    }
    if (note != last_in) {
      last_out = static_cast<uint16_t>(number(note));
      last_in = note;
    }
    std::memcpy(r + offsetof(journal_entry, number), &last_out, sizeof last_out);
  }
}

}  // namespace

size_t cumulate_source(const MonthStep& table_step, uint16_t slots, const MonthSource& table_source, uint8_t* out) {
  // Copies of the step and the source: the records are written through
  // byte pointers, which might alias them, and the loop would read them
  // anew for every record.
  const MonthStep step = table_step;
  const MonthSource source = table_source;
  const uint32_t size = month_record_size(step, slots);
  const uint32_t from = month_record_size(step, source.slots);
  const uint8_t* in = source.records.data();
  const size_t end = source.records.size() / from * from;
  uint8_t* to = out;
  const bool documents = source.documents && !source.documents->empty();
  const bool numbers = source.numbers && !source.numbers->empty();
  LastFound<uint64_t> document_number(source.documents);
  LastFound<uint32_t> number(source.numbers);
  // The journal's lines have a loop of their own (fix_journal_lines).
  const bool journal = step.journal_partner;
  // Each run of kept records moves to its place at once (memmove: it may
  // overlap its own place in the target), then its records are given
  // their codes and numbers where they stand.
  for (size_t at = 0; at < end;) {
    size_t run = at;
    while (run < end && kept(step, in + run)) run += from;
    uint8_t* const first = to;
    if (size == from) {
      if (to != in + at) std::memmove(to, in + at, run - at);
      to += run - at;
    } else {
      for (size_t r = at; r < run; r += from, to += size) {
        std::memmove(to, in + r, from);
        std::memset(to + from, 0, size - from);
      }
    }
    if (journal) {
      if (numbers)
        fix_journal_lines(first, to, source, [&](uint32_t n) { return number(n, n); });
      else if (source.laid)
        fix_journal_lines(first, to, source, [&](uint32_t n) { return (*source.laid)(n); });
      else
        fix_journal_lines(first, to, source, [](uint32_t n) { return n; });
      at = run + from;
      continue;
    }
    for (uint8_t* r = first; r != to; r += size) {
      // Documents by the unit's own partner codes: before these are translated.
      if (documents) renumber_documents(step, source.slots, document_number, r);
      translate(r, step.supplier_at, source.suppliers);
      translate(r, step.customer_at, source.customers);
      if (numbers) {
        const uint32_t n = number_of(step, r);
        put_number(step, r, number(n, n));
      } else if (source.laid && step.number_at >= 0) {
        put_number(step, r, (*source.laid)(number_of(step, r)));
      }
    }
    at = run + from;  // past the record not kept
  }
  return static_cast<size_t>(to - out);
}

std::vector<uint8_t> cumulate_month(const MonthStep& step, const std::vector<MonthSource>& sources) {
  std::vector<uint16_t> source_slots;
  for (const MonthSource& s : sources) source_slots.push_back(s.slots);
  const uint16_t slots = target_slots(step, source_slots);
  const uint32_t size = month_record_size(step, slots);
  const size_t head = step.record_size == 0 ? 2 : 0;
  size_t total = head;
  for (const MonthSource& s : sources) total += s.records.size() / month_record_size(step, s.slots) * size;
  std::vector<uint8_t> out(total);
  if (head) put_u16(out.data(), slots);
  size_t at = head;
  for (const MonthSource& s : sources) at += cumulate_source(step, slots, s, out.data() + at);
  out.resize(at);
  return out;
}

}  // namespace utilities
