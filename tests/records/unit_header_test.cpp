// The unit header and the payroll unit record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/file_names.h"
#include "records/unit_header.h"
#include "builders/unit_files.h"
#include "tests/records/probe.h"
#include "tests/harness/by_value.h"

namespace {

// The values go through a real file and back. The name returns as a fixed field filled with blanks
// to 38 places, here 15 characters and 23 blanks, so it is compared over its whole size.
TEST(UnitHeader, ReadsBackWhatTheBuilderWrote) {
  ProbeUnit p;
  builders::UnitHeaderValues v;
  v.name = "ALFA & BETA SRL";
  v.fiscal_code = 185472903;
  v.chart_index = 117;
  v.postal_code = 300645;
  v.balance_variant = 3;
  builders::write_unit_header(p.unit, v);

  unit_header h = read_unit_header(p.unit.data().c_str(), p.unit.name(nume_ant));
  EXPECT_EQ(std::string(h.name, sizeof h.name), "ALFA & BETA SRL" + std::string(23, ' '));
  EXPECT_EQ(std::string(h.fiscal_prefix, 2), "RO");
  EXPECT_EQ(harness::by_value(h.fiscal_code), 185472903.0);
  EXPECT_EQ(harness::by_value(h.chart_index), 117);
  EXPECT_EQ(harness::by_value(h.postal_code), 300645u);
  // The test does not set this value, so it comes from the builder's defaults and changes with
  // them.
  EXPECT_EQ(harness::by_value(h.ledger_generations), 0x55);
  EXPECT_EQ(harness::by_value(h.balance_variant), 3);
}

TEST(UnitHeader, TheFileIsExactly257Bytes) {
  ProbeUnit p;
  builders::fs::path f = builders::write_unit_header(p.unit);
  EXPECT_EQ(builders::fs::file_size(f), 257u);
  EXPECT_EQ(f.filename(), "ANTE0001.BAL");
}

TEST(UnitHeader, RefusesLengthOtherThan257AndKeepsTheFile) {
  for (int delta : {-1, +1}) {
    SCOPED_TRACE(delta);
    ProbeUnit p;
    builders::fs::path f = builders::write_unit_header(p.unit);
    builders::fs::resize_file(f, 257 + delta);
    // The read runs through the probe because a refusal ends the program. The probe writes row 20
    // only after the reader returns, so "unit=" must be absent.
    harness::Run r = p.run("unit");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find("Fisier ANTE0001.BAL corupt."), std::string::npos) << r.last().text();
    EXPECT_EQ(r.last().text().find("unit="), std::string::npos);
    // Still 256 or 258 bytes: the refused file is neither removed, cut nor filled up.
    EXPECT_EQ(builders::fs::file_size(f), static_cast<uintmax_t>(257 + delta));
  }
}

TEST(UnitHeader, ProbeReadsAGoodHeader) {
  ProbeUnit p;
  builders::write_unit_header(p.unit);
  harness::Run r = p.run("unit");
  EXPECT_EQ(r.exit_code, 0);
  // The name has 18 characters, so 20 blanks must stand before the bracket.
  EXPECT_EQ(r.last().row(20), "unit=[FIRMA DE PROBA SRL" + std::string(38 - 18, ' ') + "]");
}

TEST(UnitHeader, ManagerNameJoinsTheTwoParts) {
  builders::UnitHeaderValues v;
  v.manager_first = "Ionescu";
  v.manager_second = "Maria Elena";
  char out[32];
  manager_name(builders::make_unit_header(v), out);
  // Seven characters, one blank and eleven more make 19; the four blanks after them stay in the
  // result, which needs 24 bytes with its terminator.
  EXPECT_STREQ(out, "Ionescu Maria Elena    ");
}

TEST(PayrollUnit, ReadsTokenTypeAndPassword) {
  ProbeUnit p;
  builders::write_payroll_unit(p.unit, {"12345674", 3, "secret1"});
  payroll_unit_record r = read_payroll_unit(p.unit.payroll().c_str(), p.unit.name(nume_antety));
  EXPECT_EQ(std::string(r.fiscal_code, 8), "12345674");
  EXPECT_EQ(harness::by_value(r.token_type), 3);
  EXPECT_STREQ(tip_token[r.token_type], "gemalto");
  EXPECT_EQ(token_password_length(r), 7u);
}

TEST(PayrollUnit, MissingOrShortFileMeansNoToken) {
  ProbeUnit p;
  payroll_unit_record absent = read_payroll_unit(p.unit.payroll().c_str(), p.unit.name(nume_antety));
  EXPECT_EQ(harness::by_value(absent.token_type), 0);

  builders::fs::path f = builders::write_payroll_unit(p.unit, {"12345674", 2, "abcd"});
  // One byte short of the 434 needed. Type 2 was written, yet the reader must give 0, so nothing
  // of a short file is used.
  builders::fs::resize_file(f, 433);
  payroll_unit_record short_file = read_payroll_unit(p.unit.payroll().c_str(), p.unit.name(nume_antety));
  EXPECT_EQ(harness::by_value(short_file.token_type), 0);
  EXPECT_EQ(token_password_length(short_file), 0u);
}

TEST(PayrollUnit, LongerFileIsReadForItsFirst434Bytes) {
  ProbeUnit p;
  builders::fs::path f = builders::write_payroll_unit(p.unit, {"12345674", 6, "abcd"});
  // The file grows with zero bytes past the record, and these must not change what is read.
  builders::fs::resize_file(f, 600);
  payroll_unit_record r = read_payroll_unit(p.unit.payroll().c_str(), p.unit.name(nume_antety));
  EXPECT_EQ(harness::by_value(r.token_type), 6);
  EXPECT_EQ(token_password_length(r), 4u);
}

TEST(PayrollUnit, PasswordLengthDropsBlankOrNulPaddingAndNeedsAValidType) {
  struct Case {
    uint8_t type;
    const char* password;  // 15 bytes
    unsigned want;
  };
  // Only padding at the end is dropped: "a b" keeps its inner blank and counts 3. Types 0 and 7
  // lie just outside the valid range, so their four characters count 0.
  const Case cases[] = {
      {1, "abc            ", 3},
      {1, "abcd\0\0\0\0\0\0\0\0\0\0\0", 4},
      {1, "a b            ", 3},
      {0, "abcd           ", 0},
      {7, "abcd           ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    payroll_unit_record r{};
    r.token_type = c.type;
    // A fixed 15 bytes are copied, since a string copy would stop at the first NUL of the second
    // case.
    std::memcpy(r.token_password, c.password, 15);
    EXPECT_EQ(token_password_length(r), c.want);
  }
}

}  // namespace
