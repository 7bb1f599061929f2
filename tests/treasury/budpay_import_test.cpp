// End-to-end runs of budpay26's import from the declarations and the
// payroll, the treasury's import text and the F1129 file.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cp852.h"
#include "records/file_names.h"
#include "tests/harness/by_value.h"
#include "tests/treasury/budpay_unit.h"
#include "treasury/iban.h"

using namespace budpay_test;

namespace {

const std::string enter = harness::kEnter;

// A D112 of the month with one row of budget code 480.
builders::PayrollD112Values payroll(int month, double lei) {
  builders::PayrollD112Values p;
  p.month = month;
  p.year = 2026;
  builders::D112Row row;
  row.budget_code = 480;
  row.amount = lei;
  p.rows = {row};
  return p;
}

// March 2026: a monthly VAT of 1000 lei (the D300's balance payable), the
// obligation 102 (slot 1, paid into the single account) of 500 lei, and the
// payroll's D112 with one row of budget code 480 and 300.00 lei.
void lay_march(harness::Sandbox& sb, const char* locality = "CLUJ", const char* county = "Bucuresti") {
  builders::DeclarationValues v = firma_test();
  v.locality = locality;
  v.county = county;
  builders::UnitHeaderValues h;
  h.county = county;
  v.vat_period = 1;
  v.payroll_period = 1;
  builders::DeclarationMonth march;
  march.month = 3;
  builders::Obligation profit;
  profit.slot = 1;  // obligation 102
  profit.payable = 500;
  march.obligations = {profit};
  v.months = {march};
  lay_unit(sb, v, h);
  builders::UnitFiles u = unit_files(sb);
  DeclarationRecord d = builders::make_declaration(decl_2026, v);
  vat_amounts row = d.row(3, decl_2026.tva_rows - 2);
  row.vat = 1000;
  d.row(3, decl_2026.tva_rows - 2) = row;
  write_declaration(u.data().c_str(), u.name(nume_decl), d);
  builders::write_payroll_d112(u, payroll(3, 300.00));
}

// I: the first number offered, payment orders, paid on 10/04/26.
std::string import_keys() { return "I" + enter + enter + "100426" + enter; }

// The treasury program's folder C:\MF\, remembered in CALEMF.BAL.
void lay_treasury_folder(harness::Sandbox& sb) {
  std::string cale(60, '\0');
  cale.replace(0, 6, "C:\\MF\\");
  harness::write_file(unit_dir(sb) / "CALEMF.BAL", cale);
  fs::create_directories(sb.drive('C') / "MF");
}

// budpay26 run from a folder of its own, with the blank F1129 form there
// unless `form` is false, and a PDF reader that opens nothing.
fs::path lay_program(harness::Sandbox& sb, bool form = true) {
  fs::path prog = sb.root() / "prog";
  fs::create_directories(prog);
  fs::copy_file(harness::bin_dir() / "budpay26", prog / "budpay26");
  if (form) harness::write_file(prog / "BUDPAY.pdf", "%PDF-1.4 form");
  sb.set_env("PDF_VIEWER", "true");
  return prog;
}

std::vector<payment_order> live(const std::vector<payment_order>& all) {
  std::vector<payment_order> out;
  for (const payment_order& o : all)
    if (o.order_number != 0) out.push_back(o);
  return out;
}

}  // namespace

