// The aggregation of the D394 work file: the passes over its records
// (sections, partners, series, lines), made together in one pass over the
// file. Each record is taken out as its section's struct, by value; a
// partner line, the most frequent, only the fields read.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "records/d394_work.h"
#include "records/record_file.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "vat/d394_writer.h"
#include "vat/frame.h"
#include "vat/messages.h"

namespace vat {

namespace {

using d394::as;
using d394::has_code;

// A synthetic code (13 digits beginning 1000000) names no partner.
bool synthetic(double code) { return code_begins(code, "1000000"); }

// Lines whose side or partner type is outside their ranges index nothing.
bool usable_line(uint8_t side, uint8_t type) { return (side == 1 || side == 2) && type >= 1 && type <= kPartnerTypes; }

// The simplified-invoice forms: supplies by two columns, purchases by three.
struct SimplifiedForms {
  d394_count_cell supplies[5][2] = {};
  d394_count_cell purchases[5][3] = {};
};

// Pass 1: the one-record sections; a later record of a section replaces an
// earlier one, the cash-register months add up.
void sections(const d394_work_record& w, unsigned delal, unsigned pnlal, D394Aggregate& a, SimplifiedForms& ls) {
  if (has_code(w, d394::kOnCollection)) {
    d394_collection_record r = as<d394_collection_record>(w);
    for (int k = 0; k < 5; ++k)
      for (int c = 0; c < 3; ++c) a.deductibil_colectat[k][c] = r.vat[k][c];
  } else if (has_code(w, d394::kSpecialSchemes)) {
    d394_schemes_record r = as<d394_schemes_record>(w);
    for (int k = 0; k < 2; ++k)
      for (int c = 0; c < 4; ++c) a.regim_special[k][c] = r.rows[k][c];
  } else if (has_code(w, d394::kRights)) {
    d394_rights_record r = as<d394_rights_record>(w);
    std::memcpy(a.detaliere, r.flags, sizeof a.detaliere);
  } else if (has_code(w, d394::kSimplified)) {
    d394_simplified_record r = as<d394_simplified_record>(w);
    std::memcpy(ls.supplies, r.supplies, sizeof ls.supplies);
    std::memcpy(ls.purchases, r.purchases, sizeof ls.purchases);
  } else if (has_code(w, d394::kCashRegisters)) {
    d394_cash_record r = as<d394_cash_record>(w);
    for (unsigned m = delal; m <= pnlal && m - delal < 3; ++m) {
      const d394_cash_month& vm = r.months[m - delal];
      CashMonth cm{};
      cm.month = static_cast<uint8_t>(m);
      cm.registers = vm.registers;
      cm.receipts = vm.receipts;
      bool any = cm.registers != 0 || cm.receipts != 0;
      a.BF += cm.receipts;
      for (int k = 0; k < 2; ++k)
        for (int q = 0; q < 4; ++q) {
          uint32_t base = k == 0 ? vm.cash_base[q] : vm.other_base[q];
          uint32_t vat = k == 0 ? vm.cash_vat[q] : vm.other_vat[q];
          cm.base[k][q] = base;
          cm.vat[k][q] = vat;
          any = any || base != 0 || vat != 0;
          if (base == 0) continue;
          a.op_ef = true;
          (k == 0 ? a.I1 : a.I2) += uint64_t{base} + vat;
          a.rezumat2[q][5 + k].add(0, base, vat);
        }
      if (any) a.cash.push_back(cm);
    }
  } else if (has_code(w, d394::kPartnerLine)) {
    a.op_ef = true;
  } else if (has_code(w, d394::kGoodsByDocument)) {
    d394_goods_record r = as<d394_goods_record>(w);
    for (const auto& category : r.cells)
      for (const d394_count_cell& cell : category)
        if (cell.count != 0) a.op_ef = true;
  } else if (has_code(w, d394::kActivity)) {
    d394_activity_record r = as<d394_activity_record>(w);
    for (int t = 0; t < kActivities; ++t)
      if (activity_table[t].caen == r.caen)
        for (int c = 0; c < 6; ++c) {
          a.oper[t][0][c] = r.supplies[c];
          a.oper[t][1][c] = r.services[c];
        }
  }
}

SeriesEntry series_entry(uint8_t kind, const char (&series)[10], uint32_t first, uint32_t second) {
  SeriesEntry e{};
  e.kind = kind;
  std::memcpy(e.series, series, sizeof e.series);
  e.first = first;
  e.second = second;
  return e;
}

// Pass 3: the series list's entry of record i, when it gives one.
void series_entries(const d394_work_record& w, uint32_t i, D394Aggregate& a) {
  if (has_code(w, d394::kRange)) {
    d394_range_record r = as<d394_range_record>(w);
    a.series.push_back(series_entry(0, r.series, r.allocated_from, r.allocated_to));
    if (r.used_from != 0 && r.used_to != 0) a.series.push_back(series_entry(1, r.series, r.used_from, r.used_to));
  } else if (has_code(w, d394::kByBeneficiary) || has_code(w, d394::kByThirdParty)) {
    d394_issued_record r = as<d394_issued_record>(w);
    SeriesEntry e = series_entry(has_code(w, d394::kByBeneficiary) ? 2 : 3, r.series, r.number, i);
    e.issuer_code = r.issuer_code;
    std::memcpy(e.issuer_name, r.issuer_name, sizeof e.issuer_name);
    a.series.push_back(e);
  } else if (has_code(w, d394::kSelfInvoice)) {
    d394_self_invoice_record r = as<d394_self_invoice_record>(w);
    SeriesEntry e = series_entry(6, r.series, r.number, i);
    for (int k = 0; k < 5; ++k) {
      e.fa_base[k] = r.base[k];
      e.fa_vat[k] = r.vat[k];
    }
    a.series.push_back(e);
  } else if (has_code(w, d394::kRed) || has_code(w, d394::kCancelled) || has_code(w, d394::kForBeneficiary)) {
    d394_invoice_record r = as<d394_invoice_record>(w);
    uint8_t kind = has_code(w, d394::kRed) ? 4 : has_code(w, d394::kCancelled) ? 5 : 7;
    a.series.push_back(series_entry(kind, r.series, r.number, r.number));
  }
}

// Pass 4 for one partner line, read as its own op1.
void add_line(const OperationLine& o, const d394_work_record& w, D394Aggregate& a) {
  if (d394::field_at<uint8_t>(w, offsetof(partner_line, line_flags)) & 2) a.Afiliat = true;
  if (o.type == kOpL || o.type == kOpV) a.fact[0] += o.invoice_count;
  Rezumat1Cell& cell = a.rezumat1[o.type][o.partner_type - 1][o.slot];
  cell.total.add(o.invoice_count, o.base, o.vat);
  for (const ProductLine& p : o.products) {
    int g = product_group(p.code);
    if (g >= 0) cell.groups[g].add(p.count, p.base, p.vat);
  }
  if (o.slot != 0) {
    int column = o.type == kOpA || o.type == kOpC ? 8 : o.type == kOpL ? 9 : o.type == kOpAI ? 10 : -1;
    if (column >= 0) a.rezumat2[o.slot - 1][column].add(o.invoice_count, o.base, o.vat);
  }
}

// A product code the declaration does not know, or 0.
uint32_t unknown_product(const OperationLine& o) {
  for (const ProductLine& p : o.products)
    if (product_group(p.code) < 0) return p.code;
  return 0;
}

// Why a line cannot stand whole in the declaration's summaries, a text for
// the refusal; empty when it can. The text is made only for a refusal.
std::string unsummed(const d394_work_record& w, const OperationLine& o) {
  const bool placed = rezumat1_allowed(o.partner_type, o.slot, o.type);
  const bool vat_at_zero = o.vat_rate == 0 && o.vat != 0;
  const uint32_t product = unknown_product(o);
  const bool no_product = ((o.type == kOpC || o.type == kOpV) && o.products.empty()) || product != 0;
  if (placed && !vat_at_zero && !no_product) return {};
  const partner_line l = as<partner_line>(w);
  const char* side = l.side == 1 ? "Cumparare" : "Vanzare";
  const double code = l.fiscal_code;
  const std::string name = trimmed(l.partner_name, sizeof l.partner_name);
  char text[400];
  if (!placed)
    std::snprintf(text, sizeof text, kLineNoPlace, side, code, name.c_str(), Tip[o.type], static_cast<unsigned>(o.vat_rate),
                  static_cast<unsigned>(o.partner_type));
  else if (vat_at_zero)
    std::snprintf(text, sizeof text, kLineVatAtZero, side, code, name.c_str(), o.vat);
  else
    std::snprintf(text, sizeof text, kReverseWithoutProduct, side, code, name.c_str(), static_cast<unsigned long>(product));
  return text;
}

// Pass 2's partners of the types other than 2, each (code, type) once,
// counted as the lines come in key order: a code of none or a synthetic one
// counts as the one code 0 of its type.
class PartnerCount {
 public:
  void add(const OperationKey& k) {
    if (k.partner_type != 2) {
      if (k.fiscal_code == 0 || synthetic(k.fiscal_code))
        none_[k.partner_type - 1] = true;
      else if (first_ || before_.fiscal_code != k.fiscal_code || before_.partner_type != k.partner_type)
        ++codes_[k.partner_type - 1];
    }
    before_ = k;
    first_ = false;
  }
  void add_to(uint32_t (&CUIX)[kPartnerTypes]) const {
    for (int t = 0; t < kPartnerTypes; ++t) CUIX[t] += codes_[t] + none_[t];
  }

