// The D394 data entry end to end: the work file's creation with the ranges
// of the period before, the range and invoice list editors, the deletion,
// the import from the transaction base, the partner lines editor and the
// section forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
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

// Held as a std::string so that key scripts can be joined with +, also with a plain literal on the
// left, as in "x" + kEsc.
const std::string kEsc = harness::kEsc;

// The unit is fixed at 0001. The name is the two-digit year, the unit and the two-digit month:
// month 1 of 2026 gives 26AC0001.B01, 12 characters and the terminator in the 16 of the buffer.
fs::path work_path(Sandbox& sb, int month, int year = 2026) {
  char name[16];
  std::snprintf(name, sizeof name, "%02dAC0001.B%02d", year % 100, month);
  return unit_dir(sb, "0001") / name;
}

// The file is taken as an array of records of RCS_now bytes with nothing before or between them.
// The division drops a tail shorter than a record, so a test about a damaged file has to look at
// file_size and not at this result. An empty file gives an empty vector.
std::vector<d394_work_record> read_work(const fs::path& p) {
  std::string bytes = harness::read_file(p);
  std::vector<d394_work_record> v(bytes.size() / RCS_now);
  if (!v.empty()) std::memcpy(v.data(), bytes.data(), v.size() * RCS_now);
  return v;
}

// Keeps the order of the file, which the tests rely on when they index the result: element 0 is
// the first record of that code as written. The records are copies, so the result outlives the
// vector passed in.
std::vector<d394_work_record> with_code(const std::vector<d394_work_record>& v, const char* code) {
  std::vector<d394_work_record> out;
  for (const auto& r : v)
    if (d394::has_code(r, code)) out.push_back(r);
  return out;
}

// Taking the array by reference fixes the length at 10 when compiled. The field is padded with
// blanks and need not have a terminator, so "A" is compared as A and nine blanks.
std::string series(const char (&s)[10]) { return std::string(s, 10); }

// Starts a deliverable on unit 0001 with "x" and the period's parameters and plays `keys` to it.
// The keys have to lead out of the program again, which is why most scripts end with an Esc for
// the menu, or with an x for a message that ends the run.
harness::Run run(Sandbox& sb, const std::string& keys, int month = 1, int year = 2026,
                 const std::string& program = "vde39426") {
  return sb.run_deliverable(program, {"x", params("0001", month, year)}, keys);
}

// Ranges "A" 1-1000 used 1-100 and "B" 1-50.
builders::D394WorkValues december() {
  builders::D394WorkValues v;
  // "A" has 1000 numbers allocated but 100 used, so a number can be allocated and still unused.
  // "B" names no used numbers, and the layout test expects blanks in those columns.
  v.ranges = {{.series = "A", .allocated_from = 1, .allocated_to = 1000, .used_from = 1, .used_to = 100},
              {.series = "B", .allocated_from = 1, .allocated_to = 50}};
  return v;
}

// The earlier period is December of the year before, so the search has to cross the year:
// 25AC0001.B12 is the source for 26AC0001.B01. A single Esc at the menu is enough for the new file
// to be written.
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
  // The expected bytes are built from the values without the partner line. A carry-over that took
  // the line along would make the file a record longer and fail the comparison.
  std::vector<d394_work_record> want = builders::make_d394_work(dec);
  EXPECT_EQ(harness::read_file(work_path(sb, 1)),
            std::string(reinterpret_cast<const char*>(want.data()), want.size() * RCS_now));
  EXPECT_EQ(fs::file_size(old), 3u * RCS_now);  // the earlier file is left as it was
}

// The latest earlier file decides alone. December is cut to 300 bytes, and the sound file of
// November is not used in its place: the new work file is created with no records at all, and the
// bad one keeps its 300 bytes.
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

// A wrong length in the period's own file is treated more strictly than in an earlier one: the
// program reports it instead of starting with an empty file. The length still being 257 shows that
// the file was neither trimmed nor created anew. The x answers the message.
TEST(D394Entry, vde39426_RefusesADamagedWorkFileAndKeepsIt) {
  Sandbox sb;
  lay_unit(sb, "0001");
  fs::path f = builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  fs::resize_file(f, 257);
  harness::Run r = run(sb, "x");
  EXPECT_TRUE(shown(r, "Fisier 26AC0001.B01 corupt.")) << r.last().text();
  EXPECT_EQ(fs::file_size(f), 257u);
}

// Two copies on one period's work file would each write back the lines it
// read: while the first runs, a second is refused at start, naming the file
// and the first, and leaves the file as it is.
TEST(D394Entry, vde39426_ASecondCopyIsRefusedWhileTheFirstHoldsTheWorkFile) {
  Sandbox sb;
  lay_unit(sb, "0001");
  fs::path f = builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  const std::string before = harness::read_file(f);
  // This copy runs beside the test until finish() is called, so the two programs really overlap.
  // Waiting for its first key matters: without it the second copy could start before the first has
  // taken the file.
  harness::Started first(sb, harness::bin_dir() / "vde39426", {"x", params("0001", 1)});
  first.wait_for_key(1);  // at the menu, the work file read

  harness::Run second = run(sb, "x" + kEsc);
  EXPECT_EQ(second.exit_code, 1);
  // The process number differs from run to run, so the text is searched up to "proces " and no
  // further.
  const std::string shown = second.last().text();
  EXPECT_NE(shown.find("26AC0001.B01 folosit de alt program."), std::string::npos) << shown;
  EXPECT_NE(shown.find("Il foloseste programul vde39426, proces "), std::string::npos) << shown;
  EXPECT_EQ(second.screens.front().what, "key 1") << "refused before any key but the message's";
  EXPECT_EQ(harness::read_file(f), before);

  // The first copy must be let out before its exit code can be read. Its own way out leaves the
  // bytes unchanged as well, since nothing was edited.
  first.send(kEsc);
  EXPECT_EQ(first.finish().exit_code, 0);
  EXPECT_EQ(harness::read_file(f), before);
}

