// What the supplier sections share: the identifier, the tax codes of the
// nomenclature, the deductible halves and the ledger's texts.
#include "auditfile/suppliers/supplier_documents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "auditfile/ledger/tax_table.h"

#include "tests/auditfile_suppliers/section_text.h"

namespace {

using namespace suppliers;
using suppliers_test::alfa;
using suppliers_test::make_doc;

// Each row gives the supplier's category and fiscal code, then whether an identifier exists and
// its text. Categories 0 and 1 drop a leading RO and put 00 before the digits, or 03 before a code
// of thirteen digits; 2 and 5 put 01 before the whole code, 4 puts 02. Where the code gives
// nothing usable, the supplier's own code stands in, which is 5 in the record alfa builds, hence
// 035 and 02CH5.
TEST(SupplierIdentifier, ByCategoryAndCode) {
  struct Case {
    uint8_t category;
    std::string fiscal_code;
    bool present;
    std::string want;
  } const cases[] = {
      {1, "RO18590001", true, "0018590001"},
      {0, "RO1234567890", true, "001234567890"},  // RO and ten digits: all of them
      {1, "18590001", true, "0018590001"},
      {1, "1850101223344", true, "031850101223344"},  // a personal code
      {1, "12345678901", true, "0012345678901"},      // eleven characters: a company
      {1, "", true, "035"},                           // blank: the supplier's code
      {1, "X-77", true, "035"},
      {9, "RO18590001", true, "0018590001"},  // bit 3 (affiliated) is not the category
      {2, "DE123456789", true, "01DE123456789"},
      {5, "FR&1", true, "01FR&amp;1"},
      {4, "CH", true, "02CH5"},
      {4, "CHE123", true, "02CHE123"},
      {6, "US1", false, ""},
      {7, "US1", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + " " + c.fiscal_code);
    SupplierId id = document_supplier_id(alfa(c.category, c.fiscal_code));
    EXPECT_EQ(id.present, c.present);
    // The text is read by its length, so the check doesn't depend on a terminator.
    EXPECT_EQ(std::string(id.text, static_cast<size_t>(id.len)), c.want);
  }
}

TEST(TaxCodes, TheNomenclatureRows) {
  struct Rate {
    // The foreign and reverse-charge codes come first, then three pairs for domestic_tax_code,
    // where _on and _off are its collection argument. The endings don't run alike across the
    // columns (rate 21 has 300906 for reverse charge but 301104 for ord_off), so each code is
    // spelled out.
    uint8_t rate;
    const char *eu_services, *eu_goods, *outside, *reverse;
    const char *ord_on, *ord_off, *half_on, *half_off, *non_on, *non_off;
  } const rows[] = {
      {19, "300701", "300201", "300501", "300901", "301301", "301101", "341301", "341101", "390901", "391101"},
      {9, "300702", "300202", "300502", "300902", "301302", "301102", "341302", "341102", "390902", "391102"},
      {5, "300703", "300203", "300503", "300903", "301303", "301103", "341303", "341103", "390903", "391103"},
      {21, "300704", "300204", "300504", "300906", "301305", "301104", "341304", "341104", "390906", "391104"},
      {11, "300705", "300205", "300505", "300907", "301306", "301105", "341305", "341105", "390907", "391105"},
  };
  // Building a std::string from null is undefined, so a missing code becomes "(none)" and shows up
  // as an ordinary mismatch.
  auto str = [](const char* s) { return std::string(s ? s : "(none)"); };
  for (const Rate& r : rows) {
    SCOPED_TRACE(r.rate);
    EXPECT_EQ(str(foreign_tax_code(2, true, r.rate)), r.eu_services);
    EXPECT_EQ(str(foreign_tax_code(5, false, r.rate)), r.eu_goods);
    EXPECT_EQ(str(foreign_tax_code(4, true, r.rate)), r.outside);  // services count in the EU only
    EXPECT_EQ(str(foreign_tax_code(7, false, r.rate)), r.outside);
    EXPECT_EQ(str(reverse_charge_tax_code(r.rate)), r.reverse);
    EXPECT_EQ(str(domestic_tax_code(TaxFamily::ordinary, r.rate, true)), r.ord_on);
    EXPECT_EQ(str(domestic_tax_code(TaxFamily::ordinary, r.rate, false)), r.ord_off);
    EXPECT_EQ(str(domestic_tax_code(TaxFamily::deductible_half, r.rate, true)), r.half_on);
    EXPECT_EQ(str(domestic_tax_code(TaxFamily::deductible_half, r.rate, false)), r.half_off);
    EXPECT_EQ(str(domestic_tax_code(TaxFamily::nondeductible, r.rate, true)), r.non_on);
    EXPECT_EQ(str(domestic_tax_code(TaxFamily::nondeductible, r.rate, false)), r.non_off);
  }
  // Rates without a row in the table must give null, not the code of a neighbouring rate.
  for (uint8_t other : {0, 24, 20, 255}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(reverse_charge_tax_code(other), nullptr);
    EXPECT_EQ(domestic_tax_code(TaxFamily::ordinary, other, false), nullptr);
    // Rate 0 is left to the checks after the loop, which also cover services and a supplier
    // outside the EU.
    if (other) {
      EXPECT_EQ(foreign_tax_code(2, false, other), nullptr);
    }
  }
  // A missing foreign rate has no code (the pieces refuse the document).
  EXPECT_EQ(foreign_tax_code(2, true, 0), nullptr);
  EXPECT_EQ(foreign_tax_code(2, false, 0), nullptr);
  EXPECT_EQ(foreign_tax_code(4, true, 0), nullptr);
}

// Whatever the rate, category and destination, a code the purchases write
// is one the file's TaxTable lists (a missing foreign rate has none).
TEST(TaxCodes, EveryCodeIsInTheTaxTable) {
  std::set<std::string> listed;
  for (const ledger::TaxCodeRow& r : ledger::partner_tax_codes()) listed.insert(r.code);
  // 308302 is put in by hand: domestic_tax_code gives null at rate 0, so the sweep below can't
  // collect it.
  std::set<std::string> written = {"308302"};
  auto take = [&](const char* code) {
    // Null and strings of another length than six are passed over, so only what has the form of a
    // code is looked up.
    if (code && std::strlen(code) == 6) written.insert(code);
  };
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int rate = 0; rate < 256; ++rate) {
    const auto r = static_cast<uint8_t>(rate);
    take(reverse_charge_tax_code(r));
    for (TaxFamily f : {TaxFamily::ordinary, TaxFamily::deductible_half, TaxFamily::nondeductible})
      for (bool collection : {false, true}) take(domestic_tax_code(f, r, collection));
    // Eight values are enough, as the category is held in the low three bits.
    for (uint8_t category = 0; category < 8; ++category)
      for (bool services : {false, true}) take(foreign_tax_code(category, services, r));
  }
  for (const std::string& code : written) EXPECT_TRUE(listed.count(code)) << code;
}

