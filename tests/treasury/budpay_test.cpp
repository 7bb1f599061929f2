// End-to-end runs of budpay26 on a unit laid out by the builders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builders/declaration_files.h"
#include "builders/unit_files.h"
#include "tests/harness/by_value.h"
#include "tests/harness/harness.h"
#include "treasury/iban.h"
#include "treasury/order_file.h"
#include "treasury/tables.h"

using namespace treasury;
namespace fs = std::filesystem;

namespace {

constexpr char kUnitFolder[] = "C:\\GLX70\\DEMO\\";

std::string params(int month) {
  char p[16];
  std::snprintf(p, sizeof p, "DEMO%02d26001", month);
  return p + std::string(kUnitFolder);
}

fs::path unit_dir(harness::Sandbox& sb) { return sb.drive('C') / "GLX70" / "DEMO"; }
fs::path order_file(harness::Sandbox& sb) { return unit_dir(sb) / "26OPDEMO.BAL"; }

constexpr char kIban[] = "RO49AAAA1B31007593840000";

void lay_unit(harness::Sandbox& sb, builders::DeclarationValues v = {}) {
  builders::UnitFiles u;
  u.data_folder = unit_dir(sb);
  u.unit = "DEMO";
  u.year = 2026;
  fs::create_directories(u.data_folder);
  builders::UnitHeaderValues h;
  h.fiscal_code = 12345678;
  builders::write_unit_header(u, h);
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
  builders::write_declaration(u, decl_2026, v);
  sb.set_env("PDF_VIEWER", (sb.root() / "no-pdf-viewer").string());
}

payment_order_header header_of(const std::string& bytes) {
  payment_order_header h;
  std::memcpy(&h, bytes.data(), sizeof h);
  return h;
}

}  // namespace

TEST(Budpay, budpay26_CreatesTheOrderFileFromTheDeclaration) {
  harness::Sandbox sb;
  lay_unit(sb);
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  std::string bytes = harness::read_file(order_file(sb));
  ASSERT_EQ(bytes.size(), 1175u);
  payment_order_header h = header_of(bytes);
  EXPECT_EQ(std::string(h.unit_name, 40), std::string("FIRMA TEST") + std::string(30, ' '));
  EXPECT_EQ(std::string(h.unit_fiscal_code, 13), "12345678     ");
  std::string address = "CLUJ,str:Horea,nr:3,bl:A1,sc:B";
  EXPECT_EQ(std::string(h.unit_address, 40), address + std::string(40 - address.size(), ' '));
  EXPECT_EQ(std::string(h.bank_slots[0].iban, 24), kIban);
  EXPECT_EQ(std::string(h.bank_slots[1].iban, 24), std::string(24, ' '));
  EXPECT_EQ(harness::by_value(h.treasury_code), 700);
}

TEST(Budpay, budpay26_RefusesAnOrderFileOfTheWrongLengthAndKeepsIt) {
  for (size_t extra : {size_t{1}, size_t{423 + 1}}) {
    harness::Sandbox sb;
    lay_unit(sb);
    std::string damaged(1175 + extra, 'Q');
    harness::write_file(order_file(sb), damaged);
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "k");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_NE(r.last().text().find("Fisier 26OPDEMO.BAL corupt."), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(order_file(sb)), damaged);
  }
}

TEST(Budpay, budpay26_StoresATypedOrder) {
  harness::Sandbox sb;
  lay_unit(sb);
  const std::string enter = harness::kEnter;
  std::string keys = "A";
  keys += enter;                 // number 1
  keys += enter;                 // kind 0
  keys += enter;                 // payer slot 1
  keys += "1" + enter;           // tax 1
  keys += enter;                 // the unit's treasury
  keys += enter + enter + enter; // document 10, category 1, monthly
  keys += enter + enter;         // year 26, month 3
  keys += "250426";              // due date: a full field ends itself
  keys += "Impozit profit" + enter;
  keys += "12.5" + enter;
  keys += "100426";              // payment date
  keys += enter + enter;         // beneficiary name and fiscal code
  keys += harness::kUp();        // leave at the next number
  keys += "T";
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, keys);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::string bytes = harness::read_file(order_file(sb));
  ASSERT_EQ(bytes.size(), 1175u + 423u);
  payment_order o;
  std::memcpy(&o, bytes.data() + 1175, sizeof o);
  EXPECT_EQ(harness::by_value(o.order_number), 1);
  EXPECT_EQ(harness::by_value(o.tax_code), 1);
  EXPECT_EQ(static_cast<double>(o.amount), 1250.0);
  EXPECT_EQ(harness::by_value(o.payer_slot), 1);
  EXPECT_EQ(std::string(o.payer_iban, 24), kIban);
  uint16_t rest = 0;
  EXPECT_EQ(ver_IBAN1(o.beneficiary_iban, rest), 0) << std::string(o.beneficiary_iban, 24);
  EXPECT_EQ(std::string(o.beneficiary_iban + 4, 20), "TREZ70020010101XXXXX");
  EXPECT_EQ(std::string(o.beneficiary_bic, 8), "TREZROBU");
  EXPECT_EQ(std::string(o.payment_evidence_code, 23), "10100010326250426000033");
  EXPECT_EQ(std::string(o.explanation, 14), "Impozit profit");
  EXPECT_EQ(harness::by_value(o.due_date.day), 25);
  EXPECT_EQ(harness::by_value(o.due_date.month), 4);
  EXPECT_EQ(harness::by_value(o.payment_date.day), 10);
}

TEST(Budpay, budpay26_HeaderEditorNamesATreasuryAccount) {
  harness::Sandbox sb;
  lay_unit(sb);
  const std::string enter = harness::kEnter;
  std::string keys = "D";
  keys += enter + enter + enter + enter;  // name, fiscal code, address, treasury kept
  keys += enter + enter + enter;          // slot 1: IBAN, BIC, name kept
  keys += std::string(kFundIban) + enter + harness::kEsc;
  keys += "T";
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, keys);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  payment_order_header h = header_of(harness::read_file(order_file(sb)));
  EXPECT_EQ(std::string(h.bank_slots[0].iban, 24), kIban);
  // A bank code the table lacks: the name stays, the BIC is blanked.
  EXPECT_EQ(std::string(h.bank_slots[0].bic, 8), std::string(8, ' '));
  EXPECT_EQ(std::string(h.bank_slots[0].bank_name, 14), "Banca de Proba");
  EXPECT_EQ(std::string(h.bank_slots[1].iban, 24), kFundIban);
  EXPECT_EQ(std::string(h.bank_slots[1].bic, 8), "TREZROBU");
  std::string name = "Trezoreria operativa Sector 6";
  EXPECT_EQ(std::string(h.bank_slots[1].bank_name, 40), name + std::string(40 - name.size(), ' '));
}
