// The one reading of a date a person types or pastes: the six digits the
// screens ask for (zzllaa: 150126), or the date as people write it, with
// dots (15.01.26, 15.01.2026; '/' and '-' are taken as dots). A date is
// the date written, or refused with the reason: never another year than
// the one written (15.01.2026 is never 15.01.20).
#pragma once
#include <cstdint>
#include <string_view>

struct TypedDate {
  unsigned day = 0, month = 0;
  unsigned year = 0;  // the full year: 2026 for 26 and for 2026
  char why[80]{};     // the reason, when refused
  // The year as the records keep it, in two digits.
  uint8_t yy() const { return static_cast<uint8_t>(year % 100); }
};

// Why a date is refused.
inline constexpr char kDateForm[] = "Data se scrie zzllaa, zz.ll.aa sau zz.ll.aaaa (15.01.2026).";

// Reads text (blanks around it ignored) as a date of the calendar, years
// 2000 to 2099. Where a field asks for the day and month alone (zzll),
// `ddmm_year` is the year they are of, and four digits are that date;
// a date written with its year is still read with the year written. False
// with out.why set when refused.
bool parse_date(std::string_view text, TypedDate& out, unsigned ddmm_year = 0);

// The date editor at the cursor, `width` cells shown (the end of a longer
// text): keys as citire_numar's, and the dots of a written date. Six digits
// without a dot, or a date written whole with its four-digit year, fill
// the field: a key typed after them is refused. Enter or Tab ends it. A date refused says why on the
// status line and is typed over by the next key (Enter then is Enter on the
// empty field); a paste with a key no date
// holds is refused whole. Returns 0 with `out` set, 13 for Enter on an
// empty field, 79 for Esc, or the scan code of a command key. With
// `ddmm_year` (a zzll field), four digits are complete instead of six.
int citire_data(int width, TypedDate& out, unsigned ddmm_year = 0);