TEST(BudpayImport, budpay26_ImportsTheVatTheSingleAccountAndThePayroll) {
  harness::Sandbox sb;
  lay_march(sb);
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, import_keys() + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::vector<payment_order> orders = live(read_orders(sb));
  ASSERT_EQ(orders.size(), 3u) << r.last().text();
  // The table has no "CLUJ" in the unit's county, Bucharest: the header
  // took the county's treasury, and the import says which.
  std::string all;
  for (const auto& s : r.screens) all += s.text() + "\n";
  EXPECT_NE(all.find("Localitatea 'CLUJ' nu e in tabelul trezoreriilor."), std::string::npos) << all;
  EXPECT_NE(all.find("Trezoreria judetului Bucuresti: TREZ700 Bucuresti."), std::string::npos) << all;
  EXPECT_NE(all.find("Conturile sunt la trezoreria TREZ700 Bucuresti."), std::string::npos) << all;
  EXPECT_NE(all.find("S-au importat 3 ordine in fisierul C:\\GLX70\\DEMO\\26OPDEMO.BAL."), std::string::npos) << all;

  struct Want {
    uint16_t number;
    uint8_t tax;
    double hundredths;
    const char* account;  // beneficiary IBAN from position 5
    const char* name;
  } const want[] = {
      {1, 199, 100000, "TREZ70020A100101XTVA", "Bugetul General Consolidat al Statului"},
      {2, 202, 50000, "TREZ7005503XXXXXXXXX", "Bugetul General Consolidat al Statului"},
      {3, 170, 30000, "TREZ70020A470300XXXX", "Bugetul de STAT"},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const payment_order& o = orders[i];
    EXPECT_EQ(harness::by_value(o.order_number), want[i].number);
    EXPECT_EQ(o.tax_code, want[i].tax);
    EXPECT_EQ(static_cast<double>(o.amount), want[i].hundredths);
    EXPECT_EQ(o.order_kind, 1);
    EXPECT_EQ(o.periodicity, 1);
    EXPECT_EQ(o.period_month, 3);
    EXPECT_EQ(o.period_year, 26);
    EXPECT_EQ(o.due_date.day, 25);
    EXPECT_EQ(o.due_date.month, 4);
    EXPECT_EQ(o.payment_date.day, 10);
    EXPECT_EQ(harness::by_value(o.treasury_code), 700);
    EXPECT_EQ(std::string(o.beneficiary_iban + 4, 20), want[i].account);
    uint16_t rest = 0;
    EXPECT_EQ(ver_IBAN1(o.beneficiary_iban, rest), 0) << std::string(o.beneficiary_iban, 24);
    std::string name = want[i].name;
    EXPECT_EQ(std::string(o.beneficiary_name, 40), name + std::string(40 - name.size(), ' '));
    EXPECT_EQ(std::string(o.beneficiary_fiscal_code, 13), "12345678     ");
    EXPECT_EQ(std::string(o.payer_iban, 24), kIban);
    EXPECT_EQ(std::string(o.beneficiary_bank, 37), "Trezoreria operativa TREZ700 Bucurest");
    // No obligation code in the fixed rows and in 170: no evidence code.
    EXPECT_EQ(std::string(o.payment_evidence_code, 23), std::string(23, ' '));
  }
}

// A unit in a county's locality the table lacks pays its county's
// treasury, and the import says so.
// The import's payment date pasted as people write it is that date.
TEST(BudpayImport, budpay26_APastedPaymentDateIsThatDate) {
  harness::Sandbox sb;
  lay_march(sb);
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "I" + enter + enter + harness::burst("15.01.2026") + enter + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::vector<payment_order> orders = live(read_orders(sb));
  ASSERT_EQ(orders.size(), 3u) << r.last().text();
  for (const payment_order& o : orders) {
    EXPECT_EQ(o.payment_date.day, 15);
    EXPECT_EQ(o.payment_date.month, 1);
    EXPECT_EQ(o.payment_date.year, 26);
  }
}

TEST(BudpayImport, budpay26_ALocalityTheTableLacksPaysItsCountysTreasury) {
  harness::Sandbox sb;
  lay_march(sb, "FLORESTI", "Cluj");
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, import_keys() + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::string all;
  for (const auto& s : r.screens) all += s.text() + "\n";
  EXPECT_NE(all.find("Localitatea 'FLORESTI' nu e in tabelul trezoreriilor."), std::string::npos) << all;
  EXPECT_NE(all.find("Trezoreria judetului Cluj: TREZ216 Cluj Napoca."), std::string::npos) << all;
  std::vector<payment_order> orders = live(read_orders(sb));
  ASSERT_EQ(orders.size(), 3u);
  for (const payment_order& o : orders) EXPECT_EQ(std::string(o.beneficiary_iban + 4, 7), "TREZ216");
}

