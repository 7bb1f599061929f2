// The D394 writer's tables and the operations on its aggregates.
#include "vat/d394_aggregate.h"

#include <algorithm>
#include <cmath>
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

namespace {

auto key(const OperationLine& o) { return std::make_tuple(o.fiscal_code, o.partner_type, o.slot, o.type); }

// A line's key beside its position: sorted by key, then position, as a
// stable sort by key orders them, with no second area and the keys at hand.
struct OrderKey {
  double fiscal_code;
  uint8_t partner_type, slot, type;
  uint32_t at;
  bool operator<(const OrderKey& o) const {
    return std::tie(fiscal_code, partner_type, slot, type, at) < std::tie(o.fiscal_code, o.partner_type, o.slot, o.type, o.at);
  }
};

}  // namespace

void merge_operations(OperationLines& lines) {
  // Sorted through an index, then moved into place cycle by cycle: no
  // second copy of the lines.
  RecordVector<OrderKey> order;
  reserve_large(order, lines.size());
  for (uint32_t i = 0; i < lines.size(); ++i) {
    const OperationLine& o = lines[i];
    order.push_back({o.fiscal_code, o.partner_type, o.slot, o.type, i});
  }
  // The import writes its lines in fiscal-code order: when the codes come
  // in order, each run of one code is sorted on its own (the same order as
  // a sort of the whole, in one pass over most of it).
  bool by_code = true;
  for (size_t i = 1; i < order.size() && by_code; ++i) by_code = order[i - 1].fiscal_code <= order[i].fiscal_code;
  if (by_code) {
    for (size_t from = 0, to; from < order.size(); from = to) {
      for (to = from + 1; to < order.size() && order[to].fiscal_code == order[from].fiscal_code;) ++to;
      if (to - from > 1) std::sort(order.begin() + static_cast<long>(from), order.begin() + static_cast<long>(to));
    }
  } else {
    std::sort(order.begin(), order.end());
  }
  for (uint32_t i = 0; i < order.size(); ++i) {
    if (order[i].at == i) continue;
    // Position i takes line order[i], whose position takes order[order[i]] ...
    OperationLine held = std::move(lines[i]);
    uint32_t at = i;
    while (order[at].at != i) {
      uint32_t from = order[at].at;
      lines[at] = std::move(lines[from]);
      order[at].at = at;
      at = from;
    }
    lines[at] = std::move(held);
    order[at].at = at;
  }
  size_t out = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (out > 0 && key(lines[out - 1]) == key(lines[i])) {
      OperationLine& at = lines[out - 1];
      const OperationLine& line = lines[i];
      at.invoice_count += line.invoice_count;
      at.base += line.base;
      at.vat += line.vat;
      for (const ProductLine& p : line.products) {
        auto same = std::find_if(at.products.begin(), at.products.end(), [&](const ProductLine& q) { return q.code == p.code; });
        if (same == at.products.end()) {
          at.products.push_back(p);
        } else {
          same->count += p.count;
          same->base += p.base;
          same->vat += p.vat;
        }
      }
    } else {
      if (out != i) lines[out] = std::move(lines[i]);
      ++out;
    }
  }
  lines.resize(out);
}

}  // namespace vat
