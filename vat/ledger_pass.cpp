// The generator's passes over the ledgers: the lines counted by document
// type and month, the choice screen, the partner index with its checks,
// the records of the chosen lines with their rate slots, and the invoice
// counts.
#include <algorithm>
#include <cassert>
#include <string>
#include <type_traits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/partners/frame.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/yes_no.h"
#include "vat/generator.h"
#include "vat/messages.h"

namespace vat {

namespace {

// ---- the ledger files ----

const char* family_template(Family f) { return f == Family::suppliers ? nume_FF : f == Family::invoices ? nume_CF : nume_CG; }
const std::string& family_folder(const Generator& g, Family f) {
  return f == Family::suppliers ? g.supplier_folder : g.customer_folder;
}

int first_month(const Generator& g) { return static_cast<int>(g.dela_data / 100 % 100); }
int last_month(const Generator& g) { return static_cast<int>(g.pnla_data / 100 % 100); }

// A ledger file held whole; a length that is not whole records ends the
// program with "Fisier <folder><name> corupt.". A large one is a private
// mapping of the file (as the D406 pieces hold these files, which are
// rewritten only whole, through a new file): its pages come from the
// system's cache, neither zero-filled nor copied.
template <class R>
CheckedFile open_ledger_file(const std::string& folder, const char* name) {
  int16_t h = Open(folder.c_str(), name, kModeRead);
  int64_t len = file_length(h);
  if (len % static_cast<int64_t>(sizeof(R)) != 0) fail_fast("\nFisier %s%s corupt.", folder.c_str(), name);
  return {h, static_cast<uint32_t>(len / static_cast<int64_t>(sizeof(R)))};
}
template <class R>
RecordVector<R> read_ledger_file(const std::string& folder, const char* name) {
  CheckedFile f = open_ledger_file<R>(folder, name);
  RecordVector<R> v = map_open_records<R>(f.handle, f.count);
  CLOSE(f.handle);
  return v;
}

// What a line of either ledger holds for the generator.
struct Line {
  uint16_t partner;
  uint8_t type;
  uint32_t number;
  uint8_t day;
  double value, vat;
  uint8_t rate, reverse, product, on_collection;
};

Line line_of(const supplier_document& d) {
  return {d.supplier_code, d.document_type, d.document_number, d.day, d.value_with_vat, d.vat_amount,
          d.vat_rate, d.reverse_charge, d.external_vat_code, static_cast<uint8_t>(d.vat_on_collection & 1)};
}
Line line_of(const customer_invoice& c) {
  return {c.customer_code, c.document_type, c.document_number, c.day, c.value_with_vat, c.vat_amount,
          c.vat_rate, c.reverse_charge, c.product_code, 0};
}

// The lines the generator takes carry VAT, or, in a sale, reverse charge.
bool carries_vat(const Line& l, bool sale) { return l.partner != 0 && (l.vat != 0 || (sale && l.reverse != 0)); }

// Document lines: an amount that is not a number also makes the file
// damaged. The lines are then read by the D406's rule (a number 0, a type
// outside 1-9, a day the month does not have, a line without a partner
// that carries amounts: refused, naming the file and the record), so that
// no line is left out of the base that the D406 declares. The lines of
// each document type 1-9 the generator takes are counted into `per_type`.
template <class R>
RecordVector<R> read_lines(const std::string& folder, const char* name, int month, bool sale, uint32_t (&per_type)[10]) {
  RecordVector<R> v = read_ledger_file<R>(folder, name);
  const std::string path = folder + name;
  partners::refuse_partnerless_documents(path.c_str(), v);
  partners::refuse_damaged_documents(path.c_str(), v, month, start.IANUL);
  for (const R& r : v) {
    double value = r.value_with_vat, vat = r.vat_amount;
    if (!std::isfinite(value) || !std::isfinite(vat)) fail_fast("\nFisier %s%s corupt.", folder.c_str(), name);
    Line l = line_of(r);
    if (l.type >= 1 && l.type <= 9 && carries_vat(l, sale)) ++per_type[l.type];
  }
  return v;
}

// ---- the choice screen ----

constexpr uint8_t kPlain = 0x3F, kCurrent = 0x4F;

// E2, drawn with '-' and '|' and turned into box characters once: the
// type column, then per month of the quarter a count (12 cells) and a
// choice (11 cells).
struct ChoiceTemplate {
  char area[25 * 80];
  ChoiceTemplate() {
    const std::string rule(80, '-'), inner_rule = "|" + std::string(74, '-') + "|";
    const std::string months = "|                        |                        |                        |";
    const std::string heads = "|Inregistrari|Aduc(Da,Nu)|Inregistrari|Aduc(Da,Nu)|Inregistrari|Aduc(Da,Nu)|";
    const std::string cells = "|            |           |            |           |            |           |";
    const std::string rows[6] = {rule, "|Tip|" + std::string(74, ' ') + "|", "|doc" + inner_rule, "|ume" + months,
                                 "|nt " + inner_rule, "|   " + heads};
    for (int r = 0; r < 25; ++r) {
      std::string row = r < 6 ? rows[r] : r % 2 == 0 ? rule : "| " + std::to_string((r - 5) / 2) + " " + cells;
      assert(row.size() == 80);
      std::memcpy(area + r * 80, row.data(), 80);
    }
    Semigrafice(area, 25, 80);
  }
};

void step(int& t, int& c, int dir) {
  c += dir;
  if (c > 2) c = 0, t = t % 9 + 1;
  if (c < 0) c = 2, t = t == 1 ? 9 : t - 1;
}

bool any_chosen(const Generator& g, int from, int to) {
  for (int t = 1; t <= 9; ++t)
    for (int m = from; m <= to; ++m)
      if (g.masti[t][m]) return true;
  return false;
}

// ---- partner checks ----

// Digits of a fiscal-code text and their value; 0 digits give 0. A code of
// at most ten digits also has them as ten, with leading zeros, as the
// check digit takes them.
struct CodeDigits {
  size_t count;
  double value;
  uint8_t ten[10];
};
template <size_t W>
CodeDigits code_digits(const char (&text)[W]) {
  // As digits_of and number_of take them, in one pass without a string;
  // the value summed whole (exact: W digits stay below 2^53).
  static_assert(W <= 15);
  CodeDigits d{0, 0, {}};
  uint8_t all[W];
  uint64_t value = 0;
  for (size_t i = 0; i < W; ++i)
    if (text[i] >= '0' && text[i] <= '9') {
      all[d.count++] = static_cast<uint8_t>(text[i] - '0');
      value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    }
  d.value = static_cast<double>(value);
  if (d.count <= 10) std::memcpy(d.ten + 10 - d.count, all, d.count);
  return d;
}

bool has_ro(const char* text) { return (text[0] == 'R' || text[0] == 'r') && (text[1] == 'O' || text[1] == 'o'); }

void copy_text(char* dst, size_t dst_width, const char* src, size_t src_width) {
  std::memcpy(dst, src, std::min(dst_width, src_width));
}

// A partner's texts as a record of its side takes them, into a record
// zero-filled before: a supplier's name blank-padded; a customer's name and
// address (locality to apartment).
void put_texts(vat_transaction_record& r, const supplier_record& s) {
  std::memset(r.partner_name, ' ', sizeof r.partner_name);
  copy_text(r.partner_name, 30, s.name, sizeof s.name);
}
void put_texts(vat_transaction_record& r, const customer_record& c) {
  copy_text(r.partner_name, 40, c.name, sizeof c.name);
  copy_text(r.locality, 22, c.locality, sizeof c.locality);
  copy_text(r.county, 16, c.county, sizeof c.county);
  copy_text(r.street, 20, c.street, sizeof c.street);
  copy_text(r.street_number, 4, c.street_number, sizeof c.street_number);
  copy_text(r.block, 6, c.block, sizeof c.block);
  copy_text(r.apartment, 3, c.apartment, sizeof c.apartment);
}

MasterEntry entry_of(const supplier_record& s, uint32_t record) { return {check_supplier(s, record), 0}; }
MasterEntry entry_of(const customer_record& c, uint32_t record) { return {check_customer(c, record), c.category}; }

// A master record's texts as put_texts puts them into a record of its
// side; a customer abroad's country (none when its data name no country
// other than Romania).
void add_texts(Generator& g, const supplier_record& s) {
  vat_transaction_record r{};
  put_texts(r, s);
  std::memcpy(g.master_names.emplace_back().text, r.partner_name, sizeof r.partner_name);
}
void add_texts(Generator& g, const customer_record& c) {
  vat_transaction_record r{};
  put_texts(r, c);
  std::memcpy(g.master_names.emplace_back().text, r.partner_name, sizeof r.partner_name);
  PartnerAddress& a = g.master_addresses.emplace_back();
  std::memcpy(a.text, reinterpret_cast<const char*>(&r) + offsetof(vat_transaction_record, locality), sizeof a.text);
  a.country[0] = a.country[1] = 0;
  if (abroad(c.category)) {
    const std::string country = auditfile::customer_country(c);
    if (country.size() == 2 && country != "RO") std::memcpy(a.country, country.data(), 2);
  }
}

// The master `name` of the folder read, with its entries and texts, unless
// it is the one read; absent: "Fisier <folder><name> absent.", a length
// that is not whole records: "... corupt.".
template <class R>
void read_master(Generator& g, const std::string& folder, const char* name_template) {
  if (g.master_name == name_template) return;
  // The master read before goes; its entries and texts give their room
  // (pages already in use) to the ones made now.
  g.master.clear();
  g.master_names.clear();
  g.master_addresses.clear();
  g.master_name = nullptr;
  FileName name = patch_name(name_template);
  if (!record_file_exists(folder.c_str(), name)) refuse_absent((folder + name.c_str()).c_str());
  CheckedFile f = open_ledger_file<R>(folder, name);
  g.in_master.assign(size_t{UINT16_MAX} + 1, 0);
  reserve_large(g.master, f.count);
  reserve_large(g.master_names, f.count);
  if constexpr (std::is_same_v<R, customer_record>) reserve_large(g.master_addresses, f.count);
  each_record<R>(f.handle, f.count, [&](uint32_t i, const R& r) {
    g.in_master[r.code] = 1;
    g.master.push_back(entry_of(r, i));
    add_texts(g, r);
  });
  g.master_name = name_template;
}

}  // namespace

// ---- counting ----

void count_lines(Generator& g, Family f) {
  std::memset(g.tip_doc, 0, sizeof g.tip_doc);
  bool sale = f != Family::suppliers;
  for (int m = first_month(g); m <= last_month(g); ++m) {
    g.supplier_lines[m] = RecordVector<supplier_document>();
    g.customer_lines[m] = RecordVector<customer_invoice>();
    FileName name = patch_name(family_template(f), {.month = m});
    const std::string& folder = family_folder(g, f);
    // As the D406 reads them: a month's supplier documents and invoices
    // must be there (a missing file is no empty month); the invoices with
    // fiscal receipt are kept only by the units that issue them.
    if (!record_file_exists(folder.c_str(), name)) {
      if (f == Family::receipts) continue;
      refuse_absent((folder + name.c_str()).c_str());
    }
    // The lines are counted as they are checked, and the file read whole
    // before: the reading's count is shown ended at once (the indexes of
    // its tenth records, drawn one after the other with nothing between,
    // would end on the same cells).
    uint32_t per_type[10]{};
    auto show = [&](size_t n) {
      Progress(name, static_cast<uint32_t>(n)).done();
      for (int t = 1; t <= 9; ++t) g.tip_doc[t][m] += per_type[t];
    };
    if (sale) {
      g.customer_lines[m] = read_lines<customer_invoice>(folder, name, m, true, per_type);
      show(g.customer_lines[m].size());
    } else {
      g.supplier_lines[m] = read_lines<supplier_document>(folder, name, m, false, per_type);
      show(g.supplier_lines[m].size());
    }
  }
}

// ---- the choice screen ----

// Why the choice screen refuses an answer: an answer other than Da or Nu;
// Da for a type other than invoices; a key that is no command of it.
constexpr char kOnlyInvoicesTaken[] = "Se preiau numai facturile (tip 1): celelalte tipuri se vad, nu se aleg.";
constexpr char kChoiceKeys[] = "Tasta fara rol aici: Da, Nu, Enter, sagetile sau Esc (gata alegerea).";

const char* choice_template() {
  static const ChoiceTemplate t;
  return t.area;
}

bool choose_cells(Generator& g, Family f) {
  int from = g.prima_luna + 1, to = g.prima_luna + 3;
  bool any = false;
  for (int t = 1; t <= 9; ++t)
    for (int m = from; m <= to; ++m) any = any || g.tip_doc[t][m] != 0;
  if (!any) return false;
  std::memset(g.masti, 0, sizeof g.masti);
  for (int m = from; m <= to; ++m) g.masti[1][m] = g.tip_doc[1][m] != 0;

  static char area[25 * 80];
  std::memcpy(area, choice_template(), sizeof area);
  char title[81];
  std::snprintf(title, sizeof title, "%s", f == Family::suppliers ? "Preluare inregistrari din FURNIZORI"
                                                                   : "Preluare inregistrari din CLIENTI");
  expand(title, 74);
  std::memcpy(area + 80 + 5, title, 74);
  for (int c = 0; c < 3; ++c) {
    char month[32];
    std::snprintf(month, sizeof month, "%s", _LUNI_[g.prima_luna + c]);
    expand(month, 24);
    std::memcpy(area + 3 * 80 + 5 + 25 * c, month, 24);
  }

  clrscr();
  RefusalNote note;
  int t = 1, c = 0, dir = 1;
  for (;;) {
    while (g.tip_doc[t][from + c] == 0) step(t, c, dir);
    static uint8_t cells[25 * 80 * 2];
    for (int i = 0; i < 25 * 80; ++i) cells[2 * i] = static_cast<uint8_t>(area[i]), cells[2 * i + 1] = kPlain;
    auto put = [&](int x, int y, const char* text, int n, uint8_t attr) {
      for (int k = 0; k < n; ++k) {
        uint8_t* cell = cells + ((y - 1) * 80 + x - 1 + k) * 2;
        if (text) cell[0] = static_cast<uint8_t>(text[k]);
        cell[1] = attr;
      }
    };
    for (int tt = 1; tt <= 9; ++tt)
      for (int cc = 0; cc < 3; ++cc) {
        uint32_t n = g.tip_doc[tt][from + cc];
        if (n == 0) continue;
        char count[24];
        std::snprintf(count, sizeof count, "%lu", static_cast<unsigned long>(n));
        expand1(count, 12);
        int y = 6 + 2 * tt;
        put(6 + 25 * cc, y, count, 12, kPlain);
        put(24 + 25 * cc, y, g.masti[tt][from + cc] ? "Da" : "Nu", 2, kPlain);
      }
    int y = 6 + 2 * t;
    put(6 + 25 * c, y, nullptr, 12, kCurrent);
    put(24 + 25 * c, y, nullptr, 2, kCurrent);
    puttext(1, 1, 80, 25, cells);
    note.show();
    gotoxy(24 + 25 * c, y);
    bool da = false;
    int r = read_da_nu_field(da);
    if (r == 79) break;
    if (r == 72 || r == 75) {
      dir = -1;
      step(t, c, dir);
    } else if (r == 77 || r == 80 || r == 13) {
      dir = 1;
      step(t, c, dir);
    } else if (r == 0) {
      if (!da) g.masti[t][from + c] = 0;
      // Only invoices can be taken: other types are shown, never chosen.
      if (da && t == 1) g.masti[t][from + c] = 1;
      if (da && t != 1) note.refuse(kOnlyInvoicesTaken);
      dir = 1;
      step(t, c, dir);
    } else {
      note.refuse(kChoiceKeys);
    }
  }
  clrscr();
  return any_chosen(g, from, to);
}

// ---- partner index ----

PartnerCheck check_supplier(const supplier_record& s, uint32_t record) {
  PartnerCheck p{s.code, 0, 0, record, 0};
  if (!has_ro(s.fiscal_code)) p.error = 1;
  CodeDigits d = code_digits(s.fiscal_code);
  if (d.count <= 10) {
    p.fiscal_code = d.value;
    if (d.value == 0)
      p.error = 7;
    else if (!company_check_digit_ok(d.ten))
      p.error = 3;
  } else {
    p.error = 2;
  }
  if ((s.category & 7) != 1) p.error = 4;
  if (s.category & 8) p.affiliated = 1;
  return p;
}

PartnerCheck check_customer(const customer_record& c, uint32_t record) {
  PartnerCheck p{c.code, 0, 0, record, static_cast<uint8_t>(c.partner_flags & 1)};
  if (!has_ro(c.fiscal_code)) p.error = 1;
  CodeDigits d = code_digits(c.fiscal_code);
  if (d.count <= 10) {
    if (d.value == 0) {
      p.fiscal_code = kSubstituteCodeBase + c.code;
      p.error = 2;
    } else {
      p.fiscal_code = d.value;
      if (!company_check_digit_ok(d.ten)) p.error = 3;
    }
  } else {
    p.fiscal_code = d.value;
    p.error = 2;
  }
  // A partner abroad is declared by its country, whatever its code.
  if (abroad(c.category)) p.error = 4;
  return p;
}

void PartnerIndex::clear(const RecordVector<MasterEntry>& entries) {
  entries_ = entries.data();
  if (by_code_.empty())
    by_code_.assign(size_t{UINT16_MAX} + 1, 0);
  else
    std::fill(by_code_.begin(), by_code_.end(), 0);
  added_ = 0;
}

void PartnerIndex::add(uint32_t i) {
  ++added_;
  uint32_t& slot = by_code_[entries_[i].check.code];
  if (slot == 0) slot = i + 1;
}

void build_partner_index(Generator& g, Family f) {
  const std::string& folder = family_folder(g, f);
  if (f == Family::suppliers)
    read_master<supplier_record>(g, folder, nume_FR);
  else
    read_master<customer_record>(g, folder, nume_CL);
  g.partners.clear(g.master);
  bool receipts = f == Family::receipts && !g.edition->receipt_pass_keeps_type_2;
  // The invoices take every customer (a partner abroad is declared with
  // its country); the invoices with fiscal receipt leave out those abroad.
  auto keep = [&](const MasterEntry& e) {
    return f != Family::receipts || (e.category != 4 && !(receipts && abroad(e.category)));
  };
  Progress p(patch_name(f == Family::suppliers ? nume_FR : nume_CL).c_str(), static_cast<uint32_t>(g.master.size()));
  for (uint32_t i = 0; i < g.master.size(); ++i) {
    p.tick(i);
    const MasterEntry& e = g.master[i];
    if (e.check.code == 0 || !keep(e)) continue;
    // The index and the sort's second area stay within the arena.
    arena_check(2ull * (g.partners.size() + 1) * sizeof(PartnerCheck));
    g.partners.add(i);
  }
  p.done();
  // The index needs no sort, but the screen still tells of one.
  cprintf("%lu Sortare", static_cast<unsigned long>(g.partners.size()));
}

// ---- records ----

int rate_slot(const SlotRates& rates, uint8_t line_rate, double taxable, double vat) {
  int slot = 0;
  for (int s = 1; s < kSlots; ++s)
    if (rates[s] == line_rate) slot = s;
  auto vat_at = [&](unsigned r) {
    // floor of a non-negative value: below 2^63 its whole part, exactly.
    double x = std::fabs(taxable) * r * 0.01 + 0.5;
    double v = x < 9223372036854775808.0 ? static_cast<double>(static_cast<uint64_t>(x)) : std::floor(x);
    return taxable < 0 ? -v : v;
  };
  if (taxable != 0 && vat != 0 && std::fabs(vat) > 100) {
    double best = std::fabs(vat_at(line_rate) - vat);
    // A VAT that fits its own rate exactly is not fitted better by another.
    if (best == 0) return slot;
    for (int s = 0; s < kSlots; ++s) {
      double misfit = std::fabs(vat_at(rates[s]) - vat);
      if (misfit < best) {
        best = misfit;
        slot = s;
      }
    }
  }
  return slot;
}

namespace {

// A sale's record of a customer abroad (its master record's texts and
// entry): a substitute code, the country its data name in place of a
// county, and whether it lies outside the EU.
void abroad_partner(vat_transaction_record& r, const PartnerName& name, const PartnerAddress& a, uint8_t category,
                    uint16_t code) {
  r.fiscal_code = kSubstituteCodeBase + code;
  if (a.country[0] == 0) fail_fast(kAbroadNoCountry, static_cast<unsigned>(code), trimmed(name.text, sizeof name.text).c_str());
  std::memset(r.county, ' ', sizeof r.county);
  std::memcpy(r.county, a.country, 2);
  if (category == 4) r.flags |= kOutsideEu;
}

}  // namespace

void take_lines(Generator& g, Family f) {
  bool sale = f != Family::suppliers;
  const std::string& folder = family_folder(g, f);
  unsigned year = start.IANUL;
  // The chosen cells' counts bound the records this family adds.
  size_t chosen = 0;
  for (int m = first_month(g); m <= last_month(g); ++m)
    for (int t = 1; t <= 9; ++t)
      if (g.masti[t][m]) chosen += g.tip_doc[t][m];
  g.invoices.take_side(sale ? kSale : kPurchase);
  g.invoices.reserve(chosen);
  for (int m = first_month(g); m <= last_month(g); ++m) {
    FileName name = patch_name(family_template(f), {.month = m});
    if (!record_file_exists(folder.c_str(), name)) continue;
    uint32_t bad = 0;
    auto take = [&](const auto& v) {
      Progress p(name, static_cast<uint32_t>(v.size()));
      for (uint32_t i = 0; i < v.size(); ++i) {
        p.tick(i);
        // The partners of the lines ahead are scattered over the index and
        // the master, their documents over the invoice table: their index
        // slots, then their entries, then their texts and invoice slots, are
        // fetched early.
        if (i + 16 < v.size()) g.partners.prefetch(line_of(v[i + 16]).partner);
        if (i + 12 < v.size()) g.partners.prefetch_entry(line_of(v[i + 12]).partner);
        if (i + 8 < v.size()) {
          Line next = line_of(v[i + 8]);
          const PartnerCheck* ahead = g.partners.find(next.partner);
          if (ahead) {
            const PartnerName& name = g.master_names[ahead->record];
            __builtin_prefetch(name.text);
            __builtin_prefetch(name.text + sizeof name.text - 1);
            if (sale) {
              const PartnerAddress& a = g.master_addresses[ahead->record];
              __builtin_prefetch(&a);
              __builtin_prefetch(reinterpret_cast<const char*>(&a + 1) - 1);
            }
          }
          g.invoices.prefetch(ahead ? ahead->fiscal_code : 0, next.number, sale ? kSale : kPurchase, next.type);
        }
        Line l = line_of(v[i]);
        if (!carries_vat(l, sale) || l.type < 1 || l.type > 9 || !g.masti[l.type][m]) continue;
        uint32_t date = year * 10000u + static_cast<unsigned>(m) * 100u + l.day;
        if (date < g.dela_data || date > g.pnla_data) continue;
        // A product code past the table is a damaged line: left out and
        // counted, never used.
        if (l.reverse != 0 && l.product >= kProducts) {
          ++bad;
          continue;
        }
        double taxable = l.value - l.vat;
        const uint8_t flags = sale ? static_cast<uint8_t>(applies_vat_on_collection(g.decl)) : l.on_collection;
        const PartnerCheck* p = g.partners.find(l.partner);
        // A partner the master lacks stops the generation, as it stops the
        // D406: its line is never declared without the partner's identity.
        if (!p && !g.in_master[l.partner])
          fail_fast(sale ? kCustomerMissing : kSupplierMissing, static_cast<unsigned>(l.partner),
                    patch_name(sale ? nume_CL : nume_FR).c_str(), static_cast<unsigned>(l.type),
                    static_cast<unsigned long>(l.number), (folder + name.c_str()).c_str(),
                    static_cast<unsigned long>(i + 1));
        if (p && p->error == 4 && !sale) continue;
        // Made in its place at the end of the block, zero-filled.
        vat_transaction_record& r = new_record(g);
        r.side = sale ? kSale : kPurchase;
        r.flags = flags;
        if (p) {
          r.error = p->error;
          r.fiscal_code = p->fiscal_code;
          if (p->error == 0) r.doc_kind = 1;
          if (p->affiliated) r.flags |= 2;
          const PartnerName& name = g.master_names[p->record];
          std::memcpy(r.partner_name, name.text, sizeof name.text);
          if (sale) {
            const PartnerAddress& a = g.master_addresses[p->record];
            std::memcpy(reinterpret_cast<char*>(&r) + offsetof(vat_transaction_record, locality), a.text, sizeof a.text);
            // A sale to a partner abroad keeps its error and is declared by
            // the country the partner's data name; one that names none is
            // refused, never declared as Romanian.
            if (p->error == 4) abroad_partner(r, name, a, g.master[p->record].category, l.partner);
          }
        } else {
          r.error = 5;
        }
        r.day = l.day;
        r.month = static_cast<uint8_t>(m);
        r.doc_number = l.number;
        r.doc_kind |= static_cast<uint8_t>(l.type << 1);
        uint8_t rate = l.rate;
        double vat = l.vat;
        if (sale && l.reverse != 0) rate = 0, vat = 0;
        int slot = rate_slot(*g.edition->rates, rate, taxable, vat);
        r.base[slot] = taxable;
        r.vat[slot] = vat;
        // A rate no slot stands for is kept with the amounts of slot 0 when
        // the declaration takes it; any other is refused before the base is
        // written, so that no line is declared at a rate it does not have.
        const SlotRates& rates = *g.edition->rates;
        if (slot == 0 && vat != 0 && std::find(rates, rates + kSlots, rate) == rates + kSlots) {
          if (!declared_rate(rate))
            fail_fast(kUndeclaredRate, sale ? "Vanzare" : "Cumparare", static_cast<unsigned long>(l.number),
                      static_cast<unsigned>(l.type), static_cast<unsigned>(l.day), static_cast<unsigned>(m), year,
                      static_cast<unsigned>(l.partner), static_cast<unsigned>(rate));
          r.other_rate = rate;
        }
        r.operation = 1;
        if (l.reverse != 0) {
          r.operation = 2;
          r.product_code = l.product ? l.product : 16;
        }
        // The base's records count against the arena as when it was held.
        arena_check((uint64_t{g.base_count} + 1) * sizeof r);
        add_record(g);
      }
      p.done();
    };
    if (sale)
      take(g.customer_lines[m]);
    else
      take(g.supplier_lines[m]);
    if (bad) cprintf(kBadRecords, name.c_str(), static_cast<unsigned long>(bad));
  }
}

// ---- invoice counts and the records written ----

uint16_t InvoiceCounter::count(const vat_transaction_record& r) {
  if (2 * (used_ + 1) > slots_.size()) grow(std::max<size_t>(kLargeBlock / sizeof(Key), slots_.size() * 2));
  return insert({r.fiscal_code == 0 ? 0.0 : r.fiscal_code, r.doc_number, r.side, static_cast<uint8_t>(r.doc_kind >> 1), 1});
}

uint16_t InvoiceCounter::insert(const Key& k) {
  size_t mask = slots_.size() - 1;
  for (size_t at = first_slot(k.fiscal_code, k.number, k.side, k.type);; at = (at + 1) & mask) {
    Key& s = slots_[at];
    if (!s.used) {
      s = k;
      ++used_;
      return 1;
    }
    if (s.fiscal_code == k.fiscal_code && s.number == k.number && s.side == k.side && s.type == k.type) return 0;
  }
}

size_t InvoiceCounter::first_slot(double fiscal_code, uint32_t number, uint8_t side, uint8_t type) const {
  uint64_t bits;
  std::memcpy(&bits, &fiscal_code, sizeof bits);
  uint64_t h = (bits ^ (uint64_t{number} << 20) ^ (uint64_t{side} << 60) ^ (uint64_t{type} << 52)) *
               0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 24) & (slots_.size() - 1);
}

