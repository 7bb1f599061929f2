// Option IM: the VAT transaction base of the period turned into partner
// lines. The records are grouped by partner, side, operation and the
// VAT-on-collection mark; each group gives one line per rate slot that
// received an amount, in whole lei. The lines of an earlier import are
// replaced; typed lines and every other section stay.
//
// The groups are held in memory with their first record's texts; the base
// is read once, through a small buffer. The work file takes its new records
// only once every one is made, so an import abandoned for errors leaves it
// as it was.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <tuple>
#include <vector>

#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/byte_sort.h"
#include "toolkit/console.h"
#include "toolkit/editions.h"
#include "toolkit/files.h"
#include "vat/chain_stamp.h"
#include "vat/d394/import.h"
#include "vat/d394/messages.h"
#include "vat/d394/state.h"
#include "vat/d394/tables.h"
#include "vat/frame.h"

namespace d394 {

namespace {

using vat::kSlots;

struct Cell {
  uint32_t count = 0;
  double base = 0, vat = 0;
  bool used() const { return count || base != 0 || vat != 0; }
};

// A rate column of a group: the edition's six slots, then the rates the
// declaration takes that no slot stands for (kept by the generator with the
// amounts of slot 0).
constexpr int kColumns = vat::kDeclaredRates;

// `import_group_record`, held in memory. A group keeps the columns and the
// reverse-charge product cells it received, each in a list of its own
// through a shared pool, rather than full tables: most partners use one
// rate.
// Its texts are its first record's, kept beside it (GroupTexts, by the
// same number): the records' probes stay within a small table.
struct Group {
  double fiscal_code;
  uint8_t side, partner_type, operation, flags;
  uint32_t first_cell, first_product;  // kNone when empty
};
constexpr uint32_t kNone = UINT32_MAX;

// The texts of a group's lines, copied from its first record: the name, and
// the address from the locality to the apartment as the record has it, in
// one run.
struct GroupTexts {
  char partner_name[40];
  char locality[22], county[16], street[20], street_number[4], block[6], apartment[3];
};
using vat::vat_transaction_record;
constexpr size_t kAddressAt = offsetof(vat_transaction_record, locality);
static_assert(offsetof(GroupTexts, apartment) - offsetof(GroupTexts, locality) ==
                  offsetof(vat_transaction_record, apartment) - kAddressAt &&
              sizeof(GroupTexts) - offsetof(GroupTexts, locality) ==
                  offsetof(vat_transaction_record, other_rate) - kAddressAt);

// A column of a group with its amounts, in the pool of cells.
struct ColumnCell {
  Cell cell;
  uint32_t next;
  uint8_t column;
};
// A reverse-charge product's amounts in one column of a group.
struct ProductCell {
  Cell cell;
  uint32_t next;
  uint8_t row, column;
};

// A record of reverse charge without a product: shown, then the import is
// abandoned.
struct ReverseError {
  uint32_t record;
  uint8_t product, doc_kind, side;
  uint32_t doc_number;
  char name[41];
};

// The groups, found by key through an open-addressing table of group
// numbers sized at twice the records: one probe sequence per record, no
// node allocated per group.
class Groups {
 public:
  explicit Groups(uint32_t records) {
    size_t size = 16;
    while (size < 2 * size_t{records}) size *= 2;
    // Every page of the slots is touched: large pages cost fewer faults.
    reserve_large(slots_, size);
    slots_.assign(size, kNone);
    // Room for a group and a column per record, and for products, in
    // address space: only the pages used are touched.
    reserve_large(groups, records);
    reserve_large(texts, records);
    reserve_large(cells, records);
    reserve_large(products, 0);
  }
  // The group of the key, added (zero-filled, key set) when new; `added`
  // tells which.
  uint32_t find(double code, uint8_t side, uint8_t operation, uint8_t flag, bool& added) {
    size_t mask = slots_.size() - 1;
    for (size_t at = first_slot(code, side, operation, flag);; at = (at + 1) & mask) {
      uint32_t g = slots_[at];
      if (g == kNone) {
        slots_[at] = static_cast<uint32_t>(groups.size());
        Group& n = groups.emplace_back();
        std::memset(&n, 0, sizeof n);
        n.fiscal_code = code;
        n.side = side;
        n.operation = operation;
        n.first_cell = n.first_product = kNone;
        added = true;
        return slots_[at];
      }
      const Group& o = groups[g];
      if (o.fiscal_code == code && o.side == side && o.operation == operation && (o.flags & 1) == flag) {
        added = false;
        return g;
      }
    }
  }
  // Fetches the key's first slot ahead of its find.
  void prefetch(double code, uint8_t side, uint8_t operation, uint8_t flag) const {
    __builtin_prefetch(&slots_[first_slot(code, side, operation, flag)]);
  }
  // Fetches the group its first slot holds, if any.
  void prefetch_group(double code, uint8_t side, uint8_t operation, uint8_t flag) const {
    uint32_t g = slots_[first_slot(code, side, operation, flag)];
    if (g != kNone) __builtin_prefetch(&groups[g]);
  }
  RecordVector<Group> groups;
  RecordVector<GroupTexts> texts;  // each group's, by its number
  RecordVector<ColumnCell> cells;
  RecordVector<ProductCell> products;

