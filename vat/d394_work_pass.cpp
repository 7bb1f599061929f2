// The aggregation of the D394 work file: the file read whole, then the
// passes over its records in memory (sections, partners, series, lines).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <tuple>
#include <utility>

#include "records/record_file.h"
#include "toolkit/files.h"
#include "vat/d394_work_view.h"
#include "vat/d394_writer.h"

namespace vat {

namespace {

// A synthetic code (13 digits beginning 1000000) names no partner.
bool synthetic(double code) {
  char t[32];
  std::snprintf(t, sizeof t, "%013.0f", code);
  return std::strncmp(t, "1000000", 7) == 0;
}

// Lines whose side or partner type is outside their ranges index nothing.
bool usable_line(const WorkRecord& w) {
  uint8_t side = w.side(), type = w.partner_type();
  return (side == 1 || side == 2) && type >= 1 && type <= kPartnerTypes;
}

void sections(const WorkRecord& w, unsigned delal, unsigned pnlal, D394Aggregate& a, uint16_t liv_count[5][2],
              uint32_t liv_base[5][2], uint16_t ach_count[5][3], uint32_t ach_base[5][3]) {
  if (w.is("TV")) {
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c) a.deductibil_colectat[r][c] = w.f64(2 + 24 * r + 8 * c);
  } else if (w.is("RS")) {
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) a.regim_special[r][c] = w.f64(2 + 32 * r + 8 * c);
  } else if (w.is("DR")) {
    std::memcpy(a.detaliere, w.bytes + 2, sizeof a.detaliere);
  } else if (w.is("LS")) {
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 2; ++c) {
        liv_count[r][c] = w.u16(2 + 12 * r + 6 * c);
        liv_base[r][c] = w.u32(2 + 12 * r + 6 * c + 2);
      }
      for (int c = 0; c < 3; ++c) {
        ach_count[r][c] = w.u16(62 + 18 * r + 6 * c);
        ach_base[r][c] = w.u32(62 + 18 * r + 6 * c + 2);
      }
    }
  } else if (w.is("VM")) {
    for (unsigned m = delal; m <= pnlal; ++m) {
      uint32_t at = 2 + 69 * (m - delal);
      CashMonth cm{};
      cm.month = static_cast<uint8_t>(m);
      cm.registers = w.u8(at);
      cm.receipts = w.u32(at + 1);
      bool any = cm.registers != 0 || cm.receipts != 0;
      a.BF += cm.receipts;
      for (int k = 0; k < 2; ++k)
        for (int r = 0; r < 4; ++r) {
          uint32_t base = w.u32(at + 5 + 32 * k + 4 * r), vat = w.u32(at + 5 + 32 * k + 16 + 4 * r);
          cm.base[k][r] = base;
          cm.vat[k][r] = vat;
          any = any || base != 0 || vat != 0;
          if (base == 0) continue;
          a.op_ef = true;
          (k == 0 ? a.I1 : a.I2) += uint64_t{base} + vat;
          a.rezumat2[r][5 + k].add(0, base, vat);
        }
      if (any) a.cash.push_back(cm);
    }
  } else if (w.is("DF")) {
    a.op_ef = true;
  } else if (w.is("AN")) {
    for (int cat = 0; cat < 7; ++cat)
      for (int kind = 0; kind < 5; ++kind)
        if (w.u16(3 + 30 * cat + 6 * kind) != 0) a.op_ef = true;
  } else if (w.is("AD")) {
    uint32_t caen = w.u32(2);
    for (int t = 0; t < kActivities; ++t)
      if (Ty[t] == caen)
        for (int g = 0; g < 2; ++g)
          for (int c = 0; c < 6; ++c) a.oper[t][g][c] = w.f64(6 + 48 * g + 8 * c);
  }
}

SeriesEntry series_entry(uint8_t kind, const WorkRecord& w, uint32_t first, uint32_t second) {
  SeriesEntry e{};
  e.kind = kind;
  std::memcpy(e.series, w.bytes + 2, sizeof e.series);
  e.first = first;
  e.second = second;
  return e;
}

// Pass 3: the series list, sorted, each key once.
void series(const RecordVector<WorkRecordBytes>& file, D394Aggregate& a) {
  for (uint32_t i = 0; i < file.size(); ++i) {
    WorkRecord w{file[i].b};
    if (w.is("PA")) {
      a.series.push_back(series_entry(0, w, w.u32(12), w.u32(16)));
      if (w.u32(20) != 0 && w.u32(24) != 0) a.series.push_back(series_entry(1, w, w.u32(20), w.u32(24)));
    } else if (w.is("EB") || w.is("ET")) {
      SeriesEntry e = series_entry(w.is("EB") ? 2 : 3, w, w.u32(12), i);
      e.issuer_code = w.f64(16);
      std::memcpy(e.issuer_name, w.bytes + 24, sizeof e.issuer_name);
      a.series.push_back(e);
    } else if (w.is("FA")) {
      SeriesEntry e = series_entry(6, w, w.u32(12), i);
      for (int r = 0; r < 5; ++r) {
        e.fa_base[r] = w.f64(16 + 8 * r);
        e.fa_vat[r] = w.f64(56 + 8 * r);
      }
      a.series.push_back(e);
    } else if (w.is("FR") || w.is("FS") || w.is("FB")) {
      uint8_t kind = w.is("FR") ? 4 : w.is("FS") ? 5 : 7;
      a.series.push_back(series_entry(kind, w, w.u32(12), w.u32(12)));
    }
  }
  std::stable_sort(a.series.begin(), a.series.end(), series_before);
  auto same = [](const SeriesEntry& x, const SeriesEntry& y) { return !series_before(x, y) && !series_before(y, x); };
  a.series.erase(std::unique(a.series.begin(), a.series.end(), same), a.series.end());
}

