// The treasury of a unit's place: the treasury table's names however they
// are spelt, the county's treasury for a locality the table lacks, and the
// counties of the treasuries and of the localities as the reference tables
// give them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "tests/harness/harness.h"
#include "treasury/places.h"
#include "treasury/tables.h"

using namespace treasury;

namespace {

// UTF-8 as a person writes it, in code page 852 (which has the cedilla
// forms of s and t only).
std::string cp852(std::string utf8) {
  for (auto [from, to] : {std::pair<std::string, std::string>{"ș", "ş"}, {"ț", "ţ"}, {"Ș", "Ş"}, {"Ț", "Ţ"}})
    for (size_t at = 0; (at = utf8.find(from, at)) != std::string::npos;) utf8.replace(at, from.size(), to);
  return plat::utf8_to_cp852(utf8);
}

std::vector<std::vector<std::string>> csv_rows(const std::string& path) {
  std::ifstream f(path);
  EXPECT_TRUE(f) << path;
  std::vector<std::vector<std::string>> out;
  std::string line;
  std::getline(f, line);
  while (std::getline(f, line)) {
    std::vector<std::string> cols(1);
    for (char ch : line) {
      if (ch == ',') cols.emplace_back();
      else if (ch != '\r') cols.back() += ch;
    }
    out.push_back(cols);
  }
  return out;
}

// The county-seat treasury of every county, worked out from the
// county-seat treasuries of the reference table's provenance note (Ilfov:
// the county's own treasury, no town bearing its name; Bucharest: 700).
const std::map<std::string, unsigned> kSeats = {
    {"AB", 2},   {"AR", 21},  {"AG", 46},  {"BC", 61},  {"BH", 76},  {"BN", 101}, {"BT", 116}, {"BV", 131},
    {"BR", 151}, {"BZ", 166}, {"CS", 181}, {"CL", 201}, {"CJ", 216}, {"CT", 231}, {"CV", 256}, {"DB", 271},
    {"DJ", 291}, {"GL", 306}, {"GR", 321}, {"GJ", 336}, {"HR", 351}, {"HD", 366}, {"IL", 391}, {"IS", 406},
    {"IF", 421}, {"MM", 436}, {"MH", 461}, {"MS", 476}, {"NT", 491}, {"OT", 506}, {"PH", 521}, {"SM", 546},
    {"SJ", 561}, {"SB", 576}, {"SV", 591}, {"TR", 606}, {"TM", 621}, {"TL", 641}, {"VS", 656}, {"VL", 671},
    {"VN", 691}, {"B", 700},
};

}  // namespace

