// The programs that create the D406 file from the balance, end to end: the
// monthly first step, the complete quarterly file, the fixed-asset file,
// and the refusals that leave every file as it was. Expected files are
// worked out line by line from what each program must write.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/auditfile_ledger/unit_builder.h"
#include "tests/auditfile_ledger/xml_check.h"
#include "tests/auditfile_ledger/xml_lines.h"
#include "tests/harness/harness.h"

namespace {

using namespace ledger_test;
using harness::Sandbox;

// An account line: its values without the padding of the chart's columns.
std::string account_line(const char* id, const char* description, const char* type, const char* side,
                         const char* open, const char* close) {
  // The whole account is one line of the file. `side` is Debit or Credit and names both balance
  // tags, so a balance on the opposite side is expected as a negative amount, not under the other
  // tag.
  return std::string("   \t\t\t<Account><AccountID>") + id + "</AccountID><AccountDescription>" +
         description + "</AccountDescription><AccountType>" + type + "</AccountType><Opening" +
         side + "Balance>" + open + "</Opening" + side + "Balance><Closing" + side + "Balance>" + close +
         "</Closing" + side + "Balance></Account>";
}

// Compared as text: the single quotes and the order of the attributes count, though a parser would
// not tell them apart. The fixed-asset file has its own root, with a prefix and double quotes.
const std::string kRoot =
    "<AuditFile xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns='mfp:anaf:dgti:d406:declaratie:v1' "
    "xsi:schemaLocation='mfp:anaf:dgti:d406:declaratie:v1 Ro_SAFT_Schema_v249_2025.xsd'>";

// The header of the sample unit; the lines that differ by period are given.
std::vector<std::string> header(const std::string& date_created, const std::string& version,
                                const std::string& start_date, const std::string& end_date, char comment) {
  // Gives 43 lines, and tests further down index into them: 7 is the creation date, 37 and 38 the
  // selection dates, 40 the header comment. The creation date comes as a whole line because its
  // indentation differs: nine blanks and a tab in the monthly files, five and a tab in the
  // quarterly ones.
  return {
      "<?xml version='1.0'?>",
      "<!-- Declaratie 406 obtinuta cu programul KIVO -->",
      kRoot,
      " \t<Header>",
      "     \t<AuditFileVersion>2.0</AuditFileVersion>",
      "     \t<AuditFileCountry>RO</AuditFileCountry>",
      "     \t<AuditFileRegion>RO-CJ</AuditFileRegion>",
      date_created,
      "     \t<SoftwareCompanyName>TORVA SOFT</SoftwareCompanyName>",
      "     \t<SoftwareID>KIVO</SoftwareID>",
      "     \t<SoftwareVersion>" + version + "</SoftwareVersion>",
      "     \t<Company>",
      "         \t<RegistrationNumber>12345674</RegistrationNumber>",
      "         \t<Name>A &amp; B SRL</Name>",
      "         \t<Address>",
      "             \t<StreetName>Str. Lunga</StreetName>",
      "             \t<Number>12</Number>",
      "             \t<Building>-</Building>",
      "             \t<City>Cluj-Napoca</City>",
      "             \t<PostalCode>400001</PostalCode>",
      "             \t<Region>RO-CJ</Region>",
      "             \t<Country>RO</Country>",
      "             \t<AddressType>StreetAddress</AddressType>",
      "         \t</Address>",
      "         \t<Contact>",
      "             \t<ContactPerson>",
      "                 \t<FirstName>Ion</FirstName>",
      "                 \t<LastName>Popescu</LastName>",
      "             \t</ContactPerson>",
      "         \t\t<Telephone>0264123456</Telephone>",
      "         \t\t<Email>office@ab.ro</Email>",
      "         \t</Contact>",
      "         \t<TaxRegistration><TaxRegistrationNumber>12345674</TaxRegistrationNumber></TaxRegistration>",
      "         \t<BankAccount><BankAccountNumber>RO49AAAA1B31007593840000</BankAccountNumber></BankAccount>",
      "     \t</Company>",
      "     \t<DefaultCurrencyCode>RON</DefaultCurrencyCode>",
      "     \t<SelectionCriteria>",
      "         \t<SelectionStartDate>" + start_date + "</SelectionStartDate>",
      "         \t<SelectionEndDate>" + end_date + "</SelectionEndDate>",
      "     \t</SelectionCriteria>",
      std::string("     \t<HeaderComment>") + comment + "</HeaderComment><SegmentIndex>1</SegmentIndex>",
      "     \t<TotalSegmentsInsequence>1</TotalSegmentsInsequence><TaxAccountingBasis>A</TaxAccountingBasis>",
      " \t</Header>",
  };
}

// 4111 with an opening debit of 1000.00 and January's 500.00 debit and
// 200.00 credit; 401 with an opening credit of 300.00; 8035, never reported.
UnitValues january_unit() {
  // The accounts are given out of code order on purpose: 4111 stands before 401 here and must come
  // after it in the file. The values are code, opening debit, opening credit, then the monthly
  // debit and credit turnovers.
  UnitValues v;
  v.accounts = {
      {"4111", 1000.00, 0, months({{1, 500.00}}), months({{1, 200.00}})},
      {"401", 0, 300.00},
      {"8035", 700.00, 0, months({{1, 10.00}})},
  };
  return v;
}

// The file is compared whole, so the missing end is part of the expectation: the last line closes
// GeneralLedgerAccounts, and neither MasterFiles nor AuditFile is closed, since the next pieces
// continue the document.
TEST(LedgerPieces, audflcl1_WritesHeaderAndAccountsAndLeavesTheDocumentOpen) {
  Sandbox sb;
  lay_unit(sb, january_unit());
  harness::Run r = sb.run_deliverable("audflcl1", {"C", params(1, 2026)}, "k");
  // Fatal on failure: without a finished run there is no file worth comparing, and the screen text
  // says why.
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_NE(r.last().text().find("SFARSIT PROGRAM"), std::string::npos) << r.last().text();
  std::string xml = harness::read_file(d406_dir(sb) / "406_0126.xml");
  // 401 has no turnover, so it opens and closes at 300.00. 4111 opens at 1000.00 and closes at
  // 1000.00 + 500.00 - 200.00 = 1300.00. 8035 has a balance and turnover and still must not
  // appear.
  expect_lines(xml, header("         \t<AuditFileDateCreated>2026-01-31</AuditFileDateCreated>", "2026",
                           "2026-01-01", "2026-01-31", 'L') +
                        std::vector<std::string>{
                            " \t<MasterFiles>",
                            " \t\t<GeneralLedgerAccounts>",
                            account_line("401", "Furnizori", "Pasiv", "Credit", "300.00", "300.00"),
                            account_line("4111", "Clienti", "Activ", "Debit", "1000.00", "1300.00"),
                            " \t\t</GeneralLedgerAccounts>",
                        });
}

// Expenses and revenues are typed by their normal side, as the quarterly and
// complete files type them: on books that do not close classes 6 and 7
// into 121 they show their turnover, never a negative balance.
TEST(LedgerPieces, MonthlyFirstStepTakesTheYearToDateAndTypesExpensesAndRevenuesByTheirSide) {
  // For March the opening balance is the year's opening plus January and February, and the closing
  // balance adds March. The unit has one account for each way a row can be typed, signed or left
  // out.
  UnitValues v;
  v.accounts = {
      {"4111", 1000.00, 0, months({{1, 500.00}, {3, 10.00}}), months({{2, 200.00}})},
      {"411101", 0, 0, months({{3, 5.00}})},                    // an analytic account of 4111: its own line
      {"601", 0, 0, months({{1, 70.00}})},                      // an expense: Activ
      {"707", 0, 0, {}, months({{2, 40.00}})},                  // a revenue: Pasiv
      {"4118", 0, 25.00},                                       // an Activ row with a credit balance
      {"105", 0, 0, months({{1, 1.00}}), months({{1, 1.00}})},  // nets to zero: still written
      {"1012", 0, 0},                                           // nothing at all: not written
      {"901", 40.00, 0, months({{2, 3.00}})},                   // class 9: left out without a word
  };
  Sandbox sb;
  lay_unit(sb, v);
  harness::Run r = sb.run_deliverable("audflcl1", {"C", params(3, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::vector<std::string> lines = split_lines(harness::read_file(d406_dir(sb) / "406_0326.xml"));
  // 43 header lines and the MasterFiles tag make 44; the accounts' opening tag, six accounts and
  // the closing tag make 8. Of the eight accounts given, 1012 and 901 are the two not written.
  ASSERT_EQ(lines.size(), 44u + 8u);
  EXPECT_EQ(lines[7], "         \t<AuditFileDateCreated>2026-03-31</AuditFileDateCreated>");
  EXPECT_EQ(lines[45], account_line("105", "Rezerve din reevaluare", "Pasiv", "Credit", "0.00", "0.00"));
  // 1000.00 + 500.00 in January - 200.00 in February = 1300.00 at the opening; March's 10.00 makes
  // 1310.00.
  EXPECT_EQ(lines[46], account_line("4111", "Clienti", "Activ", "Debit", "1300.00", "1310.00"));
  // Codes sort as text: 411101 comes right after 4111 and before 4118, although it is the larger
  // number.
  EXPECT_EQ(lines[47], account_line("411101", "Clienti", "Activ", "Debit", "0.00", "5.00"));
  // An Activ account keeps the debit tags even when its balance is in credit, so 25.00 credit is
  // written as -25.00.
  EXPECT_EQ(lines[48], account_line("4118", "Clienti incerti sau in litigiu", "Activ", "Debit", "-25.00", "-25.00"));
  // All of its 70.00 fell in January, before the month reported, so opening and closing are equal.
  EXPECT_EQ(lines[49], account_line("601", "Cheltuieli cu materiile prime", "Activ", "Debit", "70.00", "70.00"));
  EXPECT_EQ(lines[50],
            account_line("707", "Venituri din vanzarea marfurilor", "Pasiv", "Credit", "40.00", "40.00"));
}

// An account below its chart row's level is listed under its own symbol,
// with its own balances, as the journals post it; the row keeps only the
// account that is the row itself, so no amount stands in two rows. 4428
// (Bifunctional: the credit pair) holds 10.00 credit; 44281 opens at
// 100.00 debit and takes 50.00 debit and 120.00 credit in January: -100.00
// to -30.00, a balance left at the month's end; 44282 takes 40.00 credit.
// A row without an account of its own (4111 here) is not written for its
// analytic account's sake (411101, 7.00 debit).
TEST(LedgerPieces, AnalyticAccountsAreListedAtTheirOwnLevelWithTheirOwnBalances) {
  // Also out of code order, so that the expected lines prove the sorting of the analytic accounts
  // among their neighbours.
  UnitValues v;
  v.accounts = {
      {"44282", 0, 0, {}, months({{1, 40.00}})},
      {"4428", 0, 10.00},
      {"44281", 100.00, 0, months({{1, 50.00}}), months({{1, 120.00}})},
      {"411101", 7.00, 0},
  };
  // One unit, two programs: January lies inside the month of the first and inside the quarter of
  // the second, so both must arrive at the same four lines.
  struct Case {
    const char* program;
    std::string params;
    const char* file;
    std::vector<std::string> want;
  } const cases[] = {
      {"audflcl1", params(1, 2026), "406_0126.xml",
       {account_line("411101", "Clienti", "Activ", "Debit", "7.00", "7.00"),
        account_line("4428", "TVA neexigibila", "Bifunctional", "Credit", "10.00", "10.00"),
        account_line("44281", "TVA neexigibila", "Bifunctional", "Credit", "-100.00", "-30.00"),
        account_line("44282", "TVA neexigibila", "Bifunctional", "Credit", "0.00", "40.00")}},
      // The quarter ending in March: the same balances, its opening the year's.
      {"audflclt", params(3, 2026), "406_0326.xml",
       {account_line("411101", "Clienti", "Activ", "Debit", "7.00", "7.00"),
        account_line("4428", "TVA neexigibila", "Bifunctional", "Credit", "10.00", "10.00"),
        account_line("44281", "TVA neexigibila", "Bifunctional", "Credit", "-100.00", "-30.00"),
        account_line("44282", "TVA neexigibila", "Bifunctional", "Credit", "0.00", "40.00")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    lay_unit(sb, v);
    harness::Run r = sb.run_deliverable(c.program, {"C", c.params}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    std::vector<std::string> lines = split_lines(harness::read_file(d406_dir(sb) / c.file));
    // The block is looked up by its opening tag, so the test does not depend on the length of the
    // header before it.
    auto from = std::find(lines.begin(), lines.end(), " \t\t<GeneralLedgerAccounts>");
    ASSERT_NE(from, lines.end());
    EXPECT_EQ(std::vector<std::string>(from + 1, std::min(from + 1 + c.want.size(), lines.end())), c.want);
    // The closing tag right after the wanted lines shows that no further account was written, 4111
    // in particular.
    EXPECT_EQ(from[1 + c.want.size()], " \t\t</GeneralLedgerAccounts>");
  }
}

// Each row starts from a fresh january_unit, changes what its name says and looks for the header
// lines that follow from it. The rest of the header is covered by the tests that compare whole
// files.
TEST(LedgerPieces, HeaderLinesFollowTheUnitAndThePeriod) {
  struct Case {
    const char* name;
    int month, year;
    // A plain function pointer: the lambdas in the table may not capture anything.
    void (*change)(UnitValues&);
    // `present` holds whole lines, indentation included; `absent` holds pieces of text that may
    // not occur anywhere in the file.
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"february of 2026", 2, 2026, [](UnitValues&) {},
       {"         \t<AuditFileDateCreated>2026-02-28</AuditFileDateCreated>",
        "         \t<SelectionEndDate>2026-02-28</SelectionEndDate>"},
       {}},
      {"february of 2028", 2, 2028, [](UnitValues& v) { v.year = 2028; },
       {"         \t<AuditFileDateCreated>2028-02-29</AuditFileDateCreated>",
        "         \t<SelectionStartDate>2028-02-01</SelectionStartDate>"},
       {}},
      {"april", 4, 2026, [](UnitValues&) {}, {"         \t<SelectionEndDate>2026-04-30</SelectionEndDate>"}, {}},
      {"december", 12, 2026, [](UnitValues&) {}, {"         \t<SelectionEndDate>2026-12-31</SelectionEndDate>"}, {}},
      {"bucharest", 1, 2026, [](UnitValues& v) { v.header.county = "BUCURESTI"; },
       {"             \t<Region>RO-B</Region>", "     \t<AuditFileRegion>RO-B</AuditFileRegion>"}, {}},
      {"unknown county", 1, 2026,
       [](UnitValues& v) {
         // When the county's name is not recognized, the region falls back on the declaration's
         // own county code, of which two characters are used: XYZ gives RO-XY.
         v.header.county = "Nicaieri";
         v.declaration.county = "XYZ";
       },
       {"             \t<Region>RO-XY</Region>"}, {}},
      {"unknown county, its own code escaped", 1, 2026,
       [](UnitValues& v) {
         // The two characters are taken before the escaping: "&<" must come out as &amp;&lt;, not
         // as a cut entity.
         v.header.county = "Nicaieri";
         v.declaration.county = "&<";
       },
       {"             \t<Region>RO-&amp;&lt;</Region>"}, {}},
      {"last row", 1, 2026, [](UnitValues& v) { v.header.county = "alte tari"; },
       {"             \t<Region>RO-AT</Region>"}, {}},
      {"blank address", 1, 2026,
       [](UnitValues& v) {
         // Empty values are not all treated alike: StreetName and Number are dropped with their
         // tags, City stays as an empty element, and Building is a dash in any case.
         v.declaration.street = "";
         v.declaration.street_number = "";
         v.declaration.locality = "";
       },
       {"             \t<Building>-</Building>", "             \t<City></City>"}, {"<StreetName>", "<Number>"}},
      {"one-word manager", 1, 2026, [](UnitValues& v) { v.declaration.manager = "Ionescu"; },
       {"                 \t<FirstName></FirstName>", "                 \t<LastName>Ionescu</LastName>"}, {}},
      {"no contact", 1, 2026,
       [](UnitValues& v) {
         // With both values empty their tags go, but Contact still stands, since it also holds the
         // contact person.
         v.declaration.telephone = "";
         v.declaration.email = "";
       },
       {"         \t</Contact>"}, {"<Telephone>", "<Email>"}},
      {"texts escaped whole", 1, 2026,
       [](UnitValues& v) {
         // Covers the five characters XML reserves, in each kind of text the header takes from the
         // declaration. The manager is split at the blank first, so Ana&Maria is the first name
         // and O'Neil the last.
         v.declaration.name = "<A&B> \"C\" 'D'";
         v.declaration.street = "Str. A&B";
         v.declaration.manager = "Ana&Maria O'Neil";
         v.declaration.email = "a&b@x.ro";
         v.declaration.telephone = "02<3>";
         v.declaration.iban = "RO49&AAA";
       },
       {"         \t<Name>&lt;A&amp;B&gt; &quot;C&quot; &apos;D&apos;</Name>",
        "             \t<StreetName>Str. A&amp;B</StreetName>",
        "                 \t<FirstName>Ana&amp;Maria</FirstName>", "                 \t<LastName>O&apos;Neil</LastName>",
        "         \t\t<Email>a&amp;b@x.ro</Email>", "         \t\t<Telephone>02&lt;3&gt;</Telephone>",
        "         \t<BankAccount><BankAccountNumber>RO49&amp;AAA</BankAccountNumber></BankAccount>"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    UnitValues v = january_unit();
    // The change has to be made before lay_unit, which writes the values to the unit's files.
    c.change(v);
    lay_unit(sb, v);
    harness::Run r = sb.run_deliverable("audflcl1", {"C", params(c.month, c.year)}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    char name[16];
    // The name is month and two-digit year: February 2028 gives 406_0228.xml, twelve characters,
    // which fit the buffer with their terminator.
    std::snprintf(name, sizeof name, "406_%02d%02d.xml", c.month, c.year % 100);
    std::string xml = harness::read_file(d406_dir(sb) / name);
    std::vector<std::string> lines = split_lines(xml);
    for (const std::string& want : c.present)
      EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
    for (const std::string& tag : c.absent) EXPECT_EQ(xml.find(tag), std::string::npos) << tag;
  }
}

// The quarter ending in June: 4111 1000.00 opening, 200.00 in February,
// 300.00 in May, -50.00 in June; 401 300.00 opening credit and 100.00 in
// April; 601 70.00 in March and 30.00 in June; 707 500.00 in April.
UnitValues june_unit() {
  // The turnovers lie on both sides of 1 April, so that the opening balance of the second quarter
  // differs from the year's opening and from the closing balance.
  UnitValues v;
  v.accounts = {
      {"4111", 1000.00, 0, months({{2, 200.00}, {5, 300.00}}), months({{6, 50.00}})},
      {"401", 0, 300.00, {}, months({{4, 100.00}})},
      {"601", 0, 0, months({{3, 70.00}, {6, 30.00}})},
      {"707", 0, 0, {}, months({{4, 500.00}})},
  };
  return v;
}

// The unit `shift` months later in `year`: every turnover moves with it
// (the months it leaves are empty).
UnitValues later(UnitValues v, int shift, int year) {
  // The unit is taken by value, so the caller's stays as it was. The opening balances are kept as
  // they are; `shift` is meant to be zero or more.
  v.year = year;
  // Runs from December down to January so that a month is read before it is overwritten; going
  // upwards would copy the first months over and over. Turnovers pushed beyond December are lost.
  for (builders::Account& a : v.accounts)
    for (int m = 11; m >= 0; --m) {
      // Index 0 is January: with a shift of 6, September (8) takes March (2) and June (5) takes 0.
      a.debit[m] = m >= shift ? a.debit[m - shift] : 0;
      a.credit[m] = m >= shift ? a.credit[m - shift] : 0;
    }
  return v;
}

// A month and year a program of the edition serves: March of its first
// year (September 2025 for the edition of August to December 2025).
struct OwnPeriod {
  // Two plain numbers that travel together, so that a test over several editions can ask for one
  // fitting period per edition.
  int month, year;
};
// The editions are told apart by address, so the pointer must be to one of the shared edition
// objects; a copy with the same content would not be recognized and would get March 2025.
OwnPeriod own_period(const DeclarationEdition* e) {
  if (e == &decl_aug_dec_2025) return {9, 2025};
  return {3, e == &decl_2026 ? 2026 : 2025};
}

// On 1 April 4111 stands at 1000.00 + 200.00 = 1200.00; May's 300.00 less June's 50.00 give
// 1450.00. 401 grows by April's 100.00 to 400.00, 601 goes from March's 70.00 to 100.00, and 707
// starts from nothing. Shared by the complete file and by the first step, which must agree.
const std::vector<std::string> kJuneAccounts = {
    " \t<MasterFiles>",
    " \t\t<GeneralLedgerAccounts>",
    account_line("401", "Furnizori", "Pasiv", "Credit", "300.00", "400.00"),
    account_line("4111", "Clienti", "Activ", "Debit", "1200.00", "1450.00"),
    account_line("601", "Cheltuieli cu materiile prime", "Activ", "Debit", "70.00", "100.00"),
    account_line("707", "Venituri din vanzarea marfurilor", "Pasiv", "Credit", "0.00", "500.00"),
    " \t\t</GeneralLedgerAccounts>",
};

// Stamped, as every D406 file, with the period's last day and its year.
std::vector<std::string> quarterly_header(const std::string& start, const std::string& end) {
  // The end date serves three times: as creation date, as end of the selection, and, by its first
  // four characters, as software version. T marks the quarterly header where the monthly one has
  // L.
  return header("     \t<AuditFileDateCreated>" + end + "</AuditFileDateCreated>", end.substr(0, 4), start, end, 'T');
}

// For closed documents only: a first step's file has no end and would fail here. Both helpers give
// an empty result when there is nothing to report, so a failure prints what they found.
void expect_well_formed(const harness::fs::path& file) {
  EXPECT_EQ(not_well_formed(file), "") << file;
  EXPECT_EQ(blank_edged_values(file), std::vector<std::string>{}) << file;
}

// This program writes the document to its end by itself. The sections it has no data for are still
// expected, as empty elements and in this order, because the file must be complete without any
// further piece.
TEST(LedgerPieces, audflclt_WritesAWholeQuarterlyDocument) {
  Sandbox sb;
  lay_unit(sb, june_unit());
  harness::Run r = sb.run_deliverable("audflclt", {"C", params(6, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  harness::fs::path file = d406_dir(sb) / "406_0626.xml";
  // Compared as text, so `<Owners />` with a blank and `<SalesInvoices/>` without one are both
  // part of the expectation, as is the odd blank before the closing MasterFiles tag.
  expect_lines(harness::read_file(file), quarterly_header("2026-04-01", "2026-06-30") + kJuneAccounts +
                                             std::vector<std::string>{
                                                 " \t\t<Customers></Customers>",
                                                 " \t\t<Suppliers></Suppliers>",
                                                 " \t\t<TaxTable></TaxTable>",
                                                 " \t\t<UOMTable></UOMTable>",
                                                 " \t\t<AnalysisTypeTable></AnalysisTypeTable>",
                                                 " \t\t<MovementTypeTable></MovementTypeTable>",
                                                 " \t\t<Products></Products>",
                                                 " \t\t<Owners />",
                                                 " \t\t<Assets />",
                                                 " \t\t </MasterFiles>",
                                                 " \t\t<GeneralLedgerEntries></GeneralLedgerEntries>",
                                                 " \t\t<SourceDocuments><SalesInvoices/><PurchaseInvoices/><Payments/>"
                                                 "<MovementOfGoods></MovementOfGoods></SourceDocuments>",
                                                 " \t\t</AuditFile>",
                                             });
  expect_well_formed(file);
}

// The unit, the period and the expected accounts are those of the complete quarterly file; the
// difference is that this one stops after the accounts, for the next pieces to continue.
TEST(LedgerPieces, QuarterlyFirstStepWritesTheSameAccountsAndLeavesTheDocumentOpen) {
  Sandbox sb;
  lay_unit(sb, june_unit());
  harness::Run r = sb.run_deliverable("audflm01", {"C", params(6, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  expect_lines(harness::read_file(d406_dir(sb) / "406_0626.xml"),
               quarterly_header("2026-04-01", "2026-06-30") + kJuneAccounts);
}

// One unit seen from three quarters. By March 4111 goes from 1000.00 to 1200.00. The third and
// fourth quarters have no turnover, so both open and close at 1450.00, the balance carried over
// from June.
TEST(LedgerPieces, QuarterlyOpeningIsTheBalanceAtTheQuarterStart) {
  struct Case {
    int month;
    const char* start;
    const char* end;
    const char* open;
    const char* close;
  } cases[] = {
      {3, "2026-01-01", "2026-03-31", "1000.00", "1200.00"},
      {9, "2026-07-01", "2026-09-30", "1450.00", "1450.00"},
      {12, "2026-10-01", "2026-12-31", "1450.00", "1450.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    Sandbox sb;
    lay_unit(sb, june_unit());
    harness::Run r = sb.run_deliverable("audflclt", {"C", params(c.month, 2026)}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    char name[16];
    std::snprintf(name, sizeof name, "406_%02d26.xml", c.month);
    std::vector<std::string> lines = split_lines(harness::read_file(d406_dir(sb) / name));
    // The lines are indexed up to 46 below, so a shorter file must end the test here.
    ASSERT_GT(lines.size(), 46u);
    EXPECT_EQ(lines[37], std::string("         \t<SelectionStartDate>") + c.start + "</SelectionStartDate>");
    EXPECT_EQ(lines[38], std::string("         \t<SelectionEndDate>") + c.end + "</SelectionEndDate>");
    // After the 43 header lines come MasterFiles, the accounts' opening tag and 401, which puts
    // 4111 at index 46.
    EXPECT_EQ(lines[46], account_line("4111", "Clienti", "Activ", "Debit", c.open, c.close));
  }
}

// Two runs in one sandbox. The first fails because UnitValues gives a record of the 2026 edition
// unless told otherwise; the second, with the right edition, must succeed although there is no
// account to write.
TEST(LedgerPieces, EmptyArchiveStillGivesAWholeQuarterlyDocument) {
  Sandbox sb;
  UnitValues v;
  v.year = 2025;
  lay_unit(sb, v);
  harness::Run r = sb.run_deliverable("audflblt", {"C", params(12, 2025)}, "k");
  ASSERT_EQ(r.exit_code, 1) << r.last().text();
  // audflblt demands the 23700-byte record: this unit's is 22740 bytes.
  EXPECT_NE(r.last().text().find("Fisier 25XXDEMO.BAL al editiei 2026 (22740 octeti)"), std::string::npos);

  // Laying the unit again in the same sandbox replaces the record that was refused; the accounts
  // are still none.
  v.edition = &decl_aug_dec_2025;
  lay_unit(sb, v);
  r = sb.run_deliverable("audflblt", {"C", params(12, 2025)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  harness::fs::path file = d406_dir(sb) / "406_1225.xml";
  std::vector<std::string> lines = split_lines(harness::read_file(file));
  // 43 header lines, three for MasterFiles and the empty account list, and 13 for the empty
  // sections and the closing tags.
  ASSERT_EQ(lines.size(), 43u + 3u + 13u);
  EXPECT_EQ(lines[44], " \t\t<GeneralLedgerAccounts>");
  EXPECT_EQ(lines[45], " \t\t</GeneralLedgerAccounts>");
  expect_well_formed(file);
}

// The month is within the periods of the program and merely ends no quarter, so this is the reason
// that must be named. The 2025 rows still carry a 2026 record, which shows that the month is
// judged before the declaration data.
TEST(LedgerPieces, QuarterlyPiecesRefuseAMonthThatEndsNoQuarter) {
  struct Case {
    const char* program;
    int month, year;  // inside the periods it serves
  } const cases[] = {{"audflclt", 5, 2026}, {"audflm01", 5, 2026}, {"audfll01", 11, 2025}, {"audflalt", 5, 2025}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    UnitValues v = june_unit();
    v.year = c.year;
    lay_unit(sb, v);
    harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, c.year)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    // The leading line break ties the message to the beginning of a row.
    EXPECT_NE(r.last().text().find("\nNumai la trimestru"), std::string::npos) << r.last().text();
    // Not even the output folder may be made when the period is refused.
    EXPECT_FALSE(harness::fs::exists(sb.drive('C') / "xml"));
  }
}

// Three wrong lengths for each program: one byte less, one byte more, and 22739. All but the
// fixed-asset program are given their own edition's period, so that the length alone is at fault.
TEST(LedgerPieces, DeclarationDataOfAnotherLengthStopsEveryPieceBeforeAnyFile) {
  struct Case {
    const char* program;
    const DeclarationEdition* edition;
    int month, year;   // a period the program serves
    const char* file;  // the file the program would write
  } cases[] = {
      {"AUDFLAL1", &decl_2024_jul_2025, 1, 2025, "406_0125.xml"},
      {"audflbl1", &decl_aug_dec_2025, 8, 2025, "406_0825.xml"},
      {"audflcl1", &decl_2026, 1, 2026, "406_0126.xml"},
      {"audfll01", &decl_aug_dec_2025, 9, 2025, "406_0925.xml"},
      {"audflm01", &decl_2026, 3, 2026, "406_0326.xml"},
      {"audflalt", &decl_2024_jul_2025, 3, 2025, "406_0325.xml"},
      {"audflblt", &decl_aug_dec_2025, 9, 2025, "406_0925.xml"},
      {"audflclt", &decl_2026, 3, 2026, "406_0326.xml"},
      {"audffxa0", &decl_aug_dec_2025, 12, 2026, "406_1226_Mijloace_Fixe.xml"},
  };
  for (const Case& c : cases) {
    const int own = static_cast<int>(c.edition->length());
    for (int length : {own - 1, own + 1, 22739}) {
      // For an edition of 22740 bytes, one byte less is already 22739, and the same run would be
      // done twice.
      if (length == 22739 && own == 22740) continue;  // the first case already
      SCOPED_TRACE(std::string(c.program) + " " + std::to_string(length) + " bytes");
      Sandbox sb;
      UnitValues v = june_unit();
      v.year = c.year;
      v.edition = c.edition;
      v.declaration_length = length;
      lay_unit(sb, v);
      // An earlier file of the period stays as it was.
      harness::fs::path earlier = d406_dir(sb) / c.file;
      harness::write_file(earlier, "earlier");
      harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, c.year)}, "k");
      EXPECT_EQ(r.exit_code, 1);
      const std::string record = std::to_string(c.year % 100) + "XXDEMO.BAL";
      EXPECT_NE(r.last().text().find("\nFisier " + record + " corupt."), std::string::npos) << r.last().text();
      // Exactly one entry, the earlier file: the refused run may leave no half-written or
      // temporary file beside it.
      EXPECT_EQ(std::distance(harness::fs::directory_iterator(d406_dir(sb)), harness::fs::directory_iterator{}), 1);
      EXPECT_EQ(harness::read_file(earlier), "earlier");
    }
  }
}

// An account the chart lacks, with turnover, stops the program before the
// file is touched: its turnover shown, then the chart accounts it may be
// posted to; an earlier file stays. Several are named in the order of
// their codes, the first stopping the program.
TEST(LedgerPieces, AnAccountOutsideTheChartStopsTheProgramNamingWhereItBelongs) {
  // 4099 is added with 1234.56 debit and 1.00 credit in January. The programs run for March must
  // show the same sums, as January belongs to their quarter.
  UnitValues v = january_unit();
  v.accounts.push_back({"4099", 0, 0, months({{1, 1234.56}}), months({{1, 1.00}})});
  struct Case {
    const char* program;
    int month;
  } const cases[] = {{"audflcl1", 1}, {"audflm01", 3}, {"audflcl", 1}, {"audflclt", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    lay_unit(sb, v);
    harness::fs::create_directories(d406_dir(sb));
    // The file a successful run would write, laid beforehand so that any touch on it can be seen.
    const std::string name = c.month == 1 ? "406_0126.xml" : "406_0326.xml";
    harness::write_file(d406_dir(sb) / name, "earlier");
    harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    // The amounts are right-aligned with a point for thousands and a comma for decimals, unlike
    // the plain 1234.56 of the XML. The third row names a range of accounts that the chart does
    // have.
    EXPECT_NE(r.last().text().find("Nu gasesc contul 4099         RD:    1.234,56 RC:        1,00\n"
                                   "Contul 4099 lipseste din planul de conturi SAF-T D406.\n"
                                   "Inregistrati-l pe unul din conturile 4091-4094, apoi reluati."),
              std::string::npos)
        << r.last().text();
    EXPECT_EQ(harness::read_file(d406_dir(sb) / name), "earlier");
  }
  {
    SCOPED_TRACE("in code order");
    UnitValues w = v;
    // A second 4099 goes in front, the one at the end is removed, and 4098 is added last. The
    // order of the list is then the reverse of the order of the codes, and 4098 must still be the
    // one named.
    w.accounts.insert(w.accounts.begin(), {"4099", 0, 0, months({{1, 2.00}})});
    w.accounts.erase(w.accounts.end() - 1);
    w.accounts.push_back({"4098", 0, 0, months({{1, 3.00}})});
    Sandbox sb;
    lay_unit(sb, w);
    harness::Run r = sb.run_deliverable("audflcl1", {"C", params(1, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    const std::string t = r.last().text();
    EXPECT_NE(t.find("Nu gasesc contul 4098         RD:        3,00"), std::string::npos) << t;
    // The program stops at the first account, so the other is not mentioned at all.
    EXPECT_EQ(t.find("4099"), std::string::npos) << t;
    EXPECT_FALSE(harness::fs::exists(d406_dir(sb) / "406_0126.xml"));
  }
  {
    SCOPED_TRACE("an account without balance or turnover is passed over");
    UnitValues w = january_unit();
    // No opening balance and no turnover: there is nothing to post elsewhere, so the account
    // neither stops the run nor appears in the file.
    w.accounts.push_back({"4099", 0, 0});
    Sandbox sb;
    lay_unit(sb, w);
    harness::Run r = sb.run_deliverable("audflcl1", {"C", params(1, 2026)}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_EQ(harness::read_file(d406_dir(sb) / "406_0126.xml").find("4099"), std::string::npos);
  }
}

// Each row takes a sound unit and spoils one input: the archive removed, the archive with a length
// that does not divide into records, the header one byte short. The message must name the very
// file.
TEST(LedgerPieces, MissingInputsStopBeforeAnyFile) {
  struct Case {
    const char* name;
    void (*spoil)(Sandbox&);
    const char* message;
  } cases[] = {
      {"no archive", [](Sandbox& sb) { harness::fs::remove(unit_dir(sb) / "26AADEMO.BAL"); }, "26AADEMO.BAL absent."},
      {"archive not records",
       [](Sandbox& sb) { harness::write_file(unit_dir(sb) / "26AADEMO.BAL", std::string(48 + 211, '\0')); },
       "Fisier 26AADEMO.BAL corupt."},
      {"unit header short",
       [](Sandbox& sb) { harness::write_file(unit_dir(sb) / "ANTEDEMO.BAL", std::string(256, ' ')); },
       "Fisier ANTEDEMO.BAL corupt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sb;
    lay_unit(sb, january_unit());
    // Must come after lay_unit, which would otherwise write the sound file back.
    c.spoil(sb);
    harness::Run r = sb.run_deliverable("audflcl1", {"C", params(1, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find(c.message), std::string::npos) << r.last().text();
    EXPECT_FALSE(harness::fs::exists(sb.drive('C') / "xml"));
  }
}

TEST(LedgerPieces, AnExistingFolderInAnotherCaseIsTheSameFolder) {
  Sandbox sb;
  lay_unit(sb, january_unit());
  // The folder is made beforehand in capitals, where the program by itself would make it as xml.
  harness::fs::create_directories(sb.drive('C') / "XML" / "12345674");
  harness::Run r = sb.run_deliverable("audflcl1", {"C", params(1, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_TRUE(harness::fs::exists(sb.drive('C') / "XML" / "12345674" / "406_0126.xml"));
  // Guards against a second folder beside the first, which a file system that distinguishes case
  // would allow. Where case is ignored, xml and XML are the same folder and this check could not
  // hold.
  EXPECT_FALSE(harness::fs::exists(sb.drive('C') / "xml"));
}

// A unit of 2025 with the declaration data the fixed-asset program reads,
// and no account archive.
UnitValues asset_unit() {
  // Leaving the archive out is itself part of the test: a program that tried to read it would
  // stop.
  UnitValues v;
  v.year = 2025;
  v.edition = &decl_aug_dec_2025;
  v.with_archive = false;
  return v;
}

// Writes the file without any asset: the accounts stand at 0.00 and the number of transactions is
// 0. The whole text is compared, then checked against the schema.
TEST(LedgerPieces, audffxa0_WritesTheFixedAssetFileOnZero) {
  Sandbox sb;
  lay_unit(sb, asset_unit());
  harness::Run r = sb.run_deliverable("audffxa0", {"C", params(12, 2025)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_NE(r.last().text().find("36 cu Q, pentru semnarea declaratiei"), std::string::npos);
  harness::fs::path file = d406_dir(sb) / "406_1225_Mijloace_Fixe.xml";
  // Written apart from header() because little is shared: prefixed tags, blanks in place of tabs,
  // another file version, the company in mixed case, a postal address without a street. The
  // selection runs from 1 January, the whole year and not the month given.
  std::vector<std::string> want = {
      "<?xml version='1.0'?>",
      "<!-- Declaratie 406 obtinuta cu programul KIVO -->",
      "<nsSAFT:AuditFile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:nsSAFT=\"mfp:anaf:dgti:d406:declaratie:v1\" "
      "xsi:schemaLocation=\"mfp:anaf:dgti:d406:declaratie:v1 Ro_SAFT_Schema_v249_2025.xsd\">",
      "<nsSAFT:Header>",
      "    <nsSAFT:AuditFileVersion>1.0</nsSAFT:AuditFileVersion>",
      "    <nsSAFT:AuditFileCountry>RO</nsSAFT:AuditFileCountry>",
      "    <nsSAFT:AuditFileRegion>RO-CJ</nsSAFT:AuditFileRegion>",
      "    <nsSAFT:AuditFileDateCreated>2025-12-31</nsSAFT:AuditFileDateCreated>",
      "    <nsSAFT:SoftwareCompanyName>Torva Soft</nsSAFT:SoftwareCompanyName>",
      "    <nsSAFT:SoftwareID>KIVO</nsSAFT:SoftwareID>",
      "    <nsSAFT:SoftwareVersion>2025</nsSAFT:SoftwareVersion>",
      "    <nsSAFT:Company>",
      "        <nsSAFT:RegistrationNumber>12345674</nsSAFT:RegistrationNumber>",
      "        <nsSAFT:Name>A &amp; B SRL</nsSAFT:Name>",
      "        <nsSAFT:Address>",
      "            <nsSAFT:City>Cluj-Napoca</nsSAFT:City>",
      "            <nsSAFT:Region>RO-CJ</nsSAFT:Region>",
      "            <nsSAFT:Country>RO</nsSAFT:Country>",
      "            <nsSAFT:AddressType>PostalAddress</nsSAFT:AddressType>",
      "        </nsSAFT:Address>",
      "        <nsSAFT:Contact>",
      "            <nsSAFT:ContactPerson>",
      "                <nsSAFT:FirstName>Ion</nsSAFT:FirstName>",
      "                <nsSAFT:LastName>Popescu</nsSAFT:LastName>",
      "            </nsSAFT:ContactPerson>",
      "            <nsSAFT:Telephone>0264123456</nsSAFT:Telephone>",
      "            <nsSAFT:Email>office@ab.ro</nsSAFT:Email>",
      "        </nsSAFT:Contact>",
      "        <nsSAFT:TaxRegistration>",
      "            <nsSAFT:TaxRegistrationNumber>12345674</nsSAFT:TaxRegistrationNumber>",
      "            <nsSAFT:TaxType>100010</nsSAFT:TaxType>",
      "            <nsSAFT:TaxNumber>12345674</nsSAFT:TaxNumber>",
      "            <nsSAFT:TaxAuthority>ANAF</nsSAFT:TaxAuthority>",
      "        </nsSAFT:TaxRegistration>",
      "        <nsSAFT:BankAccount>",
      "            <nsSAFT:IBANNumber>RO49AAAA1B31007593840000</nsSAFT:IBANNumber>",
      "        </nsSAFT:BankAccount>",
      "    </nsSAFT:Company>",
      "    <nsSAFT:DefaultCurrencyCode>RON</nsSAFT:DefaultCurrencyCode>",
      "    <nsSAFT:SelectionCriteria>",
      "        <nsSAFT:SelectionStartDate>2025-01-01</nsSAFT:SelectionStartDate>",
      "        <nsSAFT:SelectionEndDate>2025-12-31</nsSAFT:SelectionEndDate>",
      "    </nsSAFT:SelectionCriteria>",
      "    <nsSAFT:HeaderComment>A</nsSAFT:HeaderComment>",
      "    <nsSAFT:SegmentIndex>1</nsSAFT:SegmentIndex>",
      "    <nsSAFT:TotalSegmentsInsequence>1</nsSAFT:TotalSegmentsInsequence>",
      "    <nsSAFT:TaxAccountingBasis>A</nsSAFT:TaxAccountingBasis>",
      "</nsSAFT:Header>",
      "    <nsSAFT:MasterFiles>",
      "    \t\t<nsSAFT:GeneralLedgerAccounts>",
  };
  // The order is the program's own and not that of the codes: 217 comes before 214. All six carry
  // the same description, and the code is repeated as StandardAccountID.
  for (const char* account : {"212", "2131", "2132", "2133", "217", "214"}) {
    std::string a = account;
    want = want + std::vector<std::string>{
                      "    \t\t    <nsSAFT:Account>",
                      "    \t\t        <nsSAFT:AccountID>" + a + "</nsSAFT:AccountID>",
                      "    \t\t        <nsSAFT:AccountDescription>Constructii</nsSAFT:AccountDescription>",
                      "    \t\t        <nsSAFT:StandardAccountID>" + a + "</nsSAFT:StandardAccountID>",
                      "    \t\t        <nsSAFT:AccountType>Activ</nsSAFT:AccountType>",
                      "                    <nsSAFT:OpeningDebitBalance>0.00</nsSAFT:OpeningDebitBalance>",
                      "                    <nsSAFT:ClosingDebitBalance>0.00</nsSAFT:ClosingDebitBalance>",
                      "    \t\t    </nsSAFT:Account>",
                  };
  }
  // After the accounts the empty sections follow in the order of the schema; Assets opens and
  // closes on separate lines, while the other lists are written as one.
  want = want + std::vector<std::string>{
                    "    \t\t</nsSAFT:GeneralLedgerAccounts>",
                    "    \t\t<nsSAFT:Customers></nsSAFT:Customers>",
                    "    \t\t<nsSAFT:Suppliers></nsSAFT:Suppliers>",
                    "    \t\t<nsSAFT:TaxTable></nsSAFT:TaxTable>",
                    "    \t\t<nsSAFT:UOMTable></nsSAFT:UOMTable>",
                    "    \t\t<nsSAFT:AnalysisTypeTable></nsSAFT:AnalysisTypeTable>",
                    "    \t\t<nsSAFT:MovementTypeTable></nsSAFT:MovementTypeTable>",
                    "    \t\t<nsSAFT:Products></nsSAFT:Products>",
                    "    \t\t<nsSAFT:Owners></nsSAFT:Owners>",
                    "    \t\t<nsSAFT:Assets>",
                    "    \t\t</nsSAFT:Assets>",
                    "    </nsSAFT:MasterFiles>",
                    "    <nsSAFT:GeneralLedgerEntries></nsSAFT:GeneralLedgerEntries>",
                    "    <nsSAFT:SourceDocuments>",
                    "        <nsSAFT:SalesInvoices/>",
                    "        <nsSAFT:PurchaseInvoices/>",
                    "        <nsSAFT:Payments/>",
                    "        <nsSAFT:MovementOfGoods></nsSAFT:MovementOfGoods>",
                    "        <nsSAFT:AssetTransactions>",
                    "            <nsSAFT:NumberOfAssetTransactions>0</nsSAFT:NumberOfAssetTransactions>",
                    "        </nsSAFT:AssetTransactions>",
                    "    </nsSAFT:SourceDocuments>",
                    "</nsSAFT:AuditFile>",
                };
  expect_lines(harness::read_file(file), want);
  // Separate from the comparison above: that one holds the program to the text written here, this
  // one holds the text itself to the schema.
  EXPECT_EQ(schema_errors(file), std::vector<std::string>{});
}

// The fixed-asset file reads only the unit's identification: a 2025 unit
// whose declaration record is of another edition (as a 2026 sample laid
// out for 2025 holds) still gets its file.
TEST(LedgerPieces, audffxa0_TakesADeclarationRecordOfAnyEdition) {
  // The two editions that asset_unit does not use. The other programs of this file refuse a record
  // of a foreign edition; here its length is accepted as that of a known edition.
  for (const DeclarationEdition* e : {&decl_2026, &decl_2024_jul_2025}) {
    SCOPED_TRACE(e->period);
    Sandbox sb;
    UnitValues v = asset_unit();
    v.edition = e;
    lay_unit(sb, v);
    harness::Run r = sb.run_deliverable("audffxa0", {"C", params(12, 2025)}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    EXPECT_TRUE(harness::fs::exists(d406_dir(sb) / "406_1225_Mijloace_Fixe.xml")) << r.last().text();
  }
}

// An empty locality leaves an empty City element, while an empty telephone or e-mail address
// leaves no element at all. The county is changed too, to one with a single-letter code.
TEST(LedgerPieces, audffxa0_WritesAnEmptyCityAndNoEmptyContact) {
  Sandbox sb;
  UnitValues v = asset_unit();
  v.declaration.locality = "";
  v.declaration.telephone = "";
  v.declaration.email = "";
  v.header.county = "Bucuresti";
  lay_unit(sb, v);
  harness::Run r = sb.run_deliverable("audffxa0", {"C", params(12, 2025)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  std::string xml = harness::read_file(d406_dir(sb) / "406_1225_Mijloace_Fixe.xml");
  // The line ends are included in the search, so the empty element must stand on a line of its own
  // with its exact indentation.
  EXPECT_NE(xml.find("\r\n            <nsSAFT:City></nsSAFT:City>\r\n"), std::string::npos);
  EXPECT_NE(xml.find("<nsSAFT:AuditFileRegion>RO-B</nsSAFT:AuditFileRegion>"), std::string::npos);
  EXPECT_NE(xml.find("<nsSAFT:Region>RO-B</nsSAFT:Region>"), std::string::npos);
  // Searched without prefix or brackets, so neither an opening nor a closing tag may remain.
  EXPECT_EQ(xml.find("Telephone"), std::string::npos);
  EXPECT_EQ(xml.find("Email"), std::string::npos);
}

// Each program with the declaration data of its own edition: its banner,
// the message naming its file, the chart edition of its expense rows, its
// header comment and where its document stops.
TEST(LedgerPieces, EachProgramRunsOnItsOwnEditionOfTheDeclarationData) {
  // The two places a document can stop: after the accounts for a first step, which others
  // continue, or at the end of the root for a complete file.
  const std::string first_step_end = " \t\t</GeneralLedgerAccounts>";
  const std::string quarterly_end = " \t\t</AuditFile>";
  struct Case {
    const char* program;
    const DeclarationEdition* edition;
    const char* title;
    const char* subtitle;
    const char* type_601;  // AccountType of the expense row 601
    char comment;          // HeaderComment
    // Points to one of the two strings above, which outlive the table.
    const std::string* last_line;
  } cases[] = {
      {"AUDFLAL1", &decl_2024_jul_2025, "A U D F L A L 1", "Preluare solduri din Balanta", "Activ", 'L', &first_step_end},
      {"audflbl1", &decl_aug_dec_2025, "A U D F L B L 1", "Preluare solduri din Balanta", "Activ", 'L', &first_step_end},
      {"audflcl1", &decl_2026, "A U D F L C L 1", "Preluare solduri din Balanta", "Activ", 'L', &first_step_end},
      {"audfll01", &decl_aug_dec_2025, "A U D F L L 0 1", "Preluare solduri trimestriale din Balanta", "Activ", 'T',
       &first_step_end},
      {"audflm01", &decl_2026, "A U D F L M 0 1", "Preluare solduri trimestriale din Balanta", "Activ", 'T',
       &first_step_end},
      {"audflalt", &decl_2024_jul_2025, "A U D F L A L T", "SAFT Trimestrial", "Activ", 'T', &quarterly_end},
      {"audflblt", &decl_aug_dec_2025, "A U D F L B L T", "SAFT Trimestrial", "Activ", 'T', &quarterly_end},
      {"audflclt", &decl_2026, "A U D F L C L T", "SAFT Trimestrial", "Activ", 'T', &quarterly_end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    // 601: 70.00 in March (in September for the edition of August to
    // December 2025, the unit six months later).
    const OwnPeriod at = own_period(c.edition);
    // The shift by six takes March's 70.00 to September and June's 30.00 to December, after the
    // period reported.
    UnitValues v = at.month == 9 ? later(june_unit(), 6, at.year) : june_unit();
    v.year = at.year;
    v.edition = c.edition;
    lay_unit(sb, v);
    harness::Run r = sb.run_deliverable(c.program, {"C", params(at.month, at.year)}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    char file[16];
    std::snprintf(file, sizeof file, "406_%02d%02d.xml", at.month, at.year % 100);
    // The path is shown as the user knows it, with the drive letter and the unit's fiscal code as
    // folder. The line breaks on both sides make the message a row by itself.
    const std::string written = std::string("\nS-au scris soldurile din balanta in fisierul C:\\xml\\12345674\\") + file + "\n";
    std::string screen = r.last().text();
    EXPECT_NE(screen.find(c.title), std::string::npos) << screen;
    EXPECT_NE(screen.find(c.subtitle), std::string::npos) << screen;
    EXPECT_NE(screen.find(written), std::string::npos) << screen;
    std::vector<std::string> lines = split_lines(harness::read_file(d406_dir(sb) / file));
    ASSERT_FALSE(lines.empty());
    // Index 40 is the header comment; L stands for the monthly programs and T for the quarterly
    // ones.
    EXPECT_EQ(lines[40], std::string("     \t<HeaderComment>") + c.comment + "</HeaderComment><SegmentIndex>1</SegmentIndex>");
    // The row is looked for anywhere among the accounts. The sign follows the type given in the
    // table: 70.00 on the debit pair for Activ; another type would mean the same turnover as
    // -70.00 on the credit pair.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        account_line("601", "Cheltuieli cu materiile prime", c.type_601,
                                     c.type_601[0] == 'A' ? "Debit" : "Credit",
                                     "0.00", c.type_601[0] == 'A' ? "70.00" : "-70.00")),
              lines.end());
    // The last line tells where the program stops: a first step that closed the document, or a
    // complete file left open, would fail here.
    EXPECT_EQ(lines.back(), *c.last_line);
  }
}

// A month outside the calendar would give a file of no period (406_1326.xml
// with dates in month 13): refused at start-up, nothing written.
TEST(LedgerPieces, AMonthOutsideTheCalendarIsRefusedAndNothingWritten) {
  // One program of each kind: monthly first steps, the quarterly file, the fixed-asset file and a
  // launcher. AUDFLAL1 gets a year it does not serve and must still complain of the entry, so the
  // month is checked before the period.
  for (const char* program : {"audflcl1", "AUDFLAL1", "audflclt", "audffxa0", "runr426l"}) {
    // The values on both sides of 1 to 12, and the largest that two digits can hold.
    for (int month : {0, 13, 99}) {
      SCOPED_TRACE(std::string(program) + " month " + std::to_string(month));
      Sandbox sb;
      lay_unit(sb, january_unit());
      harness::Run r = sb.run_deliverable(program, {"C", params(month, 2026)}, "k");
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_NE(r.last().text().find("INTRATI CORECT."), std::string::npos) << r.last().text();
      EXPECT_FALSE(harness::fs::exists(sb.drive('C') / "xml"));
    }
  }
}

// Every complete D406 file, the quarterly files of each generation and the
// fixed-asset file, passes the published schema (its namespace swapped to
// the schema's test namespace) with no error, and holds no value that
// begins or ends with a blank.
TEST(LedgerPieces, EveryCompleteFilePassesTheSchema) {
  // Just the programs that finish their document are listed; a first step's file is open and could
  // not be checked alone. The unit is made awkward on purpose, with values at the edges of what
  // the schema allows.
  struct Case {
    const char* program;
    const DeclarationEdition* edition;
    int month, year;
    const char* file;
  } const cases[] = {
      {"audflalt", &decl_2024_jul_2025, 6, 2025, "406_0625.xml"},
      {"audflblt", &decl_aug_dec_2025, 12, 2025, "406_1225.xml"},
      {"audflclt", &decl_2026, 6, 2026, "406_0626.xml"},
      {"audffxa0", &decl_aug_dec_2025, 12, 2025, "406_1225_Mijloace_Fixe.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    UnitValues v = june_unit();
    // Added to june_unit because none of its accounts is Bifunctional; it has a credit opening and
    // no turnover.
    v.accounts.push_back({"121", 0, 50.00});  // Bifunctional, the widest type
    v.edition = c.edition;
    v.year = c.year;
    v.header.county = "Bucuresti";            // a one-letter county code
    v.declaration.locality = "";              // an empty City
    lay_unit(sb, v);
    harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, c.year)}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    harness::fs::path file = d406_dir(sb) / c.file;
    // Compared with an empty list instead of counted, so that a failure prints the errors
    // themselves.
    EXPECT_EQ(schema_errors(file), std::vector<std::string>{});
    EXPECT_EQ(blank_edged_values(file), std::vector<std::string>{});
  }
}

// A unit whose texts carry the Romanian letters (code page 852 in its
// files) gives files that every parser reads, with those letters in UTF-8.
TEST(LedgerPieces, DiacriticsInTheUnitsTextsGoOutAsUtf8) {
  // The texts are given as bytes of the unit's code page. A hexadecimal escape in C++ goes on for
  // as long as hexadecimal digits follow, so a letter from a to f right after one would be
  // swallowed; in these strings none follows.
  UnitValues v = june_unit();
  v.declaration.name = "FR\xC6\xDDIA \xB8I FIII SRL";  // FRĂŢIA ŞI FIII SRL
  v.declaration.street = "Str. \xD7nfr\xC7\xEEirii";   // Str. Înfrăţirii
  v.declaration.locality = "T\x83rgu Mure\xAD";         // Târgu Mureş
  v.declaration.manager = "\xB8tefan \xDD\x8Crlea";     // Ştefan Ţîrlea
  struct Case {
    const char* program;
    int month, year;
    const char* file;
    bool street;  // the fixed-asset file has no street
    bool open;    // the document is left open
  } const cases[] = {
      {"audflcl1", 6, 2026, "406_0626.xml", true, true},
      {"audflclt", 6, 2026, "406_0626.xml", true, false},
      {"audffxa0", 12, 2025, "406_1225_Mijloace_Fixe.xml", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Sandbox sb;
    // A copy for each row, since year and edition are changed and the next row must start from the
    // same texts.
    UnitValues u = v;
    u.year = c.year;
    if (c.year == 2025) u.edition = &decl_aug_dec_2025;
    lay_unit(sb, u);
    harness::Run r = sb.run_deliverable(c.program, {"C", params(c.month, c.year)}, "k");
    ASSERT_EQ(r.exit_code, 0) << r.last().text();
    harness::fs::path file = d406_dir(sb) / c.file;
    // The first step leaves the document open for the pieces that follow:
    // it is read closed as the last piece closes it.
    if (c.open) harness::write_file(file, harness::read_file(file) + " \t\t </MasterFiles>\r\n \t\t</AuditFile>\r\n");
    // The monthly and quarterly headers declare no encoding, and XML then takes the file to be
    // UTF-8: letters left in the code page of the unit would fail here already.
    EXPECT_EQ(not_well_formed(file), "");
    // A list of one: the name must be found once, with every letter converted.
    EXPECT_EQ(element_texts(file, "Name"), std::vector<std::string>{"FRĂŢIA ŞI FIII SRL"});
    EXPECT_EQ(element_texts(file, "City"), std::vector<std::string>{"Târgu Mureş"});
    // The full name is split at its blank, and both halves must keep their letters.
    EXPECT_EQ(element_texts(file, "FirstName"), std::vector<std::string>{"Ştefan"});
    EXPECT_EQ(element_texts(file, "LastName"), std::vector<std::string>{"Ţîrlea"});
    // The documents closed by hand above lack the sections the later pieces write, so they are
    // checked as XML but not against the schema.
    if (!c.open) {
      EXPECT_EQ(schema_errors(file), std::vector<std::string>{});
    }
    // Without this the fixed-asset file would fail for an element it does not write.
    if (c.street) {
      EXPECT_EQ(element_texts(file, "StreetName"), std::vector<std::string>{"Str. Înfrăţirii"});
    }
    // The bytes themselves: Ă U+0102, Ţ U+0162, Ş U+015E.
    EXPECT_NE(harness::read_file(file).find(">FR\xC4\x82\xC5\xA2IA \xC5\x9EI FIII SRL<"), std::string::npos);
  }
}

}  // namespace