// Pass 4 for one partner line.
void partner_line(const WorkRecord& w, D394Aggregate& a, std::vector<OperationLine>& lines) {
  OperationLine o;
  uint8_t side = w.side(), reverse = w.u8(123), flags = w.u8(124);
  o.partner_type = w.partner_type();
  if (flags & 2) a.Afiliat = true;
  uint32_t count = w.u16(113);
  bool keep_products = true;
  if (side == 1) {
    o.type = reverse == 2 ? kOpC : (flags & 1) ? kOpAI : kOpA;
  } else {
    a.fact[0] += count;
    if (o.partner_type != 1) reverse = 0;
    o.type = reverse == 2 ? kOpV : kOpL;
    keep_products = reverse != 0;
  }
  o.vat_rate = w.u8(5);
  o.slot = static_cast<uint8_t>(d394_slot(o.vat_rate));
  o.fiscal_code = w.f64(6);
  std::memcpy(o.partner_name, w.bytes + 14, sizeof o.partner_name);
  std::memcpy(o.country, w.bytes + 54, sizeof o.country);
  std::memcpy(o.locality, w.bytes + 56, sizeof o.locality);
  o.county = w.u8(78);
  std::memcpy(o.street, w.bytes + 79, sizeof o.street);
  std::memcpy(o.street_number, w.bytes + 99, sizeof o.street_number);
  std::memcpy(o.block, w.bytes + 103, sizeof o.block);
  std::memcpy(o.apartment, w.bytes + 109, sizeof o.apartment);
  o.invoice_count = count;
  o.base = w.i32(115);
  o.vat = w.i32(119);
  Rezumat1Cell& cell = a.rezumat1[o.type][o.partner_type - 1][o.slot];
  cell.total.add(count, o.base, o.vat);
  if (keep_products) {
    for (int p = 0; p < 5; ++p) {
      uint32_t at = 125 + 14 * p;
      ProductLine pl;
      pl.code = w.u32(at);
      if (pl.code == 0) break;  // a line after an empty one is empty
      pl.count = w.u16(at + 4);
      pl.base = w.i32(at + 6);
      pl.vat = w.i32(at + 10);
      o.products.push_back(pl);
      int g = product_group(pl.code);
      if (g >= 0) cell.groups[g].add(pl.count, pl.base, pl.vat);
    }
  }
  if (o.slot != 0) {
    int column = o.type == kOpA || o.type == kOpC ? 8 : o.type == kOpL ? 9 : o.type == kOpAI ? 10 : -1;
    if (column >= 0) a.rezumat2[o.slot - 1][column].add(count, o.base, o.vat);
  }
  lines.push_back(std::move(o));
}

}  // namespace

std::unique_ptr<D394Aggregate> aggregate_work_file(const char* folder, const char* name, unsigned delal, unsigned pnlal) {
  CheckedFile f = open_checked_records(folder, name, RCS_now);
  RecordVector<WorkRecordBytes> file(f.count);
  read_all(f.handle, file.data(), static_cast<uint64_t>(f.count) * RCS_now);
  CLOSE(f.handle);
  return aggregate_work_records(file, delal, pnlal);
}

std::unique_ptr<D394Aggregate> aggregate_work_records(const RecordVector<WorkRecordBytes>& file, unsigned delal,
                                                      unsigned pnlal) {
  auto agg = std::make_unique<D394Aggregate>();
  D394Aggregate& a = *agg;

  // Pass 1: the one-record sections.
  uint16_t liv_count[5][2] = {};
  uint32_t liv_base[5][2] = {};
  uint16_t ach_count[5][3] = {};
  uint32_t ach_base[5][3] = {};
  for (const WorkRecordBytes& r : file) sections(WorkRecord{r.b}, delal, pnlal, a, liv_count, liv_base, ach_count, ach_base);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 2; ++c) a.rezumat2[r][c].add(liv_count[r][c], liv_base[r][c], 0);
    for (int c = 0; c < 3; ++c) a.rezumat2[r][2 + c].add(ach_count[r][c], ach_base[r][c], 0);
    for (int c = 0; c <= 4; ++c) a.rezumat2[r][c].vat = std::floor(d394_cote[r + 1] * 0.01 * a.rezumat2[r][c].base + 0.5);
  }

  // Pass 2: the partners by type; every line of a partner of type 2 counts.
  std::set<std::pair<double, uint8_t>> partners;
  for (const WorkRecordBytes& r : file) {
    WorkRecord w{r.b};
    if (!w.is("DF") || !usable_line(w)) continue;
    double code = w.f64(6);
    if (synthetic(code)) code = 0;
    uint8_t type = w.partner_type();
    if (type == 2 || partners.insert({code, type}).second) ++a.CUIX[type - 1];
  }

  series(file, a);

  // Pass 4: the invoices of beneficiaries and third parties, and the lines.
  std::vector<OperationLine> lines;
  for (const WorkRecordBytes& r : file) {
    WorkRecord w{r.b};
    if (w.is("EB")) ++a.fact[1];
    if (w.is("ET")) ++a.fact[2];
    if (w.is("DF") && usable_line(w)) partner_line(w, a, lines);
  }
  merge_operations(lines);
  a.operations = std::move(lines);
  a.total();
  return agg;
}

}  // namespace vat
