// The customer identifier of the D406 file, by category and code shape.
#include "auditfile/indexes/partner_id.h"

#include <gtest/gtest.h>

#include "builders/partner_builders.h"

namespace {

using namespace auditfile;

TEST(CustomerIdentifier, ByCategoryAndCodeShape) {
  struct Case {
    uint8_t category;
    std::string fiscal_code;
    uint16_t code;
    PartnerIdKind kind;
    std::string want;
  };
  const Case cases[] = {
      {1, "RO12345678", 5, PartnerIdKind::company, "0012345678"},
      {0, "RO1234567890", 5, PartnerIdKind::company, "001234567890"},
      {1, "12345678", 5, PartnerIdKind::company, "0012345678"},
      {1, "R O-123 45", 5, PartnerIdKind::company, "0012345"},       // digits of all 13 places
      {1, "RO", 5, PartnerIdKind::company, "00"},
      {1, "1960521000014", 5, PartnerIdKind::personal, "031960521000014"},
      {1, "RO12345678901", 5, PartnerIdKind::company, "0012345678901"},  // 'R' first: never personal
      {1, "12345678901", 5, PartnerIdKind::company, "0012345678901"},    // eleven places: no twelfth
      {0, "", 5, PartnerIdKind::no_code, "080000000000000"},
      {1, "-", 5, PartnerIdKind::no_code, "080000000000000"},
      {1, "ro12345678", 5, PartnerIdKind::company, "0012345678"},        // letters read as capitals
      {0, "1000000100005", 5, PartnerIdKind::no_code, "080000000000000"},  // the cumulation's substitute key
      {1, "1111000200012", 5, PartnerIdKind::no_code, "080000000000000"},
      {1, "10000001000", 5, PartnerIdKind::company, "0010000001000"},    // below the customers' limit: a code
      {2, "DE123456789", 5, PartnerIdKind::eu, "01DE123456789"},
      {5, "FR AB 123", 5, PartnerIdKind::eu, "01FR AB 123"},             // as stored, letters and blanks included
      {4, "US", 17, PartnerIdKind::non_eu, "02US17"},
      {4, "CH", 9, PartnerIdKind::non_eu, "02CH9"},
      {4, "CHE123", 17, PartnerIdKind::non_eu, "02CHE123"},
      {4, "C", 17, PartnerIdKind::non_eu, "02C17"},
      {4, "", 17, PartnerIdKind::foreign_no_code, "0217"},  // no country in its data either
      {4, "US 12345", 17, PartnerIdKind::non_eu, "02US 1234517"},      // the third place decides, not the length
      {4, "U 123", 17, PartnerIdKind::non_eu, "02U 123"},
      {3, "RO12345678", 5, PartnerIdKind::none, ""},
      {6, "RO12345678", 5, PartnerIdKind::none, ""},
      {7, "DE1", 5, PartnerIdKind::none, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category) + " code [" + c.fiscal_code + "]");
    customer_record r = builders::make(builders::CustomerValues{
        .code = c.code, .name = "CLIENT", .fiscal_code = c.fiscal_code, .category = c.category});
    PartnerId id = customer_identifier(r);
    EXPECT_EQ(id.kind, c.kind);
    EXPECT_EQ(id.text, c.want);
  }
}

// A supplier's identifier differs from a customer's only where the code
// is no code: the supplier's number in its ledger stands for it. Only the
// low three bits of its category count.
TEST(SupplierIdentifier, ByCategoryAndCodeShape) {
  struct Case {
    uint8_t category;
    std::string fiscal_code;
    uint16_t code;
    PartnerIdKind kind;
    std::string want;
  };
  const Case cases[] = {
      {1, "RO12345678", 5, PartnerIdKind::company, "0012345678"},
      {1, "RO1234567890", 5, PartnerIdKind::company, "001234567890"},
      {0, "ro 12345678", 5, PartnerIdKind::company, "0012345678"},  // letters read as capitals
      {1, "1000000100005", 42, PartnerIdKind::ledger_number, "0342"},  // the cumulation's substitute key
      {1, "10000001000", 42, PartnerIdKind::ledger_number, "0342"},    // above the suppliers' limit
      {2, "IT10001234567", 5, PartnerIdKind::eu, "01IT10001234567"},   // letters: a real code
      {1, "-", 5, PartnerIdKind::ledger_number, "035"},
      {1, "1800101221144", 5, PartnerIdKind::personal, "031800101221144"},
      {1, "", 42, PartnerIdKind::ledger_number, "0342"},
      {0, "            9", 42, PartnerIdKind::ledger_number, "0342"},
      {9, "RO12345678", 5, PartnerIdKind::company, "0012345678"},      // 9 & 7 = 1
      {2, "DE123456789", 5, PartnerIdKind::eu, "01DE123456789"},
      {5, " FR AB 123", 5, PartnerIdKind::eu, "01FR AB 123"},         // no blank on either side
      {4, "CH", 17, PartnerIdKind::non_eu, "02CH17"},
      {4, "CH123456", 17, PartnerIdKind::non_eu, "02CH123456"},
      {12, "CH", 17, PartnerIdKind::non_eu, "02CH17"},                // 12 & 7 = 4
      {3, "RO12345678", 5, PartnerIdKind::none, ""},
      {6, "XX1", 5, PartnerIdKind::none, ""},
      {7, "XX1", 5, PartnerIdKind::none, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category) + " code [" + c.fiscal_code + "]");
    supplier_record r = builders::make(builders::SupplierValues{
        .code = c.code, .name = "FURNIZOR", .fiscal_code = c.fiscal_code, .category = c.category});
    PartnerId id = supplier_identifier(r);
    EXPECT_EQ(id.kind, c.kind);
    EXPECT_EQ(id.text, c.want);
  }
}

