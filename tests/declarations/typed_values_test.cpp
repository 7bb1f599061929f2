// What a person types or pastes into the forms is what they meant: amounts
// in the forms the screens show, a paste that never leaves its field, a
// shorter text with no tail of the old one, and a refused IBAN never kept.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builders/unit_files.h"
#include "records/declaration.h"
#include "tests/declarations/d205_unit.h"
#include "tests/harness/by_value.h"
#include "tests/treasury/budpay_unit.h"

namespace {

using harness::Sandbox;

const std::string kCut = "Textul lipit nu incape in camp: restul a fost ignorat.";
const std::string kLines = "Textul lipit are mai multe randuri: s-a luat doar primul.";
const std::string kEnter = harness::kEnter, kEsc = harness::kEsc;

treasury::payment_order_header header_of(const std::string& bytes) {
  treasury::payment_order_header h;
  std::memset(&h, 0, sizeof h);
  if (bytes.size() >= sizeof h) std::memcpy(&h, bytes.data(), sizeof h);
  return h;
}

std::string padded(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }

using budpay_test::order_keys;

treasury::payment_order first_order(Sandbox& sb) {
  std::string bytes = harness::read_file(budpay_test::order_file(sb));
  treasury::payment_order o;
  std::memset(&o, 0, sizeof o);
  EXPECT_EQ(bytes.size(), 1175u + 423u);
  if (bytes.size() >= 1175u + sizeof o) std::memcpy(&o, bytes.data() + 1175, sizeof o);
  return o;
}

TEST(TypedValues, budpay26_TheAmountToPayInEveryFormTheScreensShow) {
  struct Case {
    const char* name;
    std::string keys;  // what is typed or pasted into "Suma de platit"
    double hundredths;
  } const cases[] = {
      {"1.500,00", "1.500,00" + kEnter, 150000},
      {"1.500", "1.500" + kEnter, 150000},
      {"1500,00", "1500,00" + kEnter, 150000},
      {"1500", "1500" + kEnter, 150000},
      {"1,5", "1,5" + kEnter, 150},
      {"pasted 1.500,00", harness::burst("1.500,00\r"), 150000},
      {"1.5 refused, then corrected", "1.5" + kEnter + "\b\b\b1.500" + kEnter, 150000},
      {"a letter refused, the rest typed", "12a3" + kEnter, 12300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    budpay_test::lay_unit(sb);
    harness::Run r =
        sb.run_deliverable("budpay26", {"x", budpay_test::params(3)}, order_keys("PLATA" + kEnter, c.keys));
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    treasury::payment_order o = first_order(sb);
    EXPECT_EQ(static_cast<double>(o.amount), c.hundredths);
    EXPECT_EQ(harness::by_value(o.payment_date.day), 10);  // nothing of the amount went on into the date
  }
}

TEST(TypedValues, budpay26_ALineEndInAPastedExplanationEndsThePasteThere) {
  Sandbox sb;
  budpay_test::lay_unit(sb);
  std::string keys = order_keys(harness::burst("PLATA TVA IANUARIE 2026\r2500") + kEnter, "1500" + kEnter);
  harness::Run r = sb.run_deliverable("budpay26", {"x", budpay_test::params(3)}, keys);
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  EXPECT_TRUE(hub_test::shown(r, kLines));
  EXPECT_FALSE(hub_test::shown(r, kCut));
  treasury::payment_order o = first_order(sb);
  EXPECT_EQ(std::string(o.explanation, 60), padded("PLATA TVA IANUARIE 2026", 60));
  EXPECT_EQ(static_cast<double>(o.amount), 150000.0);
}

// The company data (D): an IBAN refused for its check digits says why and
// never reaches the slot, also when the form is then left with Esc; the
// IBAN pasted in its printed form, with blanks, is taken without them.
TEST(TypedValues, budpay26_ARefusedIbanIsNeverKeptAndAPrintedOneIsTaken) {
  const std::string kept = kEnter + kEnter + kEnter + kEnter + kEnter + kEnter + kEnter;  // header, slot 1
  struct Case {
    const char* name;
    std::string keys;
    std::string slot2;
    const char* shown;
  } const cases[] = {
      {"refused, then Esc", kept + "RO00AAAA1B31007593840000" + kEnter + kEsc, std::string(24, ' '), "IBAN"},
      {"pasted in groups", kept + harness::burst("RO49 AAAA 1B31 0075 9384 0000") + kEnter + kEsc, budpay_test::kIban, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    budpay_test::lay_unit(sb);
    harness::Run r = sb.run_deliverable("budpay26", {"C", budpay_test::params(3)}, "D" + c.keys + "T");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    treasury::payment_order_header h = header_of(harness::read_file(budpay_test::order_file(sb)));
    EXPECT_EQ(std::string(h.bank_slots[1].iban, 24), c.slot2);
    EXPECT_EQ(std::string(h.bank_slots[0].iban, 24), budpay_test::kIban);
    if (*c.shown) {
      bool said = false;
      for (const harness::Screen& s : r.screens) said = said || s.row(25).find(c.shown) != std::string::npos;
      EXPECT_TRUE(said);
    }
  }
}

// identc26: a shorter name pasted or typed over the company's name leaves
// no tail of it; Esc saves the screen.
TEST(TypedValues, identc26_AShorterNameLeavesNoTail) {
  struct Case {
    const char* name;
    std::string keys;
  } const cases[] = {
      {"pasted", harness::burst("ABC SRL") + kEnter},
      {"typed", "ABC SRL" + kEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    hub_test::HubUnit u;
    u.declaration.vat_period = 3;
    hub_test::lay_unit(sb, u);
    builders::write_unit_header(hub_test::unit_files(sb, 2026));
    harness::Run r = sb.run_deliverable("identc26", {"x", hub_test::params(2)}, kEnter + c.keys + kEsc + kEsc);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    std::string bytes = harness::read_file(hub_test::unit_dir(sb) / "26XXDEMO.BAL");
    ASSERT_GE(bytes.size(), sizeof(declaration_identification));
    declaration_identification id;
    std::memcpy(&id, bytes.data(), sizeof id);
    EXPECT_EQ(std::string(id.name, 38), padded("ABC SRL", 38));
  }
}

// ben20526: the amounts of a beneficiary in the forms the screens show.
TEST(TypedValues, ben20526_AmountsInTheFormsTheScreensShow) {
  struct Case {
    std::string base, tax;
  } const cases[] = {{"1.000,00", "100"}, {"1.000", "100,00"}, {"1000", "1,00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    Sandbox sb;
    hub_test::lay_unit(sb);
    std::string keys = "AI16\r1800101221144\r" + std::string("POPESCU ION") + kEnter + kEnter + kEnter + kEnter + c.base +
                       kEnter + c.tax + kEnter + kEsc + "TP";
    harness::Run r = sb.run_deliverable("ben20526", {"x", hub_test::params(12)}, keys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    std::vector<beneficiary_record> recs = builders::read_beneficiaries(d205_test::beneficiary_file(sb, 2026));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(double{recs[0].base}, 1000.0);
    EXPECT_EQ(double{recs[0].tax}, c.tax == "1,00" ? 1.0 : 100.0);
  }
}

}  // namespace
