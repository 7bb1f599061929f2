// The budget obligations of the D100.
#include <gtest/gtest.h>

#include <cstring>

#include "records/obligations.h"

namespace {

TEST(Obligations, RowsByTheirSlot) {
  struct Case {
    int slot;
    int kind;
    int code;
    char periodicity;
    int flag;
    const char* name_start;
  };
  const Case cases[] = {
      {1, 1, 102, 'T', 1, "Plati anticipate in contul impozitului"},
      {6, 1, 121, 'T', 1, "Impozit pe veniturile microintreprinderilor"},
      {16, 3, 620, 'L', 0, "Impozit pe veniturile din transferul proprietatilor"},
      {24, 0, 633, 'L', 1, "Impozit pe ven.din redevente"},
      {41, 3, 234, 'L', 0, "Accize pt.pacura"},
      {50, 0, 633, 'L', 1, "Impozit pe ven.din redevente"},
      {66, 3, 252, 'L', 0, "Accize pentru bauturile fermentate"},
      {76, 0, 631, 'A', 1, "Impozit pe veniturile din dividende obtinute"},
      {77, 0, 628, 'L', 1, "Impozit pe veniturile din cedarea folosintei bunurilor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const ImpoRow& r = impo[c.slot - 1];
    EXPECT_EQ(r.slot, c.slot);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.periodicity, c.periodicity);
    EXPECT_EQ(r.flag, c.flag);
    EXPECT_EQ(std::strncmp(r.name, c.name_start, std::strlen(c.name_start)), 0) << r.name;
  }
}

TEST(Obligations, TheDoubledPercentOfSlot66StaysAsStored) {
  EXPECT_NE(std::strstr(impo[65].name, "(100%%)..."), nullptr);
}

TEST(Obligations, Code633StandsInSlots24And50Only) {
  int seen = 0;
  for (const ImpoRow& r : impo) {
    if (r.code == 633) {
      EXPECT_TRUE(r.slot == 24 || r.slot == 50) << int(r.slot);
      ++seen;
    }
  }
  EXPECT_EQ(seen, 2);
}

TEST(Obligations, PeriodicitiesAndKindsAreThoseKnown) {
  for (const ImpoRow& r : impo) {
    SCOPED_TRACE(int(r.slot));
    EXPECT_NE(std::strchr("LTSA", r.periodicity), nullptr);
    EXPECT_LE(r.kind, 3);
  }
}

}  // namespace
