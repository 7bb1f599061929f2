// End-to-end runs of budpay26's import on the D100: every obligation the
// editor offers, declared in June, is paid as the D100 declares it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "records/obligations.h"
#include "tests/harness/by_value.h"
#include "tests/treasury/budpay_unit.h"
#include "treasury/iban.h"
#include "treasury/state.h"

using namespace budpay_test;

namespace {

const std::string enter = harness::kEnter;

// I: the first number offered, payment orders, paid on 10/07/26.
std::string import_keys() { return "I" + enter + enter + "100726" + enter; }

// A unit of Cluj-Napoca (treasury 216) without VAT and payroll, whose
// month holds the obligations given.
void lay_obligations(harness::Sandbox& sb, const builders::DeclarationMonth& month) {
  builders::DeclarationValues v = firma_test();
  v.locality = "CLUJ-NAPOCA";
  v.county = "Cluj";
  v.vat_period = 0;
  v.payroll_period = 0;
  v.months = {month};
  builders::UnitHeaderValues h;
  h.county = "Cluj";
  lay_unit(sb, v, h);
}

std::vector<payment_order> live(const std::vector<payment_order>& all) {
  std::vector<payment_order> out;
  for (const payment_order& o : all)
    if (o.order_number != 0) out.push_back(o);
  return out;
}

// The D100's evidence number, worked out apart from the program: document
// 10, the code, category 01, the period, the due date, "0000" and the sum
// of the 21 digits.
std::string evidence(unsigned code, const char* period, const char* due) {
  std::string d = "10" + std::to_string(code) + "01" + period + due + "0000";
  unsigned sum = 0;
  for (char c : d) sum += static_cast<unsigned>(c - '0');
  char check[4];
  std::snprintf(check, sizeof check, "%02u", sum % 100);
  return d + check;
}

}  // namespace

// June 2026: every obligation of the editor declared (the quarterly, the
// half-yearly and the annual ones belong to June), each with its own
// amount. An obligation the D100 pays by an order of its own gets one into
// the account the D100 declares (budget_codes.csv: 238 20A140108, 254
// 2014010504, 712 20A121200, 944 20A141200 ...), due when the D100 says and
// with the D100's evidence number; the others go into the single account.
TEST(BudpayD100, budpay26_EveryDeclaredObligationIsPaidAsTheD100DeclaresIt) {
  // The D100's budget account of each obligation paid by its own order.
  const std::map<unsigned, std::string> account = {
      {620, "20A031800X"}, {755, "20A300501X"}, {756, "20A300502X"}, {781, "20A300804X"}, {211, "20A140205X"},
      {216, "20A140208X"}, {212, "20A140203X"}, {217, "20A140207X"}, {213, "20A140204X"}, {214, "20A140202X"},
      {215, "20A140201X"}, {221, "20A140301X"}, {222, "20A140302X"}, {224, "20A140303X"}, {225, "20A140304X"},
      {231, "20A140101X"}, {232, "20A140102X"}, {233, "20A140103X"}, {234, "20A140104X"}, {235, "20A140105X"},
      {236, "20A140106X"}, {238, "20A140108X"}, {237, "20A140107X"}, {270, "20A140600X"}, {244, "2014010401"},
      {242, "2014010402"}, {243, "2014010403"}, {275, "2014010110"}, {945, "20A160500X"}, {941, "20A140308X"},
      {942, "20A141308X"}, {943, "20A140210X"}, {944, "20A141200X"}, {504, "20A160103X"}, {535, "20A160104X"},
      {758, "20A300505X"}, {713, "20A121300X"}, {712, "20A121200X"}, {711, "20A121100X"}, {251, "2014010501"},
      {252, "2014010502"}, {253, "2014010503"}, {254, "2014010504"}, {255, "2014010505"}, {256, "2014010506"},
      {257, "2014010507"}, {258, "2014010508"}, {259, "2014010509"}, {536, "20A160107X"}, {537, "20A160108X"},
  };
  builders::DeclarationMonth june;
  june.month = 6;
  int64_t single = 0;
  std::map<unsigned, int32_t> own;  // code -> lei
  for (const ImpoRow& row : impo) {
    const int32_t lei = 100 + row.slot;
    june.obligations.push_back({.slot = row.slot, .due = lei, .payable = lei});
    if (row.flag != 0) {
      single += lei;
    } else {
      own[row.code] = lei;
      EXPECT_TRUE(account.count(row.code)) << row.code;
    }
  }
  harness::Sandbox sb;
  lay_obligations(sb, june);
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(6)}, import_keys() + "T");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::vector<payment_order> orders = live(read_orders(sb));
  ASSERT_EQ(orders.size(), own.size() + 1) << r.last().text();
  std::map<unsigned, const payment_order*> by_code;
  for (const payment_order& o : orders) {
    if (o.tax_code == kTaxConsolidated) {
      EXPECT_EQ(static_cast<double>(o.amount), static_cast<double>(single) * 100);
      EXPECT_EQ(std::string(o.beneficiary_iban + 11, 10), "5503XXXXXX");
      continue;
    }
    const unsigned code = static_cast<unsigned>(std::stoul(std::string(o.payment_evidence_code + 2, 3)));
    EXPECT_EQ(by_code.count(code), 0u) << code;
    by_code[code] = &o;
  }
  for (const auto& [code, lei] : own) {
    SCOPED_TRACE(code);
    ASSERT_EQ(by_code.count(code), 1u);
    const payment_order& o = *by_code[code];
    EXPECT_EQ(static_cast<double>(o.amount), lei * 100.0);
    EXPECT_EQ(std::string(o.beneficiary_iban + 4, 7), "TREZ216");
    EXPECT_EQ(std::string(o.beneficiary_iban + 11, 10), account.at(code));
    uint16_t rest = 0;
    EXPECT_EQ(ver_IBAN1(o.beneficiary_iban, rest), 0) << std::string(o.beneficiary_iban, 24);
    // Due on 25 July; the dividends of 781 on 29 July.
    const char* due = code == 781 ? "290726" : "250726";
    EXPECT_EQ(o.due_date.day, code == 781 ? 29 : 25);
    EXPECT_EQ(o.due_date.month, 7);
    EXPECT_EQ(o.due_date.year, 26);
    EXPECT_EQ(std::string(o.payment_evidence_code, 23), evidence(code, "0626", due));
  }
}

