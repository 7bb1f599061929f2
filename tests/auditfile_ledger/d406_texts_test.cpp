// The texts of the D406 file as they go into XML: a fixed-width field of
// the unit's files (code page 852, padded with blanks) becomes a value
// without its padding, escaped, and UTF-8 in the file.
#include <gtest/gtest.h>

#include <string>

#include "auditfile/ledger/d406_file.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/harness/harness.h"
#include "toolkit/files.h"

namespace {

TEST(D406Texts, AFieldLosesItsPaddingOnBothSidesAndIsEscaped) {
  struct Case {
    std::string field;
    int width;
    std::string want;
  } const cases[] = {
      {"105 ", 4, "105"},
      {"Activ       ", 12, "Activ"},
      {"  A & B  ", 9, "A &amp; B"},
      {"B ", 2, "B"},
      {"          ", 10, ""},
      {std::string("RO49\0\0\0\0", 8), 8, "RO49"},       // a NUL ends the text
      {std::string(" X\0 Y ", 6), 6, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ledger::Escaped e = ledger::escape_field(c.field.data(), c.width);
    EXPECT_EQ(std::string(e.text, static_cast<size_t>(e.len)), c.want);
  }
}

// An account description of the unit's chart with the Romanian letters,
// padded to its 100 columns: the file holds it trimmed, in UTF-8, and a
// parser reads it back.
TEST(D406Texts, ADescriptionWithDiacriticsIsReadBackAsUtf8) {
  harness::Sandbox sb;
  // "Cheltuieli cu întreţinerea şi reparaţiile, până în ăst an" in code page 852.
  std::string description = "Cheltuieli cu \x8Cntre\xEEinerea \xADi repara\xEEiile, p\x83n\xC7 \x8Cn \xC7st an";
  description.resize(100, ' ');
  std::string path = (sb.root() / "d.xml").string();
  xml_out.attach(OPEN(path.c_str(), kModeCreate));
  ledger::xml_line("<?xml version='1.0'?>");
  ledger::Escaped e = ledger::escape_field(description.data(), 100);
  ledger::xml_line("<Account><AccountDescription>%s</AccountDescription></Account>", e.text);
  xml_out.close();
  harness::fs::path file = sb.root() / "d.xml";
  EXPECT_EQ(ledger_test::not_well_formed(file), "");
  EXPECT_EQ(ledger_test::element_texts(file, "AccountDescription"),
            std::vector<std::string>{"Cheltuieli cu întreţinerea şi reparaţiile, până în ăst an"});
}

}  // namespace