// The locality or its county names the treasury: ranks written with their
// article, sectors written every way a Bucharest locality writes them,
// counties in the old spelling.
TEST(TreasuryOfPlace, TheLocalityOrItsCountyNamesTheTreasury) {
  struct Case {
    std::string locality;  // UTF-8, as a person writes it
    std::string county;    // as the unit's files write it
    unsigned sector;
    unsigned want;  // 0: neither is known
    TreasuryFrom from;
  } const cases[] = {
      // The table's own spellings: "Tg.Jiu", "Tg.Frumos", "Sighetul Marmatiei", "Cluj Napoca".
      {"TARGU JIU", "Gorj", 0, 336, TreasuryFrom::locality},
      {"Târgu-Jiu", "GORJ", 0, 336, TreasuryFrom::locality},
      {"TG. JIU", "Gorj", 0, 336, TreasuryFrom::locality},
      {"TARGU FRUMOS", "Iasi", 0, 408, TreasuryFrom::locality},
      {"SIGHETU MARMATIEI", "Maramures", 0, 437, TreasuryFrom::locality},
      {"Sighetu Marmației", "Maramureş", 0, 437, TreasuryFrom::locality},
      {"CLUJ-NAPOCA", "Cluj", 0, 216, TreasuryFrom::locality},
      {"cluj napoca        ", "", 0, 216, TreasuryFrom::locality},
      {"TÂRGU MUREŞ", "Mures", 0, 476, TreasuryFrom::locality},
      {"RM. VALCEA", "Valcea", 0, 671, TreasuryFrom::locality},
      {"Rm.Sarat", "Buzau", 0, 167, TreasuryFrom::locality},
      {"SF. GHEORGHE", "Covasna", 0, 256, TreasuryFrom::locality},
      {"Dr.Tr.Severin", "Mehedinti", 0, 461, TreasuryFrom::locality},
      {"SATU MARE", "Satu-Mare", 0, 546, TreasuryFrom::locality},
      // The table writes "Gaiesti" and "Chisinau Cris".
      {"Găești", "Dambovita", 0, 273, TreasuryFrom::locality},
      {"CHISINEU-CRIS", "Arad", 0, 22, TreasuryFrom::locality},
      // A locality the table lacks: its county's treasury, named after
      // the county (Ilfov) or the seat's.
      {"FLORESTI", "Cluj", 0, 216, TreasuryFrom::county},
      {"VOLUNTARI", "Ilfov", 0, 421, TreasuryFrom::county},
      // A town of the table's name in another county is not that treasury.
      {"COSTESTI", "Valcea", 0, 671, TreasuryFrom::county},
      {"COSTESTI", "Arges", 0, 50, TreasuryFrom::locality},
      {"URZICENI", "Satu Mare", 0, 546, TreasuryFrom::county},
      // No county in the unit's files: the locality's, where only one
      // county has a locality of that name.
      {"VOLUNTARI", "", 0, 421, TreasuryFrom::county},
      {"TARGU JIU", "", 0, 336, TreasuryFrom::locality},
      {"FLORESTI", "", 0, 0, TreasuryFrom::unknown},
      // Bucharest only for a unit in Bucharest: its sector's, else 700.
      {"BUCURESTI", "Bucuresti", 3, 703, TreasuryFrom::locality},
      {"Bucureşti", "", 0, 700, TreasuryFrom::locality},
      {"", "BUCURESTI", 6, 706, TreasuryFrom::county},
      // Neither known.
      {"NICAIERI", "", 0, 0, TreasuryFrom::unknown},
      {"", "", 0, 0, TreasuryFrom::unknown},
      {"CLUJ", "ALTE TARI", 0, 0, TreasuryFrom::unknown},
      // Hunedoara: its communes and its towns without a treasury go to the
      // seat, Deva; Hunedoara town keeps its own.
      {"GHELARI", "Hunedoara", 0, 366, TreasuryFrom::county},
      {"Simeria", "HUNEDOARA", 0, 366, TreasuryFrom::county},
      {"Municipiul Hunedoara", "Hunedoara", 0, 367, TreasuryFrom::locality},
      {"Deva", "Hunedoara", 0, 366, TreasuryFrom::locality},
      // Rank words with their article, with or without diacritics.
      {"Orasul Bălceşti", "Valcea", 0, 679, TreasuryFrom::locality},
      {"Oraşul Horezu", "Vâlcea", 0, 674, TreasuryFrom::locality},
      {"ORAȘUL HOREZU", "VALCEA", 0, 674, TreasuryFrom::locality},
      {"Satul Răducăneni", "Iasi", 0, 410, TreasuryFrom::locality},
      {"Comuna Răducăneni", "Iaşi", 0, 410, TreasuryFrom::locality},
      {"Municipiul Dragasani", "Valcea", 0, 672, TreasuryFrom::locality},
      {"Loc. Pascani", "Iasi", 0, 407, TreasuryFrom::locality},
      {"Satul Răducăneni", "", 0, 410, TreasuryFrom::locality},
      // "Satu" and "Orasu" without their article begin names, which no
      // county is taken from the rest of ("Nou" is a village of Sibiu):
      // Satu Nou and Satu Mare lie in several counties, Orasu Nou in one.
      {"Satu Nou", "", 0, 0, TreasuryFrom::unknown},
      {"Satu Mare", "", 0, 0, TreasuryFrom::unknown},
      {"Orașu Nou", "", 0, 546, TreasuryFrom::county},
      // A Bucharest locality with sector 0 names its sector.
      {"Bucuresti S3", "Bucuresti", 0, 703, TreasuryFrom::locality},
      {"S3", "Bucuresti", 0, 703, TreasuryFrom::locality},
      {"SECTOR6", "Bucuresti", 0, 706, TreasuryFrom::locality},
      {"Bucuresti SECTOR6", "", 0, 706, TreasuryFrom::locality},
      {"Bucuresti, sector nr. 5", "Bucuresti", 0, 705, TreasuryFrom::locality},
      {"sector nr. 5", "", 0, 705, TreasuryFrom::locality},
      {"BUCURESTI SECTORUL1", "B", 0, 701, TreasuryFrom::locality},
      // The sector field holds over what the locality names.
      {"Bucuresti S3", "Bucuresti", 2, 702, TreasuryFrom::locality},
      // The county in the old spelling.
      {"Orasul Balcesti", "VILCEA", 0, 679, TreasuryFrom::locality},
      {"GOLESTI", "VILCEA", 0, 671, TreasuryFrom::county},
      {"PUCIOASA", "DIMBOVITA", 0, 275, TreasuryFrom::locality},
      {"ANINOSANI", "Dimboviţa", 0, 271, TreasuryFrom::county},
      {"TIRGU JIU", "GORJ", 0, 336, TreasuryFrom::locality},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locality + " / " + c.county + " / " + std::to_string(c.sector));
    PlaceTreasury p = treasury_of_place(cp852(c.locality), cp852(c.county), c.sector);
    EXPECT_EQ(p.treasury ? p.treasury->code : 0u, c.want);
    EXPECT_EQ(p.from, c.from);
  }
}