// An odd amount rounds away from zero: 10001 gives 5001 and -10001 gives -5001, so a storno
// mirrors its invoice. A single ban goes wholly to the deductible half.
TEST(DocumentAmounts, HalvesAddUpWithTheOddBanDeductible) {
  struct Case {
    double hundredths, half;
  } const cases[] = {{10001, 5001}, {10000, 5000}, {1, 1}, {0, 0}, {-1, -1}, {-10001, -5001}, {3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hundredths);
    EXPECT_EQ(deductible_half(c.hundredths), c.half);
  }
  // The table above is in hundredths, these amounts in lei: 119.01 less 19.00 leaves 100.01, split
  // into 50.01 and 50.00. The document isn't marked half deductible, so amounts_of fills in the
  // halves regardless of that mark.
  DocumentAmounts a = amounts_of(make_doc({.value = 119.01, .vat = 19}));
  EXPECT_DOUBLE_EQ(a.net_deductible + a.net_nondeductible, a.net);
  EXPECT_DOUBLE_EQ(a.net_deductible, 50.01);
  EXPECT_DOUBLE_EQ(a.net_nondeductible, 50.00);
  EXPECT_DOUBLE_EQ(a.vat_deductible, 9.50);
  EXPECT_DOUBLE_EQ(a.vat_nondeductible, 9.50);
}

// Only the outer blanks go; those inside the text stay. A field of nothing but blanks comes out
// empty.
TEST(FieldText, WithoutTheBlanksAroundItAndEscaped) {
  struct Case {
    std::string field, want;
  } const cases[] = {{"  Marfuri  ", "Marfuri"}, {"", ""}, {"A<B & C", "A&lt;B &amp; C"}, {"   ", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    char field[27];
    builders::put_text(field, c.field);
    ledger::Escaped e = field_text(field);
    // The length is that of the escaped text, which can exceed the field's: the 7 characters of
    // "A<B & C" become 14.
    EXPECT_EQ(std::string(e.text, static_cast<size_t>(e.len)), c.want);
  }
}

}  // namespace