// Where neither the locality nor the county names a treasury, the import
// asks for it before it makes an order, and the header keeps it.
TEST(BudpayImport, budpay26_AnUnknownPlaceMakesTheImportAskForTheTreasury) {
  harness::Sandbox sb;
  lay_march(sb, "NICAIERI", "");
  // 0, then 999 and 200, which no treasury has, then 408.
  harness::Run r =
      sb.run_deliverable("budpay26", {"C", params(3)}, "I" "000\r" "999\r" "200\r" "408\r" + enter + enter + "100426\r" "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::string all;
  for (const auto& s : r.screens) all += s.text() + "\n";
  EXPECT_NE(all.find("Localitatea 'NICAIERI' si judetul '' nu sunt in tabelul trezoreriilor."), std::string::npos)
      << all;
  EXPECT_NE(all.find("Codul trezoreriei unitatii (1-999):"), std::string::npos) << all;
  // A code the table lacks is asked again, with the reason, each time.
  size_t refused = 0;
  for (size_t at = 0; (at = all.find("Trezorerie inexistenta in tabel.", at)) != std::string::npos; ++at) ++refused;
  EXPECT_GE(refused, 2u) << all;
  EXPECT_EQ(r.last().text().find("TREZ999"), std::string::npos);
  EXPECT_EQ(r.last().text().find("TREZ200"), std::string::npos);
  EXPECT_NE(all.find("Conturile sunt la trezoreria TREZ408 Tg.Frumos."), std::string::npos) << all;
  std::vector<payment_order> orders = live(read_orders(sb));
  ASSERT_EQ(orders.size(), 3u);
  for (const payment_order& o : orders) EXPECT_EQ(std::string(o.beneficiary_iban + 4, 7), "TREZ408");
  payment_order_header h;
  std::memcpy(&h, harness::read_file(order_file(sb)).data(), sizeof h);
  EXPECT_EQ(harness::by_value(h.treasury_code), 408);
}

TEST(BudpayImport, budpay26_EscAtTheTreasuryQuestionLeavesTheImport) {
  harness::Sandbox sb;
  lay_march(sb, "NICAIERI", "");
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "I" "\x1b" "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  EXPECT_TRUE(live(read_orders(sb)).empty());
  payment_order_header h;
  std::memcpy(&h, harness::read_file(order_file(sb)).data(), sizeof h);
  EXPECT_EQ(harness::by_value(h.treasury_code), 0);
}

TEST(BudpayImport, budpay26_ASecondImportReplacesTheFirstAndKeepsTypedOrders) {
  harness::Sandbox sb;
  lay_march(sb);
  write_orders(sb, header(), {order(values(7, 0, 1, 3, 1250))});
  harness::Run r =
      sb.run_deliverable("budpay26", {"C", params(3)}, import_keys() + import_keys() + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::vector<payment_order> orders = live(read_orders(sb));
  ASSERT_EQ(orders.size(), 4u);
  EXPECT_EQ(harness::by_value(orders[0].order_number), 7);
  EXPECT_EQ(orders[0].order_kind, 0);
  // Numbered on from the highest order kept.
  EXPECT_EQ(harness::by_value(orders[1].order_number), 8);
  EXPECT_EQ(harness::by_value(orders[3].order_number), 10);
}

TEST(BudpayImport, budpay26_APayrollFileOfAnotherMonthEndsTheProgramUntouched) {
  harness::Sandbox sb;
  lay_march(sb);
  builders::UnitFiles u = unit_files(sb);
  builders::write_payroll_d112(u, payroll(2, 1));
  fs::rename(u.payroll_folder / "26DUDEMO.F02", u.payroll_folder / "26DUDEMO.F03");
  harness::Run first = sb.run_deliverable("budpay26", {"C", params(3)}, "T");
  std::string before = harness::read_file(order_file(sb));
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "I" + enter);
  EXPECT_NE(r.last().text().find("In REDIZEZ faceti 112 cu 1 pe luna 03/2026."), std::string::npos)
      << r.last().text();
  EXPECT_EQ(harness::read_file(order_file(sb)), before);
}

TEST(BudpayExport, budpay26_WritesTheTreasuryImportText) {
  harness::Sandbox sb;
  lay_unit(sb);
  OrderValues v = values(1, 0, 1, 3, 1250);
  v.explanation = "Impozit, \"profit\"";
  v.beneficiary_fiscal_code = "RO12345678";
  v.evidence = "10100010326250426000033";
  write_orders(sb, header(), {order(v)});
  lay_treasury_folder(sb);
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "X" + enter + enter + enter + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::string want =
      "1,1,12.50,FIRMA TEST,12345678,CLUJ str:Horea nr:3 bl:A1 sc:B," + std::string(kIban) +
      ",,Bugetul General Consolidat al Statului,12345678,RO13TREZ70020010101XXXXX,,10100010326250426000033,"
      "Profit luna 03-2026 Impozit   profit ,10/04/2026,,,,OP\r\n";
  EXPECT_EQ(harness::read_file(sb.drive('C') / "MF" / "ORDINE.TXT"), want);
  std::string all;
  for (const auto& s : r.screens) all += s.text();
  EXPECT_NE(all.find("S-au exportat 1 OP si/sau FV"), std::string::npos) << r.last().text();
}

TEST(BudpayExport, budpay26_AmountsInTheImportText) {
  struct Case {
    double hundredths;
    const char* want;
  } const cases[] = {{1250, ",12.50,"}, {1200, ",12,"}, {1205, ",12.05,"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    harness::Sandbox sb;
    lay_unit(sb);
    OrderValues v = values(4, 0, 2, 0, c.hundredths);
    v.tax = 0;
    write_orders(sb, header(), {order(v)});
    lay_treasury_folder(sb);
    harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "X" + enter + enter + enter + "T");
    std::string text = harness::read_file(sb.drive('C') / "MF" / "ORDINE.TXT");
    EXPECT_EQ(text.rfind(std::string("1,4") + c.want, 0), 0u) << text;
  }
}

TEST(BudpayExport, budpay26_WritesTheF1129File) {
  harness::Sandbox sb;
  builders::DeclarationValues v = firma_test();
  lay_unit(sb, v);
  // The program runs from a folder of its own that holds the blank form.
  fs::path prog = lay_program(sb);
  OrderValues o = values(2, 0, 1, 3, 1250);
  o.explanation = "Plata: martie/2026";
  // The name holds an S with cedilla (code page 852 0xB8): UTF-8 in the file.
  write_orders(sb, header("A & B'S \xB8TEFAN S.R.L."), {order(o)});
  harness::Run r = sb.run(prog / "budpay26", {"C", params(3)}, "Z" + enter + enter + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  fs::path folder = sb.drive('C') / "XML" / "12345678";
  EXPECT_EQ(harness::read_file(folder / "BUDPAY.PDF"), "%PDF-1.4 form");
  std::string xml = harness::read_file(folder / "BUDPAY.xml");
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "BUDPAY.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  EXPECT_NE(doc, nullptr) << xml;
  if (doc) xmlFreeDoc(doc);
  // Worked out by hand: 12345678 + 12 whole lei; the name cleaned of its
  // dots and escaped whole; the beneficiary's bank is the treasury; the
  // explanation is the payment's details: obligation, period, text typed.
  std::string want =
      "<?xml version='1.0'?>\r\n"
      "<f1129\r\n"
      " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'\r\n"
      " xsi:schemaLocation='mfp:anaf:dgti:f1129:declaratie:v1 f1129.xsd'\r\n"
      " xmlns='mfp:anaf:dgti:f1129:declaratie:v1'\r\n"
      " versiune_pdf='A2.0.18'\r\n"
      " d_rec='0'\r\n"
      " suma_control='12345690'\r\n"
      " total_opm='12.50'\r\n"
      " nr_inregistrari='1'\r\n"
      " luna_r='03'\r\n"
      " an='2026'\r\n"
      " data_document='10.04.2026'\r\n"
      " nr_document='0000000002'\r\n"
      " nume_ip='A &amp; B&apos;S \xC5\x9ETEFAN S R L'\r\n"
      " adresa_ip='CLUJ str Horea nr 3 bl A1 sc B'\r\n"
      " cui_ip='12345678'\r\n"
      " tip_ent='2'\r\n"
      " cod_trez_pl='TREZ700'\r\n"
      " >\r\n"
      " <rand_op\r\n"
      "  nr_op='2'\r\n"
      "  iban_platitor='" + std::string(kIban) + "'\r\n"
      "  den_trezorerie='Banca de Proba'\r\n"
      "  cui_beneficiar='12345678'\r\n"
      "  den_beneficiar='Bugetul General Consolidat al Statului'\r\n"
      "  iban_beneficiar='RO13TREZ70020010101XXXXX'\r\n"
      "  den_banca_trez='Trezoreria operativa Bucuresti'\r\n"
      "  suma_op='12.50'\r\n"
      "  explicatii='Profit luna 03-2026 Plata  martie 2026'\r\n"
      " />\r\n"
      "</f1129>\r\n";
  EXPECT_EQ(xml, want);
}

// Obligation 255, which the published tax list lacks, is paid by a row of
// its own into the account the D100 declares.
TEST(BudpayImport, budpay26_AnObligationThePublishedListLacksIsPaidByItsOwnRow) {
  harness::Sandbox sb;
  builders::DeclarationValues v = firma_test();
  v.vat_period = 0;
  v.payroll_period = 0;
  builders::DeclarationMonth march;
  march.month = 3;
  builders::Obligation yachts, jewels;
  yachts.slot = 69;  // obligation 255: the row after the published list's
  yachts.payable = 40;
  jewels.slot = 67;  // obligation 253: tax 168, paid by an order of its own
  jewels.payable = 70;
  march.obligations = {yachts, jewels};
  v.months = {march};
  lay_unit(sb, v);
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, import_keys() + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::vector<payment_order> orders = live(read_orders(sb));
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].tax_code, 168);
  EXPECT_EQ(static_cast<double>(orders[0].amount), 7000.0);
  // Document 10, obligation 253, category 01, March 2026, due 25/04/26:
  // the digits 1+0+2+5+3+0+1+0+3+2+6+2+5+0+4+2+6 sum to 42.
  EXPECT_EQ(std::string(orders[0].payment_evidence_code, 23), "10253010326250426000042");
  EXPECT_EQ(orders[1].tax_code, 179);
  EXPECT_EQ(static_cast<double>(orders[1].amount), 4000.0);
  EXPECT_EQ(std::string(orders[1].beneficiary_iban + 11, 10), "2014010505");
  EXPECT_EQ(std::string(orders[1].payment_evidence_code, 23), "10255010326250426000044");
}

