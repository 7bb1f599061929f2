// The budget obligations of the D100.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "records/obligations.h"
#include "tests/harness/by_value.h"

namespace {

// Every row, in slot order: kind, code, periodicity, flag and the name by
// its length, start and end (the names as they stand, "%%" included).
TEST(Obligations, EveryRowInSlotOrder) {
  // One expected row. The name is described by its length and its two ends instead of being
  // repeated in full, so a change in the middle of a long name that keeps the length is not
  // noticed here.
  struct Case {
    // Counts from 1, as the slots do in the declaration record, where slot 24 is found at index
    // 23.
    int slot;
    int kind;
    int code;
    char periodicity;
    int flag;
    // Counts characters as stored, so the doubled percent sign of slot 66 adds two to its 110.
    size_t name_length;
    const char* name_start;
    const char* name_end;
  };
  // The ends are 24 characters each. A shorter name stands whole in both columns, as the 14
  // characters of slot 27 do; one of 25 to 47 characters has ends that overlap. The 119 characters
  // of slot 69 leave 71 in the middle that are covered by the length alone.
  const Case cases[] = {
      // slot kind code per. flag name: length, start and end
      { 1, 1, 102, 'T', 1,  62, "Plati anticipate in cont", " pe profit anual - banci"},
      { 2, 1, 103, 'T', 1,  79, "Impozit pe profit/plati ", "sediul social in Romania"},
      { 3, 1, 106, 'T', 1,  40, "Imp.pe profit din asocie", "n asociere datorat de PF"},
      { 4, 1, 105, 'T', 1,  55, "Imp.pe profit/plati anti", "datorat(e) de PJ straine"},
      { 5, 0, 150, 'L', 1,  50, "Imp.pe ven.distribuite d", "idende distribuite la PJ"},
      { 6, 1, 121, 'T', 1,  43, "Impozit pe veniturile mi", "le microintreprinderilor"},
      { 7, 0, 130, 'S', 1,  32, "Impozit specific unor ac", "specific unor activitati"},
      { 8, 0, 619, 'L', 1,  54, "Impozit pe veniturile di", "darea bunurilor agricole"},
      { 9, 0, 604, 'L', 1,  46, "Impozit pe ven.din divid", "idende distribuite la PF"},
      {10, 0, 605, 'L', 1,  33, "Impozit pe veniturile di", "e veniturile din dobanzi"},
      {11, 0, 609, 'L', 1,  71, "Imp.pe castigurile din t", "tate asupra titl.de val."},
      {12, 0, 611, 'L', 1,  62, "Impozit pe veniturile di", "proprietate intelectuala"},
      {13, 0, 606, 'L', 1,  44, "Impozit pe veniturile di", "e din lichidarea unei PJ"},
      {14, 0, 608, 'L', 1,  32, "Impozit pe veniturile di", "pe veniturile din premii"},
      {15, 0, 621, 'L', 1,  41, "Impozit pe veniturile di", "rile din jocuri de noroc"},
      {16, 3, 620, 'L', 0,  87, "Impozit pe veniturile di", "din patrimoniul personal"},
      {17, 0, 690, 'L', 1,  36, "Impozit pe veniturile di", "eniturile din alte surse"},
      {18, 0, 612, 'L', 1,  46, "Imp.pe ven.obt.din Roman", "ania de nerezidenti - PF"},
      {19, 0, 140, 'L', 1,  46, "Imp.pe ven.obt.din Roman", "ania de nerezidenti - PJ"},
      {20, 0, 810, 'L', 1,  47, "Varsam.de la PJ pt.pers.", ".cu handicap neincadrate"},
      {21, 3, 750, 'L', 1,  80, "Taxa pe activitatea de p", "re a resurselor minerale"},
      {22, 3, 755, 'T', 0,  17, "Redevente miniere", "Redevente miniere"},
      {23, 3, 756, 'T', 0,  20, "Redevente petroliere", "Redevente petroliere"},
      {24, 0, 633, 'L', 1,  63, "Impozit pe ven.din redev", "ania de pers.nerezidente"},
      {25, 3, 781, 'T', 0,  82, "Dividende de virat de ca", "apital majoritar de stat"},
      {26, 0, 111, 'T', 1,  54, "Impozit pe profit scutit", ".38 (1) din Codul fiscal"},
      {27, 3, 211, 'L', 0,  14, "Accize pt.bere", "Accize pt.bere"},
      {28, 3, 216, 'L', 0,  26, "Accize pt.vinuri linisti", "cize pt.vinuri linistite"},
      {29, 3, 212, 'L', 0,  25, "Accize pt.vinuri spumoas", "ccize pt.vinuri spumoase"},
      {30, 3, 217, 'L', 0,  63, "Accize pt.bauturi fermen", "ele decat bere si vinuri"},
      {31, 3, 213, 'L', 0,  62, "Accize pt.bauturi fermen", "ele decat bere si vinuri"},
      {32, 3, 214, 'L', 0,  27, "Accize pt.prod.intermedi", "ize pt.prod.intermediare"},
      {33, 3, 215, 'L', 0,  23, "Accize pt.alcool etilic", "Accize pt.alcool etilic"},
      {34, 3, 221, 'L', 0,  18, "Accize pt.tigarete", "Accize pt.tigarete"},
      {35, 3, 222, 'L', 0,  33, "Accize pt.tigari si tiga", ".tigari si tigari de foi"},
      {36, 3, 224, 'L', 0,  64, "Accize pt.tutun de fumat", "inat rularii in tigarete"},
      {37, 3, 225, 'L', 0,  32, "Accize pt.alte tutunuri ", "t.alte tutunuri de fumat"},
      {38, 3, 231, 'L', 0,  26, "Accize pt.benzina cu plu", "cize pt.benzina cu plumb"},
      {39, 3, 232, 'L', 0,  45, "Accize pentru benzina fa", " fara plumb si bioetanol"},
      {40, 3, 233, 'L', 0,  35, "Accize pentru motorina s", "ru motorina si biodiesel"},
      {41, 3, 234, 'L', 0,  16, "Accize pt.pacura", "Accize pt.pacura"},
      {42, 3, 235, 'L', 0,  33, "Accize pt.gaz petrolier ", ".gaz petrolier lichefiat"},
      {43, 3, 236, 'L', 0,  25, "Accize pentru gaz natura", "ccize pentru gaz natural"},
      {44, 3, 238, 'L', 0,  34, "Accize pt.petrol lampant", "petrol lampant (kerosen)"},
      {45, 3, 237, 'L', 0,  29, "Accize pentru carbune si", "e pentru carbune si cocs"},
      {46, 3, 270, 'L', 0,  27, "Accize pt.energie electr", "ize pt.energie electrica"},
      {47, 3, 244, 'L', 0,  21, "Accize pt.cafea verde", "Accize pt.cafea verde"},
      {48, 3, 242, 'L', 0,  54, "Accize pt.cafea prajita,", "siv cafea cu inlocuitori"},
      {49, 3, 243, 'L', 0,  24, "Accize pt.cafea solubila", "Accize pt.cafea solubila"},
      {50, 0, 633, 'L', 1,  63, "Impozit pe ven.din redev", "ania de pers.nerezidente"},
      {51, 3, 275, 'L', 0,  50, "Accize pentru alte produ", " accizabile (energetice)"},
      {52, 3, 945, 'L', 0,  70, "Contrib.pt.finant.unor c", "te la tutun si baut.alc."},
      {53, 3, 941, 'L', 0,  63, "Contrib.pt.finant.unor c", "d.din tutun prod.interna"},
      {54, 3, 942, 'L', 0,  68, "Contrib.pt.finant.unor c", " tutun din achiz./import"},
      {55, 3, 943, 'L', 0,  63, "Contrib.pt.finant.unor c", "turi alcool.prod.interna"},
      {56, 3, 944, 'L', 0,  68, "Contrib.pt.finant.unor c", "alcool din achiz./import"},
      {57, 3, 504, 'L', 0,  92, "Taxa anuala de autorizar", " in functie de realizari"},
      {58, 3, 510, 'L', 1,  64, "Taxa anuala pentru organ", "tarea jocurilor de noroc"},
      {59, 3, 535, 'L', 0,  39, "Taxa de access pentru jo", "pentru jocurile de noroc"},
      {60, 3, 450, 'T', 1,  62, "Contrib.trim.dat.pt.medi", "UASS si din bug.Min.San."},
      {61, 3, 758, 'T', 0, 115, "Redev.rezultate din cont", "a teren.cu dest.agricola"},
      {62, 3, 713, 'L', 0,  82, "Impozit pe monopolul nat", "ce si al gazului natural"},
      {63, 3, 712, 'L', 0, 104, "Impozit pe veniturile di", "le decat gazele naturale"},
      {64, 3, 711, 'L', 0, 117, "Impozit asupra venituril", "ectorul gazelor naturale"},
      {65, 3, 251, 'L', 0, 101, "Accize pentru bere amest", "to provenite din malt..."},
      {66, 3, 252, 'L', 0, 110, "Accize pentru bauturile ", "lcool absolut (100%%)..."},
      {67, 3, 253, 'L', 0,  76, "Accize pentru bijuterii ", "cu exceptia verighetelor"},
      {68, 3, 254, 'L', 0,  44, "Accize pentru confectii ", "tii din blanuri naturale"},
      {69, 3, 255, 'L', 0, 119, "Accize pentru iahturi si", "tia celor dest.utiliz..."},
      {70, 3, 256, 'L', 0, 116, "Accize pentru autoturism", "e sau egala cu 3.000 cmc"},
      {71, 3, 257, 'L', 0, 105, "Accize pentru arme de va", "ilitar sau de uz sportiv"},
      {72, 3, 258, 'L', 0, 118, "Accize pentru cartuse cu", " uz personal, altele ..."},
      {73, 3, 259, 'L', 0, 118, "Accize pentru motoare cu", "rcatiuni pentru agrement"},
      {74, 3, 536, 'L', 0,  61, "Taxa pt.obtinerea licent", "are a jocurilor de noroc"},
      {75, 3, 537, 'L', 0,  72, "Taxa anuala pt.obtinerea", "are a jocurilor de noroc"},
      {76, 0, 631, 'A', 1,  80, "Impozit pe veniturile di", " de persoane nerezidente"},
      {77, 0, 628, 'L', 1,  54, "Impozit pe veniturile di", "rea folosintei bunurilor"},
  };
  // The expected table must be as long as the real one, or a row added to impo would go unchecked
  // and a row removed would be read past the end. It is an ASSERT because the loop indexes impo.
  ASSERT_EQ(std::size(cases), kImpoRows);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // The row is taken by position and its own slot number is compared next, which proves that
    // slot n stands at index n - 1. Inserting or reordering rows breaks this for every row that
    // moves.
    const ImpoRow& r = impo[c.slot - 1];
    EXPECT_EQ(harness::by_value(r.slot), c.slot);
    EXPECT_EQ(harness::by_value(r.kind), c.kind);
    // A code does not identify a row by itself, since 633 appears twice; the slot does.
    EXPECT_EQ(harness::by_value(r.code), c.code);
    EXPECT_EQ(harness::by_value(r.periodicity), c.periodicity);
    // The flag cannot be derived from the kind: rows of kind 3 mostly have 0, but slots 21, 58 and
    // 60 have 1.
    EXPECT_EQ(harness::by_value(r.flag), c.flag);
    size_t n = std::strlen(r.name);
    // The full name is printed on failure, as the length alone would not tell which text has
    // changed.
    EXPECT_EQ(n, c.name_length) << r.name;
    EXPECT_LT(n, kImpoNameSize);  // NUL-terminated within its 160 bytes
    // The smaller of the two lengths keeps the copy within the name when it is shorter than
    // expected; the comparison then fails without reading past the NUL.
    EXPECT_EQ(std::string(r.name, std::min(n, std::strlen(c.name_start))), c.name_start);
    // Steps back from the NUL by the length of the expected end and takes the rest. For slot 69
    // that is 119 - 24, so the copy starts at index 95. The limit of n keeps the pointer from
    // falling before the start of a name that is too short.
    EXPECT_EQ(std::string(r.name + n - std::min(n, std::strlen(c.name_end))), c.name_end);
  }
}

