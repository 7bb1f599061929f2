// The D394 chain holds together: each summary equals the lines it sums, on
// the sample unit for a month and for a quarter; a line at a rate no slot
// of the base stands for is declared at its own rate when the declaration
// takes it, and refused, naming the document, when it does not.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "records/account_archive.h"
#include "records/declaration.h"
#include "tests/vat/d394_chain.h"
#include "tests/vat/d394_check.h"
#include "tests/vat/d394_unit.h"
#include "toolkit/account_code.h"
#include "treasury/order_file.h"
#include "treasury/tables.h"

namespace {

using namespace vat_test;
using harness::fs::path;

TEST(D394Rates, SampleUnitSummariesEqualTheirLinesForAMonthAndAQuarter) {
  harness::Sandbox sb;
  ASSERT_EQ(sb.run(harness::bin_dir() / "mksample",
                   {"sample", (harness::source_dir() / "examples" / "sample").string(), sb.drive('C').string()})
                .exit_code,
            0);
  const path decl = sb.drive('C') / "GLX70" / "DEMO" / "26XXDEMO.BAL";
  ASSERT_TRUE(harness::fs::exists(decl));
  const std::string code = "913572461";
  run_chain(sb, "DEMO", 1, 3, kWrite);
  expect_whole(declaration_dir(sb, code) / "394_0126.XML");

  // The sample made a quarterly filer (the VAT period byte of its
  // declaration record), declared for the first quarter.
  std::string record = harness::read_file(decl);
  record[328] = 3;
  harness::write_file(decl, record);
  run_chain(sb, "DEMO", 3, 3, kWriteQuarter);
  expect_whole(declaration_dir(sb, code) / "394_0326.XML");
}

// The sample unit made a quarterly filer (`vat_period = 3` in its
// unit.ini) files and pays VAT by the quarter. Worked out from
// examples/sample for January to March: 21 % sales 24,420 + 25,180 +
// 27,560 = 77,160 lei, VAT 16,203.60 (16,204 in whole lei); 11 % sales
// 3,000 + 2,600 + 3,300 = 8,900, VAT 979; the return's VAT to pay 2,444
// lei (collected 16,204 + 979 + 1,932 of the EU acquisitions = 19,115,
// deducted 13,826 at 21 % + 913 at 11 % + 1,932 = 16,671: March's invoice
// 260310 of ENERGIE TEST FURNIZARE SRL, under VAT on collection, is not
// paid in the quarter and its 163.80 not deducted; the books, unrounded,
// hold 2,443.20 to pay, settled once, in March, 6588 = 4423 by the 0.80
// the return rounds up, so that 4423 takes its 2,444). The D394 of
// the quarter declares the invoiced sales: 77,160 less the fiscal
// receipts 420 + 380 + 510 (kept for the typed sections) at 21 %, 8,900
// at 11 %.
TEST(D394Rates, TheSampleAsAQuarterlyFilerDeclaresAndPaysTheQuarterInMarch) {
  harness::Sandbox sb;
  const path examples = sb.root() / "quarterly";
  harness::fs::copy(harness::source_dir() / "examples" / "sample", examples);
  std::string ini = harness::read_file(examples / "unit.ini");
  const std::string monthly = "\nvat_period = 1\n";
  ASSERT_NE(ini.find(monthly), std::string::npos);
  ini.replace(ini.find(monthly), monthly.size(), "\nvat_period = 3\n");
  harness::write_file(examples / "unit.ini", ini);
  ASSERT_EQ(sb.run(harness::bin_dir() / "mksample", {"sample", examples.string(), sb.drive('C').string()}).exit_code, 0);
  const path data = sb.drive('C') / "GLX70" / "DEMO";
  const std::string folder = data.string() + "/";

  // The return stands in March's block alone.
  DeclarationRecord d = read_declaration(folder.c_str(), "26XXDEMO.BAL", decl_2026);
  auto row = [&](unsigned month, const char* code) {
    char key[4] = {' ', ' ', ' ', ' '};
    std::memcpy(key, code, std::strlen(code));
    return d.row(month, static_cast<unsigned>(tva_row_index(*decl_2026.tva, key)));
  };
  for (unsigned m : {1u, 2u}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(row(m, "9").base, 0);
    EXPECT_EQ(row(m, "34").vat, 0);
  }
  EXPECT_EQ(row(3, "9").base, 77160);
  EXPECT_EQ(row(3, "9").vat, 16204);
  EXPECT_EQ(row(3, "10").base, 8900);
  EXPECT_EQ(row(3, "34").vat, 2444);
  // VAT settled once, at the quarter's end: 4423 takes 2,443.20 and the
  // 0.80 of rounding in March, the 2,444 declared.
  bool vat_payable = false;
  for (const account_balance_record& a : read_account_archive(folder.c_str(), "26AADEMO.BAL")) {
    char symbol[16] = "4423";
    if (a.account != impachetez_cont(symbol)) continue;
    vat_payable = true;
    // Copied out: the record is packed, and the check takes references.
    const double january = a.credit[1], february = a.credit[2], march = a.credit[3];
    EXPECT_EQ(january, 0);
    EXPECT_EQ(february, 0);
    EXPECT_EQ(march, 244400);
  }
  EXPECT_TRUE(vat_payable);

  // The hub's D300 of March: the quarter's return (validated with its PDF,
  // not shown).
  sb.set_env("PDF_VIEWER", "true");
  sb.set_env("BROWSER", "true");
  harness::Run hub = sb.run_deliverable("dchubk26", {"x", params("DEMO", 3)}, "1DA2NU0");
  ASSERT_EQ(hub.exit_code, 0) << hub.stderr_text << hub.last().text();
  // The hub names the folder XML, the writer xml: one folder, as the
  // programs find names without regard to case.
  path xml_folder;
  for (const auto& e : harness::fs::directory_iterator(sb.drive('C')))
    if (strcasecmp(e.path().filename().c_str(), "xml") == 0) xml_folder = e.path() / "913572461";
  const path d300 = xml_folder / "300_0326.xml";
  std::vector<Attributes> root = elements(d300, "declaratie300");
  ASSERT_EQ(root.size(), 1u) << hub.last().text();
  const Attributes want = {{"tip_decont", "T"}, {"R9_1", "77160"}, {"R9_2", "16204"},
                           {"R10_1", "8900"},   {"R34_2", "2444"},  {"R41_2", "2444"}};
  for (const auto& [name, value] : want) EXPECT_EQ(root[0].at(name), value) << name;

  // The treasury order of the quarter's VAT pays that return's figure.
  harness::Run pay = sb.run_deliverable("budpay26", {"C", params("DEMO", 3)}, "I\r\r100426\rT");
  ASSERT_EQ(pay.exit_code, 0) << pay.stderr_text << pay.last().text();
  std::string orders = harness::read_file(data / "26OPDEMO.BAL");
  int vat_orders = 0;
  for (size_t at = sizeof(treasury::payment_order_header); at + sizeof(treasury::payment_order) <= orders.size();
       at += sizeof(treasury::payment_order)) {
    treasury::payment_order o;
    std::memcpy(&o, orders.data() + at, sizeof o);
    if (o.order_number == 0 || o.tax_code != treasury::kTaxVatQuarterly) continue;
    ++vat_orders;
    EXPECT_EQ(o.periodicity, 3);
    EXPECT_EQ(o.period_quarter, 1);
    EXPECT_EQ(static_cast<double>(o.amount), 244400);
  }
  EXPECT_EQ(vat_orders, 1) << pay.last().text();

  // The D394 of the quarter agrees with the return.
  run_chain(sb, "DEMO", 3, 3, kWriteQuarter);
  const path d394 = xml_folder / "394_0326.XML";
  expect_whole(d394);
  std::map<std::string, std::string> sales;
  for (const Attributes& a : elements(d394, "rezumat2")) sales[a.at("cota")] = a.at("bazaL");
  EXPECT_EQ(sales["21"], std::to_string(77160 - 420 - 380 - 510));
  EXPECT_EQ(sales["11"], "8900");
  EXPECT_EQ(elements(d394, "declaratie394")[0].at("tip_D394"), "T");
  // The VAT deducted on collection in the quarter, as the return deducted
  // it: 178.50 of 260110 paid in February and 193.20 of 260210 paid in
  // March, 371.70 (372 lei) at 21 %.
  const std::vector<Attributes> info = elements(d394, "informatii");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].at("tvaDedAI21"), "372");
  EXPECT_EQ(info[0].at("tvaDedAI11"), "0");
}

