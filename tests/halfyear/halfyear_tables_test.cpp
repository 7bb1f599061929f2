// The half-year tables: the row counts of each form, the import's targets,
// and the rows the other parts of the program rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "statements/interim/halfyear.h"
#include "statements/interim/halfyear_tables.h"

using namespace interim;

namespace {

// Looks a row up by form number (10, 20, 30) and its number within the form, not by position in
// the table. The pointer leads into the edition's own table; nullptr means no such row, so callers
// assert before reading it.
const InterimRow* find_row(const InterimEdition& e, uint8_t form, unsigned row) {
  for (size_t i = 0; i < e.rows.count; ++i)
    if (e.rows.rows[i].form == form && e.rows.rows[i].row == row) return &e.rows.rows[i];
  return nullptr;
}

// Writes the column kinds as one digit each, so that a mismatch prints as "1212" rather than as
// raw bytes. This holds for kinds 0 to 9.
std::string kinds(const InterimRow& r) {
  std::string k;
  for (uint8_t c : r.kinds) k += static_cast<char>('0' + c);
  return k;
}

struct CountsCase {
  const InterimEdition* edition;
  uint16_t npz[3];
  uint32_t RCSB;
};

TEST(HalfYearTables, RowCountsPerFormAndRecordSize) {
  // The record size doesn't follow from the row count: the micro edition has 51 + 9 + 228 = 288
  // rows against 317, yet the longer record. The programs' .BIL files have these same lengths.
  const CountsCase cases[] = {{&kFssh2025, {51, 84, 182}, 8688}, {&kFsmh2025, {51, 9, 228}, 9824}};
  for (const CountsCase& c : cases) {
    SCOPED_TRACE(c.edition->program);
    InterimState s(*c.edition);
    EXPECT_EQ(s.npz[0], c.npz[0]);
    EXPECT_EQ(s.npz[1], c.npz[1]);
    EXPECT_EQ(s.npz[2], c.npz[2]);
    EXPECT_EQ(c.edition->RCSB(), c.RCSB);
  }
}

TEST(HalfYearTables, RowsAreInFormOrderNumberedFromOneWithinTheRecord) {
  for (const InterimEdition* e : {&kFssh2025, &kFsmh2025}) {
    SCOPED_TRACE(e->program);
    InterimState s(*e);
    for (int f = 0; f < 3; ++f)
      for (unsigned k = 0; k < s.npz[f]; ++k) {
        // The index k counts from 0, while rows and slots count from 1.
        const InterimRow& r = s.row(f, k);
        EXPECT_EQ(r.form, kFormNumber[f]);
        EXPECT_EQ(r.row, k + 1u);
        EXPECT_EQ(r.slot, r.row);
        // Slots count from 1, so the last permitted slot equals the layout's count; a higher one
        // would lie outside the form's part of the record.
        EXPECT_LE(r.slot, e->layout->slots[f]);
      }
  }
}

TEST(HalfYearTables, EveryImportTargetIsARowWithACell) {
  for (const InterimEdition* e : {&kFssh2025, &kFsmh2025}) {
    SCOPED_TRACE(e->program);
    // Each edition is checked against its own import table, chosen by its micro flag, because the
    // same row number means different things in the two editions.
    for (const CntEntry& k : halfyear_cnt(e->micro)) {
      SCOPED_TRACE(std::string(k.digits) + " -> F" + std::to_string(k.form) + " row " + std::to_string(k.slot));
      const InterimRow* r = find_row(*e, k.form, k.slot);
      // A fatal check, since the next line reads through r. It ends the whole test at the first
      // entry without a row; the traces name that entry.
      ASSERT_NE(r, nullptr);
      EXPECT_NE(r->kinds[0], kNoCell);
      EXPECT_NE(k.kind, 0);
    }
  }
  // The sizes are pinned because an entry lost or added by mistake can still point at a valid row
  // and pass the loop above.
  EXPECT_EQ(halfyear_cnt(false).size(), 512u);  // 4091 not among the trade receivables (row 57); 462 and 4661 in row 141 too; the loans by their captions, the others among the other loans (a bank in credit too); F10 every balance
  EXPECT_EQ(halfyear_cnt(true).size(), 525u);  // 711 and 712 leave other revenues; the detail takes what F20 takes; every loan a row; 471 and 463 in their own rows
}

TEST(HalfYearTables, RowsTheOtherPartsNameByCode) {
  struct Case {
    const InterimEdition* e;
    uint8_t form;
    // The row is the position in the record, the code is what the declaration prints. They part
    // where rows are inserted: F10 row 6 has code 301, F30 row 160 has code 141.
    unsigned row, code;
    // One digit per column. In "1212" for micro row 144 the 1s are amounts given and the 2s are
    // shares the totals compute, as 600 giving 60 in the totals test.
    const char* kinds;
  };
  const Case cases[] = {
      {&kFssh2025, 10, 6, 301, "1100"},  {&kFssh2025, 10, 7, 302, "1100"},  {&kFssh2025, 20, 83, 69, "2200"},
      {&kFssh2025, 30, 20, 19, "1100"},  {&kFssh2025, 30, 160, 141, "2020"}, {&kFssh2025, 30, 4, 4, "2220"},
      {&kFsmh2025, 10, 6, 301, "1100"},  {&kFsmh2025, 20, 9, 9, "2200"},    {&kFsmh2025, 30, 142, 137, "2020"},
      {&kFsmh2025, 30, 144, 139, "1212"}, {&kFsmh2025, 30, 228, 223, "2200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.e->program) + " F" + std::to_string(c.form) + " row " + std::to_string(c.row));
    const InterimRow* r = find_row(*c.e, c.form, c.row);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code, c.code);
    EXPECT_EQ(kinds(*r), c.kinds);
  }
}

TEST(HalfYearTables, NegativeGoodwillAndInvestmentSubsidiesAsTheirCaptionsSay) {
  bool goodwill = false, subsidies = false;
  for (const CntEntry& k : halfyear_cnt(false)) {
    // Slot numbers repeat in every form, so rows 14 and 15 mean these captions in F20 alone.
    if (k.form != 20) continue;
    if (k.account == 7815 && k.slot == 14) goodwill = true;
    if (k.account == 7584 && k.slot == 15) subsidies = true;
    // Finding the right entries isn't enough: an account listed under both rows would still set
    // its flag, so the swapped pairs are ruled out too.
    EXPECT_FALSE(k.account == 7584 && k.slot == 14);
    EXPECT_FALSE(k.account == 7815 && k.slot == 15);
    // 709 and 609 are deducted by the totals only.
    if (k.slot == 5 || k.slot == 23) {
      // The totals subtract these rows themselves, 1000 less 100 giving 900, so the import must
      // bring them in as positive amounts.
      EXPECT_GT(k.kind, 0);
    }
  }
  EXPECT_TRUE(goodwill);
  EXPECT_TRUE(subsidies);
}

TEST(HalfYearTables, AnAccountFeedsEveryEntryItsSymbolBeginsWith) {
  unsigned n401 = 0, n431 = 0;
  for (const CntEntry& k : halfyear_cnt(false)) {
    // Symbols are passed as nine characters padded with blanks. Account 401 is counted in F10
    // alone, 431 over all the forms.
    if (k.form == 10 && k.matches("40101    ")) ++n401;
    if (k.matches("4311     ")) ++n431;
    // 4091 shares only the digits 40 with 401, so a comparison shorter than the entry's whole
    // symbol would show here.
    EXPECT_FALSE(k.account == 401 && k.matches("4091     "));
  }
  EXPECT_EQ(n401, 2u);  // F10 rows 5 (+D) and 15 (+C)
  EXPECT_EQ(n431, 6u);  // the six entries of 431
}

}  // namespace

