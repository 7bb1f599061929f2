// The hub's start-up steps that compute its shared state, the validator's
// command line and the names of the declaration files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "declarations/hub.h"
#include "declarations/hub_options.h"
#include "declarations/hub_state.h"
#include "declarations/micro_tax.h"
#include "declarations/validation.h"
#include "builders/common.h"
#include "builders/declaration_files.h"

namespace {

using namespace hub;

// Checks the steps that prepare the hub's state from its records, and the names and arguments
// later built from it. Small helpers make the records: payroll fills the password field with
// blanks and copies the password over them without a NUL, while with_obligation and identification
// go through the declaration builder. The gathering and clean-up steps change the record in place,
// so those tests call the step first and then read the same record back.
payroll_unit_record payroll(const char* fiscal, uint8_t type, const char* password, size_t pw_len = 15) {
  payroll_unit_record r{};
  builders::put_text(r.fiscal_code, fiscal);
  r.token_type = type;
  std::memset(r.token_password, ' ', sizeof r.token_password);
  std::memcpy(r.token_password, password, std::min(pw_len, std::strlen(password)));
  return r;
}

TEST(HubState, TheFirstStatusTextNamesTheUnitAndTheYear) {
  char ert[7][46];
  // With a four-character unit the text in row 1 is 45 characters long, which with its NUL fills
  // the 46 bytes of the row exactly.
  signature_texts(ert, "DEMO", 2026);
  EXPECT_STREQ(ert[0], "Semnatura OK");
  EXPECT_STREQ(ert[1], "Unitatea DEMO absenta in REDIZEZ in anul 2026");
  EXPECT_STREQ(ert[3], "Cod fiscal diferit in REDIZEZ");
  EXPECT_STREQ(ert[6], "Parola absenta in REDIZEZ");
}

TEST(HubState, TheFiscalCodeIsItsDigitsInOrder) {
  // Letters, blanks and the dash are dropped wherever they stand, and a field without digits gives
  // an empty text.
  EXPECT_EQ(fiscal_code_digits("RO 123-45 x  ", 13), "12345");
  EXPECT_EQ(fiscal_code_digits("RO           ", 13), "");
}

TEST(HubState, SignatureStatusFromThePayrollRecord) {
  payroll_unit_record nul_padded = payroll("12345674", 3, "abcd");
  // Four characters and 11 NULs replace the blank padding over the 15 bytes, so both kinds of
  // padding are tried.
  std::memset(nul_padded.token_password + 4, 0, 11);
  struct Case {
    const char* what;
    payroll_unit_record r;
    uint8_t want;
  } const cases[] = {
      {"all good", payroll("12345674", 3, "abcd"), kSignatureOk},
      {"password padded with NULs", nul_padded, kSignatureOk},
      {"three-character password", payroll("12345674", 1, "abc"), kSignatureOk},
      {"digits followed by other characters", payroll("12345674 x", 3, "abcd"), kSignatureOk},
      {"no digit", payroll("RO", 3, "abcd"), kNoPayrollFiscalCode},
      {"RO prefix", payroll("RO12345674", 3, "abcd"), kOtherPayrollFiscalCode},
      {"inner blank", payroll("1234 5674", 3, "abcd"), kOtherPayrollFiscalCode},
      {"other code", payroll("12345675", 3, "abcd"), kOtherPayrollFiscalCode},
      {"token type 0", payroll("12345674", 0, "abcd"), kNoTokenType},
      {"token type 7", payroll("12345674", 7, "abcd"), kBadTokenType},
      {"empty password", payroll("12345674", 6, ""), kNoPassword},
  };
  // The payroll code is compared more strictly than fiscal_code_digits reads one: text after the
  // digits is accepted, but an RO prefix or an inner blank makes it another code, even though the
  // digits alone would match. Only a field with no digit at all counts as having no code.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(signature_status(c.r, "12345674"), c.want);
  }
}

