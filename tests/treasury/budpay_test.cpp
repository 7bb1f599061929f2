// End-to-end runs of budpay26 on a unit laid out by the builders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp852.h"
#include "tests/harness/by_value.h"
#include "tests/treasury/budpay_unit.h"
#include "toolkit/choices.h"
#include "treasury/iban.h"
#include "treasury/messages.h"
#include "treasury/tables.h"

using namespace budpay_test;

namespace {

payment_order_header header_of(const std::string& bytes) {
  payment_order_header h;
  std::memcpy(&h, bytes.data(), sizeof h);
  return h;
}

// The unit laid in a place its declaration record and its header name.
void lay_unit_in(harness::Sandbox& sb, const char* locality, const char* county, uint8_t sector = 0) {
  builders::DeclarationValues v = firma_test();
  v.locality = locality;
  v.county = county;
  v.sector = sector;
  builders::UnitHeaderValues h;
  h.county = county;
  lay_unit(sb, v, h);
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

// A new order file pays the treasury of the unit's place: its locality's
// as the table spells it, else its county's; a place that names neither
// leaves the header without a treasury, for the import to ask.
TEST(Budpay, budpay26_ANewOrderFileTakesTheTreasuryOfTheUnitsPlace) {
  struct Case {
    const char* locality;
    const char* county;  // the declaration record's and the unit header's
    uint8_t sector;
    unsigned want;
  } const cases[] = {
      {"FLORESTI", "Cluj", 0, 216},         {"TARGU JIU", "Gorj", 0, 336},   {"TARGU FRUMOS", "Iasi", 0, 408},
      {"SIGHETU MARMATIEI", "Maramures", 0, 437}, {"VOLUNTARI", "Ilfov", 0, 421}, {"CLUJ-NAPOCA", "Cluj", 0, 216},
      {"BUCURESTI", "Bucuresti", 3, 703},   {"NICAIERI", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locality);
    harness::Sandbox sb;
    lay_unit_in(sb, c.locality, c.county, c.sector);
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "T");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(harness::by_value(header_of(harness::read_file(order_file(sb))).treasury_code), c.want);
  }
}

TEST(Budpay, budpay26_RefusesAnOrderFileOfTheWrongLengthAndKeepsIt) {
  for (size_t extra : {size_t{1}, size_t{423 + 1}}) {
    harness::Sandbox sb;
    lay_unit(sb);
    std::string damaged(1175 + extra, 'Q');
    harness::write_file(order_file(sb), damaged);
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "k");
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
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
  keys += "250426" + enter;      // due date
  keys += "Impozit profit" + enter;
  keys += "12,5" + enter;
  keys += "100426" + enter;      // payment date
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

namespace {

// The keys of budpay26_StoresATypedOrder: order `number` of tax 1 for
// `lei` lei paid on `paid`, then the menu.
std::string typed_order(const std::string& number, const std::string& lei, const std::string& paid = "100426\r") {
  const std::string enter = harness::kEnter;
  return "A" + number + enter + enter + enter + "1" + enter + enter + enter + enter + enter + enter + enter +
         "250426" + enter + "Impozit profit" + enter + lei + enter + paid + enter + enter + harness::kUp();
}

}  // namespace

// The key that meets a refusal's message is the person's: the amount 0
// refused, 1500 typed on at once is stored whole.
TEST(Budpay, budpay26_TheKeyAfterARefusalGoesToTheField) {
  harness::Sandbox sb;
  lay_unit(sb);
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, typed_order("", std::string("0") + harness::kEnter + "1500") + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  bool shown = false;
  for (const harness::Screen& s : r.screens) shown = shown || s.text().find(msg::kAmountZero) != std::string::npos;
  EXPECT_TRUE(shown);
  const std::vector<payment_order> orders = read_orders(sb);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(static_cast<double>(orders[0].amount), 150000.0);
}

// A payment date written as people write it, typed or pasted, is that
// date: never another year than the one written; a year the record cannot
// hold is refused with the reason, and the date typed over.
TEST(Budpay, budpay26_APaymentDateWrittenWithDotsIsThatDate) {
  const std::string enter = harness::kEnter;
  struct Case {
    const char* what;
    std::string paid;
    const char* why;  // shown on the way, or ""
  } const cases[] = {
      {"pasted with a four-digit year", harness::burst("15.01.2026") + enter, ""},
      {"pasted with its line end", harness::burst("15.01.2026" + enter), ""},
      {"typed with a two-digit year", "15.01.26" + enter, ""},
      {"the six digits of the screens", "150126" + enter, ""},
      {"a year out of the century, then the date", "15.01.1926" + enter + "150126" + enter, "Anul 1926: se scriu anii 2000-2099."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    lay_unit(sb);
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, typed_order("", "7", c.paid) + "T");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    if (*c.why) {
      bool shown = false;
      for (const harness::Screen& s : r.screens) shown = shown || s.text().find(c.why) != std::string::npos;
      EXPECT_TRUE(shown);
    }
    const std::vector<payment_order> orders = read_orders(sb);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(harness::by_value(orders[0].payment_date.day), 15);
    EXPECT_EQ(harness::by_value(orders[0].payment_date.month), 1);
    EXPECT_EQ(harness::by_value(orders[0].payment_date.year), 26);
  }
}

// Two copies on one order file would each write back the orders it read:
// while the first runs, a second is refused at start, naming the file and
// the first, and each order typed is kept.
TEST(Budpay, budpay26_ASecondCopyIsRefusedWhileTheFirstHoldsTheOrderFile) {
  harness::Sandbox sb;
  lay_unit(sb);
  harness::Started first(sb, harness::bin_dir() / "budpay26", {"C", params(3)});
  first.wait_for_key(1);  // at the menu, the file read

  harness::Run second = sb.run_deliverable("budpay26", {"C", params(3)}, typed_order("2", "7") + "T");
  EXPECT_EQ(second.exit_code, 1);
  const std::string shown = second.last().text();
  EXPECT_NE(shown.find("26OPDEMO.BAL folosit de alt program."), std::string::npos) << shown;
  EXPECT_NE(shown.find("Il foloseste programul budpay26, proces "), std::string::npos) << shown;
  EXPECT_EQ(second.screens.front().what, "key 1") << "refused before any key but the message's";

  first.send(typed_order("1", "12,5") + "T");
  EXPECT_EQ(first.finish().exit_code, 0);
  harness::Run later = sb.run_deliverable("budpay26", {"C", params(3)}, typed_order("2", "7") + "T");
  EXPECT_EQ(later.exit_code, 0) << later.last().text();

  const std::vector<payment_order> orders = read_orders(sb);
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(harness::by_value(orders[0].order_number), 1);
  EXPECT_EQ(static_cast<double>(orders[0].amount), 1250.0);
  EXPECT_EQ(harness::by_value(orders[1].order_number), 2);
  EXPECT_EQ(static_cast<double>(orders[1].amount), 700.0);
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

// A bank's name typed or pasted over the one a slot holds, beginning with
// a Romanian letter: taken as typed, never refused for its first letter.
TEST(Budpay, budpay26_ABankNameBeginningWithARomanianLetterIsTaken) {
  const std::string enter = harness::kEnter;
  struct Case {
    const char* typed;  // UTF-8, given to the program in code page 852
    bool pasted;
  } const cases[] = {
      {"Şcoala Băncii Ţării", false},
      {"Ţara Âncăi Bank", false},
      {"ăla bank şi ţesut", true},
      {"Îngerul ÎNGER", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    harness::Sandbox sb;
    lay_unit(sb);
    const std::string name = plat::utf8_to_cp852(c.typed);
    std::string keys = "D";
    keys += enter + enter + enter + enter;  // name, fiscal code, address, treasury kept
    keys += enter + enter;                  // slot 1: IBAN, BIC kept
    keys += (c.pasted ? harness::burst(name) : name) + enter + harness::kEsc + "T";
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, keys);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_FALSE(harness::noted(r, "Denumirea bancii incepe cu o litera.")) << r.last().text();
    payment_order_header h = header_of(harness::read_file(order_file(sb)));
    EXPECT_EQ(std::string(h.bank_slots[0].bank_name, 40), name + std::string(40 - name.size(), ' '));
  }
}

TEST(Budpay, budpay26_BudgetFundedPayerAccountFromTheClassifications) {
  harness::Sandbox sb;
  builders::UnitHeaderValues funded;
  funded.entity_kind = 3;
  lay_unit(sb, firma_test(), funded);
  const std::string enter = harness::kEnter;
  std::string keys = "A";
  keys += enter + enter;         // number 1, kind 0
  keys += "21A" + enter;         // sector
  keys += "2" + enter + "03" + enter; // a1 row 2 (51.01), paragraph 03
  keys += "2" + enter + "01" + enter; // a2 row 2 (10.01), paragraph 01
  keys += "1" + enter;           // tax 1
  keys += enter;                 // the unit's treasury
  keys += enter + enter + enter; // document 10, category 1, monthly
  keys += enter + enter;         // year 26, month 3
  keys += "250426" + enter;
  keys += "Plata" + enter;
  keys += "12,5" + enter;
  keys += "100426" + enter;
  keys += enter + enter;         // beneficiary name and fiscal code
  keys += harness::kUp();
  keys += "T";
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, keys);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::vector<payment_order> orders = read_orders(sb);
  ASSERT_EQ(orders.size(), 1u) << r.last().text();
  const payment_order& o = orders[0];
  EXPECT_EQ(harness::by_value(o.functional_class), 2);
  EXPECT_EQ(harness::by_value(o.economic_class), 2);
  EXPECT_EQ(o.payer_slot, 0);
  EXPECT_EQ(std::string(o.budget_sector, 3), "21A");
  // Sector, 51.01.03, 10.01.01 and X.
  EXPECT_EQ(std::string(o.payer_iban + 4, 20), "TREZ21A510103100101X");
  uint16_t rest = 0;
  EXPECT_EQ(ver_IBAN1(o.payer_iban, rest), 0) << std::string(o.payer_iban, 24);
  EXPECT_EQ(std::string(o.payer_bic, 8), "TREZROBU");
  EXPECT_EQ(std::string(o.payer_bank, 30), "Trezoreria operativa Bucuresti");
}

// A slot whose IBAN does not begin with R is shown and left for the user
// to mend: the order file is not rewritten, so orders keep their slots.
TEST(Budpay, budpay26_ShowsABadBankSlotAndLeavesTheFileAsItIs) {
  harness::Sandbox sb;
  lay_unit(sb);
  payment_order_header h = header();
  put(h.bank_slots[1].iban, "XX12");
  put(h.bank_slots[1].bank_name, "Banca Veche");
  put(h.bank_slots[2].iban, "RO61TREZ70674181050XXXXX");
  OrderValues v = values(4, 0, 1, 3, 1250);
  payment_order o = order(v);
  o.payer_slot = 3;
  write_orders(sb, h, {o});
  const std::string before = harness::read_file(order_file(sb));
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(harness::read_file(order_file(sb)), before);
  EXPECT_NE(r.last().text().find("Banca 2 are IBAN gresit: 'XX12                    '."), std::string::npos)
      << r.last().text();
  EXPECT_EQ(r.last().text().find("Banca 3 are"), std::string::npos) << r.last().text();
}

// An amount too wide for the order form's field is shown as stars, and
// the program goes on.
TEST(Budpay, budpay26_AnAmountTooWideForTheFormShowsStars) {
  harness::Sandbox sb;
  lay_unit(sb);
  write_orders(sb, header(), {order(values(7, 0, 1, 3, 1e300))});
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "S" + std::string(harness::kEsc) + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  bool shown = false;
  for (const auto& s : r.screens) shown = shown || s.text().find(std::string(18, '*')) != std::string::npos;
  EXPECT_TRUE(shown);
}

// The treasury pick list of the header editor stands beside the form's
// right border, which stays drawn on every row.
TEST(Budpay, budpay26_TheTreasuryPickListLeavesTheFormsBorder) {
  harness::Sandbox sb;
  lay_unit(sb);
  const std::string enter = harness::kEnter;
  // D: name, fiscal code and address kept; the treasury field shows the list.
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "D" + enter + enter + enter);
  const harness::Screen* shown = nullptr;
  for (const auto& s : r.screens)
    if (s.row(2).find("TREZ003 Blaj") != std::string::npos) shown = &s;
  ASSERT_NE(shown, nullptr) << r.last().text();
  for (int y = 1; y <= 25; ++y) {
    SCOPED_TRACE(y);
    const char* edge = y == 1 ? "┐" : y == 25 ? "┘" : (y == 7 || y == 9) ? "┤" : "│";
    const std::string& row = shown->row(y);
    EXPECT_TRUE(row.size() >= 3 && row.compare(row.size() - 3, 3, edge) == 0) << row;
  }
}

// A refused value says why on the status line (a key for the message) and
// the field is asked again: an explanation left blank, a beneficiary's
// IBAN with wrong check digits.
TEST(Budpay, budpay26_RefusedValuesSayWhy) {
  const std::string enter = harness::kEnter;
  struct Case {
    const char* what;
    std::string keys;
    const char* message;
  } const cases[] = {
      {"explanation left blank",
       "A" + enter + enter + enter + "1" + enter + enter + enter + enter + enter + enter + enter + "250426" + enter + enter +
           "Impozit profit" + enter + "12,5" + enter + "100426" + enter + enter + enter + harness::kUp() + "T",
       "Camp obligatoriu: Explicatii."},
      // No tax: the beneficiary's account is typed.
      {"IBAN with wrong check digits",
       "A" + enter + enter + enter + "0" + enter + "Chirie" + enter + "10" + enter + "100426" + enter +
           "RO49AAAA1B31007593840001" + enter + "RO49AAAA1B31007593840000" + enter + "Banca X" + enter + "Firma Y" + enter +
           enter + harness::kUp() + "T",
       "IBAN eronat: cifrele de control sunt gresite."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    lay_unit(sb);
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, c.keys);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    bool shown = false;
    for (const harness::Screen& s : r.screens) shown = shown || s.row(25).find(c.message) != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_EQ(harness::read_file(order_file(sb)).size(), 1175u + 423u);  // the order then stored
  }
}

// Letters typed past the beneficiary's 40 cells land nowhere: his fiscal
// code, the next field, stays empty.
TEST(Budpay, budpay26_LettersTypedPastTheBeneficiaryLandNowhere) {
  const std::string enter = harness::kEnter;
  harness::Sandbox sb;
  lay_unit(sb);
  const std::string keys = "A" + enter + enter + enter + "0" + enter + "Chirie" + enter + "10" + enter + "100426" + enter +
                           "RO49AAAA1B31007593840000" + enter + "Banca X" + enter +
                           "Societatea Comerciala Exemplu Transport 123456" + enter + enter + harness::kUp() + "T";
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, keys);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  EXPECT_TRUE(harness::noted(r, "Campul e plin: Enter sau Tab trece la campul urmator."));
  const std::vector<payment_order> orders = read_orders(sb);
  ASSERT_EQ(orders.size(), 1u) << r.last().text();
  EXPECT_EQ(std::string(orders[0].beneficiary_name, 40), "Societatea Comerciala Exemplu Transport ");
  EXPECT_EQ(std::string(orders[0].beneficiary_fiscal_code, 13), std::string(13, ' '));
}

