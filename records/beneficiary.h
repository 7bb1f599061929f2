// The D205 files: the beneficiaries of withheld income tax of a year,
// aaIGuuuu.BAL in the data folder, and the dividend file of the one-off
// builds, aaDVuuuu.BAL. Amounts are doubles of whole lei (the dividend
// file's, hundredths until its second pass).
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// `art_205`: one beneficiary under one income type. Valid when the type
// and the code are not 0; the key is (income type, CNP).
struct beneficiary_record {
  uint8_t income_type;   // 0  8, 9, 11, 12, 16, 18, 21, 22 or 29; 0 = none
  double cnp;            // 1  the 13-digit personal code as a whole number; 0 = none
  char name[32];         // 9  surname and first names, blank-padded
  char country[2];       // 41 ISO 3166-1 alpha-2 code of residence, "RO" for residents
  char foreign_id[16];   // 43 code in the country of residence; blanks for RO
  double first_amount;   // 59 gross gain; dividend distributed (8); income in kind (29)
  double second_amount;  // 67 expenses; dividend paid (8); rent guarantee (29)
  double base;           // 75 taxable base
  double tax;            // 83 tax withheld
  uint8_t flags;         // 91 kMarkedForDeletion (never in the file), kSeenValid
};

// One person of the one-off builds' dividend file.
struct dividend_record {
  uint8_t income_type;  // 0  8 after the second pass, 0 before
  double cnp;           // 1
  char name[32];        // 9
  double base;          // 41 hundredths of a leu
  double tax;           // 49 hundredths in the first pass, whole lei after the second
};

#pragma pack(pop)

constexpr uint32_t RCS_205 = 92;
constexpr uint32_t RCS_DIV = 57;
constexpr uint8_t kMarkedForDeletion = 1;
constexpr uint8_t kSeenValid = 2;

static_assert(sizeof(beneficiary_record) == RCS_205);
static_assert(offsetof(beneficiary_record, income_type) == 0);
static_assert(offsetof(beneficiary_record, cnp) == 1);
static_assert(offsetof(beneficiary_record, name) == 9);
static_assert(offsetof(beneficiary_record, country) == 41);
static_assert(offsetof(beneficiary_record, foreign_id) == 43);
static_assert(offsetof(beneficiary_record, first_amount) == 59);
static_assert(offsetof(beneficiary_record, second_amount) == 67);
static_assert(offsetof(beneficiary_record, base) == 75);
static_assert(offsetof(beneficiary_record, tax) == 83);
static_assert(offsetof(beneficiary_record, flags) == 91);
static_assert(sizeof(dividend_record) == RCS_DIV);
static_assert(offsetof(dividend_record, cnp) == 1);
static_assert(offsetof(dividend_record, name) == 9);
static_assert(offsetof(dividend_record, base) == 41);
static_assert(offsetof(dividend_record, tax) == 49);

inline constexpr char nume_205[] = "aaIGuuuu.BAL";
inline constexpr char nume_div[] = "aaDVuuuu.BAL";
