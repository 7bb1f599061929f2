// The unit the end-to-end tests of budpay run on: the unit header, the
// declaration record of "FIRMA TEST" in Cluj, and orders laid out from
// readable values.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "builders/declaration_files.h"
#include "builders/unit_files.h"
#include "tests/harness/harness.h"
#include "treasury/order_file.h"

namespace budpay_test {

namespace fs = std::filesystem;
using namespace treasury;

inline constexpr char kUnitFolder[] = "C:\\GLX70\\DEMO\\";
inline constexpr char kIban[] = "RO49AAAA1B31007593840000";

inline std::string params(int month) {
  char p[16];
  std::snprintf(p, sizeof p, "DEMO%02d26001", month);
  return p + std::string(kUnitFolder);
}

inline fs::path unit_dir(harness::Sandbox& sb) { return sb.drive('C') / "GLX70" / "DEMO"; }
inline fs::path order_file(harness::Sandbox& sb) { return unit_dir(sb) / "26OPDEMO.BAL"; }

inline builders::UnitFiles unit_files(harness::Sandbox& sb) {
  builders::UnitFiles u;
  u.data_folder = unit_dir(sb);
  u.payroll_folder = sb.drive('C') / "PAY9" / "DEMO";
  u.unit = "DEMO";
  u.year = 2026;
  return u;
}

inline builders::DeclarationValues firma_test() {
  builders::DeclarationValues v;
  v.fiscal_code = "12345678";
  v.name = "FIRMA TEST";
  v.locality = "CLUJ";
  v.street = "Horea";
  v.street_number = "3";
  v.block = "A1";
  v.staircase = "B";
  v.apartment = "";
  v.sector = 0;
  v.iban = kIban;
  return v;
}

inline void lay_unit(harness::Sandbox& sb, const builders::DeclarationValues& v = firma_test(),
                     builders::UnitHeaderValues h = {}) {
  builders::UnitFiles u = unit_files(sb);
  fs::create_directories(u.data_folder);
  h.fiscal_code = 12345678;
  h.locality = v.locality;  // the header and the declaration name one town
  builders::write_unit_header(u, h);
  builders::write_declaration(u, decl_2026, v);
  sb.set_env("PDF_VIEWER", (sb.root() / "no-pdf-viewer").string());
}

template <size_t N>
void put(char (&field)[N], const std::string& text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// The header of the unit: FIRMA TEST, 12345678, its address, treasury 700,
// slot 1 with the declaration's IBAN.
inline payment_order_header header(const std::string& name = "FIRMA TEST") {
  payment_order_header h;
  std::memset(&h, ' ', sizeof h);
  put(h.unit_name, name);
  put(h.unit_fiscal_code, "12345678");
  put(h.unit_address, "CLUJ,str:Horea,nr:3,bl:A1,sc:B");
  h.treasury_code = 700;
  put(h.bank_slots[0].bank_name, "Banca de Proba");
  put(h.bank_slots[0].iban, kIban);
  return h;
}

// An order as the entry form leaves it, of the values the tests care for.
struct OrderValues {
  uint16_t number = 1;
  uint8_t kind = 0;         // 0 order, 2 pay-in slip
  uint8_t periodicity = 1;  // 1 monthly, 3 quarterly, 0 annual, 2 occasional
  uint8_t month = 0, quarter = 0, half = 0, year = 26;
  double hundredths = 0;
  uint8_t tax = 1;
  std::string explanation;
  std::string obligation = "Profit";
  std::string payer_iban = kIban;
  std::string beneficiary_iban = "RO13TREZ70020010101XXXXX";
  std::string beneficiary_name = "Bugetul General Consolidat al Statului";
  std::string beneficiary_fiscal_code = "12345678";
  std::string evidence;
  date3 paid{10, 4, 26};
};

// An order of the number, kind, periodicity (1 monthly with its month, 3
// quarterly with its quarter, 2 occasional) and amount in hundredths.
inline OrderValues values(uint16_t number, uint8_t kind, uint8_t periodicity, uint8_t month_or_part, double hundredths) {
  OrderValues v;
  v.number = number;
  v.kind = kind;
  v.periodicity = periodicity;
  if (periodicity == 1) v.month = month_or_part;
  if (periodicity == 3) v.quarter = month_or_part;
  if (periodicity == 6) v.half = month_or_part;
  v.hundredths = hundredths;
  return v;
}

inline payment_order order(const OrderValues& v) {
  payment_order o;
  std::memset(&o, 0, sizeof o);
  o.order_number = v.number;
  o.order_kind = v.kind;
  o.periodicity = v.periodicity;
  o.period_month = v.month;
  o.period_quarter = v.quarter;
  o.period_half = v.half;
  o.period_year = v.year;
  o.amount = v.hundredths;
  o.tax_code = v.tax;
  o.payer_slot = 1;
  o.treasury_code = 700;
  o.document_code = 10;
  o.fiscal_category = 1;
  o.payment_date = v.paid;
  put(o.explanation, v.explanation);
  put(o.obligation_name, v.obligation);
  put(o.payer_iban, v.payer_iban);
  put(o.payer_bank, "Banca de Proba");
  put(o.payer_bic, "");
  put(o.beneficiary_iban, v.beneficiary_iban);
  put(o.beneficiary_bank, "Trezoreria operativa Bucuresti");
  put(o.beneficiary_bic, "TREZROBU");
  put(o.beneficiary_name, v.beneficiary_name);
  put(o.beneficiary_fiscal_code, v.beneficiary_fiscal_code);
  put(o.payment_evidence_code, v.evidence);
  put(o.budget_sector, "");
  return o;
}

inline void write_orders(harness::Sandbox& sb, const payment_order_header& h, const std::vector<payment_order>& orders) {
  std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
  for (const payment_order& o : orders) bytes.append(reinterpret_cast<const char*>(&o), sizeof o);
  harness::write_file(order_file(sb), bytes);
}

inline std::vector<payment_order> read_orders(harness::Sandbox& sb) {
  std::string bytes = harness::read_file(order_file(sb));
  std::vector<payment_order> out;
  for (size_t at = sizeof(payment_order_header); at + sizeof(payment_order) <= bytes.size(); at += sizeof(payment_order)) {
    payment_order o;
    std::memcpy(&o, bytes.data() + at, sizeof o);
    out.push_back(o);
  }
  return out;
}

// The keys of an order of tax 1 typed on the entry form up to its
// explanation, then `explanation` and `amount` as given, the payment date
// 10.04.26, the beneficiary kept, Up to leave at the next number, and T.
inline std::string order_keys(const std::string& explanation, const std::string& amount) {
  const std::string enter = harness::kEnter;
  std::string keys = "A";
  keys += enter + enter + enter;  // number 1, kind 0, payer slot 1
  keys += "1" + enter;            // tax 1
  keys += enter;                  // the unit's treasury
  keys += enter + enter + enter;  // document 10, category 1, monthly
  keys += enter + enter;          // year 26, month 3
  keys += "250426" + enter;       // due date
  keys += explanation + amount;
  keys += "100426" + enter;       // payment date
  keys += enter + enter;          // beneficiary name and fiscal code
  keys += harness::kUp() + "T";
  return keys;
}

}  // namespace budpay_test
