// The B900 program's files: the list of local administrations ADMIN.BAL
// (program folder, shipped with the suite) and the notary's amounts per
// administration and month, aaNTuuuu.BAL in the data folder.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One administrative-territorial unit (UAT) of ADMIN.BAL.
struct uat_record {
  char county[2];        // 0  ISO 3166-2:RO code; Bucharest as "B" and a blank
  char name[22];         // 2  blank-padded
  uint32_t fiscal_code;  // 24
};

// `artn`: the tax one UAT received in each month of the year.
struct notary_amounts {
  uint32_t fiscal_code;  // 0  the UAT's fiscal code, the key
  uint32_t amount[12];   // 4  months 1 to 12, whole lei
};

#pragma pack(pop)

constexpr uint32_t kUatSize = 28;
constexpr uint32_t kNotaryAmountsSize = 52;

static_assert(sizeof(uat_record) == kUatSize);
static_assert(offsetof(uat_record, county) == 0);
static_assert(offsetof(uat_record, name) == 2);
static_assert(offsetof(uat_record, fiscal_code) == 24);
static_assert(sizeof(notary_amounts) == kNotaryAmountsSize);
static_assert(offsetof(notary_amounts, fiscal_code) == 0);
static_assert(offsetof(notary_amounts, amount) == 4);

inline constexpr char nume_admin[] = "ADMIN.BAL";
inline constexpr char nume_notar[] = "aaNTuuuu.BAL";
