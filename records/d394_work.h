// The D394 work file aaACuuuu.Bll: everything the accountant enters or
// imports for one informative VAT declaration (D394) of one unit and one
// period, read by the D394 writer. A flat array of 256-byte records, no
// header; each record opens with a two-character section code, so one file
// of one record size holds every section:
//
//   "PA" invoice number range        "FA" self-invoice
//   "FS" cancelled invoice           "DF" partner line (partner_line)
//   "FR" red (negative) invoice      "AD" declared activity (one per CAEN)
//   "FB" issued for a beneficiary    "VM" cash-register sales by month
//   "EB" issued by a beneficiary     "AN" goods and services by document kind
//   "ET" issued by a third party     "LS" simplified invoices ("AS" inside)
//                                    "DR" rights flags  "TV" VAT on collection
//                                    "RS" special schemes
//
// Two blanks mark a free record; any other unknown code (two zero bytes in
// particular) is inert: no reader takes it and every rewrite carries it.
// Every writer zero-fills the 256 bytes before setting the fields. Texts
// are code page 852, blank-padded, without terminator; amounts are whole
// lei, signed where the section allows a negative one.
//
// The generic record `d394_work_record` is what the file holds; each
// section has its own 256-byte struct, taken from and put back into a
// record by value (`as<>` and `record_of`), so that no reference to a
// packed field is ever made.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "records/record_file.h"

inline constexpr char nume_now[] = "aaACuuuu.Bll";  // the D394 work file of month ll
constexpr uint32_t RCS_now = 256;

namespace d394 {

constexpr int kSeriesWidth = 10;
constexpr int kNameWidth = 40;
constexpr int kProductLines = 5;
constexpr int kFormRates = 5;  // 21, 11, 19, 9, 5 %

// Section codes.
inline constexpr char kFree[] = "  ";
inline constexpr char kRange[] = "PA";
inline constexpr char kCancelled[] = "FS";
inline constexpr char kRed[] = "FR";
inline constexpr char kForBeneficiary[] = "FB";
inline constexpr char kByBeneficiary[] = "EB";
inline constexpr char kByThirdParty[] = "ET";
inline constexpr char kSelfInvoice[] = "FA";
inline constexpr char kPartnerLine[] = "DF";
inline constexpr char kActivity[] = "AD";
inline constexpr char kCashRegisters[] = "VM";
inline constexpr char kGoodsByDocument[] = "AN";
inline constexpr char kSimplified[] = "LS";
inline constexpr char kRights[] = "DR";
inline constexpr char kOnCollection[] = "TV";
inline constexpr char kSpecialSchemes[] = "RS";

}  // namespace d394

#pragma pack(push, 1)

// What the file holds.
//   off  size  field
//     0    2   section_code
//     2  254   body           the section's fields, zero where none stands
struct d394_work_record {
  char section_code[2];
  uint8_t body[254];
};

// "PA": an invoice number range of the year.
//   off  size  field
//     0    2   section_code   "PA"
//     2   10   series         as typed, case kept
//    12    4   allocated_from
//    16    4   allocated_to   not below allocated_from
//    20    4   used_from      0 = nothing used in the period
//    24    4   used_to        not below used_from
//    28  228   zero
struct d394_range_record {
  char section_code[2];
  char series[10];
  uint32_t allocated_from;
  uint32_t allocated_to;
  uint32_t used_from;
  uint32_t used_to;
  uint8_t zero[228];
};

// "FS" cancelled, "FR" red, "FB" issued in the name of a beneficiary.
//   off  size  field
//     0    2   section_code
//     2   10   series
//    12    4   number
//    16  240   zero
struct d394_invoice_record {
  char section_code[2];
  char series[10];
  uint32_t number;
  uint8_t zero[240];
};

// "EB" issued in the unit's name by a beneficiary, "ET" by a third party.
//   off  size  field
//     0    2   section_code
//     2   10   series
//    12    4   number
//    16    8   issuer_code    the issuer's fiscal code, at most 8 digits
//    24   40   issuer_name
//    64  192   zero
struct d394_issued_record {
  char section_code[2];
  char series[10];
  uint32_t number;
  double issuer_code;
  char issuer_name[40];
  uint8_t zero[192];
};

