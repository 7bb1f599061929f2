// The VAT-on-collection register: the day numbering, the search by halving
// on the file, and the register that is absent, empty or not used.
#include "auditfile/indexes/vat_register.h"

#include <gtest/gtest.h>

#include <string>

#include "builders/partner_builders.h"
#include "tests/harness/harness.h"
#include "toolkit/sort.h"

namespace {

using namespace auditfile;
using builders::Day;
using builders::RegisterFirm;

TEST(VatDays, BitsNumberA12By31CalendarFrom2013) {
  struct Case {
    Day day;
    int32_t bit;
  };
  const Case cases[] = {
      {{1, 1, 2013}, 0},     {{31, 12, 2013}, 371},  {{1, 1, 2014}, 372},
      {{1, 3, 2025}, 4526},  {{31, 2, 2026}, 4897},  {{31, 12, 2030}, 6695},
      {{1, 1, 2031}, 6696},  {{31, 12, 2012}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.day.day) + "." + std::to_string(c.day.month) + "." + std::to_string(c.day.year));
    EXPECT_EQ(vat_day_bit(c.day.day, c.day.month, c.day.year), c.bit);
  }
}

TEST(VatDays, ADayOutsideTheBitmapIsNotOnCollection) {
  uint8_t bitmap[RCSTVAI + 8];
  std::memset(bitmap, 0xFF, sizeof bitmap);  // bytes past the bitmap must not be read
  EXPECT_TRUE(on_collection(bitmap, 1, 1, 2013));
  EXPECT_TRUE(on_collection(bitmap, 31, 12, 2030));
  EXPECT_FALSE(on_collection(bitmap, 1, 1, 2031));
  EXPECT_FALSE(on_collection(bitmap, 15, 6, 2040));
  EXPECT_FALSE(on_collection(bitmap, 31, 12, 2012));
  EXPECT_FALSE(on_collection(bitmap, 0, 1, 2013));
  std::memset(bitmap, 0, sizeof bitmap);
  bitmap[4526 / 8] = 1 << (4526 % 8);
  EXPECT_TRUE(on_collection(bitmap, 1, 3, 2025));
  EXPECT_FALSE(on_collection(bitmap, 2, 3, 2025));
}

class VatRegisterFile : public ::testing::Test {
 protected:
  std::string folder() const { return (sb_.root() / "GLX70").string() + "/"; }
  void write(const std::string& bytes) { harness::write_file(sb_.root() / "GLX70" / "TVAI.FFF", bytes); }
  harness::Sandbox sb_;
};

const std::vector<RegisterFirm> kFirms = {
    {40000009, "BETA COM SRL", {{15, 3, 2026}, {16, 3, 2026}}},
    {1000003, "ALFA SERV SRL", {{1, 1, 2013}}},
    {4000000000u, "OMEGA SRL", {{31, 12, 2030}}},
};

TEST_F(VatRegisterFile, FindsACodePresentWithItsNameAndDays) {
  write(builders::vat_register_file(kFirms));
  VatRegister reg;
  reg.open(folder().c_str());
  ASSERT_EQ(reg.count(), 3u);
  struct Case {
    uint32_t code;
    std::string name;
    Day on, off;
  };
  const Case cases[] = {
      {1000003, "ALFA SERV SRL", {1, 1, 2013}, {2, 1, 2013}},
      {40000009, "BETA COM SRL", {16, 3, 2026}, {17, 3, 2026}},
      {4000000000u, "OMEGA SRL", {31, 12, 2030}, {30, 12, 2030}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reg.cauta(c.code), 0);
    EXPECT_EQ(std::string(reg.den_TVA), c.name);
    EXPECT_EQ(reg.den_TVA[c.name.size()], '\0');
    EXPECT_TRUE(on_collection(reg.tvai, c.on.day, c.on.month, c.on.year));
    EXPECT_FALSE(on_collection(reg.tvai, c.off.day, c.off.month, c.off.year));
  }
}

TEST_F(VatRegisterFile, ACodeAbsentGivesNotFoundWithClearedBuffers) {
  write(builders::vat_register_file(kFirms));
  VatRegister reg;
  reg.open(folder().c_str());
  for (uint32_t code : {0u, 1000002u, 1000004u, 40000008u, 4000000001u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(code);
    ASSERT_EQ(reg.cauta(40000009), 0);  // buffers full from a hit first
    EXPECT_EQ(reg.cauta(code), 1);
    EXPECT_EQ(std::string(reg.den_TVA, sizeof reg.den_TVA), std::string(sizeof reg.den_TVA, '\0'));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reg.tvai), RCSTVAI), std::string(RCSTVAI, '\0'));
  }
}

TEST_F(VatRegisterFile, OneEntryFindsExactlyThatCode) {
  write(builders::vat_register_file({{40000009, "BETA COM SRL", {}}}));
  VatRegister reg;
  reg.open(folder().c_str());
  EXPECT_EQ(reg.cauta(40000009), 0);
  EXPECT_EQ(mijloc, 0);  // the toolkit's search bounds, left at the last probe
  EXPECT_EQ(reg.cauta(40000008), 1);
  EXPECT_EQ(reg.cauta(40000010), 1);
}

TEST_F(VatRegisterFile, CustomerSideFillsTheNameWithBlanksAndSkipsTheBitmapBefore2013) {
  write(builders::vat_register_file(kFirms));
  VatRegister reg;
  reg.open(folder().c_str());
  EXPECT_EQ(reg.cauta(1000003, customer_side_search(2026)), 0);
  EXPECT_EQ(std::string(reg.den_TVA, 15), "ALFA SERV SRL  ");
  EXPECT_TRUE(on_collection(reg.tvai, 1, 1, 2013));
  EXPECT_EQ(reg.cauta(1000003, customer_side_search(2012)), 0);
  EXPECT_FALSE(on_collection(reg.tvai, 1, 1, 2013));
  EXPECT_EQ(reg.cauta(5, customer_side_search(2026)), 1);
  EXPECT_EQ(std::string(reg.den_TVA, sizeof reg.den_TVA), std::string(sizeof reg.den_TVA, ' '));
}

TEST_F(VatRegisterFile, ARegisterNotKeptAnswersEverySearchAsNotFound) {
  struct Case {
    const char* what;
    bool file;
    std::string bytes;
    bool disabled;
  };
  const Case cases[] = {
      {"no file", false, "", false},
      {"file of 3 bytes", true, std::string(3, '\x05'), false},
      {"empty file", true, "", false},
      {"count 0", true, std::string(4, '\0'), false},
      {"ledger header says N", true, builders::vat_register_file(kFirms), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    std::filesystem::remove(sb_.root() / "GLX70" / "TVAI.FFF", ec);
    if (c.file) write(c.bytes);
    VatRegister reg;
    reg.open(folder().c_str());
    if (c.disabled) reg.disable();
    EXPECT_EQ(reg.count(), 0u);
    for (const RegisterFirm& f : kFirms) EXPECT_EQ(reg.cauta(f.fiscal_code), 1);
    EXPECT_EQ(reg.den_TVA[0], '\0');
  }
}

}  // namespace
