// No refusal of the VAT programs is a beep alone: every key or value an
// editor refuses shows why on the status line while the same field waits,
// and the value refused is not stored. A paste at the data entry's menu or
// at a "press a key" wait is no answer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "builders/d394_work_files.h"
#include "records/d394_work.h"
#include "tests/harness/by_value.h"
#include "tests/vat/d394_unit.h"

namespace {

using namespace vat_test;
using harness::by_value;
using harness::noted;
using harness::Sandbox;
using Records = std::vector<d394_work_record>;

// Kept as std::string, so a key list can start with a plain literal and go on with +, as in "ZZ" +
// kEsc. Two bare literals cannot be joined that way, so some lists below wrap a part in
// std::string.
const std::string kEsc = harness::kEsc;
// 81 is the extended scan code of PgDn. F1 serves the cases below as the key the screens have no
// use for.
const std::string kUp = harness::kUp(), kDown = harness::kDown(), kF1 = harness::kF(1), kPgDn = harness::ext(81);

// Reads the whole work file as an array of fixed-size records, in file order. The checks call it
// after the program has ended, so they judge what reached the disk and not what the screen showed.
Records read_work(const fs::path& p) {
  std::string bytes = harness::read_file(p);
  // Whole records only: the division drops a tail shorter than RCS_now, and an empty file gives an
  // empty vector.
  Records v(bytes.size() / RCS_now);
  // The copy treats the vector as one packed block, so d394_work_record must be exactly RCS_now
  // bytes long. The guard keeps memcpy from being handed the null pointer an empty vector may
  // give, which is not allowed even for a length of 0.
  if (!v.empty()) std::memcpy(v.data(), bytes.data(), v.size() * RCS_now);
  return v;
}

// Keeps the records of one code in their file order, so an index into the result counts among that
// kind only: the second range is at 1 whatever other records lie between.
Records with_code(const Records& v, const char* code) {
  Records out;
  for (const auto& r : v)
    if (d394::has_code(r, code)) out.push_back(r);
  return out;
}

// Ranges "A" 1-1000 used 1-100 and "B" 1-50, not used.
builders::D394WorkValues two_ranges() {
  // Range B leaves its used numbers at their defaults. The PF case that presses Enter over an
  // empty used number depends on this: it goes one row down to B and expects used_from still to be
  // 0.
  builders::D394WorkValues v;
  v.ranges = {{.series = "A", .allocated_from = 1, .allocated_to = 1000, .used_from = 1, .used_to = 100},
              {.series = "B", .allocated_from = 1, .allocated_to = 50}};
  return v;
}

// One refusal is one run of the program: the keys typed, the note that must appear and the state
// of the file afterwards. It stays an aggregate, so a row of the tables may stop after check and
// take no_ranges from its default.
struct Case {
  const char* name;
  // The whole session from the menu on, not just the refused key. It has to correct or walk away
  // from the refused field and then leave each open screen, hence the Up and Esc keys at the end
  // of most lists.
  std::string keys;
  const char* note;
  // What the work file holds afterwards: the refused value is not there.
  std::function<void(const Records&)> check;
  // True starts the case on a work file written from default values instead of two_ranges(), for
  // the screen that has no range to show.
  bool no_ranges = false;
};

// Runs the table row by row. The expectations here do not stop the loop, so one refusal without
// its note still lets the later cases run.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Puts the case's name into each failure message below, also into those raised inside check or
    // the helpers it calls; without it a failure would give only a line shared by the whole table.
    SCOPED_TRACE(c.name);
    // A new sandbox for each case: records added by one case would otherwise upset the counts of
    // the next, such as the single partner line only_line() expects.
    Sandbox sb;
    lay_unit(sb, "0001");
    // The work file is written before the program starts, for the same unit "0001" and month 1
    // that the parameters below name.
    builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, c.no_ranges ? builders::D394WorkValues{} : two_ranges());
    harness::Run r = sb.run_deliverable("vde39426", {"x", params("0001", 1)}, c.keys);
    // A refusal is not an error of the program: after it the session must still end normally with
    // 0. A key list with too few Esc keys would leave the program waiting for input.
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    // The search is given the whole run, because the keys after the refusal move on to other
    // screens; the last screen is printed only to help with a failure.
    EXPECT_TRUE(noted(r, c.note)) << c.note << "\n" << r.last().text();
    // A nullptr in the table becomes an empty std::function, which would throw if called, so such
    // a case is judged by its note and exit code alone.
    if (c.check) c.check(read_work(work_path(sb, "0001")));
  }
}

