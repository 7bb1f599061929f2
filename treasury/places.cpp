// The treasury of a unit's place. The names of the treasury table, of the
// unit's files and of the localities' table are compared through one key.
#include "treasury/places.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp852.h"
#include "reference/counties.h"

namespace treasury {

namespace {

constexpr char kBucharest[] = "B";
// The width of the locality field of the unit's files: a name that fills it
// may have been cut.
constexpr size_t kLocalityWidth = 20;

// A byte of a place name: its capital without diacritics; 0 for the
// characters that part words; '?' for a letter the key does not know.
char key_char(char ch) {
  auto b = static_cast<uint8_t>(ch);
  if (b == 0 || ch == ' ' || ch == '-' || ch == '.' || ch == ',') return 0;
  if (b < 128) return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  switch (plat::cp852_to_unicode(b)) {
    case U'ă': case U'Ă': case U'â': case U'Â': return 'A';
    case U'î': case U'Î': return 'I';
    case U'ș': case U'Ș': case U'ş': case U'Ş': return 'S';
    case U'ț': case U'Ț': case U'ţ': case U'Ţ': return 'T';
    default: return '?';
  }
}

// A word that gives a place's rank, not its name, with or without its
// article ("Municipiul" is "MUNICIPIU" once the article is off).
bool rank_word(const std::string& w) {
  static const char* const ranks[] = {"MUN", "MUNICIPIU", "OR", "ORAS", "COMUNA", "COM", "SAT", "LOC", "LOCALITATEA"};
  for (const char* r : ranks)
    if (w == r) return true;
  return false;
}

// A first word that is a rank only as written with its whole article
// ("Satul", "Orasul"): "Satu" and "Orasu" begin names ("Satu Mare", "Orasu
// Nou"), and the key takes both articles alike.
bool article_rank(const std::string& written) { return written == "SATUL" || written == "ORASUL"; }

// The first word of a name as written, in capitals without diacritics.
std::string first_written_word(std::string_view name) {
  std::string word;
  for (char ch : name) {
    const char c = key_char(ch);
    if (c != 0) word += c;
    else if (!word.empty()) break;
  }
  return word;
}

// The sector a word of a Bucharest locality names with its number joined
// to it: "S3", "SECTOR6", "SECTORUL2", "SECT4"; 0 for any other word.
unsigned sector_in_word(const std::string& w) {
  static const char* const prefixes[] = {"SECTORUL", "SECTORU", "SECTOR", "SECT", "SEC", "S"};
  if (w.size() < 2) return 0;
  const char d = w.back();
  if (d < '1' || d > '6') return 0;
  const std::string head = w.substr(0, w.size() - 1);
  for (const char* p : prefixes)
    if (head == p) return static_cast<unsigned>(d - '0');
  return 0;
}

// A word that announces a sector whose number follows ("Sector 2",
// "Sectorul 4", "Sect. 6", "S 3").
bool sector_word(const std::string& w) {
  return w == "SECTOR" || w == "SECTORU" || w == "SECT" || w == "SEC" || w == "S";
}

// A key in the old orthography's terms: the old spelling wrote 'i' (or 'î')
// where the new one writes 'â' (Tirgu, Rimnicu, Cimpulung), so the two
// letters count as one; a town's former name counts as its present one.
std::string old_spelling_fold(std::string key) {
  for (char& c : key)
    if (c == 'I') c = 'A';
  // Folded already: "Campulung Muscel" is Campulung.
  static const std::pair<const char*, const char*> former[] = {{"CAMPULUNGMUSCEL", "CAMPULUNG"}};
  for (const auto& [was, is] : former)
    if (key == was) return is;
  return key;
}

// A unit's locality as the look-up takes it: its key, its key without the
// rank written before the name, and the sector a Bucharest locality names
// ("Sector 2", "Sectorul 2", "Sect. 2", "sector nr. 5", "S3", "SECTOR6";
// 0 none).
struct PlaceName {
  std::string key, without_rank;
  unsigned sector = 0;
};

PlaceName place_name(std::string_view locality) {
  std::vector<std::string> words = place_words(locality);
  PlaceName n;
  std::vector<std::string> kept;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (unsigned s = sector_in_word(w)) {
      n.sector = s;
      continue;
    }
    // "Sector 2", "sector nr. 5", "Sectorul numarul 3".
    if (sector_word(w)) {
      size_t at = i + 1;
      if (at + 1 < words.size() && (words[at] == "NR" || words[at] == "NUMARU")) ++at;
      if (at < words.size() && words[at].size() == 1 && words[at][0] >= '1' && words[at][0] <= '6') {
        n.sector = static_cast<unsigned>(words[at][0] - '0');
        i = at;
        continue;
      }
    }
    // "C-lung" is Campulung.
    if (w == "C" && i + 1 < words.size() && words[i + 1] == "LUNG") {
      kept.push_back("CAMPULUNG");
      ++i;
      continue;
    }
    kept.push_back(w);
  }
  size_t first = 0;
  const bool ranked = article_rank(first_written_word(locality));
  while (first + 1 < kept.size() && (rank_word(kept[first]) || (first == 0 && ranked))) ++first;
  for (size_t i = 0; i < kept.size(); ++i) {
    n.key += kept[i];
    if (i >= first) n.without_rank += kept[i];
  }
  return n;
}

size_t trimmed_length(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return n;
}

// The table's towns as they are compared, built once: each town's key, its
// old-spelling fold, and the localities' spelling where the table's differs.
struct TownKeys {
  std::string key, folded, also;
};

const std::vector<TownKeys>& town_keys() {
  static const std::vector<TownKeys> keys = [] {
    std::vector<TownKeys> k;
    k.reserve(kTreasuries);
    for (size_t i = 0; i < kTreasuries; ++i) {
      const Treasury& t = treasuries[i];
      std::string key = place_key(t.town);
      std::string folded = old_spelling_fold(key);
      k.push_back({std::move(key), std::move(folded), t.also ? t.also : ""});
    }
    return k;
  }();
  return keys;
}

// The town of the county's treasuries a locality names: by its key, with or
// without its rank; then in the old spelling; then, for a name that fills
// its field, the one town whose name begins with it.
const Treasury* town_treasury(const std::string& county, const PlaceName& name, bool cut) {
  const std::vector<TownKeys>& keys = town_keys();
  const std::string* forms[] = {&name.key, &name.without_rank};
  for (bool folded : {false, true}) {
    for (const std::string* form : forms) {
      if (form->empty()) continue;
      const std::string key = folded ? old_spelling_fold(*form) : *form;
      for (size_t i = 0; i < kTreasuries; ++i) {
        if (county != treasuries[i].county) continue;
        const TownKeys& k = keys[i];
        if ((folded ? k.folded : k.key) == key || (!folded && k.also == key)) return &treasuries[i];
      }
    }
  }
  if (!cut) return nullptr;
  for (const std::string* form : forms) {
    if (form->empty()) continue;
    const std::string key = old_spelling_fold(*form);
    const Treasury* only = nullptr;
    int found = 0;
    for (size_t i = 0; i < kTreasuries; ++i) {
      if (county != treasuries[i].county || keys[i].folded.compare(0, key.size(), key) != 0) continue;
      only = &treasuries[i];
      ++found;
    }
    if (found == 1) return only;
  }
  return nullptr;
}

// The county code of a county table row, without its padding blank.
std::string row_code(const reference::CountyRow& r) {
  std::string c(r.code, 2);
  while (!c.empty() && c.back() == ' ') c.pop_back();
  return c;
}

// The code of a county named as the unit's files name it, in the new
// spelling or the old one (VILCEA, DIMBOVITA); "" when the county table has
// no county of that name ("ALTE TARI" is none).
std::string county_code(std::string_view name) {
  const std::string key = place_key(name);
  if (key.empty()) return {};
  const std::string folded = old_spelling_fold(key);
  std::string old_spelling;
  int old_matches = 0;
  for (int r = 0; r < reference::kCountyRows; ++r) {
    const reference::CountyRow& row = reference::DENJD[r];
    if (reference::county_number(row.code) == 0) continue;
    const std::string row_key = place_key(row.name);
    if (row_key == key) return row_code(row);
    if (old_spelling_fold(row_key) == folded && old_spelling != row_code(row)) {
      old_spelling = row_code(row);
      ++old_matches;
    }
  }
  return old_matches == 1 ? old_spelling : std::string();
}

// The county of a locality name that only one county holds; "" otherwise.
std::string county_of_locality(const std::string& key) {
  const LocalityCounty* end = kLocalityCounties + kLocalityCountyCount;
  const LocalityCounty* at = std::lower_bound(kLocalityCounties, end, key, [](const LocalityCounty& l, const std::string& k) {
    return std::strcmp(l.key, k.c_str()) < 0;
  });
  return at != end && key == at->key ? at->county : "";
}

// The treasury of a county: its first in the table, which is the county
// seat's (the per-county table of the reference data's provenance names
// them; Hunedoara's is Deva's, not Hunedoara town's), or the county's own
// where no town bears the county's name (Ilfov); Bucharest's by the sector.
const Treasury* county_treasury(const std::string& county, unsigned sector) {
  if (county == kBucharest) return find_treasury(sector >= 1 && sector <= 6 ? 700 + sector : 700);
  for (size_t i = 0; i < kTreasuries; ++i)
    if (county == treasuries[i].county) return &treasuries[i];
  return nullptr;
}

}  // namespace

