/*
 * Orders and searches the packed index entries. The toolkit's sort passes a comparator its two
 * entries through the globals bz1 and bz2, untyped, so a comparator must only be paired with an
 * index of the entry type it casts to. The code searches need an index already ascending by code.
 */
#include "auditfile/indexes/partner_index.h"

namespace auditfile {

namespace {

// Compares instead of subtracting, since an unsigned difference wraps: for 32-bit accounts 1 and 2
// it would be 4294967295. Arguments go by value because packed members may be misaligned.
template <class T>
int three_way(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

template <class E>
const E& first() {
  return *reinterpret_cast<const E*>(bz1);
}
template <class E>
const E& second() {
  return *reinterpret_cast<const E*>(bz2);
}

int fold_letter(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

int compare_code16() { return three_way(first<code_entry>().code, second<code_entry>().code); }

int compare_code8() { return three_way(first<small_code_entry>().code, second<small_code_entry>().code); }

int fc() { return three_way(first<rank_entry>().rank, second<rank_entry>().rank); }

int Fcnd() { return three_way(first<destination_entry>().account, second<destination_entry>().account); }

int compare_open_items() {
  const auto& x = first<open_item_entry>();
  const auto& y = second<open_item_entry>();
  if (int c = three_way(x.supplier, y.supplier)) return c;
  // Year 3 is held as 103 and so follows 99.
  if (int c = three_way(x.year, y.year)) return c;
  if (int c = three_way(x.month, y.month)) return c;
  if (int c = three_way(x.day, y.day)) return c;
  if (int c = three_way(x.number, y.number)) return c;
  return three_way(x.type, y.type);
}

int fcq() {
  const auto& x = first<name_entry>();
  const auto& y = second<name_entry>();
  // Bytes after a NUL count too; the unsigned cast puts byte 0xC3 (195) after the letters, where a
  // signed char would give -61.
  for (size_t i = 0; i < sizeof x.name; ++i)
    if (int c = three_way(fold_letter(static_cast<uint8_t>(x.name[i])), fold_letter(static_cast<uint8_t>(y.name[i]))))
      return c;
  return 0;
}

int fcff() {
  const auto& x = first<document_entry>();
  const auto& y = second<document_entry>();
  if (int c = three_way(x.partner, y.partner)) return c;
  if (int c = three_way(x.type, y.type)) return c;
  if (int c = three_way(x.number, y.number)) return c;
  return three_way(x.line, y.line);
}

CodeSearch find_code(std::span<const code_entry> index, uint16_t code) {
  CodeSearch r;
  HalvingResult h = find_by_halving(static_cast<int32_t>(index.size()), [&](int32_t i) {
    // Overwritten at each probe, so the last entry looked at remains.
    r.probed = &index[static_cast<size_t>(i)];
    ++r.probes;
    return three_way(r.probed->code, code);
  });
  r.NEGASIT = h.negasit();
  r.LOC = h.loc;
  r.search = h;
  return r;
}

CodeSearch search_by_halving(std::span<const code_entry> index, uint16_t code) {
  CodeSearch r = find_code(index, code);
  set_search_globals(r.search);
  return r;
}

}  // namespace auditfile