// Gives the i-th range record, counted from 0: with two_ranges(), 0 is series A and 1 is series B.
d394_range_record range_at(const Records& all, size_t i) {
  Records v = with_code(all, d394::kRange);
  // This is what reports a missing range. The blank record returned below could satisfy a check by
  // itself, for example the one that expects used_from to be 0.
  EXPECT_GT(v.size(), i);
  // EXPECT_GT records the failure and goes on, so the index is tested again before v[i] is read.
  return v.size() > i ? d394::as<d394_range_record>(v[i]) : d394_range_record{};
}

// For cases that enter one partner line. Many of them expect a field to be 0, which a blank record
// also holds, so the count of exactly one is what proves the line was really stored.
partner_line only_line(const Records& all) {
  Records v = with_code(all, d394::kPartnerLine);
  EXPECT_EQ(v.size(), 1u);
  return v.empty() ? partner_line{} : d394::as<partner_line>(v[0]);
}

TEST(RefusalNotes, vde39426_MenuAndRangesSayWhy) {
  // The number of Up keys follows the column where the refusal happened, since Esc leaves only
  // from column A,M,S. A first number of 0 takes two; a last number of 5 below the first number 10
  // is one column further and takes three. In that case 10 was accepted but allocated_to keeps its
  // old 1000.
  const std::vector<Case> cases = {
      {"menu: no option", "ZZ" + kEsc, "Optiunea ZZ nu exista: tastati una din cele aratate.", nullptr},
      {"menu: Enter with no option before", "\r" + kEsc, "Tastati cele doua litere ale optiunii (ex. DF) sau Esc.",
       nullptr},
      {"PA: Up at the first row", "PA" + kUp + kEsc + kEsc, "Sunteti pe primul rand al listei.", nullptr},
      {"PA: Down past the last row", "PA" + kDown + kDown + kEsc + kEsc, "Sunteti pe ultimul rand al listei.", nullptr},
      {"PA: a first number 0", "PAM\r0\r" + kUp + kUp + kEsc + kEsc,
       "\"De la nr\" nu poate fi 0: plaja incepe de la 1 sau mai mult.",
       [](const Records& all) { EXPECT_EQ(by_value(range_at(all, 0).allocated_from), 1u); }},
      {"PA: a last number below the first", "PAM\r10\r5\r" + kUp + kUp + kUp + kEsc + kEsc,
       "\"Pana la nr\" 5 este mai mic decat \"De la nr\" 10.",
       [](const Records& all) { EXPECT_EQ(by_value(range_at(all, 0).allocated_to), 1000u); }},
      {"PA: Esc inside a row", "PAM" + kEsc + kUp + kEsc + kEsc, "Tasta fara rol aici; Esc iese numai din coloana A,M,S.",
       nullptr},
      {"PF: no ranges", "PF5\r" + kEsc + kEsc, "Nu exista plaje: adaugati-le cu optiunea PA. Esc iese.", nullptr, true},
      {"PF: Enter over an empty used number", "PF" + kDown + "\r" + kEsc + kEsc,
       "Tastati primul numar folosit (0: plaja nefolosita in perioada).",
       [](const Records& all) { EXPECT_EQ(by_value(range_at(all, 1).used_from), 0u); }},
      {"PF: a last used number below the first", "PF50\r10\r" + kEsc + kUp + kEsc + kEsc,
       "\"Pana la nr\" 10 este mai mic decat \"De la nr\" 50.",
       [](const Records& all) { EXPECT_EQ(by_value(range_at(all, 0).used_to), 100u); }},
  };
  run_cases(cases);
}