TEST(BudpayImport, budpay26_ImportNumbersBeyond16BitsStopBeforeWriting) {
  harness::Sandbox sb;
  lay_march(sb);
  write_orders(sb, header(), {order(values(65535, 0, 1, 3, 1250))});
  std::string before = harness::read_file(order_file(sb));
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "I" + enter + enter + " T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::string all;
  for (const auto& s : r.screens) all += s.text() + "\n";
  EXPECT_NE(all.find("Numerele celor 3 ordine ar depasi 65535. Nu am importat nimic."), std::string::npos) << all;
  EXPECT_EQ(harness::read_file(order_file(sb)), before);
}

TEST(BudpayLists, budpay26_PaymentOrderStatementListsTreasuryAccountsOnly) {
  harness::Sandbox sb;
  lay_unit(sb);
  OrderValues treasury = values(12, 0, 1, 3, 150000), bank = values(13, 0, 1, 3, 2000);
  treasury.payer_iban = "RO61TREZ70674181050XXXXX";
  treasury.explanation = "avans";
  write_orders(sb, header(), {order(treasury), order(bank)});
  // O, the whole range, 85 rows a page, the listing to a text file.
  harness::Run r = sb.run_deliverable("budpay26", {"C", params(3)}, "O" + enter + enter + enter + "w");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::string lst = plat::cp852_to_utf8(harness::read_file(sb.work_dir() / "L.LST"));
  // Columns: running number 3, order number 3, date 10, amount 5 ("1.500"),
  // the IBANs 24 each, the text 11 (at least).
  EXPECT_NE(lst.find("│  1│ 12│10/04/2026│1.500│RO61TREZ70674181050XXXXX│RO13TREZ70020010101XXXXX│"),
            std::string::npos)
      << lst;
  EXPECT_NE(lst.find("│   │   │     Total│1.500│"), std::string::npos) << lst;
  EXPECT_EQ(lst.find("│ 13│"), std::string::npos) << lst;
}