  // Once every record is taken the slots are let go, so that they and the
  // groups' order made next are never held at once.
  void release_slots() { slots_ = RecordVector<uint32_t>(); }

  Cell& cell(Group& g, uint8_t column) {
    for (uint32_t c = g.first_cell; c != kNone; c = cells[c].next)
      if (cells[c].column == column) return cells[c].cell;
    cells.push_back({{}, g.first_cell, column});
    g.first_cell = static_cast<uint32_t>(cells.size() - 1);
    return cells.back().cell;
  }
  Cell& product(Group& g, uint8_t row, uint8_t column) {
    for (uint32_t c = g.first_product; c != kNone; c = products[c].next)
      if (products[c].row == row && products[c].column == column) return products[c].cell;
    products.push_back({{}, g.first_product, row, column});
    g.first_product = static_cast<uint32_t>(products.size() - 1);
    return products.back().cell;
  }

 private:
  size_t first_slot(double code, uint8_t side, uint8_t operation, uint8_t flag) const {
    uint64_t bits;
    std::memcpy(&bits, &code, sizeof bits);
    uint64_t h = (bits ^ (uint64_t{side} << 56) ^ (uint64_t{operation} << 48) ^ flag) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 20) & (slots_.size() - 1);
  }
  RecordVector<uint32_t> slots_;
};

// The partner type of a record's line: 1 a partner without error, 3 or 4
// the partner of a sale abroad (in or outside the EU), else 2.
uint8_t line_partner_type(const vat::vat_transaction_record& r) {
  if (r.doc_kind & 1) return 1;
  if (r.side == vat::kSale && r.error == 4) return (r.flags & vat::kOutsideEu) ? 4 : 3;
  return 2;
}

// Fetches every cache line of a record ahead of its use.
template <class Record>
void prefetch_whole(const Record& r) {
  const char* at = reinterpret_cast<const char*>(&r);
  for (size_t k = 0; k < sizeof(Record); k += 64) __builtin_prefetch(at + k);
  __builtin_prefetch(at + sizeof(Record) - 1);
}

// floor(|x| x 0.01 + 0.5) with the sign of x.
double to_lei(double hundredths) {
  double v = std::floor(std::fabs(hundredths) * 0.01 + 0.5);
  return hundredths < 0 ? -v : v;
}

// A name as place_county compares it: blank-padded or cut to 16
// characters, in capitals.
using Key16 = std::array<char, 16>;
Key16 key16(const char* text) {
  Key16 k;
  k.fill(' ');
  for (size_t i = 0; i < k.size() && text[i]; ++i) k[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  return k;
}

// The county and country names, keyed once for every line: a county's
// number, or a country's row with the flag set. Sorted by name and, within
// a name, counties first and then the countries in table order, so that
// the first entry of a name is the one the tables' order finds first.
struct PlaceKey {
  Key16 name;
  int order;
  bool country;
  int value;
  bool operator<(const PlaceKey& o) const { return name != o.name ? name < o.name : order < o.order; }
};
const std::vector<PlaceKey>& place_keys() {
  static const std::vector<PlaceKey> keys = [] {
    std::vector<PlaceKey> k;
    for (const County& c : judetze) k.push_back({key16(c.name), static_cast<int>(k.size()), false, c.number});
    for (int i = 0; i < kCountries; ++i) k.push_back({key16(tari[i].name), static_cast<int>(k.size()), true, i});
    std::sort(k.begin(), k.end());
    return k;
  }();
  return keys;
}

}  // namespace

void fold_text(const char* src, size_t n, char* dst) {
  // Each byte's answer, made once: a NUL as a blank, a letter of the code
  // page as its base letter.
  static const std::array<char, 256> folded = [] {
    std::array<char, 256> t{};
    for (size_t b = 0; b < t.size(); ++b) t[b] = b == 0 ? ' ' : base_letter(static_cast<uint8_t>(b));
    return t;
  }();
  for (size_t i = 0; i < n; ++i) dst[i] = folded[static_cast<uint8_t>(src[i])];
}

void place_county(const char (&county_text)[16], partner_line& line) {
  char text[17];
  fold_text(county_text, 16, text);
  text[16] = '\0';
  if (strncasecmp(text, "SECTOR", 6) == 0) std::memcpy(text, "Bucuresti       ", 16);
  line.country[0] = 'R';
  line.country[1] = 'O';
  line.county = kDefaultCounty;
  Key16 key = key16(text);
  // The counties first, then the countries: the first match holds.
  const std::vector<PlaceKey>& keys = place_keys();
  auto found = std::lower_bound(keys.begin(), keys.end(), key, [](const PlaceKey& p, const Key16& k) { return p.name < k; });
  if (found != keys.end() && found->name == key) {
    const PlaceKey& p = *found;
    if (p.country) {
      line.country[0] = tari[p.value].code[0];
      line.country[1] = tari[p.value].code[1];
      line.county = 0;
    } else {
      line.county = static_cast<uint8_t>(p.value);
    }
    return;
  }
}

namespace {

// place_county's answers by county text: a unit's partners name few
// counties, each placed once. Up to 512 texts are kept; others are placed
// every time.
class PlaceMemo {
 public:
  void place(const char (&county_text)[16], partner_line& line) {
    uint64_t a, b;
    std::memcpy(&a, county_text, 8);
    std::memcpy(&b, county_text + 8, 8);
    size_t at = static_cast<size_t>(((a * 0x9E3779B97F4A7C15ull) ^ b) * 0x9E3779B97F4A7C15ull >> 54);
    for (;; at = (at + 1) % kSlots) {
      Entry& e = slots_[at];
      if (e.used && std::memcmp(e.text, county_text, 16) == 0) {
        line.country[0] = e.country[0];
        line.country[1] = e.country[1];
        line.county = e.county;
        return;
      }
      if (e.used) continue;
      place_county(county_text, line);
      if (used_ == kSlots / 2) return;
      ++used_;
      e.used = true;
      std::memcpy(e.text, county_text, 16);
      e.country[0] = line.country[0];
      e.country[1] = line.country[1];
      e.county = line.county;
      return;
    }
  }

