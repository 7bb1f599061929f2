// Full-time equivalents of the payroll staff files.
#include "statements/annual/staff.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "records/file_names.h"
#include "records/payroll_staff.h"
#include "records/record_file.h"
#include "toolkit/console.h"
#include "toolkit/files.h"

namespace annual {

namespace {

// A staff file whose records are shorter than the part read is reported
// and skipped (its last record could not be read whole).
bool staff_records_too_short(const std::string& folder, const char* name) {
  if (!record_file_exists(folder.c_str(), name)) return false;
  int16_t h = Open(folder.c_str(), name, kModeRead);
  int64_t len = file_length(h);
  payroll_staff_header head{};
  if (len >= static_cast<int64_t>(sizeof head)) READ(h, &head, sizeof head);
  CLOSE(h);
  int32_t size = staff_record_size(head);
  // Only sizes from 1 to RCSp - 1 are reported here. A file shorter than its header, or with a
  // size of zero or less, is left to read_payroll_staff.
  if (len < static_cast<int64_t>(sizeof head) || size <= 0 || size >= static_cast<int32_t>(RCSp)) return false;
  cprintf("\nFisier %s: articole de %d octeti, sub %u. Nu il citesc.", name, size, RCSp);
  return true;
}

}  // namespace

// `sum` adds up the monthly equivalents and is not divided by the number of months here. A month
// whose file is skipped adds nothing.
StaffYear staff_of_year(const std::string& paths, int year, int months) {
  StaffYear out;
  uint8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year % 4 == 0) days[1] = 29;
  std::vector<payroll_staff_record> staff;
  for (int m = 1; m <= months; ++m) {
    FileName name = patch_name(nume_per, {.year = year, .month = m});
    if (staff_records_too_short(paths, name)) continue;
    if (!read_payroll_staff(paths.c_str(), name, staff)) continue;
    cprintf("\n%s citire:%lu", name.c_str(), static_cast<unsigned long>(staff.size()));
    const uint32_t yyyymm = static_cast<uint32_t>(year) * 100 + static_cast<uint32_t>(m);
    for (const payroll_staff_record& r : staff) {
      if (r.in_use == 0) continue;
      const uint8_t kind = r.kind;
      if (kind != 1 && kind != 2 && kind != 6 && kind != 7 && kind != 8) continue;
      const unsigned norm = r.norm;
      if (norm == 0) continue;  // a contract without a norm cannot be weighed
      unsigned first, last;
      if (!contract_days(r, yyyymm, days[m - 1], first, last)) continue;
      const double hours = r.hours_tenths * 0.1;
      // Days employed, both ends included, weighted by hours over the norm. Days 16 to 30 of a
      // 30-day month at 4 hours with a norm of 8 give 15 * 4 / (8 * 30) = 0.25.
      out.sum += (last - first + 1) * hours / (norm * days[m - 1]);
      // Counts only contracts that reach the last day of the closing month, at their full ratio
      // whatever day they began: the same contract adds 0.5 here. Without that month's file
      // `at_end` stays 0.
      if (m == months && last == days[m - 1]) out.at_end += hours / norm;
    }
  }
  return out;
}

// Halves round up: 2.5 gives 3 and 2.49 gives 2. The negated test also turns a NaN into 0, and the
// cap keeps the result within 16 unsigned bits.
double whole_staff(double x) {
  double v = std::floor(x + 0.5);
  if (!(v >= 0)) return 0;
  return v > 65535 ? 65535 : v;
}

}  // namespace annual
