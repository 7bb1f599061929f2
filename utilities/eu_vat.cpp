/*
 * Finds a member state's row from its two-letter code and checks whether a VAT number has the form
 * that row allows. The row number ties three tables together: names, hints and forms stand in the
 * same order, so a country is added or moved in all of them at once. valid_cod looks up the row
 * first, then tests the length, then the characters one by one. It computes no check digit, so a
 * number that passes may still never have been issued.
 */
#include "utilities/eu_vat.h"

#include <cstring>

namespace utilities {

// A row is 2 letters, 14 places of name and the terminator, 17 in all. The rows need no sorting,
// as country_row scans them from the top. Greece stands under EL, so GR finds no row.
const char tari[kCountryCount][17] = {
    "ATAustria       ", "BEBelgia        ", "BGBulgaria      ", "CYCipru         ", "CZCehia         ",
    "DEGermania      ", "DKDanemarca     ", "EEEstonia       ", "ELGrecia        ", "ESSpania        ",
    "FIFinlanda      ", "FRFranta        ", "GBMarea Britanie", "HRCroatia       ", "HUUngaria       ",
    "IEIrlanda       ", "ITItalia        ", "LTLituania      ", "LULuxemburg     ", "LVLetonia       ",
    "MTMalta         ", "NLOlanda        ", "PLPolonia       ", "PTPortugalia    ", "SISlovenia      ",
    "SKSlovacia      ", "SESuedia        ",
};

// Text for the screen only: valid_cod reads kForms, so a changed rule has to be entered in both
// tables.
const char* const texte[kCountryCount] = {
    "Austria (litera U si 8 cifre)",
    "Belgia (cifra zero si 9 sau 10 alte cifre)",
    "Bulgaria (max 10 cifre)",
    "Cipru (8 cifre si o litera)",
    "Cehia (8, 9 sau 10 cifre)",
    "Germania (9 cifre)",
    "Danemarca (8 cifre)",
    "Estonia (9 cifre)",
    "Grecia (9 cifre)",
    "Spania (9 cifre si/sau litere)",
    "Finlanda (8 cifre)",
    "Franta (11 cifre si /sau litere)",
    "Marea Britanie 5, 9 sau 12 cifre si/sau litere)",
    "Croatia (11 cifre",
    "Ungaria (8 cifre)",
    "Irlanda (8 sau 9 cifre si/sau litere)",
    "Italia (11 cifre)",
    "Lituania (9 sau 12 cifre)",
    "Luxemburg (8 cifre)",
    "Letonia (11 cifre)",
    "Malta (8 cifre)",
    "Olanda (12 cifre si/sau litere)",
    "Polonia (10 cifre)",
    "Portugalia (9 cifre)",
    "Slovenia (8 cifre)",
    "Slovacia (10 cifre)",
    "Suedia (12 cifre)",
};

namespace {

enum Class : uint8_t { kDigit, kAlnum };

// One country's form: the lengths allowed (bit n = length n), the class of
// every position, and the special first or last position some forms have.
struct Form {
  // Sixteen bits cover lengths up to 15, enough for a number of at most 12 characters.
  uint16_t lengths;
  Class cls;
  char first;       // 'U': must be U; 'B': 0 or 1; 0: as cls
  bool last_letter; // last position a capital letter
};

// L(9) is 0x200, and L(8) | L(9) | L(10) is 0x700.
constexpr uint16_t L(int n) { return static_cast<uint16_t>(1u << n); }

// Lengths include the special letters: Austria's 9 is U and 8 digits, Cyprus's 9 is 8 digits and
// the closing letter.
const Form kForms[kCountryCount] = {
    {L(9), kDigit, 'U', false},                                   // AT
    {L(10) | L(11), kDigit, 'B', false},                          // BE
    {static_cast<uint16_t>(0x7FE), kDigit, 0, false},             // BG 1..10
    {L(9), kDigit, 0, true},                                      // CY
    {L(8) | L(9) | L(10), kDigit, 0, false},                      // CZ
    {L(9), kDigit, 0, false},                                     // DE
    {L(8), kDigit, 0, false},                                     // DK
    {L(9), kDigit, 0, false},                                     // EE
    {L(9), kDigit, 0, false},                                     // EL
    {L(9), kAlnum, 0, false},                                     // ES
    {L(8), kDigit, 0, false},                                     // FI
    {L(11), kAlnum, 0, false},                                    // FR
    {L(5) | L(9) | L(12), kAlnum, 0, false},                      // GB
    {L(11), kDigit, 0, false},                                    // HR
    {L(8), kDigit, 0, false},                                     // HU
    {L(8) | L(9), kAlnum, 0, false},                              // IE
    {L(11), kDigit, 0, false},                                    // IT
    {L(9) | L(12), kDigit, 0, false},                             // LT
    {L(8), kDigit, 0, false},                                     // LU
    {L(11), kDigit, 0, false},                                    // LV
    {L(8), kDigit, 0, false},                                     // MT
    {L(12), kAlnum, 0, false},                                    // NL
    {L(10), kDigit, 0, false},                                    // PL
    {L(9), kDigit, 0, false},                                     // PT
    {L(8), kDigit, 0, false},                                     // SI
    {L(10), kDigit, 0, false},                                    // SK
    {L(12), kDigit, 0, false},                                    // SE
};

bool digit(char c) { return c >= '0' && c <= '9'; }
bool capital(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

// Compares exactly two characters, so the code needs no terminator, but it must already be in
// capitals.
int country_row(const char* country) {
  for (int i = 0; i < kCountryCount; ++i)
    if (tari[i][0] == country[0] && tari[i][1] == country[1]) return i;
  return -1;
}

int valid_cod(const char* country, const char* number) {
  const int row = country_row(country);
  if (row < 0) return 1;
  const Form& f = kForms[row];
  // Only trailing blanks are padding. A blank at the start or in the middle counts in the length
  // and then fails the character test.
  int n = 12;
  while (n > 0 && number[n - 1] == ' ') --n;
  // For DE, 9 characters give 0x200 and pass; 8 give 0x100, which the mask lacks.
  if (n == 0 || !(f.lengths & L(n))) return 2;
  for (int i = 0; i < n; ++i) {
    const char c = number[i];
    bool ok;
    // The special positions come before the general class: the U of U12345678 would fail as a
    // digit.
    if (i == 0 && f.first == 'U') ok = c == 'U';
    else if (i == 0 && f.first == 'B') ok = c == '0' || c == '1';
    else if (i == n - 1 && f.last_letter) ok = capital(c);
    else ok = f.cls == kDigit ? digit(c) : digit(c) || capital(c);
    if (!ok) return 2;
  }
  return 0;
}

}  // namespace utilities