TEST(RefusalNotes, vde39426_InvoiceListsSayWhy) {
  // Rows here are added with A to lists that start empty. A number 0 in FS must leave no record at
  // all, while in EB and FA the row stays and only the refused field is unfilled.
  const std::vector<Case> cases = {
      {"FS: M on an empty list", "FSM" + kEsc + kEsc, "Lista este goala: tastati A pentru a adauga un rand.", nullptr},
      {"FS: number 0", "FSAA\r0\r" + kUp + kUp + kEsc + kEsc, "Numarul facturii nu poate fi 0.",
       [](const Records& all) { EXPECT_TRUE(with_code(all, d394::kCancelled).empty()); }},
      {"EB: an issuer's code below 11", "EBAS1\r7\r5\r" + kUp + kUp + kUp + kEsc + kEsc,
       "Cod fiscal 5 prea mic: codul emitentului este de la 11 in sus.",
       [](const Records& all) {
         // ASSERT_EQ guards the eb[0] below. A fatal failure returns from this lambda only, so
         // run_cases goes on with the next case.
         Records eb = with_code(all, d394::kByBeneficiary);
         ASSERT_EQ(eb.size(), 1u);
         EXPECT_EQ(by_value(d394::as<d394_issued_record>(eb[0]).issuer_code), 0.0);
       }},
      {"EB: no issuer's name", "EBAS1\r7\r20000005\r\r" + kUp + kUp + kUp + kUp + kEsc + kEsc,
       "Denumirea emitentului lipseste sau incepe cu un spatiu.", nullptr},
      {"FA: an amount of 0", "FAAA\r5\r0\r" + kUp + kUp + kUp + kEsc + kEsc,
       "Suma 0 nu se tasteaza: Enter trece la suma urmatoare.",
       [](const Records& all) {
         // The invoice with number 5 was accepted before the amount was refused, so one record
         // must exist, with its first base still 0.
         Records fa = with_code(all, d394::kSelfInvoice);
         ASSERT_EQ(fa.size(), 1u);
         EXPECT_EQ(by_value(d394::as<d394_self_invoice_record>(fa[0]).base[0]), 0.0);
       }},
      {"FA: Up at the first invoice", "FAA" + kEsc + kUp + kUp + kEsc + kEsc, "Sunteti pe primul rand al listei.",
       nullptr},
  };
  run_cases(cases);
}

