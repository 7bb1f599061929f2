// The aggregation of the D394 work file: merged partner lines, partner
// counts, operation types, rate slots, the simplified-invoice VAT, the
// series list and the sections read once.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/vat/d394_unit.h"
#include "vat/d394_writer.h"

namespace {

using namespace vat_test;
using vat::D394Aggregate;

std::unique_ptr<D394Aggregate> aggregate(const std::vector<Work>& records, unsigned delal = 1, unsigned pnlal = 1) {
  D394WorkFile file(records.begin(), records.end());
  return vat::aggregate_work_records(file, delal, pnlal);
}

// The same through the work file on disk, as the writer reads it.
// A folder of this process's own, removed at its end: the tests run as
// processes side by side, and a work file of one name in the shared
// temporary folder would be written by one while another reads it.
struct OwnFolder {
  std::string path;
  OwnFolder() {
    std::string tmpl = testing::TempDir() + "d394-aggregate-XXXXXX";
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    path = tmpl + "/";
  }
  ~OwnFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

std::unique_ptr<D394Aggregate> aggregate_file(const std::vector<Work>& records) {
  static const OwnFolder own;
  const std::string& folder = own.path;
  const char* name = "26ACAGGR.B01";
  std::ofstream(folder + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(records.size() * sizeof(Work)));
  return vat::aggregate_work_file(folder.c_str(), name, 1, 1);
}

// The aggregate's op1 lines, each as it is given, each with its first
// line's texts (kept apart: a line given is valid only until the next).
struct GivenLine {
  vat::OperationLine line;
  partner_line texts;
};
std::vector<GivenLine> operations(const D394Aggregate& a) {
  std::vector<GivenLine> lines;
  vat::Operations walk(a);
  while (const vat::OperationLine* o = walk.next()) lines.push_back({*o, o->texts()});
  return lines;
}

TEST(D394Aggregate, LinesOfOnePartnerRateAndSideMergeWithTheirProducts) {
  auto a = aggregate({
      line({.side = 1, .vat_rate = 21, .fiscal_code = 2000015, .name = "FURNIZOR", .invoice_count = 1, .base = 100, .vat = 21,
            .reverse_charge = 2, .products = {{23, 1, 60, 12}, {34, 1, 40, 9}}}),
      builders::inert_record(),  // inert
      line({.side = 1, .vat_rate = 21, .fiscal_code = 2000015, .name = "ALT NUME", .invoice_count = 2, .base = 300, .vat = 63,
            .reverse_charge = 2, .products = {{34, 2, 200, 42}, {1001, 1, 100, 21}}}),
  });
  const std::vector<GivenLine> lines = operations(*a);
  ASSERT_EQ(lines.size(), 1u);
  const vat::OperationLine& o = lines[0].line;
  EXPECT_EQ(o.type, vat::kOpC);
  EXPECT_EQ(std::string(lines[0].texts.partner_name, 8), "FURNIZOR");  // the first line's
  EXPECT_EQ(o.invoice_count, 3u);
  EXPECT_EQ(o.base, 400);
  EXPECT_EQ(o.vat, 84);
  ASSERT_EQ(o.products.size(), 3u);
  EXPECT_EQ(o.products[0].code, 23u);
  EXPECT_EQ(o.products[1].code, 34u);
  EXPECT_EQ(o.products[1].count, 3u);
  EXPECT_EQ(o.products[1].base, 240);
  EXPECT_EQ(o.products[1].vat, 51);
  EXPECT_EQ(o.products[2].code, 1001u);
  // Groups 23, 34 and 21 of rezumat1 C, partner type 1, 21 %.
  const vat::Rezumat1Cell& cell = a->rezumat1[vat::kOpC][0][1];
  EXPECT_EQ(cell.total.count, 3u);
  EXPECT_EQ(cell.groups[23 - 21].base, 60);
  EXPECT_EQ(cell.groups[34 - 21].base, 240);
  EXPECT_EQ(cell.groups[0].base, 100);
  // C counts with A in rezumat2 column 8 of 21 %.
  EXPECT_EQ(a->rezumat2[0][8].count, 3u);
  EXPECT_EQ(a->rezumat2[0][8].base, 400);
  EXPECT_EQ(a->CUIX[0], 1u);
  EXPECT_EQ(a->Total, 401);
}

namespace {

// A line of the ordering tests (one invoice each), and an op1 line wanted:
// its code, the name of the first line of its key, invoices and base.
struct OrderLine {
  uint8_t side, partner_type, rate;
  double code;
  const char* name;
  int32_t base;
};
struct WantLine {
  double code;
  const char* name;
  uint32_t count;
  double base;
};
void expect_order(const std::vector<OrderLine>& in, const std::vector<WantLine>& want) {
  std::vector<Work> records;
  for (const OrderLine& l : in)
    records.push_back(line({.side = l.side, .partner_type = l.partner_type, .vat_rate = l.rate, .fiscal_code = l.code,
                            .name = l.name, .invoice_count = 1, .base = l.base}));
  // Records held, or the work file read from disk (again where the lines
  // come in key order): the same lines.
  for (bool file : {false, true}) {
    SCOPED_TRACE(file ? "from the file" : "held");
    auto a = file ? aggregate_file(records) : aggregate(records);
    const std::vector<GivenLine> lines = operations(*a);
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].name);
      const vat::OperationLine& o = lines[i].line;
      EXPECT_EQ(o.fiscal_code, want[i].code);
      EXPECT_EQ(std::string(lines[i].texts.partner_name, 2), want[i].name);
      EXPECT_EQ(o.invoice_count, want[i].count);
      EXPECT_EQ(o.base, want[i].base);
    }
  }
}

}  // namespace

