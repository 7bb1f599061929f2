// The control list end to end and its table's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "tests/vat/vat_unit.h"
#include "toolkit/files.h"
#include "vat/control_list.h"

namespace {

using namespace vat_test;
using harness::Sandbox;
using vat::vat_transaction_record;

// The rows of a listing file: CP852 turned into UTF-8, CR LF as line ends,
// the empty first line (every row starts with its own line break) dropped.
std::vector<std::string> listing_rows(const fs::path& p) {
  std::string t = plat::cp852_to_utf8(harness::read_file(p));
  std::vector<std::string> rows;
  size_t i = 0;
  while (i <= t.size()) {
    size_t j = t.find("\r\n", i);
    if (j == std::string::npos) j = t.size();
    rows.push_back(t.substr(i, j - i));
    i = j + 2;
  }
  if (!rows.empty() && rows.front().empty()) rows.erase(rows.begin());
  return rows;
}

std::string without_blanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

TEST(ControlList, vcklwa26_ListsThePurchasesWithAPairPerRateUsed) {
  Sandbox sb;
  lay_unit(sb, "0001");
  // The second line first in the file: the listing orders by number, then
  // by record.
  std::vector<vat_transaction_record> base = invoice_100();
  vat_transaction_record later = base[0];
  later.doc_number = 250;
  base.insert(base.begin(), later);
  write_base(base_path(sb, "0001"), base);
  // Purchases, D for code 0, no underlining, 85 rows a page, the listing
  // into L.LST.
  harness::Run r = sb.run_deliverable("vcklwa26", {"x", params("0001", 1)}, "1DN\rw");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "0=Fara erori                   (D,N):D"));
  EXPECT_TRUE(shown(r, "Randul are 80 caractere."));
  std::vector<std::string> rows = listing_rows(sb.work_dir() / "L.LST");
  std::vector<std::string> want = {
      "FIRMA DE PROBA SRL" + std::string(57, ' ') + "Pag:1",
      "",  // the title, letter-spaced: checked below
      "┌───┬───┬───────────────────────┬───────────────────────────┬─────────┬────────┐",
      "",  // the headings spread over the groups: checked below
      "│mar│ero├─────┬───┬──┬──────────┼──────────┬────────────────┼─────┬───┼────┬───┤",
      "",
      "├───┼───┼─────┼───┼──┼──────────┼──────────┼────────────────┼─────┼───┼────┼───┤",
      "│  1│   │  100│  1│ 1│05/01/2026│RO20000005│FURNIZOR UNU SRL│1.000│210│    │   │",
      "│  2│   │  100│  1│ 0│05/01/2026│RO20000005│FURNIZOR UNU SRL│     │   │ 100│ 19│",
      "│  3│   │  250│  1│ 1│05/01/2026│RO20000005│FURNIZOR UNU SRL│1.000│210│    │   │",
      "├───┼───┼─────┼───┼──┼──────────┼──────────┼────────────────┼─────┼───┼────┼───┤",
      // Every record passed the checks: one total row, none empty.
      "│   │   │     │   │  │          │          │           Total│2.000│420│ 100│ 19│",
      "└───┴───┴─────┴───┴──┴──────────┴──────────┴────────────────┴─────┴───┴────┴───┘",
      "",
  };
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    if (!want[i].empty() || i == want.size() - 1) {
      EXPECT_EQ(rows[i], want[i]);
    }
  }
  EXPECT_EQ(without_blanks(rows[1]), "394ACHIZITIIdelafurnizoriluna01/2026");
  EXPECT_EQ(without_blanks(rows[3]), "│Nu│Cod│DOCUMENT│FURNIZOR│TVA21%│TVA19%│");
  EXPECT_EQ(rows[3].substr(rows[3].rfind("TVA 21 %") - 3), "│TVA 21 % │TVA 19 %│");
  EXPECT_EQ(without_blanks(rows[5]), "│crt│are│Numar│Tip│NF│Data│C.U.I.│Denumire│Baza│TVA│Baza│TVA│");
  EXPECT_NE(rows[5].find("│   Data   │"), std::string::npos);
  EXPECT_NE(rows[5].find("│ Baza│TVA│Baza│TVA│"), std::string::npos);
}

