// Builders of the B900 and D205 files from readable values: the UAT list
// ADMIN.BAL, the notary's amounts aaNTuuuu.BAL and the beneficiary file
// aaIGuuuu.BAL. Texts are taken as code page 852 bytes.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "builders/common.h"
#include "records/beneficiary.h"
#include "records/notary.h"

namespace builders {

struct UatValues {
  std::string county;  // two letters ("B" is padded with a blank)
  std::string name;
  uint32_t fiscal_code = 0;
};

// Writes ADMIN.BAL into the folder; returns its path.
fs::path write_admin(const fs::path& folder, const std::vector<UatValues>& uats);

struct NotaryValues {
  uint32_t fiscal_code = 0;
  std::map<int, uint32_t> by_month;  // month 1..12 -> whole lei
};

notary_amounts make_notary_amounts(const NotaryValues& v);
fs::path write_notary_amounts(const UnitFiles& unit, const std::vector<NotaryValues>& rows);

struct BeneficiaryValues {
  uint8_t income_type = 16;
  double cnp = 0;
  std::string name{};
  std::string country = "RO";
  std::string foreign_id{};
  double first_amount = 0, second_amount = 0, base = 0, tax = 0;
  uint8_t flags = kSeenValid;
};

beneficiary_record make_beneficiary(const BeneficiaryValues& v);
// Writes aaIGuuuu.BAL; returns its path.
fs::path write_beneficiaries(const UnitFiles& unit, const std::vector<BeneficiaryValues>& rows);
// The records of a beneficiary file (its length a multiple of 92).
std::vector<beneficiary_record> read_beneficiaries(const fs::path& file);

}  // namespace builders