// Each row spoils one value of the unit's declaration data. The last row has a telephone of ten
// digits, so that the VAT period of 0 is the one thing left to refuse. The refusal has to come
// before the work file is created, hence the check that none exists.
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
    // A new sandbox for each row, so that a file left by one case cannot answer for the next.
    Sandbox sb;
    builders::DeclarationValues d;
    d.telephone = c.telephone;
    d.vat_period = c.vat_period;
    lay_unit(sb, "0001", d);
    harness::Run r = run(sb, "x");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shown(r, c.message)) << r.last().text();
    EXPECT_FALSE(fs::exists(work_path(sb, 1)));
  }
}

TEST(D394Entry, vde39426_AddsARangeRefusesAnUnusedNumberAndDeletesTheWorkFile) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::UnitFiles u = files(unit_dir(sb, "0001"), "0001");
  builders::D394WorkValues v = december();
  // A record whose code is two zero bytes belongs to no section. It is laid here to see that
  // saving a section does not drop records the editor does not show.
  v.records = {builders::inert_record()};
  builders::write_d394_work(u, 1, v);

  // PA: append "X" 1-10, leave.
  harness::Run r = run(sb, "PAAX\r1\r10\r" + kEsc + kEsc);
  EXPECT_EQ(r.exit_code, 0);
  auto ranges = with_code(read_work(work_path(sb, 1)), d394::kRange);
  // The two ranges laid before and the new one, which is stored behind them, so index 2 is "X" and
  // index 0 is still "A".
  ASSERT_EQ(ranges.size(), 3u);
  auto x = d394::as<d394_range_record>(ranges[2]);
  EXPECT_EQ(series(x.series), "X         ");
  EXPECT_EQ(by_value(x.allocated_from), 1u);
  EXPECT_EQ(by_value(x.allocated_to), 10u);
  EXPECT_EQ(by_value(x.used_from), 0u);
  EXPECT_EQ(series(d394::as<d394_range_record>(ranges[0]).series), "A         ");
  // The inert record is carried through the rewrite.
  auto all = read_work(work_path(sb, 1));
  // Three ranges and the inert record.
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(with_code(all, "\0\0").size(), 1u);

  // FS: 101 of "A" lies past the used 1-100: refused; 100 is taken.
  r = run(sb, "FSAA\r101\rx100\r" + kEsc + kEsc);
  // 101 is inside the 1-1000 allocated to "A", so the refusal shows that the check is made against
  // the numbers used. The x answers the message, after which the number is typed again without the
  // series; 100, the last one used, is accepted.
  EXPECT_TRUE(shown(r, "Seria nefolosita sau numar incorect !"));
  auto cancelled = with_code(read_work(work_path(sb, 1)), d394::kCancelled);
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(by_value(d394::as<d394_invoice_record>(cancelled[0]).number), 100u);

  // DL answered NU keeps everything; DA removes the period's work file only.
  r = run(sb, "DLNU" + kEsc);
  EXPECT_TRUE(fs::exists(work_path(sb, 1)));
  // A file of February, laid so that the deletion in January has something of the same unit that
  // it must leave alone.
  fs::path other = builders::write_d394_work(u, 2, december());
  // No Esc follows: the program ends by itself after the deletion, with exit code 0.
  r = run(sb, "DLDA");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(shown(r, "Sigur vrei sa stergi (Da,Nu):"));
  EXPECT_FALSE(fs::exists(work_path(sb, 1)));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(unit_dir(sb, "0001") / "26XX0001.BAL"));
}

// The work file starts with one typed line and one marked as imported. The import takes out the
// marked one, keeps the typed one in front and adds its own lines behind it.
TEST(D394Entry, vde39426_ImportGivesALinePerRateAndReplacesOnlyImportedLines) {
  Sandbox sb;
  lay_unit(sb, "0001");
  write_base(base_path(sb, "0001"), invoice_100());
  mark_base_generated(sb, "0001");
  builders::D394WorkValues v = december();
  v.partner_lines = {
      {.side = 2, .fiscal_code = 20000005, .name = "TYPED", .invoice_count = 3, .base = 7, .vat = 1},
      {.side = 1, .fiscal_code = 30000009, .name = "OLD IMPORT", .base = 9, .imported = true},
  };
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, v);

  // The second pass imports the same base again. The total must stay at three lines, one typed and
  // two imported; an import that added without removing would reach five.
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
      // The two lines come from one invoice. It is counted at the first rate, and the second line
      // has a count of 0, so that adding up the counts gives one document and not two. The VAT is
      // 21 % of 1000 and 19 % of 100.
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

