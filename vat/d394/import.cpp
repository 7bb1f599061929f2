// Option IM: the VAT transaction base of the period turned into partner
// lines. The records are grouped by partner, side, operation and the
// VAT-on-collection mark; each group gives one line per rate slot that
// received an amount, in whole lei. The lines of an earlier import are
// replaced; typed lines and every other section stay.
//
// The groups are held in memory (the base is read whole); nothing is
// written until every record was taken, so an import abandoned for errors
// leaves the work file as it was.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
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

// A reverse-charge product's amounts in one column.
struct ProductCell {
  uint8_t row, column;
  Cell cell;
};

// `import_group_record`, held in memory; a group keeps only the product
// cells it received (reverse charge only), not a full product table.
struct Group {
  double fiscal_code = 0;
  uint8_t side = 0, no_error = 0, operation = 0, flags = 0;
  char name[40], locality[22], county[16], street[20], number[4], block[6], apartment[4];
  Cell slot[kColumns];
  bool marked[kColumns] = {};
  std::vector<ProductCell> products;
  Cell& product(uint8_t row, uint8_t column) {
    for (ProductCell& p : products)
      if (p.row == row && p.column == column) return p.cell;
    return products.push_back({row, column, {}}), products.back().cell;
  }
};

// The rates of the columns for the edition's slots.
std::array<uint8_t, kColumns> column_rates(const vat::SlotRates& slots) {
  std::array<uint8_t, kColumns> rates{};
  int n = 0;
  for (uint8_t r : slots) rates[n++] = r;
  for (uint8_t r : vat::declared_rates)
    if (std::find(std::begin(slots), std::end(slots), r) == std::end(slots)) rates[n++] = r;
  return rates;
}

// The column of a record's slot.
int column_of(const std::array<uint8_t, kColumns>& rates, const vat::vat_transaction_record& r, int slot) {
  if (slot != 0 || r.other_rate == 0) return slot;
  return static_cast<int>(std::find(rates.begin(), rates.end(), r.other_rate) - rates.begin());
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
// number, or a country's row with the flag set.
struct PlaceKey {
  Key16 name;
  bool country;
  int value;
};
const std::vector<PlaceKey>& place_keys() {
  static const std::vector<PlaceKey> keys = [] {
    std::vector<PlaceKey> k;
    for (const County& c : judetze) k.push_back({key16(c.name), false, c.number});
    for (int i = 0; i < kCountries; ++i) k.push_back({key16(tari[i].name), true, i});
    return k;
  }();
  return keys;
}

}  // namespace