TEST(HubState, ThePasswordEndsAtItsFirstNulAndLosesItsTrailingBlanks) {
  payroll_unit_record r = payroll("1", 3, "ab cd  ");
  EXPECT_EQ(token_password(r), "ab cd");
  // Index 2 is the inner blank, which the first check shows is kept; the NUL there hides the "cd"
  // that still follows it in the field.
  r.token_password[2] = '\0';
  EXPECT_EQ(token_password(r), "ab");
}

// A record with obligation slot (1-based) declared with `due` in the months given.
DeclarationRecord with_obligation(int slot, std::initializer_list<std::pair<int, int32_t>> months) {
  builders::DeclarationValues v;
  for (auto [m, due] : months) {
    builders::DeclarationMonth dm;
    dm.month = m;
    // Deductible is 1 and payable is due less 1, so the three amounts add up differently and a
    // test can tell which one was summed.
    dm.obligations.push_back({.slot = slot, .due = due, .deductible = 1, .payable = due - 1, .refund = 0});
    v.months.push_back(dm);
  }
  return builders::make_declaration(decl_2026, v);
}

int32_t due(const DeclarationRecord& r, int month, int slot) {
  // Slots are numbered from 1 and the array from 0.
  d100_amounts a = r.head(month).d100[slot - 1];
  return a.suma_dat;
}

TEST(HubState, QuarterlyObligationsGoToTheQuartersLastMonth) {
  // Slot 1 (code 102) is quarterly; the current month need not be the
  // quarter's last.
  for (unsigned current : {1u, 2u, 3u}) {
    // The target month depends on the quarter and not on the current month: from January, February
    // or March the sum lands in March.
    SCOPED_TRACE(current);
    DeclarationRecord r = with_obligation(1, {{1, 100}, {2, 20}});
    ASSERT_TRUE(gather_obligations(r, current));
    EXPECT_EQ(due(r, 3, 1), 120);
    EXPECT_EQ(due(r, 1, 1), 0);
    EXPECT_EQ(due(r, 2, 1), 0);
    d100_amounts last = r.head(3).d100[0];
    EXPECT_EQ(last.suma_ded, 2);
    // The payable amounts are 99 and 19, so 118, which is also 120 less the deductible 2.
    EXPECT_EQ(last.suma_plata, 118);
    EXPECT_EQ(r.head(3).declared[0], 1);
    EXPECT_EQ(r.head(1).declared[0], 1);  // the earlier flag is kept
  }
}

TEST(HubState, HalfYearlyObligationsGoToJuneOrDecemberAndMonthlyOnesStay) {
  // July and September give 5 + 6 = 11 in December. The current month is August, so a later month
  // of the half-year is gathered too.
  DeclarationRecord r = with_obligation(7, {{7, 5}, {9, 6}});  // code 130, 'S'
  ASSERT_TRUE(gather_obligations(r, 8));
  EXPECT_EQ(due(r, 12, 7), 11);
  EXPECT_EQ(due(r, 7, 7), 0);
  DeclarationRecord monthly = with_obligation(5, {{1, 5}});  // code 150, 'L'
  ASSERT_TRUE(gather_obligations(monthly, 3));
  EXPECT_EQ(due(monthly, 1, 5), 5);
  // Index 4 is slot 5: a monthly obligation is not marked as declared in the current month either.
  EXPECT_EQ(monthly.head(3).declared[4], 0);
}

TEST(HubState, AGatheredSumThatDoesNotFitIsRefusedAndNothingChanges) {
  // The sum of 4,000,000,000 exceeds the int32_t limit of 2,147,483,647. The refusal must come
  // before any month is written, or the record would be left half gathered.
  DeclarationRecord r = with_obligation(1, {{1, 2000000000}, {3, 2000000000}});
  EXPECT_FALSE(gather_obligations(r, 3));
  EXPECT_EQ(due(r, 1, 1), 2000000000);
  EXPECT_EQ(due(r, 3, 1), 2000000000);
}

