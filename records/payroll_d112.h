// `payroll_d112_file` "aaDUuuuu.Fll": the payroll program's data of the
// month's D112 declaration, in the payroll folder. Only the fields the
// payment orders read are laid out; the rest belongs to the payroll
// program.
//
// | offset      | width     | field                                        |
// |-------------|-----------|----------------------------------------------|
// | 0           | header    | `RCS_112` bytes: 2873 (2777 before 2025)      |
// | +12         | u16       | number of establishment records               |
// | +102        | u8        | month of the declaration                      |
// | +103        | u16       | year (four digits)                            |
// | +663        | 33 x 37   | `d112_obligation_row`s                        |
// | header      | n x 26    | `d112_establishment_record`s                  |
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kD112EstablishmentCount = 12;
constexpr uint32_t kD112Month = 102;
constexpr uint32_t kD112Year = 103;
constexpr uint32_t kD112Rows = 663;
constexpr uint32_t kD112RowCount = 33;
constexpr uint32_t RCS_112 = 2873;       // the header since 2025
constexpr uint32_t RCS_112_2024 = 2777;  // the header of the 2024 payroll
constexpr uint32_t RCSF2 = 26;           // an establishment record

#pragma pack(push, 1)
// `d112_obligation_row` (37 bytes): payable = amount - deducted_1 - deducted_2.
struct d112_obligation_row {
  uint8_t kind;            // 0  2 = not to be paid
  uint16_t budget_code;    // 1
  uint8_t unread_3[10];    // 3
  double amount;           // 13 lei
  int32_t deducted_1;      // 21
  int32_t deducted_2;      // 25
  uint8_t unread_29[8];    // 29
};

// `d112_establishment_record` (26 bytes): a secondary establishment's income
// tax; payable = amount - deducted_1 - deducted_2.
struct d112_establishment_record {
  double fiscal_code;      // 0  0 = not in use
  uint8_t unread_8[2];     // 8
  double amount;           // 10 lei
  uint32_t deducted_1;     // 18
  uint32_t deducted_2;     // 22
};
#pragma pack(pop)

static_assert(sizeof(d112_obligation_row) == 37);
static_assert(offsetof(d112_obligation_row, budget_code) == 1);
static_assert(offsetof(d112_obligation_row, amount) == 13);
static_assert(offsetof(d112_obligation_row, deducted_1) == 21);
static_assert(offsetof(d112_obligation_row, deducted_2) == 25);
static_assert(sizeof(d112_establishment_record) == RCSF2);
static_assert(offsetof(d112_establishment_record, amount) == 10);
static_assert(offsetof(d112_establishment_record, deducted_1) == 18);
static_assert(offsetof(d112_establishment_record, deducted_2) == 22);
static_assert(kD112Rows + kD112RowCount * sizeof(d112_obligation_row) <= RCS_112_2024);
