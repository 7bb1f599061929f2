// The annual statements record aaBAuuuu.BIL (`balance_sheet_record`): one
// record per unit and year, an identification head shared in layout with
// the interim statements, then four value areas, one per form: the balance
// sheet F10, the profit and loss account F20, the informative data F30 and
// the fixed-asset statement F40, and last the preparer's fiscal code.
//
// The head has the same offsets in every edition; the areas' sizes differ
// by edition (`BalanceSheetLayout`). A value is a double of whole lei. Slot
// s (from 1) of a form with c columns holds c doubles: column k (from 1) at
// base + (s - 1) x 8c + 8(k - 1). The areas follow each other without a
// gap; the doubles are not aligned, so they are read and written by copy.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#pragma pack(push, 1)

// The head, bytes 0 to 706. Bytes 0 to 643 are what a new record takes
// over from an earlier year's.
struct balance_sheet_head {
  uint8_t county;                // 0   official two-digit county number (codJJ, codTT)
  uint8_t ownership;             // 1   code of `propr`
  uint16_t caen;                 // 2   CAEN activity class
  double fiscal_code;            // 4   whole number
  uint8_t entity_kind;           // 12  copied from unit_header byte 249
  char name[50];                 // 13
  char locality[30];             // 63
  uint8_t sector;                // 93  sector of the capital, 0 none
  char street[30];               // 94
  char street_number[7];         // 124
  char block[4];                 // 131
  char apartment[3];             // 135
  char staircase[2];             // 138
  char telephone[10];            // 140
  char trade_register[18];       // 150
  char administrator[30];        // 168
  char preparer[30];             // 198 who prepared the statements
  uint8_t preparer_type;         // 228 1-5, row of `Tipp`
  char preparer_number[15];      // 229 preparer's registration number
  char image1[30];               // 244 image files of signatures and stamps
  char image2[30];               // 274
  char image3[30];               // 304
  char county_name[15];          // 334 derived by the editor from the county number
  char ownership_text[68];       // 349 derived from the ownership code
  char activity_name[182];       // 417 derived from the CAEN class
  char preparer_text[45];        // 599 code and title from `Tipp`
  uint16_t year;                 // 644 year of the statements (set by the editor)
  char auditor[32];              // 646
  char auditor_number[16];       // 678
  char auditor_fiscal_code[13];  // 694
};

#pragma pack(pop)

constexpr uint32_t kBalanceHeadSize = 707;    // the value areas start here
constexpr uint32_t kBalanceHeadCopied = 644;  // the part an earlier year's record passes on
constexpr uint32_t kPreparerFiscalCodeSize = 13;  // the record's last bytes

static_assert(sizeof(balance_sheet_head) == kBalanceHeadSize);
static_assert(offsetof(balance_sheet_head, county) == 0);
static_assert(offsetof(balance_sheet_head, ownership) == 1);
static_assert(offsetof(balance_sheet_head, caen) == 2);
static_assert(offsetof(balance_sheet_head, fiscal_code) == 4);
static_assert(offsetof(balance_sheet_head, entity_kind) == 12);
static_assert(offsetof(balance_sheet_head, name) == 13);
static_assert(offsetof(balance_sheet_head, locality) == 63);
static_assert(offsetof(balance_sheet_head, sector) == 93);
static_assert(offsetof(balance_sheet_head, street) == 94);
static_assert(offsetof(balance_sheet_head, street_number) == 124);
static_assert(offsetof(balance_sheet_head, block) == 131);
static_assert(offsetof(balance_sheet_head, apartment) == 135);
static_assert(offsetof(balance_sheet_head, staircase) == 138);
static_assert(offsetof(balance_sheet_head, telephone) == 140);
static_assert(offsetof(balance_sheet_head, trade_register) == 150);
static_assert(offsetof(balance_sheet_head, administrator) == 168);
static_assert(offsetof(balance_sheet_head, preparer) == 198);
static_assert(offsetof(balance_sheet_head, preparer_type) == 228);
static_assert(offsetof(balance_sheet_head, preparer_number) == 229);
static_assert(offsetof(balance_sheet_head, image1) == 244);
static_assert(offsetof(balance_sheet_head, image2) == 274);
static_assert(offsetof(balance_sheet_head, image3) == 304);
static_assert(offsetof(balance_sheet_head, county_name) == 334);
static_assert(offsetof(balance_sheet_head, ownership_text) == 349);
static_assert(offsetof(balance_sheet_head, activity_name) == 417);
static_assert(offsetof(balance_sheet_head, preparer_text) == 599);
static_assert(offsetof(balance_sheet_head, year) == kBalanceHeadCopied);
static_assert(offsetof(balance_sheet_head, auditor) == 646);
static_assert(offsetof(balance_sheet_head, auditor_number) == 678);
static_assert(offsetof(balance_sheet_head, auditor_fiscal_code) == 694);

// The four forms, in record order.
enum Form : uint8_t { F10 = 0, F20 = 1, F30 = 2, F40 = 3 };
constexpr int kForms = 4;
constexpr uint8_t kFormNumber[kForms] = {10, 20, 30, 40};
constexpr uint32_t kFormColumns[kForms] = {2, 2, 4, 5};

// The value areas of one edition: slots per form; everything else follows.
// The annual records start their areas after the 707-byte head and end with
// the preparer's fiscal code; the interim records (quarterly aaB?uuuu.BIL,
// half-year aaBSuuuu.BIL) start them at 704, where the auditor's fiscal
// code is 10 characters wide, and end with the last area.
struct BalanceSheetLayout {
  std::array<uint16_t, kForms> slots;
  uint32_t head = kBalanceHeadSize;             // where F10 starts
  uint32_t trailer = kPreparerFiscalCodeSize;   // bytes after the last area

