// The VAT chain in a circle, each step by its own program: the generator's
// base, imported into partner lines by the data entry, declared by the
// writer, converted back by vimpwa25 and cumulated by the generator gives
// the same bases, VAT and invoice counts per partner, side and rate.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/vat/d394_check.h"
#include "tests/vat/d394_unit.h"

namespace {

using namespace vat_test;
using vat::vat_transaction_record;

using Key = std::tuple<int, double, int>;  // side, fiscal code, rate slot
struct Sums {
  double base = 0, vat = 0;
  unsigned count = 0;
  bool operator==(const Sums&) const = default;
};

// A record's documents count once, at its first slot with an amount.
std::map<Key, Sums> sums(const std::vector<vat_transaction_record>& base) {
  std::map<Key, Sums> m;
  for (const vat_transaction_record& r : base) {
    bool counted = false;
    for (int s = 0; s < vat::kSlots; ++s) {
      double b = r.base[s], v = r.vat[s];
      if (b == 0 && v == 0) continue;
      int side = r.side;
      double code = r.fiscal_code;  // by value: the record is packed
      Sums& x = m[{side, code, s}];
      x.base += b;
      x.vat += v;
      if (!counted) x.count += r.invoice_count;
      counted = true;
    }
  }
  return m;
}

TEST(D394RoundTrip, BaseDeclaredConvertedAndCumulatedKeepsItsSums) {
  harness::Sandbox sb;
  sb.set_env("DRIVE_D", sb.drive('D').string());
  lay_unit(sb, "0001");
  suppliers(sb, "0001", {{.code = 1, .name = "FURNIZOR UNU SRL", .fiscal_code = "RO20000005"}});
  // Invoice 100 at 21 % and 19 %, invoice 101 at 21 %.
  supplier_lines(sb, "0001", 1,
                 {{.partner = 1, .type = 1, .number = 100, .day = 5, .value_with_vat = 121000, .vat_amount = 21000, .vat_rate = 21},
                  {.partner = 1, .type = 1, .number = 100, .day = 5, .value_with_vat = 11900, .vat_amount = 1900, .vat_rate = 19, .line = 2},
                  {.partner = 1, .type = 1, .number = 101, .day = 9, .value_with_vat = 24200, .vat_amount = 4200, .vat_rate = 21}});
  customers(sb, "0001", {{.code = 1, .name = "CLIENT SRL", .fiscal_code = "RO2000007"}});
  invoice_lines(sb, "0001", "CF", 1, {{.partner = 1, .type = 1, .number = 7, .day = 3, .value_with_vat = 60500, .vat_amount = 10500, .vat_rate = 21}});
  ASSERT_EQ(sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, std::string("\r\r1") + harness::kEsc + harness::kEsc + "0x").exit_code, 0);
  std::vector<vat_transaction_record> base = read_base(base_path(sb, "0001"));
  ASSERT_EQ(base.size(), 4u);

  // The data entry imports the base into the period's work file (IM, a key
  // after the count, Esc at the menu); the writer declares it.
  harness::Run im = sb.run_deliverable("vde39426", {"x", params("0001", 1)}, "IMx" + std::string(harness::kEsc));
  ASSERT_EQ(im.exit_code, 0) << im.stderr_text;
  ASSERT_TRUE(shown(im, "S-au generat 3 pozitii importate.")) << im.last().text();
  write_header(sb, "0001", header_values());
  harness::Run w = sb.run_deliverable("vxm39426", {"x", params("0001", 1)}, "\x1b" "DAdNUx");
  ASSERT_EQ(w.exit_code, 0) << w.stderr_text;
  ASSERT_TRUE(harness::fs::exists(sb.drive('D') / "394_0126_0001.xml"));
  EXPECT_EQ(summary_mismatches(sb.drive('D') / "394_0126_0001.xml"), std::vector<std::string>{});
  lay_unit(sb, "0009");
  ASSERT_EQ(sb.run_deliverable("vimpwa25", {"x", params("0009", 1)}, "d1\rx").exit_code, 0);

  // Unit 0002 cumulates drive D: option 2, drive D, D for unit 9.
  lay_unit(sb, "0002");
  harness::Run c = sb.run_deliverable("vtxbva26", {"x", params("0002", 1)}, "\r\r2DDx");
  ASSERT_EQ(c.exit_code, 0) << c.stderr_text;
  EXPECT_TRUE(shown(c, "D:\\394_0126_0009.FFF (D,N):D"));
  std::map<Key, Sums> want = sums(base), got = sums(read_base(base_path(sb, "0002")));
  // Worked by hand from the ledger lines (hundredths): the supplier at 21 %
  // 1000 + 200 lei on two invoices, at 19 % 100 lei; the customer 500 lei.
  Sums s21 = want[{1, 20000005.0, 1}], s19 = want[{1, 20000005.0, 3}], c21 = want[{2, 2000007.0, 1}];
  EXPECT_EQ(s21.base, 120000.0);
  EXPECT_EQ(s21.vat, 25200.0);
  EXPECT_EQ(s21.count, 2u);
  EXPECT_EQ(s19.base, 10000.0);
  EXPECT_EQ(s19.vat, 1900.0);
  EXPECT_EQ(c21.base, 50000.0);
  EXPECT_EQ(c21.vat, 10500.0);
  EXPECT_EQ(c21.count, 1u);
  EXPECT_EQ(got.size(), 3u);
  EXPECT_TRUE(got == want);
  for (const auto& [k, s] : got)
    EXPECT_EQ(s.count, want[k].count) << std::get<0>(k) << " " << std::get<1>(k) << " " << std::get<2>(k);

  // The cumulated base stands on no ledger of unit 0002: imported, it is
  // declared, its summaries those of its lines.
  harness::Run im2 = sb.run_deliverable("vde39426", {"x", params("0002", 1)}, "IMx" + std::string(harness::kEsc));
  ASSERT_EQ(im2.exit_code, 0) << im2.stderr_text << im2.last().text();
  write_header(sb, "0002", header_values());
  harness::Run w2 = sb.run_deliverable("vxm39426", {"x", params("0002", 1)}, "\x1bNUNUx");
  ASSERT_EQ(w2.exit_code, 0) << w2.stderr_text << w2.last().text();
  const harness::fs::path xml = declaration_dir(sb) / "394_0126.XML";
  EXPECT_EQ(d394_schema_errors(xml), std::vector<std::string>{});
  EXPECT_EQ(summary_mismatches(xml), std::vector<std::string>{});
  EXPECT_EQ(elements(xml, "op1").size(), 3u);
}

}  // namespace