void InvoiceCounter::prefetch(double fiscal_code, uint32_t number, uint8_t side, uint8_t type) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[first_slot(fiscal_code == 0 ? 0.0 : fiscal_code, number, side, type)]);
}

void InvoiceCounter::take_side(uint8_t side) {
  if (side == side_) return;
  side_ = side;
  if (used_ == 0) return;
  std::fill(slots_.begin(), slots_.end(), Key{0, 0, 0, 0, 0});
  used_ = 0;
}

void InvoiceCounter::reserve(size_t more) {
  size_t size = std::max<size_t>(kLargeBlock / sizeof(Key), slots_.size());
  while (size < 2 * (used_ + more)) size *= 2;
  if (size > slots_.size()) grow(size);
}

void InvoiceCounter::grow(size_t size) {
  RecordVector<Key> old = std::move(slots_);
  slots_ = RecordVector<Key>();
  reserve_large(slots_, size);
  slots_.assign(size, Key{0, 0, 0, 0, 0});
  used_ = 0;
  for (const Key& k : old)
    if (k.used) insert(k);
}

vat_transaction_record& new_record(Generator& g) { return g.block.emplace_back(); }

void add_record(Generator& g) {
  vat_transaction_record& r = g.block.back();
  r.invoice_count = g.invoices.count(r);
  uint8_t side = r.side, error = r.error;
  if ((side == kPurchase || side == kSale) && error < kErrorCodes) ++g.counts[side - 1][error];
  ++g.base_count;
  if (g.block.size() == kBlockRecords) flush_records(g);
}

void flush_records(Generator& g) {
  const uint64_t bytes = static_cast<uint64_t>(g.block.size()) * sizeof(vat_transaction_record);
  g.out->write(g.block.data(), bytes);
  g.written.add(g.block.data(), bytes);
  g.block.clear();
}

}  // namespace vat
