// Builders of the B900 and D205 files.
#include "builders/d205_files.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace builders {

namespace {

// Creates missing parent folders and replaces an existing file. A failed open also makes the write
// fail, so the one check at the end covers both.
void write_bytes(const fs::path& p, const void* bytes, size_t n) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace

fs::path write_admin(const fs::path& folder, const std::vector<UatValues>& uats) {
  // Records keep the order of the list, and an empty list gives a file of zero length.
  std::vector<uat_record> recs(uats.size());
  for (size_t i = 0; i < uats.size(); ++i) {
    put_text(recs[i].county, uats[i].county);
    put_text(recs[i].name, uats[i].name);
    recs[i].fiscal_code = uats[i].fiscal_code;
  }
  fs::path p = folder / nume_admin;
  write_bytes(p, recs.data(), recs.size() * sizeof(uat_record));
  return p;
}

notary_amounts make_notary_amounts(const NotaryValues& v) {
  // Starts from zeros, so a month absent from by_month stays at 0.
  notary_amounts r{};
  r.fiscal_code = v.fiscal_code;
  for (const auto& [m, a] : v.by_month) {
    // Checked before the amount is stored, because month 1 goes to index 0 and month 12 to index
    // 11.
    if (m < 1 || m > 12) throw std::invalid_argument("month out of 1..12");
    r.amount[m - 1] = a;
  }
  return r;
}

fs::path write_notary_amounts(const UnitFiles& unit, const std::vector<NotaryValues>& rows) {
  std::vector<notary_amounts> recs;
  // All records are built before the file is opened, so a month out of range throws while an
  // existing file is still untouched.
  for (const NotaryValues& v : rows) recs.push_back(make_notary_amounts(v));
  fs::path p = unit.data_folder / unit.name(nume_notar).c_str();
  write_bytes(p, recs.data(), recs.size() * sizeof(notary_amounts));
  return p;
}

beneficiary_record make_beneficiary(const BeneficiaryValues& v) {
  beneficiary_record r{};
  r.income_type = v.income_type;
  r.cnp = v.cnp;
  put_text(r.name, v.name);
  put_text(r.country, v.country);
  put_text(r.foreign_id, v.foreign_id);
  r.first_amount = v.first_amount;
  r.second_amount = v.second_amount;
  r.base = v.base;
  r.tax = v.tax;
  r.flags = v.flags;
  return r;
}

fs::path write_beneficiaries(const UnitFiles& unit, const std::vector<BeneficiaryValues>& rows) {
  std::vector<beneficiary_record> recs;
  // One record per row in the given order; repeated beneficiaries are not merged.
  for (const BeneficiaryValues& v : rows) recs.push_back(make_beneficiary(v));
  fs::path p = unit.data_folder / unit.name(nume_205).c_str();
  write_bytes(p, recs.data(), recs.size() * sizeof(beneficiary_record));
  return p;
}

// A file that cannot be opened reads as zero bytes and gives an empty list, not an exception.
std::vector<beneficiary_record> read_beneficiaries(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Must precede the copy: 184 bytes make two records of 92, but 100 bytes would round down to one
  // record and memcpy would write 8 bytes past it.
  if (bytes.size() % sizeof(beneficiary_record)) throw std::runtime_error("not whole records: " + file.string());
  std::vector<beneficiary_record> recs(bytes.size() / sizeof(beneficiary_record));
  std::memcpy(recs.data(), bytes.data(), bytes.size());
  return recs;
}

}  // namespace builders
