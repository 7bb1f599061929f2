// The rules of the declarations the hub writes itself: due dates,
// evidence numbers, budget accounts, declared obligations, control sums,
// the pro-rata text and the declarant.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builders/declaration_files.h"
#include "declarations/hub_declare.h"
#include "declarations/hub_state.h"
#include "declarations/validation.h"
#include "records/obligations.h"

namespace {

using namespace hub;

// Checks the hub's declaration rules by value: tables of inputs run through one function and are
// compared with results worked out beforehand. The two editions below are constants shared by the
// account and version tests. Where a rule reads a whole record, the test fills a
// DeclarationValues, has the builder make the record and then asks for the total or the list of
// slots.
constexpr D300Version k26[] = {{0, 0, 12}};
// An entry holds from its year and month until the next one, and {0, 0, 10} covers earlier
// periods: December 2023 gives 10, April 2024 gives 9, May 2024 gives 10. The edition carries the
// length separately (3 here), so the two change together.
constexpr D300Version k24[] = {{0, 0, 10}, {2024, 1, 9}, {2024, 5, 10}};
constexpr HubEdition kEdition26{"T", &decl_2026, "", "", k26, 1, "20A031800X", 2, "/Inreg150/"};
constexpr HubEdition kEdition24{"T", &decl_2024_jul_2025, "", "", k24, 3, "20030118XX", 1, "/inregcalificat"};

// The code alone does not settle the date: 121 for December 2026 falls due on 25 June 2027, for
// December 2021 on 25 January 2022, and for March 2026 on 25 April. December of 150 also checks
// the roll into the next year.
TEST(HubDeclare, DueDatesFollowTheObligation) {
  struct Case {
    uint16_t code;
    unsigned month, year;
    DueDate want;
  } const cases[] = {
      {103, 1, 2026, {25, 2, 2026}},  {150, 12, 2026, {25, 1, 2027}}, {701, 12, 2026, {25, 5, 2026}},
      {780, 12, 2026, {29, 7, 2027}}, {781, 3, 2026, {29, 7, 2026}},  {121, 12, 2026, {25, 6, 2027}},
      {121, 12, 2021, {25, 1, 2022}}, {121, 3, 2026, {25, 4, 2026}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.month) + "/" + std::to_string(c.year));
    DueDate d = d100_due(c.code, c.month, c.year);
    EXPECT_EQ(d.day, c.want.day);
    EXPECT_EQ(d.month, c.want.month);
    EXPECT_EQ(d.year, c.want.year);
  }
}

TEST(HubDeclare, EvidenceNumbersEndInTheSumOfTheirDigits) {
  // Worked by hand: the digits' values summed.
  EXPECT_EQ(d100_evidence(103, 1, 2026), "10103010126250226000032");
  // The parts are 10, the code 150, 01, the period 0126, the due date 250226, 0000 and the sum: 17
  // up to the period and 17 from the date make 34.
  EXPECT_EQ(d100_evidence(150, 1, 2026), "10150010126250226000034");
  EXPECT_EQ(d300_evidence(3, 3, 2026), "10302010326250426000037");
  EXPECT_EQ(d300_evidence(1, 12, 2026), "10301011226250127000034");
  // With period type 3, d300_month moves May to June, the quarter's last month, so the number
  // carries 0626 and the due date 250726.
  EXPECT_EQ(d300_evidence(3, d300_month(3, 5), 2026), "10302010626250726000043");
}

TEST(HubDeclare, BudgetAccountsComeFromTheTableElseTheDefaults) {
  struct Case {
    const HubEdition* e;
    uint16_t code;
    const char* want;
  } const cases[] = {
      {&kEdition26, 211, "20A140205X"}, {&kEdition26, 825, "20A215000X"}, {&kEdition26, 628, "5503XXXXXX"},
      {&kEdition26, 150, "20470101XX"}, {&kEdition26, 620, "20A031800X"}, {&kEdition24, 620, "20030118XX"},
  };
  // Code 620 shows the default: the same code gives each edition's own account, while 150 gets a
  // table account that differs from the default.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(budget_account(c.code, *c.e), c.want);
  }
}

TEST(HubDeclare, QuarterlyAndHalfYearlyObligationsWaitForTheirLastMonth) {
  builders::DeclarationValues v;
  // Slot 2 (103, quarterly), slot 7 (130, half-yearly), slot 76 (631,
  // annual), slot 5 (150, monthly).
  for (int m : {2, 3, 6}) {
    builders::DeclarationMonth month;
    month.month = m;
    // Slots count from 1 here, but declared_obligations returns indexes from 0: slot 2 comes back
    // as 1 and slot 76 as 75. The annual slot is listed in all three months.
    month.obligations = {{.slot = 2, .due = 10}, {.slot = 7, .due = 20}, {.slot = 76, .due = 30}, {.slot = 5, .due = 40}};
    v.months.push_back(month);
  }
  DeclarationRecord r = builders::make_declaration(decl_2026, v);
  EXPECT_EQ(declared_obligations(r, 2), (std::vector<size_t>{4, 75}));
  EXPECT_EQ(declared_obligations(r, 3), (std::vector<size_t>{1, 4, 75}));
  EXPECT_EQ(declared_obligations(r, 6), (std::vector<size_t>{1, 4, 6, 75}));
  // By index the amounts are 10 + 40 + 20 + 30.
  EXPECT_EQ(d100_total(r, 6, declared_obligations(r, 6)), 100.0);
}

