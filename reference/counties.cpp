// County rows: the counties of the reference data (counties.csv, with the
// names written as the unit header writes them: "Satu-Mare" with a hyphen),
// in the order of their county numbers, then the row for other countries.
#include "reference/counties.h"

#include <cctype>
#include <cstring>

namespace reference {

const CountyRow DENJD[kCountyRows] = {
    {"Alba",            "AB"},
    {"Arad",            "AR"},
    {"Arges",           "AG"},
    {"Bacau",           "BC"},
    {"Bihor",           "BH"},
    {"Bistrita-Nasaud", "BN"},
    {"Botosani",        "BT"},
    {"Brasov",          "BV"},
    {"Braila",          "BR"},
    {"Buzau",           "BZ"},
    {"Caras-Severin",   "CS"},
    {"Cluj",            "CJ"},
    {"Constanta",       "CT"},
    {"Covasna",         "CV"},
    {"Dambovita",       "DB"},
    {"Dolj",            "DJ"},
    {"Galati",          "GL"},
    {"Gorj",            "GJ"},
    {"Harghita",        "HR"},
    {"Hunedoara",       "HD"},
    {"Ialomita",        "IL"},
    {"Iasi",            "IS"},
    {"Ilfov",           "IF"},
    {"Maramures",       "MM"},
    {"Mehedinti",       "MH"},
    {"Mures",           "MS"},
    {"Neamt",           "NT"},
    {"Olt",             "OT"},
    {"Prahova",         "PH"},
    {"Satu-Mare",       "SM"},
    {"Salaj",           "SJ"},
    {"Sibiu",           "SB"},
    {"Suceava",         "SV"},
    {"Teleorman",       "TR"},
    {"Timis",           "TM"},
    {"Tulcea",          "TL"},
    {"Vaslui",          "VS"},
    {"Valcea",          "VL"},
    {"Vrancea",         "VN"},
    {"Bucuresti",       "B "},
    {"Calarasi",        "CL"},
    {"Giurgiu",         "GR"},
    {"ALTE TARI",       "AT"},
};

int caut_judet(const char* field15) {
  char want[15];
  size_t n = strnlen(field15, 15);
  std::memset(want, ' ', sizeof want);
  std::memcpy(want, field15, n);
  for (int r = 0; r < kCountyRows; ++r) {
    char row[15];
    size_t k = std::strlen(DENJD[r].name);
    std::memset(row, ' ', sizeof row);
    std::memcpy(row, DENJD[r].name, k);
    int i = 0;
    while (i < 15 && std::toupper(static_cast<unsigned char>(row[i])) ==
                         std::toupper(static_cast<unsigned char>(want[i])))
      ++i;
    if (i == 15) return r;
  }
  return -1;
}

unsigned county_number(const char code[2]) {
  // Rows 0 to 39 are the counties numbered 1 to 40; then Calarasi and
  // Giurgiu, whose numbers follow the 40s; the last row is no county.
  static constexpr unsigned kLastRows[] = {51, 52};
  // A one-letter code is padded on either side: the table writes
  // Bucharest "B ", the administrations' list " B".
  const char c0 = code[0] == ' ' ? code[1] : code[0], c1 = code[0] == ' ' ? ' ' : code[1];
  for (int r = 0; r < kCountyRows - 1; ++r)
    if (DENJD[r].code[0] == c0 && DENJD[r].code[1] == c1)
      return r < 40 ? static_cast<unsigned>(r + 1) : kLastRows[r - 40];
  return 0;
}

}  // namespace reference