// An order without a tax names its beneficiary's bank and name as typed
// or pasted: beginning with a Romanian letter, each is taken with its
// first letter a capital, the rest as typed.
TEST(Budpay, budpay26_ABeneficiaryBeginningWithARomanianLetterIsTaken) {
  const std::string enter = harness::kEnter;
  struct Case {
    const char* bank;  // UTF-8, given to the program in code page 852
    const char* name;
    bool pasted;
    const char* want_bank;
    const char* want_name;
  } const cases[] = {
      {"Şcoala Băncii", "Ţăran Ştefan SRL", false, "Şcoala Băncii", "Ţăran Ştefan SRL"},
      {"ăla bank", "âna şi ţuţu", true, "Ăla bank", "Âna şi ţuţu"},
      {"îngerul ŢĂRII", "ştefănescu Î", false, "Îngerul ŢĂRII", "Ştefănescu Î"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    lay_unit(sb);
    const std::string bank = plat::utf8_to_cp852(c.bank), name = plat::utf8_to_cp852(c.name);
    auto typed = [&](const std::string& t) { return c.pasted ? harness::burst(t) : t; };
    const std::string keys = "A" + enter + enter + enter + "0" + enter + "Chirie" + enter + "10" + enter + "100426" + enter +
                             "RO49AAAA1B31007593840000" + enter + typed(bank) + enter + typed(name) + enter + enter +
                             harness::kUp() + "T";
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, keys);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    const std::vector<payment_order> orders = read_orders(sb);
    ASSERT_EQ(orders.size(), 1u) << r.last().text();
    const std::string want_bank = plat::utf8_to_cp852(c.want_bank), want_name = plat::utf8_to_cp852(c.want_name);
    EXPECT_EQ(std::string(orders[0].beneficiary_bank, want_bank.size() + 1), want_bank + " ");
    EXPECT_EQ(std::string(orders[0].beneficiary_name, 40), want_name + std::string(40 - want_name.size(), ' '));
  }
}