 private:
  uint32_t codes_[kPartnerTypes] = {};
  bool none_[kPartnerTypes] = {};
  OperationKey before_;  // the line before
  bool first_ = true;
};

// The passes over the work file, made together as its records come in file
// order: each pass gathers its own sections into its own parts of the
// aggregate, so one reading of the file does them all.
// The aggregate's lines name their partners' records by number: records
// held (D394Aggregate::work), or the file read again.
class WorkPass {
 public:
  WorkPass(unsigned delal, unsigned pnlal, uint32_t records)
      : agg_(std::make_unique<D394Aggregate>()), delal_(delal), pnlal_(pnlal) {
    // Room in address space for a line per record: only the pages used are
    // touched.
    reserve_large(agg_->lines, records);
  }

  // Record i of the file, in file order.
  void take(const d394_work_record& w, uint32_t i) {
    D394Aggregate& a = *agg_;
    // A partner line is of none of the other passes' sections.
    if (has_code(w, d394::kPartnerLine)) {
      a.op_ef = true;
      partner(w, i);
      return;
    }
    // Pass 1: the one-record sections.
    sections(w, delal_, pnlal_, a, ls_);
    // Pass 3: the series list's entries.
    series_entries(w, i, a);
    // Pass 4: the invoices of beneficiaries and third parties.
    if (has_code(w, d394::kByBeneficiary)) ++a.fact[1];
    if (has_code(w, d394::kByThirdParty)) ++a.fact[2];
  }

