/*
 * Loads the table of entries into memory at open and answers cauta from it, going back to the file
 * only when firm meets a code it has not kept yet. The handle therefore stays open until the
 * object is destroyed. Results are left in den_TVA, tvai and NEGASIT, so each search overwrites
 * the one before.
 */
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
  int64_t length = file_length(handle_);
  if (length < 4) {
    CLOSE(handle_);
    handle_ = 0;
    return;
  }
  name_ = path;
  READ(handle_, &count_, 4);
  // Dividing the length, rather than multiplying the count, keeps a huge count from overflowing
  // the test; length is at least 4 here, so the subtraction cannot go negative.
  if (static_cast<uint64_t>(length - 4) / sizeof(vat_register_entry) < count_)
    fail_fast("\nFisier %s corupt.", nume_TVAI);
  entries_.resize(count_);
  read_all(handle_, entries_.data(), static_cast<uint64_t>(count_) * sizeof(vat_register_entry));
}

const VatRegister::Firm& VatRegister::firm(const vat_register_entry& e) {
  auto it = found_.find(e.fiscal_code);
  if (it != found_.end()) return it->second;
  Firm f;
  f.name.resize(e.name_length);
  f.bitmap.resize(RCSTVAI);
  LSEEK(handle_, static_cast<long>(e.name_offset), 0);
  READ(handle_, f.name.data(), e.name_length);
  READ(handle_, f.bitmap.data(), RCSTVAI);
  return found_.emplace(e.fiscal_code, std::move(f)).first->second;
}

uint8_t VatRegister::cauta(uint32_t fiscal_code, RegisterSearchStyle style) {
  // The name is copied in without a terminator, so this fill supplies whatever follows it.
  std::memset(den_TVA, style.name_fill, sizeof den_TVA);
  std::memset(tvai, 0, sizeof tvai);
  // The search counts in 32 signed bits; a larger count is no real register.
  int32_t n = count_ > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(count_);
  const vat_register_entry* e = nullptr;
  halving_search(n, [&](int32_t i) {
    e = &entries_[static_cast<size_t>(i)];
    return e->fiscal_code > fiscal_code ? 1 : e->fiscal_code < fiscal_code ? -1 : 0;
  });
  if (NEGASIT == 0) {
    const Firm& f = firm(*e);
    std::memcpy(den_TVA, f.name.data(), f.name.size());
    if (style.read_bitmap) std::memcpy(tvai, f.bitmap.data(), RCSTVAI);
  }
  return NEGASIT;
}

bool on_collection(const uint8_t* bitmap, int day, int month, int year) {
  int32_t n = vat_day_bit(day, month, year);
  // The range is tested before the cast, which would turn a negative n into a huge bit index.
  return n >= 0 && n < kVatRegisterDays && test_bit(bitmap, static_cast<unsigned>(n));
}

}  // namespace auditfile
