// The county table `DENJD`: the county names as the unit header stores them
// (15 characters, no diacritics) and their ISO 3166-2:RO codes, with
// Bucharest ("B" and a blank) and "ALTE TARI" (AT) among the rows.
#pragma once

namespace reference {

inline constexpr int kCountyRows = 43;

struct CountyRow {
  const char* name;  // at most 15 characters
  char code[3];      // two characters, a one-letter code padded with a blank
};

extern const CountyRow DENJD[kCountyRows];

// The row whose name equals the 15-character blank-padded field, letter
// case ignored, first row first; -1 when none does. A NUL in the field
// ends its text (the rest counts as blanks).
int caut_judet(const char* field15);

// The county number of a two-letter county code (Bucharest "B" and a
// blank, or a blank and "B"): 1 to 40 in the standard order, Calarasi 51 and Giurgiu 52, as the
// authority numbers them; 0 for a code that names no county.
unsigned county_number(const char code[2]);

}  // namespace reference
