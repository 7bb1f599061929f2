// Look-ups in the VAT-on-collection register TVAI.FFF. The entry table (10
// bytes a firm) is read into memory once, when the register is opened, and
// searched there by halving; the name and day bitmap of a firm are read
// from the file the first time the firm is found and kept for the run.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "records/record_file.h"
#include "records/vat_on_collection.h"
#include "toolkit/sort.h"

namespace auditfile {

// How the two ledgers' programs search: the supplier side clears the name
// buffer to NULs and always reads the bitmap; the customer side fills the
// name with blanks and reads the bitmap only for years after 2012.
struct RegisterSearchStyle {
  char name_fill;
  bool read_bitmap;
};
inline constexpr RegisterSearchStyle kSupplierSideSearch{'\0', true};
inline RegisterSearchStyle customer_side_search(int year) { return {' ', year > 2012}; }

// A firm found in the register, or not.
struct RegisterLookup {
  bool found = false;
  const char* name = nullptr;      // name_length bytes, not terminated
  uint8_t name_length = 0;
  const uint8_t* bitmap = nullptr; // RCSTVAI bytes; nullptr when not asked for
  HalvingResult search;            // where the search ended
};

class VatRegister {
 public:
  VatRegister() = default;
  ~VatRegister();
  VatRegister(const VatRegister&) = delete;
  VatRegister& operator=(const VatRegister&) = delete;

  // Opens folder + TVAI.FFF for reading when it exists, takes its entry
  // count and reads the entry table; an absent file, or one shorter than 4
  // bytes, is an empty register. A file too short for the entries it
  // counts is corrupt.
  void open(const char* folder);
  // The ledger says the register is not used ('N'): every search fails.
  void disable() { count_ = 0; }
  uint32_t count() const { return count_; }

  // Searches a fiscal code by halving over the entries in memory; with
  // `bitmap` the firm's day bitmap is given too. The pointers stay valid
  // for the register's life. A name or bitmap that the file's length cannot
  // hold ends the program with the read error naming the file, as a short
  // read would.
  RegisterLookup find(uint32_t fiscal_code, bool bitmap);

  // cauta: find for the system's code. Found: NEGASIT 0, den_TVA the name,
  // tvai the day bitmap. Not found (or an empty register): NEGASIT 1 and
  // both buffers cleared. Sets NEGASIT, LOC and the search bounds (mijloc
  // at the last entry probed); returns NEGASIT.
  uint8_t cauta(uint32_t fiscal_code, RegisterSearchStyle style = kSupplierSideSearch);

  char den_TVA[1024] = {};
  uint8_t tvai[RCSTVAI] = {};

 private:
  [[noreturn]] void read_error() const;
  // The name and bitmap of entry i, read from the file once.
  const uint8_t* firm_bytes(uint32_t i, const vat_register_entry& e, bool bitmap);

  int16_t handle_ = 0;
  uint32_t count_ = 0;
  int64_t length_ = 0;
  RecordVector<vat_register_entry> entries_;
  // A firm's name and, when the file holds it whole, its bitmap, by entry
  // (the map's elements never move, so the bytes stay where they are).
  struct Kept {
    std::unique_ptr<uint8_t[]> bytes;
    bool has_bitmap;
  };
  std::unordered_map<uint32_t, Kept> kept_;
};

// Whether a bitmap marks the day as one of VAT on collection. A day
// outside the bitmap's 2013-2030 counts as not on collection.
bool on_collection(const uint8_t* bitmap, int day, int month, int year);

}  // namespace auditfile