TEST(D394Entry, vde39426_ImportOfABaseReadInBlocksNamesEachPartnerByItsFirstRecord) {
  // Three suppliers' invoices in turn, 300 each: the base is read over
  // several blocks, and each partner's line takes the name and address of
  // its first record (the later ones name it otherwise). The work file's
  // 400 typed lines, over several blocks too, all stay.
  Sandbox sb;
  lay_unit(sb, "0001");
  const vat::vat_transaction_record one = invoice_100()[0];
  std::vector<vat::vat_transaction_record> base;
  for (int k = 0; k < 900; ++k) {
    vat::vat_transaction_record r = one;
    // The codes go round 20000005, 20000015 and 20000025, so the records of one partner are never
    // next to each other and the import has to gather 300 for each from the whole base.
    r.fiscal_code = 20000005 + 10 * (k % 3);
    // Numbers 100 to 999, each used once, so that every record counts as a document of its own.
    r.doc_number = static_cast<uint32_t>(100 + k);
    // Records 0, 1 and 2 are the first ones of the three partners and are named FIRST 0, FIRST 1
    // and FIRST 2. The text is padded to 40 because the copy below fills the whole field and adds
    // no terminator.
    std::string name = (k < 3 ? "FIRST " : "LATER ") + std::to_string(k % 3);
    name.resize(40, ' ');
    std::memcpy(r.partner_name, name.data(), 40);
    std::memcpy(r.street, k < 3 ? "STRADA INTAI        " : "STRADA ALTA         ", 20);
    base.push_back(r);
  }
  write_base(base_path(sb, "0001"), base);
  mark_base_generated(sb, "0001");
  builders::D394WorkValues v = december();
  // The base of a typed line is its own position, 0 to 399. Comparing it afterwards finds a line
  // that is lost, doubled or moved where a block ends, which a count alone could miss.
  for (int k = 0; k < 400; ++k)
    v.partner_lines.push_back({.side = 2, .fiscal_code = 20000005, .name = "TYPED", .invoice_count = 1, .base = k});
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, v);

  harness::Run r = run(sb, "IMx" + kEsc);
  EXPECT_EQ(r.exit_code, 0);
  auto lines = with_code(read_work(work_path(sb, 1)), d394::kPartnerLine);
  ASSERT_EQ(lines.size(), 403u);
  for (int k = 0; k < 400; ++k) EXPECT_EQ(by_value(d394::as<partner_line>(lines[k]).base), k);
  // The three imported lines stand behind the 400 typed ones, in the order in which their partners
  // first occur in the base.
  for (int p = 0; p < 3; ++p) {
    auto l = d394::as<partner_line>(lines[400 + p]);
    EXPECT_EQ(by_value(l.fiscal_code), 20000005.0 + 10 * p);
    EXPECT_EQ(std::string(l.partner_name, 7), "FIRST " + std::to_string(p));
    EXPECT_EQ(std::string(l.street, 12), "STRADA INTAI");
    EXPECT_EQ(by_value(l.invoice_count), 300);
    // 300 records of 1000 lei. The sum of 300000 does not fit in 16 bits, unlike the count.
    EXPECT_EQ(by_value(l.base), 300 * 1000);
  }
}

TEST(D394Entry, vde39426_ImportStopsAtAReverseChargeLineWithoutAProduct) {
  Sandbox sb;
  lay_unit(sb, "0001");
  auto base = invoice_100();
  // The second record alone is spoilt, so a sound one comes before the error. The import must not
  // save what it had gathered up to then: the file is compared byte for byte at the end.
  base[1].operation = 2;
  base[1].product_code = 16;
  base[1].vat[3] = 0;
  write_base(base_path(sb, "0001"), base);
  mark_base_generated(sb, "0001");
  fs::path f = builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  std::string before = harness::read_file(f);
  // One x for the message about the document and one for the message that gives up with the number
  // of errors. The program then ends with exit code 1 and does not return to the menu.
  harness::Run r = run(sb, "IMxx");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(shown(r, "Eroare Cod produs Taxare Inversa (16). Document 100/1"));
  EXPECT_TRUE(shown(r, "Din cauza a 1 erori ABANDONAM. Corectati !"));
  EXPECT_EQ(harness::read_file(f), before);
}

// With no base laid, the message has to tell the user how to get one: the program to run, its
// option, the period and the name of the file looked for. That name carries year and month as the
// work file's does. The run ends with exit code 1 after a single key.
TEST(D394Entry, vde39426_ImportWithoutABaseEnds) {
  Sandbox sb;
  lay_unit(sb, "0001");
  harness::Run r = run(sb, "IMx");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(shown(r, "Nu exista fisier generat (106)."));
  EXPECT_TRUE(shown(r, "Il face vtxbva26 (106), optiunea 1, pentru 01/2026: 26TX0001.B01."));
}

TEST(D394Entry, vde39426_PartnerLineRefusesRate7AndRomaniaForAForeignPartner) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  // A: side C, type 3, documents 1, rate 7 (no rate of the declaration)
  // refused then 21, no code,
  // 1 document, 100 and 21, the name, country RO refused then DE, the
  // locality, then Enter over the rest; Esc writes back.
  std::string keys = "DFAC\r3\r1\r" + std::string("07\r") + "21\r" + "0\r1\r100\r21\r" + "FIRMA   germana\r" + "RO\r" + "DE\r" +
                     "BERLIN\r" + std::string(6, '\r') + "\r" + kEsc + kEsc;
  // A refused rate or country needs no key to go on: the next value is typed straight into the
  // same cell. This differs from the refusals in the invoice lists, where an x has to answer a
  // message first.
  harness::Run r = run(sb, keys);
  EXPECT_EQ(r.exit_code, 0);
  auto lines = with_code(read_work(work_path(sb, 1)), d394::kPartnerLine);
  ASSERT_EQ(lines.size(), 1u);
  auto l = d394::as<partner_line>(lines[0]);
  EXPECT_EQ(by_value(l.side), 2);
  EXPECT_EQ(by_value(l.partner_type), 3);
  EXPECT_EQ(by_value(l.document_type), 1);
  EXPECT_EQ(by_value(l.vat_rate), 21);
  // The 0 typed as the code is accepted for this partner of type 3 and stored as it is.
  EXPECT_EQ(by_value(l.fiscal_code), 0.0);
  EXPECT_EQ(by_value(l.invoice_count), 1);
  EXPECT_EQ(by_value(l.base), 100);
  EXPECT_EQ(by_value(l.vat), 21);
  EXPECT_EQ(by_value(l.reverse_charge), 0);
  // The name was typed as "FIRMA   germana". It is stored in capitals with the run of three blanks
  // made into one, which gives 13 characters; the 14th one compared is the blank that follows.
  EXPECT_EQ(std::string(l.partner_name, 14), "FIRMA GERMANA ");
  EXPECT_EQ(std::string(l.country, 2), "DE");
  EXPECT_EQ(std::string(l.locality, 7), "BERLIN ");
  EXPECT_EQ(by_value(l.imported), 0);
}

