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

// The entries are read once, when the register is opened, and a firm's
// name and days the first time it is found: what the file holds afterwards
// changes nothing for the run.
TEST_F(VatRegisterFile, IsReadOnceAndSearchedInMemory) {
  write(builders::vat_register_file(kFirms));
  VatRegister reg;
  reg.open(folder().c_str());
  ASSERT_EQ(reg.cauta(40000009), 0);
  std::string bytes = builders::vat_register_file(kFirms);
  write(std::string(bytes.size(), '\0'));  // same length, every byte cleared
  EXPECT_EQ(reg.cauta(40000009), 0);
  EXPECT_EQ(std::string(reg.den_TVA), "BETA COM SRL");
  EXPECT_TRUE(on_collection(reg.tvai, 15, 3, 2026));
  EXPECT_EQ(reg.cauta(1000003), 0);  // its entry is in memory (its name is read now, cleared)
  EXPECT_EQ(reg.cauta(1000004), 1);
}

// find gives what it found and leaves the toolkit's globals alone.
TEST_F(VatRegisterFile, FindReturnsTheFirmWithoutTouchingTheGlobals) {
  write(builders::vat_register_file(kFirms));
  VatRegister reg;
  reg.open(folder().c_str());
  NEGASIT = 7;
  RegisterLookup f = reg.find(4000000000u, true);
  EXPECT_EQ(NEGASIT, 7);
  ASSERT_TRUE(f.found);
  EXPECT_EQ(std::string(f.name, f.name_length), "OMEGA SRL");
  ASSERT_NE(f.bitmap, nullptr);
  EXPECT_TRUE(on_collection(f.bitmap, 31, 12, 2030));
  EXPECT_EQ(f.search.loc, 2);
  RegisterLookup none = reg.find(5, false);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.search.loc, 0);
}

// An entry table shorter than its count is a damaged file, refused when the
// register is opened; a name past the end of the file fails as the short
// read it is when a search finds its firm.
TEST(VatRegisterEndToEnd, WhatTheFileCannotHoldIsAReadError) {
  std::string name_cut = builders::vat_register_file({{40000009, "BETA COM SRL", {}}});
  name_cut.resize(4 + 10 + 5);  // the entry whole, its name cut
  std::string counted_2 = name_cut;  // two entries counted, one in the file
  uint32_t count = 2;
  std::memcpy(counted_2.data(), &count, 4);
  struct Case {
    const char* what;
    std::string bytes;
    const char* code;
    const char* row20;  // empty: the program ended on the message
    const char* message;
  } const cases[] = {
      {"fewer entries than counted", counted_2, "1", "", "Fisier TVAI.FFF corupt."},
      {"a name past the file", name_cut, "40000009", "", "EROARE CITIRE fisier C:\\GLX70\\TVAI.FFF."},
      {"no name needed", name_cut, "40000010", "records=0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    harness::write_file(sb.drive('C') / "GLX70" / "TVAI.FFF", c.bytes);
    sb.set_env("PROBE", c.code);
    harness::Run r = sb.run(harness::testbin_dir() / "partners_probe", {"vat_register", "C:\\GLX70\\"}, "k");
    // 0 where the user stops it (Esc, x), 1 where it refuses.
    EXPECT_LE(r.exit_code, 1);
    EXPECT_EQ(r.last().row(20), c.row20);
    EXPECT_NE(r.last().text().find(c.message), std::string::npos) << r.last().text();
  }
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
