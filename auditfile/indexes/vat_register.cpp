#include "auditfile/indexes/vat_register.h"

#include <cstring>
#include <string>

#include "platform/fileio.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"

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
  int64_t stanga = -1, dreapta = count_;
  while (dreapta - 1 > stanga) {
    mijloc = (stanga + dreapta) / 2;
    vat_register_entry e;
    LSEEK(handle_, static_cast<long>(4 + sizeof e * mijloc), 0);
    READ(handle_, &e, sizeof e);
    if (e.fiscal_code > fiscal_code) {
      dreapta = mijloc;
    } else if (e.fiscal_code < fiscal_code) {
      stanga = mijloc;
    } else {
      LSEEK(handle_, static_cast<long>(e.name_offset), 0);
      READ(handle_, den_TVA, e.name_length);
      if (style.read_bitmap) READ(handle_, tvai, sizeof tvai);
      return 0;
    }
  }
  return 1;
}

bool on_collection(const uint8_t* bitmap, int day, int month, int year) {
  int32_t n = vat_day_bit(day, month, year);
  return n >= 0 && n < kVatRegisterDays && test_bit(bitmap, static_cast<unsigned>(n));
}
