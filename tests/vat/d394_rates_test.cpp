// The D394 chain holds together: each summary equals the lines it sums, on
// the sample unit for a month and for a quarter; a line at a rate no slot
// of the base stands for is declared at its own rate when the declaration
// takes it, and refused, naming the document, when it does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vat/d394_check.h"
#include "tests/vat/d394_unit.h"

namespace {

using namespace vat_test;
using harness::fs::path;

// The generator's option 1 over every document type (a choice screen per
// ledger file family present: Esc takes it as shown), the data entry's
// import, and the writer with its header form left at once: no copy, no
// listing. A quarterly filer's writer asks the month first (Enter: the
// last one).
std::string generate_keys(int families) { return "\r\r1" + std::string(families, '\x1b') + "0x"; }
constexpr char kImport[] = "IMx\x1b";
constexpr char kWrite[] = "\x1b\r\rx";
constexpr char kWriteQuarter[] = "\r\x1b\r\rx";

void run_chain(harness::Sandbox& sb, const std::string& unit, int month, int families, const char* write_keys) {
  const std::string params = vat_test::params(unit, month);
  harness::Run g = sb.run_deliverable("vtxbva26", {"x", params}, generate_keys(families));
  ASSERT_EQ(g.exit_code, 0) << g.stderr_text << g.last().text();
  harness::Run im = sb.run_deliverable("vde39426", {"x", params}, kImport);
  ASSERT_EQ(im.exit_code, 0) << im.stderr_text << im.last().text();
  ASSERT_TRUE(shown(im, "pozitii importate.")) << im.last().text();
  write_header(sb, unit, header_values(), month);
  harness::Run w = sb.run_deliverable("vxm39426", {"x", params}, write_keys);
  ASSERT_EQ(w.exit_code, 0) << w.stderr_text << w.last().text();
  ASSERT_TRUE(shown(w, "S-a scris fisierul")) << w.last().text();
}

void expect_whole(const path& xml) {
  ASSERT_TRUE(harness::fs::exists(xml)) << xml;
  EXPECT_EQ(d394_schema_errors(xml), std::vector<std::string>{});
  EXPECT_EQ(summary_mismatches(xml), std::vector<std::string>{});
  EXPECT_FALSE(elements(xml, "op1").empty());
}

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