declaration_identification identification(const builders::DeclarationValues& v) {
  // The identification is returned as a copy, so it outlives the temporary record it is read from.
  return builders::make_declaration(decl_2026, v).id();
}

TEST(HubState, CleanUpBlanksDotFieldsAndNulsOfTheBank) {
  builders::DeclarationValues v;
  v.street_number = ".";
  v.block = "B2";
  v.staircase = ".A";
  declaration_identification id = identification(v);
  id.bank[3] = '\0';
  id.iban[0] = '\0';  // a NUL first: blanked, not taken for a '.'
  clean_identification(id);
  // The fields are fixed in width and blank padded, so the comparison gives a length instead of
  // relying on a closing NUL. A leading dot blanks the whole field, as ".A" shows.
  EXPECT_EQ(std::string(id.street_number, 5), "     ");
  EXPECT_EQ(std::string(id.block, 5), "B2   ");
  EXPECT_EQ(std::string(id.staircase, 5), "     ");
  EXPECT_EQ(std::string(id.bank, 4), "Ban ");
  EXPECT_EQ(id.iban[0], ' ');
}

TEST(HubState, TheAddressInOneLine) {
  struct Case {
    const char* what;
    builders::DeclarationValues v;
    const char* want;
  };
  builders::DeclarationValues sector3;
  sector3.sector = 3;
  sector3.locality = "Bucuresti";
  // The comma here and the # in the number each become a blank and are not removed, which explains
  // the double blanks in the expected line. The postal code 10000 is written with six digits,
  // 010000.
  sector3.street = "Str. Lunga, nr";
  sector3.street_number = "12#";
  sector3.postal_code = 10000;
  builders::DeclarationValues county;
  // Sector 0 selects the county form. Its label is written even when the county is empty, whereas
  // the other empty parts and postal code 0 are left out with their labels.
  county.sector = 0;
  county.county = "";
  county.locality = "";
  county.street = "";
  county.street_number = "";
  county.block = "A1";
  county.staircase = "2";
  county.floor = "3";
  county.apartment = "14";
  county.postal_code = 0;
  const Case cases[] = {
      {"sector", sector3, "Sector:3 loc:Bucuresti str:Str. Lunga  nr numar:12  Cod postal:010000"},
      {"empty county", county, "Judet: bloc:A1 scara:2 etaj:3 apt:14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(unit_address(identification(c.v)), c.want);
  }
}

TEST(Validation, TheValidatorsArgumentsByChoice) {
  using V = std::vector<std::string>;
  EXPECT_EQ(validator_arguments(kGraphical, "D406", "/x/406.xml", "/c/1/1.err", "", ""), V{"/x/406.xml"});
  // The arguments are positional, so their order matters. The parentheses around V{...} keep its
  // commas from splitting the macro's arguments.
  EXPECT_EQ(validator_arguments(kValidate, "D394", "/x/a.xml", "/c/1/1.err", "", ""),
            (V{"-v", "D394", "/x/a.xml", "/c/1/1.err", "0", "0", "$"}));
  // A password and a device are passed here too, but only the signing choice puts them on the
  // command line.
  EXPECT_EQ(validator_arguments(kValidatePdf, "D406", "/x/a.xml", "/c/1/1.err", "pw", "gemalto"),
            (V{"-p", "D406", "/x/a.xml", "/c/1/1.err", "0", "0", "$"}));
  EXPECT_EQ(validator_arguments(kValidatePdfSign, "D406", "/x/a.xml", "/c/1/1.err", "pw", "gemalto"),
            (V{"-s", "D406", "/x/a.xml", "/c/1/1.err", "0", "0", "$", "pw", "gemalto"}));
}

TEST(Validation, ThePdfLiesBesideTheXml) {
  EXPECT_EQ(pdf_path("C:\\XML\\1\\406_0326.xml", kValidatePdf), "C:\\XML\\1\\406_0326.pdf");
  // The suffix goes before the extension, so a signed PDF and an unsigned one of the same XML have
  // different names.
  EXPECT_EQ(pdf_path("C:\\XML\\1\\394_0326.XML", kValidatePdfSign), "C:\\XML\\1\\394_0326-semnat.pdf");
}

TEST(HubOptions, TheFilesOfTheOptions) {
  static constexpr D300Version kD300[] = {{0, 0, 12}};
  HubEdition e{"T", &decl_2026, "", "", kD300, 1, "20A031800X", 2, "/Inreg150/"};
  HubState s(e);
  s.disk_sistem = 'D';
  s.cod_fiscal = "12345674";
  struct Case {
    char key;
    const char* want;
    const char* form;
  } const cases[] = {
      {'3', "D:\\XML\\12345674\\390_0326.xml", "D390"},
      {'4', "D:\\XML\\12345674\\394_0326.xml", "D394"},
      {'C', "D:\\XML\\12345674\\392_2026.xml", "D392"},
      {'L', "D:\\XML\\12345674\\205_2026.xml", "D205"},
      {'P', "D:\\XML\\12345674\\406_0326.xml", "D406"},
      {'Q', "D:\\XML\\12345674\\406_0326_Mijloace_Fixe.xml", "D406"},
  };
  // Names carry either month and year (0326) or the year alone (2026), depending on the option. P
  // and Q share the form D406 and differ only in the file's suffix.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const DeclarationFileOption* o = declaration_file_option(c.key);
    // A key without an option gives null, so the test has to stop here before o is dereferenced.
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(declaration_file(s, *o, 3, 2026), c.want);
    EXPECT_STREQ(o->form_code, c.form);
  }
  EXPECT_EQ(declaration_file_option('6'), nullptr);
  // Letters have consecutive codes: Q comes 14 letters after C, and 26 is 14 more than 12.
  EXPECT_EQ(option_code('Q'), 26);
  EXPECT_EQ(option_key(12), 'C');
}

