// The suppliers' and customers' master data end to end: the sums of the
// period per partner, the identifiers by category and code, the balances
// (the net of the two sides), the editions of the monthly and quarterly
// filers, and the refusals that leave the D406 file as it was. Expected
// lines are worked out by hand from the ledger values laid below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "auditfile/partners/master_data.h"
#include "tests/auditfile_partners/partner_unit.h"
#include "tests/harness/by_value.h"

namespace {

using namespace partners_test;
using builders::OpenItemValues;
using builders::Paid;

// ---- suppliers ----

struct SupplierElement {
  // Blanks and tabs printed before RegistrationNumber. They are a field because the monthly
  // customer counterpart varies by kind of identifier; for suppliers each expectation here passes
  // kReg.
  std::string reg_prefix;
  // One identifier serves both RegistrationNumber and SupplierID, so the two cannot differ in an
  // expected element. An empty string gives both tags with nothing between them.
  std::string id;
  std::string name;
  std::string city;
  std::string country;
  // The indent of SupplierID changes with the kind of identifier in the monthly edition, while the
  // quarterly one uses a single indent. A wrong choice here fails the comparison even when the
  // identifier is right.
  std::string id_prefix;
  std::string account;
  // Balances are text with two decimals, taken as credit less debit. A supplier that ends on the
  // debit side therefore has a negative figure, such as -250.00.
  std::string open;
  std::string close;
  // The default is the monthly edition's closing tag, indented one blank deeper than its opening
  // tag. The quarterly test passes its own value, in which both tags line up.
  std::string structure_end = "          \t\t</CompanyStructure>";
};

// Values go into the lines exactly as given, with no escaping, so a caller must pass the text as
// it should stand in the XML: "FURNIZOR &amp; CO" for a record that holds "FURNIZOR & CO".
std::vector<std::string> supplier_lines(const SupplierElement& s) {
  return {
      "     \t\t<Supplier>",
      "         \t\t<CompanyStructure>",
      s.reg_prefix + "<RegistrationNumber>" + s.id + "</RegistrationNumber>",
      "             \t\t<Name>" + s.name + "</Name>",
      "             \t\t<Address>",
      "                 \t\t<StreetName>-</StreetName>",
      "                 \t\t<City>" + s.city + "</City>",
      "                 \t\t<Country>" + s.country + "</Country>",
      "                 \t\t<AddressType>PostalAddress</AddressType>",
      "             \t\t</Address>",
      s.structure_end,
      s.id_prefix + "<SupplierID>" + s.id + "</SupplierID>",
      "         \t\t<SelfBillingIndicator>0</SelfBillingIndicator>",
      "         \t\t<AccountID>" + s.account + "</AccountID>",
      "         \t\t<OpeningCreditBalance>" + s.open + "</OpeningCreditBalance>",
      "         \t\t<ClosingCreditBalance>" + s.close + "</ClosingCreditBalance>",
      "     \t\t</Supplier>",
  };
}

// Joins the elements in the order given and puts the section's tags around them. The order of the
// parts is thus part of what a test checks. With no parts, the two tags remain.
std::vector<std::string> section(const std::string& element, const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> all = {" \t\t<" + element + ">"};
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  all.push_back(" \t\t</" + element + ">");
  return all;
}

// The loop stops at the shorter of the two lists, so a missing or extra line cannot cause a read
// past the end. The size check after it then reports the difference. Line numbers in the messages
// count from 1.
void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(got.size(), want.size());
}

const char kReg[] = "             \t\t";       // every supplier RegistrationNumber
const char kIdCompany[] = "             \t";   // SupplierID of 00 and of 03 with the ledger number
const char kIdPersonal[] = "               ";  // SupplierID of 03 with a personal code
const char kIdForeign[] = "                ";  // SupplierID of 01 and 02
const char kIdNone[] = "         \t\t";         // the empty SupplierID of a supplier without one

// The unit's own fiscal code decides the folder of the D406 file: RO12345674 leads to
// C:\xml\12345674, without the RO. The customers' header holds the code without RO and leads to
// the same folder.
void lay_supplier_header(Sandbox& sb, const std::string& fiscal_code = "RO12345674") {
  put(suppliers_dir(sb), name(nume_ANTE_furnizori, 2026),
      builders::bytes_of(builders::make(builders::SupplierHeaderValues{.unit_name = "A SI B SRL",
                                                                         .fiscal_code = fiscal_code})));
}

