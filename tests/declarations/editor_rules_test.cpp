// The declaration data editor's rules that need no screen: record
// creation, field acceptance, look-ups, VAT totals and D100 normalisation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builders/common.h"
#include "builders/declaration_files.h"
#include "builders/unit_files.h"
#include "declarations/editor.h"
#include "declarations/editor_editions.h"
#include "records/account_archive.h"
#include "records/obligations.h"
#include "tests/harness/by_value.h"
#include "tests/harness/harness.h"

namespace {

using namespace editor;

// Record fields are fixed in width, with no terminating zero, so the length is given and trailing
// blanks stay in the result: an expected value must be padded to the full width.
std::string text(const char* field, size_t n) { return std::string(field, n); }
// Takes the width from the array type, so a field cannot be compared short by mistake. A string
// literal passed here would bring its closing zero along as a character.
template <size_t N>
std::string text(const char (&field)[N]) {
  return std::string(field, N);
}

// ver_IBAN answers 0 for an accepted account and 1 for a refused one, the reverse of the bool
// checks below. The too short case is filled with blanks to the 24 characters of the field, as an
// unfinished entry would be.
TEST(EditorRules, IbanCheck) {
  struct Case {
    const char* iban;
    int want;
  } const cases[] = {
      {"RO49AAAA1B31007593840000", 0},
      {"RO49AAAA1B31007593840001", 1},  // one digit changed
      {"RO48AAAA1B31007593840000", 1},  // check digits
      {"RO65BTRLRONCRT0123456789", 0},
      {"ro49aaaa1b31007593840000", 1},  // the check wants capitals
      {"DE49AAAA1B31007593840000", 1},  // outside Romania
      {"RO49AAAA1B3100759384    ", 1},  // too short
      {"RO49AAAA1B31007593840#00", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ver_IBAN(c.iban), c.want) << c.iban;
}

// The buffer starts full of 'x', so the six blanks after an 18-letter name have to be written by
// bank_name itself. The second IBAN has 00 as check digits and still finds its bank: the look-up
// goes by the bank letters and does not ask for a valid account.
TEST(EditorRules, BankNameFromTheIban) {
  char bank[24];
  std::memset(bank, 'x', 24);
  EXPECT_TRUE(bank_name("RO65BTRLRONCRT0123456789", bank));
  EXPECT_EQ(text(bank), "BANCA TRANSILVANIA      ");
  // A bank of the public table that BANCI lacks.
  EXPECT_TRUE(bank_name("RO00TBIB0000000000000000", bank));
  EXPECT_EQ(text(bank), "TBI BANK EAD SOFIA      ");
  // A treasury account and an unknown bank leave the name as it was.
  std::memcpy(bank, "OLD NAME                ", 24);
  // Both refusals run on the same buffer, and the one comparison after them shows that neither
  // touched it.
  EXPECT_FALSE(bank_name("RO00TREZ7005069XXX000000", bank));
  EXPECT_FALSE(bank_name("RO49AAAA1B31007593840000", bank));
  EXPECT_EQ(text(bank), "OLD NAME                ");
}

// The codes are plain numbers, so a leading zero is lost: 010101 is 10101 here. Writing the zero
// in the table would make the literal octal, another number altogether. 9999 and 1000000 lie just
// outside the range of codes.
TEST(EditorRules, PostalCodes) {
  struct Case {
    uint32_t code;
    bool found;
  } const cases[] = {
      {0, false},      {9999, false},   {1000000, false}, {400000, false},  // multiples of 1000
      {10101, true},                                                    // the capital
      {510001, true},                                                   // a locality of the data
      {400001, true},                                                   // a street code of Cluj-Napoca
      {77001, false},                                                   // Ilfov: localities only
      {70000 + 5005, false},
  };
  for (const Case& c : cases) EXPECT_EQ(caut_codp(c.code), c.found) << c.code;
}

// Walking the sample unit's identification with Enter passes its postal code.
TEST(EditorRules, TheSampleUnitsPostalCodeIsFound) {
  // The key is searched with the newline before it, so it matches only at the start of a line and
  // not inside a longer name.
  std::string ini = harness::read_file(harness::source_dir() / "examples/sample/unit.ini");
  const std::string key = "\npostal_code = ";
  size_t at = ini.find(key);
  // This has to stop the test: npos plus the key's 15 characters wraps to 14, and the number would
  // be read from an unrelated place in the file. stoul reads in base ten, so a code with a leading
  // zero is taken correctly, and it stops at the first character that is no digit.
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(caut_codp(static_cast<uint32_t>(std::stoul(ini.substr(at + key.size())))));
}

// Key 73 goes back a page and 81 forward. Going back stops at 0, also from 5, where a full page
// would give -7. Going forward from 624 gives 636; from there 648 would equal the limit, so the
// window stays.
TEST(EditorRules, CaenWindowPagesByTwelve) {
  EXPECT_EQ(next_CAEN(0, 73, 648), 0);
  EXPECT_EQ(next_CAEN(12, 73, 648), 0);
  EXPECT_EQ(next_CAEN(5, 73, 648), 0);
  EXPECT_EQ(next_CAEN(0, 81, 648), 12);
  EXPECT_EQ(next_CAEN(624, 81, 648), 636);
  EXPECT_EQ(next_CAEN(636, 81, 648), 636);
  // Only the class table of the edition is set, which is all these look-ups are given to work
  // with; the same code is then sought in both revisions.
  EditorEdition e{};
  e.caen = &kCaenRev3;
  EXPECT_NE(find_caen(e, 6210), nullptr);
  EXPECT_EQ(find_caen(e, 6201), nullptr);  // a class of revision 2 only
  e.caen = &kCaenRev2;
  ASSERT_NE(find_caen(e, 6201), nullptr);
  EXPECT_EQ(harness::by_value(kCaenRev3.count), 651u);
  EXPECT_EQ(harness::by_value(kCaenRev2.count), 615u);
}

// The field is 13 characters, blank filled, and the optional prefix is stored in capitals.
// 18547291 differs from the good code in its last digit alone, the check digit: 1854729 weighs
// 3+16+5+28+35+6+18 = 111, and 1110 leaves 10 on division by 11, which counts as 0.
TEST(EditorRules, FiscalCodeField) {
  struct Case {
    const char* typed;
    bool ok;
    const char* stored;
  } const cases[] = {
      {"ro18547290", true, "RO18547290   "},
      {"18547290", true, "18547290     "},
      {"RO18547291", false, ""},
      {"RO", false, ""},
      {"RX18547290", false, ""},
      {"RO1854 7290", false, ""},
  };
  for (const Case& c : cases) {
    char out[13];
    std::memset(out, '.', 13);
    EXPECT_EQ(accept_fiscal_code(c.typed, out), c.ok) << c.typed;
    // The stored text is compared for accepted codes only; what a refusal leaves in the buffer is
    // not fixed by this test.
    if (c.ok) {
      EXPECT_EQ(text(out, 13), c.stored);
    }
  }
}

// A hyphen starts a new word as a blank does, and the rest of each word goes to small letters. The
// 18 characters are filled with blanks to 30.
TEST(EditorRules, ManagerNameCase) {
  char out[30];
  manager_case("POPESCU ION-vasile", out);
  EXPECT_EQ(text(out, 30), "Popescu Ion-Vasile            ");
}

// The VAT period follows the RO prefix: with it a period of 0 becomes 1, without it a period of 3
// becomes 0. An IBAN still all zero bytes is replaced by FARA CONT. The second half reuses the
// same record, so only the code and the period are set again.
TEST(EditorRules, PassRulesFollowTheFiscalCode) {
  declaration_identification id{};
  std::memcpy(id.fiscal_code, "RO18547290   ", 13);
  id.vat_period = 0;
  apply_pass_rules(id);
  EXPECT_EQ(harness::by_value(id.vat_period), 1);
  EXPECT_EQ(text(id.iban), "FARA CONT               ");
  std::memcpy(id.fiscal_code, "18547290     ", 13);
  id.vat_period = 3;
  apply_pass_rules(id);
  EXPECT_EQ(harness::by_value(id.vat_period), 0);
}

TEST(EditorRules, CreationCarriesLastYearsIdentification) {
  builders::UnitHeaderValues hv;
  hv.fiscal_prefix = "RO";
  hv.fiscal_code = 18547290;
  hv.postal_code = 400001;
  hv.manager_first = "POPESCU";
  hv.manager_second = "ION";
  unit_header h = builders::make_unit_header(hv);

  // With no record of last year (nullptr) the identification comes from the unit header and fixed
  // defaults. The IBAN stays zero bytes, not blanks, the state in which apply_pass_rules above
  // fills it.
  DeclarationRecord fresh(decl_2026);
  create_record(fresh, h, nullptr);
  EXPECT_EQ(text(fresh.id().fiscal_code), "RO18547290   ");
  EXPECT_EQ(text(fresh.id().manager), "POPESCU ION                   ");
  EXPECT_EQ(text(fresh.id().manager_function), "Administrator                 ");
  EXPECT_EQ(harness::by_value(fresh.id().vat_period), 3);
  EXPECT_EQ(harness::by_value(fresh.id().periods), 1);
  EXPECT_EQ(harness::by_value(fresh.id().postal_code), 400001u);
  EXPECT_EQ(harness::by_value(fresh.id().iban[0]), 0);

  builders::DeclarationValues last;
  last.fiscal_code = "RO185472";  // 11 characters taken, the last two from the header
  last.iban = "RO65BTRLRONCRT0123456789";
  last.bank = "BANCA TRANSILVANIA";
  last.caen = 6201;
  last.vat_period = 3;
  last.postal_code = 10101;
  // An obligation is put in last year's month 5 only to show below that amounts are not carried
  // over.
  last.months.push_back({.month = 5, .obligations = {{.slot = 3, .due = 9}}, .vat_rows = {}});
  // Last year's record is of another edition than the new one; create_record is handed only its
  // identification, not the whole record.
  DeclarationRecord old = builders::make_declaration(decl_2024_jul_2025, last);
  DeclarationRecord r(decl_2026);
  create_record(r, h, &old.id());
  // Eleven characters come from last year, RO185472 and three blanks, and the last two from the
  // header's code, which are blank here. The shorter code makes visible which source was used.
  EXPECT_EQ(text(r.id().fiscal_code), "RO185472   " + std::string("  "));
  EXPECT_EQ(text(r.id().iban), "RO65BTRLRONCRT0123456789");
  EXPECT_EQ(text(r.id().bank), "BANCA TRANSILVANIA      ");
  EXPECT_EQ(harness::by_value(r.id().caen), 6201);
  EXPECT_EQ(harness::by_value(r.id().postal_code), 400001u);  // not taken over
  // The builder counts slots from 1 and the array from 0, so slot 3 is d100[2].
  EXPECT_EQ(harness::by_value(r.head(5).d100[2].suma_dat), 0);
  // Everything from RCSDLv to the end of the record must be zero. ASSERT stops at the first byte
  // that is not, instead of reporting thousands of them.
  for (uint32_t i = RCSDLv; i < r.size(); ++i) ASSERT_EQ(r.data()[i], 0) << i;
}

// applied_rate takes the VAT first and the base second and answers in hundredths of a percent: 200
// on 1000 is 20.00 %, so 2000, and 1 on 3 is 33.33 %, so 3333. Negative amounts mirror the
// positive ones.
TEST(EditorRules, VatAtARateAndTheAppliedRate) {
  EXPECT_EQ(vat_at(1000, 21), 210);
  EXPECT_EQ(vat_at(-101, 21), -21);
  EXPECT_EQ(vat_at(50, 21), 11);  // 10.5 rounds away from zero
  EXPECT_EQ(applied_rate(200, 1000), 2000);
  EXPECT_EQ(applied_rate(-200, 1000), -2000);
  EXPECT_EQ(applied_rate(1, 3), 3333);
  EXPECT_EQ(applied_rate(-1, 3), -3333);
}

// Rows are addressed by their place in the table, not by form number: place 11 is form row 9. The
// last two arguments of compute_vat_totals are RD65810 and tva_vechi, the opening value of the
// deductible less RD65810.
TEST(EditorRules, TotalsOf2026) {
  DeclarationRecord r(decl_2026);
  const unsigned m = 1;
  r.row(m, 11) = {1000, 210};   // form row 9, 21 %
  r.row(m, 15) = {100, 21};     // 12.1, a sub-row: not in the total collected
  r.row(m, 14) = {100, 21};     // 12
  r.row(m, 28) = {500, 105};    // form row 24
  r.row(m, 45) = {0, 7};        // balance of the previous return
  r.row(m, 38) = {0, 999};      // sub-total typed
  compute_vat_totals(r, m, kTotals2026, 5, 0);
  EXPECT_EQ(harness::by_value(r.row(m, 21).vat), 231);                 // 210 + 21
  EXPECT_EQ(harness::by_value(r.row(m, 30).vat), 21);                  // copy of row 14
  EXPECT_EQ(harness::by_value(r.row(m, 37).vat), 105 + 21);            // deductible
  EXPECT_EQ(harness::by_value(r.row(m, 38).vat), 121);                 // 126 - RD65810, differs from tva_vechi 0
  EXPECT_EQ(harness::by_value(r.row(m, 42).vat), 121);
  EXPECT_EQ(harness::by_value(r.row(m, 43).vat), 0);
  EXPECT_EQ(harness::by_value(r.row(m, 44).vat), 110);                 // 231 - 121
  // The 110 payable for the period plus the 7 brought forward in row 45. As the result is payable,
  // it ends in row 51 and row 52 stays 0.
  EXPECT_EQ(harness::by_value(r.row(m, 47).vat), 117);
  EXPECT_EQ(harness::by_value(r.row(m, 51).vat), 117);
  EXPECT_EQ(harness::by_value(r.row(m, 52).vat), 0);
  // While the deductible less RD65810 equals its opening value, a typed
  // sub-total stays.
  r.row(m, 38).vat = 50;
  compute_vat_totals(r, m, kTotals2026, 5, 121);
  // 126 - 5 = 121 equals the opening value passed this time, so the typed 50 is kept, where the
  // first pass replaced 999.
  EXPECT_EQ(harness::by_value(r.row(m, 38).vat), 50);
  EXPECT_EQ(harness::by_value(r.row(m, 52).vat), 0);
  // 181 for the period plus 7 is 188. The second pass runs over the results of the first, so this
  // also shows that computed rows are written anew and not added to.
  EXPECT_EQ(harness::by_value(r.row(m, 51).vat), 231 - 50 + 7);
}

// In slot 26 the second amount is held at or under the first: 700 against 500 becomes 500, and 0
// against -5 becomes -5. An obligation not due in the month loses its amounts and its declared
// mark.
TEST(EditorRules, ObligationsNormalisation) {
  struct Case {
    const char* what;
    unsigned month;
    unsigned slot;  // 0-based
    d100_amounts in;
    d100_amounts want;
    uint8_t declared;
  } const cases[] = {
      {"excise: deductible above due", 2, 26, {500, 700, 0, 9}, {500, 500, 0, 0}, 1},
      {"first slot, small bonus", 3, 0, {100, 30, 0, 0}, {100, 0, 100, 0}, 1},
      {"first slot, large bonus", 3, 0, {100, 150, 0, 0}, {100, 150, 150, 0}, 1},
      {"kind 0 has no deductible", 2, 4, {100, 40, 0, 0}, {100, 0, 100, 0}, 1},
      {"quarterly in January", 1, 1, {100, 0, 0, 0}, {0, 0, 0, 0}, 0},
      {"quarterly in March", 3, 1, {100, 0, 0, 0}, {100, 0, 100, 0}, 1},
      {"annual in December", 12, 75, {100, 0, 0, 0}, {0, 0, 0, 0}, 0},
      // The D100 declares a half-yearly obligation in June and December only.
      {"half-yearly in March", 3, 6, {100, 0, 0, 0}, {0, 0, 0, 0}, 0},
      {"half-yearly in June", 6, 6, {100, 0, 0, 0}, {100, 0, 100, 0}, 1},
      {"negative due", 2, 26, {-5, 0, 0, 0}, {-5, -5, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    // A new zeroed head for each case: a declared mark of 1 can then come only from
    // normalise_obligations, and no case sees the amounts of the one before.
    declaration_month_head head{};
    head.d100[c.slot] = c.in;
    normalise_obligations(head, c.month);
    const d100_amounts& a = head.d100[c.slot];
    EXPECT_EQ(harness::by_value(a.suma_dat), harness::by_value(c.want.suma_dat)) << c.what;
    EXPECT_EQ(harness::by_value(a.suma_ded), harness::by_value(c.want.suma_ded)) << c.what;
    EXPECT_EQ(harness::by_value(a.suma_plata), harness::by_value(c.want.suma_plata)) << c.what;
    EXPECT_EQ(harness::by_value(a.suma_rest), harness::by_value(c.want.suma_rest)) << c.what;
    EXPECT_EQ(harness::by_value(head.declared[c.slot]), c.declared) << c.what;
  }
}

// An empty string means there is no page to open for the code. For a good one the prefix and the
// filling blanks are dropped, leaving the digits at the end of the query.
TEST(EditorRules, FiscalCodePage) {
  EXPECT_EQ(fiscal_code_page("RO99         "), "");
  EXPECT_EQ(fiscal_code_page("1234567890123"), "");
  std::string url = fiscal_code_page("RO18547290   ");
  EXPECT_NE(url.find("infocodfiscal.html?pagina=domenii&cod=18547290"), std::string::npos) << url;
}

// Each edition's totals name the rows its codes say: the same codes stand
// in every edition, at other places.
TEST(EditorRules, EveryEditionsTotalsNameTheRowsOfTheirCodes) {
  struct Case {
    const DeclarationEdition* e;
    const VatTotals* t;
  } const cases[] = {{&decl_2026, &kTotals2026}, {&decl_aug_dec_2025, &kTotalsAugDec2025}, {&decl_2024_jul_2025, &kTotals2024Jul2025}};
  for (const Case& c : cases) {
    const VatReturnTable& tva = *c.e->tva;
    // Gives the code as a std::string, so that the comparisons below are of the text.
    auto code = [&](unsigned r) { return std::string(tva.rows[r].code); };
    EXPECT_EQ(code(c.t->collected.target), "17") << c.e->period;
    EXPECT_EQ(code(c.t->deductible.target), "27") << c.e->period;
    EXPECT_EQ(code(c.t->subtotal), "28") << c.e->period;
    EXPECT_EQ(code(c.t->deducted.target), "32") << c.e->period;
    EXPECT_EQ(code(c.t->period_negative), "33") << c.e->period;
    EXPECT_EQ(code(c.t->period_payable), "34") << c.e->period;
    EXPECT_EQ(code(c.t->cumulated_payable.target), "37") << c.e->period;
    EXPECT_EQ(code(c.t->cumulated_negative.target), "40") << c.e->period;
    EXPECT_EQ(code(c.t->final_payable), "41") << c.e->period;
    EXPECT_EQ(code(c.t->final_negative), "42") << c.e->period;
    // The final negative balance has to be the last row, so a row appended to an edition's table
    // without renewing its totals fails here.
    EXPECT_EQ(c.t->final_negative, tva.count - 1) << c.e->period;
    // A copy repeats the row of the collected side whose code is 13 less
    // (18 = 5, 25 = 12 ...), sub-rows alike.
    for (unsigned i = 0; i < c.t->copy_count; ++i) {
      // Each pair holds the row written first and the row it is copied from second, as row 30 is a
      // copy of row 14 in 2026. The title of the written row names its source, which checks the
      // pair against the form's own wording.
      const VatReturnRow& to = tva.rows[c.t->copies[i][0]];
      const VatReturnRow& from = tva.rows[c.t->copies[i][1]];
      EXPECT_EQ(std::string(to.title).find(std::string("rd.") + from.form_row) != std::string::npos ||
                    std::string(to.title).find(std::string("=") + from.form_row + ")") != std::string::npos,
                true)
          << c.e->period << " row " << int(c.t->copies[i][0]) << " " << to.title;
      EXPECT_TRUE(to.computed) << c.e->period;
    }
    // Only rows of the collected side go into the total collected, none
    // of them computed.
    for (unsigned i = 0; i < c.t->collected.count; ++i) {
      // The total collected stands after the rows it sums, so a place beyond it would belong to
      // the deductible side.
      EXPECT_LT(c.t->collected.from[i], c.t->collected.target) << c.e->period;
      EXPECT_FALSE(tva.rows[c.t->collected.from[i]].computed) << c.e->period;
    }
  }
}

TEST(EditorRules, TheAugustEditionChecksAllFiveRates) {
  DeclarationRecord r(decl_aug_dec_2025);
  const VatReturnTable& tva = *r.edition().tva;
  // row_rate answers a place in the edition's rates, not a percentage: 4 is the 5 % rate, as the
  // VAT of 50 on 1000 confirms on the next line.
  EXPECT_EQ(row_rate(tva.rows[16]), 4);  // form row 11.1, 5 %
  EXPECT_EQ(vat_at(1000, tva.rates[row_rate(tva.rows[16])]), 50);
  EXPECT_EQ(row_rate(tva.rows[47]), 3);  // two marks: the last one, 9 %
}

// Amounts are kept in hundredths and answered in whole units. The month is used directly as the
// index into debit, and the last argument asks for the sum up to that month: 100.25 + 200.50 -
// 0.50 = 300.25, so 300. The large amount on 4111 would show at once if accounts were mixed.
TEST(EditorRules, DebitTurnoverOf65810) {
  std::vector<account_balance_record> accounts(2);
  std::memset(accounts.data(), 0, accounts.size() * sizeof(account_balance_record));
  accounts[0].account = builders::account("4111");
  accounts[0].debit[6] = 999999;
  accounts[1].account = builders::account("65810");
  accounts[1].debit[4] = builders::hundredths(100.25);
  accounts[1].debit[5] = builders::hundredths(200.50);
  accounts[1].debit[6] = builders::hundredths(-0.50);
  const auto* bytes = reinterpret_cast<const uint8_t*>(accounts.data());
  uint32_t k = builders::account("65810");
  EXPECT_EQ(debit_65810(bytes, 2, k, 5, false), 201);       // 200,50 rounds half away from zero
  EXPECT_EQ(debit_65810(bytes, 2, k, 6, false), -1);        // -0,50
  EXPECT_EQ(debit_65810(bytes, 2, k, 6, true), 300);        // 300,25
  // A count of 1 ends the search after 4111, so 65810 is not reached and the turnover is 0.
  EXPECT_EQ(debit_65810(bytes, 1, k, 6, true), 0);          // no such account
}

}  // namespace