// A base left at 0 takes a single Enter, because its VAT cell is passed over. The form has eight
// bases: two are skipped, the third gets 1000, and the six Enters that follow are for its VAT and
// the five bases left. A form with more cells needs the count changed.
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
  // The rates stand in the order 21, 11, 19 and 9 %, so index 2 is the 19 % row. Its VAT was never
  // typed: Enter accepted the 190 worked out from the base.
  EXPECT_EQ(by_value(rec.months[0].cash_base[2]), 1000u);
  EXPECT_EQ(by_value(rec.months[0].cash_vat[2]), 190u);
  EXPECT_EQ(by_value(rec.months[0].cash_base[0]), 0u);
}

// Amounts are read as the suite writes them: 1.500,00 and 18.000,00 are
// the amounts they say; 1.5, which could mean two amounts, is refused with
// the reason and typed over by the next key.
TEST(D394Entry, vde39426_AmountsAreReadAsTheSuiteWritesThem) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  // VM: 1 register, 5 receipts, at 21 %: 1.5 refused, then 1.500,00; Enter
  // over its VAT and the other seven bases to the end of the month's form.
  harness::Run vm = run(sb, "VM1\r5\r1.5\r1.500,00\r" + std::string(8, '\r') + kEsc);
  EXPECT_EQ(vm.exit_code, 0) << vm.stderr_text;
  // No key is spent on this message. The script goes on with 1.500,00, whose first character
  // replaces the refused text.
  EXPECT_TRUE(shown(vm, "Suma nu e clara: '.' desparte grupe de 3 cifre, ',' zecimalele (1.500,00)."));
  auto cash = with_code(read_work(work_path(sb, 1)), d394::kCashRegisters);
  ASSERT_EQ(cash.size(), 1u);
  auto rec = d394::as<d394_cash_record>(cash[0]);
  EXPECT_EQ(by_value(rec.months[0].cash_base[0]), 1500u);
  EXPECT_EQ(by_value(rec.months[0].cash_vat[0]), 315u);  // 21 % of 1500

  // A sale to a partner of type 3 at 21 %: base 100.000,00, VAT 18.000,00.
  std::string keys = "DFAC3\r1\r21\r" + std::string("0\r1\r") + "100.000,00\r18.000,00\r" + "FIRMA\r" + "DE\r" +
                     "BERLIN\r" + std::string(7, '\r') + kEsc + kEsc;
  // A second run on the same work file, which by now also holds the cash register record of the
  // first.
  harness::Run df = run(sb, keys);
  EXPECT_EQ(df.exit_code, 0) << df.stderr_text;
  auto lines = with_code(read_work(work_path(sb, 1)), d394::kPartnerLine);
  ASSERT_EQ(lines.size(), 1u);
  auto l = d394::as<partner_line>(lines[0]);
  EXPECT_EQ(by_value(l.base), 100000);
  // The VAT typed is kept even where it is not the rate's share of the base: 21 % of 100000 would
  // be 21000. The program proposes an amount in its forms but stores what the user enters.
  EXPECT_EQ(by_value(l.vat), 18000);
}

TEST(D394Entry, vde39426_SelfInvoiceGetsTheVatOfItsBase) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  // A: series A, number 5, -1000 at 21 %, Enter over 11 % and 19 %, 6 at 9 %.
  harness::Run r = run(sb, "FAAA\r5\r1000-\r\r\r\r6\r\r\r" + kEsc + kEsc);
  EXPECT_EQ(r.exit_code, 0);
  auto fa = with_code(read_work(work_path(sb, 1)), d394::kSelfInvoice);
  ASSERT_EQ(fa.size(), 1u);
  auto x = d394::as<d394_self_invoice_record>(fa[0]);
  EXPECT_EQ(series(x.series), "A         ");
  EXPECT_EQ(by_value(x.number), 5u);
  // The minus is typed behind the number, "1000-", and the VAT worked out from it keeps the sign:
  // 21 % of -1000 is -210. Enter accepts it, and one Enter each passes the empty 11 % and 19 %
  // rows.
  EXPECT_EQ(by_value(x.base[0]), -1000.0);
  EXPECT_EQ(by_value(x.vat[0]), -210.0);
  EXPECT_EQ(by_value(x.base[3]), 6.0);
  EXPECT_EQ(by_value(x.vat[3]), 1.0);  // 0.54 rounds up
  EXPECT_EQ(by_value(x.base[1]), 0.0);
}

TEST(D394Entry, vde39426_IssuedByABeneficiaryRefusesTheUnitsOwnCodeAndABadCheckDigit) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  // The unit's own code 12345674, then 20000006 (wrong check digit), then 20000005.
  harness::Run r = run(sb, "EBAS1\r7\r12345674\rx20000006\rx20000005\rBENEFICIAR SRL\r" + kEsc + kEsc);
  // Two separate checks with two messages. The unit's own code is refused as such, while 20000006
  // differs from the accepted 20000005 in its last digit alone. After each x the code is typed
  // again in the same cell; series and number stay.
  EXPECT_TRUE(shown(r, "Aici nu se poate pune chiar codul firmei dvs. !"));
  EXPECT_TRUE(shown(r, "Cod fiscal eronat !"));
  auto eb = with_code(read_work(work_path(sb, 1)), d394::kByBeneficiary);
  ASSERT_EQ(eb.size(), 1u);
  auto x = d394::as<d394_issued_record>(eb[0]);
  EXPECT_EQ(series(x.series), "S1        ");
  EXPECT_EQ(by_value(x.number), 7u);
  EXPECT_EQ(by_value(x.issuer_code), 20000005.0);
  EXPECT_EQ(std::string(x.issuer_name, 15), "BENEFICIAR SRL ");
}

