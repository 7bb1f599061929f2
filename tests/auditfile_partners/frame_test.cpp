// The partner-section frame end to end, through a probe program whose
// section is one line per document: the repairs written back into the
// ledgers (and a second run that finds nothing to repair), the range
// prompts, the walk that leaves out what it cannot write, a listing
// stopped at its first page, and the start-up's refusals, which leave the
// D406 file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/auditfile_partners/partner_unit.h"

namespace {

using namespace partners_test;
using builders::LineValues;

// The probe runs from <root>/suite/bin/, so that its register folder is
// <root>/GLX70/bin/.
harness::Run run_probe(Sandbox& sb, const std::string& edition, int month, int year, const std::string& keys) {
  // The frame finds its register folder from the place the program runs at, so the probe is copied
  // into the sandbox and not started from the test build folder. A test may run it twice in one
  // sandbox: the copy is made at the first run only, because copy_file fails on a target that
  // already exists. The edition goes first among the arguments, the parameter string second, as
  // the probe's main expects.
  fs::path bin = sb.root() / "suite" / "bin";
  fs::create_directories(bin);
  fs::path probe = bin / "frame_probe";
  if (!fs::exists(probe)) fs::copy_file(harness::testbin_dir() / "frame_probe", probe);
  return sb.run(probe, {edition, params(month, year)}, keys);
}

// Must stay in step with the folder run_probe copies the probe to: from suite/bin the register is
// looked for in GLX70/bin under the same root.
fs::path register_file(Sandbox& sb) { return sb.root() / "GLX70" / "bin" / "TVAI.FFF"; }

// Enter at both range prompts, Enter at the first page prompt.
const std::string kAll = "\r\r\r";

// Repeats the format string of ProbeWriter::document, so a change to one needs the same change
// here. The probe passes the name through escape_field with 8; the names these tests expect are at
// most eight characters long and hold nothing XML would escape, so they are compared as typed.
std::string d_line(unsigned p, unsigned t, unsigned long n, unsigned l, const std::string& name) {
  return "<D p='" + std::to_string(p) + "' t='" + std::to_string(t) + "' n='" + std::to_string(n) + "' l='" +
         std::to_string(l) + "' name='" + name + "'/>";
}

// Adds the first and the last line to the documents' lines. Three documents therefore make five
// lines, the number that tests counting lines look for.
std::vector<std::string> probe_section(const std::vector<std::string>& docs) {
  std::vector<std::string> all = {"<Begin/>"};
  all.insert(all.end(), docs.begin(), docs.end());
  all.push_back("<End/>");
  return all;
}

// ---- supplier side ----

struct SupplierLedger {
  // The "RO" before the code is dropped when the D406 folder is named: the file of this unit lies
  // in xml/12345674.
  builders::SupplierHeaderValues header{.unit_name = "A SI B SRL", .fiscal_code = "RO12345674"};
  std::vector<builders::SupplierValues> suppliers;
  std::vector<LineValues> lines;
  // Names only the documents file; the header and the master are named by the year alone. It may
  // differ from the month the program is started for, as in the test of a quarter's first month.
  int month = 3;
  int year = 2026;
};

// Lays the four files of a supplier ledger, which is also the number the ordinals test counts
// afterwards. The D406 file is not among them: a test lays it itself, or leaves it out to see the
// refusal. Records go to disk in the order of the vectors, so a test sets the file order by the
// order in which it adds them.
void lay(Sandbox& sb, const SupplierLedger& l) {
  fs::path dir = suppliers_dir(sb);
  put(dir, name(nume_ANTE_furnizori, l.year), builders::bytes_of(builders::make(l.header)));
  put(dir, name(nume_DS_furnizori, l.year), "");
  std::vector<supplier_record> fr;
  for (const auto& s : l.suppliers) fr.push_back(builders::make(s));
  put(dir, name(nume_FR, l.year), builders::bytes_of(fr));
  std::vector<supplier_document> ff;
  for (const auto& d : l.lines) ff.push_back(builders::supplier_line(d));
  put(dir, name(nume_FF, l.year, l.month), builders::bytes_of(ff));
}

// A ledger with nothing to repair: the ordinals are set and run with the names' file order, and
// each supplier has one document whose lines start from 1. A test changes one thing in it, so what
// the run then does differently comes from that change. The type is left out and comes out as 1 in
// the expected lines.
SupplierLedger three_suppliers() {
  SupplierLedger l;
  l.suppliers = {{.code = 1, .name = "UNU SRL", .ordinal = 1},
                 {.code = 2, .name = "DOI SRL", .ordinal = 2},
                 {.code = 3, .name = "TREI SRL", .ordinal = 3}};
  l.lines = {{.partner = 1, .number = 10, .line = 1},
             {.partner = 2, .number = 20, .line = 1},
             {.partner = 3, .number = 30, .line = 1}};
  return l;
}

TEST(PartnerFrame, WritesItsSectionForEveryDocumentInOrder) {
  Sandbox sb;
  SupplierLedger l = three_suppliers();
  // Added at the end of the file, yet expected among supplier 1's documents, before supplier 2:
  // the walk goes by partner and not by file order. Number 5 comes after number 10, so the number
  // alone does not decide the order within a partner either.
  l.lines.push_back({.partner = 1, .type = 3, .number = 5, .line = 1});
  l.lines.push_back({.partner = 1, .type = 2, .number = 6, .line = 1});  // a type the journal does not take
  lay(sb, l);
  lay_d406(sb, 3, 2026);
  harness::Run r = run_probe(sb, "S", 3, 2026, kAll);
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shows(r, "De la   furnizor:"));
  EXPECT_TRUE(shows(r, "Pana la   furnizor:"));
  EXPECT_TRUE(shows(r, "S-a adaugat proba"));
  EXPECT_TRUE(shows(r, "in fisierul C:\\xml\\12345674\\406_0326.xml"));
  EXPECT_FALSE(shows(r, "SFARSIT PROGRAM"));  // the piece ends without a key
  EXPECT_EQ(appended(sb, 3, 2026), probe_section({
                                       d_line(1, 1, 10, 1, "UNU SRL"),
                                       d_line(1, 3, 5, 1, "UNU SRL"),
                                       d_line(2, 1, 20, 1, "DOI SRL"),
                                       d_line(3, 1, 30, 1, "TREI SRL"),
                                   }));
  // The listing went to the viewer's file.
  std::string listing = harness::read_file(sb.work_dir() / "L.LST");
  // Only a name and the total are looked for, so the listing's layout can change without touching
  // this test.
  EXPECT_NE(listing.find("UNU SRL"), std::string::npos);
  EXPECT_NE(listing.find("TOTAL"), std::string::npos);
}