void fold_text(const char* src, size_t n, char* dst) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>(src[i]);
    dst[i] = b == 0 ? ' ' : base_letter(b);
  }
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
  for (const PlaceKey& p : place_keys()) {
    if (p.name != key) continue;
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

void Import(EntryState& s) {
  clrscr();
  FileName base_name = patch_name(vat::nume_394);
  if (!record_file_exists(start.pathd, base_name)) fail_fast(kNoBase);
  vat::BaseFile base = vat::read_base(start.pathd, base_name);
  if (!base.length_ok) fail_fast("\nFisier %s corupt.", base_name.c_str());
  for (const vat::vat_transaction_record& r : base.records)
    if (vat::record_fault(r)) refuse_damaged(base_name);

  cprintf(kImportProgress, base_name.c_str(), "memorie", static_cast<unsigned long>(base.records.size()));
  int px = wherex(), py = wherey();

  const std::array<uint8_t, kColumns> rates = column_rates(*s.rates);
  using Key = std::tuple<double, uint8_t, uint8_t, uint8_t>;
  std::map<Key, uint32_t> index;  // the groups' index, in its order
  std::vector<Group> groups;
  unsigned errors = 0;
  for (uint32_t i = 0; i < base.records.size(); ++i) {
    if (i % 10 == 0) {
      gotoxy(px, py);
      cprintf("%lu", static_cast<unsigned long>(i));
    }
    const vat::vat_transaction_record& r = base.records[i];
    double code = r.fiscal_code;
    if (code == 0) continue;
    uint8_t operation = r.operation, flags = r.flags, product = r.product_code;
    if (operation == 2 && (product == 0 || product == 16)) {
      char name[41];
      std::memcpy(name, r.partner_name, 40);
      name[40] = '\0';
      cprintf(kReverseNoProduct, static_cast<unsigned>(product));
      cprintf(kReverseDocument, static_cast<unsigned long>(r.doc_number), static_cast<unsigned>(r.doc_kind >> 1));
      cprintf(r.side == vat::kPurchase ? "\nFurnizor" : "\nClient  ");
      cprintf(" %40.40s", name);
      ++errors;
      MYgetch();
      px = wherex();
      py = wherey();
      continue;
    }
    if (operation == 2) flags &= static_cast<uint8_t>(~1u);
    Key key{code, r.side, operation, static_cast<uint8_t>(flags & 1)};
    auto [it, added] = index.try_emplace(key, static_cast<uint32_t>(groups.size()));
    if (added) {
      Group g;
      g.fiscal_code = code;
      g.side = r.side;
      g.no_error = r.doc_kind & 1;
      g.operation = operation;
      g.flags = flags & 3;
      std::memcpy(g.name, r.partner_name, 40);
      std::memcpy(g.locality, r.locality, 22);
      std::memcpy(g.county, r.county, 16);
      std::memcpy(g.street, r.street, 20);
      std::memcpy(g.number, r.street_number, 4);
      std::memcpy(g.block, r.block, 6);
      std::memcpy(g.apartment, r.apartment, 3);
      g.apartment[3] = '\0';
      groups.push_back(g);
    }
    Group& g = groups[it->second];
    bool first = true;
    for (int k = 0; k < kSlots; ++k) {
      double b = r.base[k], v = r.vat[k];
      if (b == 0 && v == 0) continue;
      int c = column_of(rates, r, k);
      g.slot[c].base += b;
      g.slot[c].vat += v;
      g.marked[c] = true;
      if (product) {
        Cell& p = g.product(product, static_cast<uint8_t>(c));
        p.base += b;
        p.vat += v;
        if (first) p.count += r.invoice_count;
      }
      if (first) {
        g.slot[c].count += r.invoice_count;
        first = false;
      }
    }
  }
  gotoxy(px, py);
  cprintf(kImportGroups, static_cast<unsigned long>(groups.size()));
  if (errors) fail_fast(kAbandon, errors);

  // The lines, in the index's order; a value that does not fit its field
  // stops the import before anything is written.
  std::vector<d394_work_record> lines;
  for (const auto& [key, at] : index) {
    Group& g = groups[at];
    std::sort(g.products.begin(), g.products.end(),
              [](const ProductCell& a, const ProductCell& b) { return a.row < b.row; });
    for (int k = 0; k < kColumns; ++k) {
      if (!g.marked[k]) continue;
      auto line = blank<partner_line>(kPartnerLine);
      line.imported = 1;
      line.side = g.side;
      line.document_type = 1;
      line.partner_type = g.no_error ? 1 : 2;
      line.vat_rate = rates[k];
      line.fiscal_code = g.fiscal_code;
      std::memcpy(line.partner_name, g.name, 40);
      // The locality as plain 7-bit text: the writer escapes it.
      size_t n = 22;
      while (n > 0 && (g.locality[n - 1] == ' ' || g.locality[n - 1] == '\0')) --n;
      std::memset(line.locality, ' ', 22);
      fold_text(g.locality, n, line.locality);
      place_county(g.county, line);
      std::memcpy(line.street, g.street, 20);
      std::memcpy(line.street_number, g.number, 4);
      std::memcpy(line.block, g.block, 6);
      std::memcpy(line.apartment, g.apartment, 4);
      double b = to_lei(g.slot[k].base), v = to_lei(g.slot[k].vat);
      if (g.slot[k].count > 0xFFFF || std::fabs(b) > 2147483647.0 || std::fabs(v) > 2147483647.0) {
        char name[41];
        std::memcpy(name, g.name, 40);
        name[40] = '\0';
        fail_fast(kDoesNotFit, name);
      }
      line.invoice_count = static_cast<uint16_t>(g.slot[k].count);
      line.base = static_cast<int32_t>(b);
      line.vat = static_cast<int32_t>(v);
      line.reverse_charge = g.operation;
      line.line_flags = g.flags;
      int p = 0;
      for (const ProductCell& pc : g.products) {
        if (pc.column != k || !pc.cell.used() || p >= kProductLines) continue;
        const Cell& c = pc.cell;
        double pb = to_lei(c.base), pv = to_lei(c.vat);
        if (c.count > 0xFFFF || std::fabs(pb) > 2147483647.0 || std::fabs(pv) > 2147483647.0) {
          char name[41];
          std::memcpy(name, g.name, 40);
          name[40] = '\0';
          fail_fast(kDoesNotFit, name);
        }
        d394_product_line pl{vat::cereal[pc.row].code, static_cast<uint16_t>(c.count), static_cast<int32_t>(pb),
                             static_cast<int32_t>(pv)};
        std::memcpy(&line.products[p++], &pl, sizeof pl);
      }
      lines.push_back(record_of(line));
    }
  }

  // Every record stays but the free ones and the lines of an earlier import.
  D394WorkFile kept;
  kept.reserve(s.work.size() + lines.size());
  for (const d394_work_record& r : s.work) {
    if (is_free(r)) continue;
    if (has_code(r, kPartnerLine) && as<partner_line>(r).imported == 1) continue;
    kept.push_back(r);
  }
  kept.insert(kept.end(), lines.begin(), lines.end());
  s.work = std::move(kept);
  s.save();
  cprintf(kImported, static_cast<unsigned long>(lines.size()));
  MYgetch();
}

}  // namespace d394
