/*
 * Checks Romanian IBANs, composes the treasury's own, and fills in the beneficiary of a tax
 * payment. Accounts are first written with 00 as check digits, which are then computed over the
 * whole text. The character fields filled here have fixed widths and no terminator.
 */
#include "treasury/iban.h"

#include <cstdio>
#include <cstring>

#include "toolkit/iban.h"

namespace treasury {

// Returns 0 for a valid IBAN and 1 for a refused one. rest is set only once a remainder exists, so
// it can hold a value even when the verdict is 1.
int ver_IBAN1(const char* text, uint16_t& rest) {
  if (text[0] != 'R' || text[1] != 'O') return 1;
  int r = iban_remainder(text);
  if (r < 0) return 1;  // lower case, blanks and signs are never valid
  rest = static_cast<uint16_t>(98 - r);  // 2 to 98
  // The verdict is the one check's, which the editors' messages come from.
  return iban_refusal(text) ? 1 : 0;
}

void set_check_digits(char* iban) {
  const int r = iban_remainder(iban);
  const unsigned check = r < 0 ? 0 : static_cast<unsigned>(98 - r);
  // A remainder of 93 gives 5, written as 05. A text without a remainder gets 00.
  iban[2] = static_cast<char>('0' + check / 10);
  iban[3] = static_cast<char>('0' + check % 10);
}

void tax_account(char* iban, unsigned treasury_code, const payable_tax_row& row) {
  char text[32];
  bool vat = row.tax_code == kTaxVatMonthly || row.tax_code == kTaxVatQuarterly;
  // The parts add up to the 24 characters copied below: 8 fixed, 3 for the treasury (7 becomes
  // 007), 10 for the budget account and 3 for the suffix.
  std::snprintf(text, sizeof text, "RO00TREZ%03u%10.10s%s", treasury_code % 1000, row.budget_account,
                vat ? "TVA" : "XXX");
  std::memcpy(iban, text, 24);
  set_check_digits(iban);
}

void budget_payer_account(char* iban, const char* sector, const uint8_t functional[3], const uint8_t economic[3]) {
  // Sector 02A with classes 51,1,3 and 20,1,30 gives RO00TREZ02A510103200130X, again 24
  // characters.
  char text[40];
  std::snprintf(text, sizeof text, "RO00TREZ%3.3s%02u%02u%02u%02u%02u%02uX", sector, functional[0] % 100u,
                functional[1] % 100u, functional[2] % 100u, economic[0] % 100u, economic[1] % 100u,
                economic[2] % 100u);
  std::memcpy(iban, text, 24);
  set_check_digits(iban);
}

void treasury_bank_name(char* out, unsigned width, const Treasury& t, unsigned town_width) {
  char text[128];
  if (town_width)
    std::snprintf(text, sizeof text, "Trezoreria operativa %-*.*s", static_cast<int>(town_width),
                  static_cast<int>(town_width), t.town);
  else
    std::snprintf(text, sizeof text, "Trezoreria operativa %s", t.town);
  // The field is blanked first, so a short name is padded and a long one is cut at width.
  std::memset(out, ' ', width);
  size_t n = std::strlen(text);
  std::memcpy(out, text, n < width ? n : width);
}

void tax_beneficiary(payment_order& o, const payable_tax_row* row, const char unit_fiscal_code[13],
                     TreasuryNaming naming) {
  const Treasury* t = find_treasury(o.treasury_code);
  char entry[64];
  if (naming == TreasuryNaming::entry) {
    if (t)
      std::snprintf(entry, sizeof entry, "TREZ%03u %s", o.treasury_code % 1000u, t->town);
    else
      std::snprintf(entry, sizeof entry, "TREZ%03u", o.treasury_code % 1000u);
    Treasury named{o.treasury_code, entry};
    treasury_bank_name(o.beneficiary_bank, sizeof o.beneficiary_bank, named);
  } else {
    Treasury unnamed{o.treasury_code, ""};
    treasury_bank_name(o.beneficiary_bank, sizeof o.beneficiary_bank, t ? *t : unnamed, 32);
  }
  // Without a row the order keeps its previous IBAN, while the bank name and BIC are still
  // replaced.
  if (row) tax_account(o.beneficiary_iban, o.treasury_code, *row);
  std::memcpy(o.beneficiary_bic, kTreasuryBic, 8);
  if (o.tax_code < kTaxEnvironment && row) {
    // Two leading digits in the budget account select the state budget; a letter in either place
    // selects the other name.
    bool state_budget = row->budget_account[0] >= '0' && row->budget_account[0] <= '9' &&
                        row->budget_account[1] >= '0' && row->budget_account[1] <= '9';
    const char* name = state_budget ? "Bugetul General Consolidat al Statului" : "DIRECTIA GENERALA A FINANTELOR PUBLICE";
    if (naming == TreasuryNaming::entry && o.tax_code == 170) name = "Bugetul de STAT";
    std::memset(o.beneficiary_name, ' ', sizeof o.beneficiary_name);
    std::memcpy(o.beneficiary_name, name, std::strlen(name));
    std::memcpy(o.beneficiary_fiscal_code, unit_fiscal_code, 13);
  } else if (o.tax_code == kTaxEnvironment) {
    // Both constants must supply the full 40 and 13 bytes, since nothing is padded here.
    std::memcpy(o.beneficiary_name, kFundName, 40);
    std::memcpy(o.beneficiary_fiscal_code, kFundFiscalCode, 13);
  }
}

}  // namespace treasury
