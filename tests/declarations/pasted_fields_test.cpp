// A text pasted into a form's field (keys that reach the program in one
// burst) stops at the end of that field: what does not fit is dropped with
// a note on the status line, and the fields after it keep their values.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "builders/unit_files.h"
#include "records/declaration.h"
#include "tests/declarations/d205_unit.h"
#include "tests/harness/by_value.h"
#include "tests/treasury/budpay_unit.h"

namespace {

using harness::Sandbox;

const std::string kNote = "Textul lipit nu incape in camp: restul a fost ignorat.";
const std::string kEnter = harness::kEnter, kEsc = harness::kEsc;

std::string padded(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }

// budpay26: an order typed up to its explanation, which is pasted (83
// characters into 60), then the amount, the payment date and the rest.
void budpay_unit(Sandbox& sb) { budpay_test::lay_unit(sb); }
std::string budpay_keys() {
  return budpay_test::order_keys(
      harness::burst("PLATA IMPOZIT PE PROFIT TRIMESTRUL IV 2025 CONFORM DECLARATIEI 101 DEPUSE LA TERMEN") + kEnter,
      "1500" + kEnter);
}
void budpay_check(Sandbox& sb) {
  std::string bytes = harness::read_file(budpay_test::order_file(sb));
  ASSERT_EQ(bytes.size(), 1175u + 423u);
  treasury::payment_order o;
  std::memcpy(&o, bytes.data() + 1175, sizeof o);
  EXPECT_EQ(std::string(o.explanation, 60), "PLATA IMPOZIT PE PROFIT TRIMESTRUL IV 2025 CONFORM DECLARATI");
  EXPECT_EQ(static_cast<double>(o.amount), 150000.0);  // 1500 lei, in hundredths
  EXPECT_EQ(harness::by_value(o.payment_date.day), 10);
  EXPECT_EQ(harness::by_value(o.payment_date.month), 4);
}

// ben20526: a beneficiary whose name is pasted (52 characters into 32);
// the country stays RO and the base is typed.
void d205_unit(Sandbox& sb) { hub_test::lay_unit(sb); }
std::string d205_keys() {
  return "AI16\r1800101221144\r" + harness::burst("POPESCU IONESCU MARIA ALEXANDRA ELENA CONSTANTINESCU") + kEnter + kEnter +
         kEnter + kEnter + "1000" + kEnter + "100" + kEnter + kEsc + "TP";
}
void d205_check(Sandbox& sb) {
  std::vector<beneficiary_record> recs = builders::read_beneficiaries(d205_test::beneficiary_file(sb, 2026));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(std::string(recs[0].name, 32), padded("Popescu Ionescu Maria Alexandra", 32));
  EXPECT_EQ(std::string(recs[0].country, 2), "RO");
  EXPECT_EQ(double{recs[0].base}, 1000.0);
  EXPECT_EQ(double{recs[0].tax}, 100.0);
}

// identc26: the company name pasted (62 characters into 38) on a record of
// a quarterly VAT payer in February (no VAT return); Esc saves the screen.
void identc_unit(Sandbox& sb) {
  hub_test::HubUnit u;
  u.declaration.vat_period = 3;
  hub_test::lay_unit(sb, u);
  builders::write_unit_header(hub_test::unit_files(sb, 2026));
}
std::string identc_keys() {
  return kEnter + harness::burst("SOCIETATEA COMERCIALA DE DISTRIBUTIE A PRODUSELOR AGRICOLE SRL") + kEnter + kEsc + kEsc;
}
void identc_check(Sandbox& sb) {
  std::string bytes = harness::read_file(hub_test::unit_dir(sb) / "26XXDEMO.BAL");
  ASSERT_GE(bytes.size(), sizeof(declaration_identification));
  declaration_identification id;
  std::memcpy(&id, bytes.data(), sizeof id);
  EXPECT_EQ(std::string(id.name, 38), "SOCIETATEA COMERCIALA DE DISTRIBUTIE A");
  EXPECT_EQ(std::string(id.locality, 20), padded("Bucuresti", 20));
  EXPECT_EQ(std::string(id.street, 24), padded("Str. Lunga", 24));
  EXPECT_EQ(std::string(id.street_number, 5), padded("12", 5));
}

TEST(PastedFields, APasteStopsAtItsFieldAndTheNextFieldsKeepTheirValues) {
  struct Case {
    const char* program;
    std::string params;
    void (*lay)(Sandbox&);
    std::string keys;
    void (*check)(Sandbox&);
  } const cases[] = {
      {"budpay26", budpay_test::params(3), budpay_unit, budpay_keys(), budpay_check},
      {"ben20526", hub_test::params(12), d205_unit, d205_keys(), d205_check},
      {"identc26", hub_test::params(2), identc_unit, identc_keys(), identc_check},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    c.lay(sb);
    harness::Run r = sb.run_deliverable(c.program, {"x", c.params}, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(hub_test::shown(r, kNote));
    c.check(sb);
  }
}

}  // namespace
