// The supplier ledger's files, kept by the suite's supplier-ledger program in
// the supplier-ledger folder (the unit's data folder with its parent folder
// GLX70 replaced by SPL5), as the audit-file programs read them.
//
// Records are packed little-endian; texts are fixed-width code page 852,
// blank-padded, without terminator; amounts are doubles of hundredths
// (bani). A record whose key field is 0 is an empty slot. Bytes the
// audit-file programs never read are kept as `unread_*` so every offset
// stays where the ledger puts it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/ledger_shared.h"

// File-name templates: aa the two-digit year, uuuu the unit, ll the month.
inline constexpr char nume_ANTE_furnizori[] = "ANTEuuuu.HHH";  // supplier_ledger_header
inline constexpr char nume_FR[] = "aaFRuuuu.HHH";              // supplier_record
inline constexpr char nume_FF[] = "aaFFuuuu.Fll";              // supplier_document, month ll
inline constexpr char nume_FS[] = "aaFSuuuu.Fll";              // supplier_open_item, open at the start of month ll
inline constexpr char nume_FY[] = "aaFYuuuu.Fll";              // supplier_payment, month ll
inline constexpr char nume_DS_furnizori[] = "aaDSuuuu.HHH";    // expense_destination
inline constexpr char nume_MS[] = "aaMSuuuu.HHH";              // vehicle_record

#pragma pack(push, 1)

// ANTEuuuu.HHH: exactly one record of 151 bytes.
//   off  size  field
//     0   30   unit_name          the unit's name (listing page heading)
//   113   13   fiscal_code        "RO" and digits, digits, or a 13-digit personal code
//   143    1   currencies_used    non-zero: the currency files are read
//   146    1   no_register        'N': the VAT-on-collection register is not used
//   147    1   pairing_flags_a    bit 0: payments paired with single documents
//   149    1   standard_vat_rate  percent; 0 = none
//   150    1   pairing_flags_b    bit 5: the same pairing mode
struct supplier_ledger_header {
  char unit_name[30];
  uint8_t unread_30[83];
  char fiscal_code[13];
  uint8_t unread_126[17];
  uint8_t currencies_used;
  uint8_t unread_144[2];
  char no_register;
  uint8_t pairing_flags_a;
  uint8_t unread_148;
  uint8_t standard_vat_rate;
  uint8_t pairing_flags_b;
};

// aaFRuuuu.HHH: the supplier master, 75-byte records.
//   off  size  field
//     0    2   code         0 = free slot
//     2   30   name
//    32   22   locality
//    54   13   fiscal_code  "RO" and digits or digits (13 digits for a person);
//                           a foreign code with its country prefix
//    67    1   category     bits 0-2: 0, 1 domestic; 2, 5 EU; 4 outside the EU;
//                           3 kept out of the audit file; 6, 7 foreign.
//                           bit 3: affiliated
//    69    2   ordinal      1-based rank by name; 0 = not yet numbered
//    71    4   account      the supplier's ledger account as a number (401 ...)
struct supplier_record {
  uint16_t code;
  char name[30];
  char locality[22];
  char fiscal_code[13];
  uint8_t category;
  uint8_t unread_68;
  uint16_t ordinal;
  uint32_t account;
};

// aaFFuuuu.Fll: one line of a supplier document, 80-byte records; the lines
// of one document share supplier, type and number.
//   off  size  field
//     0    2   supplier_code      0 = empty record
//     2    1   document_type      1 invoice, 3 receipt, 7 fiscal receipt (1 to 9)
//     3    4   document_number
//     7    1   day
//    12    8   value_with_vat
//    20    8   vat_amount
//    28    8   retail_value       retail value with VAT of goods kept at retail price
//    36    1   retail_vat_rate    percent
//    37    1   destination_code   expense_destination; 0 = none
//    38    1   vat_rate           percent; 0 = none
//    39    1   reverse_charge     non-zero: domestic reverse charge
//    40    2   line_number        line within the document
//    64    1   external_vat_code  foreign document's VAT rate (19, 9, 5, 21, 11; 0 = none)
//    65    1   vat_on_collection  bit 0: under VAT on collection
//    70    1   half_deductible    non-zero: VAT and cost deductible at 50 %
struct supplier_document {
  uint16_t supplier_code;
  uint8_t document_type;
  uint32_t document_number;
  uint8_t day;
  uint8_t unread_8[4];
  double value_with_vat;
  double vat_amount;
  double retail_value;
  uint8_t retail_vat_rate;
  uint8_t destination_code;
  uint8_t vat_rate;
  uint8_t reverse_charge;
  uint16_t line_number;
  uint8_t unread_42[22];
  uint8_t external_vat_code;
  uint8_t vat_on_collection;
  uint8_t unread_66[4];
  uint8_t half_deductible;
  uint8_t unread_71[9];
};

// aaFSuuuu.Fll: the suppliers' open items at the start of month ll,
// 40-byte records.
//   off  size  field
//     0    2   supplier  supplier code; 0 = empty
//     2    1   kind      1 credit item; any other value a debit item
//     3    1   type      document type of the item
//     4    4   number    document number
//     8    1   day
//     9    1   month
//    10    1   year      two digits; below 50 it is 20yy
//    11    8   amount    open amount
struct supplier_open_item {
  uint16_t supplier;
  uint8_t kind;
  uint8_t type;
  uint32_t number;
  uint8_t day;
  uint8_t month;
  uint8_t year;
  double amount;
  uint8_t unread_19[21];
};

