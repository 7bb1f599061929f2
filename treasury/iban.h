// The IBAN check of the payment orders (ISO 13616, check ISO 7064 MOD
// 97-10, for the 24-character Romanian IBAN) and the treasury accounts the
// program builds itself.
#pragma once
#include <cstdint>

#include "treasury/order_file.h"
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

// How the bank of a treasury account is named: the order form writes the
// treasury's town, the import its whole entry (code, blank, town).
enum class TreasuryNaming { town, entry };

// The treasury side of an order for a tax (tax row `row`, null when the
// list lacks the code): the bank of the order's treasury ("Trezoreria
// operativa " and the town, or the entry; a treasury the table lacks is
// named by its code alone), the BIC, the tax's treasury account, and for
// the taxes below 205 the beneficiary's name and the unit's fiscal code;
// for 205 the environment fund. The import names the beneficiary of tax
// 170 "Bugetul de STAT".
void tax_beneficiary(payment_order& o, const payable_tax_row* row, const char unit_fiscal_code[13],
                     TreasuryNaming naming);

}  // namespace treasury
