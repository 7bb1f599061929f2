// The compiled reference tables of the declaration data editor, made by
// tools/editor_tables.py from the public tables in reference/data/.
#pragma once
#include <cstddef>
#include <cstdint>

namespace editor {

// A bank: its 8-character BIC and its name (at most 32 characters).
struct BankRow {
  const char* bic;
  const char* name;
};

// A CAEN class: its code and its name.
struct CaenClass {
  uint16_t code;
  const char* name;
};

// Banks of banks_ro.csv, in the file's order.
extern const BankRow kCsvBanks[];
extern const size_t kCsvBankCount;

// The postal codes of the localities, ascending.
extern const uint32_t kLocalityPostalCodes[];
extern const size_t kLocalityPostalCodeCount;
// Two-digit postal prefixes of the counties that hold a town coded by
// street, whose street codes the data lacks.
extern const uint8_t kStreetCodedPrefixes[];
extern const size_t kStreetCodedPrefixCount;

// A table of CAEN classes, ascending by code.
struct CaenTable {
  const CaenClass* rows;
  size_t count;
};

// Revision 3 (from 2025) and revision 2 of the classification.
extern const CaenTable kCaenRev3;
extern const CaenTable kCaenRev2;

}  // namespace editor
