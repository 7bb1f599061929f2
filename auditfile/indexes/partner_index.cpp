#include "auditfile/indexes/partner_index.h"

#include <cstring>

namespace {

template <class T>
int three_way(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

template <class E>
const E& as(const void* p) {
  return *static_cast<const E*>(p);
}

int fold_letter(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

int compare_code16(const void* a, const void* b) { return three_way(as<code_entry>(a).code, as<code_entry>(b).code); }

int compare_code8(const void* a, const void* b) {
  return three_way(as<small_code_entry>(a).code, as<small_code_entry>(b).code);
}

int fc(const void* a, const void* b) { return three_way(as<rank_entry>(a).rank, as<rank_entry>(b).rank); }

int Fcnd(const void* a, const void* b) {
  return three_way(as<destination_entry>(a).account, as<destination_entry>(b).account);
}

int compare_open_items(const void* a, const void* b) {
  const auto& x = as<open_item_entry>(a);
  const auto& y = as<open_item_entry>(b);
  if (int c = three_way(x.supplier, y.supplier)) return c;
  if (int c = three_way(x.year, y.year)) return c;
  if (int c = three_way(x.month, y.month)) return c;
  if (int c = three_way(x.day, y.day)) return c;
  if (int c = three_way(x.number, y.number)) return c;
  return three_way(x.type, y.type);
}

int fcq(const void* a, const void* b) {
  const auto& x = as<name_entry>(a);
  const auto& y = as<name_entry>(b);
  for (size_t i = 0; i < sizeof x.name; ++i)
    if (int c = three_way(fold_letter(static_cast<uint8_t>(x.name[i])), fold_letter(static_cast<uint8_t>(y.name[i]))))
      return c;
  return 0;
}

int fcff(const void* a, const void* b) {
  const auto& x = as<document_entry>(a);
  const auto& y = as<document_entry>(b);
  if (int c = three_way(x.partner, y.partner)) return c;
  if (int c = three_way(x.type, y.type)) return c;
  if (int c = three_way(x.number, y.number)) return c;
  return three_way(x.line, y.line);
}

HalvingResult search_by_halving(std::span<const code_entry> index, uint16_t code) {
  HalvingResult r;
  int64_t stanga = -1, dreapta = static_cast<int64_t>(index.size());
  while (dreapta - stanga >= 2) {
    // The sum is never negative here, so halving rounds towards minus infinity.
    int64_t mijloc = (stanga + dreapta) / 2;
    r.probed = mijloc;
    ++r.probes;
    uint16_t key = index[static_cast<size_t>(mijloc)].code;
    if (code < key) {
      dreapta = mijloc;
    } else if (code > key) {
      stanga = mijloc;
    } else {
      r.NEGASIT = 0;
      r.LOC = static_cast<uint32_t>(mijloc);
      return r;
    }
  }
  r.LOC = static_cast<uint32_t>(dreapta);
  return r;
}
