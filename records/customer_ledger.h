// The customer ledger's files, kept by the suite's customer-ledger program
// in the customer-ledger folder (the unit's data folder with its parent
// folder GLX70 replaced by CST5), as the audit-file programs read them.
//
// Conventions as in supplier_ledger.h: packed little-endian records,
// blank-padded code page 852 texts, amounts in hundredths, key 0 = empty,
// unread bytes kept as `unread_*`. The currency files are those of
// ledger_shared.h, read from the customer-ledger folder.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/ledger_shared.h"

inline constexpr char nume_ANTE_clienti[] = "ANTEuuuu.HHH";  // customer_ledger_header
inline constexpr char nume_CL[] = "aaCLuuuu.HHH";            // customer_record
inline constexpr char nume_CF[] = "aaCFuuuu.Fll";            // customer_invoice, month ll
inline constexpr char nume_CG[] = "aaCGuuuu.Fll";            // customer_invoice with fiscal receipt
inline constexpr char nume_CS[] = "aaCSuuuu.Fll";            // customer_open_item, open at the start of month ll
inline constexpr char nume_CY[] = "aaCYuuuu.Fll";            // customer_receipt, month ll
inline constexpr char nume_DS_clienti[] = "aaDSuuuu.HHH";    // revenue_destination
inline constexpr char nume_AGEN[] = "AGENuuuu.HHH";          // agent_record

// Bits of customer_ledger_header::ledger_flags.
constexpr uint8_t kLedgerHasAgents = 0x40;
constexpr uint8_t kLedgerSecondTaxCode = 0x08;

#pragma pack(push, 1)

// ANTEuuuu.HHH of the customer ledger: exactly one record of 148 bytes.
//   off  size  field
//   113   13   fiscal_code      the unit's own; the digits of its first 10 places
//   141    1   currencies_used  non-zero: the currency files are read
//   147    1   ledger_flags     0x40 the agents file is kept; 0x08 second TaxCode column
struct customer_ledger_header {
  uint8_t unread_0[113];
  char fiscal_code[13];
  uint8_t unread_126[15];
  uint8_t currencies_used;
  uint8_t unread_142[5];
  uint8_t ledger_flags;
};

// aaCLuuuu.HHH: the customer master, 367-byte records.
//   off  size  field
//     0    2   code           0 = free slot
//     2   40   name
//    42   16   county         county name
//    58   30   locality
//    88   30   street
//   118    5   street_number
//   123   16   block
//   139   31   apartment
//   176    1   partner_flags  bit 0: affiliated
//   182   13   fiscal_code    digits, "RO" and digits, a 13-digit personal code,
//                             or a foreign code after its country's two letters
//   351    1   category       0, 1 domestic; 2, 5 EU; 4 other foreign; 3 excluded
//   353    4   account        the customer's ledger account as a number
//   365    2   name_rank      1-based rank in name order; 0 = not yet ranked
struct customer_record {
  uint16_t code;
  char name[40];
  char county[16];
  char locality[30];
  char street[30];
  char street_number[5];
  char block[16];
  char apartment[31];
  uint8_t unread_170[6];
  uint8_t partner_flags;
  uint8_t unread_177[5];
  char fiscal_code[13];
  uint8_t unread_195[156];
  uint8_t category;
  uint8_t unread_352;
  uint32_t account;
  uint8_t unread_357[8];
  uint16_t name_rank;
};

// aaCFuuuu.Fll and aaCGuuuu.Fll: invoice lines, 60-byte records.
//   off  size  field
//     0    2   customer_code      0 = empty
//     2    1   document_type      1 to 9; 1 invoice
//     3    4   document_number    1 to 4,294,967,295 (0: none, refused)
//     7    1   day                1 to 31
//     8    8   value_with_vat
//    16    8   vat_amount
//    24    1   vat_rate           percent; 0 = no VAT
//    25    1   reverse_charge     non-zero: domestic reverse charge
//    26    1   destination_code   revenue_destination; 0 = none
//    27    1   line_number
//    47    1   product_code       0 stands for 16
//    48    1   vat_on_collection  marker
struct customer_invoice {
  uint16_t customer_code;
  uint8_t document_type;
  uint32_t document_number;
  uint8_t day;
  double value_with_vat;
  double vat_amount;
  uint8_t vat_rate;
  uint8_t reverse_charge;
  uint8_t destination_code;
  uint8_t line_number;
  uint8_t unread_28[19];
  uint8_t product_code;
  uint8_t vat_on_collection;
  uint8_t unread_49[11];
};

// aaCSuuuu.Fll: the customers' open items at the start of month ll, 40 bytes.
//   off  size  field
//     0    2   customer_code    0 = empty
//     2    1   item_kind        1 debit item (owed by the customer); else an advance
//     4    1   document_type
//     5    4   document_number
//     9    1   day
//    10    1   month
//    11    1   year             two digits; below 50 20yy, else 19yy
//    12    8   amount           open amount
struct customer_open_item {
  uint16_t customer_code;
  uint8_t item_kind;
  uint8_t unread_3;
  uint8_t document_type;
  uint32_t document_number;
  uint8_t day;
  uint8_t month;
  uint8_t year;
  double amount;
  uint8_t unread_20[20];
};

