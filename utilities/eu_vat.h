// EU VAT identification numbers: the member-state table of the operators
// register (code, name, entry hint) and the form check of a number.
#pragma once
#include <cstdint>

namespace utilities {

constexpr int kCountryCount = 27;

// `tari`: two-letter code followed by the name, 14 places blank-padded.
extern const char tari[kCountryCount][17];
// `texte`: the hint shown beside each row of `tari`, in the same order.
extern const char* const texte[kCountryCount];

// The row of `tari` holding the two-character country code, or -1.
int country_row(const char* country);

// `valid_cod`: 0 when the 12-character, blank-padded number fits the
// country's form (length and character classes only), 2 when it does not,
// 1 when the country is not in `tari`.
int valid_cod(const char* country, const char* number);

}  // namespace utilities
