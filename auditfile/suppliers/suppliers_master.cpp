// The Suppliers element: the sums of the period per supplier, then one
// element for each supplier with a sum, in supplier-code order.
#include "auditfile/suppliers/suppliers_master.h"

#include <memory>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/ledger/d406_file.h"

namespace suppliers {

using partners::MasterEdition;

const MasterEdition kMonthlyMaster{
    .title = "A U D F S P N",
    .subtitle = "Preluare solduri Furnizori",
    .quarter_opening = false,
    .nothing_message = true,
    .structure_end = "          \t\t</CompanyStructure>",
};

const MasterEdition kQuarterlyMaster{
    .title = "A U D F S P 0 1",
    .subtitle = "Preluare solduri trimestriale Furnizori",
    .quarter_opening = true,
    .nothing_message = false,
    .structure_end = "         \t\t</CompanyStructure>",
};

namespace {

constexpr char kWritten[] = "\nS-a adaugat balanta furnizorilor in fisierul %s";

// Prefixes of the two identifier lines, as the system has always written
// them for each kind.
struct IdPrefixes {
  const char* registration;
  const char* supplier_id;
};

IdPrefixes prefixes(auditfile::PartnerIdKind kind, bool quarterly) {
  using K = auditfile::PartnerIdKind;
  constexpr const char* reg = "             \t\t";
  if (quarterly) return {reg, "         \t\t"};
  switch (kind) {
    case K::personal: return {reg, "               "};
    case K::ledger_number:
    case K::company: return {reg, "             \t"};
    case K::eu:
    case K::non_eu: return {reg, "                "};
    default: return {reg, "         \t\t"};
  }
}

bool take(const supplier_record& s, const MasterEdition&) { return partners::takes_category(s.category & 7u); }

}  // namespace

void write_supplier(const supplier_record& s, const partners::partner_sums_record& sums, const MasterEdition& e) {
  using ledger::escape;
  using ledger::escape_field;
  using ledger::xml_line;
  unsigned category = s.category & 7u;
  auditfile::PartnerId id = auditfile::supplier_identifier(s);
  // A supplier without an identifier keeps the elements the schema
  // requires, empty.
  ledger::Escaped code = escape(id.text.c_str(), static_cast<int>(id.text.size()));
  IdPrefixes p = prefixes(id.kind, e.quarter_opening);

  xml_line("     \t\t<Supplier>");
  xml_line("         \t\t<CompanyStructure>");
  xml_line("%s<RegistrationNumber>%s</RegistrationNumber>", p.registration, code.text);
  xml_line("             \t\t<Name>%s</Name>", escape_field(s.name, sizeof s.name).text);
  xml_line("             \t\t<Address>");
  xml_line("                 \t\t<StreetName>-</StreetName>");
  xml_line("                 \t\t<City>%s</City>", escape_field(s.locality, sizeof s.locality).text);
  if (category <= 1)
    xml_line("                 \t\t<Country>RO</Country>");
  else
    xml_line("                 \t\t<Country>%s</Country>", escape_field(s.fiscal_code, 2).text);
  xml_line("                 \t\t<AddressType>PostalAddress</AddressType>");
  xml_line("             \t\t</Address>");
  xml_line("%s", e.structure_end);
  xml_line("%s<SupplierID>%s</SupplierID>", p.supplier_id, code.text);
  xml_line("         \t\t<SelfBillingIndicator>0</SelfBillingIndicator>");
  xml_line("         \t\t<AccountID>%lu</AccountID>", static_cast<unsigned long>(s.account));
  xml_line("         \t\t<OpeningCreditBalance>%s</OpeningCreditBalance>",
           partners::Balance(sums.opening_main, sums.opening_opposite).text);
  xml_line("         \t\t<ClosingCreditBalance>%s</ClosingCreditBalance>",
           partners::Balance(sums.closing_main, sums.closing_opposite).text);
  xml_line("     \t\t</Supplier>");
}

void run_suppliers_master(const MasterEdition& e, int argc, char** argv) {
  auto m = std::make_unique<partners::MasterData<partners::Suppliers>>();
  partners::collect_master_data(*m, e, argc, argv, take);
  partners::write_master_section(*m, e, kWritten, "Suppliers", write_supplier);
}

}  // namespace suppliers