// aaCYuuuu.Fll: a u16 Nr_max (invoices a receipt can name), then records of
// 27 + 5 x Nr_max bytes: the two fields below, then the invoices paid
// (paid_document, ledger_shared.h).
constexpr uint32_t kCustomerReceiptBase = 27;
//   off  size  field
//     0    2   customer_code
//     9    8   amount
struct customer_receipt {
  uint16_t customer_code;
  uint8_t unread_2[7];
  double amount;
  uint8_t unread_17[10];
};

// aaDSuuuu.HHH on the customer side: a revenue account with a description,
// 64-byte records.
//   off  size  field
//     0    1   code                 0 = free slot
//     1   28   text                 the first 27 characters are used
//    29    1   foreign_tax_flag     1: foreign-client TaxCodes 310305/310306
//    30   13   destination_account  the revenue account; only its digits count
struct revenue_destination {
  uint8_t code;
  char text[28];
  uint8_t foreign_tax_flag;
  char destination_account[13];
  uint8_t unread_43[21];
};

// AGENuuuu.HHH: agents, 25-byte records.
//   off  size  field
//     0    1   code  0 = free slot
struct agent_record {
  uint8_t code;
  uint8_t unread_1[24];
};

#pragma pack(pop)

constexpr uint32_t kCustomerHeaderSize = 148;
constexpr uint32_t kCustomerRecordSize = 367;   // RCSC of the customer programs
constexpr uint32_t kCustomerInvoiceSize = 60;   // RCSCF
constexpr uint32_t kCustomerOpenItemSize = 40;  // RCSCS
constexpr uint32_t kAgentRecordSize = 25;       // RCSA

static_assert(sizeof(customer_ledger_header) == kCustomerHeaderSize);
static_assert(offsetof(customer_ledger_header, fiscal_code) == 113);
static_assert(offsetof(customer_ledger_header, currencies_used) == 141);
static_assert(offsetof(customer_ledger_header, ledger_flags) == 147);

static_assert(sizeof(customer_record) == kCustomerRecordSize);
static_assert(offsetof(customer_record, code) == 0);
static_assert(offsetof(customer_record, name) == 2);
static_assert(offsetof(customer_record, county) == 42);
static_assert(offsetof(customer_record, locality) == 58);
static_assert(offsetof(customer_record, street) == 88);
static_assert(offsetof(customer_record, street_number) == 118);
static_assert(offsetof(customer_record, block) == 123);
static_assert(offsetof(customer_record, apartment) == 139);
static_assert(offsetof(customer_record, partner_flags) == 176);
static_assert(offsetof(customer_record, fiscal_code) == 182);
static_assert(offsetof(customer_record, category) == 351);
static_assert(offsetof(customer_record, account) == 353);
static_assert(offsetof(customer_record, name_rank) == 365);

static_assert(sizeof(customer_invoice) == kCustomerInvoiceSize);
static_assert(offsetof(customer_invoice, customer_code) == 0);
static_assert(offsetof(customer_invoice, document_type) == 2);
static_assert(offsetof(customer_invoice, document_number) == 3);
static_assert(offsetof(customer_invoice, day) == 7);
static_assert(offsetof(customer_invoice, value_with_vat) == 8);
static_assert(offsetof(customer_invoice, vat_amount) == 16);
static_assert(offsetof(customer_invoice, vat_rate) == 24);
static_assert(offsetof(customer_invoice, reverse_charge) == 25);
static_assert(offsetof(customer_invoice, destination_code) == 26);
static_assert(offsetof(customer_invoice, line_number) == 27);
static_assert(offsetof(customer_invoice, product_code) == 47);
static_assert(offsetof(customer_invoice, vat_on_collection) == 48);

static_assert(sizeof(customer_open_item) == kCustomerOpenItemSize);
static_assert(offsetof(customer_open_item, customer_code) == 0);
static_assert(offsetof(customer_open_item, item_kind) == 2);
static_assert(offsetof(customer_open_item, document_type) == 4);
static_assert(offsetof(customer_open_item, document_number) == 5);
static_assert(offsetof(customer_open_item, day) == 9);
static_assert(offsetof(customer_open_item, month) == 10);
static_assert(offsetof(customer_open_item, year) == 11);
static_assert(offsetof(customer_open_item, amount) == 12);

static_assert(sizeof(customer_receipt) == kCustomerReceiptBase);
static_assert(offsetof(customer_receipt, customer_code) == 0);
static_assert(offsetof(customer_receipt, amount) == 9);

static_assert(sizeof(revenue_destination) == kDestinationRecordSize);
static_assert(offsetof(revenue_destination, code) == 0);
static_assert(offsetof(revenue_destination, text) == 1);
static_assert(offsetof(revenue_destination, foreign_tax_flag) == 29);
static_assert(offsetof(revenue_destination, destination_account) == 30);

static_assert(sizeof(agent_record) == kAgentRecordSize);
static_assert(offsetof(agent_record, code) == 0);