namespace {

// The half-year trade-register rule, county by county.
TEST(HalfYearRegister, RuleCases) {
  struct Case {
    const char* typed;
    uint8_t county;
    RegisterVerdict want;
    // With nullptr the text isn't compared, only the verdict.
    const char* message;
  };
  // The older form carries the county, so J40 is refused for county 12; the newer one has none and
  // passes there. Both take a year from 1990 on, as the cases of 1990 and 1989 show.
  const Case cases[] = {
      {"J40/1234/2005", 40, RegisterVerdict::accepted, nullptr},
      {"c40/12/1990", 40, RegisterVerdict::accepted, nullptr},
      {"", 40, RegisterVerdict::accepted, nullptr},
      {" J40/1/2005", 40, RegisterVerdict::beep, nullptr},
      {"J40/0/2010", 40, RegisterVerdict::message, "Lipseste numarul de inregistrare."},
      {"J40/123 2010", 40, RegisterVerdict::message, "Lipseste / dupa numar de inregistrare."},
      {"J40/123/15", 40, RegisterVerdict::message, "Pune anul din 4 cifre."},
      {"J40/123/2010", 12, RegisterVerdict::message, "Sa incepi cu J12/ sau C12/"},
      {"X40/123/2010", 40, RegisterVerdict::message, "Sa incepi cu J40/ sau C40/"},
      {"J40/123/20A0", 40, RegisterVerdict::beep, nullptr},
      // The register's newer form: the letter and 13 digits from the year.
      {"J2010000123456", 40, RegisterVerdict::accepted, nullptr},
      {"J2019001234120", 12, RegisterVerdict::accepted, nullptr},
      {"J1989001234120", 12, RegisterVerdict::message, "Pune anul din 4 cifre."},
      {"J2019000000000", 12, RegisterVerdict::message, "Lipseste numarul de inregistrare."},
      {"J12/99999/2019", 12, RegisterVerdict::accepted, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char out[18];
    std::string message;
    EXPECT_EQ(halfyear_register_rule(c.typed, c.county, out, message), c.want);
    if (c.message) {
      EXPECT_EQ(message, c.message);
    }
  }
  char out[18];
  std::string message;
  ASSERT_EQ(halfyear_register_rule("c40/12/1990", 40, out, message), RegisterVerdict::accepted);
  // The result is upper-cased and padded with blanks to the field's 18 characters, 11 and 7 here.
  // The length is given because no terminator is relied on.
  EXPECT_EQ(std::string(out, 18), "C40/12/1990       ");
}

}  // namespace
