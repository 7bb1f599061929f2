// The VAT transaction base aaTXuuuu.Bll and its exchange files
// 394_llaa_uuuu.FFF: one 230-byte record per ledger line that carries VAT
// (or, for a sale, reverse charge), with the partner's identity, the
// document, the amounts in one of six rate slots, the partner check's error
// code and the number of invoices the record counts for.
//
// The tables every program of the chain shares stand here too: the error
// texts `erori`, the action labels `Actiuni` and the two programs'
// `matrice`, the rates of the slots per edition, and the reverse-charge
// product table `cereal`.
//
// Exchange files come from other units and other machines: every value
// that indexes a table (side, error code, product code) and every amount is
// checked by `record_fault` before a reader uses it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vat {

inline constexpr char nume_394[] = "aaTXuuuu.Bll";  // the unit's transaction base of month ll
// The exchange file at the root of a drive: position 0 the drive letter,
// 7-10 the month and year, 12-15 the unit.
inline constexpr char nume_export[] = "c:\\394_llaa_uuuu.FFF";

constexpr uint32_t RCS394 = 230;
constexpr int kSlots = 6;
constexpr int kProducts = 26;  // row 0 = none, rows 1-25 the products
constexpr int kErrorCodes = 8;

// `side`
constexpr uint8_t kPurchase = 1;
constexpr uint8_t kSale = 2;

#pragma pack(push, 1)

// aaTXuuuu.Bll, 230-byte records; every byte a writer does not set is 0.
//   off  size  field
//     0    1   side           1 purchase (supplier ledger), 2 sale (customer ledger)
//     1    1   flags          bit 0 VAT on collection; bit 1 affiliated partner;
//                             bit 2 a sale's partner lives outside the EU
//     2    1   operation      1 normal taxation, 2 reverse charge
//     3    8   fiscal_code    the partner's code as a whole number; 0 = none
//    11    1   doc_kind       bit 0: no partner error; bits 1-7 document type
//    12   40   partner_name
//    52    1   day
//    53    1   month
//    54    4   doc_number
//    58   48   base[6]        taxable amount in the line's rate slot
//   106   48   vat[6]         VAT in the same slot
//   154    1   error          partner error code 0-7
//   155    2   invoice_count  1 on the first record of a document, else 0
//   157    1   product_code   reverse charge: a row 1-25 of `cereal`
//   158   22   locality       sales only, from here on
//   180   16   county         a sale to a partner abroad (error 4): its
//                             country's ISO code, blank-padded
//   196   20   street
//   216    4   street_number
//   220    6   block
//   226    3   apartment
//   229    1   other_rate     slot 0 only: the line's own rate when it is one
//                             the declaration takes but no slot stands for
//                             (24 or 20 from August 2025); 0 otherwise
struct vat_transaction_record {
  uint8_t side;
  uint8_t flags;
  uint8_t operation;
  double fiscal_code;
  uint8_t doc_kind;
  char partner_name[40];
  uint8_t day;
  uint8_t month;
  uint32_t doc_number;
  double base[kSlots];
  double vat[kSlots];
  uint8_t error;
  uint16_t invoice_count;
  uint8_t product_code;
  char locality[22];
  char county[16];
  char street[20];
  char street_number[4];
  char block[6];
  char apartment[3];
  uint8_t other_rate;
};

#pragma pack(pop)

static_assert(sizeof(vat_transaction_record) == RCS394);
static_assert(offsetof(vat_transaction_record, side) == 0);
static_assert(offsetof(vat_transaction_record, flags) == 1);
static_assert(offsetof(vat_transaction_record, operation) == 2);
static_assert(offsetof(vat_transaction_record, fiscal_code) == 3);
static_assert(offsetof(vat_transaction_record, doc_kind) == 11);
static_assert(offsetof(vat_transaction_record, partner_name) == 12);
static_assert(offsetof(vat_transaction_record, day) == 52);
static_assert(offsetof(vat_transaction_record, month) == 53);
static_assert(offsetof(vat_transaction_record, doc_number) == 54);
static_assert(offsetof(vat_transaction_record, base) == 58);
static_assert(offsetof(vat_transaction_record, vat) == 106);
static_assert(offsetof(vat_transaction_record, error) == 154);
static_assert(offsetof(vat_transaction_record, invoice_count) == 155);
static_assert(offsetof(vat_transaction_record, product_code) == 157);
static_assert(offsetof(vat_transaction_record, locality) == 158);
static_assert(offsetof(vat_transaction_record, county) == 180);
static_assert(offsetof(vat_transaction_record, street) == 196);
static_assert(offsetof(vat_transaction_record, street_number) == 216);
static_assert(offsetof(vat_transaction_record, block) == 220);
static_assert(offsetof(vat_transaction_record, apartment) == 226);
static_assert(offsetof(vat_transaction_record, other_rate) == 229);

