// The six editions' record layouts and form-row tables against the forms'
// own figures: record lengths, bases, slot counts, rows per form, and the
// slot-to-printed-row maps written out in the forms' runs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "statements/annual/edition.h"

using namespace annual;

namespace {

// Expected figures of one edition, held as literals so that the layout and row-table code is
// checked against numbers it did not compute. Each array is indexed by form, F10 first; base and
// preparer_fiscal_code are byte offsets from the start of the record.
struct LayoutCase {
  const AnnualEdition* edition;
  uint16_t slots[4];
  uint32_t base[4];
  uint32_t preparer_fiscal_code;
  uint32_t size;
  uint16_t rows[4];  // TEXTE rows per form, headings included
};

// The offsets follow from the slot counts, with 8-byte cells: a slot takes 16 bytes in F10 and
// F20, 32 in F30 and 40 in F40. For the first entry 707 + 104 x 16 = 2371, + 84 x 16 = 3715, + 195
// x 32 = 9955, + 53 x 40 = 12075, and 13 more bytes end the record at 12088. A slot added to a
// form moves each later offset: F20's 85 slots in 2024 put F30 at 3731 instead of 3715.
const LayoutCase kLayouts[] = {
    {&kFsgy2025, {104, 84, 195, 53}, {707, 2371, 3715, 9955}, 12075, 12088, {120, 84, 195, 59}},
    {&kFsgy2024, {104, 85, 195, 53}, {707, 2371, 3731, 9971}, 12091, 12104, {120, 85, 195, 59}},
    {&kFssy2025, {51, 84, 195, 53}, {707, 1523, 2867, 9107}, 11227, 11240, {54, 84, 195, 59}},
    {&kFssy2024, {51, 85, 195, 53}, {707, 1523, 2883, 9123}, 11243, 11256, {54, 85, 195, 59}},
    {&kFsmy2025, {51, 13, 266, 53}, {707, 1523, 1731, 10243}, 12363, 12376, {54, 13, 266, 59}},
    {&kFsmy2024, {51, 14, 267, 53}, {707, 1523, 1747, 10291}, 12411, 12424, {54, 14, 267, 59}},
};

TEST(AnnualEditions, LayoutsAndRowCountsAreThoseOfTheForms) {
  // Rows of the whole table, in the order of kLayouts: 120 + 84 + 195 + 59 = 458 for the first.
  // The loop runs over kLayouts and indexes this array, so an edition added there needs its total
  // here too.
  const size_t entries[6] = {458, 459, 392, 393, 392, 394};
  for (size_t i = 0; i < std::size(kLayouts); ++i) {
    const LayoutCase& c = kLayouts[i];
    SCOPED_TRACE(c.edition->program);
    const BalanceSheetLayout& l = *c.edition->layout;
    for (int f = 0; f < kForms; ++f) {
      EXPECT_EQ(l.slots[f], c.slots[f]) << "form " << f;
      EXPECT_EQ(l.base(f), c.base[f]) << "form " << f;
      // Rows exceed slots by the form's headings: 120 against 104 leaves 16 in the large F10, 59
      // against 53 leaves 6 in F40, and F20 and F30 have none.
      EXPECT_EQ(c.edition->rows().npz[f], c.rows[f]) << "form " << f;
    }
    EXPECT_EQ(l.preparer_fiscal_code(), c.preparer_fiscal_code);
    EXPECT_EQ(c.edition->RCSB(), c.size);
    EXPECT_EQ(c.edition->rows().rows.size(), entries[i]);
  }
}

TEST(AnnualEditions, EverySlotBelongsToExactlyOneRowInFormOrder) {
  for (const AnnualEdition* e : kAnnualEditions) {
    SCOPED_TRACE(e->program);
    const FormRowTable& t = e->rows();
    int last_form = 0;
    // A multiset keeps a slot that two rows claim. With a plain set, slots 1, 2, 2, 3 of a
    // three-slot form would shrink to the right count and pass.
    std::vector<std::multiset<unsigned>> seen(kForms);
    for (const FormRow& r : t.rows) {
      // The rows of a form must stand together, forms ascending, because the table gives one
      // starting index per form.
      ASSERT_GE(r.form, last_form);
      last_form = r.form;
      // Form numbers 10 to 40 become the indexes 0 to 3 used by the layout arrays.
      int f = r.form / 10 - 1;
      // Slot 0 marks a heading. It has no cells in the record, so it must carry neither a printed
      // row nor a flag, and it stays out of the slot count.
      if (r.slot == 0) {
        EXPECT_EQ(r.row, 0);
        for (uint8_t flag : r.flags) EXPECT_EQ(flag, 0);
        continue;
      }
      seen[f].insert(r.slot);
      bool any = false;
      for (int c = 0; c < 5; ++c) {
        if (r.flags[c]) any = true;
        // A row has five flags whatever its form, and those past the form's own columns must be 0.
        if (c >= static_cast<int>(kFormColumns[f])) {
          EXPECT_EQ(r.flags[c], 0) << "slot " << r.slot;
        }
      }
      EXPECT_TRUE(any) << "slot " << r.slot;
      EXPECT_FALSE(r.label.empty()) << "slot " << r.slot;
    }
    for (int f = 0; f < kForms; ++f) {
      ASSERT_EQ(seen[f].size(), e->layout->slots[f]) << "form " << f;
      unsigned expect = 1;
      // The multiset iterates in ascending order, so a complete form reads 1, 2, 3 and on. Given
      // the right count, a duplicate always leaves a gap: 1, 2, 2 fails where 3 is expected.
      for (unsigned s : seen[f]) EXPECT_EQ(s, expect++) << "form " << f;
    }
  }
}

// "first-last = row" runs of one form; slots not named print as their own number.
struct MapCase {
  const AnnualEdition* edition;
  int form;
  // Slot ranges include both ends, and the number is the printed row of the first slot, counting
  // up from there: {{19, 34}, 18} prints slot 19 as row 18 and slot 34 as row 33.
  std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>> runs;
};

std::vector<MapCase> map_cases() {
  // Rows numbered from 301 up sit between the ordinary ones, and the ordinary count resumes after
  // them where it stopped: slot 17 prints 17, slot 18 prints 301, slot 19 prints 18.
  auto large_small_f30 = std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>>{
      {{18, 18}, 301},   {{19, 34}, 18},    {{35, 36}, 316},   {{37, 40}, 34},    {{41, 41}, 302},
      {{42, 42}, 38},    {{43, 43}, 318},   {{44, 50}, 39},    {{51, 51}, 319},   {{52, 52}, 46},
      {{53, 54}, 303},   {{55, 55}, 47},    {{56, 57}, 305},   {{58, 62}, 48},    {{63, 63}, 307},
      {{64, 69}, 53},    {{70, 70}, 308},   {{71, 88}, 59},    {{89, 89}, 313},   {{90, 95}, 77},
      {{96, 96}, 320},   {{97, 121}, 83},   {{122, 122}, 321}, {{123, 124}, 108}, {{125, 125}, 309},
      {{126, 134}, 110}, {{135, 135}, 310}, {{136, 145}, 119}, {{146, 146}, 311}, {{147, 147}, 314},
      {{148, 184}, 129}, {{185, 185}, 312}, {{186, 186}, 315}, {{187, 191}, 166}, {{192, 195}, 322}};
  // Slots 6 to 19 print as their own number and need no run. Rows 5 and 38 belong to no slot: slot
  // 5 prints 4 and slot 6 prints 6, slot 50 prints 37 and slot 51 prints 39.
  auto f20_2025 = std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>>{
      {{2, 2}, 301},   {{3, 5}, 2},   {{20, 21}, 302}, {{22, 27}, 20},  {{28, 28}, 306}, {{29, 36}, 26},
      {{37, 46}, 307}, {{47, 50}, 34}, {{51, 78}, 39}, {{79, 80}, 304}, {{81, 84}, 67}};
  // Slot 3, printed 318, is extra against 2025, so the rows after it lie one slot higher. Rows 6
  // to 19, unnamed in the 2025 list, therefore need the run {7, 20} here.
  auto f20_2024 = std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>>{
      {{2, 2}, 301},   {{3, 3}, 318},   {{4, 6}, 2},     {{7, 20}, 6},   {{21, 22}, 302}, {{23, 28}, 20},
      {{29, 29}, 306}, {{30, 37}, 26},  {{38, 47}, 307}, {{48, 51}, 34}, {{52, 79}, 39},  {{80, 81}, 304},
      {{82, 85}, 67}};
  auto micro_f30_2025 = std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>>{
      {{18, 18}, 301},   {{19, 34}, 18},    {{35, 36}, 316},   {{37, 40}, 34},    {{41, 41}, 302},
      {{42, 42}, 38},    {{43, 43}, 318},   {{44, 50}, 39},    {{51, 51}, 319},   {{52, 58}, 46},
      {{59, 59}, 303},   {{60, 81}, 53},    {{82, 82}, 305},   {{83, 88}, 75},    {{89, 89}, 320},
      {{90, 114}, 81},   {{115, 115}, 321}, {{116, 134}, 106}, {{135, 135}, 306}, {{136, 172}, 125},
      {{173, 173}, 304}, {{174, 174}, 307}, {{175, 180}, 162}, {{181, 181}, 325}, {{182, 184}, 168},
      {{185, 198}, 172}, {{199, 200}, 326}, {{201, 206}, 186}, {{207, 207}, 330}, {{208, 214}, 192},
      {{215, 224}, 331}, {{225, 228}, 199}, {{229, 231}, 322}, {{232, 232}, 203}, {{233, 260}, 205},
      {{261, 262}, 328}, {{263, 263}, 341}, {{264, 266}, 234}};
  // The same as 2025 up to slot 181. Slot 182, printed 342, is extra and moves the rest up by one:
  // row 168 is slot 183 here and slot 182 in 2025.
  auto micro_f30_2024 = std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>>{
      {{18, 18}, 301},   {{19, 34}, 18},    {{35, 36}, 316},   {{37, 40}, 34},    {{41, 41}, 302},
      {{42, 42}, 38},    {{43, 43}, 318},   {{44, 50}, 39},    {{51, 51}, 319},   {{52, 58}, 46},
      {{59, 59}, 303},   {{60, 81}, 53},    {{82, 82}, 305},   {{83, 88}, 75},    {{89, 89}, 320},
      {{90, 114}, 81},   {{115, 115}, 321}, {{116, 134}, 106}, {{135, 135}, 306}, {{136, 172}, 125},
      {{173, 173}, 304}, {{174, 174}, 307}, {{175, 180}, 162}, {{181, 181}, 325}, {{182, 182}, 342},
      {{183, 185}, 168}, {{186, 199}, 172}, {{200, 201}, 326}, {{202, 207}, 186}, {{208, 208}, 330},
      {{209, 215}, 192}, {{216, 225}, 331}, {{226, 229}, 199}, {{230, 232}, 322}, {{233, 233}, 203},
      {{234, 261}, 205}, {{262, 263}, 328}, {{264, 264}, 341}, {{265, 267}, 234}};
  auto large_f10 = std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>>{{{36, 36}, 301}, {{37, 104}, 36}};
  // Two rows, 301 and 302, come in after slot 5, so the ordinary numbers fall two behind and slot
  // 51 prints 49.
  auto short_f10 = std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>>{{{6, 7}, 301}, {{8, 51}, 6}};
  // The empty run lists of F40 are expectations too: all 53 of its slots print as their own
  // number.
  return {
      {&kFsgy2025, F10, large_f10},
      {&kFsgy2024, F10, large_f10},
      {&kFssy2025, F10, short_f10},
      {&kFssy2024, F10, short_f10},
      {&kFsmy2025, F10, short_f10},
      {&kFsmy2024, F10, short_f10},
      {&kFsgy2025, F20, f20_2025},
      {&kFssy2025, F20, f20_2025},
      {&kFsgy2024, F20, f20_2024},
      {&kFssy2024, F20, f20_2024},
      {&kFsmy2025, F20, {{{2, 2}, 301}, {{3, 7}, 2}, {{8, 9}, 302}, {{10, 10}, 7}, {{11, 11}, 304}, {{12, 13}, 8}}},
      {&kFsmy2024,
       F20,
       {{{2, 2}, 301}, {{3, 3}, 305}, {{4, 8}, 2}, {{9, 10}, 302}, {{11, 11}, 7}, {{12, 12}, 304}, {{13, 14}, 8}}},
      {&kFsgy2025, F30, large_small_f30},
      {&kFsgy2024, F30, large_small_f30},
      {&kFssy2025, F30, large_small_f30},
      {&kFssy2024, F30, large_small_f30},
      {&kFsmy2025, F30, micro_f30_2025},
      {&kFsmy2024, F30, micro_f30_2024},
      {&kFsgy2025, F40, {}},
      {&kFsmy2024, F40, {}},
  };
}

TEST(AnnualEditions, SlotsPrintAsTheFormsNumberThem) {
  for (const MapCase& c : map_cases()) {
    SCOPED_TRACE(std::string(c.edition->program) + " F" + std::to_string(kFormNumber[c.form]));
    const FormRowTable& t = c.edition->rows();
    for (unsigned slot = 1; slot <= c.edition->layout->slots[c.form]; ++slot) {
      // The slot's own number stands unless a run covers it: in the large F30, slot 40 falls in
      // {37, 40} and gives 34 + (40 - 37) = 37. The runs of a form do not overlap, so their order
      // does not matter.
      unsigned want = slot;
      for (const auto& [range, row] : c.runs)
        if (slot >= range.first && slot <= range.second) want = row + (slot - range.first);
      EXPECT_EQ(t.printed_row(c.form, slot), want) << "slot " << slot;
    }
  }
}

// Flags by slot, a few of every pattern the forms name.
TEST(AnnualEditions, ColumnFlagsFollowTheForms) {
  // The form is an index such as F10, and flags holds one digit per column, always five. Some
  // pairs follow one printed row across years: F20 slot 56 in 2025 and slot 57 in 2024 are both
  // row 44.
  struct Case {
    const AnnualEdition* edition;
    int form;
    unsigned slot;
    const char* flags;
  } cases[] = {
      {&kFsgy2025, F10, 1, "11000"},  {&kFsgy2025, F10, 7, "22000"},  {&kFsgy2025, F10, 104, "22000"},
      {&kFssy2025, F10, 8, "22000"},  {&kFssy2025, F10, 43, "11000"}, {&kFsmy2025, F10, 51, "22000"},
      {&kFsgy2025, F20, 56, "22000"}, {&kFsgy2024, F20, 57, "22000"}, {&kFsgy2024, F20, 3, "11000"},
      {&kFsmy2025, F20, 12, "22000"}, {&kFsmy2024, F20, 14, "22000"}, {&kFsmy2024, F20, 12, "11000"},
      {&kFssy2025, F30, 4, "22200"},  {&kFssy2025, F30, 6, "21100"},  {&kFssy2025, F30, 18, "21100"},
      {&kFssy2025, F30, 40, "10000"}, {&kFssy2025, F30, 160, "20200"}, {&kFssy2025, F30, 161, "22220"},
      {&kFssy2025, F30, 171, "12120"}, {&kFsmy2025, F30, 18, "21000"}, {&kFsmy2025, F30, 149, "22220"},
      {&kFsmy2025, F30, 266, "22000"}, {&kFsmy2024, F30, 267, "22000"}, {&kFsmy2024, F30, 182, "11000"},
      {&kFsmy2024, F30, 180, "22000"}, {&kFsgy2025, F40, 7, "22202"},  {&kFsgy2025, F40, 9, "11112"},
      {&kFsgy2025, F40, 20, "22222"}, {&kFsgy2025, F40, 21, "11120"}, {&kFsgy2025, F40, 53, "22220"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edition->program) + " form " + std::to_string(c.form) + " slot " +
                 std::to_string(c.slot));
    const FormRow* r = c.edition->rows().row_of_slot(c.form, c.slot);
    // This must come before r is read. A failure ends the whole test, so the cases after it do not
    // run.
    ASSERT_NE(r, nullptr);
    std::string got;
    for (uint8_t f : r->flags) got += static_cast<char>('0' + f);
    EXPECT_EQ(got, c.flags);
  }
}

