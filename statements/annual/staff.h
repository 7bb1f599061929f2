// The staff figures of the statements: full-time equivalents of the payroll
// staff files of a year's first months, as the annual and the half-year
// statements count them.
#pragma once
#include <string>

namespace annual {

struct StaffYear {
  double sum = 0;      // monthly full-time fractions of months 1 to the last
  double at_end = 0;   // fractions employed on the last day of the last month
};

// Months 1 to `months` of `year` from the staff files aaPPuuuu.Fll of the
// payroll folder. A missing or unusable file is a month without staff (one
// whose records are shorter than the part read is reported and skipped); a
// contract with a norm of 0 cannot be weighed and is not counted. Counted:
// records in use of kinds 1, 2, 6, 7, 8 active in the month.
StaffYear staff_of_year(const std::string& paths, int year, int months);

// A staff figure as stored: rounded half up, within 0 to 65535.
double whole_staff(double x);

}  // namespace annual