// flags bit 2: the partner of a sale abroad (error 4) lives outside the EU.
constexpr uint8_t kOutsideEu = 4;
// A customer category of a partner abroad: 2 and 5 in the EU, 4 outside it.
constexpr bool abroad(uint8_t category) { return category == 2 || category == 4 || category == 5; }

// The largest fiscal code a record can hold: a 13-digit personal code, or
// 1000000000000 plus a 16-bit partner code.
constexpr double kMaxFiscalCode = 9999999999999.0;
// The substitute code of a sale's partner without a usable code.
constexpr double kSubstituteCodeBase = 1000000000000.0;

// What makes a record unusable: a side other than 1 or 2, an error code
// above 7, a product code above 25, an other rate the declaration does not
// take, an amount that is not finite, or a fiscal code that is not a whole
// number from 0 to 13 digits. nullptr when the record is sound.
const char* record_fault(const vat_transaction_record& r);

// The error texts, 30 characters each ("0=Fara erori" ...).
extern const char erori[kErrorCodes][31];
// "Ignor   OK  Eroare": three 6-character labels.
extern const char Actiuni[19];
enum Action : uint8_t { kIgnore = 0, kOk = 1, kError = 2 };
// Action per error code and side (purchases, sales).
using ActionTable = uint8_t[kErrorCodes][2];
extern const ActionTable matrice_generator;
extern const ActionTable matrice_control;

// Rates of the six slots.
using SlotRates = uint8_t[kSlots];
// Every rate the informative declaration (D394) takes for a line: the
// slots of the current edition, then the two it takes beyond them.
constexpr int kDeclaredRates = 8;
extern const uint8_t declared_rates[kDeclaredRates];
// True when the declaration takes that rate.
bool declared_rate(unsigned rate);
// The rate a record's amounts in `slot` stand at: the slot's own, or for
// slot 0 the record's `other_rate` when it is set.
uint8_t record_rate(const SlotRates& rates, const vat_transaction_record& r, int slot);
// Every declared rate in an edition's order: its six slots' rates, then
// the declared rates no slot stands for (24 and 20 from August 2025).
using RateColumns = std::array<uint8_t, kDeclaredRates>;
RateColumns rate_columns(const SlotRates& slots);
// The column of the rate a record's amounts in `slot` stand at.
int rate_column(const RateColumns& columns, const vat_transaction_record& r, int slot);
extern const SlotRates cote_from_aug_2025;   // 0, 21, 11, 19, 9, 5
extern const SlotRates cote_oct_2024_jul_2025;  // 0, 24, 20, 19, 9, 5
// The rates of a month: the transaction base's slots, and among them the
// standard and the reduced rate (19 % and 9 % until July 2025, 21 % and
// 11 % from August 2025).
struct MonthRates {
  const SlotRates* slots;
  uint8_t standard;
  uint8_t reduced;
};
MonthRates month_rates(int year, int month);
// The rates a sale of the month bears under the law then in force,
// ascending: 0 %, the reduced rates (9 % and 5 % until July 2025, 11 %
// from August 2025) and the standard rate of the period.
struct RatesInForce {
  uint8_t count;
  uint8_t rates[4];
  bool has(unsigned rate) const;
  // "0, 5, 9, 19"
  std::string text() const;
};
RatesInForce rates_in_force(int year, int month);

// The reverse-charge products, row 0 "Nimic" = none.
struct ProductRow {
  uint32_t code;      // the declaration's product code; 0 for row 0
  const char* name;
};
extern const ProductRow cereal[kProducts];

}  // namespace vat