TEST(D394Entry, vde39426_ImportRoundsToLeiAndFillsProductsAndAddresses) {
  Sandbox sb;
  lay_unit(sb, "0001");
  auto base = invoice_100();
  vat_transaction_record rc = base[0], sale = base[0];
  rc.operation = 2;
  rc.product_code = 1;  // 1001 "Grau si meslin"
  // Amounts are cleared before one is set, so that each record yields a single line. Index 0 of
  // the amounts comes out as rate 0 and index 1 as rate 21.
  std::memset(rc.base, 0, sizeof rc.base);
  std::memset(rc.vat, 0, sizeof rc.vat);
  rc.base[0] = 123450;  // 1234.50 lei
  sale.side = 2;
  // A code in the range that starts at kSubstituteCodeBase stands in for a partner's own. Together
  // with bit 1 of doc_kind it gives a line with partner type 2.
  sale.fiscal_code = vat::kSubstituteCodeBase + 7;
  sale.doc_kind = 1 << 1;  // a partner with an error
  sale.invoice_count = 2;
  std::memset(sale.base, 0, sizeof sale.base);
  std::memset(sale.vat, 0, sizeof sale.vat);
  // Negative amounts, to see rounding on both sides of zero. -1234.50 lei becomes -1235, as
  // 1234.50 becomes 1235, so halves go away from zero; the VAT of -259.25 becomes -259.
  sale.base[1] = -123450;
  sale.vat[1] = -25925;
  // The letter is a single byte here, which makes 11 characters before the 11 blanks. It comes out
  // as a plain s, while the & is stored unchanged.
  std::string locality = std::string("Bra\xADov & Co") + std::string(11, ' ');  // Braşov, 22 characters
  std::memcpy(sale.locality, locality.data(), 22);
  std::memcpy(sale.county, "SECTOR 2        ", 16);
  write_base(base_path(sb, "0001"), {rc, sale});
  mark_base_generated(sb, "0001");
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  harness::Run r = run(sb, "IMx" + kEsc);
  EXPECT_TRUE(shown(r, "S-au generat 2 pozitii importate."));
  auto lines = with_code(read_work(work_path(sb, 1)), d394::kPartnerLine);
  ASSERT_EQ(lines.size(), 2u);
  auto a = d394::as<partner_line>(lines[0]);
  EXPECT_EQ(by_value(a.side), 1);
  EXPECT_EQ(by_value(a.vat_rate), 0);
  EXPECT_EQ(by_value(a.base), 1235);
  // A record with operation 2 gives 2 here; the ordinary purchases of the other import test give
  // 1.
  EXPECT_EQ(by_value(a.reverse_charge), 2);
  EXPECT_EQ(by_value(a.invoice_count), 1);
  d394_product_line p;
  std::memcpy(&p, &a.products[0], sizeof p);
  EXPECT_EQ(by_value(p.product_code), 1001u);
  EXPECT_EQ(by_value(p.invoice_count), 1);
  EXPECT_EQ(by_value(p.base), 1235);
  // One record brings one product, so the second place must be empty, with code 0.
  std::memcpy(&p, &a.products[1], sizeof p);
  EXPECT_EQ(by_value(p.product_code), 0u);
  auto b = d394::as<partner_line>(lines[1]);
  EXPECT_EQ(by_value(b.side), 2);
  EXPECT_EQ(by_value(b.partner_type), 2);
  EXPECT_EQ(by_value(b.vat_rate), 21);
  EXPECT_EQ(by_value(b.invoice_count), 2);
  EXPECT_EQ(by_value(b.base), -1235);
  EXPECT_EQ(by_value(b.vat), -259);
  EXPECT_EQ(std::string(b.locality, 22), "Brasov & Co           ");
  // "SECTOR 2" is no county name, but it is recognised and stored as the number 40.
  EXPECT_EQ(by_value(b.county), 40);
  EXPECT_EQ(std::string(b.country, 2), "RO");
}

TEST(D394Entry, vde39426_FinishStartsTheWriterWithTheCommandLine) {
  Sandbox sb;
  lay_unit(sb, "0001");
  // The program and a stub of the writer are laid in one folder and run from there. The stub does
  // no writing of its own; it logs how it was called, which is what the test reads back.
  fs::path dir = harness::lay_programs(sb, "vde39426", {"VXM39426"});
  harness::Run r = sb.run(dir / "vde39426", {"x", params("0001", 1)}, "XM");
  EXPECT_EQ(r.exit_code, 0);
  // The stub's echo reads the "\\0001" of the folder as an escape: the
  // command line is compared up to it.
  std::vector<std::string> log = harness::stub_log(sb);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].substr(0, 30), ("VXM39426 x " + params("0001", 1)).substr(0, 30));
  // No work file was laid, so the program must have created one before it handed over to the
  // writer.
  EXPECT_TRUE(fs::exists(work_path(sb, 1)));
}

TEST(D394Entry, vde39425_FinishStartsTheWriterOfThePeriod) {
  struct Case {
    int month, year;
    const char* writer;
  } const cases[] = {{8, 2025, "VXM39425"}, {12, 2025, "VXM39425"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    Sandbox sb;
    // August and December are the first and the last month of the layout taken here. The year is
    // passed on as well, so that the unit's files carry the names of 2025.
    lay_unit(sb, "0001", {}, c.year >= 2025 && c.month >= 8 ? decl_aug_dec_2025 : decl_2024_jul_2025, c.year);
    fs::path dir = harness::lay_programs(sb, "vde39425", {"VXM39425"});
    harness::Run r = sb.run(dir / "vde39425", {"x", params("0001", c.month, c.year)}, "XM");
    EXPECT_EQ(r.exit_code, 0);
    std::vector<std::string> log = harness::stub_log(sb);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, 30), (std::string(c.writer) + " x " + params("0001", c.month, c.year)).substr(0, 30));
  }
}

