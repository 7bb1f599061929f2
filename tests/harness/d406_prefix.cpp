// The earlier pieces' lines of a D406 file for a unit without books of the
// period: the first step's header and accounts, then each part as its
// piece writes it with nothing to list.
#include "tests/harness/d406_prefix.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "tests/harness/harness.h"

namespace harness {

namespace {

// A month outside the year (a test's refused month) ends on the 31st.
unsigned last_day(int month, int year) {
  // The table is indexed from zero, so the month test below has to come before the lookup: month 0
  // or 13 would read outside the array.
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  // February of 2026 gives 28, February of 2028 gives 29.
  return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

// Month and day are padded to two digits, so January 1st gives 2026-01-01. The month is printed as
// it comes: with the 31 that last_day returns for a refused month 13, the text is 2026-13-31. The
// buffer holds the ten characters and their terminator with room to spare.
std::string date(int year, int month, unsigned day) {
  char d[16];
  std::snprintf(d, sizeof d, "%04d-%02d-%02u", year, month, day);
  return d;
}

// The first step's lines (Part of the file frame: header of a monthly or
// quarterly first step, then the accounts of a unit without balances).
void first_step(const D406Unit& u, std::vector<std::string>& l) {
  // Serves twice, as the creation date and as the end of the selection, so both follow from the
  // unit's month alone and the output does not depend on the day the test runs.
  const std::string end = date(u.year, u.month, last_day(u.month, u.year));
  l.push_back("<?xml version='1.0'?>");
  l.push_back("<!-- Declaratie 406 obtinuta cu programul KIVO -->");
  l.push_back(
      "<AuditFile xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns='mfp:anaf:dgti:d406:declaratie:v1' "
      "xsi:schemaLocation='mfp:anaf:dgti:d406:declaratie:v1 Ro_SAFT_Schema_v249_2025.xsd'>");
  l.push_back(" \t<Header>");
  l.push_back("     \t<AuditFileVersion>2.0</AuditFileVersion>");
  l.push_back("     \t<AuditFileCountry>RO</AuditFileCountry>");
  l.push_back("     \t<AuditFileRegion>RO-CJ</AuditFileRegion>");
  // The indentation differs by kind of filer: five spaces and a tab for a quarter, nine spaces and
  // a tab for a month. The result is compared byte for byte, so the difference must stay.
  l.push_back(std::string(u.quarter ? "     \t" : "         \t") + "<AuditFileDateCreated>" + end +
              "</AuditFileDateCreated>");
  l.push_back("     \t<SoftwareCompanyName>TORVA SOFT</SoftwareCompanyName>");
  l.push_back("     \t<SoftwareID>KIVO</SoftwareID>");
  l.push_back("     \t<SoftwareVersion>" + std::to_string(u.year) + "</SoftwareVersion>");
  l.push_back("     \t<Company>");
  l.push_back("         \t<RegistrationNumber>" + u.fiscal_code + "</RegistrationNumber>");
  l.push_back("         \t<Name>" + u.name + "</Name>");
  l.push_back("         \t<Address>");
  // An empty street, number or city drops its whole line instead of writing an empty element,
  // while the Building line is written regardless.
  if (!u.street.empty()) l.push_back("             \t<StreetName>" + u.street + "</StreetName>");
  if (!u.number.empty()) l.push_back("             \t<Number>" + u.number + "</Number>");
  l.push_back("             \t<Building>-</Building>");
  if (!u.city.empty()) l.push_back("             \t<City>" + u.city + "</City>");
  char postal[16];
  // Six digits with leading zeros: 400001 stays as it is, 10001 becomes 010001.
  std::snprintf(postal, sizeof postal, "%06u", u.postal_code);
  l.push_back("             \t<PostalCode>" + std::string(postal) + "</PostalCode>");
  l.push_back("             \t<Region>RO-" + u.region + "</Region>");
  l.push_back("             \t<Country>RO</Country>");
  l.push_back("             \t<AddressType>StreetAddress</AddressType>");
  l.push_back("         \t</Address>");
  l.push_back("         \t<Contact>");
  l.push_back("             \t<ContactPerson>");
  l.push_back("                 \t<FirstName>" + u.first_name + "</FirstName>");
  l.push_back("                 \t<LastName>" + u.last_name + "</LastName>");
  l.push_back("             \t</ContactPerson>");
  // Telephone and Email are left out when empty, as with the address fields, but the Contact
  // element around them stays because the contact person is always written.
  if (!u.telephone.empty()) l.push_back("         \t\t<Telephone>" + u.telephone + "</Telephone>");
  if (!u.email.empty()) l.push_back("         \t\t<Email>" + u.email + "</Email>");
  l.push_back("         \t</Contact>");
  l.push_back("         \t<TaxRegistration><TaxRegistrationNumber>" + u.fiscal_code +
              "</TaxRegistrationNumber></TaxRegistration>");
  l.push_back("         \t<BankAccount><BankAccountNumber>" + u.bank_account + "</BankAccountNumber></BankAccount>");
  l.push_back("     \t</Company>");
  l.push_back("     \t<DefaultCurrencyCode>RON</DefaultCurrencyCode>");
  l.push_back("     \t<SelectionCriteria>");
  // A quarter is named by its last month, so its start is two months earlier: month 3 starts on
  // 01-01 and month 6 on 04-01. With `quarter` set the month must therefore be at least 3, or the
  // start month falls to zero or below.
  l.push_back("         \t<SelectionStartDate>" + date(u.year, u.quarter ? u.month - 2 : u.month, 1) +
              "</SelectionStartDate>");
  l.push_back("         \t<SelectionEndDate>" + end + "</SelectionEndDate>");
  l.push_back("     \t</SelectionCriteria>");
  // The comment letter tells the kind of filer, T for a quarter and L for a month. The std::string
  // at the front is what makes the additions possible, since two character pointers cannot be
  // added.
  l.push_back(std::string("     \t<HeaderComment>") + (u.quarter ? "T" : "L") +
              "</HeaderComment><SegmentIndex>1</SegmentIndex>");
  l.push_back("     \t<TotalSegmentsInsequence>1</TotalSegmentsInsequence><TaxAccountingBasis>A</TaxAccountingBasis>");
  l.push_back(" \t</Header>");
  l.push_back(" \t<MasterFiles>");
  // The accounts are opened and closed here because this step is the least that any prefix
  // contains. MasterFiles stays open after it: customers, suppliers and the tables go inside, and
  // journal_step writes its end tag.
  l.push_back(" \t\t<GeneralLedgerAccounts>");
  l.push_back(" \t\t</GeneralLedgerAccounts>");
}

// The tax table entries the journal steps always write (those of the VAT
// codes), as they write them for a period of 2026.
std::vector<std::string> tax_entries() {
  // Opened as binary so that the bytes arrive the same on every platform; line ends are then
  // handled below and not by the stream.
  std::ifstream in(source_dir() / "tests" / "data" / "d406" / "tax_entries_2026.txt", std::ios::binary);
  // A missing data file stops the test here; otherwise the prefix would quietly carry an empty tax
  // table.
  if (!in) throw std::runtime_error("tests/data/d406/tax_entries_2026.txt missing");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // getline cuts at LF only, so a file stored with CR LF leaves a CR on each line. It is removed
    // because d406_prefix adds its own CR LF, and the CR would otherwise appear twice.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Nothing in these lines depends on the unit, hence the unnamed parameter. The step spans two
// sections: it finishes MasterFiles and opens GeneralLedgerEntries, which it leaves open for the
// partner journals; the end tag comes with D406Part::entries.
void journal_step(const D406Unit&, std::vector<std::string>& l) {
  l.push_back("    \t<TaxTable>");
  // The returned vector lives until the loop ends, so its strings can be moved out instead of
  // copied.
  for (std::string& e : tax_entries()) l.push_back(std::move(e));
  l.push_back("    \t</TaxTable>");
  l.push_back(
      "    \t<UOMTable><UOMTableEntry><UnitOfMeasure>XPP</UnitOfMeasure><Description>Bucata</Description>"
      "</UOMTableEntry></UOMTable>");
  l.push_back(
      "    \t<AnalysisTypeTable><AnalysisTypeTableEntry><AnalysisType>A</AnalysisType><AnalysisTypeDescription>"
      "Activitate</AnalysisTypeDescription><AnalysisID>0000</AnalysisID><AnalysisIDDescription>OPERATIUNI "
      "NEINCADRATE SAF-T</AnalysisIDDescription></AnalysisTypeTableEntry></AnalysisTypeTable>");
  l.push_back("    \t<MovementTypeTable></MovementTypeTable>");
  l.push_back(
      "    \t<Products><Product><ProductCode>COD_GENERIC</ProductCode><GoodsServicesID>01</GoodsServicesID>"
      "<Description>VANZARE</Description><ProductCommodityCode>0</ProductCommodityCode><ValuationMethod>FIFO"
      "</ValuationMethod><UOMBase>H87</UOMBase><UOMStandard>H87</UOMStandard><UOMToUOMBaseConversionFactor>1"
      "</UOMToUOMBaseConversionFactor></Product></Products>");
  l.push_back("    \t<Owners></Owners>");
  l.push_back("    \t<Assets />");
  // Ends the MasterFiles that first_step opened, so customers and suppliers must already be in the
  // list by now.
  l.push_back(" \t</MasterFiles>");
  l.push_back(" \t<GeneralLedgerEntries>");
  // The count and both totals are zero because no Transaction follows; a read-back compares them
  // with what it counts itself.
  l.push_back("     \t<NumberOfEntries>0</NumberOfEntries>");
  l.push_back("     \t<TotalDebit>0.00</TotalDebit>");
  l.push_back("     \t<TotalCredit>0.00</TotalCredit>");
}

// What the file must look like before a piece runs: the last part already written, and whether the
// chain is a quarterly one.
struct PieceFollows {
  D406Part part;
  bool quarter;
};

// Every appending piece of the chains, the tax table program audflal4
// (which takes the journal step's place) and the frame's probe.
const std::map<std::string, PieceFollows>& pieces() {
  using P = D406Part;
  // Built at the first call and unchanged afterwards. The part is the last one present when the
  // piece starts, not the one it writes: audfspn maps to customers, so its file already has an
  // empty Customers section. Keys are matched exactly, including case, so AUDFLAL2 is found only
  // in capitals.
  static const std::map<std::string, PieceFollows> table = {
      {"audfcsn", {P::accounts, false}},          {"audfspn", {P::customers, false}},
      {"AUDFLAL2", {P::suppliers, false}},        {"audflbl2", {P::suppliers, false}},
      {"audflcl2", {P::suppliers, false}},        {"audfcsn2", {P::journal, false}},
      {"audflal4", {P::suppliers, false}},
      {"audfspn2", {P::journal, false}},          {"frame_probe", {P::journal, false}},
      {"audfcsn0", {P::entries, false}},          {"audfcsn1", {P::sales, false}},
      {"audfcsn3", {P::sales, false}},            {"audfspn1", {P::sales_closed, false}},
      {"audflal3", {P::purchases_closed, false}}, {"audflbl3", {P::purchases_closed, false}},
      {"audflcl3", {P::purchases_closed, false}}, {"audfcs01", {P::accounts, true}},
      {"audfsp01", {P::customers, true}},         {"audfll02", {P::suppliers, true}},
      {"audflm02", {P::suppliers, true}},         {"audfcs-2", {P::journal, true}},
      {"audfcs-1", {P::journal, true}},           {"audfcs-0", {P::journal, true}},
      {"audfsp-2", {P::journal, true}},           {"audfsp-1", {P::journal, true}},
      {"audfsp-0", {P::journal, true}},           {"audfcs00", {P::entries, true}},
      {"audfcs_2", {P::sales, true}},             {"audfcs_1", {P::sales, true}},
      {"audfcs_0", {P::sales, true}},             {"audfcs!2", {P::sales, true}},
      {"audfcs!1", {P::sales, true}},             {"audfcs!0", {P::sales, true}},
      {"audfsp00", {P::sales_closed, true}},      {"audfsp_2", {P::purchases, true}},
      {"audfsp_1", {P::purchases, true}},         {"audfsp_0", {P::purchases, true}},
      {"audfll00", {P::purchases_closed, true}},  {"audflm00", {P::purchases_closed, true}},
      {"audfll_2", {P::payments, true}},          {"audfll_1", {P::payments, true}},
      {"audfll_0", {P::payments, true}},          {"audflm_2", {P::payments, true}},
      {"audflm_1", {P::payments, true}},          {"audflm_0", {P::payments, true}},
  };
  return table;
}

// The reference points into the static table and stays valid until the program ends. An unknown
// name throws, so a misspelt piece cannot start on a wrong prefix.
const PieceFollows& follows(const std::string& piece) {
  auto it = pieces().find(piece);
  if (it == pieces().end()) throw std::runtime_error("no appending piece " + piece);
  return it->second;
}

}  // namespace

// The prefix is cumulative: a part is added when `upto` has reached it, which rests on the
// enumerators of D406Part standing in file order. A new part must be placed there at its position
// in the chain. With `suppliers` the result is the first step, then the empty Customers and
// Suppliers.
std::vector<std::string> d406_prefix_lines(const D406Unit& u, D406Part upto) {
  std::vector<std::string> l;
  first_step(u, l);
  if (upto >= D406Part::customers) l.insert(l.end(), {" \t\t<Customers>", " \t\t</Customers>"});
  if (upto >= D406Part::suppliers) l.insert(l.end(), {" \t\t<Suppliers>", " \t\t</Suppliers>"});
  if (upto >= D406Part::journal) journal_step(u, l);
  // Closes the element journal_step opened. The indentation is four spaces here and a space with a
  // tab there; both are part of the expected bytes.
  if (upto >= D406Part::entries) l.push_back("    </GeneralLedgerEntries>");
  if (upto >= D406Part::sales) l.insert(l.end(), {"    <SourceDocuments>", "        <SalesInvoices>"});
  if (upto >= D406Part::sales_closed) l.push_back("        </SalesInvoices>");
  // A monthly filer's purchase invoices come whole from one piece, a
  // quarter's from a header piece and the three months'.
  if (upto >= D406Part::purchases) l.push_back("        <PurchaseInvoices>");
  // Both purchase tests hold from here on, so a monthly prefix gets the start line too, although
  // no monthly piece asks for the state between the two.
  if (upto >= D406Part::purchases_closed) l.push_back("        </PurchaseInvoices>");
  // Payments is left open, as is SourceDocuments around it; the pieces that follow continue inside
  // them.
  if (upto >= D406Part::payments) l.push_back("    <Payments>");
  return l;
}

// The last line gets its CR LF too, so a piece can append directly at the end of the file.
std::string d406_prefix(const D406Unit& u, D406Part upto) {
  std::string text;
  for (const std::string& line : d406_prefix_lines(u, upto)) text += line + "\r\n";
  return text;
}

D406Part part_before(const std::string& piece) { return follows(piece).part; }
bool quarterly_piece(const std::string& piece) { return follows(piece).quarter; }

std::string write_d406_before(const std::filesystem::path& file, const std::string& piece, D406Unit u) {
  // Set before the text is built, because the header's indentation, start date and comment letter
  // depend on it. The caller's own value is overridden, and since the unit is a copy the caller
  // does not see the change.
  u.quarter = quarterly_piece(piece);
  const std::string text = d406_prefix(u, part_before(piece));
  // Makes the missing folders first, so a test may name a path in a directory that does not exist
  // yet.
  std::filesystem::create_directories(file.parent_path());
  write_file(file, text);
  return text;
}

}  // namespace harness