// A foreign partner without a code of its own takes its country from its
// data (a customer's county, then the locality; a code or a Romanian name)
// and an identifier of the country and its number; one whose data names no
// country has no Country to write.
TEST(PartnerCountry, AForeignPartnerWithoutACodeTakesItFromItsData) {
  struct Case {
    uint8_t category;
    std::string fiscal_code, county, locality;
    std::string country, id;
  };
  const Case cases[] = {
      {1, "RO12345678", "CLUJ", "DEJ", "RO", "0012345678"},
      {2, "DE123456789", "", "BERLIN", "DE", "01DE123456789"},
      {4, "", "REGATUL UNIT", "LONDON", "GB", "02GB8"},
      {4, "", " regatul unit ", "", "GB", "02GB8"},
      {2, "", "fr", "PARIS", "FR", "02FR8"},
      {5, "", "", "GERMANIA", "DE", "02DE8"},
      {5, "FR", "", "", "FR", "02FR8"},  // a bare country: no code of its own
      {4, "CH", "", "", "CH", "02CH8"},
      {4, "", "", "LONDON", "", "028"},
      {2, "", "ALTE TARI", "PARIS", "", "028"},
      // Letters in small type are read as capitals; a code's prefix that
      // names no country leaves the country to the data.
      {2, "de123456789", "", "", "DE", "01DE123456789"},
      {2, "EL123456789", "", "ATENA", "GR", "01EL123456789"},
      {4, "C", "ELVETIA", "", "CH", "02C8"},
      {4, "12345", "", "", "", "0212345"},
      // An EU code without its country takes the data's, as a partner
      // without a code does.
      {2, "12345678", "GERMANIA", "BERLIN", "DE", "01DE12345678"},
      {5, "12345678", "", "", "", "0112345678"},
      // The cumulation's substitute key is no code: a foreign partner
      // takes its country from its data.
      {4, "1000000100007", "", "ELVETIA", "CH", "02CH8"},
      {2, "1000000300009", "AT", "VIENA", "AT", "02AT8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category) + " [" + c.fiscal_code + "] [" + c.county + "] [" +
                 c.locality + "]");
    customer_record r = builders::make(builders::CustomerValues{.code = 8,
                                                                .name = "CLIENT",
                                                                .county = c.county,
                                                                .locality = c.locality,
                                                                .fiscal_code = c.fiscal_code,
                                                                .category = c.category});
    EXPECT_EQ(customer_country(r), c.country);
    EXPECT_EQ(customer_identifier(r).text, c.id);
  }
  supplier_record s = builders::make(
      builders::SupplierValues{.code = 8, .name = "FURNIZOR", .locality = "ITALIA", .fiscal_code = "", .category = 2});
  EXPECT_EQ(supplier_country(s), "IT");
  EXPECT_EQ(supplier_identifier(s).text, "02IT8");
  // An EU supplier's code without its country; the cumulation's substitute key.
  s = builders::make(builders::SupplierValues{
      .code = 8, .name = "FURNIZOR", .locality = "GERMANIA", .fiscal_code = "12345678", .category = 2});
  EXPECT_EQ(supplier_country(s), "DE");
  EXPECT_EQ(supplier_identifier(s).text, "01DE12345678");
  s = builders::make(builders::SupplierValues{
      .code = 8, .name = "FURNIZOR", .locality = "austria", .fiscal_code = "1000000300009", .category = 4});
  EXPECT_EQ(supplier_country(s), "AT");
  EXPECT_EQ(supplier_identifier(s).text, "02AT8");
}

}  // namespace
