// The form-row tables of the six editions, built once from the forms'
// slot-to-row runs, flag patterns and headings below.
#include "statements/annual/form_rows.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <utility>

#include "statements/annual/form_captions.h"

namespace annual {

namespace {

// Slots first..last print as rows row..row + (last - first).
struct SlotRun {
  // Slots count from 1 and both ends are included. {37, 104, 36} prints slot 37 as row 36 and slot
  // 104 as row 103, while a one-slot run such as {36, 36, 301} gives a single slot a number
  // outside the sequence.
  uint16_t first, last, row;
};
// A flag pattern ("11000") for slots first..last.
struct FlagRun {
  // One digit per flag, exactly five of them, since pattern() reads five characters without
  // checking the length.
  const char* pattern;
  uint16_t first, last;
};
// A heading line placed before a slot.
struct Heading {
  // Headings have to be listed in ascending slot order, because append_form passes over them once.
  // Several may name the same slot and then appear in the order given.
  uint16_t before_slot;
  const char* label;
};

// The initializer lists merely refer to arrays that live as long as the layout object they
// initialise. The layouts are therefore constants at namespace scope; a copy made from a
// shorter-lived layout would be left with dangling lists.
struct FormLayout {
  uint16_t slots;
  std::initializer_list<SlotRun> runs;  // slots not covered print as their own number
  const char* common;                   // flags of the slots no run names
  std::initializer_list<FlagRun> flags;
  std::initializer_list<Heading> headings;
};

// ---- F10 ----
const FormLayout kF10Large{
    104,
    {{36, 36, 301}, {37, 104, 36}},
    "11000",
    {{"22000", 7, 7},   {"22000", 17, 17}, {"22000", 24, 25}, {"22000", 30, 30},   {"22000", 37, 37},
     {"22000", 40, 40}, {"22000", 42, 43}, {"22000", 54, 56}, {"22000", 65, 65},   {"22000", 69, 70},
     {"22000", 73, 73}, {"22000", 76, 76}, {"22000", 80, 80}, {"22000", 86, 86},   {"22000", 92, 92},
     {"22000", 101, 101}, {"22000", 104, 104}},
    // The sections of the form; their captions are those the short form
    // gives its rows of the same name.
    {{1, "A.ACTIVE IMOBILIZATE"},
     {1, "I.IMOBILIZARI NECORPORALE"},
     {8, "II.IMOBILIZARI CORPORALE"},
     {18, "III.IMOBILIZARI FINANCIARE"},
     {26, "B.ACTIVE CIRCULANTE"},
     {26, "I.STOCURI"},
     {31, "II.CREANTE"},
     {38, "III.INVESTITII PE TERMEN SCURT"},
     {46, "D.DATORII:SUMELE CARE TREBUIE PLATITE INTR-O PERIOADA DE PANA LA UN AN"},
     {57, "G.DATORII:SUMELE CARE TREBUIE PLATITE INTR-O PERIOADA MAI MARE DE UN AN"},
     {66, "H.PROVIZIOANE"},
     {70, "I.VENITURI IN AVANS"},
     {81, "J.CAPITAL SI REZERVE"},
     {81, "I.CAPITAL"},
     {89, "IV.REZERVE"},
     {98, "VI.PROFITUL SAU PIERDEREA LA SFARSITUL PERIOADEI DE RAPORTARE"}},
};

// Serves both the small and the micro entities. Slots 1 to 5 keep their own number, 6 and 7 print
// as 301 and 302, and 8 to 51 continue as rows 6 to 49.
const FormLayout kF10Short{
    51,
    {{6, 7, 301}, {8, 51, 6}},
    "11000",
    {{"22000", 4, 4},
     {"22000", 8, 8},
     {"22000", 11, 12},
     {"22000", 16, 17},
     {"22000", 20, 21},
     {"22000", 24, 24},
     {"22000", 27, 27},
     {"22000", 31, 31},
     {"22000", 48, 48},
     {"22000", 51, 51}},
    {{1, "A.ACTIVE IMOBILIZATE"}, {5, "B.ACTIVE CIRCULANTE"}, {31, "J.CAPITAL SI REZERVE"}},
};

// ---- F20 (2025; the 2024 editions insert one row, see below) ----
const FormLayout kF20Full{
    84,
    {{2, 2, 301},
     {3, 5, 2},
     {20, 21, 302},
     {22, 27, 20},
     {28, 28, 306},
     {29, 36, 26},
     {37, 46, 307},
     {47, 50, 34},
     {51, 78, 39},
     {79, 80, 304},
     {81, 84, 67}},
    "11000",
    {{"22000", 1, 1},
     {"22000", 16, 16},
     {"22000", 24, 24},
     {"22000", 27, 27},
     {"22000", 31, 31},
     {"22000", 34, 34},
     {"22000", 51, 51},
     {"22000", 54, 56},
     {"22000", 64, 65},
     {"22000", 71, 77},
     {"22000", 83, 84}},
    {},
};

// Numbered for 2025: slots 3 to 7 print as rows 2 to 6, and slot 10 as row 7. For 2024, build()
// inserts row 305 as slot 3 and moves the later slots up by one, so row 7 is then found at slot
// 11.
const FormLayout kF20Micro{
    13,
    {{2, 2, 301}, {3, 7, 2}, {8, 9, 302}, {10, 10, 7}, {11, 11, 304}, {12, 13, 8}},
    "11000",
    {{"22000", 12, 13}},
    {},
};

// ---- F30 ----
const FormLayout kF30Full{
    195,
    {{18, 18, 301},   {19, 34, 18},   {35, 36, 316},   {37, 40, 34},    {41, 41, 302},   {42, 42, 38},
     {43, 43, 318},   {44, 50, 39},   {51, 51, 319},   {52, 52, 46},    {53, 54, 303},   {55, 55, 47},
     {56, 57, 305},   {58, 62, 48},   {63, 63, 307},   {64, 69, 53},    {70, 70, 308},   {71, 88, 59},
     {89, 89, 313},   {90, 95, 77},   {96, 96, 320},   {97, 121, 83},   {122, 122, 321}, {123, 124, 108},
     {125, 125, 309}, {126, 134, 110}, {135, 135, 310}, {136, 145, 119}, {146, 146, 311}, {147, 147, 314},
     {148, 184, 129}, {185, 185, 312}, {186, 186, 315}, {187, 191, 166}, {192, 195, 322}},
    "11000",
    {{"10000", 22, 41},   {"10000", 43, 43},   {"12120", 162, 171}, {"20200", 160, 160}, {"21100", 6, 8},
     {"21100", 10, 19},   {"22000", 42, 42},   {"22000", 44, 44},   {"22000", 47, 47},   {"22000", 58, 59},
     {"22000", 65, 65},   {"22000", 73, 73},   {"22000", 83, 83},   {"22000", 91, 91},   {"22000", 98, 98},
     {"22000", 101, 101}, {"22000", 106, 106}, {"22000", 109, 110}, {"22000", 113, 113}, {"22000", 117, 117},
     {"22000", 127, 127}, {"22000", 139, 139}, {"22200", 4, 5},     {"22200", 9, 9},     {"22220", 161, 161}},
    {},
};

// Also numbered for 2025. Slot 181 prints as row 325 and slot 182 as row 168; in the 2024 table
// slot 182 is the inserted row 342 and row 168 moves to slot 183. Changing the slots before that
// point means changing the insertion slot in build() as well.
const FormLayout kF30Micro{
    266,
    {{18, 18, 301},   {19, 34, 18},    {35, 36, 316},   {37, 40, 34},    {41, 41, 302},   {42, 42, 38},
     {43, 43, 318},   {44, 50, 39},    {51, 51, 319},   {52, 58, 46},    {59, 59, 303},   {60, 81, 53},
     {82, 82, 305},   {83, 88, 75},    {89, 89, 320},   {90, 114, 81},   {115, 115, 321}, {116, 134, 106},
     {135, 135, 306}, {136, 172, 125}, {173, 173, 304}, {174, 174, 307}, {175, 180, 162}, {181, 181, 325},
     {182, 184, 168}, {185, 198, 172}, {199, 200, 326}, {201, 206, 186}, {207, 207, 330}, {208, 214, 192},
     {215, 224, 331}, {225, 228, 199}, {229, 231, 322}, {232, 232, 203}, {233, 260, 205}, {261, 262, 328},
     {263, 263, 341}, {264, 266, 234}},
    "11000",
    {{"10000", 22, 41},   {"10000", 43, 43},   {"12120", 150, 159}, {"20200", 148, 148}, {"21000", 18, 19},
     {"21100", 6, 8},     {"21100", 10, 17},   {"22000", 42, 42},   {"22000", 44, 44},   {"22000", 47, 47},
     {"22000", 54, 55},   {"22000", 61, 61},   {"22000", 68, 68},   {"22000", 91, 91},   {"22000", 94, 94},
     {"22000", 99, 99},   {"22000", 102, 103}, {"22000", 106, 106}, {"22000", 110, 110}, {"22000", 119, 119},
     {"22000", 128, 128}, {"22000", 180, 180}, {"22000", 195, 195}, {"22000", 203, 203}, {"22000", 206, 206},
     {"22000", 210, 210}, {"22000", 213, 213}, {"22000", 233, 233}, {"22000", 236, 238}, {"22000", 246, 247},
     {"22000", 253, 259}, {"22000", 265, 266}, {"22200", 4, 5},     {"22200", 9, 9},     {"22220", 149, 149}},
    {},
};

// ---- F40, the same in every edition ----
const FormLayout kF40{
    53,
    {},
    "11120",
    {{"11102", 1, 6},
     {"11102", 8, 8},
     {"11102", 19, 19},
     {"11112", 9, 17},
     {"22202", 7, 7},
     {"22220", 26, 26},
     {"22220", 34, 35},
     {"22220", 40, 40},
     {"22220", 51, 51},
     {"22220", 53, 53},
     {"22222", 18, 18},
     {"22222", 20, 20}},
    // The form's three parts (gross values, depreciation, adjustments),
    // each for intangible and tangible assets; the form's captions for
    // them are not among the texts the program has (see the README).
    {{1, ""}, {8, ""}, {21, ""}, {27, ""}, {36, ""}, {41, ""}},
};

// Turns the digits into numbers, so "11102" becomes {1, 1, 1, 0, 2}. The string must have at least
// five characters.
std::array<uint8_t, 5> pattern(const char* p) {
  std::array<uint8_t, 5> f{};
  for (int i = 0; i < 5; ++i) f[i] = static_cast<uint8_t>(p[i] - '0');
  return f;
}

// A known caption wins; otherwise the label is the row number with at least two digits, such as
// "rd. 05" or "rd. 301". The largest 16-bit row needs nine characters, so the 16-byte buffer is
// enough.
std::string row_label(EntityClass entity, int form_number, uint16_t row) {
  if (const char* text = caption(entity, form_number, row)) return text;
  char fallback[16];
  std::snprintf(fallback, sizeof fallback, "rd. %02u", static_cast<unsigned>(row));
  return fallback;
}

// `form` is the zero-based form index, while the rows store the printed form number taken from
// kFormNumber. Rows are added behind what `out` already holds, so the order of the calls decides
// the order of the forms.
void append_form(std::vector<FormRow>& out, EntityClass entity, int form, const FormLayout& layout) {
  const uint8_t number = kFormNumber[form];
  // This iterator moves forward across the whole slot loop. A heading placed out of order would
  // stop it, and the headings behind that one would be lost too.
  auto heading = layout.headings.begin();
  for (uint16_t slot = 1; slot <= layout.slots; ++slot) {
    // Heading rows carry slot 0 and row 0. insert_row and the index in build() recognise them by
    // that zero slot.
    for (; heading != layout.headings.end() && heading->before_slot == slot; ++heading)
      out.push_back({number, 0, 0, {}, heading->label});
    // A slot outside the runs keeps its own number. The search does not stop at the first match,
    // so if runs overlapped the last one listed would win; the flag search below behaves the same
    // way.
    uint16_t row = slot;
    for (const SlotRun& r : layout.runs)
      if (slot >= r.first && slot <= r.last) row = static_cast<uint16_t>(r.row + (slot - r.first));
    const char* flags = layout.common;
    for (const FlagRun& f : layout.flags)
      if (slot >= f.first && slot <= f.last) flags = f.pattern;
    out.push_back({number, slot, row, pattern(flags), row_label(entity, number, row)});
  }
}

// The 2024 forms carry one more input row after `after_slot`, printed as
// `row`; every later slot of the form is one higher.
void insert_row(std::vector<FormRow>& rows, EntityClass entity, uint8_t form_number, uint16_t after_slot,
                uint16_t row) {
  // The table size means that no later slot has been found yet. If it stays so, the new row lands
  // at the end of the whole table, behind any other forms, so after_slot should lie before the
  // last slot of its form.
  size_t at = rows.size();
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows of other forms and headings are left alone; a heading has no slot number to move.
    if (rows[i].form != form_number || rows[i].slot == 0) continue;
    // The first later slot marks the insertion place, and from there on the slots of this form go
    // up by one. With after_slot 2 the old slot 3 becomes 4 and leaves 3 free for the new row.
    if (rows[i].slot > after_slot) {
      if (at == rows.size()) at = i;
      ++rows[i].slot;
    }
  }
  FormRow added{form_number, static_cast<uint16_t>(after_slot + 1), row, pattern("11000"),
                row_label(entity, form_number, row)};
  // The row goes directly before the old next slot, so a heading standing before that slot would
  // end up above the new row. Forms 20 and 30, where rows are inserted, have no headings.
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), added);
}

