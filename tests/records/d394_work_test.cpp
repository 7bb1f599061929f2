// The D394 work file: 256-byte records, each opening with its section code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/d394_work.h"
#include "builders/d394_work_files.h"
#include "tests/harness/by_value.h"
#include "tests/harness/harness.h"
#include "tests/records/probe.h"

namespace {

// Pins the byte layout of the D394 work file and its way through the disk. The first test builds
// one record of each kind in memory and reads fields at fixed offsets, so a shifted field fails
// even if writer and reader agree on the wrong place. The other two write a month's file, then
// read it back directly and through the probe, or change its length and expect a refusal.
TEST(D394Work, SectionsLandAtTheirOffsets) {
  builders::D394WorkValues v;
  v.ranges = {{.series = "A", .allocated_from = 1, .allocated_to = 1000, .used_from = 1, .used_to = 100}};
  v.invoices = {{.code = "FR", .series = "B", .number = 7}};
  v.issued = {{.code = "ET", .series = "C", .number = 9, .issuer_code = 20000005, .issuer_name = "TERT SRL"}};
  v.self_invoices = {{.series = "D", .number = 3, .base = {100, 0, 0, 0, -5}, .vat = {21, 0, 0, 0, -1}}};
  v.partner_lines = {{.side = 2, .partner_type = 1, .vat_rate = 19, .fiscal_code = 20000005, .name = "CLIENT SRL",
                      .invoice_count = 65535, .base = -100, .vat = -19, .reverse_charge = 2, .affiliated = true,
                      .products = {{.product_code = 10086000, .invoice_count = 2, .base = 50, .vat = 0}},
                      .imported = true}};
  v.records = {builders::inert_record()};
  // The records follow the order ranges, invoices, issued, self-invoices, partner lines, raw
  // records; with one of each, index 4 below is the partner line and 5 the inert record.
  auto recs = builders::make_d394_work(v);
  ASSERT_EQ(recs.size(), 6u);
  auto bytes = [&](size_t i) { return reinterpret_cast<const unsigned char*>(&recs[i]); };
  // Copied out with memcpy because fields sit at unaligned offsets, such as the double at 6 and
  // the integers at 115 and 125.
  auto u32 = [&](size_t i, size_t off) { uint32_t x; std::memcpy(&x, bytes(i) + off, 4); return x; };
  auto f64 = [&](size_t i, size_t off) { double x; std::memcpy(&x, bytes(i) + off, 8); return x; };

  // Two letters of section code, then the series padded with blanks up to offset 12, where the
  // numbers start.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes(0)), 12), "PAA         ");
  EXPECT_EQ(u32(0, 12), 1u);
  EXPECT_EQ(u32(0, 16), 1000u);
  EXPECT_EQ(u32(0, 20), 1u);
  EXPECT_EQ(u32(0, 24), 100u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes(1)), 3), "FRB");
  EXPECT_EQ(u32(1, 12), 7u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes(2)), 3), "ETC");
  EXPECT_EQ(f64(2, 16), 20000005.0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes(2)) + 24, 8), "TERT SRL");
  EXPECT_EQ(f64(3, 16), 100.0);
  // Five doubles of base start at 16, so the fifth is at 16 + 4 * 8 = 48 and the VAT amounts begin
  // at 56.
  EXPECT_EQ(f64(3, 48), -5.0);
  EXPECT_EQ(f64(3, 56), 21.0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes(4)), 2), "DF");
  EXPECT_EQ(bytes(4)[2], 2);
  EXPECT_EQ(bytes(4)[5], 19);
  EXPECT_EQ(f64(4, 6), 20000005.0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes(4)) + 54, 2), "RO");
  // Stored low byte first; 65535 fills both bytes, the largest count they can hold.
  EXPECT_EQ(bytes(4)[113] | bytes(4)[114] << 8, 65535);
  EXPECT_EQ(static_cast<int32_t>(u32(4, 115)), -100);
  EXPECT_EQ(static_cast<int32_t>(u32(4, 119)), -19);
  EXPECT_EQ(bytes(4)[123], 2);
  EXPECT_EQ(bytes(4)[124], 2);
  EXPECT_EQ(u32(4, 125), 10086000u);
  EXPECT_EQ(bytes(4)[129], 2);
  EXPECT_EQ(u32(4, 131), 50u);
  // A product line takes 14 bytes, so the second one starts at 125 + 14 = 139.
  EXPECT_EQ(u32(4, 139), 0u);  // the second product line is empty
  EXPECT_EQ(bytes(4)[255], 1);
  for (int i = 195; i < 255; ++i) EXPECT_EQ(bytes(4)[i], 0) << i;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(bytes(5)[i], 0) << i;
  // Section structs come out of a record and go back by value.
  partner_line df = d394::as<partner_line>(recs[4]);
  EXPECT_EQ(harness::by_value(df.vat_rate), 19);
  // Compares raw bytes, not fields, so the conversion must also keep bytes that no check above
  // reads.
  EXPECT_EQ(std::memcmp(&recs[4], &df, RCS_now), 0);
  EXPECT_TRUE(d394::has_code(recs[4], d394::kPartnerLine));
  // All 256 bytes of this record are zero, yet it does not count as free.
  EXPECT_FALSE(d394::is_free(recs[5]));
}

TEST(D394Work, ReadsBackWhatWasWritten) {
  ProbeUnit p;
  builders::fs::path f = builders::write_d394_work(p.unit, 12, {.ranges = {{.series = "B", .allocated_from = 1, .allocated_to = 50}}});
  EXPECT_EQ(f.filename(), "26AC0001.B12");
  EXPECT_EQ(builders::fs::file_size(f), 256u);
  // The month must match the one written, since it forms the extension: 12 gives .B12.
  auto recs = read_d394_work(p.unit.data().c_str(), p.unit.name(nume_now, 12));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(harness::by_value(d394::as<d394_range_record>(recs[0]).allocated_to), 50u);
  harness::Run r = p.run("d394", 12);
  EXPECT_EQ(r.last().row(20), "d394 records=1");
}

TEST(D394Work, LengthNotAMultipleOf256IsCorruptAndKept) {
  ProbeUnit p;
  builders::fs::path f = builders::write_d394_work(p.unit, 1, {.ranges = {{.series = "A", .allocated_from = 1, .allocated_to = 9}}});
  // 300 is one whole record and 44 bytes of another; the whole one does not save the file from
  // being refused.
  builders::fs::resize_file(f, 300);
  harness::Run r = p.run("d394", 1);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.last().row(2), "Fisier 26AC0001.B01 corupt.");
  EXPECT_EQ(builders::fs::file_size(f), 300u);
}

}  // namespace