TEST(RefusalNotes, vde39426_PartnerLinesSayWhy) {
  // A purchase from a VAT payer up to its products: 20000005, one
  // document of 100 and 21, no reverse charge, not on collection, a name.
  const std::string payer = "DFAF1\r1\r21\r" + std::string("20000005\r") + "1\r100\r21\r" + "NN" + "FIRMA\r";
  // Each list answers the fields in screen order up to the refused one; the side and D/N answers
  // take effect without Enter. The file holds side F as 1 and C as 2, and a D for reverse charge
  // as 2; 0 is a field with no accepted answer yet. So the type 4 customer, brought back to its
  // side by three Ups, must still have side 2 after F is refused. The country field already holds
  // RO before anything is typed, as the ZZ case shows.
  const std::vector<Case> cases = {
      {"no side", "DFAX" + kEsc + kEsc, "Tastati F (furnizori) sau C (clienti).",
       [](const Records& all) { EXPECT_TRUE(with_code(all, d394::kPartnerLine).empty()); }},
      {"a side pasted", "DFA" + harness::burst("FURNIZOR") + kEsc + kEsc, "Un text lipit nu este o alegere: tastati optiunea.",
       [](const Records& all) { EXPECT_TRUE(with_code(all, d394::kPartnerLine).empty()); }},
      {"partner type 9", "DFAF9\r" + kEsc + kEsc, "Tipul partenerului este de la 1 la 4 (vezi caseta).",
       [](const Records& all) { EXPECT_EQ(by_value(only_line(all).partner_type), 0); }},
      {"a supplier of type 2", "DFAF2\r" + kEsc + kEsc,
       "Furnizor (F): numai tipul 1 (platitor de TVA); 2, 3 si 4 doar la clienti (C).",
       [](const Records& all) { EXPECT_EQ(by_value(only_line(all).partner_type), 0); }},
      {"a customer of type 4 turned supplier", "DFAC4\r1\r" + kUp + kUp + kUp + "F" + kEsc + kEsc,
       "Furnizor (F): numai tipul 1 (platitor de TVA); 2, 3 si 4 doar la clienti (C).",
       [](const Records& all) { EXPECT_EQ(by_value(only_line(all).side), 2); }},
      {"rate 7", "DFAF1\r1\r07\r" + kEsc + kEsc, "Cota 7% nu se declara: cotele sunt 21, 11, 19, 9, 5, 24, 20, 0.",
       [](const Records& all) { EXPECT_EQ(by_value(only_line(all).vat_rate), 0); }},
      // The rate 0 %: only a VAT payer's sale under reverse charge, without VAT.
      {"rate 0 for a purchase", "DFAF1\r1\r00\r" + kEsc + kEsc,
       "Cota 0%: numai livrari (C) cu taxare inversa catre platitori de TVA (tip 1).",
       [](const Records& all) { EXPECT_EQ(by_value(only_line(all).side), 1); }},
      {"rate 0 for a sale to a partner of type 2", "DFAC2\r1\r00\r" + kEsc + kEsc,
       "Cota 0%: numai livrari (C) cu taxare inversa catre platitori de TVA (tip 1).", nullptr},
      {"VAT on a line at 0 %", "DFAC1\r1\r00\r" + std::string("2000007\r1\r2000\r315\r") + kEsc + kEsc, "La cota 0% TVA este 0.",
       [](const Records& all) {
         // The base 2000 was accepted one field earlier and must survive; only the 315 typed as
         // VAT is dropped.
         EXPECT_EQ(by_value(only_line(all).base), 2000);
         EXPECT_EQ(by_value(only_line(all).vat), 0);
       }},
      {"a sale at 0 % without reverse charge", "DFAC1\r1\r00\r" + std::string("2000007\r1\r2000\r\r") + "N" + kEsc + kEsc,
       "La cota 0% livrarea se declara numai cu taxare inversa: raspundeti D.",
       [](const Records& all) { EXPECT_EQ(by_value(only_line(all).reverse_charge), 0); }},
      {"reverse charge on a sale at 21 %", "DFAC1\r1\r21\r" + std::string("2000007\r1\r100\r21\r") + "D" + kEsc + kEsc,
       "Taxare inversa la livrare numai la cota 0%: raspundeti N sau schimbati cota.",
       [](const Records& all) { EXPECT_EQ(by_value(only_line(all).reverse_charge), 0); }},
      {"reverse charge without a product", "DFAF1\r1\r21\r" + std::string("20000005\r1\r1000\r210\r") + "DN" + "FIRMA\r" + "\r" + kEsc + kEsc,
       "Taxarea inversa se declara cu codul produsului: tastati unul din lista.",
       [](const Records& all) { EXPECT_EQ(by_value(only_line(all).reverse_charge), 2); }},
      {"a code of one digit", "DFAF1\r1\r21\r" + std::string("5\r") + kEsc + kEsc,
       "Cod fiscal 5: un CUI are de la 2 la 9 cifre, un CNP 13.",
       [](const Records& all) { EXPECT_EQ(by_value(only_line(all).fiscal_code), 0.0); }},
      {"a personal code for a VAT payer", "DFAF1\r1\r21\r" + std::string("1800101123456\r") + kEsc + kEsc,
       "Platitorul de TVA (tip 1) se declara cu CUI, nu cu CNP.",
       [](const Records& all) { EXPECT_EQ(by_value(only_line(all).fiscal_code), 0.0); }},
      // Each of the two cells: a letter refused at once, then d taken.
      {"reverse charge and VAT on collection neither D nor N",
       "DFAF1\r1\r21\r" + std::string("20000005\r") + "1\r100\r21\r" + "Xdxd" + kEsc + kEsc,
       "Raspundeti cu D (da) sau N (nu).",
       [](const Records& all) {
         // The keys Xdxd give X refused and d taken, then x refused and d taken, which also shows
         // that small letters count. The first d is stored as 2.
         EXPECT_EQ(by_value(only_line(all).reverse_charge), 2);
         // The second d, for VAT on collection, sets the lowest bit of line_flags; the mask leaves
         // its other bits out of the comparison.
         EXPECT_EQ(by_value(only_line(all).line_flags) & 1, 1);
       }},
      {"Romania for a foreign partner", "DFAC3\r1\r21\r" + std::string("0\r1\r100\r21\r") + "FIRMA\r" + "RO\r" + kEsc + kEsc,
       "Partenerul strain (tip 3 sau 4) nu poate avea tara RO.",
       [](const Records& all) { EXPECT_EQ(std::string(only_line(all).country, 2), "RO"); }},
      {"a country not in the list", "DFAC3\r1\r21\r" + std::string("0\r1\r100\r21\r") + "FIRMA\r" + "ZZ\r" + kEsc + kEsc,
       "Tara ZZ nu exista: tastati codul de 2 litere din lista.",
       [](const Records& all) { EXPECT_EQ(std::string(only_line(all).country, 2), "RO"); }},
      {"a product for non-payers only", payer + "32\r" + kEsc + kEsc,
       "Produsul 32 se declara numai la neplatitori de TVA (tip 2).",
       [](const Records& all) {
         // The first product is copied out byte by byte into a record of its own, so its fields
         // can be read whatever type or alignment products has inside the line.
         d394_product_line p;
         partner_line l = only_line(all);
         std::memcpy(&p, &l.products[0], sizeof p);
         EXPECT_EQ(by_value(p.product_code), 0u);
       }},
      {"PgDn on the last page", "DF" + kPgDn + kEsc + kEsc, "Sunteti pe ultima pagina a listei.", nullptr},
      {"a key that is no command", "DFA" + kF1 + kEsc + kEsc,
       "Tasta fara rol aici: Enter, sagetile sau Esc (salveaza si iese).", nullptr},
  };
  run_cases(cases);
}

