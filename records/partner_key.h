// The fiscal key of a partner record (supplier_record, customer_record):
// the digits of its 13-place fiscal-code field as one number, and the
// substitute key the cumulation of units writes into the field of a
// partner that has no digits (1000, the unit code in four digits, the
// partner code in five). The cumulation merges partners by these keys; the
// D406 pieces tell a substitute key from a real code by the same rule.
#pragma once
#include <cstdint>

inline constexpr int kFiscalField = 13;  // the fiscal-code field of both masters

// The fiscal key: the digits of the field read as a whole number (0 when
// there are none); letters, blanks and the RO prefix are left out.
double fiscal_key(const char* field);
// The VAT-payer mark: the field begins with "RO".
bool vat_payer_mark(const char* field);
// Writes the substitute key of a partner without digits into the field's
// 13 places and returns it.
double put_substitute_key(char* field, uint16_t unit, uint16_t partner);

// Keys above these, beginning with 1111 or 1000, are substitute keys.
inline constexpr double kSupplierKeyLimit = 1e10;
inline constexpr double kCustomerKeyLimit = 9e10;
// Whether the field holds a substitute key: nothing but digits (blanks
// after them), above the side's limit, beginning with 1111 or 1000. A code
// with letters (a foreign VAT code such as IT10001234567) is a real one.
bool is_substitute_key(const char* field, double key_limit);