TEST(AnnualEditions, HeadingsStandWhereTheFormsPutThem) {
  const FormRowTable& t = kFsgy2025.rows();
  // The balance sheet opens with two headings before slot 1.
  EXPECT_EQ(t.rows[0].slot, 0);
  EXPECT_EQ(t.rows[1].slot, 0);
  EXPECT_EQ(t.rows[2].slot, 1);
  // The starting index counts through the rows of all forms together, headings included, so F20
  // starts right after F10's 120 rows.
  EXPECT_EQ(t.first[F20], 120);
  // F20 has no headings and starts with a slot, while F40 opens with a heading.
  EXPECT_EQ(t.rows[t.first[F20]].slot, 1);
  EXPECT_EQ(t.rows[t.first[F40]].slot, 0);
}

TEST(AnnualEditions, PlainLabelDropsTheDiacritics) {
  // The first ten bytes are upper and lower case pairs of the Romanian letters in Windows-1250,
  // one byte each, and come out as plain ASCII. A question mark becomes a blank, and other ASCII
  // such as x is kept.
  EXPECT_EQ(plain_label("\xC3\xE3\xC2\xE2\xCE\xEE\xAA\xBA\xDE\xFE?x"), "AaAaIiSsTt x");
}

TEST(BalanceSheetRecord, CellsLieWhereTheLayoutSays) {
  BalanceSheetRecord r(kLayoutSmall2025);
  r.make_blank();
  // Slots and columns count from 1, so slot 2, column 3 lies one 32-byte slot and two 8-byte cells
  // past F30's base of 2867.
  r.set(F30, 2, 3, 1234.0);
  double v;
  // The cell is at byte 2915, which is not a multiple of 8, so it is copied out instead of being
  // read through a double pointer.
  std::memcpy(&v, r.data() + 2867 + 32 + 16, 8);
  EXPECT_EQ(v, 1234.0);
  EXPECT_EQ(r.data()[13], ' ');
  // The last byte of the 11240-byte record; text areas are filled with blanks to the very end.
  EXPECT_EQ(r.data()[11239], ' ');
  // The last cell of the last form, ending just before the preparer's fiscal code at 11227.
  // Blanking must leave numeric cells at zero, not filled with spaces.
  EXPECT_EQ(r.get(F40, 53, 5), 0.0);
}

}  // namespace