// The data file needs neither the blank form nor a PDF reader: it is
// written and named either way, and the screen says what is missing.
TEST(BudpayExport, budpay26_TheF1129DataFileIsWrittenWithoutTheBlankFormOrAPdfReader) {
  struct Case {
    const char* what;
    bool form, reader;
    const char* said;
  } const cases[] = {
      {"no blank form", false, true, "BUDPAY.pdf absent: formularul nu s-a copiat"},
      {"no PDF reader", true, false, "Nu gasesc programul din PDF_VIEWER ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    lay_unit(sb);
    fs::path prog = lay_program(sb, c.form);
    if (!c.reader) sb.set_env("PDF_VIEWER", (sb.root() / "nowhere").string());
    write_orders(sb, header(), {order(values(2, 0, 1, 3, 1250))});
    harness::Run r = sb.run(prog / "budpay26", {"C", params(3)}, "Z" + enter + enter + " T");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    std::string all;
    for (const auto& s : r.screens) all += s.text() + "\n";
    EXPECT_NE(all.find("S-a scris fisierul C:\\XML\\12345678\\BUDPAY.xml"), std::string::npos) << all;
    EXPECT_NE(all.find(c.said), std::string::npos) << all;
    EXPECT_NE(r.last().text().find("Optiune (D,A,M,S,I,E,F,O,X,Z,T):"), std::string::npos) << r.last().text();
    EXPECT_TRUE(fs::exists(sb.drive('C') / "XML" / "12345678" / "BUDPAY.xml"));
  }
}

// An order whose amount no declaration can hold (not a number, or more
// than 15 digits of lei) comes only from a damaged file: either export
// stops on it, naming the file and the record, and writes nothing.
TEST(BudpayExport, budpay26_BothExportsRefuseAnOrderWithADamagedAmountAndWriteNothing) {
  struct Amount {
    const char* what;
    double hundredths;
  } const amounts[] = {{"not a number", std::nan("")}, {"1e16 lei", 1e18}};
  struct Export {
    const char* what;
    std::string keys;  // the export asked over every number
    fs::path written;  // under drive C
  } const exports[] = {{"text", "X" + enter + enter + enter, fs::path("MF") / "ORDINE.TXT"},
                       {"F1129", "Z" + enter + enter, fs::path("XML") / "12345678" / "BUDPAY.xml"}};
  struct Case {
    Amount amount;
    Export exported;
  };
  std::vector<Case> cases;
  for (const Amount& a : amounts)
    for (const Export& e : exports) cases.push_back({a, e});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exported.what) + ", " + c.amount.what);
    harness::Sandbox sb;
    lay_unit(sb);
    // Either export would write: the treasury's folder, the blank form and
    // a PDF reader are there.
    lay_treasury_folder(sb);
    fs::path prog = lay_program(sb);
    write_orders(sb, header(), {order(values(1, 0, 1, 3, 1250)), order(values(2, 0, 1, 3, c.amount.hundredths))});
    const std::string before = harness::read_file(order_file(sb));
    harness::Run r = sb.run(prog / "budpay26", {"C", params(3)}, c.exported.keys + "k");
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text << r.last().text();
    EXPECT_NE(r.last().text().find("Fisier 26OPDEMO.BAL corupt: inregistrarea 2 are o suma eronata."),
              std::string::npos)
        << r.last().text();
    EXPECT_FALSE(fs::exists(sb.drive('C') / c.exported.written));
    EXPECT_EQ(harness::read_file(order_file(sb)), before);
  }
}

