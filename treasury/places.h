// The treasury of a unit's place: its locality in the treasury table, else
// its county's treasury, with the counties of the localities of the public
// reference table for a unit that names no county.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "treasury/tables.h"

namespace treasury {

// A locality name only one county holds: its `place_key` and the county's
// ISO 3166-2:RO code. Generated into treasuries.cpp, ascending by key.
struct LocalityCounty {
  const char* key;
  const char* county;
};
extern const LocalityCounty kLocalityCounties[];
extern const size_t kLocalityCountyCount;

// A place name (code page 852) as it is compared: capitals, the Romanian
// letters without their diacritics (any other letter above 127 is '?'),
// blanks, hyphens and dots left out; the abbreviations "Tg." (Targu),
// "Rm." (Ramnicu), "Sf." (Sfantu) and "Dr.Tr." (Drobeta-Turnu) written
// out, and a word's article "-ul" taken as "-u" (Sighetul is Sighetu).
std::string place_key(std::string_view name);
// The words of that key, each with its abbreviation written out and its
// article taken off.
std::vector<std::string> place_words(std::string_view name);

// How the treasury of a place was found.
enum class TreasuryFrom : uint8_t {
  locality,  // the table names the locality
  county,    // the county's treasury (Bucharest: 700 or the sector's)
  unknown,   // neither the locality nor the county is known
};

struct PlaceTreasury {
  const Treasury* treasury = nullptr;  // null when unknown
  TreasuryFrom from = TreasuryFrom::unknown;
  std::string county;                  // the county taken ("B" Bucharest), "" unknown
};

// The treasury of a locality in a county (both code page 852 text, the
// county as the unit's files write its name, e.g. "Satu-Mare", in the new
// spelling or the old one: "VILCEA"). A county that is blank or not a
// county is taken from the locality when only one county holds a locality
// of that name. The locality's row of the table counts only in the unit's
// county; a locality the table lacks takes its county's first treasury, the
// county seat's (Deva's for Hunedoara), or the county's own where no town
// bears its name (Ilfov). Bucharest takes the sector's treasury for a
// sector of 1 to 6 (where the sector is 0, the one the locality names:
// "Sector 2", "sector nr. 5", "S3", "SECTOR6"), else 700. A locality is
// found with or without its rank, its article included ("Mun.",
// "Municipiul", "Oras", "Orasul", "Comuna", "Com.", "Sat", "Satul"), in the
// old spelling (Tirgu, Rimnicu, Cimpulung; "Campulung Muscel") and, where it
// fills its 20-character field, by its beginning when one town of the
// county's begins so ("Campulung Moldovenes").
PlaceTreasury treasury_of_place(std::string_view locality, std::string_view county, unsigned sector);

// The county's name as the county table writes it ("Bucuresti" for "B"),
// or the code itself when the table lacks it.
std::string county_name(const std::string& code);

}  // namespace treasury