TEST(RefusalNotes, vde39426_SectionFormsSayWhy) {
  // Where a case types a good value after a refused Esc, that value proves the cursor never left
  // the field: in AN the 1500 typed after Esc must land in the same value cell.
  const std::vector<Case> cases = {
      {"AN: Up at the first cell", "AN" + kUp + kEsc + kEsc, "Sunteti in prima casuta a formularului.", nullptr},
      {"AN: a count past 16 bits", "AN70000\r" + kEsc + kEsc, "Valoarea 70000 nu incape in camp: cel mult 65535.",
       [](const Records& all) {
         // 70000 does not fit in 16 bits and would be cut to 70000 - 65536 = 4464. The count must
         // be 0, so neither the full nor the cut value was stored.
         Records an = with_code(all, d394::kGoodsByDocument);
         ASSERT_EQ(an.size(), 1u);
         EXPECT_EQ(by_value(d394::as<d394_goods_record>(an[0]).cells[0][0].count), 0);
       }},
      {"AN: a value of 0 with documents", "AN3\r0\r" + kUp + kEsc + kEsc,
       "Valoarea nu poate fi 0 cand numarul de documente nu este 0.", nullptr},
      {"AN: Esc in a value", "AN3\r" + kEsc + "1500\r" + kEsc + kEsc,
       "Esc iese numai dintr-o casuta Nrd (numarul de documente).",
       [](const Records& all) {
         // at(0) throws when the record is missing, which fails the test instead of reading past
         // an empty vector.
         auto r = d394::as<d394_goods_record>(with_code(all, d394::kGoodsByDocument).at(0));
         EXPECT_EQ(by_value(r.cells[0][0].value), 1500u);
       }},
      {"LS: Esc in a base", "LS2\r" + kEsc + "300\r" + kEsc + kEsc,
       "Esc iese numai dintr-o casuta Nrfac (numarul de facturi).", nullptr},
      {"DR: neither D nor N", "DRX" + kEsc + kEsc, "Raspundeti cu D (da) sau N (nu).", nullptr},
      {"RS: a key that is no command", "RS" + kF1 + kEsc + kEsc,
       "Tasta fara rol aici: tastati valoarea, Enter sau sagetile.", nullptr},
      {"VM: no receipts with a register", "VM1\r0\r" + kEsc + kEsc,
       "Numarul de bonuri nu poate fi 0 cand s-au folosit case de marcat.",
       [](const Records& all) {
         // One register was accepted for the first month, then 0 receipts refused, so the record
         // exists with its receipts still at 0.
         auto r = d394::as<d394_cash_record>(with_code(all, d394::kCashRegisters).at(0));
         EXPECT_EQ(by_value(r.months[0].receipts), 0u);
       }},
      {"VM: Esc in a base", "VM1\r5\r" + kEsc + std::string(8, '\r') + kEsc,
       "Esc trece la luna urmatoare numai din primele doua casute.", nullptr},
      // X refused, then D declares the activity: a total of 500.
      {"AD: neither D nor N", "ADXD500\r" + kEsc + kEsc + kEsc, "Raspundeti cu D (da) sau N (nu).",
       [](const Records& all) {
         auto a = d394::as<d394_activity_record>(with_code(all, d394::kActivity).at(0));
         // The keys never type 1071: the program fills it in from the list row on which D was
         // pressed.
         EXPECT_EQ(by_value(a.caen), 1071u);
         EXPECT_EQ(by_value(a.supplies[0]), 500.0);
       }},
      {"AD: Up at the first row", "AD" + kUp + kEsc + kEsc, "Sunteti pe primul rand al listei.", nullptr},
      {"AD: a key that is no command", "AD" + kF1 + kEsc + kEsc,
       "Tastati D (desfasurata) sau N, sagetile sus/jos, Enter sau Esc.", nullptr},
      {"AD: Esc in a VAT amount without a total", "ADD\r" + kEsc + kUp + kUp + kEsc + kEsc,
       "Esc iese dintr-o casuta TVA numai dupa ce un total este completat.",
       [](const Records& all) { EXPECT_TRUE(with_code(all, d394::kActivity).empty()); }},
  };
  run_cases(cases);
}

