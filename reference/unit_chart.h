// The unit's own chart of accounts aaCONTrr.BAL and its explanations file
// aaEXPLrr.BAL (rr: the entry of `cifre` at the unit header's chart index),
// with their sorted indexes and look-ups. The journal writers take an
// account's dotted symbol from the chart and a note's text from the
// explanations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "records/record_file.h"
#include "toolkit/sort.h"

namespace reference {

#pragma pack(push, 1)

// `artc`: a record of the unit's chart.
struct unit_chart_record {
  uint32_t account;         // 0  packed_account_code; 0 = empty record
  uint8_t unread_4[29];     // 4
  uint8_t byte33;           // 33 carried into the index, not used
  uint8_t unread_34;        // 34
  uint8_t parent_length;    // 35 characters of the parent's symbol; 0 = top level
};

// `arte`: a record of the explanations file.
struct explanation_record {
  uint16_t code;            // 0  explanation code of the notes; 0 = empty record
  char text[60];            // 2
};

// An entry of the chart index `qc`.
struct chart_index_entry {
  uint32_t account;         // 0
  uint32_t record;          // 4  the record's place in the file
  uint8_t byte33;           // 8
  uint8_t unset;            // 9
  uint8_t parent_length;    // 10
};

// An entry of the explanations index `qe`.
struct explanation_index_entry {
  uint16_t code;            // 0
  uint32_t record;          // 2
};

#pragma pack(pop)

inline constexpr uint32_t RCSC = 36;  // unit chart record
inline constexpr uint32_t RCSE = 62;  // explanation record

static_assert(sizeof(unit_chart_record) == RCSC);
static_assert(offsetof(unit_chart_record, account) == 0);
static_assert(offsetof(unit_chart_record, unread_4) == 4);
static_assert(offsetof(unit_chart_record, byte33) == 33);
static_assert(offsetof(unit_chart_record, unread_34) == 34);
static_assert(offsetof(unit_chart_record, parent_length) == 35);
static_assert(sizeof(explanation_record) == RCSE);
static_assert(offsetof(explanation_record, code) == 0);
static_assert(offsetof(explanation_record, text) == 2);
static_assert(sizeof(chart_index_entry) == 11);
static_assert(offsetof(chart_index_entry, record) == 4);
static_assert(offsetof(chart_index_entry, byte33) == 8);
static_assert(offsetof(chart_index_entry, parent_length) == 10);
static_assert(sizeof(explanation_index_entry) == 6);
static_assert(offsetof(explanation_index_entry, record) == 2);

// Templates of the two files' names (aa the year, rr the chart code);
// aaKONTrr.BAL is named by the programs but never read.
inline constexpr char nume_cont[] = "aaCONTrr.BAL";
inline constexpr char nume_kont[] = "aaKONTrr.BAL";
inline constexpr char nume_expl[] = "aaEXPLrr.BAL";

// Comparators of the two indexes: the packed codes (unsigned 32 bits), the
// explanation codes (unsigned 16 bits).
int fcc();
int fcex();

// The count of records read, shown every 10 records at the place the
// cursor had when the reading began; the count kept ("<n> Sortare")
// takes the same place at the end, no digit of the running count left.
class ReadCount {
 public:
  ReadCount();
  void at(uint32_t i) {
    if (i % 10 == 0) show(i);
  }
  void sorted(uint32_t kept);

 private:
  void show(uint32_t i);
  int x_, y_;
  int width_ = 0;  // of the widest count shown
};

// The unit's chart, indexed by account.
class UnitChart {
 public:
  // Reads folder + name (a length not a multiple of 36 is "corupt"),
  // showing the reading and sorting progress.
  void read(const char* folder, const char* name);
  // Indexes the records given (for callers that hold them already).
  void index(std::span<const unit_chart_record> records);
  void index(const std::vector<unit_chart_record>& records) { index(std::span<const unit_chart_record>(records)); }

  // The entry of the account (`caut_cont`); nullptr when absent. NEGASIT
  // and LOC tell the outcome as for every search.
  const chart_index_entry* caut_cont(uint32_t account) const;

  // The account's symbol with a '.' between the levels of the chart
  // (`despaketez_cont`): 20 characters, blank-padded, no terminator. An
  // account the chart lacks gives its plain symbol.
  void despaketez_cont(uint32_t account, char out[20]) const;

  uint32_t nartc() const { return static_cast<uint32_t>(qc_.size()); }

 private:
  std::vector<chart_index_entry> qc_;
};

// The explanations of the notes, indexed by code.
class Explanations {
 public:
  // Reads folder + name (a length not a multiple of 62 is "corupt"),
  // showing the reading progress every 10 records and the sorting.
  void read(const char* folder, const char* name);
  void index(std::span<const explanation_record> records);
  void index(const std::vector<explanation_record>& records) { index(std::span<const explanation_record>(records)); }

  // The 60-character text of a code (`caut_exp`); nullptr when absent.
  const char* caut_exp(uint16_t code) const;

  uint32_t narte() const { return static_cast<uint32_t>(qe_.size()); }

 private:
  RecordVector<explanation_record> arte_;
  std::vector<explanation_index_entry> qe_;
};

}  // namespace reference
