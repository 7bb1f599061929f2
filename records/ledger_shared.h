// What the supplier and customer ledgers share: the currency and
// exchange-rate files (also kept in the unit's data folder) and the size of
// their destination records.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr char nume_VALU[] = "VALUuuuu.BAL";  // currency_record
inline constexpr char nume_CURS[] = "CURSuuuu.BAL";  // exchange_rate_record

#pragma pack(push, 1)

// VALUuuuu.BAL: 28-byte records.
//   off  size  field
//     0    1   code    0 = empty
//    25    3   symbol  three-letter currency symbol
struct currency_record {
  uint8_t code;
  uint8_t unread_1[24];
  char symbol[3];
};

// CURSuuuu.BAL: 1491-byte records, one a currency and year, with the rate
// of every day of a 12 x 31 calendar.
//   off  size  field
//     0    1   code   currency code
//     1    2   year
//     3 1488   rates  372 u32; month m, day d at index (m - 1) x 31 + d - 1
struct exchange_rate_record {
  uint8_t code;
  uint16_t year;
  uint32_t rates[12 * 31];
};

// The documents a payment (aaFY) or a receipt (aaCY) settles: Nr_max slots
// of 5 bytes after the record's own fields, in the order the ledger paired
// them.
//   off  size  field
//     0    1   document_type    0 = empty slot
//     1    4   document_number
struct paid_document {
  uint8_t document_type;
  uint32_t document_number;
};

#pragma pack(pop)

constexpr uint32_t kPaidDocumentSize = 5;
static_assert(sizeof(paid_document) == kPaidDocumentSize);
static_assert(offsetof(paid_document, document_number) == 1);

constexpr uint32_t kCurrencyRecordSize = 28;
constexpr uint32_t kExchangeRateRecordSize = 1491;
// aaDSuuuu.HHH holds 64-byte destinations in both ledgers.
constexpr uint32_t kDestinationRecordSize = 64;    // RCSD of the customer programs

static_assert(sizeof(currency_record) == kCurrencyRecordSize);
static_assert(offsetof(currency_record, code) == 0);
static_assert(offsetof(currency_record, symbol) == 25);

static_assert(sizeof(exchange_rate_record) == kExchangeRateRecordSize);
static_assert(offsetof(exchange_rate_record, code) == 0);
static_assert(offsetof(exchange_rate_record, year) == 1);
static_assert(offsetof(exchange_rate_record, rates) == 3);
// The rate of 31 December: day 31 of month 12 on the calendar of 12 x 31.
static_assert(offsetof(exchange_rate_record, rates) + ((12 - 1) * 31 + 31 - 1) * 4 == 1487);