TEST(ControlList, RefusesABaseOfTheWrongLengthAndKeepsIt) {
  Sandbox sb;
  lay_unit(sb, "0001");
  std::string bytes(231, '\0');
  harness::write_file(base_path(sb, "0001"), bytes);
  harness::Run r = sb.run_deliverable("vcklwa26", {"x", params("0001", 1)}, "x");
  EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Fisier 26TX0001.B01 corupt."));
  EXPECT_EQ(harness::read_file(base_path(sb, "0001")), bytes);
  EXPECT_FALSE(fs::exists(sb.work_dir() / "L.LST"));
}

TEST(ControlList, NoSaleRecordsMeansNoQuestionAndAnEndAtOnce) {
  Sandbox sb;
  lay_unit(sb, "0001");
  write_base(base_path(sb, "0001"), invoice_100());
  harness::Run r = sb.run_deliverable("vcklwa26", {"x", params("0001", 1)}, "2");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Selectati tipurile de inregistrari."));
  EXPECT_FALSE(shown(r, "(D,N):"));
}

TEST(ControlList, DamagedRecordsAreCountedReportedAndNeverListed) {
  Sandbox sb;
  lay_unit(sb, "0001");
  std::vector<vat_transaction_record> base = invoice_100();
  vat_transaction_record bad = base[0];
  bad.side = 9;
  base.push_back(bad);
  bad = base[0];
  bad.error = 200;
  base.push_back(bad);
  write_base(base_path(sb, "0001"), base);
  // The report waits for a key, then purchases, D, no underlining.
  harness::Run r = sb.run_deliverable("vcklwa26", {"x", params("0001", 1)}, " 1DN\rw");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Fisier 26TX0001.B01: 2 inregistrari eronate ignorate."));
  std::vector<std::string> rows = listing_rows(sb.work_dir() / "L.LST");
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[9].rfind("├", 0), 0u);  // two records, then the separator
}

}  // namespace