// A supplier without an ordinal renumbers every supplier by name, in
// memory: of two records of one code the one first by name is the
// supplier (letter case ignored, equal names in file order); the ledger
// is never written.
TEST(PartnerFrame, OrdinalsAreRepairedInMemoryAndTheLedgerKept) {
  Sandbox sb;
  SupplierLedger l;
  // The zero ordinal of ZETA sets off the renumbering. By name with case ignored the order is
  // alfa, beta SRL, ZETA, so code 2 is alfa although ZETA comes first in the file. A plain byte
  // comparison would put ZETA ahead, since capital letters sort before small ones, and the
  // document would carry the wrong name. The record of code 0 is an empty one and gives no line.
  l.suppliers = {{.code = 1, .name = "beta SRL", .ordinal = 5},
                 {.code = 2, .name = "ZETA", .ordinal = 0},
                 {.code = 0, .name = "", .ordinal = 0},
                 {.code = 2, .name = "alfa", .ordinal = 2}};
  l.lines = {{.partner = 1, .number = 1, .line = 1}, {.partner = 2, .number = 2, .line = 1}};
  lay(sb, l);
  lay_d406(sb, 3, 2026);
  fs::path fr = suppliers_dir(sb) / name(nume_FR, 2026);
  // Taken before the run, so that the comparison afterwards shows a write of any kind, even one
  // that only filled in the ordinals.
  const std::string before = harness::read_file(fr);
  ASSERT_EQ(run_probe(sb, "S", 3, 2026, kAll).exit_code, 0);
  EXPECT_EQ(appended(sb, 3, 2026), probe_section({d_line(1, 1, 1, 1, "beta SRL"), d_line(2, 1, 2, 1, "alfa")}));
  EXPECT_EQ(harness::read_file(fr), before);
  // Header, DS file, master and documents file: the four that lay wrote. A fifth would be a
  // working copy the program left behind.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(suppliers_dir(sb)), {}).size(), 4u);  // no file left over
}

