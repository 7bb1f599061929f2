// The partner identifier: the one text every D406 element naming a partner
// carries (CustomerID, SupplierID and the master data's RegistrationNumber),
// in the master data, the journal, the invoices and the payments alike: a
// kind of two digits followed by a code, chosen by the partner's category
// and the shape of its fiscal code.
#pragma once
#include <cstdint>
#include <string>

#include "records/customer_ledger.h"
#include "records/supplier_ledger.h"
#include "toolkit/shared.h"

namespace auditfile {

enum class PartnerIdKind : uint8_t {
  none,       // category 3 (left out) and 6 and above: no element is written
  company,    // "00" and the digits of the code
  eu,         // "01" and the code as stored
  non_eu,     // "02" and the code as stored, then the partner code when the code is a bare country
  foreign_no_code,  // "02", the country and the partner code: a foreign partner without a code of its own
  personal,   // "03" and the digits of a personal numeric code
  no_code,    // the fixed "080000000000000" of a domestic customer without a code
  ledger_number,  // "03" and the partner's number in its ledger: a domestic supplier without a code
};

// What the CustomerID and SupplierID of a line without a partner hold (a
// salary paid, cash taken to the bank): "0", which no partner's identifier
// is (each begins with the two digits of its kind), so that a document of
// the firm to itself, under the firm's own "00" code, is never taken for a
// line without a partner.
inline constexpr char kNoPartnerId[] = "0";

struct PartnerId {
  PartnerIdKind kind = PartnerIdKind::none;
  std::string text;  // the whole identifier, kind digits included, unescaped; empty for none
};

// By category, fiscal code (13 places, as the ledgers store it), the
// partner's number in its ledger and its country (partner_country):
//   0, 1  first place neither 'R' nor a digit   customer: "080000000000000"
//                                               supplier: "03" and its number
//         a digit first and a twelfth place     "03" and the digits (a personal code)
//         any other code                        "00" and the digits
//   2, 5                                        "01" and the code as stored
//   2, 5 without a country in front             "01", the country and the code
//   2, 5 and a code of at most two places       "02", the country and the number
//   4                                           "02" and the code as stored, then the
//                                               number when the third place is blank
//   4 without a code                            "02", the country and the number
//   3, 6, 7 and above                           none
// The code is read with its letters in capitals and without the blanks on
// either side; the substitute key the cumulation of units writes for a
// partner without a code (records/partner_key.h) is no code.
PartnerId customer_identifier(unsigned category, const char* fiscal_code13, uint16_t number,
                              const std::string& country);
PartnerId supplier_identifier(unsigned category, const char* fiscal_code13, uint16_t number,
                              const std::string& country);

PartnerId customer_identifier(const customer_record& c);
// Only the low three bits of a supplier's category count (bit 3 marks an
// affiliated supplier).
PartnerId supplier_identifier(const supplier_record& s);
// The same with the partner's country found already (customer_country,
// supplier_country).
PartnerId customer_identifier(const customer_record& c, const std::string& country);
PartnerId supplier_identifier(const supplier_record& s, const std::string& country);

// The Country of a partner's address, an ISO code: "RO" for a domestic
// partner (category 0, 1); for a foreign one the country its fiscal code's
// prefix names (EL is Greece, XI Northern Ireland), or, when the code has
// none, the country its other texts name (a customer's county, then the
// locality: an ISO code or the Romanian name). Empty when nothing names
// one: such a partner's address cannot be written.
std::string customer_country(const customer_record& c);
std::string supplier_country(const supplier_record& s);

using ::trimmed;  // the toolkit's: a fixed-width text without trailing blanks

// The digits of a fixed-width text, in order, every other character dropped.
std::string digits_of(const char* text, size_t width);

}  // namespace auditfile