// A place written with its rank, in the old spelling, with its
// abbreviation, or cut at its 20-character field pays its own treasury, not
// its county seat's; a sector written in a Bucharest locality is the unit's
// sector when its own field is 0.
TEST(TreasuryOfPlace, RankOldSpellingAndACutNameStillNameTheTown) {
  struct Case {
    std::string locality;  // UTF-8, as a person writes it
    std::string county;
    unsigned sector;
    unsigned want;
  } const cases[] = {
      {"Mun. Medias", "Sibiu", 0, 577},
      {"Mun.Mediaş", "", 0, 577},
      {"Municipiul Turda", "Cluj", 0, 219},
      {"Oras Sovata", "Mures", 0, 482},
      {"Oraş Eforie", "Constanţa", 0, 236},
      {"ORAȘ EFORIE", "Constanta", 0, 236},
      {"Oras Deta", "Timis", 0, 624},
      {"Mun. Salonta", "Bihor", 0, 83},
      {"Comuna Deta", "Timis", 0, 624},
      {"Com. Sovata", "Mures", 0, 482},
      {"Sat Deta", "Timis", 0, 624},
      // The 20 characters of the field: the one town that begins so.
      {"Câmpulung Moldovenes", "Suceava", 0, 592},
      {"CAMPULUNG MOLDOVENES", "Suceava", 0, 592},
      {"C-lung Moldovenesc", "Suceava", 0, 592},
      {"C-LUNG MOLDOVENESC", "", 0, 592},
      // Old spellings and names.
      {"Tirgu Neamt", "Neamt", 0, 493},
      {"Tîrgu Neamţ", "Neamt", 0, 493},
      {"Tg. Neamt", "Neamt", 0, 493},
      {"Rimnicu Sarat", "Buzau", 0, 167},
      {"Rîmnicu Sărat", "Buzău", 0, 167},
      {"Campulung Muscel", "Arges", 0, 47},
      {"Cimpulung Muscel", "Arges", 0, 47},
      {"Câmpulung", "Argeş", 0, 47},
      // Bucharest: its rank, and the sector its locality names.
      {"Mun. Bucuresti", "Bucuresti", 3, 703},
      {"Sector 2", "Bucuresti", 0, 702},
      {"Bucuresti Sector 2", "", 0, 702},
      {"Bucureşti, sectorul 4", "Bucureşti", 0, 704},
      {"Mun. Bucuresti Sect. 6", "", 0, 706},
      // The sector field holds over the locality's.
      {"Sector 2", "Bucuresti", 5, 705},
      // A name shorter than its field is not taken by its beginning.
      {"Campulung Moldov", "Suceava", 0, 591},
      // A locality named with a rank word keeps its name ("Sat Nou").
      {"Sat Nou", "", 0, 116},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locality + " / " + c.county + " / " + std::to_string(c.sector));
    PlaceTreasury p = treasury_of_place(cp852(c.locality), cp852(c.county), c.sector);
    EXPECT_EQ(p.treasury ? p.treasury->code : 0u, c.want);
  }
}

