// What damaged unit files and a full disk must not do to the D406 file:
// amounts of any size written whole (no buffer overrun, no line cut), values
// no real file holds refused as damaged before any file is touched, control
// characters of a damaged text kept out of the XML, and a write that fails
// leaving the declaration as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/auditfile_ledger/unit_builder.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/harness.h"

namespace {

using namespace ledger_test;
using harness::Sandbox;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr char kDamagedFirst[] = "Fisier 26AADEMO.BAL corupt: inregistrarea 1 are o suma eronata.";

// The text of the first element named tag in the xml, or "(none)".
std::string element(const std::string& xml, const std::string& tag) {
  size_t a = xml.find("<" + tag + ">");
  size_t b = xml.find("</" + tag + ">");
  if (a == std::string::npos || b == std::string::npos) return "(none)";
  a += tag.size() + 2;
  return xml.substr(a, b - a);
}

// An amount of the archive is written whole with every digit the D406's
// amounts hold (16 integer digits); one with more, or no number at all, is
// a damaged record (named), and so is a row or an analytic account whose
// amounts add up past that: refused before any file.
TEST(DamagedFiles, AmountsTheD406HoldsAreWrittenWholeAndOthersRefused) {
  struct Case {
    const char* name;
    std::vector<builders::Account> accounts;
    double opening;      // the 4111 opening written, in lei; NaN when the archive is refused
    const char* refusal;  // the screen's words then
  } const cases[] = {
      {"a debit of 1e13 lei", {{"4111", 1e13}}, 1e13, ""},
      {"a negative amount of 1e13 lei", {{"4111", -1e13}}, -1e13, ""},
      {"a debit of 1e16 lei: seventeen integer digits", {{"4111", 1e16}}, kNaN, kDamagedFirst},
      {"a debit of 1e31 lei", {{"4111", 1e31}}, kNaN, kDamagedFirst},
      {"the largest amounts a double holds", {{"4111", 1e306}}, kNaN, kDamagedFirst},
      {"a negative amount of 1e200 lei", {{"4111", -1e200}}, kNaN, kDamagedFirst},
      {"an opening that is not a number", {{"4111", kNaN}}, kNaN, kDamagedFirst},
      {"an infinite turnover", {{"4111", 0, 0, months({{1, kInf}})}}, kNaN, kDamagedFirst},
      {"a negative infinite credit", {{"401", 0, -kInf}}, kNaN, kDamagedFirst},
      {"an infinite amount in a month past the period", {{"401", 0, 0, {}, months({{12, kInf}})}}, kNaN,
       kDamagedFirst},
      // Each fits, their sum in the chart row does not; an analytic
      // account's records add up on its own line the same way.
      {"a row whose sum has seventeen digits", {{"4111", 6e15}, {"4111", 6e15}}, kNaN, "Fisier 26AADEMO.BAL corupt."},
      {"an analytic account whose sum has seventeen digits", {{"411101", 6e15}, {"411101", 6e15}}, kNaN,
       "Fisier 26AADEMO.BAL corupt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    UnitValues v;
    v.accounts = c.accounts;
    lay_unit(sb, v);
    harness::Run r = sb.run_deliverable("audflclt", {"C", params(3, 2026)}, "k");
    EXPECT_EQ(r.exit_code, std::isnan(c.opening) ? 1 : 0);
    harness::fs::path file = d406_dir(sb) / "406_0326.xml";
    if (std::isnan(c.opening)) {
      EXPECT_NE(r.last().text().find(c.refusal), std::string::npos) << r.last().text();
      EXPECT_FALSE(harness::fs::exists(sb.drive('C') / "xml"));
      continue;
    }
    ASSERT_TRUE(harness::fs::exists(file)) << r.last().text();
    EXPECT_EQ(not_well_formed(file), "");
    std::string xml = harness::read_file(file);
    for (const char* word : {">nan<", ">-nan<", ">inf<", ">-inf<"}) EXPECT_EQ(xml.find(word), std::string::npos);
    // The amount with its two decimals, every digit there: it reads back
    // as the amount.
    std::string open = element(xml, "OpeningDebitBalance");
    ASSERT_GT(open.size(), 3u);
    EXPECT_EQ(open.substr(open.size() - 3), ".00");
    EXPECT_NEAR(std::strtod(open.c_str(), nullptr) / c.opening, 1.0, 1e-12) << open;
    EXPECT_EQ(element(xml, "ClosingDebitBalance"), open);
  }
}

// A balance that is no whole number of hundredths (17.5 of them) is written
// as it always was, as the C library rounds it: 0.18, not 0.17.
TEST(DamagedFiles, ABalanceOfAPartOfAHundredthIsRoundedAsBefore) {
  Sandbox sb;
  UnitValues v;
  v.accounts = {{"4111", 1.00}, {"411101", 1.00}};
  lay_unit(sb, v);
  harness::fs::path archive = unit_dir(sb) / "26AADEMO.BAL";
  std::string bytes = harness::read_file(archive);
  ASSERT_GE(bytes.size(), 48u + 2 * 212u);
  // Each account's opening debit (after its 4-byte code).
  const double part = 17.5;
  for (size_t record : {0u, 1u}) std::memcpy(&bytes[48 + 212 * record + 4], &part, sizeof part);
  harness::write_file(archive, bytes);
  harness::Run r = sb.run_deliverable("audflclt", {"C", params(3, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_EQ(not_well_formed(d406_dir(sb) / "406_0326.xml"), "");
  const std::string xml = harness::read_file(d406_dir(sb) / "406_0326.xml");
  EXPECT_NE(xml.find("<AccountID>4111</AccountID>"), std::string::npos);
  EXPECT_NE(xml.find("<AccountID>411101</AccountID>"), std::string::npos);
  size_t found = 0;
  for (size_t at = 0; (at = xml.find("<OpeningDebitBalance>0.18</OpeningDebitBalance>", at)) != std::string::npos; ++at)
    ++found;
  EXPECT_EQ(found, 2u) << xml;
}

// An account code no symbol packs to (past the last four-character symbol)
// is a damaged archive: refused before any file, never looked up past the
// chart's table.
TEST(DamagedFiles, AnAccountCodePastEverySymbolIsRefused) {
  for (uint32_t code : {uint32_t{14641} * 161051, uint32_t{0xFFFFFFFF}}) {
    SCOPED_TRACE(code);
    Sandbox sb;
    UnitValues v;
    v.accounts = {{"4111", 10.00}, {"401", 0, 5.00}};
    lay_unit(sb, v);
    harness::fs::path archive = unit_dir(sb) / "26AADEMO.BAL";
    std::string bytes = harness::read_file(archive);
    ASSERT_GE(bytes.size(), 48u + 2 * 212u);
    // The second account's code (the header is 48 bytes, a record 212).
    for (int i = 0; i < 4; ++i) bytes[48 + 212 + i] = static_cast<char>((code >> (8 * i)) & 0xFF);
    harness::write_file(archive, bytes);
    harness::Run r = sb.run_deliverable("audflclt", {"C", params(3, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find("Fisier 26AADEMO.BAL corupt."), std::string::npos) << r.last().text();
    EXPECT_FALSE(harness::fs::exists(sb.drive('C') / "xml"));
  }
}

// The turnover of an account outside the chart is shown before the key:
// the text of the largest amount the D406 holds is formatted whole (then
// cut to its twelve columns on screen), never into a buffer too small for
// it; a larger one is a damaged record, refused before.
TEST(DamagedFiles, AnUnjoinedAccountOfAnySizeIsShown) {
  struct Case {
    double debit;   // lei in January
    const char* shown;
  } const cases[] = {
      {9e15, "Nu gasesc contul 4099         RD:9.000.000.00"},
      {-9e15, "Nu gasesc contul 4099         RD:-9.000.000.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Sandbox sb;
    UnitValues v;
    v.accounts = {{"4111", 10.00}, {"4099", 0, 0, months({{1, c.debit}})}};
    lay_unit(sb, v);
    harness::Run r = sb.run_deliverable("audflcl1", {"C", params(1, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find(c.shown), std::string::npos) << r.last().text();
  }
}

TEST(DamagedFiles, ControlCharactersOfATextBecomeBlanks) {
  struct Case {
    const char* name;  // the declaration's unit name
    const char* want;  // its Name element
  } const cases[] = {
      {"A\x01" "B\x1F" "C", "A B C"},
      {"A\x0B" "B\x0C" "C\x1B" "D", "A B C D"},
      {"A\tB", "A\tB"},  // tab is allowed
      {"\x02" "A & B", " A &amp; B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    Sandbox sb;
    UnitValues v;
    v.accounts = {{"4111", 10.00}};
    v.declaration.name = c.name;
    lay_unit(sb, v);
    harness::Run r = sb.run_deliverable("audflclt", {"C", params(3, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 0);
    harness::fs::path file = d406_dir(sb) / "406_0326.xml";
    ASSERT_TRUE(harness::fs::exists(file)) << r.last().text();
    EXPECT_EQ(not_well_formed(file), "");
    EXPECT_EQ(element(harness::read_file(file), "Name"), c.want);
  }
}

// ---- a full disk ----

// The programs that create a declaration: the period each is run for, the
// declaration data it reads and the file it writes.
struct Creator {
  const char* program;
  int month, year;
  const DeclarationEdition* edition;
  const char* file;
};
const Creator kCreators[] = {
    {"audflcl1", 1, 2026, &decl_2026, "406_0126.xml"},
    {"audflclt", 3, 2026, &decl_2026, "406_0326.xml"},
    {"audffxa0", 12, 2025, &decl_aug_dec_2025, "406_1225_Mijloace_Fixe.xml"},
};

UnitValues unit_for(const Creator& c) {
  UnitValues v;
  v.year = c.year;
  v.edition = c.edition;
  v.accounts = {{"4111", 1000.00, 0, months({{1, 500.00}})}, {"401", 0, 300.00}};
  return v;
}

TEST(DamagedFiles, AFiscalCodeNoRealFileHoldsIsRefusedBeforeAnyFile) {
  const double codes[] = {kNaN, kInf, -kInf, 1e300, 1e13, -5, 12.5};
  std::vector<Creator> programs(std::begin(kCreators), std::end(kCreators));
  programs.push_back({"runr426l", 1, 2026, &decl_2026, ""});
  for (const Creator& c : programs) {
    for (double code : codes) {
      SCOPED_TRACE(std::string(c.program) + " fiscal code " + std::to_string(code));
      Sandbox sb;
      UnitValues v = unit_for(c);
      v.header.fiscal_code = code;
      lay_unit(sb, v);
      harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, c.year)}, "k");
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_NE(r.last().text().find("Fisier ANTEDEMO.BAL corupt."), std::string::npos) << r.last().text();
      EXPECT_FALSE(harness::fs::exists(sb.drive('C') / "xml"));
    }
  }
}

TEST(DamagedFiles, AWriteThatFailsLeavesNoPartOfANewDeclaration) {
  for (const Creator& c : kCreators) {
    Sandbox whole;
    UnitValues v = unit_for(c);
    lay_unit(whole, v);
    ASSERT_EQ(whole.run_deliverable(c.program, {"C", params(c.month, c.year)}, "k").exit_code, 0);
    size_t length = harness::read_file(d406_dir(whole) / c.file).size();
    ASSERT_GT(length, 1000u);
    // Nothing, a byte, inside the prolog's line, inside later lines, all but
    // the last byte.
    for (size_t n : {size_t{0}, size_t{1}, size_t{13}, size_t{700}, length / 2 + 3, length - 1}) {
      SCOPED_TRACE(std::string(c.program) + " failing after " + std::to_string(n) + " bytes");
      for (bool existed : {false, true}) {
        Sandbox sb;
        lay_unit(sb, v);
        const std::string before = "an earlier file, kept as it was\r\n";
        if (existed) {
          harness::fs::create_directories(d406_dir(sb));
          harness::write_file(d406_dir(sb) / c.file, before);
        }
        sb.set_env("SUITE_FAIL_WRITES_AFTER", std::to_string(n));
        harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, c.year)}, "k");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.last().text().find("EROARE de SCRIERE pe DISC sau DISC PLIN"), std::string::npos)
            << r.last().text();
        std::vector<std::string> left;
        for (const auto& e : harness::fs::directory_iterator(d406_dir(sb)))
          left.push_back(e.path().filename().string());
        if (existed) {
          EXPECT_EQ(left, std::vector<std::string>{c.file});
          EXPECT_EQ(harness::read_file(d406_dir(sb) / c.file), before);
        } else {
          EXPECT_TRUE(left.empty()) << left[0];
        }
      }
    }
  }
}

TEST(DamagedFiles, AWriteThatFailsCutsAnAppendedDeclarationBackToItsLength) {
  const std::string before = "<?xml version='1.0'?>\r\n<AuditFile>\r\n";
  // 50 lines of 100 bytes appended; the write fails after n of them.
  for (size_t n : {size_t{0}, size_t{1}, size_t{99}, size_t{100}, size_t{2550}, size_t{4999}, size_t{5000}}) {
    SCOPED_TRACE("failing after " + std::to_string(n) + " bytes");
    Sandbox sb;
    harness::write_file(sb.drive('C') / "decl.xml", before);
    sb.set_env("PROBE", "append|C:\\decl.xml|50");
    sb.set_env("SUITE_FAIL_WRITES_AFTER", std::to_string(n));
    harness::Run r = sb.run(harness::testbin_dir() / "toolkit_probe", {"declaration", "DEMO012600107d\\"}, "k");
    // 0 where the user stops it (Esc, x), 1 where it refuses.
    EXPECT_LE(r.exit_code, 1);
    std::string after = harness::read_file(sb.drive('C') / "decl.xml");
    if (n >= 5000) {
      EXPECT_NE(r.last().text().find("closed"), std::string::npos) << r.last().text();
      EXPECT_EQ(after.size(), before.size() + 5000);
    } else {
      EXPECT_NE(r.last().text().find("EROARE de SCRIERE pe DISC sau DISC PLIN"), std::string::npos)
          << r.last().text();
      EXPECT_EQ(after, before);
    }
  }
}

TEST(DamagedFiles, ADeclarationNotClosedWhenTheProgramEndsIsPutBack) {
  // The lines are in the file when the keys run out, before the close.
  for (const char* mode : {"append", "create"}) {
    SCOPED_TRACE(mode);
    Sandbox sb;
    harness::write_file(sb.drive('C') / "decl.xml", "kept\r\n");
    sb.set_env("PROBE", std::string(mode) + "|C:\\decl.xml|3|wait");
    harness::Run r = sb.run(harness::testbin_dir() / "toolkit_probe", {"declaration", "DEMO012600107d\\"}, "");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(harness::read_file(sb.drive('C') / "decl.xml"), "kept\r\n");
    EXPECT_FALSE(harness::fs::exists(sb.drive('C') / "decl.xml.partial"));
  }
}

TEST(DamagedFiles, DeclarationsAreCreatedWithTheUmasksPermissions) {
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    SCOPED_TRACE(mask);
    Sandbox sb;
    UnitValues v;
    v.accounts = {{"4111", 10.00}};
    lay_unit(sb, v);
    mode_t old = ::umask(mask);
    harness::Run r = sb.run_deliverable("audflclt", {"C", params(3, 2026)}, "k");
    ::umask(old);
    EXPECT_EQ(r.exit_code, 0);
    struct stat st {};
    ASSERT_EQ(::stat((d406_dir(sb) / "406_0326.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  }
}

}  // namespace
