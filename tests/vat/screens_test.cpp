// The generator's screens: the summary's labels and highlighting, the
// choice screen, the date range and the period of a quarterly unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/vat/vat_unit.h"
#include "vat/frame.h"

namespace {

using namespace vat_test;
using harness::Sandbox;

uint8_t attr_at(int x, int y) { return plat::screen().cells[y - 1][x - 1].attr; }
std::string text_at(int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(plat::screen().cells[y - 1][x - 1 + i].ch);
  return s;
}

TEST(Summary, LabelsFromTheProgramsTableAndErrorsHighlightedWhereCounted) {
  vat::ErrorCounts counts{};
  counts[0][0] = 2;   // purchases without errors
  counts[0][3] = 1;   // a wrong check digit: "Eroare"
  counts[1][1] = 12345;  // sales of non-payers: "  OK  " for the generator
  vat::show_summary(counts, vat::matrice_generator);
  EXPECT_EQ(text_at(7, 6, 30), "Fara erori" + std::string(20, ' '));
  EXPECT_EQ(text_at(39, 6, 12), "     2      ");
  EXPECT_EQ(text_at(52, 6, 6), "  OK  ");
  EXPECT_EQ(text_at(52, 12, 6), "Eroare");
  EXPECT_EQ(attr_at(52, 12), 0x4F);
  EXPECT_EQ(attr_at(57, 12), 0x4F);
  EXPECT_EQ(attr_at(51, 12), 0x3F);
  EXPECT_EQ(text_at(73, 12, 6), "Eroare");  // sales code 3: no count, not highlighted
  EXPECT_EQ(attr_at(73, 12), 0x3F);
  EXPECT_EQ(text_at(60, 8, 12), "   12.345   ");
  EXPECT_EQ(text_at(73, 8, 6), "  OK  ");
  EXPECT_EQ(text_at(7, 14, 30), "Tip client sau furnizor # 1   ");
  EXPECT_EQ(plat::screen().x + 1, 1);
  EXPECT_EQ(plat::screen().y + 1, 21);

  // The control list's own table: code 1 of the sales is "Ignor " there.
  vat::show_summary(counts, vat::matrice_control);
  EXPECT_EQ(text_at(73, 8, 6), "Ignor ");
}

// Invoices (two lines) and a receipt (type 3) of January.
void lay_two_types(Sandbox& sb) {
  lay_unit(sb, "0001");
  suppliers(sb, "0001", {{.code = 1, .name = "F", .fiscal_code = "RO20000005"}});
  supplier_lines(sb, "0001", 1,
                 {{.partner = 1, .type = 1, .number = 1, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
                  {.partner = 1, .type = 3, .number = 2, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
                  {.partner = 1, .type = 1, .number = 3, .day = 4, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21}});
}

const harness::Screen* first_with(const harness::Run& r, const std::string& text) {
  for (const harness::Screen& s : r.screens)
    if (s.text().find(text) != std::string::npos) return &s;
  return nullptr;
}

TEST(ChoiceScreen, InvoicesChosenByDefaultOtherTypesNeverTaken) {
  Sandbox sb;
  lay_two_types(sb);
  // NU on January's invoices, DA on the receipts (refused), back on the
  // invoices: Esc with nothing chosen leaves an empty base.
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, std::string("\r\r1NUDA") + harness::kEsc + "0x");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const harness::Screen* s = first_with(r, "Aduc(Da,Nu)");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->cursor_x, 24);
  EXPECT_EQ(s->cursor_y, 8);
  EXPECT_EQ(s->row(8).rfind("│ 1 │     2      │     Da    │", 0), 0u) << s->row(8);
  EXPECT_EQ(s->row(12).rfind("│ 3 │     1      │     Nu    │", 0), 0u) << s->row(12);
  EXPECT_NE(s->row(4).find("I A N U A R I E"), std::string::npos) << s->row(4);
  // After NU the cursor is on the receipts; after DA there, back on the
  // invoices, which stay off.
  const harness::Screen& after = r.screens[static_cast<size_t>(s - r.screens.data()) + 4];
  EXPECT_EQ(after.cursor_y, 8);
  EXPECT_EQ(after.row(8).rfind("│ 1 │     2      │     Nu    │", 0), 0u) << after.row(8);
  EXPECT_EQ(after.row(12).rfind("│ 3 │     1      │     Nu    │", 0), 0u) << after.row(12);
  EXPECT_EQ(fs::file_size(base_path(sb, "0001")), 0u);
}

TEST(ChoiceScreen, EscAtOnceTakesTheInvoicesOnly) {
  Sandbox sb;
  lay_two_types(sb);
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, std::string("\r\r1") + harness::kEsc + "0x");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<vat::vat_transaction_record> base = read_base(base_path(sb, "0001"));
  ASSERT_EQ(base.size(), 2u);
  EXPECT_EQ(+base[0].doc_number, 1u);
  EXPECT_EQ(+base[1].doc_number, 3u);
}

