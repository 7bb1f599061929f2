// The customer sections' line helpers: amounts exactly as "%.2f" prints
// them, values without outer blanks, texts escaped whole.
#include "auditfile/customers/sales_lines.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "auditfile/ledger/tax_table.h"
#include "tests/auditfile_customers/sales_ledger.h"

namespace {

using namespace customers;
using namespace customers_test;

TEST(SalesLines, AmountsAsPrintfPrintsThemInAnyRange) {
  // In hundredths, so 12.5 stands for 0.125, a tie at the second decimal, and -0.4 for -0.004,
  // which prints as "-0.00"; the sign of a negative that rounds to zero must survive.
  const double cases[] = {0,     -0.0,    1,       -1,         11900,  -11900,   12.5,    -12.5,  0.4,
                          -0.4,  50,      1e15,    123456789012, 0.125e2, 1.005e2, DBL_MAX, -DBL_MAX, 5e-320};
  for (double hundredths : cases) {
    SCOPED_TRACE(hundredths);
    // DBL_MAX / 100 has 307 digits before the point; with sign, decimals and tags that makes 318
    // characters, so 400 holds every case.
    char want[400];
    std::snprintf(want, sizeof want, "<A>%.2f</A>", hundredths / 100);
    EXPECT_EQ(written([&] { put_amount("", "A", hundredths); }), std::vector<std::string>{want});
  }
}

TEST(SalesLines, ValuesLoseTheirOuterBlanksOnly) {
  EXPECT_EQ(written([] {
              // The prefix is itself blank and must stay whole; only the value is trimmed, and its
              // inner blank is kept.
              put_value(" \t", "T", "  a b  ");
              put_value("", "T", "   ");
              // The empty argument leaves "TVA " after formatting, so the trim has to come after
              // the substitution.
              put_element("", "T", "TVA %s", "");
              put_number("    ", "N", 4294967295ul);
            }),
            (std::vector<std::string>{" \t<T>a b</T>", "<T></T>", "<T>TVA</T>", "    <N>4294967295</N>"}));
}

TEST(SalesLines, FieldsEscapedWholeWithoutTheirBlanks) {
  struct Case {
    const char* field;
    const char* want;
  } cases[] = {
      {"  A & B  ", "A &amp; B"},
      {"<x>\"'", "&lt;x&gt;&quot;&apos;"},
      {"", ""},
      {"      ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    char field[12];
    builders::put_text(field, c.field);
    ledger::Escaped e = escaped_field(field, sizeof field);
    // Built from the returned length, so a wrong len fails as well as wrong text.
    EXPECT_EQ(std::string(e.text, static_cast<size_t>(e.len)), c.want);
  }
}

// Whatever the rate, ledger flags, category and destination flag, a code
// the sales write is one the file's TaxTable lists.
TEST(SalesLines, EveryTaxCodeIsInTheTaxTable) {
  std::set<std::string> listed;
  for (const ledger::TaxCodeRow& r : ledger::partner_tax_codes()) listed.insert(r.code);
  // Neither function below has to return these two codes for them to be checked.
  std::set<std::string> written = {"310312", "310314"};
  auto take = [&](const char* code) {
    if (code) written.insert(code);
  };
  // An int counter, since a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int rate = 0; rate < 256; ++rate)
    for (uint8_t flags : {uint8_t{0}, uint8_t{0x08}, uint8_t{0xFF}}) take(rate_tax_code(static_cast<uint8_t>(rate), flags));
  for (uint8_t category = 0; category < 16; ++category)
    for (uint8_t flag : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) take(foreign_tax_code(category, flag));
  for (const std::string& code : written) EXPECT_TRUE(listed.count(code)) << code;
}

}  // namespace
