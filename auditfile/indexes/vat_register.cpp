#include "auditfile/indexes/vat_register.h"

#include <cstring>
#include <string>

#include "platform/fileio.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "toolkit/sort.h"

namespace auditfile {

VatRegister::~VatRegister() {
  if (handle_ > 0) CLOSE(handle_);
}

void VatRegister::open(const char* folder) {
  std::string path = std::string(folder) + nume_TVAI;
  if (plat::access_file(path.c_str()) != 0) return;
  handle_ = OPEN(path.c_str(), kModeRead);
  if (file_length(handle_) < 4) {
    CLOSE(handle_);
    handle_ = 0;
    return;
  }
  READ(handle_, &count_, 4);
}

uint8_t VatRegister::cauta(uint32_t fiscal_code, RegisterSearchStyle style) {
  std::memset(den_TVA, style.name_fill, sizeof den_TVA);
  std::memset(tvai, 0, sizeof tvai);
  // The search counts in 32 signed bits; a larger count is no real
  // register, and its probes end on a short read.
  int32_t n = count_ > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(count_);
  vat_register_entry e{};
  halving_search(n, [&](int32_t i) {
    LSEEK(handle_, static_cast<long>(4 + sizeof e * static_cast<uint32_t>(i)), 0);
    READ(handle_, &e, sizeof e);
    return e.fiscal_code > fiscal_code ? 1 : e.fiscal_code < fiscal_code ? -1 : 0;
  });
  if (NEGASIT == 0) {
    LSEEK(handle_, static_cast<long>(e.name_offset), 0);
    READ(handle_, den_TVA, e.name_length);
    if (style.read_bitmap) READ(handle_, tvai, sizeof tvai);
  }
  return NEGASIT;
}

bool on_collection(const uint8_t* bitmap, int day, int month, int year) {
  int32_t n = vat_day_bit(day, month, year);
  return n >= 0 && n < kVatRegisterDays && test_bit(bitmap, static_cast<unsigned>(n));
}

}  // namespace auditfile