// A customer and a supplier of unit 0001; amounts in hundredths.
void lay_partners(harness::Sandbox& sb) {
  lay_unit(sb, "0001");
  suppliers(sb, "0001", {{.code = 1, .name = "FURNIZOR UNU SRL", .fiscal_code = "RO20000005"}});
  customers(sb, "0001", {{.code = 1, .name = "CLIENT SRL", .fiscal_code = "RO2000007"}});
  supplier_lines(sb, "0001", 1,
                 {{.partner = 1, .type = 1, .number = 100, .day = 5, .value_with_vat = 121000, .vat_amount = 21000, .vat_rate = 21}});
}

TEST(D394Rates, ASaleAt24IsDeclaredAt24InItsLineSummariesAndControlSum) {
  harness::Sandbox sb;
  lay_partners(sb);
  // Invoice 7: 1000 lei at 24 % (240 VAT); invoice 8: 500 lei at 21 % (105).
  invoice_lines(sb, "0001", "CF", 1,
                {{.partner = 1, .type = 1, .number = 7, .day = 3, .value_with_vat = 124000, .vat_amount = 24000, .vat_rate = 24},
                 {.partner = 1, .type = 1, .number = 8, .day = 4, .value_with_vat = 60500, .vat_amount = 10500, .vat_rate = 21}});
  run_chain(sb, "0001", 1, 2, kWrite);
  path xml = declaration_dir(sb) / "394_0126.XML";
  expect_whole(xml);

  std::vector<Attributes> op1 = elements(xml, "op1");
  ASSERT_EQ(op1.size(), 3u);
  // Sorted by code, partner type, rate slot (0, 21, 11, 19, 9, 5, 24, 20), type.
  EXPECT_EQ(op1[0].at("cuiP"), "2000007");
  EXPECT_EQ(op1[0].at("tip"), "L");
  EXPECT_EQ(op1[0].at("cota"), "21");
  EXPECT_EQ(op1[1].at("cuiP"), "2000007");
  EXPECT_EQ(op1[1].at("tip"), "L");
  EXPECT_EQ(op1[1].at("cota"), "24");
  EXPECT_EQ(op1[1].at("nrFact"), "1");
  EXPECT_EQ(op1[1].at("baza"), "1000");
  EXPECT_EQ(op1[1].at("tva"), "240");
  EXPECT_EQ(op1[2].at("cuiP"), "20000005");
  EXPECT_EQ(op1[2].at("cota"), "21");

  bool r1_24 = false;
  for (const Attributes& a : elements(xml, "rezumat1"))
    if (a.at("cota") == "24") {
      r1_24 = true;
      EXPECT_EQ(a.at("tip_partener"), "1");
      EXPECT_EQ(a.at("facturiL"), "1");
      EXPECT_EQ(a.at("bazaL"), "1000");
      EXPECT_EQ(a.at("tvaL"), "240");
    }
  EXPECT_TRUE(r1_24);
  // 21 and 24 hold amounts, 11, 19 and 9 stay; the all-zero 5 and the
  // constant 20 make way, the schema taking five.
  std::vector<std::string> rates;
  for (const Attributes& a : elements(xml, "rezumat2")) {
    rates.push_back(a.at("cota"));
    if (a.at("cota") != "24") continue;
    EXPECT_EQ(a.at("nrFacturiL"), "1");
    EXPECT_EQ(a.at("bazaL"), "1000");
    EXPECT_EQ(a.at("tvaL"), "240");
  }
  EXPECT_EQ(rates, (std::vector<std::string>{"21", "11", "19", "9", "24"}));
  // Two partners of type 1, purchases 1000, sales 500 and 1000.
  EXPECT_EQ(elements(xml, "declaratie394")[0].at("totalPlata_A"), "2502");
}