TEST(HubOptions, EachCharacterAbove127IsFoundOnce) {
  struct Case {
    std::string line;
    std::vector<size_t> want;
  } const cases[] = {
      {"<a den=\"abc\"/>", {}},
      {"den=\"\xC5\x9E\x41\"", {5}},                 // one UTF-8 letter: two bytes, one character
      {"\xC8\x9B\x61\xC4\x83", {0, 3}},              // two letters
      {"x\xE9y", {1}},                               // a byte of another code page
      {"\xC5", {0}},                                 // a lead byte cut at the end of the line
  };
  // Positions are byte offsets, not character counts: in the second line with letters, the one
  // after "a" is at 3 because the first takes two bytes. \x41 is written for A because a plain A
  // after \x9E would be read as another hex digit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(high_characters(c.line), c.want);
  }
}

TEST(MicroTax, AQuarterOutsideTheYearsHasNoEntry) {
  micro_tax_record r{};
  r.quarter[0][0] = {'M', 1};
  r.quarter[18][3] = {'M', 3};
  EXPECT_EQ(micro_entry(r, 2015, 4), nullptr);
  EXPECT_EQ(micro_entry(r, 2035, 1), nullptr);
  ASSERT_NE(micro_entry(r, 2016, 1), nullptr);
  EXPECT_EQ(micro_entry(r, 2016, 1)->rate, 1);
  EXPECT_EQ(micro_entry(r, 2034, 4)->rate, 3);
  // The table spans 2016 to 2034 and starts the record: the last entry is number 18 * 4 + 3 = 75
  // from 0, and at two bytes each it lies at 150. A changed layout would move it.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(micro_entry(r, 2034, 4)) - reinterpret_cast<const uint8_t*>(&r), 150);
}

}  // namespace