// aaFYuuuu.Fll: a u16 Nr_max (how many documents a payment can name), then
// records of 28 + 5 x Nr_max bytes: the two fields below, then the
// documents paid (paid_document, ledger_shared.h).
constexpr uint32_t kSupplierPaymentBase = 28;
//   off  size  field
//     0    2   code    supplier code; 0 = empty
//     8    8   amount  amount paid
struct supplier_payment {
  uint16_t code;
  uint8_t unread_2[6];
  double amount;
  uint8_t unread_16[12];
};

// aaDSuuuu.HHH on the supplier side: an expense account with a description,
// 64-byte records.
//   off  size  field
//     0    2   code           0 = empty
//     2   27   text
//    30    1   retail_markup  1: goods kept at retail price
//    31    1   services       1: a service
//    32   13   account        the expense account; only its digits count
struct expense_destination {
  uint16_t code;
  char text[27];
  uint8_t unread_29;
  uint8_t retail_markup;
  uint8_t services;
  char account[13];
  uint8_t unread_45[19];
};

// aaMSuuuu.HHH: vehicles, 50-byte records.
//   off  size  field
//     0    1   code        0 = empty
//    13    2   valid_from  first month of validity x 100; 0 = open
//    15    2   valid_to    last month of validity x 100; 0 = open
struct vehicle_record {
  uint8_t code;
  uint8_t unread_1[12];
  uint16_t valid_from;
  uint16_t valid_to;
  uint8_t unread_17[33];
};

#pragma pack(pop)

constexpr uint32_t kSupplierHeaderSize = 151;
constexpr uint32_t kSupplierRecordSize = 75;
constexpr uint32_t kSupplierDocumentSize = 80;
constexpr uint32_t kSupplierOpenItemSize = 40;
constexpr uint32_t kVehicleRecordSize = 50;

static_assert(sizeof(supplier_ledger_header) == kSupplierHeaderSize);
static_assert(offsetof(supplier_ledger_header, unit_name) == 0);
static_assert(offsetof(supplier_ledger_header, fiscal_code) == 113);
static_assert(offsetof(supplier_ledger_header, currencies_used) == 143);
static_assert(offsetof(supplier_ledger_header, no_register) == 146);
static_assert(offsetof(supplier_ledger_header, pairing_flags_a) == 147);
static_assert(offsetof(supplier_ledger_header, standard_vat_rate) == 149);
static_assert(offsetof(supplier_ledger_header, pairing_flags_b) == 150);

static_assert(sizeof(supplier_record) == kSupplierRecordSize);
static_assert(offsetof(supplier_record, code) == 0);
static_assert(offsetof(supplier_record, name) == 2);
static_assert(offsetof(supplier_record, locality) == 32);
static_assert(offsetof(supplier_record, fiscal_code) == 54);
static_assert(offsetof(supplier_record, category) == 67);
static_assert(offsetof(supplier_record, ordinal) == 69);
static_assert(offsetof(supplier_record, account) == 71);

static_assert(sizeof(supplier_document) == kSupplierDocumentSize);
static_assert(offsetof(supplier_document, supplier_code) == 0);
static_assert(offsetof(supplier_document, document_type) == 2);
static_assert(offsetof(supplier_document, document_number) == 3);
static_assert(offsetof(supplier_document, day) == 7);
static_assert(offsetof(supplier_document, value_with_vat) == 12);
static_assert(offsetof(supplier_document, vat_amount) == 20);
static_assert(offsetof(supplier_document, retail_value) == 28);
static_assert(offsetof(supplier_document, retail_vat_rate) == 36);
static_assert(offsetof(supplier_document, destination_code) == 37);
static_assert(offsetof(supplier_document, vat_rate) == 38);
static_assert(offsetof(supplier_document, reverse_charge) == 39);
static_assert(offsetof(supplier_document, line_number) == 40);
static_assert(offsetof(supplier_document, external_vat_code) == 64);
static_assert(offsetof(supplier_document, vat_on_collection) == 65);
static_assert(offsetof(supplier_document, half_deductible) == 70);

static_assert(sizeof(supplier_open_item) == kSupplierOpenItemSize);
static_assert(offsetof(supplier_open_item, supplier) == 0);
static_assert(offsetof(supplier_open_item, kind) == 2);
static_assert(offsetof(supplier_open_item, type) == 3);
static_assert(offsetof(supplier_open_item, number) == 4);
static_assert(offsetof(supplier_open_item, day) == 8);
static_assert(offsetof(supplier_open_item, month) == 9);
static_assert(offsetof(supplier_open_item, year) == 10);
static_assert(offsetof(supplier_open_item, amount) == 11);

static_assert(sizeof(supplier_payment) == kSupplierPaymentBase);
static_assert(offsetof(supplier_payment, code) == 0);
static_assert(offsetof(supplier_payment, amount) == 8);

static_assert(sizeof(expense_destination) == kDestinationRecordSize);
static_assert(offsetof(expense_destination, code) == 0);
static_assert(offsetof(expense_destination, text) == 2);
static_assert(offsetof(expense_destination, retail_markup) == 30);
static_assert(offsetof(expense_destination, services) == 31);
static_assert(offsetof(expense_destination, account) == 32);

static_assert(sizeof(vehicle_record) == kVehicleRecordSize);
static_assert(offsetof(vehicle_record, code) == 0);
static_assert(offsetof(vehicle_record, valid_from) == 13);
static_assert(offsetof(vehicle_record, valid_to) == 15);
