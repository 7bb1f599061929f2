// The README's walks of the utilities: eutrader on the sample unit, and
// closing3 on the retail variant laid out as the README lays it
// (examples/retail's tables over a copy of examples/sample), their figures
// worked out by hand; and the sample laid out for 2025 as the README says,
// which the hub of its period takes through runr34.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/account_archive.h"
#include "records/journal.h"
#include "tests/harness/by_value.h"
#include "tests/harness/harness.h"
#include "toolkit/account_code.h"
#include "utilities/operators.h"

namespace {

namespace fs = harness::fs;

const char kParameters[] = "DEMO0126001C:\\GLX70\\DEMO\\";

// The sample, laid out on drive C.
void lay_sample(harness::Sandbox& sb) {
  harness::Run m = sb.run(harness::bin_dir() / "mksample",
                          {"sample", (harness::source_dir() / "examples" / "sample").string(), sb.drive('C').string()});
  ASSERT_EQ(m.exit_code, 0) << m.stderr_text;
  // It names what it laid out, and where.
  const std::string c = sb.drive('C').string();
  EXPECT_EQ(m.stdout_text, "mksample: unit DEMO, 2026, months 1-3, laid out in " + c + ": " + c + "/GLX70/DEMO (books), " + c +
                               "/SPL5/DEMO (suppliers), " + c + "/CST5/DEMO (customers), " + c + "/PAY9/DEMO (payroll)\n");
}

// The sample with the variant's tables over it, laid out on drive C.
void lay_retail(harness::Sandbox& sb) {
  const fs::path examples = harness::source_dir() / "examples";
  const fs::path copy = sb.root() / "retail";
  fs::copy(examples / "sample", copy);
  for (const auto& e : fs::directory_iterator(examples / "retail"))
    if (e.path().extension() == ".csv")
      fs::copy_file(e.path(), copy / e.path().filename(), fs::copy_options::overwrite_existing);
  harness::Run r = sb.run(harness::bin_dir() / "mksample", {"sample", copy.string(), sb.drive('C').string()});
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
}

std::vector<journal_entry> january_journal(harness::Sandbox& sb) {
  const std::string bytes = harness::read_file(sb.drive('C') / "GLX70" / "DEMO" / "26DDDEMO.L01");
  std::vector<journal_entry> out(bytes.size() / sizeof(journal_entry));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(journal_entry));
  return out;
}

// January at 21 %, goods account 371 (amounts in lei):
//   a = 38,500.00 opening + 24,500.00 goods received + 7,350.00 markup
//       + 6,688.50 VAT in stock = 77,038.50; A = a / 1.21 = 63,668.18
//   B = 6,000.00 + 7,350.00 = 13,350.00 (378); c, C, J, e = 0
//   D = 33,420.00, the month's sales on 707 (12,000 + 3,000 + 9,500 + 2,200
//       + 6,000 + 420 + 300)
//   E = A - D = 30,248.18; F = E x B / A rounded down = 6,342.46
//   G = B - F = 7,007.54; H = D x 0.21 = 7,018.20; I = D - G = 26,412.46
TEST(ReadmeWalks, closing3_TheRetailVariantsJanuaryIsClosedByNote921) {
  harness::Sandbox sb;
  lay_retail(sb);
  const size_t before = january_journal(sb).size();
  fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX", "VWR"});
  harness::Run r = sb.run(dir / "closing3", {"C", kParameters}, "21\r" "371\r" "\r" "D");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  const std::vector<journal_entry> j = january_journal(sb);
  ASSERT_EQ(j.size(), before + 3) << r.last().text();
  const struct {
    const char* debit;
    double hundredths;
  } want[] = {{"378", 700754}, {"607", 2641246}, {"4428", 701820}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].debit);
    const journal_entry& e = j[before + i];
    EXPECT_EQ(harness::by_value(e.number), 921);
    EXPECT_EQ(harness::by_value(e.debit), impachetez_cont(want[i].debit));
    EXPECT_EQ(harness::by_value(e.credit), impachetez_cont("371"));
    EXPECT_EQ(harness::by_value(e.amount), want[i].hundredths);
  }
  // The account archive carries the note as the journal does: January's
  // turnovers of the four accounts are the journal's, so that the month's
  // D406 and statements see it.
  const std::string bytes = harness::read_file(sb.drive('C') / "GLX70" / "DEMO" / "26AADEMO.BAL");
  std::vector<account_balance_record> archive((bytes.size() - kArchiveHeaderSize) / kAccountRecordSize);
  std::memcpy(archive.data(), bytes.data() + kArchiveHeaderSize, archive.size() * kAccountRecordSize);
  for (const char* account : {"371", "378", "607", "4428"}) {
    SCOPED_TRACE(account);
    const uint32_t code = impachetez_cont(account);
    double debit = 0, credit = 0;
    for (const journal_entry& e : j) {
      if (harness::by_value(e.number) == 0) continue;
      if (harness::by_value(e.debit) == code) debit += harness::by_value(e.amount);
      if (harness::by_value(e.credit) == code) credit += harness::by_value(e.amount);
    }
    bool found = false;
    for (const account_balance_record& a : archive) {
      if (harness::by_value(a.account) != code) continue;
      found = true;
      const AccountAmounts m = amounts_of(a);
      EXPECT_EQ(m.debit[1], debit);
      EXPECT_EQ(m.credit[1], credit);
    }
    EXPECT_TRUE(found);
  }
}

