// The Customers element: the sums of the period per customer, then one
// element for each customer with a sum, in customer-code order.
#include "auditfile/customers/customers_master.h"

#include <memory>
#include <string_view>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/ledger/d406_file.h"
#include "auditfile/partners/xml_text.h"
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
  using ledger::escape_field;
  auto text = [](const ledger::Escaped& x) { return std::string_view(x.text, static_cast<size_t>(x.len)); };
  auditfile::PartnerId id = auditfile::customer_identifier(c);
  // A customer without an identifier keeps the elements the schema
  // requires, empty.
  ledger::Escaped code = ledger::escape(id.text.c_str(), static_cast<int>(id.text.size()));
  IdPrefixes p = prefixes(id.kind, e.quarter_opening);
  constexpr std::string_view P9 = "         \t\t", P13 = "             \t\t", P17 = "                 \t\t";

  partners::XmlText& o = partners::section_text();
  o.line("     \t\t", "<Customer>");
  o.line(P9, "<CompanyStructure>");
  o.raw(p.registration).raw("<RegistrationNumber>").text(text(code)).raw("</RegistrationNumber>").eol();
  o.raw(P13).raw("<Name>").text(text(escape_field(c.name, sizeof c.name))).raw("</Name>").eol();
  o.line(P13, "<Address>");
  o.raw(P17).raw("<City>").text(text(escape_field(c.locality, sizeof c.locality))).raw("</City>").eol();
  if (c.category <= 1) {
    int row = reference::caut_judet(c.county);
    if (row >= 0)
      o.raw(P17).raw("<Region>RO-").text(text(escape_field(reference::DENJD[row].code, 2))).raw("</Region>").eol();
    else
      cprintf(kNoCounty, static_cast<unsigned>(c.code), c.county);
    o.line(P17, "<Country>RO</Country>");
  } else {
    o.raw(P17).raw("<Country>").text(text(escape_field(c.fiscal_code, 2))).raw("</Country>").eol();
  }
  o.line(P17, "<AddressType>PostalAddress</AddressType>");
  o.line(P13, "</Address>");
  o.line(e.structure_end, "");
  o.raw(p.customer_id).raw("<CustomerID>").text(text(code)).raw("</CustomerID>").eol();
  o.line(P9, "<SelfBillingIndicator>0</SelfBillingIndicator>");
  o.number_element(P9, "AccountID", c.account);
  o.ascii_element(P9, "OpeningDebitBalance", partners::Balance(sums.opening_main, sums.opening_opposite).text);
  o.ascii_element(P9, "ClosingDebitBalance", partners::Balance(sums.closing_main, sums.closing_opposite).text);
  o.line("     \t\t", "</Customer>");
  o.send();
}

void run_customers_master(const MasterEdition& e, int argc, char** argv) {
  auto m = std::make_unique<partners::MasterData<partners::Customers>>();
  partners::collect_master_data(*m, e, argc, argv, take);
  partners::write_master_section(*m, e, kWritten, "Customers", write_customer);
}

}  // namespace customers