// A converter stand-in that leaves the given records in MANX.MAN.
void lay_converter(Sandbox& sb, const fs::path& dir, const std::string& name, const std::string& records) {
  fs::path out = sb.root() / (name + ".out");
  harness::write_file(out, records);
  // MANX.MAN is named without a folder, so the copy lands in the directory the program runs the
  // converter in. The records are kept in a file of their own because they contain zero bytes,
  // which a shell script could not hold as text.
  harness::write_file(dir / name, "#!/bin/sh\ncp \"" + out.string() + "\" MANX.MAN\n");
  // The file has to be executable, or launching it would fail as it does for a missing converter.
  fs::permissions(dir / name, fs::perms::owner_all);
}

std::string converted(uint8_t kind, const std::string& series, uint32_t first, uint32_t second = 0) {
  // 19 bytes: the kind at 0, the series padded with blanks at 1 to 10, and two 32-bit numbers at
  // 11 and 15. These offsets are not aligned, hence the copies by memcpy. `series` may have at
  // most 10 characters; a longer one would make the padding length wrap round.
  std::string r(19, '\0');
  r[0] = static_cast<char>(kind);
  std::string s10 = series + std::string(10 - series.size(), ' ');
  r.replace(1, 10, s10);
  std::memcpy(&r[11], &first, 4);
  std::memcpy(&r[15], &second, 4);
  return r;
}

TEST(D394Entry, vde39426_ConverterImportsReplaceRangesAndLists) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::D394WorkValues v = december();
  // FS 3 is there to be replaced by the cancelled invoice of the import. FB 4 is in a list for
  // which the converter brings nothing, and it must stay.
  v.invoices = {{.code = "FS", .series = "A", .number = 3}, {.code = "FB", .series = "A", .number = 4}};
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, v);
  fs::path dir = harness::lay_programs(sb, "vde39426", {});
  lay_converter(sb, dir, "CNVFEL",
                converted(2, "A", 1, 50) + converted(1, "A", 100, 200) + converted(3, "A", 7) + converted(4, "A", 8));
  harness::Run r = sb.run(dir / "vde39426", {"x", params("0001", 1)}, "IY" + kEsc);
  EXPECT_EQ(r.exit_code, 0);
  auto all = read_work(work_path(sb, 1));
  auto ranges = with_code(all, d394::kRange);
  // The ranges "A" and "B" laid at the start are both gone; the two here are the converter's. Kind
  // 1 fills the allocated numbers and leaves the used ones at 0, kind 2 fills the used ones.
  ASSERT_EQ(ranges.size(), 2u);
  // The kind-1 range comes first within its series.
  EXPECT_EQ(by_value(d394::as<d394_range_record>(ranges[0]).allocated_from), 100u);
  EXPECT_EQ(by_value(d394::as<d394_range_record>(ranges[0]).used_from), 0u);
  EXPECT_EQ(by_value(d394::as<d394_range_record>(ranges[1]).used_to), 50u);
  auto red = with_code(all, d394::kRed), cancelled = with_code(all, d394::kCancelled);
  ASSERT_EQ(red.size(), 1u);
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(by_value(d394::as<d394_invoice_record>(red[0]).number), 7u);
  EXPECT_EQ(by_value(d394::as<d394_invoice_record>(cancelled[0]).number), 8u);
  EXPECT_EQ(with_code(all, d394::kForBeneficiary).size(), 1u);
  // The converter's output is removed once read, so that a later import cannot take old records
  // for new ones.
  EXPECT_FALSE(fs::exists(sb.work_dir() / "MANX.MAN"));

  // IX: every record goes to the section of the first one's kind.
  lay_converter(sb, dir, "CNV4", converted(2, "B", 11) + converted(1, "B", 12));
  r = sb.run(dir / "vde39426", {"x", params("0001", 1)}, "IX" + kEsc);
  all = read_work(work_path(sb, 1));
  // The first record is of kind 2, which means red invoices in this import though it meant a used
  // range in the one before. Both records go there and replace number 7, hence 2 and not 3. The
  // cancelled list is left alone and still has number 8, although the second record is of kind 1.
  EXPECT_EQ(with_code(all, d394::kRed).size(), 2u);
  EXPECT_EQ(with_code(all, d394::kCancelled).size(), 1u);
}

TEST(D394Entry, vde39426_MissingConverterChangesNothing) {
  Sandbox sb;
  lay_unit(sb, "0001");
  fs::path f = builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, december());
  std::string before = harness::read_file(f);
  fs::path dir = harness::lay_programs(sb, "vde39426", {});
  // Unlike an import without a transaction base, this failure does not end the program: the x
  // answers the message, the menu is back, and Esc leaves with exit code 0.
  harness::Run r = sb.run(dir / "vde39426", {"x", params("0001", 1)}, "IXx" + kEsc);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(shown(r, "Nu pot lansa CNV4."));
  EXPECT_EQ(harness::read_file(f), before);
}

TEST(D394Entry, vde39426_ActivitiesKeepOnlyThoseWithATotal) {
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::D394WorkValues v = december();
  auto old = d394::blank<d394_activity_record>(d394::kActivity);
  old.caen = 4520;
  old.services[0] = 50;
  v.records = {d394::record_of(old)};
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, v);
  // 1071: supplies 1000 with VAT 210 at 21 %, left with Esc from the VAT
  // cell; 4520 (declared before) removed with N, then declared again and
  // left with no total.
  harness::Run r = run(sb, "ADD1000\r210\r" + kEsc + harness::kDown() + "N" + "D" + kEsc + kEsc + kEsc);
  EXPECT_EQ(r.exit_code, 0);
  auto ad = with_code(read_work(work_path(sb, 1)), d394::kActivity);
  // Declaring 4520 again does not bring back the 50 it had before its removal. With no total it is
  // dropped on saving, and 1071 is the one activity left.
  ASSERT_EQ(ad.size(), 1u);
  auto a = d394::as<d394_activity_record>(ad[0]);
  EXPECT_EQ(by_value(a.caen), 1071u);
  EXPECT_EQ(by_value(a.supplies[0]), 1000.0);
  EXPECT_EQ(by_value(a.supplies[1]), 210.0);
  EXPECT_EQ(by_value(a.services[0]), 0.0);
}

