// The EU VAT number form check, country by country.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "utilities/eu_vat.h"

namespace {

using utilities::valid_cod;

// Lays the number out as a 12-character field, filled with blanks on the right and closed with a
// null. "1" becomes "1" and eleven blanks, so short numbers are judged with their trailing blanks;
// characters past the twelfth would be cut before valid_cod sees them.
int check(const char* country, const std::string& number) {
  char padded[13];
  std::memset(padded, ' ', 12);
  std::memcpy(padded, number.data(), number.size() < 12 ? number.size() : 12);
  padded[12] = 0;
  return valid_cod(country, padded);
}

// The result is 0 for a number of the country's form, 2 for one of another form and 1 for a
// country without a row. Case counts, as the refused "u" of AT and "b" of NL show, and a blank
// among the digits gives 2.
TEST(EuVat, EveryCountryFormByLengthAndClass) {
  const struct {
    const char* country;
    const char* number;
    int want;
  } cases[] = {
      {"AT", "U12345678", 0},    {"AT", "12345678", 2},     {"AT", "u12345678", 2},
      {"BE", "1234567890", 0},   {"BE", "0123456789", 0},   {"BE", "01234567890", 0},
      {"BE", "2234567890", 2},   {"BE", "123456789", 2},    {"BG", "1", 0},
      {"BG", "1234567890", 0},   {"BG", "12345678901", 2},  {"CY", "12345678A", 0},
      {"CY", "1234567A8", 2},    {"CY", "123456789", 2},    {"CZ", "12345678", 0},
      {"CZ", "1234567890", 0},   {"CZ", "1234567", 2},      {"DE", "123456789", 0},
      {"DE", "12345678A", 2},    {"DK", "12345678", 0},     {"EE", "123456789", 0},
      {"EL", "123456789", 0},    {"ES", "A1234567B", 0},    {"ES", "a1234567B", 2},
      {"FI", "12345678", 0},     {"FR", "AB123456789", 0},  {"FR", "AB12345678", 2},
      {"GB", "GD123", 0},        {"GB", "123456789", 0},    {"GB", "123456789012", 0},
      {"GB", "1234567890", 2},   {"HR", "12345678901", 0},  {"HU", "12345678", 0},
      {"IE", "1234567T", 0},     {"IE", "1234567TW", 0},    {"IT", "12345678901", 0},
      {"LT", "123456789", 0},    {"LT", "123456789012", 0}, {"LT", "1234567890", 2},
      {"LU", "12345678", 0},     {"LV", "12345678901", 0},  {"MT", "12345678", 0},
      {"NL", "123456789B01", 0}, {"NL", "123456789b01", 2}, {"PL", "1234567890", 0},
      {"PT", "123456789", 0},    {"SI", "12345678", 0},     {"SK", "1234567890", 0},
      {"SE", "123456789001", 0}, {"SE", "12345678900", 2},  {"DE", "1234 6789", 2},
      {"RO", "123", 1},          {"XX", "123456789", 1},    {"DE", "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " '" + c.number + "'");
    EXPECT_EQ(check(c.country, c.number), c.want);
  }
}

TEST(EuVat, TheTableHoldsTwentySevenRowsInOrderWithTheirHints) {
  // A row starts with the two-letter code and the name padded to 14 characters. "Marea Britanie"
  // fills all 14, so exactly 16 bytes are compared and no null is expected after the name.
  EXPECT_EQ(std::string(utilities::tari[0], 16), "ATAustria       ");
  EXPECT_EQ(std::string(utilities::tari[12], 16), "GBMarea Britanie");
  EXPECT_EQ(std::string(utilities::tari[26], 16), "SESuedia        ");
  EXPECT_STREQ(utilities::texte[13], "Croatia (11 cifre");
  // A missing country gives -1 because 0 is a real row, Austria's.
  EXPECT_EQ(utilities::country_row("RO"), -1);
  EXPECT_EQ(utilities::country_row("SE"), 26);
}

}  // namespace
