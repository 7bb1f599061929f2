// The Suppliers element: the sums of the period per supplier, then one
// element for each supplier with a sum, in supplier-code order.
#include "auditfile/suppliers/suppliers_master.h"

#include <memory>
#include <string_view>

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
// Added: a foreign supplier whose fiscal code and locality name no
// country (a code without one, or without its country in front).
constexpr char kNoCountry[] = "\nFurnizorul %u %.*s: fara tara in codul fiscal sau localitate.";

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
  static constexpr partners::MasterElement kSupplier{"Supplier", "SupplierID", "OpeningCreditBalance",
                                                     "ClosingCreditBalance", true};
  auto text = [](const ledger::Escaped& x) { return std::string_view(x.text, static_cast<size_t>(x.len)); };
  auditfile::PartnerId id = auditfile::supplier_identifier(s);
  // A supplier without an identifier keeps the elements the schema
  // requires, empty.
  const ledger::Escaped code = ledger::escape(id.text.c_str(), static_cast<int>(id.text.size()));
  const ledger::Escaped name = ledger::escape_field(s.name, sizeof s.name);
  const ledger::Escaped city = ledger::escape_field(s.locality, sizeof s.locality);
  const std::string country_code = auditfile::supplier_country(s);
  const ledger::Escaped country = ledger::escape(country_code.c_str(), static_cast<int>(country_code.size()));
  IdPrefixes p = prefixes(id.kind, e.quarter_opening);
  partners::write_master_element(kSupplier,
                                 {.registration_prefix = p.registration,
                                  .id_prefix = p.supplier_id,
                                  .id = text(code),
                                  .name = text(name),
                                  .city = text(city),
                                  .region = false,
                                  .region_code = {},
                                  .country = text(country),
                                  .account = s.account},
                                 sums, e);
}

void run_suppliers_master(const MasterEdition& e, int argc, char** argv) {
  auto m = std::make_unique<partners::MasterData<partners::Suppliers>>();
  partners::collect_master_data(*m, e, argc, argv, take);
  // A foreign partner whose data names no country has no address the file
  // can hold: refused before anything is written, naming it.
  for (uint32_t code = 1; code < 65536; ++code) {
    if (!m->sums.listed(static_cast<uint16_t>(code))) continue;
    const supplier_record& p = *m->partner(static_cast<uint16_t>(code));
    if (auditfile::supplier_country(p).empty())
      fail_fast(kNoCountry, static_cast<unsigned>(p.code), ledger::text_length(p.name, static_cast<int>(sizeof p.name)), p.name);
  }
  partners::write_master_section(*m, e, kWritten, "Suppliers", write_supplier);
}

}  // namespace suppliers