TEST(TreasuryOfPlace, KeysSpellOutAbbreviationsAndDropArticleAndSeparators) {
  struct Case {
    std::string name;
    std::string want;
  } const cases[] = {
      {"Tg.Jiu", "TARGUJIU"},          {"Târgu Jiu", "TARGUJIU"},   {"Sighetul Marmaţiei", "SIGHETUMARMATIEI"},
      {"Dr.Tr. Severin", "DROBETATURNUSEVERIN"}, {"Drobeta-Turnu Severin", "DROBETATURNUSEVERIN"},
      {"Rm. Vâlcea", "RAMNICUVALCEA"}, {"Sf.Gheorghe", "SFANTUGHEORGHE"}, {"  ", ""},
      {"UL", "UL"},                    {"Boldeşti - Scăeni", "BOLDESTISCAENI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(place_key(cp852(c.name)), c.want);
  }
}

// Every treasury's county holds its town, the county seat's treasury comes
// first in each county and the table is the reference table's rows.
TEST(TreasuryOfPlace, TheTableIsTheReferenceTreasuriesWithTheirCounties) {
  const auto rows = csv_rows((harness::source_dir() / "treasury/data/treasuries.csv").string());
  ASSERT_EQ(rows.size(), kTreasuries);
  for (size_t i = 0; i < kTreasuries; ++i) {
    SCOPED_TRACE(rows[i][0]);
    EXPECT_EQ(treasuries[i].code, std::stoul(rows[i][0]));
    EXPECT_EQ(std::string(treasuries[i].town), rows[i][3]);
  }
  std::map<std::string, unsigned> first;
  for (size_t i = 0; i < kTreasuries; ++i) first.emplace(treasuries[i].county, treasuries[i].code);
  EXPECT_EQ(first, kSeats);
}

// The localities' counties: every locality of the reference table whose
// name only one county holds is found in that county through the
// program's own key.
TEST(TreasuryOfPlace, EveryLocalityOfOneCountyIsFoundInIt) {
  const auto rows = csv_rows((harness::source_dir() / "reference/data/postal_codes_localities.csv").string());
  ASSERT_GT(rows.size(), 13000u);
  struct Named {
    std::string name;  // code page 852
    std::set<std::string> counties;
  };
  std::map<std::string, Named> by_key;
  for (const auto& r : rows) {
    Named& n = by_key[place_key(cp852(r[1]))];
    n.name = cp852(r[1]);
    n.counties.insert(r[2]);
  }
  size_t single = 0;
  for (const auto& [key, n] : by_key) {
    if (n.counties.size() != 1 || key.empty()) continue;
    ++single;
    SCOPED_TRACE(key);
    EXPECT_EQ(treasury_of_place(n.name, "", 0).county, *n.counties.begin());
  }
  EXPECT_EQ(single, kLocalityCountyCount);
}

// A place the table lacks pays its county seat's treasury in every county,
// whatever town bears the county's name (Hunedoara's places pay Deva's).
TEST(TreasuryOfPlace, APlaceTheTableLacksPaysItsCountySeatInEveryCounty) {
  for (const auto& [code, seat] : kSeats) {
    SCOPED_TRACE(code);
    const std::string county = county_name(code);
    PlaceTreasury p = treasury_of_place("NICAIERI", county, 0);
    EXPECT_EQ(p.treasury ? p.treasury->code : 0u, seat);
    EXPECT_EQ(p.from, TreasuryFrom::county);
  }
}
