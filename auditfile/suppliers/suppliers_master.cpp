// The Suppliers element: the sums of the period per supplier, then one
// element for each supplier with a sum, in supplier-code order.
#include "auditfile/suppliers/suppliers_master.h"

#include <memory>
#include <string_view>

#include "auditfile/indexes/partner_id.h"
#include "auditfile/ledger/d406_file.h"
#include "auditfile/partners/xml_text.h"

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
  using ledger::escape_field;
  auto text = [](const ledger::Escaped& x) { return std::string_view(x.text, static_cast<size_t>(x.len)); };
  unsigned category = s.category & 7u;
  auditfile::PartnerId id = auditfile::supplier_identifier(s);
  // A supplier without an identifier keeps the elements the schema
  // requires, empty.
  ledger::Escaped code = ledger::escape(id.text.c_str(), static_cast<int>(id.text.size()));
  IdPrefixes p = prefixes(id.kind, e.quarter_opening);
  constexpr std::string_view P9 = "         \t\t", P13 = "             \t\t", P17 = "                 \t\t";

  partners::XmlText& o = partners::section_text();
  o.line("     \t\t", "<Supplier>");
  o.line(P9, "<CompanyStructure>");
  o.raw(p.registration).raw("<RegistrationNumber>").text(text(code)).raw("</RegistrationNumber>").eol();
  o.raw(P13).raw("<Name>").text(text(escape_field(s.name, sizeof s.name))).raw("</Name>").eol();
  o.line(P13, "<Address>");
  o.line(P17, "<StreetName>-</StreetName>");
  o.raw(P17).raw("<City>").text(text(escape_field(s.locality, sizeof s.locality))).raw("</City>").eol();
  if (category <= 1)
    o.line(P17, "<Country>RO</Country>");
  else
    o.raw(P17).raw("<Country>").text(text(escape_field(s.fiscal_code, 2))).raw("</Country>").eol();
  o.line(P17, "<AddressType>PostalAddress</AddressType>");
  o.line(P13, "</Address>");
  o.line(e.structure_end, "");
  o.raw(p.supplier_id).raw("<SupplierID>").text(text(code)).raw("</SupplierID>").eol();
  o.line(P9, "<SelfBillingIndicator>0</SelfBillingIndicator>");
  o.number_element(P9, "AccountID", s.account);
  o.ascii_element(P9, "OpeningCreditBalance", partners::Balance(sums.opening_main, sums.opening_opposite).text);
  o.ascii_element(P9, "ClosingCreditBalance", partners::Balance(sums.closing_main, sums.closing_opposite).text);
  o.line("     \t\t", "</Supplier>");
  o.send();
}

void run_suppliers_master(const MasterEdition& e, int argc, char** argv) {
  auto m = std::make_unique<partners::MasterData<partners::Suppliers>>();
  partners::collect_master_data(*m, e, argc, argv, take);
  partners::write_master_section(*m, e, kWritten, "Suppliers", write_supplier);
}

}  // namespace suppliers
