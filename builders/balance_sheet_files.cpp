// Builder of the annual statements record.
#include "builders/balance_sheet_files.h"

#include <string>

#include "toolkit/files.h"

namespace builders {

// The head and the cells are written over a record that make_blank has already cleared, so
// blanking has to stay first. Cells go in last, in list order, and a slot that no cell names keeps
// its blank value.
BalanceSheetRecord make_balance_sheet(const BalanceSheetLayout& layout, const BalanceSheetValues& v) {
  BalanceSheetRecord r(layout);
  r.make_blank();
  balance_sheet_head& h = r.head();
  h.county = v.county;
  h.ownership = v.ownership;
  h.caen = v.caen;
  h.fiscal_code = v.fiscal_code;
  h.entity_kind = v.entity_kind;
  put_text(h.name, v.name);
  put_text(h.locality, v.locality);
  h.sector = v.sector;
  put_text(h.street, v.street);
  put_text(h.street_number, v.street_number);
  put_text(h.block, v.block);
  put_text(h.apartment, v.apartment);
  put_text(h.staircase, v.staircase);
  put_text(h.telephone, v.telephone);
  put_text(h.trade_register, v.trade_register);
  put_text(h.administrator, v.administrator);
  put_text(h.preparer, v.preparer);
  h.preparer_type = v.preparer_type;
  put_text(h.preparer_number, v.preparer_number);
  put_text(h.image1, v.image1);
  put_text(h.image2, v.image2);
  put_text(h.image3, v.image3);
  h.year = v.year;
  // A layout whose trailer is 0 has no room for this text, so the value is dropped without an
  // error.
  if (layout.trailer != 0) put_text(r.preparer_fiscal_code(), kPreparerFiscalCodeSize, v.preparer_fiscal_code);
  for (const BalanceCell& c : v.cells) r.set(c.form, c.slot, c.column, c.lei);
  return r;
}

fs::path write_balance_sheet_bytes(const UnitFiles& unit, const std::vector<uint8_t>& bytes, int year, char period) {
  // Any negative year, such as the default -1, means the unit's own year.
  NameParts parts{.unit = unit.unit.c_str(), .year = year < 0 ? unit.year : year};
  std::string tmpl = nume_bil;
  // The period letter is the template's fourth character, set before the unit and year are filled
  // in: DEMO, 2025 and '2' give 25B2DEMO.BIL.
  tmpl[3] = period;
  FileName name = patch_name(tmpl.c_str(), parts);
  write_file_whole(unit.data().c_str(), name, bytes.data(), bytes.size());
  return unit.data_folder / name.c_str();
}

// The year here only picks the file name; the one inside the head comes from v.year.
fs::path write_balance_sheet(const UnitFiles& unit, const BalanceSheetLayout& layout, const BalanceSheetValues& v,
                             int year, char period) {
  BalanceSheetRecord r = make_balance_sheet(layout, v);
  return write_balance_sheet_bytes(unit, std::vector<uint8_t>(r.data(), r.data() + r.size()), year, period);
}

}  // namespace builders
