// The D394 data entry's tables: the counties `judetze` and the base letter
// of each code page 852 byte (the countries `tari` are reference/countries.h).
// The products and activities are the writer's tables too
// (vat/d394_tables.h).
//
// `judetze` is generated from ../shared/data/county_numbers.csv (the sector
// rows left out) by the generator script quoted in the commit that added it.
#include "vat/d394/tables.h"

namespace d394 {

const County judetze[kCounties] = {
    {1, "Alba"},
    {2, "Arad"},
    {3, "Arges"},
    {4, "Bacau"},
    {5, "Bihor"},
    {6, "Bistrita-Nasaud"},
    {7, "Botosani"},
    {8, "Brasov"},
    {9, "Braila"},
    {10, "Buzau"},
    {11, "Caras-Severin"},
    {12, "Cluj"},
    {13, "Constanta"},
    {14, "Covasna"},
    {15, "Dambovita"},
    {16, "Dolj"},
    {17, "Galati"},
    {18, "Gorj"},
    {19, "Harghita"},
    {20, "Hunedoara"},
    {21, "Ialomita"},
    {22, "Iasi"},
    {23, "Ilfov"},
    {24, "Maramures"},
    {25, "Mehedinti"},
    {26, "Mures"},
    {27, "Neamt"},
    {28, "Olt"},
    {29, "Prahova"},
    {30, "Satu Mare"},
    {31, "Salaj"},
    {32, "Sibiu"},
    {33, "Suceava"},
    {34, "Teleorman"},
    {35, "Timis"},
    {36, "Tulcea"},
    {37, "Vaslui"},
    {38, "Valcea"},
    {39, "Vrancea"},
    {40, "Bucuresti"},
    {51, "Calarasi"},
    {52, "Giurgiu"},
};

// Code page 852 bytes 128 to 255: the letter without its diacritic, a
// blank for the signs and the frame characters.
const char kBaseLetter852[129] =
    "CueaauccleOoiZACELlooLlSsOUTtL c"
    "aiouAaZzEe zCs       AAES    Zz "
    "      Aa        dDDEdNIIe    TU "
    "OsONnnSsRUrUyYt            uRr  "
;

}  // namespace d394

namespace d394 {

int county_row(unsigned number) {
  for (int i = 0; i < kCounties; ++i)
    if (judetze[i].number == number) return i;
  return -1;
}

}  // namespace d394