 private:
  static constexpr size_t kSlots = 1024;
  struct Entry {
    char text[16];
    char country[2];
    uint8_t county;
    bool used;
  };
  std::array<Entry, kSlots> slots_{};
  size_t used_ = 0;
};

// A group's place in the order of the lines: its key beside its number.
struct OrderKey {
  uint64_t key;
  uint32_t group;
};

// The work file written anew through blocks of about 64 KB, whose pages
// are reused: the file takes its records only at finish().
class WorkBlocks {
 public:
  explicit WorkBlocks(const char* name) : out_(start.pathd, name, WriteBack::early), block_(kRecords) {}
  // A section struct as the next record.
  template <class Section>
  void put(const Section& r) {
    static_assert(sizeof(Section) == RCS_now && std::is_trivially_copyable_v<Section>);
    if (used_ == kRecords) flush();
    std::memcpy(&block_[used_++], &r, RCS_now);
  }
  void finish() {
    flush();
    out_.finish();
  }

 private:
  static constexpr size_t kRecords = 64 * 1024 / sizeof(d394_work_record);
  void flush() {
    out_.write(block_.data(), static_cast<uint64_t>(used_) * sizeof(d394_work_record));
    used_ = 0;
  }
  WholeFileWriter out_;
  RecordVector<d394_work_record> block_;  // not zero-filled: each record is written whole
  size_t used_ = 0;
};

}  // namespace

void Import(EntryState& s) {
  clrscr();
  FileName base_name = patch_name(vat::nume_394);
  if (!record_file_exists(start.pathd, base_name)) {
    // A quarterly filer's base is the quarter's, made with its last month.
    if (s.artdl.vat_period == 3) editions::refuse_unless_quarter_end(kNoBase);
    const editions::Job* base_job = editions::job_of("vtxbva26");
    const char* generator = editions::program_for(*base_job, start.IANUL, start.ILUNA);
    fail_fast("%s\nIl face %s (106), optiunea 1, pentru %02u/%04u: %s.", kNoBase, generator ? generator : "vtxbva26",
              static_cast<unsigned>(start.ILUNA), static_cast<unsigned>(start.IANUL), base_name.c_str());
  }
  // Only a base that a generation made from the ledgers as they are now is
  // imported; an import that stops leaves no mark that the work file holds
  // its lines.
  vat::GenerationStamp generation;
  if (std::string why = vat::base_refusal(start.pathd, s.artdl.vat_period, applies_vat_on_collection(s.artdl) ? 1u : 0u, generation);
      !why.empty())
    fail_fast("%s", why.c_str());
  vat::drop_import_stamp(start.pathd);

  // Every record of the work file stays but the free ones and the lines of
  // an earlier import; the new lines follow them. The ones that stay are
  // set apart and the records held let go before the base is read. They are
  // read from the file, which holds every record held (each change is
  // saved as it is made), a block at a time: the records held would be
  // touched for the first time here, most of them to be left out.
  std::vector<d394_work_record> kept;
  s.work = D394WorkFile();
  {
    CheckedFile f = open_checked_records(start.pathd, s.nume_now_file, RCS_now);
    each_block<d394_work_record>(f.handle, f.count, [&](uint32_t, const d394_work_record* block, uint32_t n) {
      for (uint32_t k = 0; k < n; ++k) {
        const d394_work_record& r = block[k];
        if (!is_free(r) && !(has_code(r, kPartnerLine) && as<partner_line>(r).imported == 1)) kept.push_back(r);
      }
    });
  }

  // One pass over the base gathers the groups, with nothing shown: a
  // damaged record refuses the base before any line of the import appears.
  // The base is read a block at a time; a group keeps its first record's
  // texts.
  const vat::RateColumns rates = vat::rate_columns(*s.rates);
  const CheckedFile base = open_checked_records(start.pathd, base_name, sizeof(vat::vat_transaction_record));
  const uint32_t records = base.count;
  Groups gs(records);
  std::vector<ReverseError> reverse_errors;
  auto take = [&](uint32_t i, const vat::vat_transaction_record& r) {
    if (vat::record_fault(r)) refuse_damaged(base_name);
    double code = r.fiscal_code;
    if (code == 0) return;
    uint8_t operation = r.operation, flags = r.flags, product = r.product_code;
    if (operation == 2 && (product == 0 || product == 16)) {
      ReverseError e{i, product, r.doc_kind, r.side, r.doc_number, {}};
      std::memcpy(e.name, r.partner_name, 40);
      reverse_errors.push_back(e);
      return;
    }
    if (operation == 2) flags &= static_cast<uint8_t>(~1u);
    bool added = false;
    uint32_t at = gs.find(code, r.side, operation, static_cast<uint8_t>(flags & 1), added);
    Group& g = gs.groups[at];
    if (added) {
      g.partner_type = line_partner_type(r);
      g.flags = flags & 3;
      GroupTexts& t = gs.texts.emplace_back();
      std::memcpy(t.partner_name, r.partner_name, sizeof t.partner_name);
      std::memcpy(t.locality, reinterpret_cast<const char*>(&r) + kAddressAt, sizeof t - offsetof(GroupTexts, locality));
    }
    bool first = true;
    for (int k = 0; k < kSlots; ++k) {
      double b = r.base[k], v = r.vat[k];
      if (b == 0 && v == 0) continue;
      uint8_t c = static_cast<uint8_t>(vat::rate_column(rates, r, k));
      Cell& cell = gs.cell(gs.groups[at], c);
      cell.base += b;
      cell.vat += v;
      if (product) {
        Cell& p = gs.product(gs.groups[at], product, c);
        p.base += b;
        p.vat += v;
        if (first) p.count += r.invoice_count;
      }
      if (first) {
        cell.count += r.invoice_count;
        first = false;
      }
    }
  };
  each_block<vat::vat_transaction_record>(
      base.handle, records, [&](uint32_t first, const vat::vat_transaction_record* block, uint32_t n) {
        for (uint32_t k = 0; k < n; ++k) {
          // The slots of the records ahead are fetched before they look
          // them up, and the group of a nearer one, its slot fetched by now.
          if (k + 16 < n) {
            const vat::vat_transaction_record& r = block[k + 16];
            uint8_t operation = r.operation;
            gs.prefetch(r.fiscal_code, r.side, operation, operation == 2 ? 0 : r.flags & 1);
          }
          if (k + 8 < n) {
            const vat::vat_transaction_record& r = block[k + 8];
            uint8_t operation = r.operation;
            gs.prefetch_group(r.fiscal_code, r.side, operation, operation == 2 ? 0 : r.flags & 1);
          }
          take(first + k, block[k]);
        }
      });

  // What the import shows: the count read, each record of reverse charge
  // without a product where the reading reaches it, the groups.
  cprintf(kImportProgress, base_name.c_str(), "memorie", static_cast<unsigned long>(records));
  int px = wherex(), py = wherey();
  size_t next_error = 0;
  for (uint32_t i = 0; i < records; ++i) {
    if (i % 10 == 0) {
      gotoxy(px, py);
      vat::put_count(i);
    }
    if (next_error == reverse_errors.size() || reverse_errors[next_error].record != i) continue;
    const ReverseError& e = reverse_errors[next_error++];
    cprintf(kReverseNoProduct, static_cast<unsigned>(e.product));
    cprintf(kReverseDocument, static_cast<unsigned long>(e.doc_number), static_cast<unsigned>(e.doc_kind >> 1));
    cprintf(e.side == vat::kPurchase ? "\nFurnizor" : "\nClient  ");
    cprintf(" %40.40s", e.name);
    typed_key();
    px = wherex();
    py = wherey();
  }
  gotoxy(px, py);
  cprintf(kImportGroups, static_cast<unsigned long>(gs.groups.size()));
  if (!reverse_errors.empty()) fail_fast(kAbandon, static_cast<unsigned>(reverse_errors.size()));

  // The groups in key order (no two groups share a key), sorted as keys
  // beside the group numbers, so that the sort reads no group. A key is
  // (fiscal code, side, operation, mark) in one number: the codes are whole
  // numbers below 10^13 (record_fault), under 2^44, and the sides 1 or 2.
  gs.release_slots();
  RecordVector<OrderKey> order;
  reserve_large(order, 2 * gs.groups.size());
  for (uint32_t i = 0; i < gs.groups.size(); ++i) {
    const Group& g = gs.groups[i];
    uint64_t key = static_cast<uint64_t>(g.fiscal_code) << 17 | uint64_t{g.side} << 9 | uint64_t{g.operation} << 1 |
                   (g.flags & 1u);
    order.push_back({key, i});
  }
  const size_t groups = order.size();
  order.resize(2 * groups);  // the sort's room, after the keys
  sort_by_bytes(order.data(), order.data() + groups, groups, 8, [](const OrderKey& k) { return k.key; });
  order.resize(groups);

  // The records kept, then the new lines in the groups' order. The work
  // file is written as they come, a block at a time, all or nothing: a
  // value that does not fit its field stops the import with the file as it
  // was.
  WorkBlocks out(s.nume_now_file);
  for (const d394_work_record& r : kept) out.put(r);
  size_t lines = 0;
  PlaceMemo places;
  for (size_t q = 0; q < order.size(); ++q) {
    // The groups are met in key order, scattered in memory: the ones a few
    // steps ahead are fetched while this one is written.
    if (q + 16 < order.size()) __builtin_prefetch(&gs.groups[order[q + 16].group]);
    if (q + 8 < order.size()) {
      const Group& g8 = gs.groups[order[q + 8].group];
      if (g8.first_cell != kNone) __builtin_prefetch(&gs.cells[g8.first_cell]);
      prefetch_whole(gs.texts[order[q + 8].group]);
    }
    const Group& g = gs.groups[order[q].group];
    const GroupTexts& t = gs.texts[order[q].group];

    // The group's columns in order, each with its products by row.
    const ColumnCell* columns[kColumns] = {};
    for (uint32_t c = g.first_cell; c != kNone; c = gs.cells[c].next) columns[gs.cells[c].column] = &gs.cells[c];
    const ProductCell* products[kProducts * kColumns];
    int product_count = 0;
    for (uint32_t c = g.first_product; c != kNone; c = gs.products[c].next) products[product_count++] = &gs.products[c];
    std::sort(products, products + product_count,
              [](const ProductCell* a, const ProductCell* b) { return a->row < b->row; });
    // What the group's lines share, made once.
    auto common = blank<partner_line>(kPartnerLine);
    common.imported = 1;
    common.side = g.side;
    common.document_type = 1;
    common.partner_type = g.partner_type;
    common.fiscal_code = g.fiscal_code;
    std::memcpy(common.partner_name, t.partner_name, 40);
    // The locality as plain 7-bit text (the writer escapes it), a NUL as a
    // blank.
    fold_text(t.locality, 22, common.locality);
    if (g.partner_type >= 3) {
      // A partner abroad: its country as the generator found it.
      common.country[0] = t.county[0];
      common.country[1] = t.county[1];
      common.county = 0;
    } else {
      places.place(t.county, common);
    }
    std::memcpy(common.street, t.street, 20);
    std::memcpy(common.street_number, t.street_number, 4);
    std::memcpy(common.block, t.block, 6);
    std::memcpy(common.apartment, t.apartment, 3);
    common.reverse_charge = g.operation;
    common.line_flags = g.flags;
    for (int k = 0; k < kColumns; ++k) {
      if (!columns[k]) continue;
      const Cell& cell = columns[k]->cell;
      partner_line line = common;
      line.vat_rate = rates[k];
      double b = to_lei(cell.base), v = to_lei(cell.vat);
      if (cell.count > 0xFFFF || std::fabs(b) > 2147483647.0 || std::fabs(v) > 2147483647.0) {
        char name[41];
        std::memcpy(name, t.partner_name, 40);
        name[40] = '\0';
        fail_fast(kDoesNotFit, name);
      }
      line.invoice_count = static_cast<uint16_t>(cell.count);
      line.base = static_cast<int32_t>(b);
      line.vat = static_cast<int32_t>(v);
      int p = 0;
      for (int q = 0; q < product_count; ++q) {
        const ProductCell& pc = *products[q];
        if (pc.column != k || !pc.cell.used() || p >= kProductLines) continue;
        const Cell& c = pc.cell;
        double pb = to_lei(c.base), pv = to_lei(c.vat);
        if (c.count > 0xFFFF || std::fabs(pb) > 2147483647.0 || std::fabs(pv) > 2147483647.0) {
          char name[41];
          std::memcpy(name, t.partner_name, 40);
          name[40] = '\0';
          fail_fast(kDoesNotFit, name);
        }
        d394_product_line pl{vat::cereal[pc.row].code, static_cast<uint16_t>(c.count), static_cast<int32_t>(pb),
                             static_cast<int32_t>(pv)};
        std::memcpy(&line.products[p++], &pl, sizeof pl);
      }
      out.put(line);
      ++lines;
    }
  }
  out.finish();
  vat::write_import_stamp(start.pathd, generation);
  // The records held are the file's new ones, taken from the system's
  // cache rather than copied.
  s.work = map_record_file<d394_work_record>(start.pathd, s.nume_now_file);
  cprintf(kImported, static_cast<unsigned long>(lines));
  typed_key();
}

}  // namespace d394