TEST(PartnerFrame, DocumentsNumberedFromZeroAreRenumberedFromOne) {
  Sandbox sb;
  SupplierLedger l = three_suppliers();
  l.lines = {
      {.partner = 1, .number = 10, .line = 2}, {.partner = 1, .number = 10, .line = 0},
      {.partner = 1, .number = 10, .line = 1}, {.partner = 1, .number = 11, .line = 1},
      {.partner = 1, .number = 11, .line = 2}, {.partner = 2, .number = 12, .line = 256},  // counts as line 0
  };
  lay(sb, l);
  lay_d406(sb, 3, 2026);
  ASSERT_EQ(run_probe(sb, "S", 3, 2026, kAll).exit_code, 0);
  // Renumbered in memory; the ledger's file as it was.
  std::vector<supplier_document> want;
  // Built from the lines as laid, zeros included, and not from the renumbered ones: the repair
  // must not reach the disk.
  for (LineValues v : l.lines) want.push_back(builders::supplier_line(v));
  fs::path ff = suppliers_dir(sb) / name(nume_FF, 2026, 3);
  EXPECT_EQ(harness::read_file(ff), builders::bytes_of(want));
  EXPECT_EQ(appended(sb, 3, 2026), probe_section({
                                       d_line(1, 1, 10, 1, "UNU SRL"),
                                       d_line(1, 1, 10, 2, "UNU SRL"),
                                       d_line(1, 1, 10, 3, "UNU SRL"),
                                       d_line(1, 1, 11, 1, "UNU SRL"),
                                       d_line(1, 1, 11, 2, "UNU SRL"),
                                       d_line(2, 1, 12, 257, "DOI SRL"),
                                   }));
  // The second run has the same zeros to repair, since the first left them in the file. The time
  // is compared besides the bytes because rewriting the file with equal contents would pass the
  // comparison of bytes alone. The D406 file is laid again first, as the first run has added its
  // section to it.
  auto before = fs::last_write_time(ff);
  lay_d406(sb, 3, 2026);
  ASSERT_EQ(run_probe(sb, "S", 3, 2026, kAll).exit_code, 0);
  EXPECT_EQ(harness::read_file(ff), builders::bytes_of(want));
  EXPECT_EQ(fs::last_write_time(ff), before);
}

