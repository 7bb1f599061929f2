// ADMIN.BAL, the list of administrative-territorial units (UAT) the B900
// program `notar` reads from its folder, made from a table of the units.
#pragma once
#include <string>

namespace sample {

// What a list gave: the units written and those left out for want of a
// fiscal code (the program keys its amounts by it).
struct AdminListCounts {
  size_t written = 0;
  size_t without_code = 0;
};

// Reads the `;`-separated table at `list` (columns `county`, `name`,
// `fiscal_code`; others are ignored) and writes its units, in its order, as
// 28-byte records to `out`, whole or not at all. A county code that names
// no county, a name longer than the record holds, a fiscal code that fails
// its check digit or comes twice is an InputError naming the line.
AdminListCounts write_admin_list(const std::string& list, const std::string& out);

}  // namespace sample