// Suppliers of every category and code shape, with open items, documents
// and payments of March 2026 and the open items of April. Supplier 10,
// kept out of the file (category 3), has only amounts of 0: it blocks
// nothing.
void lay_supplier_month(Sandbox& sb) {
  // The header goes in with the rest of the month because the program reads the unit's fiscal code
  // from it; a header cut short is one of the refusals tested below.
  lay_supplier_header(sb);
  using V = builders::SupplierValues;
  // The values are positional: number, name, city, fiscal code and category come first, the ledger
  // account last. Suppliers 1 and 2 share the digits 12345678, once with RO and once without, to
  // check that they merge. Supplier 12 gets no item, document or payment below, so it must stay
  // out of the element.
  std::vector<supplier_record> fr = {
      builders::make(V{1, "FURNIZOR & CO", "CLUJ", "RO12345678", 1, 1, 401}),
      builders::make(V{2, "DEBITOR SRL", "TURDA", "12345678", 1, 2, 401}),
      builders::make(V{3, "POPESCU ION", "DEJ", "1800101221144", 1, 3, 4011}),
      builders::make(V{4, "FARA COD", "ARAD", "", 0, 4, 401}),
      builders::make(V{5, "OBST GMBH", "MUENCHEN", "DE123456789", 2, 5, 401}),
      builders::make(V{6, "SWISS AG", "ZURICH", "CH", 4, 6, 401}),
      builders::make(V{7, "US INC", "BOSTON", "US123456", 4, 7, 401}),
      builders::make(V{8, "ALTII", "X", "NO99", 6, 8, 401}),
      builders::make(V{9, "NOUA SRL", "BRASOV", "RO1234567890", 9, 9, 401}),  // category byte 9 is 1
      builders::make(V{10, "EXCLUS SRL", "IASI", "RO11111111", 3, 10, 401}),
      builders::make(V{11, "ZERO SRL", "BACAU", "RO22222222", 1, 11, 401}),
      builders::make(V{12, "INACTIV SRL", "SIBIU", "RO33333333", 1, 12, 401}),
  };
  put(suppliers_dir(sb), name(nume_FR, 2026), builders::bytes_of(fr));
  // Amounts are in hundredths, so 100000 is listed as 1000.00. For a supplier kind 1 is the credit
  // side and kind 2 the debit side; the customers' items further down use the same kinds the other
  // way round.
  auto item = [](uint16_t p, uint8_t kind, double amount) {
    return builders::make_supplier_item(OpenItemValues{.partner = p, .kind = kind, .amount = amount});
  };
  // Opening balances come from these March items. Supplier 1 has 100000 - 30000 = 70000, listed as
  // 700.00. Supplier 3 has a debit of -4000, and taking it away from a credit of 0 gives 40.00.
  // Partners 99 and 0 have no master record and must appear neither in the element nor in the work
  // file.
  put(suppliers_dir(sb), name(nume_FS, 2026, 3),
      builders::bytes_of(std::vector<supplier_open_item>{item(1, 1, 100000), item(1, 2, 30000), item(3, 2, -4000),
                                                         item(10, 1, 0), item(99, 1, 7000), item(0, 1, 1234)}));
  // VAT and the reverse-charge mark default to 0, so a row that leaves them out is an ordinary
  // document without VAT.
  auto doc = [](uint16_t p, double value, double vat = 0, uint8_t reverse = 0) {
    return builders::supplier_line(
        {.partner = p, .number = 1, .value_with_vat = value, .vat_amount = vat, .reverse_charge = reverse});
  };
  // Documents bring a supplier into the list but do not change its balances: supplier 7 has 3000
  // here and is still listed with 0.00 and 0.00. The two rows of supplier 11 cancel out, which
  // separates "has documents" from "has a sum other than 0".
  put(suppliers_dir(sb), name(nume_FF, 2026, 3),
      builders::bytes_of(std::vector<supplier_document>{doc(2, 5000), doc(5, 11900, 1900, 1), doc(6, 2000),
                                                        doc(7, 3000), doc(8, 100), doc(9, 500), doc(10, 0),
                                                        doc(11, 5000), doc(11, -5000), doc(99, 100)}));
  // Supplier 4 appears in no other file of amounts, so its element proves that a payment alone is
  // enough to be listed.
  put(suppliers_dir(sb), name(nume_FY, 2026, 3), builders::supplier_payments_file(2, {Paid{4, 1000}}));
  // The closing balances of March are the open items of April. Supplier 2 has a debit of 25000,
  // listed as -250.00, and supplier 3 a credit of 7550, listed as 75.50. A supplier without an
  // April item closes at 0.00.
  put(suppliers_dir(sb), name(nume_FS, 2026, 4),
      builders::bytes_of(std::vector<supplier_open_item>{item(2, 2, 25000), item(3, 1, 7550)}));
}