// Tax 206 offers the unit's bank accounts, the treasury's left out, one
// "(D,N)" question each: another key is refused with its note, N goes on
// to the next account, the first D makes it the beneficiary's. Without a D
// the tax is refused.
TEST(Budpay, budpay26_ABalanceTransferGoesToTheAccountAnsweredD) {
  const std::string enter = harness::kEnter, up = harness::kUp();
  payment_order_header h = header();
  put(h.bank_slots[0].bank_name, "Trezoreria Cluj");
  put(h.bank_slots[0].iban, "RO61TREZ70674181050XXXXX");
  put(h.bank_slots[0].bic, "TREZROBU");
  put(h.bank_slots[1].bank_name, "Banca de Proba");
  put(h.bank_slots[1].iban, kIban);
  put(h.bank_slots[2].bank_name, "Banca Doi");
  put(h.bank_slots[2].iban, "RO37BTRL0000000000000001");
  put(h.bank_slots[2].bic, "BTRLRO22");
  const std::string to_tax = "A" + enter + enter + enter + "206" + enter;
  struct Case {
    const char* name;
    std::string keys;
    const char* iban;  // the beneficiary's; none: nothing stored
  } const cases[] = {
      {"x refused, N, D", to_tax + "xND" + "Transfer" + enter + "10" + enter + "100426" + enter + enter + up + "T",
       "RO37BTRL0000000000000001"},
      {"N to both", to_tax + "NN" + up + up + up + harness::kEsc + "T", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    lay_unit(sb);
    write_orders(sb, h, {});
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, c.keys);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    const std::vector<payment_order> orders = read_orders(sb);
    if (!c.iban) {
      EXPECT_TRUE(harness::noted(r, msg::kTransferFromTreasury)) << r.last().text();
      EXPECT_TRUE(orders.empty());
      continue;
    }
    EXPECT_TRUE(harness::noted(r, kAnswerDN));
    ASSERT_EQ(orders.size(), 1u) << r.last().text();
    EXPECT_EQ(std::string(orders[0].beneficiary_iban, 24), c.iban);
    EXPECT_EQ(std::string(orders[0].beneficiary_bic, 8), "BTRLRO22");
  }
}

