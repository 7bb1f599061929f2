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
  std::string_view registration;
  std::string_view supplier_id;
};

IdPrefixes prefixes(auditfile::PartnerIdKind kind, bool quarterly) {
  using K = auditfile::PartnerIdKind;
  constexpr std::string_view reg = "             \t\t";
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

void write_supplier(const supplier_record& s, const partners::MasterPartner& id,
                    const partners::partner_sums_record& sums, const MasterEdition& e) {
  static constexpr partners::MasterElement kSupplier{"Supplier", "SupplierID", "OpeningCreditBalance",
                                                     "ClosingCreditBalance", true};
  // A supplier without an identifier keeps the elements the schema
  // requires, empty.
  IdPrefixes p = prefixes(id.kind, e.quarter_opening);
  partners::write_master_element(kSupplier,
                                 {.registration_prefix = p.registration,
                                  .id_prefix = p.supplier_id,
                                  .id = id.id,
                                  .name = {s.name, sizeof s.name},
                                  .city = {s.locality, sizeof s.locality},
                                  .region = false,
                                  .region_code = {},
                                  .country = id.country,
                                  .account = s.account},
                                 sums, e);
}

void run_suppliers_master(const MasterEdition& e, int argc, char** argv) {
  auto m = std::make_unique<partners::MasterData<partners::Suppliers>>();
  partners::collect_master_data(*m, e, argc, argv, take);
  partners::write_master_section(*m, e, kNoCountry, kWritten, "Suppliers", write_supplier);
}

}  // namespace suppliers
