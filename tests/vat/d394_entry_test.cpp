// The D394 data entry end to end: the work file's creation with the ranges
// of the period before, the range and invoice list editors, the deletion,
// the import from the transaction base, the partner lines editor and the
// section forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builders/d394_work_files.h"
#include "records/d394_work.h"
#include "tests/harness/by_value.h"
#include "tests/vat/vat_unit.h"

namespace {

using namespace vat_test;
using harness::by_value;
using harness::Sandbox;
using vat::vat_transaction_record;

const std::string kEsc = harness::kEsc;

fs::path work_path(Sandbox& sb, int month, int year = 2026) {
  char name[16];
  std::snprintf(name, sizeof name, "%02dAC0001.B%02d", year % 100, month);
  return unit_dir(sb, "0001") / name;
}

std::vector<d394_work_record> read_work(const fs::path& p) {
  std::string bytes = harness::read_file(p);
  std::vector<d394_work_record> v(bytes.size() / RCS_now);
  if (!v.empty()) std::memcpy(v.data(), bytes.data(), v.size() * RCS_now);
  return v;
}

std::vector<d394_work_record> with_code(const std::vector<d394_work_record>& v, const char* code) {
  std::vector<d394_work_record> out;
  for (const auto& r : v)
    if (d394::has_code(r, code)) out.push_back(r);
  return out;
}

std::string series(const char (&s)[10]) { return std::string(s, 10); }

harness::Run run(Sandbox& sb, const std::string& keys, int month = 1, int year = 2026,
                 const std::string& program = "vde39426") {
  return sb.run_deliverable(program, {"x", params("0001", month, year)}, keys);
}

// Ranges "A" 1-1000 used 1-100 and "B" 1-50.
builders::D394WorkValues december() {
  builders::D394WorkValues v;
  v.ranges = {{.series = "A", .allocated_from = 1, .allocated_to = 1000, .used_from = 1, .used_to = 100},
              {.series = "B", .allocated_from = 1, .allocated_to = 50}};
  return v;
}

TEST(D394Entry, vde39426_CarriesTheRangesOfTheLatestEarlierPeriodByteForByte) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::D394WorkValues dec = december();
  builders::D394WorkValues with_line = dec;
  with_line.partner_lines = {{.fiscal_code = 20000005, .name = "FURNIZOR", .base = 5, .vat = 1}};
  fs::path old = builders::write_d394_work(files(unit_dir(sb, "0001"), "0001", 2025), 12, with_line);
  harness::Run r = run(sb, kEsc);
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_TRUE(fs::exists(work_path(sb, 1)));
  std::vector<d394_work_record> want = builders::make_d394_work(dec);
  EXPECT_EQ(harness::read_file(work_path(sb, 1)),
            std::string(reinterpret_cast<const char*>(want.data()), want.size() * RCS_now));
  EXPECT_EQ(fs::file_size(old), 3u * RCS_now);  // the earlier file is left as it was
}

TEST(D394Entry, vde39426_CarryOverStopsAtAnEarlierFileOfAWrongLength) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::UnitFiles u25 = files(unit_dir(sb, "0001"), "0001", 2025);
  builders::write_d394_work(u25, 11, december());  // sound, but older
  fs::path bad = builders::write_d394_work(u25, 12, december());
  fs::resize_file(bad, 300);
  harness::Run r = run(sb, kEsc);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(fs::file_size(work_path(sb, 1)), 0u);
  EXPECT_EQ(fs::file_size(bad), 300u);
}

TEST(D394Entry, vde39426_RefusesADamagedWorkFileAndKeepsIt) {
  Sandbox sb;
  lay_unit(sb, "0001");
  fs::path f = builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  fs::resize_file(f, 257);
  harness::Run r = run(sb, "x");
  EXPECT_TRUE(shown(r, "Fisier 26AC0001.B01 corupt.")) << r.last().text();
  EXPECT_EQ(fs::file_size(f), 257u);
}