// A screen row as columns: one code point a column.
std::u32string columns(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The first byte tells how many bytes the character has. The mask in the next line keeps its
    // payload bits: for "┌", bytes E2 94 8C, n is 3, the mask is 0F, and the result is 250C. The
    // text must be valid UTF-8; the loop below stops at the end of the string if a character is
    // cut short.
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += cp;
    i += static_cast<size_t>(n);
  }
  return out;
}

// The text of `width` columns from (x, y) of a traced screen.
std::string at(const harness::Screen& sc, int x, int y, size_t width) {
  std::u32string row = columns(sc.row(y));
  // Columns count from 1. A row may be shorter than the place asked for, so it is filled with
  // blanks first; otherwise substr would throw past the end, and a field expected to be blank
  // could not be compared.
  row.resize(std::max(row.size(), static_cast<size_t>(x - 1) + width), U' ');
  std::u32string part = row.substr(static_cast<size_t>(x - 1), width);
  std::string out;
  for (char32_t c : part) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes are the longest form written here, which covers code points up to FFFF and so
      // the frame characters of the screens.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Each screen where its layout puts its texts and fields: the screen read
// for the first key after `keys`, checked at (column, row).
TEST(D394Entry, vde39426_ScreensFollowTheirLayouts) {
  struct Place {
    int x, y;
    std::string text;
  };
  struct Case {
    const char* name;
    std::string keys;
    std::vector<Place> places;
  } const cases[] = {
      {"menu", "",
       {{1, 1, "┌"}, {80, 1, "┐"}, {1, 25, "└"}, {80, 25, "┘"}, {3, 2, "Functie sau END:"},
        {3, 4, "PA = Plaje de facturi ALOCATE in an"}, {3, 19, "RS = Unitati care aplica Regimul Special"},
        {48, 4, "IM = Import date din aplicatie"}, {48, 14, "IX = Import ANULATE/STERSE .xlsx"}}},
      {"PA", "PA",
       {{2, 4, "Nrc"}, {12, 4, "Seria"}, {2, 6, "  1"}, {12, 6, "A         "}, {23, 6, "         1"},
        {33, 6, "      1000"}, {58, 6, "         1"}, {69, 6, "       100"}, {2, 7, "  2"}, {33, 7, "        50"},
        {58, 7, "          "}, {46, 5, "luna 1/2026"}}},
      {"DF", "DF",
       {{3, 4, "Nrc"}, {24, 4, "Cod fiscal"}, {2, 6, "   1"}, {13, 6, "F"}, {16, 6, "1"}, {19, 6, "1"}, {21, 6, "21"},
        {24, 6, "20000005     "}, {38, 6, "   1"}, {43, 6, "      1000"}, {55, 6, "       210"}, {70, 6, "FURNIZOR U"}}},
      {"DR", "DR",
       {{2, 8, "Achizitii parcuri eoliene"}, {39, 5, "Da/NU functie de TVA"}, {45, 6, "21"}, {75, 6, "TxI"}, {45, 8, "**"}, {40, 13, "**"},
        {45, 13, "  "}, {75, 18, "  "}, {75, 19, "**"}}},
      {"VM", "VM",
       {{2, 4, "Luna:"}, {8, 4, "01/2026"}, {16, 4, "Nr.case marcat FOLOSITE:"}, {44, 4, "Nr.bonuri case marcat emise:"},
        {72, 4, "        "}, {2, 9, "Cota 21 %"}, {2, 15, "Cota  9 %"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_unit(sb, "0001");
    builders::D394WorkValues v = december();
    v.partner_lines = {{.side = 1, .partner_type = 1, .vat_rate = 21, .fiscal_code = 20000005, .name = "FURNIZOR UNU SRL",
                        .invoice_count = 1, .base = 1000, .vat = 210}};
    builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, v);
    // Three Escs are enough to leave from the deepest screen of the cases. The screens they
    // produce lie behind the one that is checked.
    harness::Run r = run(sb, c.keys + kEsc + kEsc + kEsc);
    ASSERT_GT(r.screens.size(), c.keys.size());
    // There is one screen for each key awaited, and screen 0 is the menu before the first key.
    // After the two keys of "PA" the editor is therefore screen 2. This holds while `keys` has one
    // byte per key.
    const harness::Screen& sc = r.screens[c.keys.size()];
    // The width is taken in columns and not in bytes: "┌" is three bytes long but fills one
    // column.
    for (const Place& p : c.places)
      EXPECT_EQ(at(sc, p.x, p.y, columns(p.text).size()), p.text) << p.x << "," << p.y << "\n" << sc.text();
  }
}

// The section grids driven with keys: what each stores in its record. A
// refused value (a count past 16 bits, a value of 0 after a count) beeps
// and keeps the cell; a cell the form does not offer is set to 0 and
// passed over.
TEST(D394Entry, vde39426_SectionGridsStoreWhatIsTyped) {
  using Records = std::vector<d394_work_record>;
  // Also checks how many records carry the code. When there is none it returns a zeroed record, so
  // the checks that follow fail with a message instead of reading past the end of an empty vector.
  auto first = [](const Records& all, const char* code, size_t want_count = 1) {
    Records v = with_code(all, code);
    EXPECT_EQ(v.size(), want_count) << code;
    return v.empty() ? d394_work_record{} : v[0];
  };
  auto rights_before = [] {
    auto r = d394::blank<d394_rights_record>(d394::kRights);
    r.flags[1][0] = 1;   // N after a refused X clears it
    r.flags[2][0] = 1;   // so does a blank
    r.flags[5][0] = 1;   // no field of the form: zeroed when passed
    r.flags[15][0] = 1;  // not reached: kept
    return d394::record_of(r);
  };
  auto collection_before = [] {
    auto r = d394::blank<d394_collection_record>(d394::kOnCollection);
    r.vat[4][2] = 7;  // the unit is not on VAT on collection
    return d394::record_of(r);
  };
  // `before` is laid in the work file next to the two ranges, `keys` ends with the Esc that leaves
  // the section, and `check` gets the records of the saved file.
  struct Case {
    const char* name;
    Records before;
    std::string keys;
    std::function<void(const Records&)> check;
  } const cases[] = {
      {"AN", {},
       // 70000 does not fit the count; 3 documents, 0 refused, 1500; the
       // next kind left at 0 (its value passed over); 2 documents of 40.
       "AN70000\r3\r0\r1500\r\r2\r40\r" + kEsc,
       [&](const Records& all) {
         auto r = d394::as<d394_goods_record>(first(all, d394::kGoodsByDocument));
         EXPECT_EQ(by_value(r.cells[0][0].count), 3);
         EXPECT_EQ(by_value(r.cells[0][0].value), 1500u);
         EXPECT_EQ(by_value(r.cells[0][1].count), 0);
         EXPECT_EQ(by_value(r.cells[0][1].value), 0u);
         EXPECT_EQ(by_value(r.cells[0][2].count), 2);
         EXPECT_EQ(by_value(r.cells[0][2].value), 40u);
       }},
      {"LS", {},
       "LS2\r300\r\r4\r70\r" + kEsc,
       [&](const Records& all) {
         // A row has two cells here: after 2 and 300 a single Enter leaves the second count at 0,
         // and the 4 already belongs to row 1.
         auto r = d394::as<d394_simplified_record>(first(all, d394::kSimplified));
         EXPECT_EQ(by_value(r.supplies[0][0].count), 2);
         EXPECT_EQ(by_value(r.supplies[0][0].value), 300u);
         EXPECT_EQ(by_value(r.supplies[0][1].count), 0);
         EXPECT_EQ(by_value(r.supplies[1][0].count), 4);
         EXPECT_EQ(by_value(r.supplies[1][0].value), 70u);
       }},
      {"AS then LS: one record for both", {},
       "AS\r\r5\r900\r" + kEsc + "LS2\r300\r" + kEsc,
       [&](const Records& all) {
         // The purchases go at least three cells wide, since two Enters lead to index 2 of the
         // same row. The Esc after them returns to the menu, and the supplies typed next must join
         // the same record without clearing the purchases.
         auto r = d394::as<d394_simplified_record>(first(all, d394::kSimplified));
         EXPECT_EQ(by_value(r.purchases[0][0].count), 0);
         EXPECT_EQ(by_value(r.purchases[0][2].count), 5);
         EXPECT_EQ(by_value(r.purchases[0][2].value), 900u);
         EXPECT_EQ(by_value(r.supplies[0][0].count), 2);
         EXPECT_EQ(by_value(r.supplies[0][0].value), 300u);
       }},
      {"DR", {rights_before()},
       // Rows 1-5 offer the yes/no cell only, row 6 the rates; X beeps.
       "DRDXN D\rD" + kEsc,
       [&](const Records& all) {
         // The keys in turn: D sets row 0; X is refused and N clears row 1; the blank clears row
         // 2; D sets row 3; Enter passes row 4. Row 5 has no yes/no cell, so the last D falls on
         // its first rate, index 1.
         auto r = d394::as<d394_rights_record>(first(all, d394::kRights));
         EXPECT_EQ(by_value(r.flags[0][0]), 1);
         EXPECT_EQ(by_value(r.flags[1][0]), 0);
         EXPECT_EQ(by_value(r.flags[2][0]), 0);
         EXPECT_EQ(by_value(r.flags[3][0]), 1);
         EXPECT_EQ(by_value(r.flags[5][0]), 0);
         EXPECT_EQ(by_value(r.flags[5][1]), 1);
         EXPECT_EQ(by_value(r.flags[15][0]), 1);
       }},
      {"TV", {collection_before()},
       // Columns 2 and 3 are not offered: 1000, then -250 at 11 %.
       "TV1000\r250-\r" + kEsc,
       [&](const Records& all) {
         auto r = d394::as<d394_collection_record>(first(all, d394::kOnCollection));
         // Enter after 1000 goes straight to the next rate, as the columns between are not
         // offered. The 7 laid in row 4 is cleared although the typing ends long before that row.
         EXPECT_EQ(by_value(r.vat[0][0]), 1000.0);
         EXPECT_EQ(by_value(r.vat[1][0]), -250.0);
         EXPECT_EQ(by_value(r.vat[4][2]), 0.0);
       }},
      {"RS", {},
       "RS1000\r800\r200\r38\r500-\r" + kEsc,
       [&](const Records& all) {
         auto r = d394::as<d394_schemes_record>(first(all, d394::kSpecialSchemes));
         const double want[4] = {1000, 800, 200, 38};
         for (int c = 0; c < 4; ++c) EXPECT_EQ(by_value(r.rows[0][c]), want[c]);
         // Four amounts fill the first row, and the fifth, typed as "500-", starts the second. The
         // cell after it was not filled and stays at 0.
         EXPECT_EQ(by_value(r.rows[1][0]), -500.0);
         EXPECT_EQ(by_value(r.rows[1][1]), 0.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_unit(sb, "0001");
    builders::D394WorkValues v = december();
    v.records = c.before;
    builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, v);
    // The case's own last Esc returns to the menu; the one added here leaves the program.
    harness::Run r = run(sb, c.keys + kEsc);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    Records all = read_work(work_path(sb, 1));
    // Saving a section rewrites the file, and the ranges of the other section must come through
    // it.
    EXPECT_EQ(with_code(all, d394::kRange).size(), 2u);
    c.check(all);
  }
}

}  // namespace
