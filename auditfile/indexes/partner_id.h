// The customer identifier: the text every D406 element naming a customer
// carries (CustomerID, and the master data's RegistrationNumber), a kind of
// two digits followed by a code, chosen by the customer's category and the
// shape of its fiscal code.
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
  personal,   // "03" and the digits of a personal numeric code
  no_code,    // the fixed "080000000000000" of a domestic customer without a code
  ledger_number,  // "03" and the partner's number in its ledger: a domestic supplier without a code
};

struct PartnerId {
  PartnerIdKind kind = PartnerIdKind::none;
  std::string text;  // the whole identifier, kind digits included; empty for none
};

PartnerId customer_identifier(const customer_record& c);

// The suppliers' master data's identifier: unlike the customers', a
// domestic code is not tested for its first character, and a blank one
// gives the supplier's own number. Only the low three bits of the category
// count.
PartnerId supplier_identifier(const supplier_record& s);

// The quarterly master data's identifier of a domestic partner: "03" and
// the digits of a personal code (a digit first, a twelfth place), else
// "00" and the digits.
PartnerId domestic_identifier(const char* fiscal_code13);

using ::trimmed;  // the toolkit's: a fixed-width text without trailing blanks

// The digits of a fixed-width text, in order, every other character dropped.
std::string digits_of(const char* text, size_t width);

}  // namespace auditfile