FormRowTable build(EntityClass entity, int year) {
  FormRowTable t;
  const bool micro = entity == EntityClass::micro;
  // The forms are appended in ascending order and each stays one contiguous block, which is what
  // first and npz below describe.
  append_form(t.rows, entity, F10, entity == EntityClass::large ? kF10Large : kF10Short);
  append_form(t.rows, entity, F20, micro ? kF20Micro : kF20Full);
  append_form(t.rows, entity, F30, micro ? kF30Micro : kF30Full);
  append_form(t.rows, entity, F40, kF40);
  // The insertions have to come before the index is built, because they change both slot numbers
  // and row positions.
  if (year <= 2024) {
    // Of which on the national territory: a row after the turnover's first
    // sub-row (and, in the micro form, after the informative data's).
    insert_row(t.rows, entity, 20, 2, micro ? 305 : 318);
    if (micro) insert_row(t.rows, entity, 30, 181, 342);
  }
  t.slot_index.assign(kForms, {});
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const FormRow& r = t.rows[i];
    // Form numbers 10, 20, 30 and 40 become the indexes 0 to 3.
    int form = r.form / 10 - 1;
    // npz counts headings as well as slot rows, and `first` is taken when the count is still zero.
    // A form that opens with a heading therefore starts at that heading.
    if (t.npz[form]++ == 0) t.first[form] = static_cast<uint16_t>(i);
    if (r.slot == 0) continue;
    std::vector<uint32_t>& index = t.slot_index[form];
    // Grows the index to reach the slot and fills any gap with 0, the mark for a slot without a
    // row.
    if (index.size() <= r.slot) index.resize(r.slot + 1u, 0);
    // Positions are stored plus one so that 0 stays free for "no row"; row_of_slot takes the one
    // off again.
    index[r.slot] = static_cast<uint32_t>(i + 1);
  }
  return t;
}

}  // namespace

