// The register of intra-community operators OPERuuuu.BAL: its record, the
// in-memory index by code, the entry rules of a record and the listing rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_file.h"

#pragma pack(push, 1)
// `operator_record`
struct operator_record {
  uint16_t code;          // 0   code in the suite, 1-9999; 0 = deleted, place reused
  char vat_number[12];    // 2   without the country prefix, blank-padded
  char country[2];        // 14  a code of `tari`
  char name[180];         // 16  three rows of 60 on screen
  uint16_t customer;      // 196 customer code (type-2 customer); 0 = none
  uint16_t supplier;      // 198 supplier code (category-2 supplier); 0 = none
};
#pragma pack(pop)

constexpr uint32_t kOperatorRecordSize = 200;
static_assert(sizeof(operator_record) == kOperatorRecordSize);
static_assert(offsetof(operator_record, code) == 0);
static_assert(offsetof(operator_record, vat_number) == 2);
static_assert(offsetof(operator_record, country) == 14);
static_assert(offsetof(operator_record, name) == 16);
static_assert(offsetof(operator_record, customer) == 196);
static_assert(offsetof(operator_record, supplier) == 198);

namespace utilities {

// A blank working record: blanks, codes 0.
operator_record blank_operator();

// `operator_index_entry`: code and record index, sorted by code with the
// deleted records (code 0) first.
struct OperatorIndexEntry {
  uint16_t code;
  uint32_t record;
};

// The register in memory: the records as on disk and the index over them.
class OperatorRegister {
 public:
  explicit OperatorRegister(RecordVector<operator_record> records);

  const RecordVector<operator_record>& records() const { return records_; }
  const std::vector<OperatorIndexEntry>& index() const { return index_; }
  // Whether a live record exists (the index's last entry is live).
  bool has_live() const { return !index_.empty() && index_.back().code != 0; }
  // The record of a live code, or nullptr.
  const operator_record* find(uint16_t code) const;
  // The code offered first when adding: the highest code + 1, or 1.
  uint16_t next_code() const;

  // Duplicate checks over the live records other than `except_code`: the
  // code of the operator already holding the value, or 0.
  uint16_t vat_holder(const char country[2], const char number[12], uint16_t except_code) const;
  uint16_t supplier_holder(uint16_t supplier, uint16_t except_code) const;
  uint16_t customer_holder(uint16_t customer, uint16_t except_code) const;

  // Adds a record of a new code: reuses the place of a deleted record when
  // there is one, else appends. The record index written.
  uint32_t add(const operator_record& r);
  // Rewrites the record of an existing code in its place.
  uint32_t change(const operator_record& r);
  // Marks the record of a code deleted (code 0, other fields kept).
  uint32_t remove(uint16_t code);

 private:
  void sort_index();
  RecordVector<operator_record> records_;
  std::vector<OperatorIndexEntry> index_;
};

// The entry-field check of a VAT number (12 characters, blank-padded) for
// a country: "" when accepted, "beep" when its form is refused, else the
// status-line message of a duplicate. All blanks pass unchecked.
std::string check_vat_number(const OperatorRegister& reg, const char country[2], const char number[12],
                             uint16_t except_code);

// The listing rows of one live record (code order is the caller's): the
// record row and one row more for every further 30 characters of the name.
std::vector<std::string> listing_rows(const operator_record& r);

// The page head of the listing (4 rows), the separator and the bottom row.
extern const char* const kListingHead[4];
extern const char kListingSeparator[];
extern const char kListingBottom[];

}  // namespace utilities
