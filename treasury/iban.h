// The IBAN check of the payment orders (ISO 13616, check ISO 7064 MOD
// 97-10, for the 24-character Romanian IBAN) and the treasury accounts the
// program builds itself.
#pragma once
#include <cstdint>

#include "treasury/tables.h"

namespace treasury {

// `ver_IBAN1`: checks the first 24 characters of text; 0 valid, 1 not.
// `rest` gets the two check digits that would make the account valid
// whenever the text begins with "RO" and holds only digits and capitals.
int ver_IBAN1(const char* text, uint16_t& rest);

// Writes the check digits into positions 3 and 4 of a 24-character account
// built with any digits there.
void set_check_digits(char* iban);

// The treasury account of a tax: "RO..TREZ" + treasury + budget account +
// "XXX" ("TVA" for the VAT rows 199 and 200), with its check digits.
void tax_account(char* iban, unsigned treasury_code, const payable_tax_row& row);

// The treasury account of a budget-funded payer: "RO..TREZ" + sector +
// the six classification numbers + "X".
void budget_payer_account(char* iban, const char* sector, const uint8_t functional[3], const uint8_t economic[3]);

// The treasury's bank name "Trezoreria operativa " + town, padded with
// blanks to `width` (the town cut to `town_width` when not 0).
void treasury_bank_name(char* out, unsigned width, const Treasury& t, unsigned town_width = 0);

}  // namespace treasury
