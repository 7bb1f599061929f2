// The D394 stands on the ledger as it is now: the writer writes only from
// the import of a base that a generation made from the ledgers as they are,
// and otherwise names the step to run again and keeps the earlier
// declaration byte for byte; every line it declares stands in its summaries
// and totals; a sale with Romanian VAT to a partner abroad is declared with
// the partner's type and country; reverse charge reaches the declaration
// with its products; a period no installed edition serves is said in words.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "records/declaration.h"
#include "records/vat_return_rows.h"
#include "tests/vat/d394_chain.h"

namespace {

using namespace vat_test;
using harness::fs::path;

// Unit 0001 with a supplier and a customer, a purchase of 1000 lei at 21 %
// and a sale of 500 lei at 21 % in January.
void lay_books(harness::Sandbox& sb) {
  lay_unit(sb, "0001");
  suppliers(sb, "0001", {{.code = 1, .name = "FURNIZOR UNU SRL", .fiscal_code = "RO20000005"}});
  customers(sb, "0001", {{.code = 1, .name = "CLIENT SRL", .fiscal_code = "RO2000007"}});
  supplier_lines(sb, "0001", 1,
                 {{.partner = 1, .number = 100, .day = 5, .value_with_vat = 121000, .vat_amount = 21000, .vat_rate = 21}});
  invoice_lines(sb, "0001", "CF", 1,
                {{.partner = 1, .number = 7, .day = 4, .value_with_vat = 60500, .vat_amount = 10500, .vat_rate = 21}});
}

const std::string kParams = params("0001", 1);

// The generator again over the base made before ("DA" to making it anew).
harness::Run generate(harness::Sandbox& sb) {
  return sb.run_deliverable("vtxbva26", {"x", kParams}, "\r\r1DA" + std::string(2, '\x1b') + "0xx");
}
harness::Run import(harness::Sandbox& sb) { return sb.run_deliverable("vde39426", {"x", kParams}, std::string(kImport) + "x"); }
// Option XM of the data entry, which starts the writer; a key for a refusal.
harness::Run finish(harness::Sandbox& sb) { return sb.run_deliverable("vde39426", {"x", kParams}, std::string("XM") + kWrite); }

TEST(D394Chain, XmWritesOnlyFromABaseThatStandsAndKeepsTheEarlierDeclaration) {
  struct Case {
    const char* what;
    // What happens after the sound declaration, before XM.
    std::function<void(harness::Sandbox&)> then;
    std::vector<std::string> says;  // the refusal of XM
  };
  const std::string rerun_generation = "Rulati din nou generarea (106), apoi importul (IM). ABANDONAM.";
  const Case cases[] = {
      {"a purchase at a rate the D394 has no place for: the generator and the import refuse",
       [](harness::Sandbox& sb) {
         supplier_lines(sb, "0001", 1,
                        {{.partner = 1, .number = 100, .day = 5, .value_with_vat = 121000, .vat_amount = 21000, .vat_rate = 21},
                         {.partner = 1, .number = 101, .day = 6, .value_with_vat = 107000, .vat_amount = 7000, .vat_rate = 7}});
         harness::Run g = generate(sb);
         EXPECT_EQ(g.exit_code, 1);
         EXPECT_TRUE(shown(g, "cota de TVA 7% nu exista in declaratia 394. ABANDONAM.")) << g.last().text();
         harness::Run im = import(sb);
         EXPECT_EQ(im.exit_code, 1);
         EXPECT_TRUE(shown(im, "Baza TVA 26TX0001.B01 nu provine dintr-o generare reusita.")) << im.last().text();
       },
       {"Baza TVA 26TX0001.B01 nu provine dintr-o generare reusita.", rerun_generation}},
      {"the sale moved from 21 % to 11 % in the ledger",
       [](harness::Sandbox& sb) {
         invoice_lines(sb, "0001", "CF", 1,
                       {{.partner = 1, .number = 7, .day = 4, .value_with_vat = 55500, .vat_amount = 5500, .vat_rate = 11}});
       },
       {"Fisierul C:\\CST5\\0001\\26CF0001.F01", "s-a schimbat dupa generarea bazei TVA 26TX0001.B01.", rerun_generation}},
      {"a sale added and the base made again, but not imported",
       [](harness::Sandbox& sb) {
         invoice_lines(sb, "0001", "CF", 1,
                       {{.partner = 1, .number = 7, .day = 4, .value_with_vat = 60500, .vat_amount = 10500, .vat_rate = 21},
                        {.partner = 1, .number = 8, .day = 9, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21}});
         EXPECT_EQ(generate(sb).exit_code, 0);
       },
       {"Declaratia nu contine importul bazei TVA 26TX0001.B01 de acum.", "Rulati din nou importul (IM). ABANDONAM."}},
      {"a reverse-charge sale without a product: the import refuses it naming the document",
       [](harness::Sandbox& sb) {
         invoice_lines(sb, "0001", "CF", 1,
                       {{.partner = 1, .number = 7, .day = 4, .value_with_vat = 60500, .vat_amount = 10500, .vat_rate = 21},
                        {.partner = 1, .number = 8, .day = 9, .value_with_vat = 500000, .reverse_charge = 1}});
         EXPECT_EQ(generate(sb).exit_code, 0);
         harness::Run im = import(sb);
         EXPECT_EQ(im.exit_code, 1);
         EXPECT_TRUE(shown(im, "Eroare Cod produs Taxare Inversa (16). Document 8/1")) << im.last().text();
         EXPECT_TRUE(shown(im, "Din cauza a 1 erori ABANDONAM. Corectati !")) << im.last().text();
       },
       {"Declaratia nu contine importul bazei TVA 26TX0001.B01 de acum.", "Rulati din nou importul (IM). ABANDONAM."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    lay_books(sb);
    run_chain(sb, "0001", 1, 2, kWrite);
    const path xml = declaration_dir(sb) / "394_0126.XML";
    expect_whole(xml);
    const std::string earlier = harness::read_file(xml);
    c.then(sb);
    harness::Run xm = finish(sb);
    EXPECT_EQ(xm.exit_code, 1) << xm.stderr_text;
    for (const std::string& line : c.says) EXPECT_TRUE(shown(xm, line)) << line << "\n" << xm.last().text();
    EXPECT_FALSE(shown(xm, "S-a scris fisierul"));
    EXPECT_EQ(harness::read_file(xml), earlier);
  }
}

TEST(D394Chain, XmForAPeriodWithNoBaseAtAllWritesNothing) {
  harness::Sandbox sb;
  lay_books(sb);
  write_header(sb, "0001", header_values());
  harness::Run xm = finish(sb);
  EXPECT_EQ(xm.exit_code, 1) << xm.stderr_text;
  EXPECT_TRUE(shown(xm, "Baza TVA 26TX0001.B01 nu provine dintr-o generare reusita.")) << xm.last().text();
  EXPECT_TRUE(shown(xm, "Rulati din nou generarea (106), apoi importul (IM). ABANDONAM.")) << xm.last().text();
  EXPECT_FALSE(harness::fs::exists(declaration_dir(sb) / "394_0126.XML"));
}

// A unit copied or restored whole (every byte the same, every file with
// another inode and other times) keeps its base standing: XM writes.
TEST(D394Chain, AUnitCopiedWholeKeepsItsBaseStanding) {
  harness::Sandbox sb;
  lay_books(sb);
  run_chain(sb, "0001", 1, 2, kWrite);
  const path c = sb.drive('C'), copy = sb.root() / "copy";
  harness::fs::copy(c, copy, harness::fs::copy_options::recursive);
  harness::fs::remove_all(c);
  harness::fs::rename(copy, c);
  harness::fs::remove(declaration_dir(sb) / "394_0126.XML");
  harness::Run xm = finish(sb);
  EXPECT_EQ(xm.exit_code, 0) << xm.stderr_text << xm.last().text();
  EXPECT_TRUE(shown(xm, "S-a scris fisierul")) << xm.last().text();
  expect_whole(declaration_dir(sb) / "394_0126.XML");

  // A copy of the unit in other folders stands on its own files: whole, it
  // writes; its sale changed, it is refused naming its own file, the
  // original unchanged.
  harness::fs::create_directories(c / "U2");
  for (const char* folder : {"GLX70", "SPL5", "CST5"})
    harness::fs::copy(c / folder, c / "U2" / folder, harness::fs::copy_options::recursive);
  const std::string copy_params = "00010126001C:\\U2\\GLX70\\0001\\";
  harness::Run whole = sb.run_deliverable("vde39426", {"x", copy_params}, std::string("XM") + kWrite);
  EXPECT_EQ(whole.exit_code, 0) << whole.stderr_text << whole.last().text();
  builders::LineValues sale{.partner = 1, .number = 7, .day = 4, .value_with_vat = 55500, .vat_amount = 5500, .vat_rate = 11};
  harness::write_file(c / "U2" / "CST5" / "0001" / "26CF0001.F01", builders::bytes_of(std::vector{builders::invoice_line(sale)}));
  harness::Run changed = sb.run_deliverable("vde39426", {"x", copy_params}, std::string("XM") + kWrite);
  EXPECT_EQ(changed.exit_code, 1) << changed.stderr_text << changed.last().text();
  EXPECT_TRUE(shown(changed, "Fisierul C:\\U2\\CST5\\0001\\26CF0001.F01")) << changed.last().text();
}

// Lines the summaries have no place for, VAT at 0 %, reverse charge
// without a product the declaration knows: the writer names the line and
// the earlier declaration stays.
TEST(D394Chain, vxm39426_RefusesALineItsSummariesCannotHold) {
  struct Case {
    const char* what;
    Line line;
    std::string says;
  } const cases[] = {
      {"a sale to a VAT payer at 0 % without reverse charge",
       {.side = 2, .vat_rate = 0, .fiscal_code = 2000007, .name = "CLIENT SRL", .invoice_count = 1, .base = 2000, .reverse_charge = 1},
       "operatia L la cota 0% pentru partener de tip 1"},
      {"a sale under reverse charge to a partner without a VAT code",
       {.side = 2, .partner_type = 2, .vat_rate = 0, .fiscal_code = 1000000000003, .name = "CLIENT SRL", .invoice_count = 1, .base = 2000,
        .reverse_charge = 2, .products = {{29, 1, 2000, 0}}},
       "operatia L la cota 0% pentru partener de tip 2"},
      {"VAT on a reverse-charge sale at 0 %",
       {.side = 2, .vat_rate = 0, .fiscal_code = 2000007, .name = "CLIENT SRL", .invoice_count = 1, .base = 2000, .vat = 315,
        .reverse_charge = 2, .products = {{29, 1, 2000, 0}}},
       "TVA 315 la cota 0%. ABANDONAM."},
      {"a reverse-charge purchase without products",
       {.side = 1, .vat_rate = 21, .fiscal_code = 20000005, .name = "FURNIZOR UNU SRL", .invoice_count = 1, .base = 1000, .vat = 210,
        .reverse_charge = 2},
       "taxare inversa fara cod de produs al declaratiei 394 (0). ABANDONAM."},
      {"a product code the declaration does not know",
       {.side = 2, .vat_rate = 0, .fiscal_code = 2000007, .name = "CLIENT SRL", .invoice_count = 1, .base = 2000, .reverse_charge = 2,
        .products = {{99, 1, 2000, 0}}},
       "taxare inversa fara cod de produs al declaratiei 394 (99). ABANDONAM."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    lay_unit(sb, "0001");
    write_header(sb, "0001", header_values());
    write_work(sb, "0001",
               {line({.side = 2, .vat_rate = 21, .fiscal_code = 2000007, .name = "CLIENT SRL", .invoice_count = 1, .base = 100, .vat = 21}),
                line(c.line)});
    const path xml = declaration_dir(sb) / "394_0126.XML";
    harness::write_file(xml, "earlier");
    harness::Run w = sb.run_deliverable("vxm39426", {"x", kParams}, kWrite);
    EXPECT_EQ(w.exit_code, 1) << w.stderr_text;
    EXPECT_TRUE(shown(w, c.says)) << w.last().text();
    EXPECT_EQ(harness::read_file(xml), "earlier");
  }
}

// A supplier and a customer under domestic reverse charge, each line with
// its product, beside normal lines: the declaration's C and V lines and
// their summaries are the ledger's reverse-charge amounts, which the VAT
// return's reverse-charge rows hold (purchases 1000 lei and 210 VAT,
// sales 5000 lei).
TEST(D394Chain, ReverseChargeReachesTheDeclarationWithItsProducts) {
  harness::Sandbox sb;
  lay_books(sb);
  supplier_lines(sb, "0001", 1,
                 {{.partner = 1, .number = 100, .day = 5, .value_with_vat = 121000, .vat_amount = 21000, .vat_rate = 21},
                  {.partner = 1, .number = 102, .day = 7, .value_with_vat = 121000, .vat_amount = 21000, .vat_rate = 21, .reverse_charge = 1,
                   .product = 12}});  // 22: ferrous and non-ferrous waste
  invoice_lines(sb, "0001", "CF", 1,
                {{.partner = 1, .number = 7, .day = 4, .value_with_vat = 60500, .vat_amount = 10500, .vat_rate = 21},
                 {.partner = 1, .number = 8, .day = 9, .value_with_vat = 500000, .reverse_charge = 1, .product = 23}});  // 29: phones
  run_chain(sb, "0001", 1, 2, kWrite);
  const path xml = declaration_dir(sb) / "394_0126.XML";
  expect_whole(xml);
  std::map<std::string, std::map<std::string, std::string>> by_type;
  for (const Attributes& o : elements(xml, "op1")) by_type[o.at("tip")] = o;
  EXPECT_EQ(by_type["C"]["cota"], "21");
  EXPECT_EQ(by_type["C"]["baza"], "1000");
  EXPECT_EQ(by_type["C"]["tva"], "210");
  EXPECT_EQ(by_type["V"]["cota"], "0");
  EXPECT_EQ(by_type["V"]["baza"], "5000");
  std::vector<Attributes> products = elements(xml, "op11");
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[0].at("codPR"), "29");
  EXPECT_EQ(products[0].at("bazaPR"), "5000");
  EXPECT_EQ(products[1].at("codPR"), "22");
  EXPECT_EQ(products[1].at("bazaPR"), "1000");
  EXPECT_EQ(products[1].at("tvaPR"), "210");
  bool c_summed = false, v_summed = false;
  for (const Attributes& r : elements(xml, "rezumat1")) {
    if (r.at("tip_partener") != "1") continue;
    if (r.at("cota") == "21") c_summed = r.at("bazaC") == "1000" && r.at("tvaC") == "210";
    if (r.at("cota") == "0") v_summed = r.at("bazaV") == "5000";
  }
  EXPECT_TRUE(c_summed);
  EXPECT_TRUE(v_summed);
}

// The shipped examples/reverse_charge laid by the sample generator: the
// month's D394 declares its reverse-charge purchase (C) and sale (V), each
// with its product (1001, wheat), at what its VAT return holds in the
// reverse-charge rows: purchases row 12 (base and VAT), sales row 13.
TEST(D394Chain, TheReverseChargeExampleDeclaresWhatItsVatReturnHolds) {
  harness::Sandbox sb;
  const path examples = sb.root() / "examples";
  harness::fs::create_directories(examples);
  for (const char* f : {"sample", "reverse_charge"}) harness::fs::copy(harness::source_dir() / "examples" / f, examples / f);
  harness::Run made =
      sb.run(harness::bin_dir() / "mksample", {"sample", (examples / "reverse_charge").string(), sb.drive('C').string()});
  ASSERT_EQ(made.exit_code, 0) << made.stderr_text;
  run_chain(sb, "DEMO", 1, 3, kWrite);
  const path xml = declaration_dir(sb, "913572461") / "394_0126.XML";
  expect_whole(xml);

  const std::string folder = (sb.drive('C') / "GLX70" / "DEMO").string() + "/";
  DeclarationRecord d = read_declaration(folder.c_str(), "26XXDEMO.BAL", decl_2026);
  auto row = [&](const char* code) {
    char key[4] = {' ', ' ', ' ', ' '};
    std::memcpy(key, code, std::strlen(code));
    return d.row(1, static_cast<unsigned>(tva_row_index(*decl_2026.tva, key)));
  };
  double c_base = 0, c_vat = 0, v_base = 0;
  for (const Attributes& o : elements(xml, "op1")) {
    if (o.at("tip") == "C") {
      c_base += std::stod(o.at("baza"));
      c_vat += std::stod(o.at("tva"));
    } else if (o.at("tip") == "V") {
      v_base += std::stod(o.at("baza"));
    }
  }
  EXPECT_GT(c_base, 0);
  EXPECT_GT(v_base, 0);
  EXPECT_EQ(c_base, row("12").base);
  EXPECT_EQ(c_vat, row("12").vat);
  EXPECT_EQ(v_base, row("13").base);
  std::vector<Attributes> products = elements(xml, "op11");
  ASSERT_EQ(products.size(), 2u);
  for (const Attributes& p : products) EXPECT_EQ(p.at("codPR"), "1001");
}

// Sales with Romanian VAT to individuals abroad: an Austrian (in the EU)
// and a British (outside it) buyer without a code are declared as partners
// of types 3 and 4 of their countries, also under VAT on collection; the
// D394's sales at 21 % are all the period's sales at 21 % (the VAT
// return's row): 500 + 1000 + 300 lei.
TEST(D394Chain, SalesToIndividualsAbroadAreDeclaredWithTheirTypeAndCountry) {
  for (bool on_collection : {false, true}) {
    SCOPED_TRACE(on_collection ? "VAT on collection" : "normal VAT");
    harness::Sandbox sb;
    builders::DeclarationValues decl;
    decl.vat_on_collection = on_collection;
    lay_unit(sb, "0001", decl);
    suppliers(sb, "0001", {{.code = 1, .name = "FURNIZOR UNU SRL", .fiscal_code = "RO20000005"}});
    supplier_lines(sb, "0001", 1,
                   {{.partner = 1, .number = 100, .day = 5, .value_with_vat = 121000, .vat_amount = 21000, .vat_rate = 21}});
    customers(sb, "0001",
              {{.code = 1, .name = "CLIENT SRL", .fiscal_code = "RO2000007"},
               {.code = 2, .name = "HUBER ANNA", .county = "AUSTRIA", .locality = "WIEN", .category = 2},
               {.code = 3, .name = "SMITH JOHN", .county = "REGATUL UNIT", .locality = "LONDON", .category = 4}});
    invoice_lines(sb, "0001", "CF", 1,
                  {{.partner = 1, .number = 7, .day = 4, .value_with_vat = 60500, .vat_amount = 10500, .vat_rate = 21},
                   {.partner = 2, .number = 8, .day = 5, .value_with_vat = 121000, .vat_amount = 21000, .vat_rate = 21},
                   {.partner = 3, .number = 9, .day = 6, .value_with_vat = 36300, .vat_amount = 6300, .vat_rate = 21}});
    run_chain(sb, "0001", 1, 2, kWrite);
    const path xml = declaration_dir(sb) / "394_0126.XML";
    expect_whole(xml);
    std::map<std::string, Attributes> by_name;
    for (const Attributes& o : elements(xml, "op1")) by_name[o.at("denP")] = o;
    struct Want {
      const char* name;
      const char* type;
      const char* country;
      const char* locality;
      const char* base;
    } const want[] = {{"HUBER ANNA", "3", "AT", "WIEN", "1000"}, {"SMITH JOHN", "4", "GB", "LONDON", "300"}};
    for (const Want& w : want) {
      SCOPED_TRACE(w.name);
      ASSERT_EQ(by_name.count(w.name), 1u);
      const Attributes& o = by_name[w.name];
      EXPECT_EQ(o.at("tip"), "L");
      EXPECT_EQ(o.at("tip_partener"), w.type);
      EXPECT_EQ(o.at("taraP"), w.country);
      EXPECT_EQ(o.count("judP"), 0u);
      EXPECT_EQ(o.count("cuiP"), 0u);
      EXPECT_EQ(o.at("locP"), w.locality);
      EXPECT_EQ(o.at("baza"), w.base);
    }
    std::map<std::string, std::string> sales;
    for (const Attributes& a : elements(xml, "rezumat2")) sales[a.at("cota")] = a.at("bazaL");
    EXPECT_EQ(sales["21"], "1800");
    const Attributes info = elements(xml, "informatii").at(0);
    EXPECT_EQ(info.at("nrCui3"), "1");
    EXPECT_EQ(info.at("nrCui4"), "1");
  }
}

TEST(D394Chain, ASaleAbroadWhoseCountryTheDataDoNotNameIsRefused) {
  harness::Sandbox sb;
  lay_books(sb);
  customers(sb, "0001",
            {{.code = 1, .name = "CLIENT SRL", .fiscal_code = "RO2000007"}, {.code = 3, .name = "SMITH JOHN", .locality = "X", .category = 4}});
  invoice_lines(sb, "0001", "CF", 1, {{.partner = 3, .number = 9, .day = 6, .value_with_vat = 36300, .vat_amount = 6300, .vat_rate = 21}});
  harness::Run g = generate(sb);
  EXPECT_EQ(g.exit_code, 1);
  EXPECT_TRUE(shown(g, "Clientul 3 SMITH JOHN este din strainatate,\ndar datele lui nu numesc tara straina")) << g.last().text();
  EXPECT_FALSE(harness::fs::exists(base_path(sb, "0001")));
}

// A D394 program asked for a period its edition does not serve says so,
// naming the program that serves it (none for July 2025, whose writer,
// VXM39422, the suite does not build), and exits 1: the 2025 data entry
// for July 2025, the 2026 data entry for 2025, each writer for the other's
// period.
TEST(D394Chain, APeriodNoInstalledEditionServesIsSaidInWords) {
  struct Case {
    const char* program;
    int month, year;
    const DeclarationEdition* decl;
    const char* keys;
    std::vector<std::string> says;
  } const cases[] = {
      {"vde39425", 7, 2025, &decl_2024_jul_2025, "XMx",
       {"Programul vde39425 lucreaza pentru august-decembrie 2025.", "Pentru 07/2025 nu exista program."}},
      {"vde39426", 8, 2025, &decl_aug_dec_2025, "x",
       {"Programul vde39426 lucreaza pentru perioadele din ianuarie 2026.", "Pentru 08/2025 folositi vde39425."}},
      {"vxm39425", 1, 2026, &decl_2026, "x",
       {"Programul vxm39425 lucreaza pentru august-decembrie 2025.", "Pentru 01/2026 folositi vxm39426."}},
      {"vxm39426", 9, 2025, &decl_aug_dec_2025, "x",
       {"Programul vxm39426 lucreaza pentru perioadele din ianuarie 2026.", "Pentru 09/2025 folositi vxm39425."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    harness::Sandbox sb;
    lay_unit(sb, "0001", {}, *c.decl, c.year);
    harness::Run r = sb.run_deliverable(c.program, {"x", params("0001", c.month, c.year)}, c.keys);
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    for (const std::string& s : c.says) EXPECT_TRUE(shown(r, s)) << s << "\n" << r.last().text();
    EXPECT_FALSE(shown(r, "is not recognized"));
  }
}

}  // namespace