TEST(DateRange, AnswersOutsideThePeriodAreRefusedWithTheReasonAndTheRangeLimitsTheLines) {
  Sandbox sb;
  lay_two_types(sb);
  // "3102" is no day of February, "3201" no day at all, "0103" another
  // month, "15.01.2025" another year: refused, each saying why; "0401"
  // from the 4th; Enter keeps the 31st.
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)},
                                      std::string("3102\r") + "3201\r" + "0103\r" + harness::burst("15.01.2025") + "\r" + "0401\r" + "\r1" + harness::kEsc + "0x");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "De la data (zzll):04/01/2026  Pana la data (zzll):31/01/2026"));
  for (const char* why : {"Data 31.02.2026 nu exista in calendar.", "Data 32.01.2026 nu exista in calendar.",
                          "Data trebuie sa fie intre 01.01 si 31.01."}) {
    bool on_status_line = false;
    for (const harness::Screen& s : r.screens) on_status_line = on_status_line || s.row(25).find(why) == 0;
    EXPECT_TRUE(on_status_line) << why;
  }
  std::vector<vat::vat_transaction_record> base = read_base(base_path(sb, "0001"));
  ASSERT_EQ(base.size(), 1u);
  EXPECT_EQ(base[0].day, 4);
}

TEST(DateRange, AQuarterlyUnitRunsFromTheQuartersFirstDay) {
  Sandbox sb;
  builders::DeclarationValues d;
  d.vat_period = 3;
  lay_unit(sb, "0001", d);
  // The range's lower bound shown is 1 April; "2902" is outside the quarter.
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 6)}, "2902\r\r\r0");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "De la data (zzll):01/04/2026  Pana la data (zzll):30/06/2026"));
}

TEST(Generator, TheOlderEditionGivesReceiptCustomersOfAnotherStateASubstituteCode) {
  struct Case {
    const char* program;
    int year;
    uint8_t error;
    double fiscal_code;
  } const cases[] = {
      {"vtxbva26", 2026, 5, 0},                    // no entry in the receipts pass
      {"vtxbva24", 2025, 4, 1000000000009.0},      // a partner abroad, with a substitute code
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    lay_unit(sb, "0001", {}, decl_2026, c.year);
    customers(sb, "0001", {{.code = 9, .name = "EU CLIENT", .fiscal_code = "DE123456789", .category = 2}}, c.year);
    invoice_lines(sb, "0001", "CG", 1, {{.partner = 9, .number = 4, .day = 2, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21}},
                  c.year);
    harness::Run r = sb.run_deliverable(c.program, {"x", params("0001", 1, c.year)}, std::string("\r\r1") + harness::kEsc + "0x");
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    std::vector<vat::vat_transaction_record> base = read_base(base_path(sb, "0001", 1, c.year));
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].error, c.error);
    EXPECT_EQ(+base[0].fiscal_code, c.fiscal_code);
  }
}

}  // namespace