// "FA": a self-invoice.
//   off  size  field
//     0    2   section_code
//     2   10   series
//    12    4   number
//    16   40   base[5]        at 21, 11, 19, 9, 5 %, lei, signed
//    56   40   vat[5]         in the same order
//    96  160   zero
struct d394_self_invoice_record {
  char section_code[2];
  char series[10];
  uint32_t number;
  double base[d394::kFormRates];
  double vat[d394::kFormRates];
  uint8_t zero[160];
};

// A product line of a partner line.
//   off  size  field
//     0    4   product_code   a code of `Cereale`; 0 = empty
//     4    2   invoice_count
//     6    4   base           lei, signed
//    10    4   vat
struct d394_product_line {
  uint32_t product_code;
  uint16_t invoice_count;
  int32_t base;
  int32_t vat;
};

// "DF": the transactions with one partner at one rate.
//   off  size  field
//     0    2   section_code   "DF"
//     2    1   side           1 suppliers, 2 customers; 0 while being typed
//     3    1   partner_type   1 VAT payer, 2 not a payer, 3 EU, 4 outside the EU
//     4    1   document_type  1 invoices, 2 borderous, 3 book leaves, 4 contracts, 5 other
//     5    1   vat_rate       percent: 0, 21, 11, 19, 9, 5
//     6    8   fiscal_code    company code (below 1e11) or 13-digit personal code; 0 none
//    14   40   partner_name
//    54    2   country        ISO 3166 alpha-2, "RO" by default
//    56   22   locality
//    78    1   county         1-40, 51, 52 of `judetze`; 0 not applicable
//    79   20   street
//    99    4   street_number
//   103    6   block
//   109    4   apartment
//   113    2   invoice_count
//   115    4   base           lei
//   119    4   vat            lei
//   123    1   reverse_charge 0 not applicable, 1 no, 2 yes
//   124    1   line_flags     bit 0 VAT on collection; bit 1 affiliated partner
//   125   70   products[5]    a line after an empty line is empty
//   195   60   zero
//   255    1   imported       1 written by the import from the transaction base
struct partner_line {
  char section_code[2];
  uint8_t side;
  uint8_t partner_type;
  uint8_t document_type;
  uint8_t vat_rate;
  double fiscal_code;
  char partner_name[40];
  char country[2];
  char locality[22];
  uint8_t county;
  char street[20];
  char street_number[4];
  char block[6];
  char apartment[4];
  uint16_t invoice_count;
  int32_t base;
  int32_t vat;
  uint8_t reverse_charge;
  uint8_t line_flags;
  d394_product_line products[d394::kProductLines];
  uint8_t zero[60];
  uint8_t imported;
};

// "AD": one declared activity.
//   off  size  field
//     0    2   section_code
//     2    4   caen           a code of `activity_table`
//     6   48   supplies[6]    total without VAT, then VAT at 21, 11, 19, 9, 5 %
//    54   48   services[6]    the same
//   102  154   zero
struct d394_activity_record {
  char section_code[2];
  uint32_t caen;
  double supplies[6];
  double services[6];
  uint8_t zero[154];
};

// A month of the "VM" form (69 bytes).
//   off  size  field
//     0    1   registers      cash registers used
//     1    4   receipts       receipts issued
//     5   16   cash_base[4]   cash-register sales at 21, 11, 19, 9 %
//    21   16   cash_vat[4]
//    37   16   other_base[4]  sales through other equivalent means
//    53   16   other_vat[4]
struct d394_cash_month {
  uint8_t registers;
  uint32_t receipts;
  uint32_t cash_base[4];
  uint32_t cash_vat[4];
  uint32_t other_base[4];
  uint32_t other_vat[4];
};

// "VM": a block per month of the period, first month first.
//   off  size  field
//     0    2   section_code
//     2  207   months[3]      at 2 + 69 x (month - first month)
//   209   47   zero
struct d394_cash_record {
  char section_code[2];
  d394_cash_month months[3];
  uint8_t zero[47];
};

// A count and a value, the cell of the "AN" and "LS" grids.
struct d394_count_cell {
  uint16_t count;
  uint32_t value;
};

// "AN": 7 categories (cereals and technical plants, waste, wood, land,
// buildings, other goods, services) by 5 document kinds (invoice,
// borderou, book leaf, contract, other).
//   off  size  field
//     0    2   section_code
//     2    1   always_zero
//     3  210   cells[7][5]    at 3 + 30 x category + 6 x kind
//   213   43   zero
struct d394_goods_record {
  char section_code[2];
  uint8_t always_zero;
  d394_count_cell cells[7][5];
  uint8_t zero[43];
};

