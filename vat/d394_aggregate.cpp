// The D394 writer's tables and the operations on its aggregates.
#include "vat/d394_aggregate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "vat/frame.h"

namespace vat {

int d394_slot(uint8_t rate) {
  for (int s = 0; s < kD394Slots; ++s)
    if (d394_cote[s] == rate) return s;
  return -1;
}

const char* const Tip[kOperationTypes] = {"A", "L", "C", "V", "AI", "LS", "AS"};

bool rezumat1_allowed(int partner_type, int slot, int type) {
  if (partner_type == 1) {
    if (slot == 0) return type == kOpV || type == kOpLS || type == kOpAS;
    return type == kOpA || type == kOpL || type == kOpC || type == kOpAI;
  }
  return slot != 0 && type == kOpL;
}

namespace {

// 10^0 to 10^16.
constexpr uint64_t kPowers10[17] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000};

}  // namespace

bool series_before(const SeriesEntry& a, const SeriesEntry& b) {
  if (a.kind != b.kind) return a.kind < b.kind;
  int c = std::memcmp(a.series, b.series, sizeof a.series);
  if (c != 0) return c < 0;
  return std::tie(a.first, a.second) < std::tie(b.first, b.second);
}

void D394Aggregate::total() {
  double t = 0;
  for (uint32_t n : CUIX) t += n;
  for (const auto& rate : rezumat2)
    for (int c = 8; c <= 10; ++c) t += rate[c].base;
  Total = t;
}

bool code_begins(double code, const char* prefix) {
  // Below 10^12 (after rounding) the 13 places begin with a 0.
  if (prefix[0] != '\0' && prefix[0] != '0' && code >= 0 && code < 999999999999.0) return false;
  if (code >= 0 && !std::signbit(code) && code < 1e15) {
    // The code as "%013.0f" writes it: its digits, zero-padded to 13. The
    // prefix's first k characters are those of the number's leading k
    // digits at that width.
    uint64_t n = static_cast<uint64_t>(std::nearbyint(code));
    int width = 13;
    while (width < 16 && n >= kPowers10[width]) ++width;
    int k = 0;
    uint64_t want = 0;
    for (; prefix[k] != '\0'; ++k) {
      if (k == width || prefix[k] < '0' || prefix[k] > '9') return false;
      want = want * 10 + static_cast<uint64_t>(prefix[k] - '0');
    }
    return n / kPowers10[width - k] == want;
  }
  char t[400];
  std::snprintf(t, sizeof t, "%013.0f", code);
  return std::strncmp(t, prefix, std::strlen(prefix)) == 0;
}

bool OperationKey::operator<(const OperationKey& o) const {
  return std::tie(fiscal_code, partner_type, slot, type) < std::tie(o.fiscal_code, o.partner_type, o.slot, o.type);
}

using d394::field_at;

OperationKey operation_key(const d394_work_record& w) {
  OperationKey k;
  const auto side = field_at<uint8_t>(w, offsetof(partner_line, side));
  auto reverse = field_at<uint8_t>(w, offsetof(partner_line, reverse_charge));
  const auto flags = field_at<uint8_t>(w, offsetof(partner_line, line_flags));
  k.partner_type = field_at<uint8_t>(w, offsetof(partner_line, partner_type));
  if (side == 1) {
    k.type = reverse == 2 ? kOpC : (flags & 1) ? kOpAI : kOpA;
  } else {
    if (k.partner_type != 1) reverse = 0;
    k.type = reverse == 2 ? kOpV : kOpL;
  }
  k.slot = static_cast<uint8_t>(d394_slot(field_at<uint8_t>(w, offsetof(partner_line, vat_rate))));
  k.fiscal_code = field_at<double>(w, offsetof(partner_line, fiscal_code));
  return k;
}

