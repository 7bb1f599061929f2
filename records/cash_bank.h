// The unit's cash and bank register aaCBuuuu.Lll of month ll, in the data
// folder: one payment or receipt of the cash or a bank account a record.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr char nume_CB[] = "aaCBuuuu.Lll";

// Low two bits of cash_bank_entry::register_kind and ::side.
constexpr uint8_t kCashRegister = 1;
constexpr uint8_t kBankRegister = 2;  // 3 counts as a bank register too
constexpr uint8_t kRegisterDebit = 1;   // a receipt
constexpr uint8_t kRegisterCredit = 2;  // a payment

#pragma pack(push, 1)

// 50-byte records.
//   off  size  field
//     0    1   register_kind    low two bits: 0 empty, 1 cash, 2 (or 3) bank
//     1    1   side             low two bits: 1 debit (receipt), 2 credit (payment)
//     2    4   debit_account    packed_account_code
//     6    4   credit_account   packed_account_code
//    10    8   amount           hundredths
//    18    1   day
//    19    4   document_number
//    23    2   supplier_code    0 = none
//    25    2   customer_code    0 = none
struct cash_bank_entry {
  uint8_t register_kind;
  uint8_t side;
  uint32_t debit_account;
  uint32_t credit_account;
  double amount;
  uint8_t day;
  uint32_t document_number;
  uint16_t supplier_code;
  uint16_t customer_code;
  uint8_t unread_27[23];
};

#pragma pack(pop)

constexpr uint32_t kCashBankEntrySize = 50;

static_assert(sizeof(cash_bank_entry) == kCashBankEntrySize);
static_assert(offsetof(cash_bank_entry, register_kind) == 0);
static_assert(offsetof(cash_bank_entry, side) == 1);
static_assert(offsetof(cash_bank_entry, debit_account) == 2);
static_assert(offsetof(cash_bank_entry, credit_account) == 6);
static_assert(offsetof(cash_bank_entry, amount) == 10);
static_assert(offsetof(cash_bank_entry, day) == 18);
static_assert(offsetof(cash_bank_entry, document_number) == 19);
static_assert(offsetof(cash_bank_entry, supplier_code) == 23);
static_assert(offsetof(cash_bank_entry, customer_code) == 25);