  constexpr uint32_t slot_size(int form) const { return 8 * kFormColumns[form]; }
  constexpr uint32_t base(int form) const {
    uint32_t b = head;
    for (int f = 0; f < form; ++f) b += slots[f] * slot_size(f);
    return b;
  }
  // Offset of the preparer's fiscal code, the last 13 bytes.
  constexpr uint32_t preparer_fiscal_code() const { return base(kForms); }
  // `RCSB`, the record's (and the file's) length.
  constexpr uint32_t size() const { return preparer_fiscal_code() + trailer; }
  // Offset of a cell; slot and column from 1, within the form's counts.
  constexpr uint32_t cell(int form, unsigned slot, unsigned column) const {
    return base(form) + (slot - 1) * slot_size(form) + 8 * (column - 1);
  }
};

// The six editions' layouts.
inline constexpr BalanceSheetLayout kLayoutLarge2025{{104, 84, 195, 53}};
inline constexpr BalanceSheetLayout kLayoutLarge2024{{104, 85, 195, 53}};
inline constexpr BalanceSheetLayout kLayoutSmall2025{{51, 84, 195, 53}};
inline constexpr BalanceSheetLayout kLayoutSmall2024{{51, 85, 195, 53}};
inline constexpr BalanceSheetLayout kLayoutMicro2025{{51, 13, 266, 53}};
inline constexpr BalanceSheetLayout kLayoutMicro2024{{51, 14, 267, 53}};

static_assert(kLayoutLarge2025.base(F20) == 2371 && kLayoutLarge2025.base(F30) == 3715);
static_assert(kLayoutLarge2025.base(F40) == 9955 && kLayoutLarge2025.size() == 12088);
static_assert(kLayoutLarge2024.base(F30) == 3731 && kLayoutLarge2024.base(F40) == 9971);
static_assert(kLayoutLarge2024.preparer_fiscal_code() == 12091 && kLayoutLarge2024.size() == 12104);
static_assert(kLayoutSmall2025.base(F20) == 1523 && kLayoutSmall2025.base(F30) == 2867);
static_assert(kLayoutSmall2025.base(F40) == 9107 && kLayoutSmall2025.size() == 11240);
static_assert(kLayoutSmall2024.base(F30) == 2883 && kLayoutSmall2024.base(F40) == 9123);
static_assert(kLayoutSmall2024.size() == 11256);
static_assert(kLayoutMicro2025.base(F20) == 1523 && kLayoutMicro2025.base(F30) == 1731);
static_assert(kLayoutMicro2025.base(F40) == 10243 && kLayoutMicro2025.size() == 12376);
static_assert(kLayoutMicro2024.base(F30) == 1747 && kLayoutMicro2024.base(F40) == 10291);
static_assert(kLayoutMicro2024.preparer_fiscal_code() == 12411 && kLayoutMicro2024.size() == 12424);

// The interim editions' layouts: F10 and F20 of two columns, the half-year
// F30 of four.
constexpr uint32_t kInterimHeadSize = 704;
constexpr uint32_t kInterimAuditorCodeSize = 10;  // the auditor's fiscal code at 694
inline constexpr BalanceSheetLayout kLayoutQuarterSmall2025{{54, 90, 0, 0}, kInterimHeadSize, 0};
inline constexpr BalanceSheetLayout kLayoutQuarterMicro2025{{54, 15, 0, 0}, kInterimHeadSize, 0};
inline constexpr BalanceSheetLayout kLayoutHalfSmall2025{{51, 84, 182, 0}, kInterimHeadSize, 0};
inline constexpr BalanceSheetLayout kLayoutHalfMicro2020{{51, 13, 253, 0}, kInterimHeadSize, 0};
static_assert(kLayoutQuarterSmall2025.base(F20) == 1568 && kLayoutQuarterSmall2025.size() == 3008);
static_assert(kLayoutQuarterMicro2025.base(F20) == 1568 && kLayoutQuarterMicro2025.size() == 1808);
static_assert(kLayoutHalfSmall2025.base(F20) == 1520 && kLayoutHalfSmall2025.base(F30) == 2864);
static_assert(kLayoutHalfSmall2025.size() == 8688);
static_assert(kLayoutHalfMicro2020.base(F30) == 1728 && kLayoutHalfMicro2020.size() == 9824);

// `art`: the record of one edition in memory, always read and written
// whole. Cells are reached by form, slot and column (from 1); a slot or
// column out of the edition's range is the calling code's error.
class BalanceSheetRecord {
 public:
  explicit BalanceSheetRecord(const BalanceSheetLayout& layout) : layout_(&layout), bytes_(layout.size(), 0) {}

  const BalanceSheetLayout& layout() const { return *layout_; }
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

  // The head, at offset 0 of a buffer aligned for it.
  balance_sheet_head& head() { return *reinterpret_cast<balance_sheet_head*>(bytes_.data()); }
  const balance_sheet_head& head() const { return *reinterpret_cast<const balance_sheet_head*>(bytes_.data()); }
  char* preparer_fiscal_code() { return reinterpret_cast<char*>(bytes_.data() + layout_->preparer_fiscal_code()); }

  double get(int form, unsigned slot, unsigned column) const;
  void set(int form, unsigned slot, unsigned column, double value);
  void add(int form, unsigned slot, unsigned column, double value) { set(form, slot, column, get(form, slot, column) + value); }

  // Every text byte blank and every value 0.0: a record as the program
  // creates it before filling the head.
  void make_blank();
  // Every cell of the four forms 0.0; the head and the last bytes stay.
  void clear_forms();

 private:
  void check(int form, unsigned slot, unsigned column) const;
  const BalanceSheetLayout* layout_;
  std::vector<uint8_t> bytes_;
};
