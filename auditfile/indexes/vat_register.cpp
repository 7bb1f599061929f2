#include "auditfile/indexes/vat_register.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/fileio.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"

namespace auditfile {

VatRegister::~VatRegister() {
  if (handle_ > 0) CLOSE(handle_);
}

void VatRegister::open(const char* folder) {
  std::string path = std::string(folder) + nume_TVAI;
  if (plat::access_file(path.c_str()) != 0) return;
  handle_ = OPEN(path.c_str(), kModeRead);
  length_ = file_length(handle_);
  if (length_ < 4) {
    CLOSE(handle_);
    handle_ = 0;
    return;
  }
  READ(handle_, &count_, 4);
  // A file too short for the entries it counts is damaged.
  if (static_cast<uint64_t>(length_ - 4) / sizeof(vat_register_entry) < count_) fail_fast("\nFisier %s corupt.", nume_TVAI);
  entries_.resize(count_);
  read_all(handle_, entries_.data(), static_cast<uint64_t>(count_) * sizeof(vat_register_entry));
}

void VatRegister::read_error() const {
  if (handle_ > 0 && handle_ <= 99) fail_fast("\nEROARE CITIRE fisier %s.", adrese[handle_ - 1]);
  fail_fast("\nEROARE CITIRE fisier");
}

const uint8_t* VatRegister::firm_bytes(uint32_t i, const vat_register_entry& e, bool bitmap) {
  auto it = kept_.find(i);
  if (it == kept_.end()) {
    int64_t end = static_cast<int64_t>(e.name_offset) + e.name_length;
    if (end > length_) read_error();
    bool has_bitmap = end + RCSTVAI <= length_;
    size_t n = e.name_length + (has_bitmap ? RCSTVAI : 0);
    Kept k{std::make_unique_for_overwrite<uint8_t[]>(n), has_bitmap};
    LSEEK(handle_, static_cast<long>(e.name_offset), 0);
    read_all(handle_, k.bytes.get(), n);
    it = kept_.emplace(i, std::move(k)).first;
  }
  if (bitmap && !it->second.has_bitmap) read_error();
  return it->second.bytes.get();
}

RegisterLookup VatRegister::find(uint32_t fiscal_code, bool bitmap) {
  RegisterLookup f;
  // The search counts in 32 signed bits; a larger count is no real
  // register (and no file holds its entries).
  int32_t n = count_ > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(count_);
  const vat_register_entry* e = nullptr;
  f.search = find_by_halving(n, [&](int32_t i) {
    e = &entries_[static_cast<size_t>(i)];
    return e->fiscal_code > fiscal_code ? 1 : e->fiscal_code < fiscal_code ? -1 : 0;
  });
  if (!f.search.found) return f;
  f.found = true;
  const uint8_t* bytes = firm_bytes(static_cast<uint32_t>(f.search.loc), *e, bitmap);
  f.name = reinterpret_cast<const char*>(bytes);
  f.name_length = e->name_length;
  if (bitmap) f.bitmap = bytes + e->name_length;
  return f;
}

uint8_t VatRegister::cauta(uint32_t fiscal_code, RegisterSearchStyle style) {
  std::memset(den_TVA, style.name_fill, sizeof den_TVA);
  std::memset(tvai, 0, sizeof tvai);
  RegisterLookup f = find(fiscal_code, style.read_bitmap);
  set_search_globals(f.search);
  if (f.found) {
    std::memcpy(den_TVA, f.name, f.name_length);
    if (f.bitmap) std::memcpy(tvai, f.bitmap, sizeof tvai);
  }
  return f.search.negasit();
}

bool on_collection(const uint8_t* bitmap, int day, int month, int year) {
  int32_t n = vat_day_bit(day, month, year);
  return n >= 0 && n < kVatRegisterDays && test_bit(bitmap, static_cast<unsigned>(n));
}

}  // namespace auditfile