TEST(HubDeclare, TheD300TotalCountsBasesRatedVatInvoiceGroupsAndAnnexLines) {
  builders::DeclarationValues v;
  builders::DeclarationMonth m;
  m.month = 3;
  // Row 9 has a base and a rate; row 1 a base only; row 43 a rate only.
  m.vat_rows = {{"9", 1000, 210}, {"1", 300, 77}, {"43", 55, 66}};
  v.months.push_back(m);
  DeclarationRecord r = builders::make_declaration(decl_2026, v);
  vat_return_tail t = r.tail(3);
  t.issued_after_check = {2, 100, 21};
  t.line_a = {500, 105};
  t.line_b1 = {40, 8};
  r.tail(3) = t;
  // The sum is 2352. Row 1's VAT of 77 and row 43's base of 55 stay out, as those rows lack that
  // column.
  EXPECT_EQ(d300_total(r, 3), 1000 + 210 + 300 + 66 + 2 + 100 + 21 + 500 + 105 + 40 + 8);
}

// The value is in hundredths of a percent, trailing zeros are dropped, and 0 is written as 100,
// like 10000.
TEST(HubDeclare, ProRataHasTheDecimalsItNeeds) {
  struct Case {
    uint16_t v;
    const char* want;
  } const cases[] = {{0, "100"}, {10000, "100"}, {8550, "85.5"}, {8555, "85.55"}, {5, "0.05"}, {1200, "12"}};
  for (const Case& c : cases) EXPECT_EQ(pro_rata_text(c.v), c.want) << c.v;
}

// The manager is typed first name(s), then surname: the surname is the
// last word. The D300's and D100's head (split_manager) and the D205's
// (declarant_attributes) read it as the record does.
TEST(HubDeclare, TheManagerIsReadOneWayByEveryDeclaration) {
  struct Case {
    const char* field;
    const char* first_names;
    const char* surname;
  } const cases[] = {
      {"MARIA DEMOIANU", "MARIA", "DEMOIANU"},
      {"Ana Maria Popescu-Ionescu", "Ana Maria", "Popescu-Ionescu"},
      {"  Ion   Vasile  ", "Ion", "Vasile"},
      {"Popescu", "", "Popescu"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Only the manager is filled; the other fields stay zeroed, hence the empty functie_declar
    // expected below.
    declaration_identification id{};
    builders::put_text(id.manager, c.field);
    const ManagerName name = manager_name(id);
    EXPECT_EQ(name.first_names, c.first_names) << c.field;
    EXPECT_EQ(name.surname, c.surname) << c.field;
    const Declarant d = split_manager(id);
    EXPECT_EQ(d.first_names, c.first_names) << c.field;
    EXPECT_EQ(d.surname, c.surname) << c.field;
    EXPECT_EQ(declarant_attributes(id),
              " nume_declar='" + std::string(c.surname) + "' prenume_declar='" + c.first_names + "' functie_declar=''")
        << c.field;
  }
}

TEST(HubDeclare, MicroRateNeedsTheMarkAndARate) {
  micro_tax_record m{};
  // The first index is the year less 2016, the second the quarter from 0. Month 4 finds the mark
  // with rate 0, month 9 a rate under another mark, and 2040 lies beyond the table; all three give
  // 0.
  m.quarter[2026 - 2016][0] = {'M', 1};
  m.quarter[2026 - 2016][1] = {'M', 0};
  m.quarter[2026 - 2016][2] = {'X', 3};
  EXPECT_EQ(micro_rate(m, 2026, 3), 1);
  EXPECT_EQ(micro_rate(m, 2026, 4), 0);
  EXPECT_EQ(micro_rate(m, 2026, 9), 0);
  EXPECT_EQ(micro_rate(m, 2040, 3), 0);
}

TEST(HubDeclare, TheD300VersionFollowsThePeriod) {
  EXPECT_EQ(d300_version(kEdition26, 2026, 3).ns, 12);
  EXPECT_EQ(d300_version(kEdition24, 2024, 4).ns, 9);
  EXPECT_EQ(d300_version(kEdition24, 2024, 5).ns, 10);
  EXPECT_EQ(d300_version(kEdition24, 2025, 7).ns, 10);
  EXPECT_EQ(d300_version(kEdition24, 2023, 12).ns, 10);
}

TEST(HubDeclare, EveryTextIsEscapedWhole) {
  std::string long_text(300, 'a');
  // The one special character is the last of 300, so a text cut short would show: 299 letters and
  // the five of "&amp;" make 304.
  long_text[299] = '&';
  std::string e = escaped(long_text);
  EXPECT_EQ(e.size(), 304u);
  EXPECT_EQ(e.substr(299), "&amp;");
  char field[10];
  builders::put_text(field, "  A<B ");
  EXPECT_EQ(escaped_field(field), "A&lt;B");
}

TEST(HubDeclare, ThePdfOfAFileWithoutExtensionIsNamedAfterItsWholeName) {
  EXPECT_EQ(pdf_path("C:\\xml\\100_0126.XML", kValidatePdf), "C:\\xml\\100_0126.pdf");
  EXPECT_EQ(pdf_path("C:\\0\\x101502", kValidatePdfSign), "C:\\0\\x101502-semnat.pdf");
  // The dot in the folder "0.d" is not taken for the start of an extension.
  EXPECT_EQ(pdf_path("C:\\0.d\\x101502", kValidatePdf), "C:\\0.d\\x101502.pdf");
}

}  // namespace