void read_operation(const d394_work_record& w, OperationLine& o) {
  static_cast<OperationKey&>(o) = operation_key(w);
  o.vat_rate = field_at<uint8_t>(w, offsetof(partner_line, vat_rate));
  o.invoice_count = field_at<uint16_t>(w, offsetof(partner_line, invoice_count));
  o.base = field_at<int32_t>(w, offsetof(partner_line, base));
  o.vat = field_at<int32_t>(w, offsetof(partner_line, vat));
  o.first = &w;
  o.products.clear();
  // A sale keeps its products only when reverse charge is marked (no or
  // yes) for a VAT payer.
  if (field_at<uint8_t>(w, offsetof(partner_line, side)) != 1 &&
      (o.partner_type != 1 || field_at<uint8_t>(w, offsetof(partner_line, reverse_charge)) == 0))
    return;
  for (int k = 0; k < d394::kProductLines; ++k) {
    const auto p = field_at<d394_product_line>(w, offsetof(partner_line, products) + k * sizeof(d394_product_line));
    if (p.product_code == 0) break;  // a line after an empty one is empty
    o.products.push_back({p.product_code, p.invoice_count, static_cast<double>(p.base), static_cast<double>(p.vat)});
  }
}

namespace {

// A line's key beside its record number: sorted by key, then number, as a
// stable sort by key orders them.
struct OrderKey {
  OperationKey key;
  uint32_t at;
  bool operator<(const OrderKey& o) const { return key < o.key || (key == o.key && at < o.at); }
};

// The record numbers [from, to) sorted by their keys through `keys`.
void sort_by_key(const D394WorkFile& work, uint32_t* from, uint32_t* to, std::vector<OrderKey, NoFillAllocator<OrderKey>>& keys) {
  keys.clear();
  for (const uint32_t* i = from; i != to; ++i) keys.push_back({operation_key(work[*i]), *i});
  std::sort(keys.begin(), keys.end());
  for (const OrderKey& k : keys) *from++ = k.at;
}

}  // namespace

void order_lines(const D394WorkFile& work, RecordVector<uint32_t>& lines, bool codes_in_order) {
  RecordVector<OrderKey> keys;
  uint32_t* const begin = lines.data();
  uint32_t* const end = begin + lines.size();
  if (!codes_in_order) {
    reserve_large(keys, lines.size());
    sort_by_key(work, begin, end, keys);
    return;
  }
  // The codes in order: each run of one code is sorted on its own (the
  // order a sort of the whole gives, with only a run's keys at hand).
  for (uint32_t *from = begin, *to; from != end; from = to) {
    const double code = field_at<double>(work[*from], offsetof(partner_line, fiscal_code));
    for (to = from + 1; to != end && field_at<double>(work[*to], offsetof(partner_line, fiscal_code)) == code;) ++to;
    if (to - from > 1) sort_by_key(work, from, to, keys);
  }
}

D394Aggregate::HeldFile::~HeldFile() {
  if (handle >= 0) CLOSE(handle);
}

Operations::Operations(const D394Aggregate& a) : a_(a) {
  if (a.work.empty() && a.work_file.handle >= 0) {
    LSEEK(a.work_file.handle, 0, 0);
    blocks_.emplace(a.work_file.handle, a.work_file.count, static_cast<uint32_t>(sizeof(d394_work_record)));
  }
}

const d394_work_record& Operations::record(uint32_t number) {
  if (!blocks_) return a_.work[number];
  // The file is the one the lines were taken from (kept open): every
  // number asked for is in it.
  while (number >= blocks_->first() + blocks_->size()) blocks_->next();
  return reinterpret_cast<const d394_work_record*>(blocks_->data())[number - blocks_->first()];
}

const OperationLine* Operations::next() {
  const RecordVector<uint32_t>& lines = a_.lines;
  if (at_ == lines.size()) return nullptr;
  const d394_work_record* first = &record(lines[at_++]);
  // A line read from the file is kept for the op1: the block it came in is
  // read over by the lines after it.
  if (blocks_) first = &(first_ = *first);
  read_operation(*first, line_);
  // The lines of the same key after it, summed into it.
  while (at_ < lines.size() && operation_key(record(lines[at_])) == line_) {
    read_operation(record(lines[at_++]), same_);
    line_.invoice_count += same_.invoice_count;
    line_.base += same_.base;
    line_.vat += same_.vat;
    for (const ProductLine& p : same_.products) {
      auto same = std::find_if(line_.products.begin(), line_.products.end(), [&](const ProductLine& q) { return q.code == p.code; });
      if (same == line_.products.end()) {
        line_.products.push_back(p);
      } else {
        same->count += p.count;
        same->base += p.base;
        same->vat += p.vat;
      }
    }
  }
  return &line_;
}

}  // namespace vat