// The editor of old (or a file from elsewhere) left the half-yearly 130
// declared in March: the D100 of March does not declare it, and no order
// pays it.
TEST(BudpayD100, budpay26_AnObligationTheD100DoesNotDeclareIsNotPaid) {
  builders::DeclarationMonth march;
  march.month = 3;
  march.obligations = {{.slot = 7, .due = 70, .payable = 70}};
  harness::Sandbox sb;
  lay_obligations(sb, march);
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, import_keys() + "T");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  EXPECT_TRUE(live(read_orders(sb)).empty());
}

// An obligation paid by an order of its own that no row of the tax list
// pays into the D100's account is refused, and the import makes nothing.
TEST(BudpayD100, AnObligationWithoutARowIsReportedWithoutOrders) {
  builders::DeclarationValues v;
  builders::DeclarationMonth march;
  march.month = 3;
  march.obligations = {{.slot = 67, .due = 70, .payable = 70}, {.slot = 69, .due = 40, .payable = 40}};
  v.months = {march};
  DeclarationRecord d = builders::make_declaration(decl_2026, v);
  std::vector<payable_tax_row> taxes = build_tax_list(kAccount620From2026);
  treasury::D100Orders all = treasury::d100_orders(d, 3, taxes, kAccount620From2026);
  EXPECT_EQ(all.missing_code, 0);
  ASSERT_EQ(all.own.size(), 2u);
  EXPECT_EQ(all.own[0].tax_code, 168);  // 253
  EXPECT_EQ(all.own[1].tax_code, 179);  // 255
  // Without the row of 255, or with its row paying another account.
  for (const char* account : {"", "2014010599"}) {
    SCOPED_TRACE(account);
    std::vector<payable_tax_row> less;
    for (const payable_tax_row& t : taxes) {
      if (t.tax_code != 179) less.push_back(t);
      else if (*account) less.push_back(t), std::memcpy(less.back().budget_account, account, 10);
    }
    treasury::D100Orders d100 = treasury::d100_orders(d, 3, less, kAccount620From2026);
    EXPECT_EQ(d100.missing_code, 255);
    EXPECT_EQ(d100.missing_lei, 40);
  }
}
