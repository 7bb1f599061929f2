// The aggregation of the D394 work file: the passes over its records
// (sections, partners, series, lines), made together in one pass over the
// file. Each record is taken out as its section's struct, by value.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>

#include "records/d394_work.h"
#include "records/record_file.h"
#include "toolkit/files.h"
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
bool usable_line(const partner_line& l) {
  uint8_t side = l.side, type = l.partner_type;
  return (side == 1 || side == 2) && type >= 1 && type <= kPartnerTypes;
}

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

// Pass 4 for one partner line.
void add_line(const partner_line& l, const d394_work_record& w, D394Aggregate& a, OperationLines& lines) {
  OperationLine& o = lines.emplace_back();
  uint8_t side = l.side, reverse = l.reverse_charge, flags = l.line_flags;
  o.partner_type = l.partner_type;
  if (flags & 2) a.Afiliat = true;
  uint32_t count = l.invoice_count;
  bool keep_products = true;
  if (side == 1) {
    o.type = reverse == 2 ? kOpC : (flags & 1) ? kOpAI : kOpA;
  } else {
    a.fact[0] += count;
    if (o.partner_type != 1) reverse = 0;
    o.type = reverse == 2 ? kOpV : kOpL;
    keep_products = reverse != 0;
  }
  o.vat_rate = l.vat_rate;
  o.slot = static_cast<uint8_t>(d394_slot(o.vat_rate));
  o.fiscal_code = l.fiscal_code;
  o.first = &w;
  o.invoice_count = count;
  o.base = l.base;
  o.vat = l.vat;
  Rezumat1Cell& cell = a.rezumat1[o.type][o.partner_type - 1][o.slot];
  cell.total.add(count, o.base, o.vat);
  if (keep_products) {
    for (const d394_product_line& p : l.products) {
      ProductLine pl;
      pl.code = p.product_code;
      if (pl.code == 0) break;  // a line after an empty one is empty
      pl.count = p.invoice_count;
      pl.base = p.base;
      pl.vat = p.vat;
      o.products.push_back(pl);
      int g = product_group(pl.code);
      if (g >= 0) cell.groups[g].add(pl.count, pl.base, pl.vat);
    }
  }
  if (o.slot != 0) {
    int column = o.type == kOpA || o.type == kOpC ? 8 : o.type == kOpL ? 9 : o.type == kOpAI ? 10 : -1;
    if (column >= 0) a.rezumat2[o.slot - 1][column].add(count, o.base, o.vat);
  }
}

// Pass 2's partners of the types other than 2, each (code, type) once,
// from the merged lines (ordered by code and type): a code of none or a
// synthetic one counts as the one code 0 of its type.
void count_partners(const OperationLines& lines, D394Aggregate& a) {
  bool none[kPartnerTypes] = {};
  for (size_t i = 0; i < lines.size(); ++i) {
    const OperationLine& o = lines[i];
    if (o.partner_type == 2) continue;
    if (o.fiscal_code == 0 || synthetic(o.fiscal_code))
      none[o.partner_type - 1] = true;
    else if (i == 0 || lines[i - 1].fiscal_code != o.fiscal_code || lines[i - 1].partner_type != o.partner_type)
      ++a.CUIX[o.partner_type - 1];
  }
  for (int t = 0; t < kPartnerTypes; ++t) a.CUIX[t] += none[t];
}

// The passes over the work file, made together as its records come in file
// order: each pass gathers its own sections into its own parts of the
// aggregate, so one reading of the file does them all.
// The records stay with the aggregate, whose lines name their partners
// from them.
class WorkPass {
 public:
  WorkPass(unsigned delal, unsigned pnlal, D394WorkFile records)
      : agg_(std::make_unique<D394Aggregate>()), delal_(delal), pnlal_(pnlal) {
    agg_->work = std::move(records);
    // Room in address space for a line per record: only the pages used are
    // touched.
    reserve_large(lines_, agg_->work.size());
  }

  std::unique_ptr<D394Aggregate> run() {
    const D394WorkFile& work = agg_->work;
    for (uint32_t i = 0; i < work.size(); ++i) take(work[i], i);
    return finish();
  }

 private:

  void take(const d394_work_record& w, uint32_t i) {
    D394Aggregate& a = *agg_;
    // Pass 1: the one-record sections.
    sections(w, delal_, pnlal_, a, ls_);
    // Pass 3: the series list's entries.
    series_entries(w, i, a);
    // Pass 4: the invoices of beneficiaries and third parties.
    if (has_code(w, d394::kByBeneficiary)) ++a.fact[1];
    if (has_code(w, d394::kByThirdParty)) ++a.fact[2];
    if (!has_code(w, d394::kPartnerLine)) return;
    partner_line l = as<partner_line>(w);
    if (!usable_line(l)) return;
    // A line at a rate the declaration does not take is refused: it is
    // never declared at another rate (nothing is shown before it).
    if (d394_slot(l.vat_rate) < 0)
      fail_fast(kUndeclaredLineRate, l.side == 1 ? "Cumparare" : "Vanzare", static_cast<double>(l.fiscal_code),
                l.partner_name, static_cast<unsigned>(l.vat_rate));
    // Pass 2: the partners by type; every line of a partner of type 2
    // counts here, the other types' codes once each from the ordered lines.
    if (l.partner_type == 2) ++a.CUIX[1];
    // Pass 4: the lines.
    add_line(l, w, a, lines_);
  }

  std::unique_ptr<D394Aggregate> finish() {
    D394Aggregate& a = *agg_;
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 2; ++c) a.rezumat2[r][c].add(ls_.supplies[r][c].count, ls_.supplies[r][c].value, 0);
      for (int c = 0; c < 3; ++c) a.rezumat2[r][2 + c].add(ls_.purchases[r][c].count, ls_.purchases[r][c].value, 0);
      for (int c = 0; c <= 4; ++c) a.rezumat2[r][c].vat = std::floor(d394_cote[r + 1] * 0.01 * a.rezumat2[r][c].base + 0.5);
    }
    merge_operations(lines_);
    count_partners(lines_, a);
    std::stable_sort(a.series.begin(), a.series.end(), series_before);
    auto same = [](const SeriesEntry& x, const SeriesEntry& y) { return !series_before(x, y) && !series_before(y, x); };
    a.series.erase(std::unique(a.series.begin(), a.series.end(), same), a.series.end());
    a.operations = std::move(lines_);
    a.total();
    return std::move(agg_);
  }

  std::unique_ptr<D394Aggregate> agg_;
  unsigned delal_, pnlal_;
  SimplifiedForms ls_;
  OperationLines lines_;
};

}  // namespace

std::unique_ptr<D394Aggregate> aggregate_work_file(const char* folder, const char* name, unsigned delal, unsigned pnlal) {
  // A private mapping of the file (the data entry replaces it only whole,
  // through a new file): its pages come from the system's cache, never
  // copied.
  return aggregate_work_records(map_record_file<d394_work_record>(folder, name), delal, pnlal);
}

std::unique_ptr<D394Aggregate> aggregate_work_records(D394WorkFile file, unsigned delal, unsigned pnlal) {
  return WorkPass(delal, pnlal, std::move(file)).run();
}

}  // namespace vat
