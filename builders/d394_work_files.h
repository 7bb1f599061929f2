// Builder of the D394 work file aaACuuuu.Bll from readable values: ranges,
// invoice lists, self-invoices and partner lines by their fields, form
// sections and odd records (a free or inert one) as whole records.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/d394_work.h"
#include "builders/common.h"

namespace builders {

struct RangeValues {
  std::string series{};
  uint32_t allocated_from = 0, allocated_to = 0;
  uint32_t used_from = 0, used_to = 0;
};

// "FS", "FR" or "FB".
struct InvoiceValues {
  std::string code = "FS";
  std::string series{};
  uint32_t number = 0;
};

// "EB" or "ET".
struct IssuedValues {
  std::string code = "EB";
  std::string series{};
  uint32_t number = 0;
  double issuer_code = 0;
  std::string issuer_name{};
};

// Amounts at 21, 11, 19, 9, 5 %.
struct SelfInvoiceValues {
  std::string series{};
  uint32_t number = 0;
  std::array<double, 5> base{}, vat{};
};

struct ProductValues {
  uint32_t product_code = 0;
  uint16_t invoice_count = 0;
  int32_t base = 0, vat = 0;
};

struct PartnerLineValues {
  uint8_t side = 1;
  uint8_t partner_type = 1;
  uint8_t document_type = 1;
  uint8_t vat_rate = 21;
  double fiscal_code = 0;
  std::string name{};
  std::string country = "RO";
  std::string locality{}, street{}, street_number{}, block{}, apartment{};
  uint8_t county = 0;
  uint16_t invoice_count = 0;
  int32_t base = 0, vat = 0;
  uint8_t reverse_charge = 1;
  bool vat_on_collection = false;
  bool affiliated = false;
  std::vector<ProductValues> products{};  // at most five
  bool imported = false;
};

// The records in this order: ranges, invoice lists, issued invoices,
// self-invoices, partner lines, then `records` as given.
struct D394WorkValues {
  std::vector<RangeValues> ranges{};
  std::vector<InvoiceValues> invoices{};
  std::vector<IssuedValues> issued{};
  std::vector<SelfInvoiceValues> self_invoices{};
  std::vector<PartnerLineValues> partner_lines{};
  std::vector<d394_work_record> records{};
};

d394_range_record make_range(const RangeValues& v);
d394_invoice_record make_invoice(const InvoiceValues& v);
d394_issued_record make_issued(const IssuedValues& v);
d394_self_invoice_record make_self_invoice(const SelfInvoiceValues& v);
// More than five products throws std::invalid_argument.
partner_line make_partner_line(const PartnerLineValues& v);
// A record of two zero bytes for a code: inert to every reader.
d394_work_record inert_record();

std::vector<d394_work_record> make_d394_work(const D394WorkValues& v);
// Writes aaACuuuu.Bll of the month into the unit's data folder; returns its path.
fs::path write_d394_work(const UnitFiles& unit, int month, const D394WorkValues& v);
fs::path write_d394_work(const UnitFiles& unit, int month, const std::vector<d394_work_record>& records);

}  // namespace builders
