// The D394 writer's test unit: a work file laid from readable values, the
// header file, and where the declaration lands.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builders/d394_work_files.h"
#include "records/d394_work.h"
#include "tests/vat/vat_unit.h"
#include "vat/chain_stamp.h"
#include "vat/d394_header.h"

namespace vat_test {

// Work records from readable values (the work file's builder).
using Work = d394_work_record;
using Line = builders::PartnerLineValues;

inline Work range(const std::string& series, uint32_t from, uint32_t to, uint32_t used_from, uint32_t used_to) {
  return d394::record_of(builders::make_range({series, from, to, used_from, used_to}));
}

inline Work line(const Line& l) { return d394::record_of(builders::make_partner_line(l)); }

// A form section, zero-filled with its code, to be filled field by field.
template <class Section>
Section section(const char* code) {
  return d394::blank<Section>(code);
}

inline fs::path work_path(harness::Sandbox& sb, const std::string& unit, int month = 1) {
  char name[16];
  std::snprintf(name, sizeof name, "26AC%s.B%02d", unit.c_str(), month);
  return unit_dir(sb, unit) / name;
}

// The VAT chain's marks as a generation and an import that succeeded on
// the unit as it is now leave them: the unit's base (empty when none is
// laid), the generation's mark over the ledger files of the month and the
// declaration record's VAT period and VAT-on-collection bit, and the
// import's mark. The test process takes the run's unit and period for it.
inline void mark_chain_done(harness::Sandbox& sb, const std::string& unit, int month = 1, int year = 2026) {
  vat::GenerationStamp generation = mark_base_generated(sb, unit, month, year);
  vat::write_import_stamp(("C:\\GLX70\\" + unit + "\\").c_str(), generation);
}

// The work file laid as the data entry leaves it after an import from a
// base that stands (mark_chain_done); `raw` lays the file alone.
inline void write_work(harness::Sandbox& sb, const std::string& unit, const std::vector<Work>& records, int month = 1) {
  builders::write_d394_work(files(unit_dir(sb, unit), unit), month, records);
  mark_chain_done(sb, unit, month);
}
inline void write_work_raw(harness::Sandbox& sb, const std::string& unit, const std::vector<Work>& records, int month = 1) {
  builders::write_d394_work(files(unit_dir(sb, unit), unit), month, records);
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
