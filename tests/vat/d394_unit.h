// The D394 writer's test unit: a work file laid from readable values, the
// header file, and where the declaration lands.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/vat/vat_unit.h"
#include "vat/d394_header.h"

namespace vat_test {

// One 256-byte work record, zero-filled, with its section code.
struct WorkBytes {
  std::string b = std::string(256, '\0');
  explicit WorkBytes(const char* code) { b.replace(0, 2, code, 2); }
  template <class T>
  WorkBytes& put(size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
    return *this;
  }
  WorkBytes& text(size_t at, size_t width, const std::string& s) {
    std::string t = s.substr(0, width);
    t.resize(width, ' ');
    b.replace(at, width, t);
    return *this;
  }
};

// "PA": a range of the year and the part of it used in the period.
inline WorkBytes range(const std::string& series, uint32_t from, uint32_t to, uint32_t used_from, uint32_t used_to) {
  WorkBytes w("PA");
  w.text(2, 10, series).put<uint32_t>(12, from).put<uint32_t>(16, to).put<uint32_t>(20, used_from).put<uint32_t>(24, used_to);
  return w;
}

struct Product {
  uint32_t code;
  uint16_t count;
  int32_t base, vat;
};

// "DF": the transactions with one partner at one rate.
struct PartnerLine {
  uint8_t side = 1;          // 1 purchases, 2 sales
  uint8_t partner_type = 1;  // 1 VAT payer ... 4 outside the EU
  uint8_t rate = 21;
  double code = 0;
  std::string name;
  std::string country = "RO";
  std::string locality, street, number, block, apartment;
  uint8_t county = 0;
  uint16_t count = 1;
  int32_t base = 0, vat = 0;
  uint8_t reverse_charge = 1;  // 0 n/a, 1 no, 2 yes
  uint8_t flags = 0;           // bit 0 VAT on collection, bit 1 affiliated
  std::vector<Product> products;
};

inline WorkBytes line(const PartnerLine& l) {
  WorkBytes w("DF");
  w.put<uint8_t>(2, l.side).put<uint8_t>(3, l.partner_type).put<uint8_t>(4, 1).put<uint8_t>(5, l.rate).put<double>(6, l.code);
  w.text(14, 40, l.name).text(54, 2, l.country).text(56, 22, l.locality).put<uint8_t>(78, l.county);
  w.text(79, 20, l.street).text(99, 4, l.number).text(103, 6, l.block).text(109, 4, l.apartment);
  w.put<uint16_t>(113, l.count).put<int32_t>(115, l.base).put<int32_t>(119, l.vat);
  w.put<uint8_t>(123, l.reverse_charge).put<uint8_t>(124, l.flags);
  for (size_t i = 0; i < l.products.size() && i < 5; ++i) {
    const Product& p = l.products[i];
    w.put<uint32_t>(125 + 14 * i, p.code).put<uint16_t>(129 + 14 * i, p.count);
    w.put<int32_t>(131 + 14 * i, p.base).put<int32_t>(135 + 14 * i, p.vat);
  }
  return w;
}

inline fs::path work_path(harness::Sandbox& sb, const std::string& unit, int month = 1) {
  char name[16];
  std::snprintf(name, sizeof name, "26AC%s.B%02d", unit.c_str(), month);
  return unit_dir(sb, unit) / name;
}

inline void write_work(harness::Sandbox& sb, const std::string& unit, const std::vector<WorkBytes>& records, int month = 1) {
  std::string bytes;
  for (const WorkBytes& w : records) bytes += w.b;
  harness::write_file(work_path(sb, unit, month), bytes);
}

inline fs::path header_path(harness::Sandbox& sb, const std::string& unit, int month = 1, int year = 2026) {
  char name[16];
  std::snprintf(name, sizeof name, "%02dAB%s.B%02d", year % 100, unit.c_str(), month);
  return unit_dir(sb, unit) / name;
}

// A header record naming an empowered person and a preparing firm.
inline vat::d394_header_record header_values() {
  vat::d394_header_record h = vat::new_header();
  builders::put_text(h.rep_name, "Popescu Ion");
  builders::put_text(h.rep_function, "Administrator");
  builders::put_text(h.rep_address, "Bucuresti, Str. Lunga 12");
  h.preparer_code = 20000005;
  builders::put_text(h.preparer_name, "CONTABIL SRL");
  builders::put_text(h.preparer_quality, "Expert");
  return h;
}

inline void write_header(harness::Sandbox& sb, const std::string& unit, const vat::d394_header_record& h, int month = 1) {
  harness::write_file(header_path(sb, unit, month), std::string(reinterpret_cast<const char*>(&h), sizeof h));
}

inline fs::path declaration_dir(harness::Sandbox& sb, const std::string& code = "12345674") {
  return sb.drive('C') / "xml" / code;
}

}  // namespace vat_test