  // Whether the lines came in key order: they are then written in file
  // order, and the records need not be held.
  bool keys_in_order() const { return keys_in_order_; }
  D394Aggregate& aggregate() { return *agg_; }

  // The aggregate, its lines in key order: those out of it ordered from the
  // records held in its `work`.
  std::unique_ptr<D394Aggregate> finish() {
    D394Aggregate& a = *agg_;
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 2; ++c) a.rezumat2[r][c].add(ls_.supplies[r][c].count, ls_.supplies[r][c].value, 0);
      for (int c = 0; c < 3; ++c) a.rezumat2[r][2 + c].add(ls_.purchases[r][c].count, ls_.purchases[r][c].value, 0);
      for (int c = 0; c <= 4; ++c) a.rezumat2[r][c].vat = std::floor(d394_cote[r + 1] * 0.01 * a.rezumat2[r][c].base + 0.5);
    }
    if (!keys_in_order_) {
      // Ordered, and their partners counted again in that order.
      order_lines(a.work, a.lines, codes_in_order_);
      partners_ = {};
      for (uint32_t i : a.lines) partners_.add(operation_key(a.work[i]));
    }
    partners_.add_to(a.CUIX);
    std::stable_sort(a.series.begin(), a.series.end(), series_before);
    auto same = [](const SeriesEntry& x, const SeriesEntry& y) { return !series_before(x, y) && !series_before(y, x); };
    a.series.erase(std::unique(a.series.begin(), a.series.end(), same), a.series.end());
    a.total();
    return std::move(agg_);
  }