TEST(D394Entry, vde39426_StartUpRefusals) {
  struct Case {
    const char* what;
    std::string telephone;
    uint8_t vat_period;
    const char* message;
  } const cases[] = {
      {"blank telephone", "", 1, "Numar de telefon ABSENT in 35 !"},
      {"nine digits", "021123456", 1, "Numar de telefon ERONAT in 35 !"},
      {"no VAT", "0211234567", 0, "Intra repede in 35 si corecteaza !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    builders::DeclarationValues d;
    d.telephone = c.telephone;
    d.vat_period = c.vat_period;
    lay_unit(sb, "0001", d);
    harness::Run r = run(sb, "x");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(shown(r, c.message)) << r.last().text();
    EXPECT_FALSE(fs::exists(work_path(sb, 1)));
  }
}

TEST(D394Entry, vde39426_AddsARangeRefusesAnUnusedNumberAndDeletesTheWorkFile) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::UnitFiles u = files(unit_dir(sb, "0001"), "0001");
  builders::D394WorkValues v = december();
  v.records = {builders::inert_record()};
  builders::write_d394_work(u, 1, v);

  // PA: append "X" 1-10, leave.
  harness::Run r = run(sb, "PAAX\r1\r10\r" + kEsc + kEsc);
  EXPECT_EQ(r.exit_code, 0);
  auto ranges = with_code(read_work(work_path(sb, 1)), d394::kRange);
  ASSERT_EQ(ranges.size(), 3u);
  auto x = d394::as<d394_range_record>(ranges[2]);
  EXPECT_EQ(series(x.series), "X         ");
  EXPECT_EQ(by_value(x.allocated_from), 1u);
  EXPECT_EQ(by_value(x.allocated_to), 10u);
  EXPECT_EQ(by_value(x.used_from), 0u);
  EXPECT_EQ(series(d394::as<d394_range_record>(ranges[0]).series), "A         ");
  // The inert record is carried through the rewrite.
  auto all = read_work(work_path(sb, 1));
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(with_code(all, "\0\0").size(), 1u);

  // FS: 101 of "A" lies past the used 1-100: refused; 100 is taken.
  r = run(sb, "FSAA\r101\rx100\r" + kEsc + kEsc);
  EXPECT_TRUE(shown(r, "Seria nefolosita sau numar incorect !"));
  auto cancelled = with_code(read_work(work_path(sb, 1)), d394::kCancelled);
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(by_value(d394::as<d394_invoice_record>(cancelled[0]).number), 100u);

  // DL answered NU keeps everything; DA removes the period's work file only.
  r = run(sb, "DLNU" + kEsc);
  EXPECT_TRUE(fs::exists(work_path(sb, 1)));
  fs::path other = builders::write_d394_work(u, 2, december());
  r = run(sb, "DLDA");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(shown(r, "Sigur vrei sa stergi (Da,Nu):"));
  EXPECT_FALSE(fs::exists(work_path(sb, 1)));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(unit_dir(sb, "0001") / "26XX0001.BAL"));
}

TEST(D394Entry, vde39426_ImportGivesALinePerRateAndReplacesOnlyImportedLines) {
  Sandbox sb;
  lay_unit(sb, "0001");
  write_base(base_path(sb, "0001"), invoice_100());
  builders::D394WorkValues v = december();
  v.partner_lines = {
      {.side = 2, .fiscal_code = 20000005, .name = "TYPED", .invoice_count = 3, .base = 7, .vat = 1},
      {.side = 1, .fiscal_code = 30000009, .name = "OLD IMPORT", .base = 9, .imported = true},
  };
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, v);

  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    harness::Run r = run(sb, "IMx" + kEsc);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(shown(r, "S-au generat 2 pozitii importate.")) << r.last().text();
    auto all = read_work(work_path(sb, 1));
    EXPECT_EQ(with_code(all, d394::kRange).size(), 2u);
    auto lines = with_code(all, d394::kPartnerLine);
    ASSERT_EQ(lines.size(), 3u);
    auto typed = d394::as<partner_line>(lines[0]);
    EXPECT_EQ(std::string(typed.partner_name, 5), "TYPED");
    EXPECT_EQ(by_value(typed.imported), 0);
    struct Want {
      uint8_t rate;
      uint16_t count;
      int32_t base, vat;
    } const want[] = {{21, 1, 1000, 210}, {19, 0, 100, 19}};
    for (int i = 0; i < 2; ++i) {
      auto l = d394::as<partner_line>(lines[1 + i]);
      EXPECT_EQ(by_value(l.imported), 1);
      EXPECT_EQ(by_value(l.side), 1);
      EXPECT_EQ(by_value(l.partner_type), 1);
      EXPECT_EQ(by_value(l.document_type), 1);
      EXPECT_EQ(by_value(l.fiscal_code), 20000005.0);
      EXPECT_EQ(by_value(l.vat_rate), want[i].rate);
      EXPECT_EQ(by_value(l.invoice_count), want[i].count);
      EXPECT_EQ(by_value(l.base), want[i].base);
      EXPECT_EQ(by_value(l.vat), want[i].vat);
      EXPECT_EQ(by_value(l.reverse_charge), 1);
      EXPECT_EQ(std::string(l.partner_name, 16), "FURNIZOR UNU SRL");
      EXPECT_EQ(std::string(l.country, 2), "RO");
    }
  }
}