// A paste at the menu runs no option; at the import's closing "press a
// key" it is no answer either: the key typed after it goes on.
TEST(RefusalNotes, vde39426_APasteIsNoAnswerAtTheMenuOrAKeyWait) {
  // Both runs below expect the same note, one at the menu and one at the key wait.
  const std::string note = "Un text lipit nu este o alegere: tastati optiunea.";
  Sandbox sb;
  lay_unit(sb, "0001");
  builders::write_d394_work(files(unit_dir(sb, "0001"), "0001"), 1, two_ranges());
  // The same two letters typed singly would choose option DF; sent as one burst they must not. The
  // Esc is typed on its own and ends the program from the menu.
  harness::Run menu = sb.run_deliverable("vde39426", {"x", params("0001", 1)}, harness::burst("DF") + kEsc);
  EXPECT_EQ(menu.exit_code, 0) << menu.stderr_text;
  EXPECT_TRUE(noted(menu, note));
  // The note alone would not prove that nothing ran, so the title of the transactions screen must
  // also be absent from the whole run.
  EXPECT_FALSE(shown(menu, "TRANZACTII EFECTUATE")) << menu.last().text();

  // The base is laid only now, in the same sandbox: the menu run needs no import data, while the
  // IM option of the second run does.
  write_base(base_path(sb, "0001"), invoice_100());

  mark_base_generated(sb, "0001");
  // IM runs the import, the pasted xx meets its closing wait and is refused, the typed x ends the
  // wait, and Esc leaves the menu.
  harness::Run wait = sb.run_deliverable("vde39426", {"x", params("0001", 1)}, "IM" + harness::burst("xx") + "x" + kEsc);
  EXPECT_EQ(wait.exit_code, 0) << wait.stderr_text;
  EXPECT_TRUE(noted(wait, note));
  // Shows that the import really finished, so the paste met the wait after it and not an earlier
  // question.
  EXPECT_TRUE(shown(wait, "S-au generat 2 pozitii importate."));
  // The typed key went on to the menu, which Esc left.
  EXPECT_TRUE(wait.last().text().find("Functie sau END:") != std::string::npos) << wait.last().text();
}