 private:
  void partner(const d394_work_record& w, uint32_t i) {
    D394Aggregate& a = *agg_;
    const auto side = d394::field_at<uint8_t>(w, offsetof(partner_line, side));
    const auto type = d394::field_at<uint8_t>(w, offsetof(partner_line, partner_type));
    if (!usable_line(side, type)) return;
    // A line at a rate the declaration does not take is refused: it is
    // never declared at another rate (nothing is shown before it).
    const auto rate = d394::field_at<uint8_t>(w, offsetof(partner_line, vat_rate));
    if (d394_slot(rate) < 0) {
      const partner_line l = as<partner_line>(w);
      fail_fast(kUndeclaredLineRate, side == 1 ? "Cumparare" : "Vanzare", static_cast<double>(l.fiscal_code),
                l.partner_name, static_cast<unsigned>(rate));
    }
    // Pass 2: the partners by type; every line of a partner of type 2
    // counts here, the other types' codes once each from the ordered lines.
    if (type == 2) ++a.CUIX[1];
    // Pass 4: the lines. Each one stands in the summaries: a line they have
    // no place for, VAT at 0 %, or reverse charge without a product the
    // declaration knows is refused, never left out of them.
    read_operation(w, line_);
    if (a.refusal.empty()) a.refusal = unsummed(w, line_);
    add_line(line_, w, a);
    partners_.add(line_);
    // Whether the lines, or at least their codes, come in key order.
    if (!a.lines.empty()) {
      keys_in_order_ = keys_in_order_ && !(line_ < before_);
      codes_in_order_ = codes_in_order_ && before_.fiscal_code <= line_.fiscal_code;
    }
    before_ = line_;
    a.lines.push_back(i);
  }

  std::unique_ptr<D394Aggregate> agg_;
  unsigned delal_, pnlal_;
  SimplifiedForms ls_;
  OperationLine line_;   // the partner line being taken
  OperationKey before_;  // the key of the one before it
  bool keys_in_order_ = true, codes_in_order_ = true;
  PartnerCount partners_;  // the lines' partners, counted in file order while it is key order
};

}  // namespace

std::unique_ptr<D394Aggregate> aggregate_work_file(const char* folder, const char* name, unsigned delal, unsigned pnlal) {
  // The file is read a block at a time and kept open: where its lines come
  // in key order, as the import writes them, they are read again from it
  // as they are written. Otherwise it is held (a private mapping of it:
  // the data entry replaces it only whole, through a new file, so that the
  // file open is the one read) for the lines' order.
  CheckedFile f = open_checked_records(folder, name, sizeof(d394_work_record));
  WorkPass pass(delal, pnlal, f.count);
  {
    BlockReader blocks(f.handle, f.count, sizeof(d394_work_record));
    while (blocks.next()) {
      const auto* records = reinterpret_cast<const d394_work_record*>(blocks.data());
      for (uint32_t k = 0; k < blocks.size(); ++k) pass.take(records[k], blocks.first() + k);
    }
  }
  D394Aggregate& a = pass.aggregate();
  a.work_file.handle = f.handle;
  a.work_file.count = f.count;
  if (!pass.keys_in_order()) {
    LSEEK(f.handle, 0, 0);
    a.work = map_open_records<d394_work_record>(f.handle, f.count);
  }
  return pass.finish();
}

std::unique_ptr<D394Aggregate> aggregate_work_records(D394WorkFile file, unsigned delal, unsigned pnlal) {
  WorkPass pass(delal, pnlal, static_cast<uint32_t>(file.size()));
  for (uint32_t i = 0; i < file.size(); ++i) pass.take(file[i], i);
  pass.aggregate().work = std::move(file);
  return pass.finish();
}

}  // namespace vat