namespace {

// The attributes of every rand_op of an F1129 file, in order.
std::vector<std::map<std::string, std::string>> f1129_rows(const std::string& xml) {
  std::vector<std::map<std::string, std::string>> rows;
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "BUDPAY.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return rows;
  for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(n->name)) != "rand_op") continue;
    auto& row = rows.emplace_back();
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
      xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
      row[reinterpret_cast<const char*>(a->name)] = v ? reinterpret_cast<const char*>(v) : "";
      xmlFree(v);
    }
  }
  xmlFreeDoc(doc);
  return rows;
}

}  // namespace

// The sample unit is a firm of CLUJ-NAPOCA: a new order file pays the
// table's "Cluj Napoca" treasury, 216, and the F1129 file names it and
// carries each order's details.
TEST(BudpayImport, budpay26_TheSampleUnitPaysTheTreasuryOfItsLocality) {
  harness::Sandbox sb;
  ASSERT_EQ(sb.run(harness::bin_dir() / "mksample",
                   {"sample", (harness::source_dir() / "examples" / "sample").string(), sb.drive('C').string()})
                .exit_code,
            0);
  // January's D100 declares the beer excise (obligation 211, the tax
  // list's row 27): 1,500 lei payable.
  const std::string data = (sb.drive('C') / "GLX70" / "DEMO").string() + "/";
  DeclarationRecord d = read_declaration(data.c_str(), "26XXDEMO.BAL", decl_2026);
  d.head(1).declared[26] = 1;
  d.head(1).d100[26] = {1500, 0, 1500, 0};
  write_declaration(data.c_str(), "26XXDEMO.BAL", d);
  fs::path prog = lay_program(sb);
  // I: the first number offered, payment orders, paid on 10/02/26; then Z
  // over every number.
  harness::Run r = sb.run(prog / "budpay26", {"C", "DEMO0126001C:\\GLX70\\DEMO\\"},
                          "I" + enter + enter + "100226" + enter + "Z" + enter + enter + "T");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
  std::string bytes = harness::read_file(sb.drive('C') / "GLX70" / "DEMO" / "26OPDEMO.BAL");
  payment_order_header h;
  ASSERT_GE(bytes.size(), sizeof h);
  std::memcpy(&h, bytes.data(), sizeof h);
  EXPECT_EQ(harness::by_value(h.treasury_code), 216);

  std::vector<payment_order> orders;
  for (size_t at = sizeof h; at + sizeof(payment_order) <= bytes.size(); at += sizeof(payment_order)) {
    payment_order o;
    std::memcpy(&o, bytes.data() + at, sizeof o);
    if (o.order_number != 0) orders.push_back(o);
  }
  ASSERT_FALSE(orders.empty());
  const payment_order* excise = nullptr;
  for (const payment_order& o : orders) {
    SCOPED_TRACE(harness::by_value(o.order_number));
    EXPECT_EQ(std::string(o.beneficiary_iban + 4, 7), "TREZ216");
    if (std::string(o.payment_evidence_code, 23) == "10211010126250226000032") excise = &o;
  }
  ASSERT_NE(excise, nullptr);

  // Worked out by hand: the excise order's details are the tax's name and
  // its month; its beneficiary's bank is the treasury as the import names
  // it. The F1129 has no place for the evidence number.
  std::string xml = harness::read_file(sb.drive('C') / "XML" / "913572461" / "BUDPAY.xml");
  std::vector<std::map<std::string, std::string>> rows = f1129_rows(xml);
  ASSERT_EQ(rows.size(), orders.size()) << xml;
  bool found = false;
  for (const auto& row : rows) {
    if (row.at("nr_op") != std::to_string(excise->order_number)) continue;
    found = true;
    EXPECT_EQ(row.at("explicatii"), "Accize bere luna 01-2026");
    EXPECT_EQ(row.at("den_banca_trez"), "Trezoreria operativa TREZ216 Cluj Napoca");
    EXPECT_EQ(row.at("iban_beneficiar"), std::string(excise->beneficiary_iban, 24));
  }
  EXPECT_TRUE(found) << xml;
}

