// Every VAT program that stops without doing its job says why and exits
// with 1, so that a script or a launcher can tell; a program that ends its
// job still exits 0 (the other tests run them so).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/vat/d394_unit.h"

namespace {

using namespace vat_test;
using harness::Sandbox;

// Unit 0001 with its unit header but no declaration record.
void header_only(Sandbox& sb) {
  fs::create_directories(unit_dir(sb, "0001"));
  builders::write_unit_header(files(unit_dir(sb, "0001"), "0001"));
}

// One refusal of each program whose refusals no other test runs; the
// generator's, the data entry's, the writer's and the control list's own
// tests check their other refusals (and their ABANDONAM stops) so.
TEST(VatRefusals, EveryProgramThatStopsWithoutDoingItsJobExits1) {
  struct Case {
    const char* name;
    const char* program;
    int month, year;
    std::function<void(Sandbox&)> lay;
    std::string keys;
    const char* message;
  } const cases[] = {
      {"2025 generator before its first period", "vtxbva25", 7, 2025, [](Sandbox& sb) { lay_unit(sb, "0001"); }, "x",
       "Pentru 07/2025 folositi vtxbva24."},
      {"data entry without a declaration record", "vde39426", 1, 2026, header_only, "x",
       "Intra pe 35 si pune datele societatii."},
      {"2025 data entry without a declaration record", "vde39425", 9, 2025, header_only, "x",
       "Intra pe 35 si pune datele societatii."},
      {"2025 writer without a work file", "vxm39425", 9, 2025,
       [](Sandbox& sb) { lay_unit(sb, "0001", {}, decl_aug_dec_2025, 2025); }, "x", "N-ai trecut prin 153 !"},
      {"control list without a declaration record", "vcklwa26", 1, 2026, header_only, "x",
       "Intra pe 35 si pune datele societatii."},
      {"2025 control list without a base", "vcklwa25", 12, 2025,
       [](Sandbox& sb) { lay_unit(sb, "0001", {}, decl_aug_dec_2025, 2025); }, "x", "25TX0001.B12 absent."},
      {"conversion from a drive without XML files", "vimpwa25", 9, 2025, [](Sandbox& sb) { sb.drive('E'); }, "Ex",
       "Nu exista fisiere XML pe discul E:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    c.lay(sb);
    harness::Run r = sb.run_deliverable(c.program, {"x", params("0001", c.month, c.year)}, c.keys);
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text << r.last().text();
    EXPECT_TRUE(shown(r, c.message)) << r.last().text();
  }
}

// The data entry's XM starts the writer: a writer that stops has written
// no declaration, and the data entry ends with 1 too.
TEST(VatRefusals, vde39426_ExitsNonZeroWhenTheWriterItStartsStops) {
  struct Case {
    const char* name;
    const char* writer_script;
    int want;
  } const cases[] = {
      {"the writer ends its job", "#!/bin/sh\nexit 0\n", 0},
      {"the writer stops", "#!/bin/sh\nexit 1\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_unit(sb, "0001");
    fs::path dir = harness::lay_programs(sb, "vde39426", {});
    harness::write_file(dir / "VXM39426", c.writer_script);
    fs::permissions(dir / "VXM39426", fs::perms::owner_all);
    harness::Run r = sb.run(dir / "vde39426", {"x", params("0001", 1)}, "XM");
    EXPECT_EQ(r.exit_code, c.want) << r.stderr_text << r.last().text();
  }
}

}  // namespace
