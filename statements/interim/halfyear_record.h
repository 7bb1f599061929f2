// The half-year statements record aaBSuuuu.BIL (`balance_sheet_record` of
// the half-year editions) and what differs between the two editions.
//
// Layout (little-endian, packed; texts blank-padded; amounts doubles of
// whole lei):
//   offset  width  content
//   0       644    the head shared with the annual record (balance_sheet_head)
//   644     2      u16 year of the statements
//   646     32     auditor's name
//   678     16     auditor's act number
//   694     10     auditor's fiscal code (10 characters here, 13 in the annual record)
//   704     816    F10: 51 rows of 2 doubles
//   1520    -      F20: rows of 2 doubles (fssh2025 84, fsmh2025 13 of which 1-9 used)
//   -       -      F30: rows of 4 doubles (fssh2025 182 at 2864, fsmh2025 253 at 1728)
// Cell (row r from 1, column c from 0) of a form lies at
// base + (r - 1) x row size + 8 c.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "records/balance_sheet.h"
#include "statements/interim/halfyear_tables.h"

namespace interim {

// The forms, in record order.
enum HalfYearForm : uint8_t { kF10 = 0, kF20 = 1, kF30 = 2 };
inline constexpr uint8_t kHalfYearFormNumber[3] = {10, 20, 30};
inline constexpr unsigned kHalfYearColumns[3] = {2, 2, 4};

inline constexpr uint32_t kHalfYearAreas = 704;          // F10 starts here
inline constexpr uint32_t kAuditorFiscalCodeWidth = 10;  // at 694

struct HalfYearEdition {
  const char* program;     // deliverable name
  const char* title;       // banner title
  const char* subtitle;    // banner subtitle
  bool micro;              // the older micro edition: its F20 and its totals
  uint16_t rows[3];        // rows of each form's area in the record
  uint32_t RCSB;           // record (and file) length
  const HalfYearRow* texte;
  uint16_t texte_rows;
  const HalfYearCnt* cnt;  // ended by an entry with empty digits
  const char* form_code;   // tip_decl: "1027" or "1050"
  const char* tip_bil;     // "BS" or "UU"
  const char* schema_version;  // "v9" or "v5"

  constexpr uint32_t base(int form) const {
    uint32_t b = kHalfYearAreas;
    for (int f = 0; f < form; ++f) b += rows[f] * 8 * kHalfYearColumns[f];
    return b;
  }
};

inline constexpr HalfYearEdition kFssh2025{"fssh2025", "F S S H 2 0 2 5", "Bilant SEMESTRU 2025", false,
                                           {51, 84, 182}, 8688, kFsshTexte, 317, kFsshCnt, "1027", "BS", "v9"};
inline constexpr HalfYearEdition kFsmh2025{"fsmh2025", "F S M H 2 0 2 0", "Bilant SEMESTRU 2020", true,
                                           {51, 13, 253}, 9824, kFsmhTexte, 288, kFsmhCnt, "1050", "UU", "v5"};

static_assert(kFssh2025.base(kF20) == 1520 && kFssh2025.base(kF30) == 2864);
static_assert(kFssh2025.base(3) == kFssh2025.RCSB);
static_assert(kFsmh2025.base(kF20) == 1520 && kFsmh2025.base(kF30) == 1728);
static_assert(kFsmh2025.base(3) == kFsmh2025.RCSB);
static_assert(sizeof(balance_sheet_head) <= kFssh2025.RCSB);

// `npz`: the rows of TEXTE of each form.
struct RowCounts {
  uint16_t npz[3] = {0, 0, 0};
  uint16_t first(int form) const { return form == 0 ? 0 : form == 1 ? npz[0] : npz[0] + npz[1]; }
};
RowCounts count_rows(const HalfYearEdition& e);

// `art`: the record in memory, read and written whole. The doubles are not
// aligned, so cells are copied in and out.
class HalfYearRecord {
 public:
  explicit HalfYearRecord(const HalfYearEdition& e) : edition_(&e), bytes_(e.RCSB, 0) {}

  const HalfYearEdition& edition() const { return *edition_; }
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

  // The head's first 694 bytes are laid out as the annual head; its
  // auditor_fiscal_code member runs past the 10 characters of this record
  // and is not used: auditor_fiscal_code() gives them.
  balance_sheet_head& head() { return *reinterpret_cast<balance_sheet_head*>(bytes_.data()); }
  const balance_sheet_head& head() const { return *reinterpret_cast<const balance_sheet_head*>(bytes_.data()); }
  char* auditor_fiscal_code() { return reinterpret_cast<char*>(bytes_.data() + 694); }
  const char* auditor_fiscal_code() const { return reinterpret_cast<const char*>(bytes_.data() + 694); }

  // Cells by form (kF10..kF30), internal row from 1 and column from 0.
  double get(int form, unsigned row, unsigned column) const {
    double v;
    std::memcpy(&v, bytes_.data() + offset(form, row, column), sizeof v);
    return v;
  }
  void set(int form, unsigned row, unsigned column, double v) {
    std::memcpy(bytes_.data() + offset(form, row, column), &v, sizeof v);
  }
  void add(int form, unsigned row, unsigned column, double v) { set(form, row, column, get(form, row, column) + v); }

  // Every value of the three forms 0.0; the head stays.
  void clear_forms();
  // Every byte of the head blank and every value 0.0, sector 0.
  void make_blank();

 private:
  uint32_t offset(int form, unsigned row, unsigned column) const;
  const HalfYearEdition* edition_;
  std::vector<uint8_t> bytes_;
};

}  // namespace interim