// Every value or key the company data (D) and the order form (A) refuse
// says why on the status line, and the order file keeps what it held.
TEST(Budpay, budpay26_EveryRefusalOfTheFormsSaysWhyAndStoresNothing) {
  const std::string esc = harness::kEsc, up = harness::kUp(), f3 = harness::kF(3);
  struct Case {
    const char* name;
    std::string keys;  // from the menu to the refusal; then the form is left
    const char* why;
  } const cases[] = {
      {"a name not beginning with a letter", "D1ABC\r" + esc, "Denumirea unitatii incepe cu o litera."},
      {"a fiscal code with letters", "D\rRO12\r" + esc, "Codul fiscal se scrie numai cu cifre (fara RO)."},
      {"an address after a blank", "D\r\r X\r" + esc, "Camp obligatoriu: Adresa (de la primul caracter)."},
      {"treasury 0", "D\r\r\r0\r" + esc, "Codul trezoreriei nu poate fi 0 (PgUp, PgDn: tabelul)."},
      {"a bank name not beginning with a letter", "D\r\r\r\r\r\r1BANCA\r" + esc, "Denumirea bancii incepe cu o litera."},
      {"up at the first field", "D" + up + esc, "Sunteti pe primul camp: Sus nu mai are unde merge."},
      {"a key the company data do not take", "D" + f3 + esc, "Tastati valoarea si Enter; sageata sus inapoi, Esc iese."},
      {"a key the order's number does not take", "A" + f3 + esc, "Tastati numarul ordinului si Enter; Esc iese."},
      {"a key an order's field does not take", "A\r" + f3 + up + esc,
       "Tastati valoarea si Enter; sageata sus inapoi (Esc: din Numar)."},
  };
  harness::Sandbox untouched;
  lay_unit(untouched);
  ASSERT_EQ(untouched.run_deliverable("budpay26", {"C", params(3)}, "T").exit_code, 0);
  const std::string before = harness::read_file(order_file(untouched));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    lay_unit(sb);
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, c.keys + "T");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_TRUE(harness::noted(r, c.why)) << r.last().text();
    EXPECT_EQ(harness::read_file(order_file(sb)), before);
  }
}

// The export's questions refuse with the reason on the status line: a
// folder that is no drive's path, a key at the treasury question (asked
// when neither the unit's locality nor its county names one).
TEST(Budpay, budpay26_TheExportsQuestionsSayWhyTheyRefuse) {
  struct Case {
    const char* name;
    const char* locality;
    const char* county;
    std::string keys;
    const char* why;
  } const cases[] = {
      {"a folder without its drive", "CLUJ-NAPOCA", "Cluj", "XORDINE\r", "Calea incepe cu discul, ca C:\\ORDINE\\ (litera, doua puncte, \\)."},
      {"a key the treasury question does not take", "NICAIERI", "", "X" + harness::kF(3),
       "Tastati codul trezoreriei (1-999) si Enter; Esc renunta."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    lay_unit_in(sb, c.locality, c.county);
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, c.keys);
    EXPECT_EQ(r.exit_code, 3) << r.stderr_text << r.last().text();
    EXPECT_TRUE(harness::noted(r, c.why)) << r.last().text();
    // The treasury question stored nothing in the header.
    if (std::string(c.county).empty()) {
      EXPECT_EQ(harness::by_value(header_of(harness::read_file(order_file(sb))).treasury_code), 0);
    }
  }
}
