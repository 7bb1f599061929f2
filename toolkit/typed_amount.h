// The one reading of an amount a person types or pastes into a field, in
// the forms the suite shows amounts: a dot between groups of three digits,
// a comma before the decimals (1.500,00  1.500  1500,00  1500  1,5), and
// where the field takes a sign a '-' (or '+') before or after the digits.
// A blank may group the thousands instead of the dot (1 500,00), as texts
// pasted from elsewhere write them.
//
// Anything else is refused with the reason, never guessed at:
//   - a letter or another sign;
//   - a dot not followed by a group of exactly three digits, or a first
//     group longer than three (1.5, 1500.00, 1.50, 15.00.000): such a text
//     could mean two amounts, a hundredth or a thousand times apart;
//   - a dot after the comma or a second comma (1,500.00);
//   - more integer digits than the field holds;
//   - more decimals than the field keeps, unless those beyond are zeros
//     (1.500,00 in a field of whole lei is 1500).
#pragma once
#include <cstdint>
#include <string_view>

// What an amount field holds: its integer digits, its decimals, and its
// sign as the number editor's sign modes say (-1 or 0 none, 1 '-', 2 '-'
// or '+').
struct AmountField {
  uint8_t int_digits;
  uint8_t dec_digits;
  int8_t sign_mode;
};

// Reasons an amount is refused that an editor gives as a key comes.
inline constexpr char kAmountLetters[] = "Suma se scrie cu cifre, '.' intre grupe de trei cifre si ',' la zecimale.";
inline constexpr char kAmountNoSign[] = "Suma nu poate avea semn in acest camp.";
// Digits grouped wrongly (1.5, 1 50, 12 34), or a dot or second comma
// among the decimals: the text could mean two amounts.
inline constexpr char kAmountAmbiguous[] = "Suma nu e clara: '.' desparte grupe de 3 cifre, ',' zecimalele (1.500,00).";

// A blank that may group thousands: the blank, and code page 852's
// no-break blank (0xFF).
inline bool group_blank(char c) { return c == ' ' || static_cast<unsigned char>(c) == 0xFF; }

// True when the integer digits `whole` stand plain, or in groups each after
// one '.': a first group of one to three digits, then groups of three. The
// number editor checks a paste's blank-grouped digits by this rule too.
bool thousands_grouped(std::string_view whole);

struct TypedAmount {
  char sign = 0;        // 0, '-' or '+'
  char digits[24]{};    // the integer digits without leading zeros ("0" for none)
  char decimals[8]{};   // exactly dec_digits decimals
  char why[80]{};       // the reason, when refused
};

// Reads text (blanks around it ignored) as an amount of field f. False
// with out.why set when refused.
bool parse_amount(std::string_view text, const AmountField& f, TypedAmount& out);

// The amount in the field's units (1.500,5 is 1500.5), negative for '-'.
double amount_value(const TypedAmount& a);

// The amount as the number editor hands its text back: digits, a point and
// the decimals when the field keeps any, then the sign ("1500.50-").
// out holds int_digits + dec_digits + 3 characters.
void amount_field_text(const TypedAmount& a, char* out);