std::vector<std::string> place_words(std::string_view name) {
  std::vector<std::string> words(1);
  for (char ch : name) {
    char c = key_char(ch);
    if (c == 0) {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  if (words.back().empty()) words.pop_back();
  std::string before;
  for (std::string& w : words) {
    if (w == "TG") w = "TARGU";
    else if (w == "RM") w = "RAMNICU";
    else if (w == "SF") w = "SFANTU";
    else if (w == "DR") w = "DROBETA";
    else if (w == "TR" && before == "DROBETA") w = "TURNU";
    if (w.size() > 2 && w.compare(w.size() - 2, 2, "UL") == 0) w.pop_back();
    before = w;
  }
  return words;
}

std::string place_key(std::string_view name) {
  std::string key;
  for (const std::string& w : place_words(name)) key += w;
  return key;
}

std::string county_name(const std::string& code) {
  for (int r = 0; r < reference::kCountyRows; ++r)
    if (row_code(reference::DENJD[r]) == code) return reference::DENJD[r].name;
  return code;
}

PlaceTreasury treasury_of_place(std::string_view locality, std::string_view county, unsigned sector) {
  PlaceTreasury p;
  const PlaceName name = place_name(locality);
  p.county = county_code(county);
  if (p.county.empty()) {
    for (const std::string* key : {&name.key, &name.without_rank})
      if (p.county.empty() && !key->empty()) p.county = county_of_locality(*key);
    // "Sector 2" alone, or after Bucharest's name.
    if (p.county.empty() && name.sector != 0 && (name.without_rank.empty() || name.without_rank == "BUCURESTI"))
      p.county = std::string(kBucharest);  // moved in: assigning the literal trips g++ 12's false -Wrestrict
  }
  if (p.county.empty()) return p;
  if (p.county != kBucharest) {
    if (const Treasury* t = town_treasury(p.county, name, trimmed_length(locality) >= kLocalityWidth)) {
      p.treasury = t;
      p.from = TreasuryFrom::locality;
      return p;
    }
  }
  // A sector written in the locality stands where the sector field is 0.
  if (sector == 0) sector = name.sector;
  p.treasury = county_treasury(p.county, sector);
  if (p.treasury)
    p.from = p.county == kBucharest && (name.without_rank == "BUCURESTI" || name.sector != 0) ? TreasuryFrom::locality
                                                                                             : TreasuryFrom::county;
  return p;
}

}  // namespace treasury