// The sample itself is no retail unit: closing3 names what its chart lacks
// and writes nothing.
TEST(ReadmeWalks, closing3_TheSampleItselfLacksTheRetailAccounts) {
  harness::Sandbox sb;
  lay_sample(sb);
  const std::vector<journal_entry> before = january_journal(sb);
  fs::path dir = harness::lay_programs(sb, "closing3", {"FILEBOX", "VWR"});
  harness::Run r = sb.run(dir / "closing3", {"C", kParameters}, "21\r" "371\r" "\r");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.last().text().find("Planul de conturi nu are conturile: 378 4428."), std::string::npos)
      << r.last().text();
  EXPECT_EQ(january_journal(sb).size(), before.size());
}

// The sample's supplier 5 and customer 6 in other EU states, entered as
// the README types them: two operators, each linked to its partner.
TEST(ReadmeWalks, eutrader_TheSamplesTwoEuPartnersBecomeOperators) {
  harness::Sandbox sb;
  lay_sample(sb);
  fs::path dir = harness::lay_programs(sb, "eutrader", {"VWR"});
  const std::string end = harness::ext(79);
  harness::Run r = sb.run(dir / "eutrader", {"C", kParameters},
                          "A" "\r" "DE\r" "555000123\r" "OBSTGROSSHANDEL DEMO GMBH, MUENCHEN\r" "5\r" "\r"
                          "\r" "\r" "999000111\r" "FRUCHTHANDEL DEMO GMBH, BERLIN\r" "0\r" "6\r" +
                              end + "E" "\r" "\r" "\r" "T");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  const std::string bytes = harness::read_file(sb.drive('C') / "GLX70" / "DEMO" / "OPERDEMO.BAL");
  ASSERT_EQ(bytes.size(), 2 * sizeof(operator_record));
  operator_record o[2];
  std::memcpy(o, bytes.data(), sizeof o);
  const struct {
    uint16_t code;
    const char* vat;
    const char* name;
    uint16_t supplier, customer;
  } want[] = {{1, "555000123   ", "OBSTGROSSHANDEL DEMO GMBH, MUENCHEN", 5, 0},
              {2, "999000111   ", "FRUCHTHANDEL DEMO GMBH, BERLIN", 0, 6}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(want[i].code);
    EXPECT_EQ(harness::by_value(o[i].code), want[i].code);
    EXPECT_EQ(std::string(o[i].country, 2), "DE");
    EXPECT_EQ(std::string(o[i].vat_number, 12), want[i].vat);
    EXPECT_EQ(std::string(o[i].name, std::strlen(want[i].name)), want[i].name);
    EXPECT_EQ(harness::by_value(o[i].supplier), want[i].supplier);
    EXPECT_EQ(harness::by_value(o[i].customer), want[i].customer);
  }
  EXPECT_EQ(harness::stub_log(sb).size(), 1u);
}

// The README's 2025 copy of the sample: `months = 12` lays the August to
// December record that runr34 starts the hub of December 2025 on; the
// sample's own `months = 3` lays the January to July record, which the
// hub of March 2025 takes and that of December refuses.
TEST(ReadmeWalks, runr34_TheSampleLaidOutFor2025ReachesTheHubOfItsPeriod) {
  struct Case {
    const char* months;
    const char* parameters;
    size_t record;
    int exit_code;
  } const cases[] = {
      {"12", "DEMO1225001C:\\GLX70\\DEMO\\", 23700, 0},
      {"3", "DEMO0325001C:\\GLX70\\DEMO\\", 22836, 0},
      {"3", "DEMO1225001C:\\GLX70\\DEMO\\", 22836, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.months) + " " + c.parameters);
    harness::Sandbox sb;
    const fs::path copy = sb.root() / "y2025";
    fs::copy(harness::source_dir() / "examples" / "sample", copy);
    std::string ini = harness::read_file(copy / "unit.ini");
    for (auto [from, to] : {std::pair<std::string, std::string>{"\nyear = 2026\n", "\nyear = 2025\n"},
                            {"\nmonths = 3\n", std::string("\nmonths = ") + c.months + "\n"}}) {
      const size_t at = ini.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      ini.replace(at, from.size(), to);
    }
    harness::write_file(copy / "unit.ini", ini);
    harness::Run m = sb.run(harness::bin_dir() / "mksample", {"sample", copy.string(), sb.drive('C').string()});
    ASSERT_EQ(m.exit_code, 0) << m.stderr_text;
    EXPECT_EQ(fs::file_size(sb.drive('C') / "GLX70" / "DEMO" / "25XXDEMO.BAL"), c.record);
    harness::Run r = sb.run_deliverable("runr34", {"C", c.parameters}, "0k");
    EXPECT_EQ(r.exit_code, c.exit_code) << r.last().text();
    bool menu = false;
    for (const harness::Screen& screen : r.screens) menu = menu || screen.text().find("Optiune (0,1,3,4,5,6") != std::string::npos;
    EXPECT_EQ(menu, c.exit_code == 0);
  }
}

}  // namespace
