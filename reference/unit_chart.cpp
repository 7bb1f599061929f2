// The unit's chart and explanations: reading, indexes, look-ups and the
// dotted account symbol.
#include "reference/unit_chart.h"

#include <algorithm>
#include <cstring>

#include "reference/messages.h"
#include "records/record_file.h"
#include "toolkit/console.h"
#include "toolkit/account_code.h"

namespace reference {

// Reads the unit's chart and explanations files into sorted indexes and searches them by code.
// Both classes work alike: read loads the records and hands them to index, which drops those coded
// 0, sorts the rest and shows its progress through ReadCount. The look-ups then halve the sorted
// index, so they find nothing until read or index has run. UnitChart keeps the index alone, while
// Explanations also keeps the records, since its texts are served from them.
int fcc() { return fc1(); }

// The code is the first field of an index entry, so the first two bytes of each entry are
// compared; memcpy copes with packed entries at odd addresses.
int fcex() {
  uint16_t a, b;
  std::memcpy(&a, bz1, sizeof a);
  std::memcpy(&b, bz2, sizeof b);
  return a < b ? -1 : a > b ? 1 : 0;
}

namespace {

// Sorts the first n entries of v stably; the sort's second area is the
// vector's tail, dropped afterwards.
template <class Entry>
void sort_entries(std::vector<Entry>& v, uint32_t n, Comparator cmp, ReadCount& shown) {
  shown.sorted(n);
  v.resize(2 * static_cast<size_t>(n));
  sort(cmp, v.data(), n, sizeof(Entry));
  v.resize(n);
}

}  // namespace

ReadCount::ReadCount() : x_(wherex()), y_(wherey()) {}

void ReadCount::show(uint32_t i) {
  gotoxy(x_, y_);
  width_ = std::max(width_, cprintf("%lu", static_cast<unsigned long>(i)));
}

void ReadCount::sorted(uint32_t kept) {
  gotoxy(x_, y_);
  for (int n = cprintf(msg::kSorting, static_cast<unsigned long>(kept)); n < width_; ++n) _putch(' ');
}

void UnitChart::read(const char* folder, const char* name) {
  RecordVector<unit_chart_record> artc = read_record_file<unit_chart_record>(folder, name);
  cprintf(msg::kReading, name, static_cast<unsigned long>(artc.size()));
  index(artc);
}

void UnitChart::index(std::span<const unit_chart_record> records) {
  qc_.clear();
  // Room for twice the records, because sort_entries doubles the vector for the sort's second
  // area; this way it need not reallocate.
  qc_.reserve(2 * records.size());
  ReadCount shown;
  for (uint32_t i = 0; i < records.size(); ++i) {
    shown.at(i);
    const unit_chart_record& r = records[i];
    // An empty record gets no entry but still counts in i, so `record` remains the place in the
    // file.
    if (r.account == 0) continue;
    qc_.push_back({r.account, i, r.byte33, 0, r.parent_length});
  }
  sort_entries(qc_, static_cast<uint32_t>(qc_.size()), fcc, shown);
}

const chart_index_entry* UnitChart::caut_cont(uint32_t account) const {
  halving_search(static_cast<int32_t>(qc_.size()), [&](int32_t i) {
    uint32_t a = qc_[static_cast<size_t>(i)].account;
    return a > account ? 1 : a < account ? -1 : 0;
  });
  // NEGASIT and LOC are shared by all searches, so they must be read before another search runs.
  return NEGASIT ? nullptr : &qc_[static_cast<size_t>(LOC)];
}

// Climbs from the account to its top level, noting each symbol length, then copies the symbol from
// the shortest level down with a dot between levels. With symbol 40112 and parent lengths 4, 3 and
// 0 the levels are 5, 4, 3 and the result is 401.1.2. A parent absent from the chart ends the
// climb, and the digits above it stay undivided.
void UnitChart::despaketez_cont(uint32_t account, char out[20]) const {
  char symbol[10];
  despachetez_cont(account, symbol);
  auto length = [](const char* s) {
    int n = 0;
    while (n < 9 && s[n] != ' ' && s[n] != '\0') ++n;
    return n;
  };

  // Level lengths, the account's own first. A level's parent must be
  // shorter than it, and no chart runs deeper than the symbol's nine
  // characters.
  int levels[9];
  int count = 0;
  char current[10];
  std::memcpy(current, symbol, sizeof current);
  uint32_t code = account;
  while (count < 9) {
    const chart_index_entry* e = caut_cont(code);
    if (!e) break;
    int len = length(current);
    levels[count++] = len;
    if (e->parent_length == 0 || e->parent_length >= len) break;
    std::memset(current + e->parent_length, ' ', 9 - e->parent_length);
    code = impachetez_cont(current);
  }

  std::memset(out, ' ', 20);
  if (count == 0) {
    std::memcpy(out, symbol, static_cast<size_t>(length(symbol)));
    return;
  }
  int n = 0, from = 0;
  for (int k = count - 1; k >= 0; --k) {
    if (k != count - 1 && n < 20) out[n++] = '.';
    for (int i = from; i < levels[k] && n < 20; ++i) out[n++] = symbol[i];
    from = levels[k];
  }
}

void Explanations::read(const char* folder, const char* name) {
  arte_ = read_record_file<explanation_record>(folder, name);
  cprintf(msg::kReading, name, static_cast<unsigned long>(arte_.size()));
  index(arte_);
}

void Explanations::index(std::span<const explanation_record> records) {
  // read passes arte_ itself, and a vector must not be assigned from its own elements.
  if (records.data() != arte_.data()) arte_.assign(records.begin(), records.end());
  qe_.clear();
  qe_.reserve(2 * arte_.size());
  ReadCount shown;
  for (uint32_t i = 0; i < arte_.size(); ++i) {
    shown.at(i);
    if (arte_[i].code != 0) qe_.push_back({arte_[i].code, i});
  }
  sort_entries(qe_, static_cast<uint32_t>(qe_.size()), fcex, shown);
}

const char* Explanations::caut_exp(uint16_t code) const {
  halving_search(static_cast<int32_t>(qe_.size()), [&](int32_t i) {
    uint16_t c = qe_[static_cast<size_t>(i)].code;
    return c > code ? 1 : c < code ? -1 : 0;
  });
  // The pointer leads into arte_, so the next read or index can invalidate it.
  return NEGASIT ? nullptr : arte_[qe_[static_cast<size_t>(LOC)].record].text;
}

}  // namespace reference