// The generator's choice screen, the writer's header form and its
// declared month, and the conversion's file number.
TEST(RefusalNotes, OtherVatScreensSayWhy) {
  // These cases differ in program, period and files, so each row brings its own set-up instead of
  // the fixed one of run_cases(). They are judged by the note alone.
  struct Other {
    const char* name;
    const char* program;
    // Passed to the program as its period; it has to agree with the files lay writes, as with
    // month 3 for the quarterly unit.
    int month, year;
    std::function<void(Sandbox&)> lay;
    // The keys go on past the tested screen, because these programs ask further questions after
    // it.
    std::string keys;
    const char* note;
  };
  // One supplier with two documents that differ in type. The second, of type 3, is what the choice
  // screen must refuse to take: the case goes Down to it and types DA. The amounts agree with the
  // rate: 12100 less 2100 of VAT is 10000, and 21 % of that is 2100.
  auto generator_unit = [](Sandbox& sb) {
    lay_unit(sb, "0001");
    suppliers(sb, "0001", {{.code = 1, .name = "F", .fiscal_code = "RO20000005"}});
    supplier_lines(sb, "0001", 1,
                   {{.partner = 1, .type = 1, .number = 1, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
                    {.partner = 1, .type = 3, .number = 2, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21}});
  };
  // The header is written beforehand, so the form opens on stored values and the cases can press a
  // wrong key at its first field straight away.
  auto writer_unit = [](Sandbox& sb) {
    lay_unit(sb, "0001");
    write_header(sb, "0001", header_values());
    write_work(sb, "0001", {range("A", 1, 1000, 1, 100)});
  };
  // A unit that declares by quarter. With period 3 and month 3 the quarter is January to March, so
  // the typed month 12 lies outside it.
  auto quarterly_writer_unit = [](Sandbox& sb) {
    builders::DeclarationValues d;
    d.vat_period = 3;
    lay_unit(sb, "0001", d);
    // The last argument puts the work file in month 3, the month this case passes to the program;
    // the default would not say so.
    write_work(sb, "0001", {range("A", 1, 1000, 1, 100)}, 3);
  };
  auto xml_drive = [](Sandbox& sb) {
    // Drive E is a folder inside the sandbox, made known to the program through its environment,
    // so this must be set before the run.
    sb.set_env("DRIVE_E", sb.drive('E').string());
    // A single file on the drive makes the list end at 1, which is why the note offers 0 to 1 and
    // the typed 5 is past the end.
    harness::write_file(sb.drive('E') / "a.xml", "<x/>");
  };
  const Other cases[] = {
      {"choice screen: neither Da nor Nu", "vtxbva26", 1, 2026, generator_unit, "\r\r1XY" + kEsc + "0x",
       "Raspundeti cu Da sau Nu."},
      {"choice screen: Da for receipts", "vtxbva26", 1, 2026, generator_unit, "\r\r1" + kDown + "DA" + kEsc + "0x",
       "Se preiau numai facturile (tip 1): celelalte tipuri se vad, nu se aleg."},
      {"choice screen: a key that is no command", "vtxbva26", 1, 2026, generator_unit, "\r\r1" + kF1 + kEsc + "0x",
       "Tasta fara rol aici: Da, Nu, Enter, sagetile sau Esc (gata alegerea)."},
      {"header form: Up at the first field", "vxm39426", 1, 2026, writer_unit, kUp + kEsc + "NUNUx",
       "Sunteti pe primul camp: Sus nu mai are unde merge."},
      {"header form: a key that is no command", "vxm39426", 1, 2026, writer_unit, kF1 + kEsc + "NUNUx",
       "Tasta fara rol aici: Enter, sus/jos sau Esc (salveaza si continua)."},
      {"declared month outside the quarter", "vxm39426", 3, 2026, quarterly_writer_unit, "12\rx",
       "Luna 12 nu este in trimestru: tastati 01, 02 sau 03."},
      {"conversion: a file past the list", "vimpwa25", 9, 2025, xml_drive, "E5\rx", "Fisierul 5 nu este in lista: tastati un numar de la 0 la 1."},
  };
  for (const Other& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    // The files must be in place before the program starts, and lay works on this case's own
    // sandbox, so no case sees the files of another.
    c.lay(sb);
    harness::Run r = sb.run_deliverable(c.program, {"x", params("0001", c.month, c.year)}, c.keys);
    EXPECT_TRUE(noted(r, c.note)) << c.note << "\n" << r.last().text();
  }
}

}  // namespace
