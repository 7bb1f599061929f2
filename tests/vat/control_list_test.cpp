// The control list end to end and its table's rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp852.h"
#include "tests/vat/vat_unit.h"

namespace {

using namespace vat_test;
using harness::Sandbox;
using vat::vat_transaction_record;

// The base of invoice 100: two lines of supplier 20000005, 21 % and 19 %.
std::vector<vat_transaction_record> invoice_100() {
  vat_transaction_record r;
  std::memset(&r, 0, sizeof r);
  r.side = 1;
  r.operation = 1;
  r.fiscal_code = 20000005;
  r.doc_kind = 1 | (1 << 1);
  std::string name = "FURNIZOR UNU SRL" + std::string(24, ' ');
  std::memcpy(r.partner_name, name.data(), 40);
  r.day = 5;
  r.month = 1;
  r.doc_number = 100;
  vat_transaction_record a = r, b = r;
  a.base[1] = 100000;
  a.vat[1] = 21000;
  a.invoice_count = 1;
  b.base[3] = 10000;
  b.vat[3] = 1900;
  return {a, b};
}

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
      "│   │   │     │   │  │          │          │           Total│     │   │    │   │",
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
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Fisier 26TX0001.B01 corupt."));
  EXPECT_EQ(harness::read_file(base_path(sb, "0001")), bytes);
  EXPECT_FALSE(fs::exists(sb.work_dir() / "L.LST"));
}

TEST(ControlList, NoSaleRecordsMeansNoQuestionAndAnEndAtOnce) {
  Sandbox sb;
  lay_unit(sb, "0001");
  write_base(base_path(sb, "0001"), invoice_100());
  harness::Run r = sb.run_deliverable("vcklwa25", {"x", params("0001", 1)}, "2");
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
