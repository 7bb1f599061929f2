// The register of firms that apply VAT on collection, TVAI.FFF, one file
// for every unit, in the general-ledger module's program folder. Nothing in
// this suite writes it.
//
//   off             size              content
//     0                4              N, the entry count
//     4 + 10 i        10              entry i, sorted by fiscal_code ascending
//   name_offset       name_length     the firm's name
//   right after it    837 (RCSTVAI)   the firm's day bitmap
//
// Bitmap bit n (byte n / 8, bit n % 8 from the least significant) is set
// when the firm applied VAT on collection that day. Days are numbered on a
// calendar of 12 months of 31 days from 1 January 2013, so 837 bytes cover
// 2013 to 2030 and days that do not exist (31 February) have bits too.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr char nume_TVAI[] = "TVAI.FFF";
constexpr uint32_t RCSTVAI = 837;
constexpr int32_t kVatRegisterDays = RCSTVAI * 8;  // 6696
constexpr int kVatRegisterFirstYear = 2013;

#pragma pack(push, 1)

//   off  size  field
//     0    4   fiscal_code  the code's digits as a number, without "RO"
//     4    4   name_offset  where the name lies in the file
//     8    1   name_length
struct vat_register_entry {
  uint32_t fiscal_code;
  uint32_t name_offset;
  uint8_t name_length;
  uint8_t unread_9;
};

#pragma pack(pop)

static_assert(sizeof(vat_register_entry) == 10);
static_assert(offsetof(vat_register_entry, fiscal_code) == 0);
static_assert(offsetof(vat_register_entry, name_offset) == 4);
static_assert(offsetof(vat_register_entry, name_length) == 8);

// Bit number of a day: ((year - 2013) x 12 + month - 1) x 31 + day - 1. The
// ledger programs compute it in 16 bits as day + 31 x month + 372 x year -
// 27972; here it is exact, and may fall outside [0, kVatRegisterDays).
constexpr int32_t vat_day_bit(int day, int month, int year) {
  return ((year - kVatRegisterFirstYear) * 12 + (month - 1)) * 31 + (day - 1);
}
static_assert(vat_day_bit(1, 1, 2013) == 0);
static_assert(vat_day_bit(31, 12, 2013) == 371);
static_assert(vat_day_bit(1, 1, 2014) == 372);
static_assert(vat_day_bit(1, 3, 2025) == 4526);
static_assert(vat_day_bit(31, 12, 2030) == kVatRegisterDays - 1);