// Runs the monthly edition on the full month and checks its three results in turn: the messages on
// the screen, the lines added to the D406 file, and the work file of sums. The month and the D406
// file must both be laid before the run, since the program adds to a file that already exists.
TEST(SuppliersMaster, audfspn_WritesEverySupplierWithASumByItsCategoryAndCode) {
  Sandbox sb;
  lay_supplier_month(sb);
  lay_d406(sb, 3, 2026, "audfspn");
  // The work file an earlier program left, longer than this one's.
  fs::create_directories(sb.work_dir());
  // Forty records of old content against the ten expected below. If the program wrote over the
  // start without cutting the rest, the size check would find 40 records.
  harness::write_file(sb.work_dir() / "MANEVRA.MAN", std::string(40 * partners::RCSM, 'x'));
  harness::Run r = sb.run_deliverable("audfspn", {"C", params(3, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shows(r, "S-a adaugat balanta furnizorilor in fisierul C:\\xml\\12345674\\406_0326.xml"));
  EXPECT_TRUE(shows(r, "SFARSIT PROGRAM"));
  EXPECT_FALSE(shows(r, "Nu e nimic de listat."));
  // Elements follow the order of the master file, not the order in which the sums were met:
  // supplier 4 stands third here but last in the work file. Ten suppliers have sums and nine
  // elements are expected, because 1 and 2 become one. Supplier 10 is left out by its category and
  // 12 for want of sums.
  expect_lines(appended(sb, 3, 2026),
               section("Suppliers",
                       {
                           // RO12345678 and 12345678 are one supplier, under the first record: credit
                           // 1000.00 less debit 300.00 (code 1), nothing (code 2) at the start; nothing
                           // (code 1), debit 250.00 (code 2, a document only) in April
                           supplier_lines({kReg, "0012345678", "FURNIZOR &amp; CO", "CLUJ", "RO", kIdCompany, "401",
                                     "700.00", "-250.00"}),
                           // debit items of -40.00; credit 75.50 in April
                           supplier_lines({kReg, "031800101221144", "POPESCU ION", "DEJ", "RO", kIdPersonal, "4011",
                                     "40.00", "75.50"}),
                           // a payment only; a blank code gives its ledger number
                           supplier_lines({kReg, "034", "FARA COD", "ARAD", "RO", kIdCompany, "401", "0.00", "0.00"}),
                           supplier_lines({kReg, "01DE123456789", "OBST GMBH", "MUENCHEN", "DE", kIdForeign, "401",
                                     "0.00", "0.00"}),
                           supplier_lines({kReg, "02CH6", "SWISS AG", "ZURICH", "CH", kIdForeign, "401", "0.00", "0.00"}),
                           supplier_lines({kReg, "02US123456", "US INC", "BOSTON", "US", kIdForeign, "401", "0.00",
                                     "0.00"}),
                           supplier_lines({kReg, "", "ALTII", "X", "NO", kIdNone, "401", "0.00", "0.00"}),
                           supplier_lines({kReg, "001234567890", "NOUA SRL", "BRASOV", "RO", kIdCompany, "401", "0.00",
                                     "0.00"}),
                           // a document and its storno: its sums are 0, its documents stand in the file
                           supplier_lines({kReg, "0022222222", "ZERO SRL", "BACAU", "RO", kIdCompany, "401", "0.00",
                                     "0.00"}),
                       }));
  // The work file, replaced whole: one record per supplier met, in the
  // order met (opening items, documents, payments, closing items), the
  // reverse-charge document counted without its VAT.
  std::string work = harness::read_file(sb.work_dir() / "MANEVRA.MAN");
  // An ASSERT, because the copy of the fourth record below reads at a fixed offset and needs the
  // file to be long enough.
  ASSERT_EQ(work.size(), 10u * partners::RCSM);
  std::vector<unsigned> codes;
  // Each record begins with the supplier's number in two bytes, low byte first. The casts to
  // uint8_t matter: a plain char may be signed, and a byte of 0x80 or more would otherwise spread
  // its sign into the high bits.
  for (size_t i = 0; i < work.size(); i += partners::RCSM)
    codes.push_back(static_cast<uint8_t>(work[i]) | static_cast<uint8_t>(work[i + 1]) << 8);
  // The opening items bring 1 and 3, the documents 2, 5, 6, 7, 8, 9 and 11, the payment 4. The
  // April items are for 2 and 3, already met, so they add no record. Suppliers 1 and 2 still have
  // a record each here; they are joined later, when the element is written.
  EXPECT_EQ(codes, (std::vector<unsigned>{1, 3, 2, 5, 6, 7, 8, 9, 11, 4}));
  partners::partner_sums_record gmbh;
  // Index 3 is the fourth record, supplier 5 in the order above. The bytes are copied into a
  // record instead of being read through a cast pointer, as the string's buffer holds no such
  // object and promises no alignment for one.
  std::memcpy(&gmbh, work.data() + 3 * partners::RCSM, sizeof gmbh);
  // The document of 11900 with 1900 VAT is marked as reverse charge, so 11900 - 1900 = 10000 is
  // counted.
  EXPECT_EQ(harness::by_value(gmbh.invoiced), 10000);
}

// The quarterly edition lists every supplier the quarter's file can name,
// by the same identifier as the monthly one and the documents.
TEST(SuppliersMaster, audfsp01_TakesTheQuarterAndEverySupplier) {
  // Checks which months the quarterly edition takes for a run of September: opening items from
  // July, documents and payments from the files of September, closing balances from the items of
  // October.
  Sandbox sb;
  lay_supplier_header(sb);
  using V = builders::SupplierValues;
  // The fiscal codes cover the choice of prefix. Eight digits give 00 with or without RO, a
  // personal code of 13 digits gives 03, and an EU code gives 01 with its country letters kept.
  // "0123456789" keeps its leading zero after the prefix and becomes 000123456789.
  put(suppliers_dir(sb), name(nume_FR, 2026),
      builders::bytes_of(std::vector<supplier_record>{
          builders::make(V{1, "UNU SRL", "CLUJ", "RO12345678", 1, 1, 401}),
          builders::make(V{2, "DOI SRL", "CLUJ", "87654321", 0, 2, 401}),         // category 0
          builders::make(V{3, "TREI SRL", "CLUJ", "0123456789", 1, 3, 401}),     // code begins with 0
          builders::make(V{4, "PATRU", "CLUJ", "1800101221144", 1, 4, 401}),
          builders::make(V{5, "CINCI GMBH", "BERLIN", "DE123456789", 2, 5, 401}),  // another EU state
      }));
  auto item = [](uint16_t p, uint8_t kind, double amount) {
    return builders::make_supplier_item(OpenItemValues{.partner = p, .kind = kind, .amount = amount});
  };
  // Opening items of July (the quarter's first month), none of September.
  put(suppliers_dir(sb), name(nume_FS, 2026, 7),
      builders::bytes_of(std::vector<supplier_open_item>{item(1, 1, 12345), item(2, 1, 100), item(3, 1, 100),
                                                         item(4, 1, 200), item(5, 1, 300)}));
  // A decoy: if the opening were taken from the month of the run instead of the quarter's first
  // month, supplier 1 would open with 999.99 and not 123.45.
  put(suppliers_dir(sb), name(nume_FS, 2026, 9),
      builders::bytes_of(std::vector<supplier_open_item>{item(1, 1, 99999)}));
  // No files of documents or payments are laid for July or August, and the run must still succeed.
  // With none in September either, every supplier below is listed on its opening items alone.
  put(suppliers_dir(sb), name(nume_FF, 2026, 9), "");
  put(suppliers_dir(sb), name(nume_FY, 2026, 9), builders::supplier_payments_file(0, {}));
  // A debit of 500 in October closes supplier 1 at -5.00. The other four have no item here and
  // close at 0.00.
  put(suppliers_dir(sb), name(nume_FS, 2026, 10),
      builders::bytes_of(std::vector<supplier_open_item>{item(1, 2, 500)}));
  lay_d406(sb, 9, 2026, "audfsp01");
  harness::Run r = sb.run_deliverable("audfsp01", {"C", params(9, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  // The quarterly edition indents each SupplierID in the same way, whether the identifier begins
  // with 00, 01 or 03, where the monthly one has a separate indent for several kinds.
  const std::string q_id = "         \t\t";
  const std::string q_end = "         \t\t</CompanyStructure>";
  expect_lines(appended(sb, 9, 2026),
               section("Suppliers", {
                                        supplier_lines({kReg, "0012345678", "UNU SRL", "CLUJ", "RO", q_id, "401", "123.45",
                                                  "-5.00", q_end}),
                                        supplier_lines({kReg, "0087654321", "DOI SRL", "CLUJ", "RO", q_id, "401", "1.00",
                                                  "0.00", q_end}),
                                        supplier_lines({kReg, "000123456789", "TREI SRL", "CLUJ", "RO", q_id, "401",
                                                  "1.00", "0.00", q_end}),
                                        supplier_lines({kReg, "031800101221144", "PATRU", "CLUJ", "RO", q_id, "401",
                                                  "2.00", "0.00", q_end}),
                                        supplier_lines({kReg, "01DE123456789", "CINCI GMBH", "BERLIN", "DE", q_id,
                                                  "401", "3.00", "0.00", q_end}),
                                    }));
}

// An empty month: the monthly edition says twice that there is nothing to
// list and still writes the element, empty.
TEST(SuppliersMaster, audfspn_WritesAnEmptyElementForAMonthWithoutSums) {
  Sandbox sb;
  lay_supplier_header(sb);
  put(suppliers_dir(sb), name(nume_FR, 2026), "");
  // Both months are laid, though empty: April supplies the closing balances, and its absence stops
  // the program, which would hide the case meant here.
  for (int m : {3, 4}) put(suppliers_dir(sb), name(nume_FS, 2026, m), "");
  put(suppliers_dir(sb), name(nume_FF, 2026, 3), "");
  // A payments file without payments is still made by the builder, not laid as an empty string
  // like the files above.
  put(suppliers_dir(sb), name(nume_FY, 2026, 3), builders::supplier_payments_file(3, {}));
  lay_d406(sb, 3, 2026, "audfspn");
  harness::Run r = sb.run_deliverable("audfspn", {"C", params(3, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0);
  std::string screen = r.last().text();
  size_t first = screen.find("Nu e nimic de listat.");
  // An ASSERT, because the next search starts at first + 1, and npos + 1 would wrap round to 0.
  ASSERT_NE(first, std::string::npos) << screen;
  EXPECT_NE(screen.find("Nu e nimic de listat.", first + 1), std::string::npos) << screen;
  // The two tags must be there even with nothing between them; a run that added nothing to the
  // D406 file would fail here.
  expect_lines(appended(sb, 3, 2026), {" \t\t<Suppliers>", " \t\t</Suppliers>"});
}

// ---- customers ----

struct CustomerElement {
  // Unlike the suppliers' field of this name, this one varies within the monthly edition: domestic
  // identifiers have blanks alone, while foreign and empty ones have blanks and tabs.
  std::string reg_prefix;
  std::string id;
  std::string name;
  std::string city;
  std::string region;  // empty: no Region line
  std::string country;
  std::string id_prefix;
  // Balances of customers are debit less credit, the reverse of the suppliers' sign: a customer
  // with a net credit has a negative figure.
  std::string open;
  std::string close;
};

// Differs from the suppliers' element in more than its tags: there is no StreetName line, a Region
// line may stand between City and Country, and the account is fixed at 4111. As there, texts must
// come already escaped.
std::vector<std::string> customer_lines(const CustomerElement& c) {
  std::vector<std::string> l = {
      "     \t\t<Customer>",
      "         \t\t<CompanyStructure>",
      c.reg_prefix + "<RegistrationNumber>" + c.id + "</RegistrationNumber>",
      "             \t\t<Name>" + c.name + "</Name>",
      "             \t\t<Address>",
      "                 \t\t<City>" + c.city + "</City>",
  };
  // The line is left out altogether when there is no region, not written empty, so the element is
  // one line shorter for foreign customers and for an unknown county.
  if (!c.region.empty()) l.push_back("                 \t\t<Region>" + c.region + "</Region>");
  l.insert(l.end(), {
                        "                 \t\t<Country>" + c.country + "</Country>",
                        "                 \t\t<AddressType>PostalAddress</AddressType>",
                        "             \t\t</Address>",
                        "         \t\t</CompanyStructure>",
                        c.id_prefix + "<CustomerID>" + c.id + "</CustomerID>",
                        "         \t\t<SelfBillingIndicator>0</SelfBillingIndicator>",
                        "         \t\t<AccountID>4111</AccountID>",
                        "         \t\t<OpeningDebitBalance>" + c.open + "</OpeningDebitBalance>",
                        "         \t\t<ClosingDebitBalance>" + c.close + "</ClosingDebitBalance>",
                        "     \t\t</Customer>",
                    });
  return l;
}

const char kDomesticReg[] = "                    ";  // RegistrationNumber of 08..., 03 and 00
const char kIdCustomer[] = "                ";      // every monthly CustomerID but the empty one

// The fiscal code has no RO here, yet the D406 path expected by the tests is the same as for the
// suppliers, whose header has it.
void lay_customer_header(Sandbox& sb) {
  put(customers_dir(sb), name(nume_ANTE_clienti, 2026),
      builders::bytes_of(builders::make(builders::CustomerHeaderValues{.fiscal_code = "12345674"})));
}

// Customers of December 2026: the opening items of December, the closing
// ones of January 2027.
void lay_customer_december(Sandbox& sb) {
  lay_customer_header(sb);
  using V = builders::CustomerValues;
  // Each record takes another path to an identifier or region. A blank code with category 0 gives
  // 08 and thirteen zeros, unlike a supplier's, which gives 03 and a number. A code of just "RO"
  // leaves nothing after the prefix 00. Counties are written in capitals and lower case, as
  // Bucharest, as a name that matches nothing, and blank. Customer 8, of category 3, has amounts
  // of 0 and is kept out.
  put(customers_dir(sb), name(nume_CL, 2026),
      builders::bytes_of(std::vector<customer_record>{
          builders::make(V{.code = 1, .name = "CLIENT & FIU", .county = "Cluj", .locality = "A&B",
                           .fiscal_code = "RO12345678", .category = 1}),
          builders::make(V{.code = 2, .name = "CLIENT DOI", .county = "cluj", .locality = "DEJ",
                           .fiscal_code = "1800101221144", .category = 1}),
          builders::make(V{.code = 3, .name = "OCAZIONALI", .county = "Bucuresti", .locality = "SECTOR 1",
                           .fiscal_code = "", .category = 0}),
          builders::make(V{.code = 4, .name = "FARA JUDET", .county = "Atlantida", .locality = "X",
                           .fiscal_code = "RO", .category = 1}),
          builders::make(V{.code = 5, .name = "KUNDE GMBH", .county = "", .locality = "BERLIN",
                           .fiscal_code = "DE999000111", .category = 2}),
          builders::make(V{.code = 6, .name = "SWISS AG", .county = "", .locality = "ZURICH",
                           .fiscal_code = "CH", .category = 4}),
          builders::make(V{.code = 7, .name = "ALTUL", .county = "", .locality = "Y", .fiscal_code = "SE1",
                           .category = 7}),
          builders::make(V{.code = 8, .name = "EXCLUS", .county = "Cluj", .locality = "Z",
                           .fiscal_code = "RO33333333", .category = 3}),
      }));
  // For a customer kind 1 is the debit side and kind 2 the credit side, so customer 1 opens with
  // 100000 - 30000 = 70000, listed as 700.00.
  auto item = [](uint16_t p, uint8_t kind, double amount) {
    return builders::make_customer_item(OpenItemValues{.partner = p, .kind = kind, .amount = amount});
  };
  put(customers_dir(sb), name(nume_CS, 2026, 12),
      builders::bytes_of(std::vector<customer_open_item>{item(1, 1, 100000), item(1, 2, 30000), item(8, 1, 0)}));
  auto line = [](uint16_t p, double value, double vat = 0, uint8_t reverse = 0) {
    return builders::invoice_line(
        {.partner = p, .number = 7, .value_with_vat = value, .vat_amount = vat, .reverse_charge = reverse});
  };
  // The invoices get customers 2, 4, 5, 6 and 7 listed without touching their balances: customer 2
  // has 12100 here and still opens at 0.00.
  put(customers_dir(sb), name(nume_CF, 2026, 12),
      builders::bytes_of(std::vector<customer_invoice>{line(2, 12100), line(4, 100), line(5, 500), line(6, 600),
                                                       line(7, 700), line(8, 0)}));
  // Customer 3 has a receipt and a closing item but no opening item or invoice in December.
  put(customers_dir(sb), name(nume_CY, 2026, 12), builders::customer_receipts_file(1, {Paid{3, 4200}}));
  // The month after December is January of the next year, so both the year and the month in the
  // file name must change. Customer 2 closes with a credit of 25000, listed as -250.00, and
  // customer 3 with a debit of 7550, listed as 75.50. The customers' master remains that of 2026.
  put(customers_dir(sb), name(nume_CS, 2027, 1),
      builders::bytes_of(std::vector<customer_open_item>{item(2, 2, 25000), item(3, 1, 7550)}));
}

TEST(CustomersMaster, audfcsn_WritesRegionsIdentifiersAndTheNextYearsJanuaryBalances) {
  Sandbox sb;
  lay_customer_december(sb);
  lay_d406(sb, 12, 2026, "audfcsn");
  harness::Run r = sb.run_deliverable("audfcsn", {"C", params(12, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  EXPECT_TRUE(shows(r, "S-a adaugat balanta clientilor in fisierul C:\\xml\\12345674\\406_1226.xml"));
  // A county that matches nothing is reported with the customer's number, but it does not stop the
  // run: the exit code is 0 and the customer is listed without a region.
  EXPECT_TRUE(shows(r, "Clientul 4: judetul Atlantida"));
  expect_lines(appended(sb, 12, 2026),
               section("Customers",
                       {
                           // debit 1000.00 less credit 300.00; the city escaped like every text
                           customer_lines({kDomesticReg, "0012345678", "CLIENT &amp; FIU", "A&amp;B", "RO-CJ", "RO",
                                     kIdCustomer, "700.00", "0.00"}),
                           // the county in lower case matches; credit 250.00 in January 2027
                           customer_lines({kDomesticReg, "031800101221144", "CLIENT DOI", "DEJ", "RO-CJ", "RO",
                                     kIdCustomer, "0.00", "-250.00"}),
                           // Bucharest's one-letter code without its blank
                           customer_lines({kDomesticReg, "080000000000000", "OCAZIONALI", "SECTOR 1", "RO-B", "RO",
                                     kIdCustomer, "0.00", "75.50"}),
                           // no county row: no Region
                           customer_lines({kDomesticReg, "00", "FARA JUDET", "X", "", "RO", kIdCustomer, "0.00",
                                     "0.00"}),
                           customer_lines({"             \t\t", "01DE999000111", "KUNDE GMBH", "BERLIN", "", "DE",
                                     kIdCustomer, "0.00", "0.00"}),
                           customer_lines({"             \t\t", "02CH6", "SWISS AG", "ZURICH", "", "CH", kIdCustomer,
                                     "0.00", "0.00"}),
                           customer_lines({"             \t\t", "", "ALTUL", "Y", "", "SE", "         \t\t", "0.00",
                                     "0.00"}),
                       }));
}

// The quarterly edition lists every customer the quarter's file can name,
// by the same identifier as the monthly one and the invoices.
TEST(CustomersMaster, audfcs01_TakesTheQuarterAndEveryCustomer) {
  // The run of June takes its opening items from April and its closing ones from July, and the
  // invoices and receipts come from June's files.
  Sandbox sb;
  lay_customer_header(sb);
  using V = builders::CustomerValues;
  put(customers_dir(sb), name(nume_CL, 2026),
      builders::bytes_of(std::vector<customer_record>{
          builders::make(V{.code = 1, .name = "UNU", .county = "Cluj", .locality = "DEJ",
                           .fiscal_code = "RO12345678", .category = 1}),
          builders::make(V{.code = 2, .name = "DOI", .county = "Cluj", .locality = "DEJ",
                           .fiscal_code = "87654321", .category = 0}),
          builders::make(V{.code = 3, .name = "TREI", .county = "Cluj", .locality = "DEJ",
                           .fiscal_code = "0123", .category = 1}),
      }));
  auto item = [](uint16_t p, uint8_t kind, double amount) {
    return builders::make_customer_item(OpenItemValues{.partner = p, .kind = kind, .amount = amount});
  };
  // The three customers each open with 1000, listed as 10.00, which is why the helper below has
  // that figure fixed and takes just the closing one.
  put(customers_dir(sb), name(nume_CS, 2026, 4),
      builders::bytes_of(std::vector<customer_open_item>{item(1, 1, 1000), item(2, 1, 1000), item(3, 1, 1000)}));
  put(customers_dir(sb), name(nume_CF, 2026, 6), "");
  put(customers_dir(sb), name(nume_CY, 2026, 6), builders::customer_receipts_file(0, {}));
  // A credit of 2000 in July closes customer 1 at -20.00; the other two have no item and close at
  // 0.00.
  put(customers_dir(sb), name(nume_CS, 2026, 7),
      builders::bytes_of(std::vector<customer_open_item>{item(1, 2, 2000)}));
  lay_d406(sb, 6, 2026, "audfcs01");
  harness::Run r = sb.run_deliverable("audfcs01", {"C", params(6, 2026)}, "k");
  ASSERT_EQ(r.exit_code, 0) << r.last().text();
  // The quarterly edition puts the same indents before domestic identifiers as the monthly one
  // puts before foreign or empty ones, so kDomesticReg and kIdCustomer do not apply here.
  auto want = [](const char* id, const char* name, const char* close) {
    return customer_lines(
        CustomerElement{"             \t\t", id, name, "DEJ", "RO-CJ", "RO", "         \t\t", "10.00", close});
  };
  // The code "0123" keeps its leading zero behind the prefix 00, which gives 000123.
  expect_lines(appended(sb, 6, 2026), section("Customers", {want("0012345678", "UNU", "-20.00"),
                                                            want("0087654321", "DOI", "0.00"),
                                                            want("000123", "TREI", "0.00")}));
}

// ---- refusals: nothing is appended ----

TEST(MasterData, AMissingOrDamagedInputLeavesTheD406FileAsItWas) {
  // Each case lays a complete month, damages one input and runs the program. The run must end with
  // exit code 1 and the message that names the input at fault, and a D406 file that is there must
  // hold what it held before.
  struct Case {
    const char* what;
    const char* program;
    // A plain function pointer, so the lambdas below cannot capture anything. They name March 2026
    // themselves, and this must stay the month that the loop lays and runs.
    void (*spoil)(Sandbox&);
    // Looked for as a part of the screen's text, so other lines may stand around it. A "\n" at its
    // end requires the line to stop there.
    std::string message;
  };
  const Case cases[] = {
      {"suppliers, no D406 file", "audfspn", [](Sandbox& sb) { fs::remove(d406_file(sb, 3, 2026)); },
       "Fisier C:\\xml\\12345674\\406_0326.xml absent."},
      {"suppliers, no open items of April", "audfspn",
       [](Sandbox& sb) { fs::remove(suppliers_dir(sb) / name(nume_FS, 2026, 4)); },
       "Fisier C:\\SPL5\\DEMO\\26FSDEMO.F04 absent."},
      {"suppliers, a master of a part record", "audfspn",
       [](Sandbox& sb) {
         // The whole file is the fault here, not one record, so the message ends after "corupt"
         // with no record number; the line break in the expected text checks that.
         harness::write_file(suppliers_dir(sb) / name(nume_FR, 2026), std::string(76, ' '));
       },
       "Fisier 26FRDEMO.HHH corupt\n"},
      {"suppliers, a header of 150 bytes", "audfspn",
       [](Sandbox& sb) { fs::resize_file(suppliers_dir(sb) / name(nume_ANTE_furnizori, 2026), 150); },
       "Fisier ANTEDEMO.HHH corupt."},
      {"suppliers, a NaN amount", "audfspn",
       [](Sandbox& sb) {
         // The NaN stands in the first and sole document, and the message calls it record 1:
         // records are counted from 1, not 0.
         supplier_document d = builders::supplier_line({.partner = 2, .number = 1});
         d.value_with_vat = std::nan("");
         harness::write_file(suppliers_dir(sb) / name(nume_FF, 2026, 3), builders::bytes_of(d));
       },
       "Fisier 26FFDEMO.F03 corupt: inregistrarea 1 are o suma eronata."},
      {"suppliers, a NaN amount among the opening items", "audfspn",
       [](Sandbox& sb) {
         auto item = [](uint16_t p, double amount) {
           return builders::make_supplier_item(OpenItemValues{.partner = p, .kind = 1, .amount = amount});
         };
         // Records 3 and 4 are both NaN, and the message must name 3, the first one met. The two
         // good records before it show that the number is the position in the file.
         put(suppliers_dir(sb), name(nume_FS, 2026, 3),
             builders::bytes_of(std::vector<supplier_open_item>{item(1, 100), item(2, 200), item(3, std::nan("")),
                                                                item(4, std::nan(""))}));
       },
       "Fisier 26FSDEMO.F03 corupt: inregistrarea 3 are o suma eronata."},
      {"suppliers, a NaN payment", "audfspn",
       [](Sandbox& sb) {
         // The good payment comes first, so the number 2 in the message shows that payments are
         // counted from 1 in the order they were laid.
         put(suppliers_dir(sb), name(nume_FY, 2026, 3),
             builders::supplier_payments_file(2, {Paid{4, 1000}, Paid{2, std::nan("")}}));
       },
       "Fisier 26FYDEMO.F03 corupt: inregistrarea 2 are o suma eronata."},
      {"suppliers, an EU supplier whose data names no country", "audfspn",
       [](Sandbox& sb) {
         using V = builders::SupplierValues;
         // Replaces the whole master. Supplier 5 is of category 2, but its code has no country
         // letters and its city names no country. Supplier 6 lacks a country as well; the message
         // expected is the one for 5, which comes first.
         put(suppliers_dir(sb), name(nume_FR, 2026),
             builders::bytes_of(std::vector<supplier_record>{
                 builders::make(V{2, "DEBITOR SRL", "TURDA", "12345678", 1, 2, 401}),
                 builders::make(V{5, "OBST GMBH", "MUENCHEN", "123456789", 2, 5, 401}),
                 builders::make(V{6, "FARA TARA", "NICAIERI", "", 4, 6, 401}),
             }));
       },
       "Furnizorul 5 OBST GMBH: fara tara in codul fiscal sau localitate."},
      {"suppliers, a payments file of one byte", "audfspn",
       [](Sandbox& sb) { harness::write_file(suppliers_dir(sb) / name(nume_FY, 2026, 3), "x"); },
       "Fisier 26FYDEMO.F03 corupt."},
      {"quarterly suppliers, no D406 file", "audfsp01", [](Sandbox& sb) { fs::remove(d406_file(sb, 3, 2026)); },
       "Fisier C:\\xml\\12345674\\406_0326.xml absent."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new sandbox for each case, so the damage done by one cannot reach the next.
    Sandbox sb;
    lay_supplier_month(sb);
    // The quarterly edition opens the quarter with January's items.
    put(suppliers_dir(sb), name(nume_FS, 2026, 1), "");
    lay_d406(sb, 3, 2026, c.program);
    // The damage comes last, after every file is in place; any earlier and the laying of the month
    // or of the D406 file would put the good input back.
    c.spoil(sb);
    harness::Run r = sb.run_deliverable(c.program, {"C", params(3, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    // The added line break lets a message that ends in "\n" match even when it is the last thing
    // on the screen.
    std::string screen = r.last().text() + "\n";
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
    // Two of the cases remove the D406 file themselves, and then there is nothing to compare.
    // Where it exists, it must equal the earlier pieces byte for byte, so even a section begun and
    // broken off would be noticed.
    if (fs::exists(d406_file(sb, 3, 2026))) {
      EXPECT_EQ(harness::read_file(d406_file(sb, 3, 2026)), earlier_pieces(sb, 3, 2026));
    }
  }
}

// Here the D406 file is never laid, where the suppliers' cases lay it and then remove it.
// Everything else both editions need is present, so its absence is what stops them.
TEST(MasterData, CustomersWithoutTheD406FileStopAndWriteNothing) {
  for (const char* program : {"audfcsn", "audfcs01"}) {
    SCOPED_TRACE(program);
    Sandbox sb;
    lay_customer_december(sb);
    // The quarter that ends in December opens with October's items. Without this file the
    // quarterly edition could stop for another reason than the one tested.
    put(customers_dir(sb), name(nume_CS, 2026, 10), "");
    harness::Run r = sb.run_deliverable(program, {"C", params(12, 2026)}, "k");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.last().text().find("Fisier C:\\xml\\12345674\\406_1226.xml absent."), std::string::npos)
        << r.last().text();
    // The program must not create the file it was meant to add to: a D406 file holding nothing but
    // the customers would lack the pieces that come before them.
    EXPECT_FALSE(fs::exists(d406_file(sb, 12, 2026)));
  }
}

}  // namespace