TEST(D394Aggregate, LinesInAnyOrderComeOutByKeyEachKeyKeepingItsFirstLine) {
  // Codes 30, 10, 20, 10, 30, 20, 10: every line moves, in cycles.
  expect_order({{1, 1, 21, 30, "C1", 1}, {1, 1, 21, 10, "A1", 2}, {1, 1, 21, 20, "B1", 4}, {1, 1, 21, 10, "A2", 8},
                {1, 1, 21, 30, "C2", 16}, {1, 1, 21, 20, "B2", 32}, {1, 1, 21, 10, "A3", 64}},
               {{10, "A1", 3, 74}, {20, "B1", 2, 36}, {30, "C1", 2, 17}});
}

TEST(D394Aggregate, LinesInCodeOrderComeOutByTheRestOfTheKeyEachKeyKeepingItsFirstLine) {
  // The codes already in order (as the import writes them), the rest of
  // the key (partner type, rate slot, operation type) not: 21 % (slot 1)
  // before 11 % (slot 2), A before L, type 1 before type 2.
  expect_order({{1, 1, 11, 10, "A1", 1}, {1, 1, 21, 10, "A2", 2}, {2, 1, 21, 10, "L1", 4}, {1, 1, 21, 10, "A3", 8},
                {1, 1, 21, 20, "B1", 16}, {1, 2, 21, 20, "B2", 32}, {1, 1, 21, 20, "B3", 64}},
               {{10, "A2", 2, 10}, {10, "L1", 1, 4}, {10, "A1", 1, 1}, {20, "B1", 2, 80}, {20, "B2", 1, 32}});
}

TEST(D394Aggregate, LinesInKeyOrderAcrossTheFilesBlocksKeepTheFirstLineOfTheirKey) {
  // Three lines a code, 300 codes in order: keys run over the blocks the
  // file is read again in, and each op1 is named by its first line.
  std::vector<OrderLine> in;
  std::vector<WantLine> want;
  static const char* const kNames[] = {"N0", "N1", "N2"};
  for (int c = 1; c <= 300; ++c) {
    for (int k = 0; k < 3; ++k) in.push_back({1, 1, 21, static_cast<double>(c), kNames[k], 1 << k});
    want.push_back({static_cast<double>(c), "N0", 3, 7});
  }
  expect_order(in, want);
}

TEST(D394Aggregate, ACodesPrefixIsThatOfItsThirteenDigitText) {
  struct Case {
    double code;
    const char* prefix;
    bool want;
  } const cases[] = {
      {1000000000007.0, "1000000", true},    // "1000000000007"
      {1000000000000.0, "1000000", true},    // "1000000000000"
      {999999999999.0, "1000", false},       // "0999999999999"
      {20000005.0, "1000", false},           // "0000020000005"
      {0.0, "0000000", true},                // "0000000000000"
      {-0.0, "0000", false},                 // "-000000000000"
      {-1000000000007.0, "1000", false},     // "-1000000000007"
      {1000000000000.5, "1000000000000", true},  // rounds to even: "1000000000000"
      {1000000000001.5, "1000000000002", true},  // "1000000000002"
      {1000123456789.0, "1000000", false},   // "1000123456789"
      {10000001234567.0, "1000000", true},   // "10000001234567": fourteen digits
      {1e20, "1000000", true},               // "100000000000000000000"
      {2e20, "1000", false},                 // "200000000000000000000"
      {999999999999999.7, "1000000", true},  // rounds up to sixteen digits: "1000000000000000"
      {123456789012345.0, "1234", true},     // "123456789012345": fifteen digits
      {123.0, "", true},                     // every code begins with nothing
      {1000000000000.0, "10000000000000", false},  // a prefix longer than the code
      {1000000000000.0, "10x", false},             // a prefix no code writes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(vat::code_begins(c.code, c.prefix), c.want);
  }
}