TEST(D394Entry, vde39426_ImportStopsAtAReverseChargeLineWithoutAProduct) {
  Sandbox sb;
  lay_unit(sb, "0001");
  auto base = invoice_100();
  base[1].operation = 2;
  base[1].product_code = 16;
  base[1].vat[3] = 0;
  write_base(base_path(sb, "0001"), base);
  fs::path f = builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  std::string before = harness::read_file(f);
  harness::Run r = run(sb, "IMxx");
  EXPECT_TRUE(shown(r, "Eroare Cod produs Taxare Inversa (16). Document 100/1"));
  EXPECT_TRUE(shown(r, "Din cauza a 1 erori ABANDONAM. Corectati !"));
  EXPECT_EQ(harness::read_file(f), before);
}

TEST(D394Entry, vde39426_ImportWithoutABaseEnds) {
  Sandbox sb;
  lay_unit(sb, "0001");
  harness::Run r = run(sb, "IMx");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(shown(r, "Nu exista fisier generat (106)."));
}

TEST(D394Entry, vde39426_PartnerLineRefusesRate24AndRomaniaForAForeignPartner) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  // A: side F, type 3, documents 1, rate 24 refused then 21, no code,
  // 1 document, 100 and 21, the name, country RO refused then DE, the
  // locality, then Enter over the rest; Esc writes back.
  std::string keys = "DFAF31" + std::string("24") + "21" + "0\r1\r100\r21\r" + "FIRMA   germana\r" + "RO" + "DE" +
                     "BERLIN\r" + std::string(6, '\r') + "\r" + kEsc + kEsc;
  harness::Run r = run(sb, keys);
  EXPECT_EQ(r.exit_code, 0);
  auto lines = with_code(read_work(work_path(sb, 1)), d394::kPartnerLine);
  ASSERT_EQ(lines.size(), 1u);
  auto l = d394::as<partner_line>(lines[0]);
  EXPECT_EQ(by_value(l.side), 1);
  EXPECT_EQ(by_value(l.partner_type), 3);
  EXPECT_EQ(by_value(l.document_type), 1);
  EXPECT_EQ(by_value(l.vat_rate), 21);
  EXPECT_EQ(by_value(l.fiscal_code), 0.0);
  EXPECT_EQ(by_value(l.invoice_count), 1);
  EXPECT_EQ(by_value(l.base), 100);
  EXPECT_EQ(by_value(l.vat), 21);
  EXPECT_EQ(by_value(l.reverse_charge), 0);
  EXPECT_EQ(std::string(l.partner_name, 14), "FIRMA GERMANA ");
  EXPECT_EQ(std::string(l.country, 2), "DE");
  EXPECT_EQ(std::string(l.locality, 7), "BERLIN ");
  EXPECT_EQ(by_value(l.imported), 0);
}

TEST(D394Entry, vde39426_CashRegisterFormComputesTheVatOfItsBase) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  // 1 register, 5 receipts, Enter over 21 % and 11 %, 1000 at 19 %, then
  // Enter to the end of the month's form.
  harness::Run r = run(sb, "VM1\r5\r\r\r1000\r" + std::string(6, '\r') + kEsc);
  EXPECT_EQ(r.exit_code, 0);
  auto vm = with_code(read_work(work_path(sb, 1)), d394::kCashRegisters);
  ASSERT_EQ(vm.size(), 1u);
  auto rec = d394::as<d394_cash_record>(vm[0]);
  EXPECT_EQ(by_value(rec.months[0].registers), 1);
  EXPECT_EQ(by_value(rec.months[0].receipts), 5u);
  EXPECT_EQ(by_value(rec.months[0].cash_base[2]), 1000u);
  EXPECT_EQ(by_value(rec.months[0].cash_vat[2]), 190u);
  EXPECT_EQ(by_value(rec.months[0].cash_base[0]), 0u);
}

}  // namespace
