// Look-ups in the VAT-on-collection register TVAI.FFF. The table of
// entries is read whole when the register is opened and searched by
// halving in memory; the name and day bitmap of a firm found are read from
// the file the first time and kept, so that looking the same firm up for
// every document touches the file once.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/vat_on_collection.h"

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

class VatRegister {
 public:
  VatRegister() = default;
  ~VatRegister();
  VatRegister(const VatRegister&) = delete;
  VatRegister& operator=(const VatRegister&) = delete;

  // Opens folder + TVAI.FFF for reading when it exists and reads its
  // entries; an absent file, or one shorter than 4 bytes, is an empty
  // register. A file too short for the entries it counts is corrupt.
  void open(const char* folder);
  // The ledger says the register is not used ('N'): every search fails.
  void disable() { count_ = 0; }
  uint32_t count() const { return count_; }

  // cauta: searches a fiscal code by halving (the toolkit's
  // halving_search, which leaves mijloc at the last entry probed). Found:
  // NEGASIT 0, den_TVA the name, tvai the day bitmap. Not found (or an
  // empty register): NEGASIT 1 and both buffers cleared. Returns NEGASIT.
  uint8_t cauta(uint32_t fiscal_code, RegisterSearchStyle style = kSupplierSideSearch);

  char den_TVA[1024] = {};
  uint8_t tvai[RCSTVAI] = {};

 private:
  struct Firm {
    std::string name;
    std::vector<uint8_t> bitmap;
  };
  const Firm& firm(const vat_register_entry& e);

  int16_t handle_ = 0;
  uint32_t count_ = 0;
  std::string name_;                          // the file's name, for its messages
  std::vector<vat_register_entry> entries_;
  std::unordered_map<uint32_t, Firm> found_;  // firms read so far, by code
};

// Whether a bitmap marks the day as one of VAT on collection. A day
// outside the bitmap's 2013-2030 counts as not on collection.
bool on_collection(const uint8_t* bitmap, int day, int month, int year);

}  // namespace auditfile
