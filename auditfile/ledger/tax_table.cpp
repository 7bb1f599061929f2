// The fixed tax table and master-files tail of the journal steps, the flat
// tax entries, and the tax-table program.
#include "auditfile/ledger/tax_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "auditfile/ledger/accounts.h"
#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/ledger_piece.h"
#include "auditfile/ledger/messages.h"
#include "records/file_names.h"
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
  const char* code;
  const char* percentage;
  const char* description;
};

constexpr char kGeneric[] =
    "Cod generic pentru operatiuni neincadrate in categoria taxelor si impozitelor declarate";
constexpr char kDomestic19[] =
    "Achiz. de bunuri si serv. taxabile cu cota de 19%, altele decat importurile si cele supuse masurilor de simplif.";

constexpr FixedTaxEntry kFixed[kFixedTaxEntries] = {
    {"301", "000000", "0.00",  kGeneric},
    {"000", "000000", "0.00",  kGeneric},
    {"300", "300201", "19.00", "Achiz. intracomunit. de bunuri de la un furnizor inregistrat in scopuri de TVA in statul membru din care a avut loc livr. intracomunit. 19%"},
    {"300", "300701", "19.00", "Achiz. de serv. intracomunit. (AIC de serv. cf reg B2B) 19%"},
    {"300", "301101", "19.00", kDomestic19},
    {"300", "301102", "9.00",  "Achiz. de bunuri si serv. taxabile cu cota de 9% altele decat importurile si  cele supuse masurilor de simplif."},
    {"300", "301301", "19.00", "Achiz. de la furnizori care aplica TVA la incasare 19%"},
    {"300", "308302", "0.00",  "Achiz. de bunuri si serv. scutite de taxa  sau neimpoz. altele decat AIC serv. scutite de taxa"},
    {"300", "310309", "19.00", "Livrari de bunuri si prestari de serv. taxabile cu cota 19%"},
    {"300", "380200", "0.00",  "Nota inchidere de TVA"},
    {"300", "391101", "19.00", kDomestic19},
    {"300", "310350", "21.00", "Livrari/ prestari de catre furnizorii care aplica TVA la incasare 21%"},
};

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

void write_master_files_tail(int entries) {
  xml_line("    \t<TaxTable>");
  for (int i = 0; i < std::min(entries, kFixedTaxEntries); ++i) {
    const FixedTaxEntry& e = kFixed[i];
    // The first entry has always carried four tabs before its second
    // description.
    xml_line("        \t<TaxTableEntry><TaxType>%s</TaxType><Description>%s</Description><TaxCodeDetails>"
             "<TaxCode>%s</TaxCode>%s<Description>%s</Description><TaxPercentage>%s</TaxPercentage>"
             "<BaseRate>1.0000</BaseRate><Country>RO</Country></TaxCodeDetails></TaxTableEntry>",
             e.type, e.description, e.code, i == 0 ? "\t\t\t\t" : "", e.description, e.percentage);
  }
  xml_line("    \t</TaxTable>");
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

const TaxAccount kCompleteMonthlyTaxAccounts[5] = {
    {"444",  "602", "602", false},
    {"4316", "432", "432", false},
    {"4315", "412", "412", false},
    {"447",  "810", "810", false},
    {"436",  "480", "480", false},
};

std::vector<double> tax_balances(const std::vector<account_balance_record>& arh, const char* name, unsigned month,
                                 const TaxAccount* accounts, int count) {
  int m = static_cast<int>(std::min(month, 12u));
  std::vector<uint32_t> codes;
  for (int i = 0; i < count; ++i) codes.push_back(impachetez_cont(accounts[i].symbol));
  std::vector<double> sums(static_cast<size_t>(count), 0.0);
  for (const account_balance_record& a : arh) {
    uint32_t code = a.account;
    if (code == 0) continue;
    double debit[13], credit[13];
    std::memcpy(debit, reinterpret_cast<const char*>(&a) + offsetof(account_balance_record, debit), sizeof debit);
    std::memcpy(credit, reinterpret_cast<const char*>(&a) + offsetof(account_balance_record, credit), sizeof credit);
    for (int i = 0; i < 13; ++i)
      if (!std::isfinite(debit[i]) || !std::isfinite(credit[i])) fail_fast(msg::kCorupt, name);
    for (int t = 0; t < count; ++t) {
      if (code != codes[static_cast<size_t>(t)]) continue;
      double& sum = sums[static_cast<size_t>(t)];
      for (int i = 0; i <= m; ++i) sum += credit[i] - debit[i];
      // Amounts no ledger holds can still add up past any number.
      if (!std::isfinite(sum)) fail_fast(msg::kCorupt, name);
    }
  }
  return sums;
}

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

void run_tax_table_piece(const PieceEdition& edition, int argc, char** argv) {
  LedgerStart in = start_ledger_piece(argc, argv, edition.title, edition.subtitle, *edition.declaration, false);
  // The join asks about every account the standard chart lacks ('x' ends
  // the program before anything is written); its sums are not needed.
  FileName archive = patch_name(nume_arh);
  join_archive(start.pathd, archive, start.ILUNA, *std::make_unique<ChartTotals>());
  std::vector<double> sums = tax_balances(read_account_archive(start.pathd, archive), archive, start.ILUNA,
                                          kTaxTableAccounts, static_cast<int>(std::size(kTaxTableAccounts)));

  read_system_drive();
  D406Path file = d406_path(start.disk_sistem, in.antet.fiscal_code, start.ILUNA, start.IANUL);
  cprintf(msg::kTaxTableAdded, file.Nume);
  append_d406(file);
  xml_line("    <TaxTable>");
  for (size_t i = 0; i < std::size(kTaxTableAccounts); ++i) {
    const TaxAccount& t = kTaxTableAccounts[i];
    if (t.always || sums[i] != 0) write_flat_tax_entry(t.tax_type, t.description, sums[i]);
  }
  xml_line(" </TaxTable>");
  xml_out.close();
  gatov();
}

}  // namespace ledger
