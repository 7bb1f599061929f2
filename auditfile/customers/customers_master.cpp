// The Customers element: the sums of the period per customer, then one
// element for each customer with a sum, in customer-code order.
#include "auditfile/customers/customers_master.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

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
// Added: a foreign customer whose fiscal code, county and locality name
// no country (a code without one, or without its country in front).
constexpr char kNoCountry[] = "\nClientul %u %.*s: fara tara in codul fiscal, judet sau localitate.";

struct IdPrefixes {
  std::string_view registration;
  std::string_view customer_id;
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

// caut_judet's answers kept by the county field's 15 bytes: a firm's
// customers sit in few counties, and the search compares every county's
// name letter by letter. Slots are chosen by a hash of the bytes; a slot
// taken by other bytes is searched afresh and retaken.
class CountyMemo {
 public:
  // The row of the county named by the first 15 bytes at `county`.
  int row(const char* county) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < kField; ++i) h = (h ^ static_cast<uint8_t>(county[i])) * 16777619u;
    Slot& s = slots_[h % kSlots];
    if (!s.used || std::memcmp(s.county, county, kField) != 0) {
      std::memcpy(s.county, county, kField);
      s.row = reference::caut_judet(county);
      s.used = true;
    }
    return s.row;
  }

 private:
  static constexpr size_t kField = 15;  // what caut_judet reads
  static constexpr size_t kSlots = 256;
  struct Slot {
    char county[kField];
    bool used = false;
    int row = -1;
  };
  Slot slots_[kSlots];
};

}  // namespace

void write_customer(const customer_record& c, const partners::MasterPartner& id,
                    const partners::partner_sums_record& sums, const MasterEdition& e) {
  static constexpr partners::MasterElement kCustomer{"Customer", "CustomerID", "OpeningDebitBalance",
                                                     "ClosingDebitBalance", false};
  // A customer without an identifier keeps the elements the schema
  // requires, empty.
  const bool domestic = c.category <= 1;
  static CountyMemo counties;
  const int row = domestic ? counties.row(c.county) : -1;
  if (domestic && row < 0) cprintf(kNoCounty, static_cast<unsigned>(c.code), c.county);
  IdPrefixes p = prefixes(id.kind, e.quarter_opening);
  partners::write_master_element(kCustomer,
                                 {.registration_prefix = p.registration,
                                  .id_prefix = p.customer_id,
                                  .id = id.id,
                                  .name = {c.name, sizeof c.name},
                                  .city = {c.locality, sizeof c.locality},
                                  .region = row >= 0,
                                  .region_code = row >= 0 ? std::string_view(reference::DENJD[row].code, 2)
                                                          : std::string_view(),
                                  .country = id.country,
                                  .account = c.account},
                                 sums, e);
}

void run_customers_master(const MasterEdition& e, int argc, char** argv) {
  auto m = std::make_unique<partners::MasterData<partners::Customers>>();
  partners::collect_master_data(*m, e, argc, argv, take);
  partners::write_master_section(*m, e, kNoCountry, kWritten, "Customers", write_customer);
}

}  // namespace customers
