// The Customers element: the sums of the period per customer, then one
// element for each customer with a sum, in customer-code order.
#include "auditfile/customers/customers_master.h"

#include <memory>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/ledger/d406_file.h"
#include "reference/counties.h"
#include "toolkit/console.h"

namespace customers {

using partners::MasterEdition;

const MasterEdition kMonthlyMaster{
    .title = "A U D F C S N",
    .subtitle = "Preluare solduri Clienti",
    .quarter_opening = false,
    .nothing_message = true,
    .structure_end = "         \t\t</CompanyStructure>",
};

const MasterEdition kQuarterlyMaster{
    .title = "A U D F C S 0 1",
    .subtitle = "Preluare solduri trimestriale Clienti",
    .quarter_opening = true,
    .nothing_message = false,
    .structure_end = "         \t\t</CompanyStructure>",
};

namespace {

constexpr char kWritten[] = "\nS-a adaugat balanta clientilor in fisierul %s";
// Added: a domestic customer whose county is not in the county table is
// written without a Region (never with another customer's).
constexpr char kNoCounty[] = "\nClientul %u: judetul %.15s negasit, fara Region.";

struct IdPrefixes {
  const char* registration;
  const char* customer_id;
};

IdPrefixes prefixes(auditfile::PartnerIdKind kind, bool quarterly) {
  using K = auditfile::PartnerIdKind;
  if (quarterly) return {"             \t\t", "         \t\t"};
  switch (kind) {
    case K::no_code:
    case K::personal:
    case K::company: return {"                    ", "                "};
    case K::eu:
    case K::non_eu: return {"             \t\t", "                "};
    default: return {"             \t\t", "         \t\t"};
  }
}

bool take(const customer_record& c, const MasterEdition&) { return partners::takes_category(c.category); }

}  // namespace

void write_customer(const customer_record& c, const partners::partner_sums_record& sums, const MasterEdition& e) {
  using ledger::escape;
  using ledger::escape_field;
  using ledger::xml_line;
  auditfile::PartnerId id = auditfile::customer_identifier(c);
  // A customer without an identifier keeps the elements the schema
  // requires, empty.
  ledger::Escaped code = escape(id.text.c_str(), static_cast<int>(id.text.size()));
  IdPrefixes p = prefixes(id.kind, e.quarter_opening);

  xml_line("     \t\t<Customer>");
  xml_line("         \t\t<CompanyStructure>");
  xml_line("%s<RegistrationNumber>%s</RegistrationNumber>", p.registration, code.text);
  xml_line("             \t\t<Name>%s</Name>", escape_field(c.name, sizeof c.name).text);
  xml_line("             \t\t<Address>");
  xml_line("                 \t\t<City>%s</City>", escape_field(c.locality, sizeof c.locality).text);
  if (c.category <= 1) {
    int row = reference::caut_judet(c.county);
    if (row >= 0)
      xml_line("                 \t\t<Region>RO-%s</Region>", escape_field(reference::DENJD[row].code, 2).text);
    else
      cprintf(kNoCounty, static_cast<unsigned>(c.code), c.county);
    xml_line("                 \t\t<Country>RO</Country>");
  } else {
    xml_line("                 \t\t<Country>%s</Country>", escape_field(c.fiscal_code, 2).text);
  }
  xml_line("                 \t\t<AddressType>PostalAddress</AddressType>");
  xml_line("             \t\t</Address>");
  xml_line("%s", e.structure_end);
  xml_line("%s<CustomerID>%s</CustomerID>", p.customer_id, code.text);
  xml_line("         \t\t<SelfBillingIndicator>0</SelfBillingIndicator>");
  xml_line("         \t\t<AccountID>%lu</AccountID>", static_cast<unsigned long>(c.account));
  xml_line("         \t\t<OpeningDebitBalance>%s</OpeningDebitBalance>",
           partners::Balance(sums.opening_main, sums.opening_opposite).text);
  xml_line("         \t\t<ClosingDebitBalance>%s</ClosingDebitBalance>",
           partners::Balance(sums.closing_main, sums.closing_opposite).text);
  xml_line("     \t\t</Customer>");
}

void run_customers_master(const MasterEdition& e, int argc, char** argv) {
  auto m = std::make_unique<partners::MasterData<partners::Customers>>();
  partners::collect_master_data(*m, e, argc, argv, take);
  partners::write_master_section(*m, e, kWritten, "Customers", write_customer);
}

}  // namespace customers