// "LS": supplies by simplified invoices and, beside them, the "AS" form of
// purchases.
//   off  size  field
//     0    2   section_code
//     2   60   supplies[5][2]   rate 21, 11, 19, 9, 5 % by column: with a code, without
//    62   90   purchases[5][3]  columns: simplified with the buyer's code, the same
//                               under VAT on collection, receipts with the buyer's code
//   152  104   zero
struct d394_simplified_record {
  char section_code[2];
  d394_count_cell supplies[5][2];
  d394_count_cell purchases[5][3];
  uint8_t zero[104];
};

// "DR": 16 rows by 8 flags (yes/no, 21, 11, 19, 9, 5, 0 %, reverse charge).
//   off  size  field
//     0    2   section_code
//     2  128   flags[16][8]   0 or 1; cells the form does not offer stay 0
//   130  126   zero
struct d394_rights_record {
  char section_code[2];
  uint8_t flags[16][8];
  uint8_t zero[126];
};

// "TV": 5 rates by 3 columns: deductible VAT of paid invoices from
// suppliers on VAT on collection, the same from the others, collected VAT
// of cashed invoices.
//   off  size  field
//     0    2   section_code
//     2  120   vat[5][3]      lei, signed
//   122  134   zero
struct d394_collection_record {
  char section_code[2];
  double vat[5][3];
  uint8_t zero[134];
};

// "RS": travel agencies; second-hand goods, works of art, collectibles and
// antiques. Each row: receipts (sale price), costs (purchase price),
// profit margin, VAT.
//   off  size  field
//     0    2   section_code
//     2   64   rows[2][4]     lei, signed
//    66  190   zero
struct d394_schemes_record {
  char section_code[2];
  double rows[2][4];
  uint8_t zero[190];
};

#pragma pack(pop)

static_assert(sizeof(d394_work_record) == RCS_now);
static_assert(sizeof(d394_range_record) == RCS_now);
static_assert(offsetof(d394_range_record, series) == 2);
static_assert(offsetof(d394_range_record, allocated_from) == 12);
static_assert(offsetof(d394_range_record, allocated_to) == 16);
static_assert(offsetof(d394_range_record, used_from) == 20);
static_assert(offsetof(d394_range_record, used_to) == 24);
static_assert(sizeof(d394_invoice_record) == RCS_now);
static_assert(offsetof(d394_invoice_record, number) == 12);
static_assert(sizeof(d394_issued_record) == RCS_now);
static_assert(offsetof(d394_issued_record, number) == 12);
static_assert(offsetof(d394_issued_record, issuer_code) == 16);
static_assert(offsetof(d394_issued_record, issuer_name) == 24);
static_assert(sizeof(d394_self_invoice_record) == RCS_now);
static_assert(offsetof(d394_self_invoice_record, number) == 12);
static_assert(offsetof(d394_self_invoice_record, base) == 16);
static_assert(offsetof(d394_self_invoice_record, vat) == 56);
static_assert(sizeof(d394_product_line) == 14);
static_assert(offsetof(d394_product_line, invoice_count) == 4);
static_assert(offsetof(d394_product_line, base) == 6);
static_assert(offsetof(d394_product_line, vat) == 10);
static_assert(sizeof(partner_line) == RCS_now);
static_assert(offsetof(partner_line, side) == 2);
static_assert(offsetof(partner_line, partner_type) == 3);
static_assert(offsetof(partner_line, document_type) == 4);
static_assert(offsetof(partner_line, vat_rate) == 5);
static_assert(offsetof(partner_line, fiscal_code) == 6);
static_assert(offsetof(partner_line, partner_name) == 14);
static_assert(offsetof(partner_line, country) == 54);
static_assert(offsetof(partner_line, locality) == 56);
static_assert(offsetof(partner_line, county) == 78);
static_assert(offsetof(partner_line, street) == 79);
static_assert(offsetof(partner_line, street_number) == 99);
static_assert(offsetof(partner_line, block) == 103);
static_assert(offsetof(partner_line, apartment) == 109);
static_assert(offsetof(partner_line, invoice_count) == 113);
static_assert(offsetof(partner_line, base) == 115);
static_assert(offsetof(partner_line, vat) == 119);
static_assert(offsetof(partner_line, reverse_charge) == 123);
static_assert(offsetof(partner_line, line_flags) == 124);
static_assert(offsetof(partner_line, products) == 125);
static_assert(offsetof(partner_line, zero) == 195);
static_assert(offsetof(partner_line, imported) == 255);
static_assert(sizeof(d394_activity_record) == RCS_now);
static_assert(offsetof(d394_activity_record, caen) == 2);
static_assert(offsetof(d394_activity_record, supplies) == 6);
static_assert(offsetof(d394_activity_record, services) == 54);
static_assert(sizeof(d394_cash_month) == 69);
static_assert(offsetof(d394_cash_month, receipts) == 1);
static_assert(offsetof(d394_cash_month, cash_base) == 5);
static_assert(offsetof(d394_cash_month, cash_vat) == 21);
static_assert(offsetof(d394_cash_month, other_base) == 37);
static_assert(offsetof(d394_cash_month, other_vat) == 53);
static_assert(sizeof(d394_cash_record) == RCS_now);
static_assert(offsetof(d394_cash_record, months) == 2);
static_assert(sizeof(d394_count_cell) == 6);
static_assert(sizeof(d394_goods_record) == RCS_now);
static_assert(offsetof(d394_goods_record, always_zero) == 2);
static_assert(offsetof(d394_goods_record, cells) == 3);
static_assert(sizeof(d394_simplified_record) == RCS_now);
static_assert(offsetof(d394_simplified_record, supplies) == 2);
static_assert(offsetof(d394_simplified_record, purchases) == 62);
static_assert(sizeof(d394_rights_record) == RCS_now);
static_assert(offsetof(d394_rights_record, flags) == 2);
static_assert(sizeof(d394_collection_record) == RCS_now);
static_assert(offsetof(d394_collection_record, vat) == 2);
static_assert(sizeof(d394_schemes_record) == RCS_now);
static_assert(offsetof(d394_schemes_record, rows) == 2);

