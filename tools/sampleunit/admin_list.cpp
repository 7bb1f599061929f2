// ADMIN.BAL from a table of administrative units.
#include "tools/sampleunit/admin_list.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "platform/cp852.h"
#include "records/notary.h"
#include "reference/counties.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"
#include "tools/sampleunit/text_tables.h"

namespace sample {

namespace {

// A name must come through whole: a character code page 852 lacks would
// be dropped from it silently (the comma-below ș and ț come as ş and ţ).
void check_characters(const std::string& list) {
  std::ifstream in(list);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    size_t characters = 0;
    for (unsigned char c : line) characters += (c & 0xC0) != 0x80;
    if (plat::utf8_to_cp852(line).size() != characters)
      throw InputError(list + ":" + std::to_string(n) +
                       ": a character code page 852 lacks");
  }
}

}  // namespace

AdminListCounts write_admin_list(const std::string& list, const std::string& out) {
  check_characters(list);
  Table t = Table::read(list);
  AdminListCounts counts;
  std::vector<uat_record> records;
  std::set<uint32_t> codes;
  for (const Row& r : t.rows) {
    uat_record u{};
    const std::string& county = r.text("county");
    if (county.empty() || county.size() > 2) r.fail("county " + county + " is not a county code");
    u.county[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(county[0])));
    u.county[1] = county.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(county[1]))) : ' ';
    if (reference::county_number(u.county) == 0) r.fail("county " + county + " names no county");
    const std::string& name = r.text("name");
    if (name.empty()) r.fail("the name is empty");
    if (name.size() > sizeof u.name) r.fail("the name is longer than " + std::to_string(sizeof u.name) + " characters");
    std::memset(u.name, ' ', sizeof u.name);
    std::memcpy(u.name, name.data(), name.size());
    const std::string& code = r.text("fiscal_code");
    if (code.empty()) {
      ++counts.without_code;
      continue;
    }
    if (code.size() > 10 || code.find_first_not_of("0123456789") != std::string::npos ||
        !company_check_digit_ok(std::strtod(code.c_str(), nullptr)))
      r.fail("fiscal code " + code + " fails its check digit");
    const unsigned long long value = std::strtoull(code.c_str(), nullptr, 10);
    if (value == 0 || value > UINT32_MAX) r.fail("fiscal code " + code + " does not fit the list's record");
    u.fiscal_code = static_cast<uint32_t>(value);
    if (!codes.insert(u.fiscal_code).second) r.fail("fiscal code " + code + " comes twice");
    records.push_back(u);
  }
  // Written whole through the suite's file layer, then renamed over the
  // list: a reader never meets half, and the group of a shared folder
  // gets it whatever the umask.
  const size_t cut = out.find_last_of('/');
  const std::string folder = cut == std::string::npos ? std::string() : out.substr(0, cut + 1);
  std::string message;
  if (try_write_file_whole(folder.c_str(), out.c_str() + folder.size(), records.data(),
                           static_cast<uint64_t>(records.size()) * sizeof(uat_record), message) != WholeWrite::done)
    throw InputError(out + ": cannot be written (" + plat::cp852_to_utf8(message.substr(message.find_first_not_of('\n'))) + ")");
  counts.written = records.size();
  return counts;
}

}  // namespace sample