// A Bucharest unit whose address line runs past its 40 characters keeps its
// sector and its street (shortened) and writes no label without its value,
// in the header of a new order file, in ORDINE.TXT and in the F1129.
TEST(BudpayExport, budpay26_ABucharestAddressKeepsItsSectorAndStreetInBothExports) {
  struct Case {
    const char *street, *number, *block, *staircase, *apartment;
    uint8_t sector;
    unsigned treasury;
    std::string header, text, xml;  // worked out by hand
  } const cases[] = {
      {"Calea Victoriei", "10", "", "", "", 1, 701, "BUCURESTI,Calea Victoriei,nr:10,sect:1",
       ",BUCURESTI Calea Victoriei nr:10 sect:1,", " adresa_ip='BUCURESTI Calea Victoriei nr 10 sect 1'"},
      // bl, sc and ap give way to the street: the 40 characters hold
      // "BUCURESTI," "nr:123A," "sect:3" and 15 of the street's.
      {"STR. DOCTOR LOUIS PASTEUR", "123A", "M12", "B", "105", 3, 703, "BUCURESTI,STR. DOCTOR LOU,nr:123A,sect:3",
       ",BUCURESTI STR. DOCTOR LOU nr:123A sect:3,", " adresa_ip='BUCURESTI STR  DOCTOR LOU nr 123A sect 3'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.street);
    harness::Sandbox sb;
    builders::DeclarationValues v = firma_test();
    v.locality = "BUCURESTI";
    v.county = "Bucuresti";
    std::tie(v.street, v.street_number, v.block, v.staircase, v.apartment, v.sector) =
        std::make_tuple(c.street, c.number, c.block, c.staircase, c.apartment, c.sector);
    builders::UnitHeaderValues uh;
    uh.county = "Bucuresti";
    lay_unit(sb, v, uh);
    lay_treasury_folder(sb);
    fs::path prog = lay_program(sb);
    // The first run makes the order file and its header.
    ASSERT_EQ(sb.run(prog / "budpay26", {"C", params(3)}, "T").exit_code, 0);
    payment_order_header h;
    std::memcpy(&h, harness::read_file(order_file(sb)).data(), sizeof h);
    std::string address(h.unit_address, 40);
    while (!address.empty() && address.back() == ' ') address.pop_back();
    EXPECT_EQ(address, c.header);
    EXPECT_EQ(harness::by_value(h.treasury_code), c.treasury);
    write_orders(sb, h, {order(values(1, 0, 1, 3, 1250))});
    harness::Run r = sb.run(prog / "budpay26", {"C", params(3)}, "X" + enter + enter + enter + "Z" + enter + enter + "T");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    std::string text = harness::read_file(sb.drive('C') / "MF" / "ORDINE.TXT");
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    std::string xml = harness::read_file(sb.drive('C') / "XML" / "12345678" / "BUDPAY.xml");
    EXPECT_NE(xml.find(c.xml), std::string::npos) << xml;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "BUDPAY.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(doc, nullptr) << xml;
    if (doc) xmlFreeDoc(doc);
  }
}

// The unit's name typed or pasted in the company data, beginning with any
// Romanian letter: taken (its first letter a capital, the rest as typed)
// and written in UTF-8 in the F1129.
TEST(BudpayExport, budpay26_AUnitNameBeginningWithARomanianLetterReachesTheF1129) {
  struct Case {
    const char* typed;  // UTF-8, given to the program in code page 852
    bool pasted;
    const char* want;
  } const cases[] = {
      {"ŞTEFĂNESCU ŢICU SRL", false, "ŞTEFĂNESCU ŢICU SRL"},
      {"ĂLINA ÂNCA ÎNGER SRL", false, "ĂLINA ÂNCA ÎNGER SRL"},
      {"ţăran şi fiii srl", true, "Ţăran şi fiii srl"},
      {"îngerul â ă ş ţ", true, "Îngerul â ă ş ţ"},
      {"âla bala", false, "Âla bala"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    harness::Sandbox sb;
    lay_unit(sb, firma_test());
    fs::path prog = lay_program(sb);
    ASSERT_EQ(sb.run(prog / "budpay26", {"C", params(3)}, "T").exit_code, 0);
    payment_order_header h;
    std::memcpy(&h, harness::read_file(order_file(sb)).data(), sizeof h);
    write_orders(sb, h, {order(values(2, 0, 1, 3, 1250))});
    const std::string name = plat::utf8_to_cp852(c.typed);
    harness::Run r = sb.run(prog / "budpay26", {"C", params(3)},
                            "D" + (c.pasted ? harness::burst(name) : name) + enter + harness::kEsc + "Z" + enter + enter + "T");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    EXPECT_FALSE(harness::noted(r, "Denumirea unitatii incepe cu o litera."));
    std::memcpy(&h, harness::read_file(order_file(sb)).data(), sizeof h);
    EXPECT_EQ(std::string(h.unit_name, name.size()), plat::utf8_to_cp852(c.want));
    std::string xml = harness::read_file(sb.drive('C') / "XML" / "12345678" / "BUDPAY.xml");
    EXPECT_NE(xml.find(std::string(" nume_ip='") + c.want + "'\r\n"), std::string::npos) << xml;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "BUDPAY.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(doc, nullptr) << xml;
    if (doc) xmlFreeDoc(doc);
  }
}