namespace d394 {

// The rates of the form sections' columns, in their order.
inline constexpr uint8_t kFormRateTable[kFormRates] = {21, 11, 19, 9, 5};

// Whether the record carries the code.
inline bool has_code(const d394_work_record& r, const char* code) {
  return r.section_code[0] == code[0] && r.section_code[1] == code[1];
}
inline bool is_free(const d394_work_record& r) { return has_code(r, kFree); }

// A section struct taken out of a record by value, and put back.
template <class Section>
Section as(const d394_work_record& r) {
  static_assert(sizeof(Section) == RCS_now && std::is_trivially_copyable_v<Section>);
  Section s;
  std::memcpy(&s, &r, RCS_now);
  return s;
}
// One field of a section read out of a record by value, at its offset in
// the section's struct: what as<Section>(r) holds there, without taking
// the rest of the record.
template <class Field>
Field field_at(const d394_work_record& r, size_t offset) {
  static_assert(std::is_trivially_copyable_v<Field>);
  Field f;
  std::memcpy(&f, reinterpret_cast<const char*>(&r) + offset, sizeof f);
  return f;
}
template <class Section>
d394_work_record record_of(const Section& s) {
  static_assert(sizeof(Section) == RCS_now && std::is_trivially_copyable_v<Section>);
  d394_work_record r;
  std::memcpy(&r, &s, RCS_now);
  return r;
}

// A zero-filled section struct carrying the code.
template <class Section>
Section blank(const char* code) {
  Section s;
  std::memset(&s, 0, sizeof s);
  s.section_code[0] = code[0];
  s.section_code[1] = code[1];
  return s;
}

}  // namespace d394

using D394WorkFile = RecordVector<d394_work_record>;

// Reads the whole work file folder + name; a length that is not a multiple
// of 256 ends the program with "\nFisier %s corupt." and keeps the file.
D394WorkFile read_d394_work(const char* folder, const char* name);
// Writes the records as the whole file, all or nothing.
void write_d394_work(const char* folder, const char* name, const d394_work_record* records, uint32_t count);
inline void write_d394_work(const char* folder, const char* name, const D394WorkFile& records) {
  write_d394_work(folder, name, records.data(), static_cast<uint32_t>(records.size()));
}