TEST(PartnerFrame, TheRangeChoosesTheSuppliersAndRefusesWhatNoCodeCanBe) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<unsigned> written;
  };
  // Each accepted bound takes one entry, a refused one is asked again, and the last Enter answers
  // the page prompt. In the third case 0 and 65537 are refused, 2 becomes the lower bound and
  // Enter leaves the upper one open. Cut to 16 bits, 65537 would be 1: the 2 after it would then
  // be read as the upper bound and suppliers 1 and 2 written, which the expected 2 and 3 rule out.
  const Case cases[] = {
      {"Enter, Enter: every supplier", "\r\r\r", {1, 2, 3}},
      {"2 to 3", "2\r3\r\r", {2, 3}},
      {"0 and 65537 refused, then 2 to the end", "0\r65537\r" "2\r\r\r", {2, 3}},
      {"65535 refused as the lower bound", "65535\r" "3\r\r\r", {3}},
      {"an upper bound below the lower refused", "2\r1\r65535\r" "\r\r", {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay(sb, three_suppliers());
    lay_d406(sb, 3, 2026);
    harness::Run r = run_probe(sb, "S", 3, 2026, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    std::vector<unsigned> written;
    // The prefix is six characters long, so the code starts at position 6 and stoul stops at the
    // closing quote. The first and the last line of the section do not match it and are passed
    // over.
    for (const std::string& line : appended(sb, 3, 2026))
      if (line.rfind("<D p='", 0) == 0) written.push_back(static_cast<unsigned>(std::stoul(line.substr(6))));
    EXPECT_EQ(written, c.written);
  }
}

// A refused bound says on the status line which codes the prompt takes.
TEST(PartnerFrame, ARefusedBoundSaysWhichCodesItTakes) {
  const struct {
    const char* what;
    std::string keys;
    const char* why;
  } cases[] = {
      {"0 as the lower bound", "0\r", "Tastati un numar de la 1 la 65534."},
      {"an upper bound below the lower", "2\r1\r", "Tastati un numar de la 2 la 65534."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay(sb, three_suppliers());
    lay_d406(sb, 3, 2026);
    const std::string before = harness::read_file(d406_file(sb, 3, 2026));
    harness::Run r = run_probe(sb, "S", 3, 2026, c.keys);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_TRUE(harness::noted(r, c.why)) << r.last().text();
    EXPECT_EQ(harness::read_file(d406_file(sb, 3, 2026)), before);
  }
}

TEST(PartnerFrame, ADocumentOfAnUnknownSupplierStopsThePieceBeforeTheFile) {
  Sandbox sb;
  SupplierLedger l = three_suppliers();
  // The order of these changes matters: index 1 is supplier 2 only until the first record is
  // erased. The ledger then has suppliers 2 and 3 and documents of partners 1, 2, 2, 3 and 9.
  // Partners 1 and 9 are both missing from the master; the message is expected to name the first
  // of them, by type and number, as 1/10.
  l.suppliers[1].category = 3;  // left out of the audit file
  l.lines.insert(l.lines.begin() + 1, {.partner = 2, .number = 77, .line = 1});
  l.lines.push_back({.partner = 9, .number = 99, .line = 1});
  l.suppliers.erase(l.suppliers.begin());  // supplier 1 is no longer in the master
  lay(sb, l);
  lay_d406(sb, 3, 2026);
  harness::Run r = run_probe(sb, "S", 3, 2026, kAll);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(shows(r, "Furnizorul 1 lipseste din fisier: documentul 1/10 nu se poate scrie."));
  // Documents of a known supplier follow the missing one, and still no part of the section is
  // there: the check is over before the first line is written.
  EXPECT_EQ(harness::read_file(d406_file(sb, 3, 2026)), earlier_pieces(sb, 3, 2026));
}

TEST(PartnerFrame, StoppingTheListingNeverCutsTheSection) {
  Sandbox sb;
  lay(sb, three_suppliers());
  lay_d406(sb, 3, 2026);
  // Two Enters accept the whole range and x stops the listing at its first page prompt. The
  // section must still hold all three documents, or the audit file would depend on how far someone
  // read the listing.
  harness::Run r = run_probe(sb, "S", 3, 2026, "\r\rx");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_EQ(appended(sb, 3, 2026), probe_section({
                                       d_line(1, 1, 10, 1, "UNU SRL"),
                                       d_line(2, 1, 20, 1, "DOI SRL"),
                                       d_line(3, 1, 30, 1, "TREI SRL"),
                                   }));
}

TEST(PartnerFrame, AMonthWithNothingToListStillWritesTheSectionsFrame) {
  Sandbox sb;
  SupplierLedger l = three_suppliers();
  // The file does have a line, but of type 2, which the journal edition leaves out. That differs
  // from a customer file holding only empty slots, where the program ends before the prompts and
  // adds nothing. Here the range is asked, the k answers the message, and the first and last lines
  // are written with nothing between them.
  l.lines = {{.partner = 1, .type = 2, .number = 1}};
  lay(sb, l);
  lay_d406(sb, 3, 2026);
  harness::Run r = run_probe(sb, "S", 3, 2026, "\r\rk");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shows(r, "Nu e nimic de listat."));
  EXPECT_EQ(appended(sb, 3, 2026), probe_section({}));
}

// The first-month program of a quarter started for a month that ends no
// quarter looks for a documents file named with "ll".
TEST(PartnerFrame, TheQuartersFirstMonthNeedsAMonthThatEndsAQuarter) {
  Sandbox sb;
  SupplierLedger l = three_suppliers();
  // February is what two months before April would give, so a program that only subtracted 2 would
  // find this file and run. April ends no quarter, and the piece must stop instead.
  l.month = 2;
  lay(sb, l);
  lay_d406(sb, 4, 2026);
  harness::Run r = run_probe(sb, "Q", 4, 2026, kAll);
  EXPECT_TRUE(shows(r, "Fisier C:\\SPL5\\DEMO\\26FFDEMO.Fll absent.")) << r.last().text();
  EXPECT_EQ(harness::read_file(d406_file(sb, 4, 2026)), earlier_pieces(sb, 4, 2026));

  // The same ledger with a month that fits: June ends a quarter, its first month is 6 - 2 = 4, and
  // the documents are laid for April. A fresh sandbox keeps the files of the refused run out of
  // the way. Five lines are the three documents and the section's first and last.
  Sandbox sb2;
  l.month = 4;
  lay(sb2, l);
  lay_d406(sb2, 6, 2026);
  harness::Run r2 = run_probe(sb2, "Q", 6, 2026, kAll);
  ASSERT_EQ(r2.exit_code, 0) << r2.last().text();
  EXPECT_EQ(appended(sb2, 6, 2026).size(), 5u);
}

TEST(PartnerFrame, StartUpRefusalsLeaveTheD406FileAsItWas) {
  struct Case {
    const char* what;
    void (*spoil)(SupplierLedger&);
    int year;
    std::string message;
  };
  // Each case spoils one field of a ledger that would otherwise run. For the check digit of
  // 12345674, the first seven digits weighted 3, 2, 1, 7, 5, 3, 2 add up to 95, and 950 modulo 11
  // is 4; a final 5 is therefore wrong. Eleven digits are too many for a company's code and too
  // few for a personal one of thirteen.
  const Case cases[] = {
      {"no payments paired with documents from 2013",
       [](SupplierLedger& l) { l.header.pairing_flags_a = 0; }, 2026, "Din 2013 doar imperechere punctuala !"},
      {"no fiscal code", [](SupplierLedger& l) { l.header.fiscal_code = "RO"; }, 2026, "Cod fiscal absent."},
      {"a wrong check digit", [](SupplierLedger& l) { l.header.fiscal_code = "RO12345675"; }, 2026,
       "Cod fiscal eronat."},
      {"a wrong personal code", [](SupplierLedger& l) { l.header.fiscal_code = "1800101221145"; }, 2026,
       "Cod fiscal eronat."},
      {"eleven digits", [](SupplierLedger& l) { l.header.fiscal_code = "12345678901"; }, 2026,
       "Cod fiscal eronat."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    SupplierLedger l = three_suppliers();
    // The year goes into the ledger's file names, the D406 file's name and the parameter string,
    // so all three take it from the case.
    l.year = c.year;
    c.spoil(l);
    lay(sb, l);
    lay_d406(sb, 3, c.year);
    // One key is enough, for the message: the refusal comes before the range prompts.
    harness::Run r = run_probe(sb, "S", 3, c.year, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find(c.message), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(d406_file(sb, 3, c.year)), earlier_pieces(sb, 3, c.year));
  }
}

TEST(PartnerFrame, TheCurrencyFilesAreReadWhenTheLedgerKeepsCurrencies) {
  struct Case {
    const char* what;
    bool currencies, valu, curs;
    size_t curs_size;
    std::string message;  // empty: the piece runs
  };
  // The rates are asked for only when the header says currencies are kept and the currency file is
  // there, so the second case runs with both files missing and the third stops. A rates file of
  // 1491 bytes is accepted and one a byte shorter is called corrupt, which shows that the size is
  // checked and not just the file's presence. In the last case the header's answer alone is enough
  // to skip the rates.
  const Case cases[] = {
      {"currencies kept, both files", true, true, true, 1491, ""},
      {"currencies kept, no currency file", true, false, false, 0, ""},
      {"currencies kept, no exchange rates", true, true, false, 0, "Fisier C:\\SPL5\\DEMO\\CURSDEMO.BAL absent."},
      {"currencies kept, rates of a part record", true, true, true, 1490, "Fisier CURSDEMO.BAL corupt."},
      {"currencies not kept", false, true, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    SupplierLedger l = three_suppliers();
    l.header.currencies_used = c.currencies ? 1 : 0;
    lay(sb, l);
    if (c.valu) put(suppliers_dir(sb), "VALUDEMO.BAL", std::string(28, '\x01'));
    if (c.curs) put(suppliers_dir(sb), "CURSDEMO.BAL", std::string(c.curs_size, '\0'));
    lay_d406(sb, 3, 2026);
    // A piece that runs needs the two range answers and the page key; one that is refused needs a
    // single key for its message.
    harness::Run r = run_probe(sb, "S", 3, 2026, c.message.empty() ? kAll : "k");
    EXPECT_EQ(r.exit_code, c.message.empty() ? 0 : 1) << r.last().text();
    if (c.message.empty()) {
      EXPECT_EQ(appended(sb, 3, 2026).size(), 5u);
    } else {
      EXPECT_NE(r.last().text().find(c.message), std::string::npos) << r.last().text();
      EXPECT_EQ(harness::read_file(d406_file(sb, 3, 2026)), earlier_pieces(sb, 3, 2026));
    }
  }
}

TEST(PartnerFrame, TheLedgerHeaderMustBeExactlyOneRecord) {
  // One byte less and one byte more than 151. Resizing cuts the end or adds a zero byte and leaves
  // the fields before it alone, so only the length can be what is refused.
  for (size_t size : {150u, 152u}) {
    SCOPED_TRACE(size);
    Sandbox sb;
    lay(sb, three_suppliers());
    fs::resize_file(suppliers_dir(sb) / name(nume_ANTE_furnizori, 2026), size);
    lay_d406(sb, 3, 2026);
    harness::Run r = run_probe(sb, "S", 3, 2026, "k");
    EXPECT_NE(r.last().text().find("Fisier ANTEDEMO.HHH corupt."), std::string::npos) << r.last().text();
    EXPECT_EQ(harness::read_file(d406_file(sb, 3, 2026)), earlier_pieces(sb, 3, 2026));
  }
}

TEST(PartnerFrame, PairingIsNotAskedOfA2012LedgerAndAPersonalCodeNamesTheFolder) {
  Sandbox sb;
  SupplierLedger l = three_suppliers();
  // The cleared pairing flags are the ones that stop a 2026 ledger in the refusals test; one year
  // before 2013 they must pass.
  l.year = 2012;
  l.header.pairing_flags_a = 0;
  l.header.fiscal_code = "1800101221144";
  lay(sb, l);
  // The D406 file is laid by hand here because its folder carries the thirteen-digit code instead
  // of 12345674. The result is measured against the earlier text: three documents and two frame
  // lines make five more.
  harness::D406Unit unit;
  unit.fiscal_code = "1800101221144";
  unit.month = 3;
  unit.year = 2012;
  const fs::path file = sb.drive('C') / "xml" / "1800101221144" / "406_0312.xml";
  const std::string earlier = harness::write_d406_before(file, "frame_probe", unit);
  harness::Run r = run_probe(sb, "S", 3, 2012, kAll);
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_EQ(split_lines(harness::read_file(file)).size(), split_lines(earlier).size() + 5u);
}

TEST(PartnerFrame, WithoutTheD406FileThePieceStopsAndWritesNothing) {
  Sandbox sb;
  lay(sb, three_suppliers());
  // No D406 file is laid, so there is nothing to append to. The program must name the missing file
  // and not create one: a file begun here would lack the parts that earlier pieces write.
  harness::Run r = run_probe(sb, "S", 3, 2026, kAll + "k");
  EXPECT_TRUE(shows(r, "Fisier C:\\xml\\12345674\\406_0326.xml absent.")) << r.last().text();
  EXPECT_FALSE(fs::exists(d406_file(sb, 3, 2026)));
}

// ---- customer side ----

struct CustomerLedger {
  builders::CustomerHeaderValues header{.fiscal_code = "12345674"};
  std::vector<builders::CustomerValues> customers;
  std::vector<LineValues> lines;
  // Has to match the edition the probe is started with: C reads nume_CF and G reads nume_CG.
  const char* invoices = nume_CF;
};

// The customer counterpart of the supplier lay, with the year 2026 and month 3 fixed, so these
// tests start the probe for March 2026. Both kinds of invoice file are laid from the same record
// type; only the name differs.
void lay(Sandbox& sb, const CustomerLedger& l) {
  fs::path dir = customers_dir(sb);
  put(dir, name(nume_ANTE_clienti, 2026), builders::bytes_of(builders::make(l.header)));
  put(dir, name(nume_DS_clienti, 2026), "");
  std::vector<customer_record> cl;
  for (const auto& c : l.customers) cl.push_back(builders::make(c));
  put(dir, name(nume_CL, 2026), builders::bytes_of(cl));
  std::vector<customer_invoice> cf;
  for (const auto& d : l.lines) cf.push_back(builders::invoice_line(d));
  put(dir, name(l.invoices, 2026, 3), builders::bytes_of(cf));
}

CustomerLedger three_customers() {
  CustomerLedger l;
  // Ranks are set, days exist and each line has a number, so nothing here is repaired or refused
  // until a test changes it.
  l.customers = {{.code = 1, .name = "UNU SRL", .name_rank = 1},
                 {.code = 2, .name = "DOI SRL", .name_rank = 2},
                 {.code = 3, .name = "TREI SRL", .name_rank = 3}};
  l.lines = {{.partner = 1, .number = 10, .day = 15, .line = 1},
             {.partner = 2, .number = 20, .day = 15, .line = 1},
             {.partner = 3, .number = 30, .day = 15, .line = 1}};
  return l;
}

// The ranks and the VAT-on-collection markers are repaired in memory, the
// ledger never written; a number past 999,999,999 is written as it stands.
TEST(PartnerFrameCustomers, RanksAndMarkersAreRepairedInMemoryAndLargeNumbersWritten) {
  Sandbox sb;
  CustomerLedger l = three_customers();
  // A rank of 0 makes the program rank all customers again by name. ALFA SRL then comes before DOI
  // SRL, so code 2 is written as ALFA SRL even though DOI SRL stands first in the file.
  l.customers[0].name_rank = 0;
  l.customers.push_back({.code = 2, .name = "ALFA SRL", .name_rank = 4});  // code 2 again, first by name
  l.lines = {
      {.partner = 1, .number = 10, .day = 15, .line = 1, .vat_on_collection = 1},  // a day of the unit's own
      {.partner = 2, .number = 999999999, .day = 31, .line = 1},
      {.partner = 2, .number = 1000000000, .day = 1, .line = 1},
      {.partner = 3, .number = 2026000001, .day = 1, .line = 1},
      {.partner = 0, .type = 10, .number = 0, .day = 40, .line = 1},  // an empty slot
  };
  lay(sb, l);
  // The register knows the unit by its code without "RO" and holds 15.03.2026, the day of the
  // first invoice. It must be in place before the run, in the folder run_probe's layout leads to.
  harness::write_file(register_file(sb),
                      builders::vat_register_file({{12345674, "A SI B SRL", {{15, 3, 2026}}}}));
  lay_d406(sb, 3, 2026);
  // Both ledger files are kept as text before the run, since the repairs touch the customers'
  // ranks and the invoices' markers, and neither may reach the disk.
  const std::string cl = harness::read_file(customers_dir(sb) / name(nume_CL, 2026));
  const std::string cf = harness::read_file(customers_dir(sb) / name(nume_CF, 2026, 3));
  ASSERT_EQ(run_probe(sb, "C", 3, 2026, kAll).exit_code, 0);
  // Four lines for five records: the slot with partner 0 and no amounts is passed over, although
  // its type 10 and day 40 would be refused on a line that names a customer.
  EXPECT_EQ(appended(sb, 3, 2026), probe_section({
                                       d_line(1, 1, 10, 1, "UNU SRL"),
                                       d_line(2, 1, 999999999, 1, "ALFA SRL"),
                                       d_line(2, 1, 1000000000, 1, "ALFA SRL"),
                                       d_line(3, 1, 2026000001, 1, "TREI SRL"),
                                   }));
  EXPECT_EQ(harness::read_file(customers_dir(sb) / name(nume_CL, 2026)), cl);
  EXPECT_EQ(harness::read_file(customers_dir(sb) / name(nume_CF, 2026, 3)), cf);
}

// A document line no section can write is refused, naming it: the D406
// file and the ledger as they were.
TEST(PartnerFrameCustomers, ALineWithoutNumberOrOfAnUnknownTypeOrDayIsRefused) {
  struct Case {
    LineValues line;
    const char* said;
  } const cases[] = {
      {{.partner = 2, .number = 0, .day = 15, .line = 1},
       "Documentul 1/0 al clientului 2 (26CFDEMO.F03, inregistrarea 2)\nnu are numar."},
      {{.partner = 3, .type = 10, .number = 12, .day = 1, .line = 1},
       "Documentul 10/12 al clientului 3 (26CFDEMO.F03, inregistrarea 2):\ntipul 10 sau ziua 1 nu exista."},
      {{.partner = 3, .type = 0, .number = 14, .day = 1, .line = 1}, "tipul 0 sau ziua 1 nu exista."},
      {{.partner = 3, .number = 13, .day = 32, .line = 1}, "tipul 1 sau ziua 32 nu exista."},
      // A line the books post with no customer: 12,100.00 of which 2,100.00 VAT.
      {{.partner = 0, .number = 1031, .day = 9, .value_with_vat = 1210000, .vat_amount = 210000, .line = 1},
       "Documentul 1/1031 (26CFDEMO.F03, inregistrarea 2)\nare sume, dar nu are partener (cod 0)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    Sandbox sb;
    CustomerLedger l = three_customers();
    l.lines = {{.partner = 1, .number = 10, .day = 15, .line = 1}, c.line};
    lay(sb, l);
    lay_d406(sb, 3, 2026);
    const std::string cf = harness::read_file(customers_dir(sb) / name(nume_CF, 2026, 3));
    harness::Run r = run_probe(sb, "C", 3, 2026, kAll + "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shows(r, c.said)) << r.last().text();
    EXPECT_EQ(harness::read_file(d406_file(sb, 3, 2026)), earlier_pieces(sb, 3, 2026));
    EXPECT_EQ(harness::read_file(customers_dir(sb) / name(nume_CF, 2026, 3)), cf);
  }
}

TEST(PartnerFrameCustomers, AnInvoiceFileWithoutLinesEndsAtOnce) {
  Sandbox sb;
  CustomerLedger l = three_customers();
  l.lines = {{.partner = 0, .number = 5, .day = 1}};  // an empty slot
  lay(sb, l);
  lay_d406(sb, 3, 2026);
  // No keys are given, so any prompt or message waiting for one would show as a failure. A line
  // with partner 0 and no amounts counts as empty even though it has a number, and with no other
  // line the program ends with 0 and leaves the D406 file alone.
  harness::Run r = run_probe(sb, "C", 3, 2026, "");
  EXPECT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_FALSE(shows(r, "De la client:"));
  EXPECT_EQ(harness::read_file(d406_file(sb, 3, 2026)), earlier_pieces(sb, 3, 2026));
}

TEST(PartnerFrameCustomers, TheAgentsFileIsRequiredWhenTheHeaderSaysItIsKept) {
  Sandbox sb;
  CustomerLedger l = three_customers();
  // Sets the agents flag and clears any other flag of the header.
  l.header.ledger_flags = kLedgerHasAgents;
  lay(sb, l);
  lay_d406(sb, 3, 2026);
  harness::Run r = run_probe(sb, "C", 3, 2026, "k");
  EXPECT_NE(r.last().text().find("Fisier C:\\CST5\\DEMO\\AGENDEMO.HHH absent."), std::string::npos)
      << r.last().text();
  EXPECT_EQ(harness::read_file(d406_file(sb, 3, 2026)), earlier_pieces(sb, 3, 2026));

  // The same sandbox is used for the second run. The D406 file need not be laid again because the
  // refusal left it unchanged, as the check just above shows.
  put(customers_dir(sb), "AGENDEMO.HHH", std::string(25, '\x02'));
  ASSERT_EQ(run_probe(sb, "C", 3, 2026, kAll).exit_code, 0);
  EXPECT_EQ(appended(sb, 3, 2026).size(), 5u);
}

TEST(PartnerFrameCustomers, TheRangeTakesCodesAsTypedOnly) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<unsigned> written;
  };
  // The refusals are those of the supplier side, asked with the customers' prompt. In the last
  // case 3 is the lower bound, 2 is below it and refused, 3 is then taken as the upper bound, and
  // one customer is written.
  const Case cases[] = {
      {"Enter, Enter", "\r\r\r", {1, 2, 3}},
      {"65537 refused, then 2", "65537\r" "2\r\r\r", {2, 3}},
      {"0 refused", "0\r3\r\r\r", {3}},
      {"an upper bound below the lower refused", "3\r2\r3\r\r", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay(sb, three_customers());
    lay_d406(sb, 3, 2026);
    harness::Run r = run_probe(sb, "C", 3, 2026, c.keys);
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_TRUE(shows(r, "De la client:"));
    std::vector<unsigned> written;
    for (const std::string& line : appended(sb, 3, 2026))
      if (line.rfind("<D p='", 0) == 0) written.push_back(static_cast<unsigned>(std::stoul(line.substr(6))));
    EXPECT_EQ(written, c.written);
  }
}

// The unit's code written "RO" and ten digits: every digit of the thirteen
// places names the folder, as on the supplier side.
TEST(PartnerFrameCustomers, TheUnitsCodeTakesAllThirteenPlaces) {
  Sandbox sb;
  CustomerLedger l = three_customers();
  // Ten digits with a right check digit: the first nine weighted 7, 5, 3, 2, 1, 7, 5, 3, 2 add up
  // to 158, and 1580 modulo 11 is 7. A code cut short would lead to another folder, where no D406
  // file has been laid.
  l.header.fiscal_code = "RO1234567897";
  lay(sb, l);
  harness::D406Unit unit;
  unit.fiscal_code = "1234567897";
  unit.month = 3;
  const fs::path file = sb.drive('C') / "xml" / "1234567897" / "406_0326.xml";
  const std::string earlier = harness::write_d406_before(file, "frame_probe", unit);
  harness::Run r = run_probe(sb, "C", 3, 2026, kAll);
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_EQ(split_lines(harness::read_file(file)).size(), split_lines(earlier).size() + 5u);
}

TEST(PartnerFrameCustomers, ReceiptInvoicesTakeEveryType) {
  Sandbox sb;
  CustomerLedger l = three_customers();
  l.invoices = nume_CG;
  // A type that is neither the invoice type the other lines carry nor one used elsewhere in these
  // tests. The receipts edition takes it, and the type is written as it stands.
  l.lines[1].type = 7;
  lay(sb, l);
  lay_d406(sb, 3, 2026);
  ASSERT_EQ(run_probe(sb, "G", 3, 2026, kAll).exit_code, 0);
  EXPECT_EQ(appended(sb, 3, 2026), probe_section({
                                       d_line(1, 1, 10, 1, "UNU SRL"),
                                       d_line(2, 7, 20, 1, "DOI SRL"),
                                       d_line(3, 1, 30, 1, "TREI SRL"),
                                   }));
}

}  // namespace
