// The notaries' B900 program `notar`: the tax a notary's office collected
// each month for each local administration (UAT), its listing, and the
// monthly B900 declaration with the hub's validation step.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/declaration.h"
#include "records/notary.h"
#include "toolkit/globals.h"

namespace b900 {

// One entry of the distribution table: a UAT's share of the month.
struct DistribEntry {
  unsigned county;       // the county number of the UAT's county code
  uint32_t fiscal_code;  // the UAT's fiscal code
  uint32_t amount;       // the month's amount, whole lei
};

// What the distribution of a month found: the entries in order of county
// number, then fiscal code, their total, and the fiscal codes whose UAT is
// not in the list or whose county code names no county (reported, never
// written with a county number 0).
struct Distribution {
  std::vector<DistribEntry> entries;
  uint64_t total = 0;
  std::vector<uint32_t> unknown;
};

Distribution distribute(const std::vector<uat_record>& admin, const std::vector<notary_amounts>& amounts,
                        unsigned month);

// The identification the declaration's head takes from the unit.
struct UnitIdentity {
  declaration_identification id;
  std::string cod_fiscal;  // digits of the fiscal-code text
  std::string Adresa;      // the address line
};

// Writes the whole B900 declaration of the month to xml_out (attached to
// an open handle) for the date of `today`.
void write_b900(const UnitIdentity& unit, const Distribution& d, const std::vector<uat_record>& admin, unsigned month,
                unsigned year, const DateRecord& today);

// The program: start-up, menu and operations; never returns.
[[noreturn]] void run_notar(int argc, char** argv);

}  // namespace b900