// Takes the zero-based form index, not the printed number. Slot 0, a slot past the end and an
// unknown form give nullptr. The pointer refers into `rows` and holds as long as the table is
// neither changed nor destroyed.
const FormRow* FormRowTable::row_of_slot(int form, unsigned slot) const {
  if (form < 0 || form >= kForms) return nullptr;
  const std::vector<uint32_t>& index = slot_index[form];
  if (slot >= index.size() || index[slot] == 0) return nullptr;
  return &rows[index[slot] - 1];
}

// The six tables are built together on the first call and then live until the program ends, so
// callers may keep the reference. The language makes this first initialisation happen once even
// with several threads.
const FormRowTable& form_rows(EntityClass entity, int year) {
  static const FormRowTable tables[3][2] = {
      {build(EntityClass::large, 2024), build(EntityClass::large, 2025)},
      {build(EntityClass::small, 2024), build(EntityClass::small, 2025)},
      {build(EntityClass::micro, 2024), build(EntityClass::micro, 2025)},
  };
  // The numeric value of the entity selects the table row, so the order large, small, micro above
  // must match the enumeration. Years up to 2024 share the first column and later years the
  // second; a new edition year needs its own column and a wider choice here.
  return tables[static_cast<int>(entity)][year <= 2024 ? 0 : 1];
}

// Gives a copy with the Romanian letters as plain ASCII and question marks as blanks. Replacement
// is one byte for one, so length and column positions stay the same, and bytes outside the list
// pass through unchanged.
std::string plain_label(const std::string& label) {
  // `t`: {code page 1250 byte, replacement}; a byte matches the first pair only.
  static constexpr std::pair<unsigned char, char> t[11] = {
      {0xC3, 'A'}, {0xE3, 'a'}, {0xC2, 'A'}, {0xE2, 'a'}, {0xCE, 'I'}, {0xEE, 'i'},
      {0xAA, 'S'}, {0xBA, 's'}, {0xDE, 'T'}, {0xFE, 't'}, {'?', ' '},
  };
  std::string out = label;
  // The comparison goes through unsigned char because a plain char may be signed; 0xC3 would then
  // be negative and match none of the pairs.
  for (char& c : out)
    for (const auto& [from, to] : t)
      if (static_cast<unsigned char>(c) == from) {
        c = to;
        break;
      }
  return out;
}

}  // namespace annual
