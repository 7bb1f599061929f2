// The transaction record's check and the chain's shared tables.
#include "vat/transaction.h"

#include <algorithm>
#include <cmath>

#include "auditfile/partners/frame.h"

namespace vat {

// Checks run in field order and the first that fails names its field, so a record with several
// faults reports one. The names are string literals, so the caller frees nothing.
const char* record_fault(const vat_transaction_record& r) {
  if (r.side != kPurchase && r.side != kSale) return "side";
  if (r.error >= kErrorCodes) return "error";
  if (r.product_code >= kProducts) return "product_code";
  if (r.other_rate != 0 && !declared_rate(r.other_rate)) return "other_rate";
  // The struct is packed and this double sits at offset 3, so it is copied to an aligned local.
  // The range test must precede the cast, since converting a NaN, negative or oversized double to
  // uint64_t is undefined; written as a negation, it also rejects NaN. A code of 12.5 truncates to
  // 12 and is refused.
  double code = r.fiscal_code;
  // Within the range, the whole part is the integer the code converts to.
  if (!(code >= 0 && code <= kMaxFiscalCode) || static_cast<double>(static_cast<uint64_t>(code)) != code)
    return "fiscal_code";
  // A finite amount times 0 is 0; an infinite one or NaN gives NaN, which
  // stays in the sum.
  double zero = 0;
  for (int s = 0; s < kSlots; ++s) zero += r.base[s] * 0.0 + r.vat[s] * 0.0;
  // NaN compares unequal to 0, so one bad amount in any slot is enough. This needs IEEE
  // arithmetic; a fast-math build may fold the products to 0 and drop the check.
  if (zero != 0) return "amount";
  return nullptr;
}

const char erori[kErrorCodes][31] = {
    "0=Fara erori",
    "1=Fara TVA",
    "2=CNP-uri",
    "3=CUI eronat",
    "4=Tip client sau furnizor # 1",
    "5=CLIENT sau FURNIZOR absent",
    "6=TVA la FURNIZOR fara RO",
    "7=CUI absent",
};

// The label of action a starts at a * 6, so kOk reads from offset 6. The labels are not separately
// terminated; print them with a width of 6.
const char Actiuni[19] = "Ignor   OK  Eroare";

//                                      purchases sales
const ActionTable matrice_generator = {{kOk, kOk},        // 0
                                       {kError, kOk},     // 1
                                       {kError, kOk},     // 2
                                       {kError, kError},  // 3
                                       {kIgnore, kIgnore},  // 4
                                       {kError, kError},  // 5
                                       {kError, kIgnore},  // 6
                                       {kError, kError}};  // 7
// Differs from `matrice_generator` at code 1, ignored here on both sides, and at code 2 for sales,
// ignored here instead of accepted.
const ActionTable matrice_control = {{kOk, kOk},          // 0
                                     {kIgnore, kIgnore},  // 1
                                     {kError, kIgnore},   // 2
                                     {kError, kError},    // 3
                                     {kIgnore, kIgnore},  // 4
                                     {kError, kError},    // 5
                                     {kError, kIgnore},   // 6
                                     {kError, kError}};   // 7

// The two editions differ in slots 1 and 2, so a stored amount has no definite rate until the
// record's month picks the table.
const SlotRates cote_from_aug_2025 = {0, 21, 11, 19, 9, 5};
const SlotRates cote_oct_2024_jul_2025 = {0, 24, 20, 19, 9, 5};

MonthRates month_rates(int year, int month) {
  // Year and month form one comparable number: July 2025 gives 202507 and takes the older slots.
  if (year * 100 + month < 202508) return {&cote_oct_2024_jul_2025, cote_oct_2024_jul_2025[3], cote_oct_2024_jul_2025[4]};
  return {&cote_from_aug_2025, cote_from_aug_2025[1], cote_from_aug_2025[2]};
}
RatesInForce rates_in_force(int year, int month) {
  const uint8_t standard = partners::period_vat_rate(year, month);
  // The last 0 is filler beyond `count`; `has` and `text` stop before it.
  if (year * 100 + month >= 202508) return {3, {0, month_rates(year, month).reduced, standard, 0}};
  return {4, {0, 5, month_rates(year, month).reduced, standard}};
}

bool RatesInForce::has(unsigned rate) const { return std::find(rates, rates + count, rate) != rates + count; }

std::string RatesInForce::text() const {
  std::string t;
  for (uint8_t i = 0; i < count; ++i) t += (i ? ", " : "") + std::to_string(rates[i]);
  return t;
}

const uint8_t declared_rates[kDeclaredRates] = {0, 21, 11, 19, 9, 5, 24, 20};

bool declared_rate(unsigned rate) {
  for (uint8_t r : declared_rates)
    if (r == rate) return true;
  return false;
}

uint8_t record_rate(const SlotRates& rates, const vat_transaction_record& r, int slot) {
  return slot == 0 && r.other_rate != 0 ? r.other_rate : rates[slot];
}

// Slot rates come first, so a slot number is also its column; from August 2025, 24 and 20 land in
// columns 6 and 7. The eight places suffice because the slot rates are distinct and all declared.
RateColumns rate_columns(const SlotRates& slots) {
  RateColumns rates{};
  int n = 0;
  for (uint8_t r : slots) rates[n++] = r;
  for (uint8_t r : declared_rates)
    if (std::find(std::begin(slots), std::end(slots), r) == std::end(slots)) rates[n++] = r;
  return rates;
}

int rate_column(const RateColumns& columns, const vat_transaction_record& r, int slot) {
  if (slot != 0 || r.other_rate == 0) return slot;
  // An undeclared rate would give 8, one past the last column; `record_fault` rejects such records
  // beforehand.
  return static_cast<int>(std::find(columns.begin(), columns.end(), r.other_rate) - columns.begin());
}

// Rows 1-11 the cereal and technical-plant tariff codes, 12-25 the codes
// 22, 23, 32-35 and 24-31; names as the D394 product list writes them
// without diacritics, row 25 in the short form the listings head it with.
const ProductRow cereal[kProducts] = {
    {0, "Nimic"},
    {1001, "Grau si meslin"},
    {1002, "Secara"},
    {1003, "Orz"},
    {1004, "Ovaz"},
    {1005, "Porumb"},
    {1201, "Boabe de soia, chiar sfaramate"},
    {1205, "Seminte de rapita sau de rapita salbatica, chiar sfaramate"},
    {10086000, "Triticale"},
    {120400, "Seminte de in, chiar sfaramate"},
    {120600, "Seminte de floarea-soarelui, chiar sfaramate"},
    {121291, "Sfecla de zahar"},
    {22, "Deseuri feroase si neferoase"},
    {23, "Masa lemnoasa"},
    {32, "Terenuri"},
    {33, "Constructii"},
    {34, "Alte bunuri"},
    {35, "Servicii"},
    {24, "Certificate de emisii de gaze cu efect de sera"},
    {25, "Energie electrica"},
    {26, "Certificate verzi"},
    {27, "Constructii / terenuri"},
    {28, "Aur de investitii"},
    {29, "Telefoane mobile"},
    {30, "Microprocesoare"},
    {31, "Console,tablete,laptopuri"},
};

}  // namespace vat
