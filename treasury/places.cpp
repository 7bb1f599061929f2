// The treasury of a unit's place. The names of the treasury table, of the
// unit's files and of the localities' table are compared through one key.
#include "treasury/places.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "reference/counties.h"

namespace treasury {

namespace {

constexpr char kBucharest[] = "B";

// A byte of a place name: its capital without diacritics; 0 for the
// characters that part words; '?' for a letter the key does not know.
char key_char(char ch) {
  auto b = static_cast<uint8_t>(ch);
  if (b == 0 || ch == ' ' || ch == '-' || ch == '.') return 0;
  if (b < 128) return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  switch (plat::cp852_to_unicode(b)) {
    case U'ă': case U'Ă': case U'â': case U'Â': return 'A';
    case U'î': case U'Î': return 'I';
    case U'ș': case U'Ș': case U'ş': case U'Ş': return 'S';
    case U'ț': case U'Ț': case U'ţ': case U'Ţ': return 'T';
    default: return '?';
  }
}

// The county code of a county table row, without its padding blank.
std::string row_code(const reference::CountyRow& r) {
  std::string c(r.code, 2);
  while (!c.empty() && c.back() == ' ') c.pop_back();
  return c;
}

// The code of a county named as the unit's files name it; "" when the
// county table has no county of that name ("ALTE TARI" is none).
std::string county_code(std::string_view name) {
  const std::string key = place_key(name);
  if (key.empty()) return {};
  for (int r = 0; r < reference::kCountyRows; ++r) {
    const reference::CountyRow& row = reference::DENJD[r];
    if (reference::county_number(row.code) != 0 && place_key(row.name) == key) return row_code(row);
  }
  return {};
}

// The county of a locality name that only one county holds; "" otherwise.
std::string county_of_locality(const std::string& key) {
  const LocalityCounty* end = kLocalityCounties + kLocalityCountyCount;
  const LocalityCounty* at = std::lower_bound(kLocalityCounties, end, key, [](const LocalityCounty& l, const std::string& k) {
    return std::strcmp(l.key, k.c_str()) < 0;
  });
  return at != end && key == at->key ? at->county : "";
}

// The treasury of a county: the one named after it, else its seat's (its
// first, the table being in code order); Bucharest's by the sector.
const Treasury* county_treasury(const std::string& county, unsigned sector) {
  if (county == kBucharest) return find_treasury(sector >= 1 && sector <= 6 ? 700 + sector : 700);
  const std::string named = place_key(county_name(county));
  const Treasury* seat = nullptr;
  for (size_t i = 0; i < kTreasuries; ++i) {
    const Treasury& t = treasuries[i];
    if (county != t.county) continue;
    if (place_key(t.town) == named) return &t;
    if (!seat) seat = &t;
  }
  return seat;
}

}  // namespace

std::string place_key(std::string_view name) {
  std::vector<std::string> words(1);
  for (char ch : name) {
    char c = key_char(ch);
    if (c == 0) {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  std::string key;
  std::string before;
  for (std::string& w : words) {
    if (w.empty()) continue;
    if (w == "TG") w = "TARGU";
    else if (w == "RM") w = "RAMNICU";
    else if (w == "SF") w = "SFANTU";
    else if (w == "DR") w = "DROBETA";
    else if (w == "TR" && before == "DROBETA") w = "TURNU";
    if (w.size() > 2 && w.compare(w.size() - 2, 2, "UL") == 0) w.pop_back();
    key += w;
    before = w;
  }
  return key;
}

std::string county_name(const std::string& code) {
  for (int r = 0; r < reference::kCountyRows; ++r)
    if (row_code(reference::DENJD[r]) == code) return reference::DENJD[r].name;
  return code;
}

PlaceTreasury treasury_of_place(std::string_view locality, std::string_view county, unsigned sector) {
  PlaceTreasury p;
  const std::string key = place_key(locality);
  p.county = county_code(county);
  if (p.county.empty() && !key.empty()) p.county = county_of_locality(key);
  if (p.county.empty()) return p;
  if (p.county != kBucharest && !key.empty()) {
    for (size_t i = 0; i < kTreasuries; ++i) {
      const Treasury& t = treasuries[i];
      if (p.county == t.county && (place_key(t.town) == key || (t.also && key == t.also))) {
        p.treasury = &t;
        p.from = TreasuryFrom::locality;
        return p;
      }
    }
  }
  p.treasury = county_treasury(p.county, sector);
  if (p.treasury) p.from = p.county == kBucharest && key == "BUCURESTI" ? TreasuryFrom::locality : TreasuryFrom::county;
  return p;
}

}  // namespace treasury