namespace {

// A row without a caption is labelled "rd. " and its printed row, padded to two digits. It is the
// printed row and not the slot that counts: slot 36 of the large F10 reads "rd. 301".
TEST(AnnualEditions, LabelsAreTheFormsCaptionsOrThePrintedRow) {
  struct Case {
    const AnnualEdition* edition;
    int form;
    unsigned slot;
    const char* label;
  } cases[] = {
      {&kFsgy2025, F20, 1, "1.Cifra de afaceri neta(rd.2+3-4+6)"},
      {&kFssy2025, F20, 1, "1.Cifra de afaceri neta(rd.2+3-4+6)"},
      {&kFssy2025, F10, 1, "I.IMOBILIZARI NECORPORALE"},
      {&kFsmy2025, F10, 6, "II.1.6a.CREANTE (301)"},
      {&kFsgy2025, F10, 1, "rd. 01"},
      {&kFsgy2025, F10, 36, "rd. 301"},
      {&kFsgy2025, F40, 8, "rd. 08"},
      {&kFssy2025, F30, 52, "Avansuri acordate pentru imobilizari necorporale(ct.4094)"},
      {&kFsgy2024, F20, 3, "-din care, cifra de afaceri neta realizata din operatiuni desfasurate pe teritoriul national"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edition->program) + " slot " + std::to_string(c.slot));
    const FormRow* r = c.edition->rows().row_of_slot(c.form, c.slot);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->label, c.label);
  }
}

}  // namespace
