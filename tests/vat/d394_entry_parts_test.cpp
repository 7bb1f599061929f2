// Pieces of the D394 data entry tested alone: the county of an imported
// line, the folding of diacritics, the firm register and the code checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builders/d394_work_files.h"
#include "tests/harness/harness.h"
#include "vat/d394/firm_register.h"
#include "vat/d394/import.h"
#include "vat/d394/state.h"
#include "vat/d394/tables.h"

namespace {

TEST(D394Import, CountyTextGivesTheCountyOrTheCountry) {
  struct Case {
    const char* text;  // 16 characters, code page 852
    const char* country;
    uint8_t county;
  } const cases[] = {
      {"SECTOR 3        ", "RO", 40},
      {"sector 1        ", "RO", 40},
      {"Cluj            ", "RO", 12},
      {"CLUJ            ", "RO", 12},
      {"Ia\xADi            ", "RO", 22},  // Iaşi in code page 852
      {"Calarasi        ", "RO", 51},
      {"Germania        ", "DE", 0},
      {"Atlantida       ", "RO", d394::kDefaultCounty},
      {"\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", "RO", d394::kDefaultCounty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char text[16];
    std::memcpy(text, c.text, 16);
    partner_line l = d394::blank<partner_line>(d394::kPartnerLine);
    d394::place_county(text, l);
    EXPECT_EQ(std::string(l.country, 2), c.country);
    EXPECT_EQ(static_cast<int>(l.county), c.county);
  }
}

TEST(D394Import, DiacriticsBecomeTheirBaseLetters) {
  // ă â î ş ţ Ă Â Î Ş Ţ in code page 852, then an ampersand kept as it is.
  const char src[] = "\xC7\x83\x8C\xAD\xEE\xC6\xB6\xD7\xB8\xDD&";
  char out[12] = {};
  d394::fold_text(src, 11, out);
  EXPECT_EQ(std::string(out, 11), "aaistAAIST&");
}

TEST(D394Checks, CompanyAndPersonalCodes) {
  EXPECT_TRUE(d394::company_code_ok(20000005));
  EXPECT_FALSE(d394::company_code_ok(20000006));
  EXPECT_TRUE(d394::personal_code_ok(1800101221144.0));
  EXPECT_FALSE(d394::personal_code_ok(1800101221145.0));
}

TEST(D394Tables, HoldTheirRows) {
  EXPECT_EQ(d394::judetze[39].number, 40);
  EXPECT_STREQ(d394::judetze[40].name, "Calarasi");
  EXPECT_EQ(d394::judetze[41].number, 52);
  EXPECT_GE(d394::country_row("RO"), 0);
  EXPECT_EQ(d394::country_row("XX"), -1);
  EXPECT_EQ(d394::Cereale[0].code, 1001u);
  EXPECT_EQ(d394::Cereale[25].code, 35u);
  EXPECT_EQ(d394::Cereale[d394::product_row(32)].restriction, 2);
  EXPECT_EQ(d394::Cereale[d394::product_row(24)].restriction, 1);
}

// A register of two firms: codes 19 (entry 1) and 20000005 (entry 2000000,
// whose index entry points past the end of REST.HHH).
struct Register {
  harness::Sandbox sb;
  std::string root() { return (sb.root() / "suite").string() + "/"; }
  void lay(const std::string& rest, const std::vector<std::pair<uint32_t, uint16_t>>& index) {
    std::string baza;
    for (auto [off, len] : index) {
      baza.append(reinterpret_cast<const char*>(&off), 4);
      baza.append(reinterpret_cast<const char*>(&len), 2);
    }
    harness::write_file(sb.root() / "suite" / "BAZA.HHH", baza);
    harness::write_file(sb.root() / "suite" / "REST.HHH", rest);
  }
};

TEST(FirmRegister, UnpacksAnEntryAndNormalisesItsStatus) {
  Register g;
  const std::string e1("1\0x\0FIRMA UNU SRL\0", 18);
  const std::string e2("DA\0y\0 BLANK\0", 12);
  g.lay(e1 + e2, {{0, static_cast<uint16_t>(e1.size())}, {static_cast<uint32_t>(e1.size()), static_cast<uint16_t>(e2.size())},
                  {0, 0}});
  d394::FirmRegister r;
  r.open(g.root());
  ASSERT_TRUE(r.present());
  EXPECT_EQ(r.entries(), 3u);
  d394::firm_register_entry e = r.desfac(1);
  EXPECT_EQ(std::string(e.vat_status, 25), "DA" + std::string(23, ' '));
  EXPECT_EQ(std::string(e.name, 13), "FIRMA UNU SRL");
  EXPECT_EQ(e.name[13], ' ');
  EXPECT_EQ(std::string(e.text4, 16), std::string(16, ' '));  // strings past the entry read as empty

  char name[40];
  std::memset(name, '-', 40);
  EXPECT_TRUE(r.look_up(19, name));  // 19 / 10 = entry 1
  EXPECT_EQ(std::string(name, 14), "FIRMA UNU SRL ");
  std::memset(name, '-', 40);
  EXPECT_FALSE(r.look_up(29, name));  // a name starting with a blank leaves the typed one
  EXPECT_FALSE(r.look_up(39, name));  // length 0
  EXPECT_FALSE(r.look_up(49, name));  // past the index
  EXPECT_EQ(name[0], '-');
  EXPECT_EQ(std::string(r.desfac(3).vat_status, 25), std::string(25, ' '));  // length 0: all blank
}

TEST(FirmRegister, EntryPastTheEndOrLongerThanItsBufferIsCut) {
  Register g;
  std::string big(3000, 'D');  // a status starting with D keeps its text
  g.lay(big, {{2990, 60000}, {0, 3000}});
  d394::FirmRegister r;
  r.open(g.root());
  d394::firm_register_entry a = r.desfac(1);  // 10 bytes left in the file
  EXPECT_EQ(std::string(a.vat_status, 10), std::string(10, 'D'));
  EXPECT_EQ(a.vat_status[10], ' ');
  d394::firm_register_entry b = r.desfac(2);  // one string of 3000 cut to its field
  EXPECT_EQ(std::string(b.vat_status, 25), std::string(25, 'D'));
  EXPECT_EQ(b.name[0], ' ');
}

TEST(FirmRegister, WithoutRestIsAbsent) {
  harness::Sandbox sb;
  harness::write_file(sb.root() / "suite" / "BAZA.HHH", std::string(12, '\0'));
  d394::FirmRegister r;
  r.open((sb.root() / "suite").string() + "/");
  EXPECT_FALSE(r.present());
  EXPECT_EQ(d394::suite_root("/a/b/prog/"), "/a/b/");
}

}  // namespace
