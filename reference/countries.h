// The country table `tari`: every ISO 3166-1 alpha-2 code with its Romanian
// name, and the look-ups of a partner's country in the texts a ledger keeps
// for it.
#pragma once
#include <cstddef>

namespace reference {

inline constexpr int kCountries = 249;

struct Country {
  char code[3];      // ISO 3166 alpha-2
  const char* name;  // Romanian name, upper case, without diacritics
};

extern const Country tari[kCountries];

// The row of a country code in `tari`, or -1.
int country_row(const char* code2);

// The row of the country a text names, or -1: its alpha-2 code or its
// Romanian name, letter case and blanks on either side ignored (a field
// cut at its width: its first `width` characters, a NUL ending it).
int country_in(const char* text, size_t width);

}  // namespace reference