TEST(Obligations, TheDoubledPercentOfSlot66StaysAsStored) {
  // Slot 66 is index 65. In a printf format the pair would print as one percent sign, while copied
  // as plain text both remain, so code that shows the name has to take account of which it does.
  EXPECT_NE(std::strstr(impo[65].name, "(100%%)..."), nullptr);
}

// A search by this code alone is ambiguous: going from the front it stops at slot 24 and never
// reaches 50. The declaration test relies on the two staying apart, as filling slot 24 must leave
// slot 50 undeclared.
TEST(Obligations, Code633StandsInSlots24And50Only) {
  int seen = 0;
  for (const ImpoRow& r : impo) {
    if (r.code == 633) {
      // Checks each match as it is found, so a third row with this code is reported by its slot
      // number.
      EXPECT_TRUE(r.slot == 24 || r.slot == 50) << int(r.slot);
      ++seen;
    }
  }
  // The check in the loop also passes when a row is missing, so the count is needed to show that
  // both are there.
  EXPECT_EQ(seen, 2);
}

// Goes over the real table without the expected one, so it states the range of values that a new
// row has to stay within.
TEST(Obligations, PeriodicitiesAndKindsAreThoseKnown) {
  for (const ImpoRow& r : impo) {
    SCOPED_TRACE(int(r.slot));
    // L and T cover nearly all rows; S stands only in slot 7 and A only in slot 76.
    EXPECT_NE(std::strchr("LTSA", r.periodicity), nullptr);
    // An upper limit, not a list: the rows hold kinds 0, 1 and 3.
    EXPECT_LE(harness::by_value(r.kind), 3);
  }
}

}  // namespace
