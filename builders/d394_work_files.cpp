// Builder of the D394 work file.
#include "builders/d394_work_files.h"

#include <cstring>
#include <stdexcept>

namespace builders {

namespace {

// The field holds exactly two characters with no terminating zero, so a code of any other length
// throws before a byte is stored. Only the length is tested: which letters a section accepts is
// left to the caller.
void put_code(char (&field)[2], const std::string& code) {
  if (code.size() != 2) throw std::invalid_argument("section code of two characters: " + code);
  field[0] = code[0];
  field[1] = code[1];
}

}  // namespace

d394_range_record make_range(const RangeValues& v) {
  auto r = d394::blank<d394_range_record>(d394::kRange);
  put_text(r.series, v.series);
  r.allocated_from = v.allocated_from;
  r.allocated_to = v.allocated_to;
  r.used_from = v.used_from;
  r.used_to = v.used_to;
  return r;
}

d394_invoice_record make_invoice(const InvoiceValues& v) {
  // The section code comes from v.code, since put_code writes over both its bytes after the blank
  // record is made.
  auto r = d394::blank<d394_invoice_record>(d394::kCancelled);
  put_code(r.section_code, v.code);
  put_text(r.series, v.series);
  r.number = v.number;
  return r;
}

d394_issued_record make_issued(const IssuedValues& v) {
  auto r = d394::blank<d394_issued_record>(d394::kByBeneficiary);
  put_code(r.section_code, v.code);
  put_text(r.series, v.series);
  r.number = v.number;
  r.issuer_code = v.issuer_code;
  put_text(r.issuer_name, v.issuer_name);
  return r;
}

d394_self_invoice_record make_self_invoice(const SelfInvoiceValues& v) {
  auto r = d394::blank<d394_self_invoice_record>(d394::kSelfInvoice);
  put_text(r.series, v.series);
  r.number = v.number;
  // The values hold five rates each, so kFormRates must not exceed five or this would read past
  // them.
  for (int i = 0; i < d394::kFormRates; ++i) {
    r.base[i] = v.base[i];
    r.vat[i] = v.vat[i];
  }
  return r;
}

partner_line make_partner_line(const PartnerLineValues& v) {
  // Checked first because the copy below uses the position in v.products directly as the slot in
  // r.products; a full set of kProductLines passes.
  if (v.products.size() > d394::kProductLines) throw std::invalid_argument("more than five products");
  auto r = d394::blank<partner_line>(d394::kPartnerLine);
  r.side = v.side;
  r.partner_type = v.partner_type;
  r.document_type = v.document_type;
  r.vat_rate = v.vat_rate;
  r.fiscal_code = v.fiscal_code;
  put_text(r.partner_name, v.name);
  put_text(r.country, v.country);
  put_text(r.locality, v.locality);
  r.county = v.county;
  put_text(r.street, v.street);
  put_text(r.street_number, v.street_number);
  put_text(r.block, v.block);
  put_text(r.apartment, v.apartment);
  r.invoice_count = v.invoice_count;
  r.base = v.base;
  r.vat = v.vat;
  r.reverse_charge = v.reverse_charge;
  // Two flags share one byte: VAT on collection is bit 0, affiliated is bit 1, so a line with both
  // stores 3.
  r.line_flags = static_cast<uint8_t>((v.vat_on_collection ? 1 : 0) | (v.affiliated ? 2 : 0));
  for (size_t i = 0; i < v.products.size(); ++i) {
    // The braces fill d394_product_line by position, so its field order must stay code, count,
    // base, VAT. Slots past the last product keep what the blank record put there.
    d394_product_line p{v.products[i].product_code, v.products[i].invoice_count, v.products[i].base,
                        v.products[i].vat};
    std::memcpy(&r.products[i], &p, sizeof p);
  }
  r.imported = v.imported ? 1 : 0;
  return r;
}

d394_work_record inert_record() {
  d394_work_record r;
  // Clears the bytes as a block, padding included, so no leftover stack content can reach the
  // file.
  std::memset(&r, 0, sizeof r);
  return r;
}

std::vector<d394_work_record> make_d394_work(const D394WorkValues& v) {
  std::vector<d394_work_record> out;
  for (const auto& x : v.ranges) out.push_back(d394::record_of(make_range(x)));
  for (const auto& x : v.invoices) out.push_back(d394::record_of(make_invoice(x)));
  for (const auto& x : v.issued) out.push_back(d394::record_of(make_issued(x)));
  for (const auto& x : v.self_invoices) out.push_back(d394::record_of(make_self_invoice(x)));
  for (const auto& x : v.partner_lines) out.push_back(d394::record_of(make_partner_line(x)));
  // Ready-made records are appended unchanged, with no check of their contents, which is how odd
  // ones get into the file.
  out.insert(out.end(), v.records.begin(), v.records.end());
  return out;
}

fs::path write_d394_work(const UnitFiles& unit, int month, const std::vector<d394_work_record>& records) {
  FileName name = unit.name(nume_now, month);
  // Must precede the write, as the unit's folder may not exist yet; an existing one is accepted.
  fs::create_directories(unit.data_folder);
  ::write_d394_work(unit.data().c_str(), name, records.data(), static_cast<uint32_t>(records.size()));
  return unit.data_folder / name.c_str();
}

fs::path write_d394_work(const UnitFiles& unit, int month, const D394WorkValues& v) {
  // The whole list is built before the folder or file is touched, so a bad section code or a sixth
  // product throws with nothing written.
  return write_d394_work(unit, month, make_d394_work(v));
}

}  // namespace builders
