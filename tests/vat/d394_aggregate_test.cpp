// The aggregation of the D394 work file: merged partner lines, partner
// counts, operation types, rate slots, the simplified-invoice VAT, the
// series list and the sections read once.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/vat/d394_unit.h"
#include "vat/d394_work_view.h"
#include "vat/d394_writer.h"

namespace {

using namespace vat_test;
using vat::D394Aggregate;

std::unique_ptr<D394Aggregate> aggregate(const std::vector<WorkBytes>& records, unsigned delal = 1, unsigned pnlal = 1) {
  RecordVector<vat::WorkRecordBytes> file(records.size());
  for (size_t i = 0; i < records.size(); ++i) std::memcpy(file[i].b, records[i].b.data(), vat::RCS_now);
  return vat::aggregate_work_records(file, delal, pnlal);
}

TEST(D394Aggregate, LinesOfOnePartnerRateAndSideMergeWithTheirProducts) {
  auto a = aggregate({
      line({.side = 1, .rate = 21, .code = 2000015, .name = "FURNIZOR", .count = 1, .base = 100, .vat = 21,
            .reverse_charge = 2, .products = {{23, 1, 60, 12}, {34, 1, 40, 9}}}),
      WorkBytes("\0\0"),  // inert
      line({.side = 1, .rate = 21, .code = 2000015, .name = "ALT NUME", .count = 2, .base = 300, .vat = 63,
            .reverse_charge = 2, .products = {{34, 2, 200, 42}, {1001, 1, 100, 21}}}),
  });
  ASSERT_EQ(a->operations.size(), 1u);
  const vat::OperationLine& o = a->operations[0];
  EXPECT_EQ(o.type, vat::kOpC);
  EXPECT_EQ(std::string(o.partner_name, 8), "FURNIZOR");  // the first line's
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

TEST(D394Aggregate, PartnersAreCountedByTypeAndSyntheticCodesAsOne) {
  auto a = aggregate({
      line({.side = 2, .partner_type = 2, .rate = 21, .code = 0, .name = "P1", .base = 10, .vat = 2}),
      line({.side = 2, .partner_type = 2, .rate = 21, .code = 0, .name = "P1", .base = 10, .vat = 2}),
      line({.side = 2, .partner_type = 1, .rate = 21, .code = 1000000000007, .name = "S1", .base = 10, .vat = 2}),
      line({.side = 2, .partner_type = 1, .rate = 9, .code = 1000000000009, .name = "S2", .base = 10, .vat = 1}),
      line({.side = 2, .partner_type = 1, .rate = 21, .code = 2000007, .name = "C", .base = 10, .vat = 2}),
      line({.side = 1, .partner_type = 1, .rate = 21, .code = 2000007, .name = "C", .base = 10, .vat = 2}),
      line({.side = 3, .partner_type = 1, .rate = 21, .code = 2000015, .name = "bad side", .base = 10, .vat = 2}),
  });
  EXPECT_EQ(a->CUIX[1], 2u);  // a partner of type 2 per line
  EXPECT_EQ(a->CUIX[0], 2u);  // the synthetic codes as one, 2000007 once
  EXPECT_EQ(a->fact[0], 5u);  // the sales lines' invoices
}

TEST(D394Aggregate, SalesTypesAndRateSlots) {
  auto a = aggregate({
      // To a partner in the EU with reverse charge: L, products dropped.
      line({.side = 2, .partner_type = 3, .rate = 0, .code = 5, .name = "EU", .base = 50, .reverse_charge = 2,
            .products = {{23, 1, 50, 0}}}),
      // Reverse-charge sale to a payer: V.
      line({.side = 2, .partner_type = 1, .rate = 0, .code = 2000007, .name = "V", .base = 70, .reverse_charge = 2,
            .products = {{23, 1, 70, 0}}}),
      // A rate the table lacks counts at 5 %; AI for a supplier under VAT on collection.
      line({.side = 1, .partner_type = 1, .rate = 24, .code = 2000015, .name = "AI", .base = 100, .vat = 24, .flags = 1}),
  });
  ASSERT_EQ(a->operations.size(), 3u);
  EXPECT_EQ(a->rezumat1[vat::kOpL][2][0].total.base, 50);
  EXPECT_TRUE(a->rezumat1[vat::kOpL][2][0].groups[2].zero());
  EXPECT_EQ(a->rezumat1[vat::kOpV][0][0].total.base, 70);
  EXPECT_EQ(a->rezumat1[vat::kOpV][0][0].groups[2].base, 70);
  EXPECT_EQ(a->rezumat1[vat::kOpAI][0][5].total.base, 100);
  EXPECT_EQ(a->rezumat2[4][10].base, 100);  // AI of 5 %
  for (const vat::OperationLine& o : a->operations)
    if (o.type == vat::kOpL) EXPECT_TRUE(o.products.empty());
}

TEST(D394Aggregate, SectionsFormsAndSeries) {
  WorkBytes ls("LS");
  ls.put<uint16_t>(2, 3).put<uint32_t>(4, 1005);      // 21 %, with a code: 3 invoices, 1005 lei
  ls.put<uint16_t>(62 + 18 * 4, 1).put<uint32_t>(64 + 18 * 4, 30);  // 5 %, simplified purchases
  WorkBytes vm("VM");
  vm.put<uint8_t>(2, 2).put<uint32_t>(3, 40).put<uint32_t>(7, 1000).put<uint32_t>(23, 210);
  vm.put<uint32_t>(2 + 37 + 12, 0).put<uint32_t>(2 + 37 + 28, 90);  // VAT alone at 9 %: adds nothing
  WorkBytes eb("EB");
  eb.text(2, 10, "EB").put<uint32_t>(12, 7).put<double>(16, 2000007).text(24, 40, "BENEFICIAR");
  WorkBytes fs("FS");
  fs.text(2, 10, "Z").put<uint32_t>(12, 9);
  auto a = aggregate({fs, range("B", 1, 50, 0, 0), eb, range("A", 1, 9, 2, 3), ls, vm, fs});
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
  WorkBytes an("AN");
  auto a = aggregate({an, range("A", 1, 9, 0, 0)});
  EXPECT_FALSE(a->op_ef);
  an.put<uint16_t>(3 + 30 * 2 + 6 * 1, 1);
  EXPECT_TRUE(aggregate({an})->op_ef);
}

}  // namespace
