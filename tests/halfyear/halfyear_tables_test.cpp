// The half-year tables: the row counts of each form, the import's targets,
// and the rows the other parts of the program rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "statements/interim/halfyear_record.h"

using namespace interim;

namespace {

const HalfYearRow* find_row(const HalfYearEdition& e, uint8_t form, unsigned row) {
  for (uint16_t i = 0; i < e.texte_rows; ++i)
    if (e.texte[i].form == form && e.texte[i].row == row) return &e.texte[i];
  return nullptr;
}

struct CountsCase {
  const HalfYearEdition* edition;
  uint16_t npz[3];
};

TEST(HalfYearTables, RowCountsPerForm) {
  const CountsCase cases[] = {{&kFssh2025, {51, 84, 182}}, {&kFsmh2025, {51, 9, 228}}};
  for (const CountsCase& c : cases) {
    SCOPED_TRACE(c.edition->program);
    RowCounts n = count_rows(*c.edition);
    EXPECT_EQ(n.npz[0], c.npz[0]);
    EXPECT_EQ(n.npz[1], c.npz[1]);
    EXPECT_EQ(n.npz[2], c.npz[2]);
    EXPECT_EQ(n.first(1), 51);
    EXPECT_EQ(n.first(2), 51 + c.npz[1]);
  }
}

TEST(HalfYearTables, RowsAreInFormOrderAndNumberedFromOne) {
  for (const HalfYearEdition* e : {&kFssh2025, &kFsmh2025}) {
    SCOPED_TRACE(e->program);
    RowCounts n = count_rows(*e);
    for (int f = 0; f < 3; ++f)
      for (uint16_t k = 0; k < n.npz[f]; ++k) {
        const HalfYearRow& r = e->texte[n.first(f) + k];
        EXPECT_EQ(r.form, kHalfYearFormNumber[f]);
        EXPECT_EQ(r.row, k + 1u);
        EXPECT_LE(r.row, e->rows[f]);  // within the record's area
      }
  }
}

TEST(HalfYearTables, EveryImportTargetIsARowWithACell) {
  for (const HalfYearEdition* e : {&kFssh2025, &kFsmh2025}) {
    SCOPED_TRACE(e->program);
    for (const HalfYearCnt* k = e->cnt; k->digits[0]; ++k) {
      SCOPED_TRACE(std::string(k->digits) + " -> F" + std::to_string(k->form) + " row " + std::to_string(k->row));
      const HalfYearRow* r = find_row(*e, k->form, k->row);
      ASSERT_NE(r, nullptr);
      EXPECT_NE(r->kind(0), kNoCell);
      EXPECT_NE(k->kind, 0);
    }
  }
}

TEST(HalfYearTables, MappingSizes) {
  auto count = [](const HalfYearCnt* k) {
    unsigned n = 0;
    for (; k->digits[0]; ++n) ++k;
    return n;
  };
  EXPECT_EQ(count(kFsshCnt), 471u);
  EXPECT_EQ(count(kFsmhCnt), 451u);
}

TEST(HalfYearTables, RowsTheOtherPartsNameByCode) {
  struct Case {
    const HalfYearEdition* e;
    uint8_t form;
    unsigned row, code;
    const char* kinds;
  };
  const Case cases[] = {
      {&kFssh2025, 10, 6, 301, "11000"},  {&kFssh2025, 10, 7, 302, "11000"}, {&kFssh2025, 20, 83, 69, "22000"},
      {&kFssh2025, 30, 20, 19, "11000"},  {&kFssh2025, 30, 160, 141, "20200"}, {&kFssh2025, 30, 4, 4, "22200"},
      {&kFsmh2025, 10, 6, 301, "11000"},  {&kFsmh2025, 20, 9, 9, "22000"},    {&kFsmh2025, 30, 142, 137, "20200"},
      {&kFsmh2025, 30, 144, 139, "12120"}, {&kFsmh2025, 30, 228, 223, "22000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.e->program) + " F" + std::to_string(c.form) + " row " + std::to_string(c.row));
    const HalfYearRow* r = find_row(*c.e, c.form, c.row);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code, c.code);
    EXPECT_STREQ(r->kinds, c.kinds);
  }
}

TEST(HalfYearTables, NegativeGoodwillAndInvestmentSubsidiesAsTheirCaptionsSay) {
  bool goodwill = false, subsidies = false;
  for (const HalfYearCnt* k = kFsshCnt; k->digits[0]; ++k) {
    if (k->form != 20) continue;
    if (std::strcmp(k->digits, "7815") == 0 && k->row == 14) goodwill = true;
    if (std::strcmp(k->digits, "7584") == 0 && k->row == 15) subsidies = true;
    EXPECT_FALSE(std::strcmp(k->digits, "7584") == 0 && k->row == 14);
    EXPECT_FALSE(std::strcmp(k->digits, "7815") == 0 && k->row == 15);
    // 709 and 609 are deducted by the totals only.
    if (k->row == 5 || k->row == 23) {
      EXPECT_GT(k->kind, 0);
    }
  }
  EXPECT_TRUE(goodwill);
  EXPECT_TRUE(subsidies);
}

TEST(HalfYearTables, AccountMatchingByLeadingDigits) {
  const HalfYearCnt k{"401", 2, 10, 15};
  EXPECT_TRUE(k.matches("401      "));
  EXPECT_TRUE(k.matches("4011     "));
  EXPECT_TRUE(k.matches("40101    "));
  EXPECT_FALSE(k.matches("4091     "));
  EXPECT_FALSE(k.matches("40       "));
}

TEST(HalfYearRecord, CellsLieWhereTheLayoutPutsThem) {
  HalfYearRecord r(kFssh2025);
  ASSERT_EQ(r.size(), 8688u);
  r.set(kF10, 1, 0, 1);
  r.set(kF20, 84, 1, 2);
  r.set(kF30, 182, 3, 3);
  double v;
  std::memcpy(&v, r.data() + 704, 8);
  EXPECT_EQ(v, 1);
  std::memcpy(&v, r.data() + 1520 + 83 * 16 + 8, 8);
  EXPECT_EQ(v, 2);
  std::memcpy(&v, r.data() + 2864 + 181 * 32 + 24, 8);
  EXPECT_EQ(v, 3);
  HalfYearRecord m(kFsmh2025);
  ASSERT_EQ(m.size(), 9824u);
  m.set(kF30, 253, 3, 4);
  std::memcpy(&v, m.data() + 9824 - 8, 8);
  EXPECT_EQ(v, 4);
}

}  // namespace
