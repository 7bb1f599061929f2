// The units of the VAT programs' end-to-end tests: unit uuuu in
// C:\GLX70\uuuu\, its supplier ledger in C:\SPL5\uuuu\ and its customer
// ledger in C:\CST5\uuuu\, declarations of 2026.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "builders/declaration_files.h"
#include "builders/partner_builders.h"
#include "builders/unit_files.h"
#include "tests/harness/harness.h"
#include "toolkit/globals.h"
#include "vat/chain_stamp.h"
#include "vat/frame.h"
#include "vat/transaction.h"

namespace vat_test {

namespace fs = std::filesystem;

// unit, month, year within the century, margin 00, viewer mode 1, folder.
inline std::string params(const std::string& unit, int month, int year = 2026) {
  char p[16];
  std::snprintf(p, sizeof p, "%.4s%02d%02d001", unit.c_str(), month, year % 100);
  return p + std::string("C:\\GLX70\\") + unit + "\\";
}

inline fs::path unit_dir(harness::Sandbox& sb, const std::string& unit) { return sb.drive('C') / "GLX70" / unit; }
inline fs::path spl_dir(harness::Sandbox& sb, const std::string& unit) { return sb.drive('C') / "SPL5" / unit; }
inline fs::path cst_dir(harness::Sandbox& sb, const std::string& unit) { return sb.drive('C') / "CST5" / unit; }

inline builders::UnitFiles files(const fs::path& folder, const std::string& unit, int year = 2026) {
  builders::UnitFiles u;
  u.data_folder = folder;
  u.unit = unit;
  u.year = year;
  return u;
}

// The unit's folder with its unit header and a declaration record of the
// edition (monthly VAT by default), and its ledgers' month files of the
// year, empty (a month's supplier documents and invoices are always there;
// a test lays its lines over them).
inline void lay_unit(harness::Sandbox& sb, const std::string& unit, const builders::DeclarationValues& decl = {},
                     const DeclarationEdition& edition = decl_2026, int year = 2026) {
  fs::create_directories(unit_dir(sb, unit));
  builders::write_declaration(files(unit_dir(sb, unit), unit, year), edition, decl);
  builders::write_unit_header(files(unit_dir(sb, unit), unit, year));
  sb.set_env("VWR", (sb.root() / "no-viewer").string());
  fs::create_directories(spl_dir(sb, unit));
  fs::create_directories(cst_dir(sb, unit));
  for (int m = 1; m <= 12; ++m) {
    char name[16];
    std::snprintf(name, sizeof name, "%02dFF%s.F%02d", year % 100, unit.c_str(), m);
    harness::write_file(spl_dir(sb, unit) / name, "");
    std::snprintf(name, sizeof name, "%02dCF%s.F%02d", year % 100, unit.c_str(), m);
    harness::write_file(cst_dir(sb, unit) / name, "");
  }
}

template <class R>
void write_records(const fs::path& p, const std::vector<R>& records) {
  fs::create_directories(p.parent_path());
  harness::write_file(p, builders::bytes_of(records));
}

inline std::string yy(int year) { return std::to_string(year % 100); }

inline void suppliers(harness::Sandbox& sb, const std::string& unit, const std::vector<builders::SupplierValues>& v,
                      int year = 2026) {
  std::vector<supplier_record> r;
  for (const auto& s : v) r.push_back(builders::make(s));
  write_records(spl_dir(sb, unit) / (yy(year) + "FR" + unit + ".HHH"), r);
}

inline void supplier_lines(harness::Sandbox& sb, const std::string& unit, int month, const std::vector<builders::LineValues>& v) {
  std::vector<supplier_document> r;
  for (const auto& l : v) r.push_back(builders::supplier_line(l));
  char name[16];
  std::snprintf(name, sizeof name, "26FF%s.F%02d", unit.c_str(), month);
  write_records(spl_dir(sb, unit) / name, r);
}

inline void customers(harness::Sandbox& sb, const std::string& unit, const std::vector<builders::CustomerValues>& v,
                      int year = 2026) {
  std::vector<customer_record> r;
  for (const auto& s : v) r.push_back(builders::make(s));
  write_records(cst_dir(sb, unit) / (yy(year) + "CL" + unit + ".HHH"), r);
}

inline void invoice_lines(harness::Sandbox& sb, const std::string& unit, const char* family, int month,
                          const std::vector<builders::LineValues>& v, int year = 2026) {
  std::vector<customer_invoice> r;
  for (const auto& l : v) r.push_back(builders::invoice_line(l));
  char name[16];
  std::snprintf(name, sizeof name, "%02d%s%s.F%02d", year % 100, family, unit.c_str(), month);
  write_records(cst_dir(sb, unit) / name, r);
}

inline fs::path base_path(harness::Sandbox& sb, const std::string& unit, int month = 1, int year = 2026) {
  char name[16];
  std::snprintf(name, sizeof name, "%02dTX%s.B%02d", year % 100, unit.c_str(), month);
  return unit_dir(sb, unit) / name;
}

inline std::vector<vat::vat_transaction_record> read_base(const fs::path& p) {
  std::string bytes = harness::read_file(p);
  std::vector<vat::vat_transaction_record> v(bytes.size() / vat::RCS394);
  if (!v.empty()) std::memcpy(v.data(), bytes.data(), v.size() * vat::RCS394);
  return v;
}

inline void write_base(const fs::path& p, const std::vector<vat::vat_transaction_record>& v) {
  harness::write_file(p, v.empty() ? std::string() : std::string(reinterpret_cast<const char*>(v.data()), v.size() * vat::RCS394));
}

// The generation's mark of the unit's base as the generator leaves it
// when it succeeds: over the ledger files of the month as they are now and
// the declaration record's VAT period and VAT-on-collection bit (an empty
// base is laid when none is). The test process takes the run's unit and
// period for it. Returns the generation's mark.
inline vat::GenerationStamp mark_base_generated(harness::Sandbox& sb, const std::string& unit, int month = 1,
                                                int year = 2026) {
  ::setenv("DRIVE_C", sb.drive('C').c_str(), 1);
  std::snprintf(start.unit_code, sizeof start.unit_code, "%.4s", unit.c_str());
  const std::string yy = std::to_string(100 + year % 100).substr(1), mm = std::to_string(100 + month).substr(1);
  std::memcpy(start.year_chars, yy.c_str(), 3);
  std::memcpy(start.month_chars, mm.c_str(), 3);
  start.ILUNA = static_cast<uint8_t>(month);
  start.IANUL = static_cast<uint16_t>(year);
  if (!fs::exists(base_path(sb, unit, month, year))) write_base(base_path(sb, unit, month, year), {});
  char decl[16];
  std::snprintf(decl, sizeof decl, "%02dXX%s.BAL", year % 100, unit.c_str());
  std::string id = harness::read_file(unit_dir(sb, unit) / decl);
  const unsigned period = id.size() > 329 ? static_cast<uint8_t>(id[328]) : 1;
  const unsigned collection = id.size() > 329 ? (static_cast<uint8_t>(id[329]) >> 2) & 1u : 0;
  const std::string pathd = "C:\\GLX70\\" + unit + "\\";
  vat::GenerationMark mark;
  mark.begin(pathd.c_str(), vat::ledger_inputs("C:\\SPL5\\" + unit + "\\", "C:\\CST5\\" + unit + "\\", month, month),
             period, collection, false);
  mark.finish(pathd.c_str(), vat::base_name().c_str());
  vat::GenerationStamp generation;
  EXPECT_EQ(vat::base_refusal(pathd.c_str(), period, collection, generation), "");
  return generation;
}

// The base of invoice 100: two lines of supplier 20000005, 21 % and 19 %.
inline std::vector<vat::vat_transaction_record> invoice_100() {
  vat::vat_transaction_record r;
  std::memset(&r, 0, sizeof r);
  r.side = 1;
  r.operation = 1;
  r.fiscal_code = 20000005;
  r.doc_kind = 1 | (1 << 1);
  std::string name = "FURNIZOR UNU SRL" + std::string(24, ' ');
  std::memcpy(r.partner_name, name.data(), 40);
  r.day = 5;
  r.month = 1;
  r.doc_number = 100;
  vat::vat_transaction_record a = r, b = r;
  a.base[1] = 100000;
  a.vat[1] = 21000;
  a.invoice_count = 1;
  b.base[3] = 10000;
  b.vat[3] = 1900;
  return {a, b};
}

// Whether any screen of the run shows the text.
inline bool shown(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    if (s.text().find(text) != std::string::npos) return true;
  return false;
}

}  // namespace vat_test
