// File-name templates of the unit's data files and the routine that fills
// their placeholders.
//
// A template is an 8.3 name whose placeholders are replaced before use:
//   uuuu (or ????)  the unit code, parameter string characters 0-3
//   aa   (or ??)    the year within the century, characters 6-7
//   ll              the month as two digits, characters 4-5 or a month walked
//   rr              the entry of `cifre` for the unit's chart of accounts
// A placeholder is a run of exactly that many of its letter, so the fixed
// capitals and a single lower-case letter (".xml") are never touched. The
// template itself stays pristine: each name is patched from it anew, so a
// program walking months or years never patches an already patched name.
#pragma once
#include <array>
#include <cstdint>

// ---- templates of the files of the unit ----
inline constexpr char nume_ant[] = "ANTEuuuu.BAL";     // unit_header
inline constexpr char nume_arh[] = "aaAAuuuu.BAL";     // account archive
inline constexpr char nume_doc[] = "aaDDuuuu.Lll";     // journal of month ll
inline constexpr char nume_decl[] = "aaXXuuuu.BAL";    // declaration_record
// The earlier form's record of a year with two (2025's January-July), beside
// the year's record once that is in the later form (records/declaration.h).
inline constexpr char nume_decl_earlier[] = "aaXIuuuu.BAL";
inline constexpr char nume_antety[] = "aaAYuuuu.FFF";  // payroll_unit_record (payroll folder)
inline constexpr char nume_per[] = "aaPPuuuu.Fll";     // payroll staff of month ll (payroll folder)
inline constexpr char nume_112[] = "aaDUuuuu.Fll";     // payroll_d112_file of month ll (payroll folder)
inline constexpr char nume_bil[] = "??BA????.BIL";     // annual balance_sheet_record

// `cifre`: the 256 two-character codes that name a unit's chart files:
// "00".."99" (0-99), then a digit and a letter "0A".."9F" (100-159), then a
// letter and a hexadecimal digit "A0".."FF" (160-255). Generated below.
using ChartCode = std::array<char, 3>;
constexpr std::array<ChartCode, 256> make_cifre() {
  std::array<ChartCode, 256> t{};
  constexpr char hex[] = "0123456789ABCDEF";
  for (int i = 0; i < 256; ++i) {
    int hi, lo;
    if (i < 100) {
      hi = i / 10, lo = i % 10;
    } else if (i < 160) {
      hi = (i - 100) / 6, lo = 10 + (i - 100) % 6;
    } else {
      hi = 10 + (i - 160) / 16, lo = (i - 160) % 16;
    }
    t[i] = {hex[hi], hex[lo], '\0'};
  }
  return t;
}
inline constexpr std::array<ChartCode, 256> cifre = make_cifre();

// What fills the placeholders; unset parts come from the start-up globals
// (`start.unit_code`, `start.year_chars`, `start.month_chars`).
struct NameParts {
  const char* unit = nullptr;  // four characters
  int year = -1;               // any year; its last two digits are used
  int month = -1;              // 1-12
  int chart = -1;              // index into cifre; unset leaves rr as written
};

// A patched name; longer templates than this do not exist.
struct FileName {
  char text[32];
  const char* c_str() const { return text; }
  operator const char*() const { return text; }
};

FileName patch_name(const char* tmpl, const NameParts& parts = {});
