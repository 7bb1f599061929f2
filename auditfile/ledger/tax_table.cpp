// The fixed tax table and master-files tail of the journal steps, the flat
// tax entries, and the tax-table program.
#include "auditfile/ledger/tax_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <memory>

#include "auditfile/ledger/accounts.h"
#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/ledger_piece.h"
#include "auditfile/ledger/messages.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/account_code.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"

namespace ledger {

namespace {

// An entry of the fixed table: one line each.
struct FixedTaxEntry {
  const char* type;
  // Not a key by itself in kFixed: "000000" stands there twice, under types 301 and 000. The two
  // rows agree on 0.00, so a search by code alone gives the same rate from either.
  const char* code;
  // Kept as the text the file gets; listed_rate() reads its whole part back, so it must begin with
  // the digits of a whole percent.
  const char* percentage;
  // Plain text printed through %s, so a percent sign stands single here, unlike in RateFamily.
  const char* description;
};

constexpr char kGeneric[] =
    "Cod generic pentru operatiuni neincadrate in categoria taxelor si impozitelor declarate";
// Shared by kFixed and kUnratedCodes, which both hold 308302, so the code has one wording in both
// tables.
constexpr char kExempt[] =
    "Achiz. de bunuri si serv. scutite de taxa  sau neimpoz. altele decat AIC serv. scutite de taxa";
constexpr char kDomestic19[] =
    "Achiz. de bunuri si serv. taxabile cu cota de 19%, altele decat importurile si cele supuse masurilor de simplif.";

// Order matters: the tail writes a prefix of this table, so the entry that may be left out,
// 310350, stands last. With 11 entries that code still reaches the file, later, through its rate
// family.
constexpr FixedTaxEntry kFixed[kFixedTaxEntries] = {
    {"301", "000000", "0.00",  kGeneric},
    {"000", "000000", "0.00",  kGeneric},
    {"300", "300201", "19.00", "Achiz. intracomunit. de bunuri de la un furnizor inregistrat in scopuri de TVA in statul membru din care a avut loc livr. intracomunit. 19%"},
    {"300", "300701", "19.00", "Achiz. de serv. intracomunit. (AIC de serv. cf reg B2B) 19%"},
    {"300", "301101", "19.00", kDomestic19},
    {"300", "301102", "9.00",  "Achiz. de bunuri si serv. taxabile cu cota de 9% altele decat importurile si  cele supuse masurilor de simplif."},
    {"300", "301301", "19.00", "Achiz. de la furnizori care aplica TVA la incasare 19%"},
    {"300", "308302", "0.00",  kExempt},
    {"300", "310309", "19.00", "Livrari de bunuri si prestari de serv. taxabile cu cota 19%"},
    {"300", "380200", "0.00",  "Nota inchidere de TVA"},
    {"300", "391101", "19.00", kDomestic19},
    {"300", "310350", "21.00", "Livrari/ prestari de catre furnizorii care aplica TVA la incasare 21%"},
};

// The rate tables of the partner sections: every code their tax blocks
// write, so that the file's TaxTable names each code it uses. A family
// holds one code for each rate, in the order of kFamilyRates; its
// description takes the rate.
constexpr unsigned kFamilyRates[5] = {19, 9, 5, 21, 11};

struct RateFamily {
  // Parallel to kFamilyRates: codes[i] is the code at kFamilyRates[i]. A new rate needs both
  // arrays widened and a code in each family, since a slot left out would be a null pointer that
  // the lookups compare as text.
  const char* codes[5];
  // Used as a printf format with one unsigned argument: it must hold exactly one %u, and a literal
  // percent sign is doubled.
  const char* description;  // "%u" the rate
};

// The codes of a family cannot be worked out from its first one: after 300903 (5 %) comes 300906
// (21 %), and 310311 is followed by 310344. Each is therefore spelled out in its rate's column.
constexpr RateFamily kRateFamilies[] = {
    // sales
    {{"310309", "310310", "310311", "310344", "310351"}, "Livrari de bunuri si prestari de serv. taxabile cu cota %u%%"},
    {{"310335", "310336", "310337", "310350", "310354"},
     "Livrari/ prestari de catre furnizorii care aplica TVA la incasare %u%%"},
    // purchases
    {{"300201", "300202", "300203", "300204", "300205"},
     "Achiz. intracomunit. de bunuri de la un furnizor inregistrat in scopuri de TVA in statul membru din care a "
     "avut loc livr. intracomunit. %u%%"},
    {{"300701", "300702", "300703", "300704", "300705"}, "Achiz. de serv. intracomunit. (AIC de serv. cf reg B2B) %u%%"},
    {{"300501", "300502", "300503", "300504", "300505"},
     "Achiz. de bunuri si serv. de la furnizori din afara UE, taxare inversa %u%%"},
    {{"300901", "300902", "300903", "300906", "300907"},
     "Achiz. de bunuri si serv. supuse masurilor de simplif. (taxare inversa) %u%%"},
    {{"301301", "301302", "301303", "301305", "301306"}, "Achiz. de la furnizori care aplica TVA la incasare %u%%"},
    {{"301101", "301102", "301103", "301104", "301105"},
     "Achiz. de bunuri si serv. taxabile cu cota de %u%%, altele decat importurile si cele supuse masurilor de "
     "simplif."},
    {{"341301", "341302", "341303", "341304", "341305"},
     "Achiz. de la furnizori care aplica TVA la incasare %u%%, cu deducere 50%%"},
    {{"341101", "341102", "341103", "341104", "341105"},
     "Achiz. de bunuri si serv. taxabile cu cota de %u%%, cu deducere 50%%"},
    {{"390901", "390902", "390903", "390906", "390907"},
     "TVA nedeductibila 50%% la achiz. de la furnizori care aplica TVA la incasare %u%%"},
    {{"391101", "391102", "391103", "391104", "391105"},
     "Achiz. de bunuri si serv. taxabile cu cota de %u%%, altele decat importurile si cele supuse masurilor de "
     "simplif."},
};

// The codes the partner sections write whatever the rate (foreign
// partners, reverse charge, no rate): listed at 0 %.
constexpr FixedTaxEntry kUnratedCodes[] = {
    {"300", "308302", "0.00", kExempt},
    {"300", "310312", "0.00", "Livrari de bunuri si prestari de serv. supuse masurilor de simplif. (taxare inversa)"},
    {"300", "310314", "0.00", "Livrari de bunuri si prestari de serv. scutite sau neimpozabile"},
    {"300", "310301", "0.00", "Livrari intracomunit. de bunuri scutite"},
    {"300", "310306", "0.00", "Prestari intracomunit. de serv."},
    {"300", "310313", "0.00", "Livrari de bunuri in afara UE (export) scutite"},
    {"300", "310305", "0.00", "Prestari de serv. in afara UE"},
};

// Lays one rated entry on a single line, its description written twice: for the tax type and again
// inside TaxCodeDetails. `between` goes as it is after the TaxCode element, so it must be blanks
// or nothing for the entry to keep its form.
void write_tax_entry(const FixedTaxEntry& e, const char* between) {
  xml_line("        \t<TaxTableEntry><TaxType>%s</TaxType><Description>%s</Description><TaxCodeDetails>"
           "<TaxCode>%s</TaxCode>%s<Description>%s</Description><TaxPercentage>%s</TaxPercentage>"
           "<BaseRate>1.0000</BaseRate><Country>RO</Country></TaxCodeDetails></TaxTableEntry>",
           e.type, e.description, e.code, between, e.description, e.percentage);
}

// Lines 4 to 10 of the tail, after the table.
constexpr const char* kTailAfterTable[] = {
    "    \t<UOMTable><UOMTableEntry><UnitOfMeasure>XPP</UnitOfMeasure><Description>Bucata</Description>"
    "</UOMTableEntry></UOMTable>",
    "    \t<AnalysisTypeTable><AnalysisTypeTableEntry><AnalysisType>A</AnalysisType><AnalysisTypeDescription>"
    "Activitate</AnalysisTypeDescription><AnalysisID>0000</AnalysisID><AnalysisIDDescription>OPERATIUNI "
    "NEINCADRATE SAF-T</AnalysisIDDescription></AnalysisTypeTableEntry></AnalysisTypeTable>",
    "    \t<MovementTypeTable></MovementTypeTable>",
    "    \t<Products><Product><ProductCode>COD_GENERIC</ProductCode><GoodsServicesID>01</GoodsServicesID>"
    "<Description>VANZARE</Description><ProductCommodityCode>0</ProductCommodityCode><ValuationMethod>FIFO"
    "</ValuationMethod><UOMBase>H87</UOMBase><UOMStandard>H87</UOMStandard><UOMToUOMBaseConversionFactor>1"
    "</UOMToUOMBaseConversionFactor></Product></Products>",
    "    \t<Owners></Owners>",
    "    \t<Assets />",
    " \t</MasterFiles>",
};

}  // namespace

// Builds 67 rows: 12 families of 5 rates each, family by family, then the 7 unrated codes. No code
// repeats among them, which the tail relies on, as it checks rows against the fixed entries and
// not against each other.
std::vector<TaxCodeRow> partner_tax_codes() {
  std::vector<TaxCodeRow> rows;
  for (const RateFamily& f : kRateFamilies) {
    for (size_t i = 0; i < std::size(kFamilyRates); ++i) {
      // `type` and `code` point at string literals and stay valid in copies of the row; the
      // description is made here, so the row carries its own characters.
      TaxCodeRow r{"300", f.codes[i], kFamilyRates[i], {}};
      // The rate is put into the family's text: 310344 is in column 3, so "%u%%" becomes "21%". A
      // result past 159 characters would be cut to fit the array.
      std::snprintf(r.description, sizeof r.description, f.description, kFamilyRates[i]);
      rows.push_back(r);
    }
  }
  for (const FixedTaxEntry& e : kUnratedCodes) {
    TaxCodeRow r{e.type, e.code, 0, {}};
    // Goes through "%s" because these texts are no formats.
    std::snprintf(r.description, sizeof r.description, "%s", e.description);
    rows.push_back(r);
  }
  return rows;
}

// Searches the families, then the unrated codes, then the fixed table, and the first match wins.
// Codes held by both a family and kFixed have the same rate in each (301102 is 9 in both), and a
// change to one must be made in the other. The fixed table adds 000000 and 380200, both at 0.
std::optional<unsigned> listed_rate(std::string_view code) {
  for (const RateFamily& f : kRateFamilies)
    for (size_t i = 0; i < std::size(kFamilyRates); ++i)
      if (code == f.codes[i]) return kFamilyRates[i];
  for (const FixedTaxEntry& e : kUnratedCodes)
    if (code == e.code) return 0u;
  // strtoul stops at the point, so "19.00" gives 19 and "0.00" gives 0; a fraction of a percent
  // would be lost.
  for (const FixedTaxEntry& e : kFixed)
    if (code == e.code) return static_cast<unsigned>(std::strtoul(e.percentage, nullptr, 10));
  // No value is distinct from a rate of 0: tax_percentage() turns it into 0, while
  // listed_at_zero() answers false for it.
  return std::nullopt;
}

// An empty optional does not equal 0u, so a code the tables lack is not taken for one listed at
// zero.
bool listed_at_zero(std::string_view code) { return listed_rate(code) == 0u; }

void write_master_files_tail(int entries) {
  xml_line("    \t<TaxTable>");
  // More than 12 is cut to the table's size; zero or less writes no fixed entry, and the partner
  // codes then supply their own rows.
  const int fixed = std::min(entries, kFixedTaxEntries);
  // The first entry has always carried four tabs before its second
  // description.
  for (int i = 0; i < fixed; ++i) write_tax_entry(kFixed[i], i == 0 ? "\t\t\t\t" : "");
  // Then every other code the partner sections can write, once each.
  for (const TaxCodeRow& r : partner_tax_codes()) {
    bool listed = false;
    // Compared with the entries really written, not the whole table. With 12, nine partner codes
    // are passed over and 58 added; with 11, eight are passed over and 59 added: 70 entries either
    // way. For a code in both, the fixed wording is the one kept, which for 301102 differs
    // slightly from its family's.
    for (int i = 0; i < fixed && !listed; ++i) listed = std::strcmp(kFixed[i].code, r.code) == 0;
    if (listed) continue;
    // Room for a rate of up to four digits, ".00" and the end.
    char percentage[8];
    std::snprintf(percentage, sizeof percentage, "%u.00", r.rate);
    // The entry only borrows these pointers; the row and `percentage` both outlive the call.
    write_tax_entry({r.type, r.code, percentage, r.description}, "");
  }
  xml_line("    \t</TaxTable>");
  // Printed through "%s", so a percent sign in a tail line would not be read as a format.
  for (const char* line : kTailAfterTable) xml_line("%s", line);
}

const TaxAccount kTaxTableAccounts[7] = {
    {"4411", "100", "Impozit pe profit",                                          false},
    {"4418", "120", "Impozit pe veniturile microintreprinderilor",                false},
    {"4423", "301", "Taxa pe valoarea adaugata-lunar",                            true},
    {"444",  "602", "Impozit pe veniturile din salarii si asimilate salariilor",  false},
    {"4315", "410", "Contributia de asigurari sociale",                           false},
    {"4316", "430", "Contributia pentru asigurari de sanatate",                   false},
    {"436",  "480", "Contributia asiguratorie pentru munca",                      false},
};

// Not interchangeable with kTaxTableAccounts: 4315 and 4316 go under types 412 and 432 here, 410
// and 430 there.
const TaxAccount kCompleteMonthlyTaxAccounts[5] = {
    {"444",  "602", "602", false},
    {"4316", "432", "432", false},
    {"4315", "412", "412", false},
    {"447",  "810", "810", false},
    {"436",  "480", "480", false},
};

// Packs each symbol once, then adds every archive record to the accounts whose code it equals. The
// result runs parallel to `accounts`, so callers pair the two by index; an account with no record
// stays at 0, and a debit balance comes out negative.
std::vector<double> tax_balances(std::span<const account_balance_record> arh, const char* name, unsigned month,
                                 std::span<const TaxAccount> accounts) {
  // A month past 12 counts as 12, which keeps the index below within the opening (0) and the
  // twelve months; month 0 gives the opening alone.
  int m = static_cast<int>(std::min(month, 12u));
  std::vector<uint32_t> codes;
  for (const TaxAccount& t : accounts) codes.push_back(impachetez_cont(t.symbol));
  std::vector<double> sums(accounts.size(), 0.0);
  for (const account_balance_record& a : arh) {
    uint32_t code = a.account;
    // A record with no account code is passed over before any comparison.
    if (code == 0) continue;
    for (size_t t = 0; t < codes.size(); ++t) {
      if (code != codes[t]) continue;
      AccountAmounts amounts = amounts_of(a);
      // For month 2, an opening credit of 1000, credits of 200 and 300 and debits of 0 and 500
      // give 1000 + 200 - 200 = 1000 hundredths, written as 10.00.
      for (int i = 0; i <= m; ++i) sums[t] += amounts.credit[i] - amounts.debit[i];
      // Amounts no ledger holds can still add up past any number.
      if (!std::isfinite(sums[t])) refuse_damaged(name);
    }
  }
  return sums;
}

// The tax type is what tells these entries apart, as the code is 000000 in each. The amount comes
// in hundredths and is divided here, so 123456 is written as 1234.56; a caller must not divide it
// first.
void write_flat_tax_entry(const char* tax_type, const char* description, double amount) {
  xml_line("     <TaxTableEntry>");
  xml_line("         <TaxType>%s</TaxType>", tax_type);
  xml_line("         <Description>%s</Description>", description);
  xml_line("         <TaxCodeDetails>");
  xml_line("             <TaxCode>000000</TaxCode>");
  xml_line("             <Description>000000</Description>");
  xml_line("             <FlatTaxRate>");
  xml_line("                 <Amount>%.2f</Amount>", amount / 100);
  xml_line("                 <CurrencyCode>RON</CurrencyCode>");
  xml_line("                 <CurrencyAmount>0.00</CurrencyAmount>");
  xml_line("                 <ExchangeRate>1.0000</ExchangeRate>");
  xml_line("             </FlatTaxRate>");
  xml_line("             <BaseRate>1.0000</BaseRate>");
  xml_line("             <Country>RO</Country>");
  xml_line("         </TaxCodeDetails>");
  xml_line("     </TaxTableEntry>");
}

// Everything that can refuse the archive runs before append_d406() opens the month's file, so a
// refusal leaves no half-written table in it. The function is declared noreturn, so gatov() has to
// end the program.
void run_tax_table_piece(const PieceEdition& edition, int argc, char** argv) {
  LedgerStart in = start_ledger_piece(argc, argv, edition.title, edition.subtitle, *edition.declaration, false);
  // The join refuses an account the authority's chart lacks before
  // anything is written; its sums are not needed.
  FileName archive = patch_name(nume_arh);
  join_archive(start.pathd, archive, start.ILUNA, *std::make_unique<ChartTotals>());
  // Taken before the file is opened, because a sum that is no finite number is refused in here.
  std::vector<double> sums =
      tax_balances(read_account_archive(start.pathd, archive), archive, start.ILUNA, kTaxTableAccounts);

  read_system_drive();
  // The path is built from start.disk_sistem, so the system drive is read first.
  D406Path file = d406_path(start.disk_sistem, in.antet.fiscal_code, start.ILUNA, start.IANUL);
  append_d406(file.Nume, D406Stage::suppliers, D406Period::month, msg::kTaxTableAdded);
  xml_line("    <TaxTable>");
  for (size_t i = 0; i < std::size(kTaxTableAccounts); ++i) {
    const TaxAccount& t = kTaxTableAccounts[i];
    // 4423 is the one account marked `always`, so the table has at least one entry even when every
    // balance is zero.
    if (t.always || sums[i] != 0) write_flat_tax_entry(t.tax_type, t.description, sums[i]);
  }
  xml_line(" </TaxTable>");
  // Closed before the message, so the part is reported as added once its output is finished.
  xml_out.close();
  say_part_added();
  gatov();
}

}  // namespace ledger