TEST(D394Aggregate, PartnersAreCountedByTypeAndSyntheticCodesAsOne) {
  auto a = aggregate({
      line({.side = 2, .partner_type = 2, .vat_rate = 21, .fiscal_code = 0, .name = "P1", .invoice_count = 1, .base = 10, .vat = 2}),
      line({.side = 2, .partner_type = 2, .vat_rate = 21, .fiscal_code = 0, .name = "P1", .invoice_count = 1, .base = 10, .vat = 2}),
      line({.side = 2, .partner_type = 1, .vat_rate = 21, .fiscal_code = 1000000000007, .name = "S1", .invoice_count = 1, .base = 10, .vat = 2}),
      line({.side = 2, .partner_type = 1, .vat_rate = 9, .fiscal_code = 1000000000009, .name = "S2", .invoice_count = 1, .base = 10, .vat = 1}),
      line({.side = 2, .partner_type = 1, .vat_rate = 21, .fiscal_code = 2000007, .name = "C", .invoice_count = 1, .base = 10, .vat = 2}),
      line({.side = 1, .partner_type = 1, .vat_rate = 21, .fiscal_code = 2000007, .name = "C", .invoice_count = 1, .base = 10, .vat = 2}),
      line({.side = 3, .partner_type = 1, .vat_rate = 21, .fiscal_code = 2000015, .name = "bad side", .invoice_count = 1, .base = 10, .vat = 2}),
  });
  EXPECT_EQ(a->CUIX[1], 2u);  // a partner of type 2 per line
  EXPECT_EQ(a->CUIX[0], 2u);  // the synthetic codes as one, 2000007 once
  EXPECT_EQ(a->fact[0], 5u);  // the sales lines' invoices
}

TEST(D394Aggregate, ACodeOfNoneAndTheSyntheticOnesAreOnePartnerOfTheirType) {
  // Side, partner type, rate and code of each line.
  const struct {
    uint8_t side, type, rate;
    double code;
  } in[] = {{2, 1, 21, 0}, {2, 1, 21, 1000000000007}, {2, 3, 21, 0}, {2, 3, 21, 2000007},
            {1, 1, 21, 2000007}, {1, 4, 21, 2000007}, {1, 4, 9, 2000007}};
  std::vector<Work> records;
  for (const auto& l : in)
    records.push_back(line({.side = l.side, .partner_type = l.type, .vat_rate = l.rate, .fiscal_code = l.code, .name = "P",
                            .invoice_count = 1, .base = 10}));
  auto a = aggregate(records);
  EXPECT_EQ(a->CUIX[0], 2u);  // none (0 and the synthetic code) and 2000007
  EXPECT_EQ(a->CUIX[1], 0u);
  EXPECT_EQ(a->CUIX[2], 2u);  // none and 2000007
  EXPECT_EQ(a->CUIX[3], 1u);  // 2000007 once at two rates
}

