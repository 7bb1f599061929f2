// The declaration record of each edition, written by the fixture builder
// and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/declaration.h"
#include "records/file_names.h"
#include "records/obligations.h"
#include "builders/declaration_files.h"
#include "tests/records/probe.h"
#include "tests/harness/by_value.h"

namespace {

// Writes the same sample values as a declaration file in each edition and checks what comes back,
// both through read_declaration in this process and through the separate probe program. Each table
// entry ties an edition to the name the probe knows it by and to its exact file length. The
// edition is held by reference, so two entries mean the same edition when their addresses match.
// The last two tests leave the table and cover the shortest file that can be identified and the
// values that the builder rejects.
struct Edition {
  const DeclarationEdition& e;
  const char* probe_name;
  uintmax_t length;
};
// Each length is 332 bytes of identification, twelve month blocks and 64 reserved bytes. For 2026
// that is 332 + 12 * 1862 + 64 = 22740.
const Edition kEditions[] = {
    {decl_2026, "2026", 22740},
    {decl_aug_dec_2025, "aug_dec_2025", 23700},
    {decl_2024_jul_2025, "2024_jul_2025", 22836},
};

builders::DeclarationValues sample() {
  builders::DeclarationValues v;
  v.name = "GAMA CONSTRUCT SRL";
  v.vat_period = 3;
  v.vat_on_collection = true;
  // The first and the last month are filled, so a wrong block size shows up eleven blocks later at
  // month 12. Slot 77 has 10 due less 3 deductible, leaving 7 payable; the negative amounts check
  // that the sign survives.
  v.months = {
      {.month = 1,
       .obligations = {{.slot = 24, .due = 1200, .payable = 1200}, {.slot = 77, .due = 10, .deductible = 3, .payable = 7}},
       .vat_rows = {{"9", 10000, 2100}, {"28", 0, 450}}},
      {.month = 12,
       .obligations = {{.slot = 1, .due = -5}},
       .vat_rows = {{"1", 777, 0}, {"12_1", 300, 63}, {"42", 0, -12345}},
       .pro_rata = 8550,
       .refund = true},
  };
  return v;
}

TEST(Declaration, EachEditionReadsBackWhatTheBuilderWrote) {
  for (const Edition& x : kEditions) {
    SCOPED_TRACE(x.e.period);
    ProbeUnit p;
    builders::fs::path f = builders::write_declaration(p.unit, x.e, sample());
    EXPECT_EQ(f.filename(), "26XX0001.BAL");
    EXPECT_EQ(builders::fs::file_size(f), x.length);

    DeclarationRecord r = read_declaration(p.unit.data().c_str(), p.unit.name(nume_decl), x.e);
    // This has to stop the test on failure, because the checks below index into the record by
    // fixed offsets.
    ASSERT_EQ(r.size(), x.length);
    // Identification fields, at the offsets every reader takes them from.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()) + 13, 38), "GAMA CONSTRUCT SRL" + std::string(20, ' '));
    EXPECT_EQ(r.data()[328], 3);
    EXPECT_EQ(harness::by_value(r.id().periods), 1 | 4);
    // The field is 13 characters padded with spaces, so it is read by length and not up to a NUL.
    EXPECT_EQ(std::string(r.id().fiscal_code, 13), "RO12345674   ");

    // Month-block amounts, found through the edition's rows.
    auto row = [&](unsigned m, const char* key) -> const vat_amounts& { return r.row(m, static_cast<unsigned>(tva_row_index(*x.e.tva, key))); };
    // Slots count from 1 and the arrays from 0, so slot 24 is index 23 and slot 77 is index 76.
    EXPECT_EQ(r.head(1).declared[23], 1);
    EXPECT_EQ(r.head(1).declared[49], 0);  // slot 50 carries the same code, not declared
    EXPECT_EQ(harness::by_value(r.head(1).d100[23].suma_dat), 1200);
    EXPECT_EQ(harness::by_value(r.head(1).d100[23].suma_plata), 1200);
    EXPECT_EQ(harness::by_value(r.head(1).d100[76].suma_ded), 3);
    EXPECT_EQ(harness::by_value(r.head(1).d100[76].suma_plata), 7);
    // Here row keys are padded to four characters, while the builder was given the bare "9".
    EXPECT_EQ(harness::by_value(row(1, "9   ").base), 10000);
    EXPECT_EQ(harness::by_value(row(1, "9   ").vat), 2100);
    EXPECT_EQ(harness::by_value(row(1, "28  ").vat), 450);
    // The sample sets no pro rata for month 1, so 10000 is the default; month 12 gives 8550 and
    // keeps it.
    EXPECT_EQ(harness::by_value(r.tail(1).pro_rata), 10000);
    EXPECT_EQ(harness::by_value(r.tail(1).refund), 0);
    EXPECT_EQ(harness::by_value(r.head(12).d100[0].suma_dat), -5);
    EXPECT_EQ(harness::by_value(row(12, "1   ").base), 777);
    EXPECT_EQ(harness::by_value(row(12, "12_1").vat), 63);
    EXPECT_EQ(harness::by_value(row(12, "42  ").vat), -12345);
    EXPECT_EQ(harness::by_value(r.tail(12).pro_rata), 8550);
    EXPECT_EQ(harness::by_value(r.tail(12).refund), 1);
    // The last row is the last of the block, right before the tail.
    EXPECT_EQ(&row(12, "42  ") + 1, reinterpret_cast<const vat_amounts*>(&r.tail(12)));
    // Months not given stay zero, and so do the reserved bytes.
    EXPECT_EQ(harness::by_value(r.head(6).d100[23].suma_dat), 0);
    for (uint32_t i = r.size() - kDeclarationReservedSize; i < r.size(); ++i) ASSERT_EQ(r.data()[i], 0) << i;

    // The whole image is the one built.
    DeclarationRecord built = builders::make_declaration(x.e, sample());
    // Both records are built for the same edition and so have the same length, which makes
    // r.size() a valid bound for either.
    EXPECT_EQ(std::memcmp(built.data(), r.data(), r.size()), 0);
  }
}

// Runs all nine pairs of written and expected edition: three match and six must be refused. The
// expected one reaches the probe through the PROBE environment variable.
TEST(Declaration, ProbeReadsItsOwnEditionAndRefusesTheOthersKeepingTheFile) {
  for (const Edition& written : kEditions) {
    for (const Edition& expected : kEditions) {
      SCOPED_TRACE(std::string(written.probe_name) + " read as " + expected.probe_name);
      ProbeUnit p;
      builders::fs::path f = builders::write_declaration(p.unit, written.e, sample());
      harness::Run r = p.run("declaration", 1, expected.probe_name);
      EXPECT_EQ(r.exit_code, &written.e == &expected.e ? 0 : 1);
      if (&written.e == &expected.e) {
        EXPECT_EQ(r.last().row(20), "declaration=" + std::to_string(written.length) + " name=[GAMA CONSTRUCT SRL" +
                                        std::string(20, ' ') + "]");
      } else {
        // rfind with position 0 succeeds only at the start of the row, so this is a prefix test;
        // the rest of the message is left open.
        EXPECT_EQ(r.last().row(2).rfind("Fisier 26XX0001.BAL al editiei " + std::string(written.e.served), 0), 0u) << r.last().text();
        EXPECT_EQ(r.last().text().find("declaration="), std::string::npos);
      }
      EXPECT_EQ(builders::fs::file_size(f), written.length);
    }
  }
}

TEST(Declaration, IdentificationNeedsAtLeast332Bytes) {
  struct Case {
    uintmax_t length;
    bool refused;
  };
  // 332 is where the first month block starts, so identification needs nothing beyond it. 22740 is
  // the full length, which leaves the file uncut.
  const Case cases[] = {{22740, false}, {332, false}, {331, true}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ProbeUnit p;
    builders::fs::path f = builders::write_declaration(p.unit, decl_2026, sample());
    builders::fs::resize_file(f, c.length);
    harness::Run r = p.run("identification");
    if (c.refused) {
      EXPECT_EQ(r.last().row(2), "Fisier 26XX0001.BAL corupt.");
    } else {
      EXPECT_EQ(r.last().row(20), "identification name=[GAMA CONSTRUCT SRL" + std::string(20, ' ') + "]");
    }
    EXPECT_EQ(builders::fs::file_size(f), c.length);
  }
}

TEST(Declaration, BuilderRefusesRowsAndSlotsTheEditionLacks) {
  builders::DeclarationValues v;
  v.months.resize(1);
  // Row 69 exists in the August to December 2025 edition but not in the 2026 one, so the same
  // values pass once and throw once.
  v.months[0].vat_rows = {{"69", 1, 1}};
  EXPECT_NO_THROW(builders::make_declaration(decl_aug_dec_2025, v));
  EXPECT_THROW(builders::make_declaration(decl_2026, v), std::invalid_argument);
  // Without this the rejected row would throw again and the slot check below would prove nothing.
  v.months[0].vat_rows.clear();
  // The obligations table ends at slot 77, so 78 is the first slot out of range.
  v.months[0].obligations = {{.slot = 78}};
  EXPECT_THROW(builders::make_declaration(decl_2026, v), std::invalid_argument);
}

}  // namespace