TEST(D394Rates, ASaleAtARateTheDeclarationLacksIsRefusedNamingTheDocument) {
  harness::Sandbox sb;
  lay_partners(sb);
  invoice_lines(sb, "0001", "CF", 1,
                {{.partner = 1, .type = 1, .number = 9, .day = 5, .value_with_vat = 107000, .vat_amount = 7000, .vat_rate = 7}});
  harness::Run g = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, generate_keys(2) + "x");
  EXPECT_EQ(g.exit_code, 1);
  EXPECT_TRUE(shown(g, "Vanzare document 9/1 din 05.01.2026, partener 1:")) << g.last().text();
  EXPECT_TRUE(shown(g, "cota de TVA 7% nu exista in declaratia 394. ABANDONAM.")) << g.last().text();
  EXPECT_FALSE(harness::fs::exists(base_path(sb, "0001")));
  sb.run_deliverable("vxm39426", {"x", params("0001", 1)}, kWrite);
  EXPECT_FALSE(harness::fs::exists(declaration_dir(sb) / "394_0126.XML"));
}

// Sales at 21, 11, 19, 9, 5 and 24 % need six `rezumat2`; the schema has
// five places: the writer names the rates and writes nothing.
TEST(D394Rates, vxm39426_RefusesMoreRatesThanTheSchemaHasPlacesNamingThem) {
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  write_header(sb, "0001", header_values());
  std::vector<Work> lines;
  for (uint8_t rate : {21, 11, 19, 9, 5, 24})
    lines.push_back(line({.side = 2, .vat_rate = rate, .fiscal_code = 2000007, .name = "CLIENT SRL", .invoice_count = 1,
                          .base = 100, .vat = rate}));
  write_work(sb, "0001", lines);
  const std::string header_before = harness::read_file(header_path(sb, "0001"));
  harness::Run w = sb.run_deliverable("vxm39426", {"x", params("0001", 1)}, kWrite);
  EXPECT_EQ(w.exit_code, 1) << w.stderr_text << w.last().text();
  EXPECT_TRUE(shown(w, "Perioada are operatii la 6 cote de TVA (21, 11, 19, 9, 5, 24 %);")) << w.last().text();
  EXPECT_TRUE(shown(w, "declaratia 394 are loc pentru 5. ABANDONAM.")) << w.last().text();
  EXPECT_FALSE(shown(w, "S-a scris fisierul"));
  EXPECT_FALSE(harness::fs::exists(declaration_dir(sb) / "394_0126.XML"));
  EXPECT_EQ(harness::read_file(header_path(sb, "0001")), header_before);
}

TEST(D394Rates, vxm39426_RefusesAWorkLineAtARateTheDeclarationLacks) {
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  write_header(sb, "0001", header_values());
  write_work(sb, "0001",
             {line({.side = 2, .vat_rate = 21, .fiscal_code = 2000007, .name = "CLIENT SRL", .invoice_count = 1, .base = 100, .vat = 21}),
              line({.side = 1, .vat_rate = 7, .fiscal_code = 20000005, .name = "FURNIZOR UNU SRL", .invoice_count = 1, .base = 100, .vat = 7})});
  harness::Run w = sb.run_deliverable("vxm39426", {"x", params("0001", 1)}, kWrite);
  EXPECT_EQ(w.exit_code, 1);
  EXPECT_TRUE(shown(w, "Cumparare partener 20000005 FURNIZOR UNU SRL")) << w.last().text();
  EXPECT_TRUE(shown(w, "cota de TVA 7% nu exista in declaratia 394. ABANDONAM.")) << w.last().text();
  EXPECT_FALSE(harness::fs::exists(declaration_dir(sb) / "394_0126.XML"));
}

}  // namespace