TEST(D394Aggregate, SalesTypesAndRateSlots) {
  auto a = aggregate({
      // To a partner in the EU with reverse charge: L, products dropped.
      line({.side = 2, .partner_type = 3, .vat_rate = 0, .fiscal_code = 5, .name = "EU", .base = 50, .reverse_charge = 2,
            .products = {{23, 1, 50, 0}}}),
      // Reverse-charge sale to a payer: V.
      line({.side = 2, .partner_type = 1, .vat_rate = 0, .fiscal_code = 2000007, .name = "V", .base = 70, .reverse_charge = 2,
            .products = {{23, 1, 70, 0}}}),
      // A sale to a payer with reverse charge marked "no": L, products kept.
      line({.side = 2, .partner_type = 1, .vat_rate = 21, .fiscal_code = 2000015, .name = "LN", .base = 80, .vat = 17,
            .reverse_charge = 1, .products = {{23, 1, 80, 17}}}),
      // 24 %, a rate the declaration takes beyond the six of the base, has a
      // slot of its own; AI for a supplier under VAT on collection.
      line({.side = 1, .partner_type = 1, .vat_rate = 24, .fiscal_code = 2000015, .name = "AI", .base = 100, .vat = 24, .vat_on_collection = true}),
  });
  const std::vector<GivenLine> lines = operations(*a);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(a->rezumat1[vat::kOpL][2][0].total.base, 50);
  EXPECT_TRUE(a->rezumat1[vat::kOpL][2][0].groups[2].zero());
  EXPECT_EQ(a->rezumat1[vat::kOpV][0][0].total.base, 70);
  EXPECT_EQ(a->rezumat1[vat::kOpV][0][0].groups[2].base, 70);
  EXPECT_EQ(a->rezumat1[vat::kOpAI][0][6].total.base, 100);
  EXPECT_EQ(a->rezumat2[5][10].base, 100);  // AI of 24 %
  EXPECT_EQ(a->rezumat2[4][10].base, 0);    // nothing at 5 %
  EXPECT_EQ(a->rezumat1[vat::kOpL][0][1].total.base, 80);
  EXPECT_EQ(a->rezumat1[vat::kOpL][0][1].groups[2].base, 80);
  for (const GivenLine& given : lines) {
    const vat::OperationLine& o = given.line;
    SCOPED_TRACE(o.fiscal_code);
    if (o.type == vat::kOpL) {
      EXPECT_EQ(o.products.size(), o.fiscal_code == 2000015 ? 1u : 0u);
    }
  }
  // The sale to the partner in the EU at 0 % has no place in the summaries:
  // the writer refuses it, naming it.
  EXPECT_NE(a->refusal.find("Vanzare partener 5 EU:"), std::string::npos) << a->refusal;
  EXPECT_NE(a->refusal.find("operatia L la cota 0% pentru partener de tip 3"), std::string::npos) << a->refusal;
}

TEST(D394Aggregate, SectionsFormsAndSeries) {
  auto ls = section<d394_simplified_record>(d394::kSimplified);
  ls.supplies[0][0] = {3, 1005};  // 21 %, with a code: 3 invoices, 1005 lei
  ls.purchases[4][0] = {1, 30};   // 5 %, simplified purchases
  auto vm = section<d394_cash_record>(d394::kCashRegisters);
  vm.months[0].registers = 2;
  vm.months[0].receipts = 40;
  vm.months[0].cash_base[0] = 1000;
  vm.months[0].cash_vat[0] = 210;
  vm.months[0].other_vat[3] = 90;  // VAT alone at 9 %: adds nothing
  Work eb = d394::record_of(builders::make_issued({"EB", "EB", 7, 2000007, "BENEFICIAR"}));
  Work fs = d394::record_of(builders::make_invoice({"FS", "Z", 9}));
  auto a = aggregate({fs, range("B", 1, 50, 0, 0), eb, range("A", 1, 9, 2, 3), d394::record_of(ls), d394::record_of(vm), fs});
  EXPECT_EQ(a->rezumat2[0][0].count, 3u);
  EXPECT_EQ(a->rezumat2[0][0].vat, 211);  // 21 % of 1005 = 211.05
  EXPECT_EQ(a->rezumat2[4][2].vat, 2);    // 5 % of 30 = 1.5, half up
  EXPECT_EQ(a->rezumat2[0][5].base, 1000);
  EXPECT_EQ(a->rezumat2[0][5].vat, 210);
  EXPECT_EQ(a->rezumat2[3][6].vat, 0);
  EXPECT_EQ(a->BF, 40u);
  EXPECT_EQ(a->I1, 1210u);
  EXPECT_TRUE(a->op_ef);
  ASSERT_EQ(a->cash.size(), 1u);
  EXPECT_EQ(a->fact[1], 1u);
  // Kinds in order, the same FS once.
  ASSERT_EQ(a->series.size(), 5u);
  EXPECT_EQ(std::string(a->series[0].series, 1), "A");
  EXPECT_EQ(a->series[0].kind, 0);
  EXPECT_EQ(std::string(a->series[1].series, 1), "B");
  EXPECT_EQ(a->series[2].kind, 1);
  EXPECT_EQ(a->series[3].kind, 2);
  EXPECT_EQ(a->series[3].issuer_code, 2000007);
  EXPECT_EQ(a->series[4].kind, 5);
}

TEST(D394Aggregate, NoLineNoCashAndNoCountMeansNoOperations) {
  auto an = section<d394_goods_record>(d394::kGoodsByDocument);
  auto a = aggregate({d394::record_of(an), range("A", 1, 9, 0, 0)});
  EXPECT_FALSE(a->op_ef);
  an.cells[2][1].count = 1;
  EXPECT_TRUE(aggregate({d394::record_of(an)})->op_ef);
}

}  // namespace