namespace {

TEST(ControlTable, AReverseChargeProductGetsAPairAsWideAsItsName) {
  std::vector<vat_transaction_record> base = invoice_100();
  vat_transaction_record sale = base[0];
  std::memset(sale.base, 0, sizeof sale.base);
  std::memset(sale.vat, 0, sizeof sale.vat);
  sale.side = 2;
  sale.operation = 2;
  sale.product_code = 25;
  sale.base[0] = 500000;  // 5.000 lei
  sale.doc_kind = 1 << 1;  // an error: no RO mark
  sale.error = 2;
  start.IANUL = 2026;
  vat::ControlTable t;
  t.side = 2;
  t.rates = &vat::cote_from_aug_2025;
  t.rows = {&sale};
  vat::size_columns(t);
  // Slot 0 ("TVA 0 %"): the base 5.000 and a VAT column of 3; product 25
  // (pair 8 + 25, columns 74, 75): "Console,tablete,laptopuri" is 25
  // characters.
  EXPECT_EQ(t.cif[8], 5);
  EXPECT_EQ(t.cif[9], 3);
  EXPECT_EQ(t.cif[74] + t.cif[75] + 1, 25);
  EXPECT_EQ(t.cif[74], 12);  // 5 for "5.000", then the narrower grows
  EXPECT_EQ(t.cif[75], 12);  // 3, then grows while it is not narrower
  EXPECT_FALSE(t.ro_mark);
  EXPECT_EQ(t.cif[6], 8);    // "20000005" without the mark
  std::string row = plat::cp852_to_utf8(vat::record_row(t, 1, sale));
  EXPECT_EQ(row, "│  1│ 2 │  100│  1│ 1│05/01/2026│20000005│FURNIZOR UNU SRL│5.000│   │       5.000│            │");
  std::vector<std::string> head = vat::page_header(t, {}, 1);
  EXPECT_NE(plat::cp852_to_utf8(head[3]).find("│ TVA 0 % │Console,tablete,laptopuri│"), std::string::npos)
      << plat::cp852_to_utf8(head[3]);
  EXPECT_EQ(plat::cp852_to_utf8(vat::total_row(t, 0)),
            "│   │   │     │   │  │          │        │           Total│5.000│   │       5.000│            │");
  EXPECT_EQ(vat::total_row(t, 1), "");  // no record passed the checks: no row
}

// Lines the 2026 base keeps in slot 0 at their own rate (24 % and 20 %)
// are listed under that rate, beside the 21 % slot, and never under 0 %.
TEST(ControlTable, LinesAt24And20PercentStandUnderTheirOwnRates) {
  std::vector<vat_transaction_record> base = invoice_100();
  vat_transaction_record at21 = base[0], at24 = base[0], at20 = base[0];
  for (vat_transaction_record* r : {&at24, &at20}) {
    std::memset(r->base, 0, sizeof r->base);
    std::memset(r->vat, 0, sizeof r->vat);
  }
  at24.doc_number = 101;
  at24.base[0] = 100000;  // 1.000 lei at 24 %: 240
  at24.vat[0] = 24000;
  at24.other_rate = 24;
  at20.doc_number = 102;
  at20.base[0] = 50000;  // 500 lei at 20 %: 100
  at20.vat[0] = 10000;
  at20.other_rate = 20;
  start.IANUL = 2026;
  vat::ControlTable t;
  t.rates = &vat::cote_from_aug_2025;
  t.rows = {&at21, &at24, &at20};
  vat::size_columns(t);
  // Pair 0 (0 %) unused; pair 1 (21 %), pair 6 (24 %), pair 7 (20 %).
  EXPECT_EQ(t.cif[8], 0);
  EXPECT_EQ(t.cif[9], 0);
  EXPECT_EQ(t.cif[20], 5);  // "1.000"
  EXPECT_EQ(t.cif[21], 3);  // "240"
  EXPECT_EQ(t.cif[22], 4);  // "500", at least 4
  EXPECT_EQ(t.cif[23], 3);  // "100"
  std::string head = plat::cp852_to_utf8(vat::page_header(t, {}, 1)[3]);
  head.erase(std::remove(head.begin(), head.end(), ' '), head.end());
  EXPECT_EQ(head, "│Nu│Cod│DOCUMENT│FURNIZOR│TVA21%│TVA24%│TVA20%│");
  // The amounts after the partner's name.
  auto amounts = [](const std::string& row) { return row.substr(row.rfind("SRL│") + std::string("SRL│").size()); };
  EXPECT_EQ(amounts(plat::cp852_to_utf8(vat::record_row(t, 2, at24))), "     │   │1.000│240│    │   │");
  EXPECT_EQ(amounts(plat::cp852_to_utf8(vat::record_row(t, 3, at20))), "     │   │     │   │ 500│100│");
  EXPECT_EQ(vat::total_row(t, 0), "");
  std::string total = plat::cp852_to_utf8(vat::total_row(t, 1));
  EXPECT_EQ(total.substr(total.rfind("Total│")), "Total│1.000│210│1.000│240│ 500│100│");
}

TEST(ControlTable, ATotalWiderThanEveryAmountSizesItsColumn) {
  std::vector<vat_transaction_record> base = invoice_100();
  vat_transaction_record a = base[0], b = base[0];
  a.base[1] = b.base[1] = 60000000;  // 600.000 lei each, 1.200.000 together
  vat::ControlTable t;
  t.rates = &vat::cote_from_aug_2025;
  t.rows = {&a, &b};
  vat::size_columns(t);
  EXPECT_EQ(t.cif[10], 9);  // "1.200.000"
  EXPECT_NE(plat::cp852_to_utf8(vat::total_row(t, 1)).find("Total│1.200.000│"), std::string::npos);
  EXPECT_NE(plat::cp852_to_utf8(vat::record_row(t, 1, a)).find("│  600.000│"), std::string::npos);
}

TEST(ControlList, UnderlinedRowsCloseAFullPageWithTheBottomBorder) {
  Sandbox sb;
  lay_unit(sb, "0001");
  write_base(base_path(sb, "0001"), invoice_100());
  // Purchases, D, underlined, 10 rows a page: the header (7 rows), one
  // record, its closing border; then a new page for the second.
  harness::Run r = sb.run_deliverable("vcklwa26", {"x", params("0001", 1)}, "1DD10\rw");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<std::string> rows = listing_rows(sb.work_dir() / "L.LST");
  ASSERT_GE(rows.size(), 20u);
  EXPECT_EQ(rows[7].rfind("│  1│", 0), 0u);
  EXPECT_EQ(rows[8].rfind("└", 0), 0u) << rows[8];
  EXPECT_EQ(rows[8].back(), '\f');  // the page break
  EXPECT_EQ(rows[9], "FIRMA DE PROBA SRL" + std::string(57, ' ') + "Pag:2");
  EXPECT_EQ(rows[16].rfind("│  2│", 0), 0u);
}

}  // namespace
