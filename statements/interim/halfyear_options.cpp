// The two half-year editions, their menu, and the options of their own:
// the form-row listing, the summary and the trade-register rule.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "statements/annual/listings.h"
#include "statements/annual/reports.h"
#include "statements/interim/editor.h"
#include "statements/interim/halfyear.h"
#include "statements/interim/halfyear_tables.h"
#include "statements/interim/submission.h"
#include "toolkit/globals.h"

namespace interim {

namespace {

constexpr MenuEntry kMenu[] = {
    {0, "0.STOP Program (sau END)", nullptr},
    {1, "1.Preluare date din BALANTA", preluare_halfyear},
    {2, "2.Actualizare date", actualizare},
    {3, "3.Listare specificatii formulare", lista_halfyear},
    {4, "4.BILANT SoftJ (indicat si pt.validare)", softJ},
    {5, "5.Rezumat BILANT", rezumat_halfyear},
    {6, "6.BILANT SoftP (indicat si pt.listare)", softP},
    {7, "7.Vizualizare XML", viz_xml},
};

// Cells at column 33 + 12 x column; F10 and F20 two a row, PgDn 21 rows;
// F30 three a row (a fourth column, the share, is shown only), PgDn 21
// rows, its computed cells white on red.
constexpr GridForm kTwoColumns{2, {33, 45, 0, 0}, 42};
constexpr GridForm kInformative{3, {33, 45, 57, 69}, 63, 4, 0x4F};

// The declaration record is read for identification only (its first 332
// bytes are common to every edition).
constexpr uint32_t kDeclarationLength = 22836;
constexpr uint16_t kCaenClasses = 615;

}  // namespace

// The half-year form's slots: assets less debts, provisions and deferred
// income = total capital (rows 4+9+10-13-16-17-18 = 49); the result rows
// 43 and 44 = the net profit and loss of F20 (and, in the micro edition,
// of the detailed account in F30); the debts (rows 13 and 16) with the
// deferred income the informative data counts among its other debts (472,
// 478: rows 22 and 25) = the informative data's debts.
const annual::FormEquality kSmallEqualities[] = {
    {{{{1, F10, 4}, {1, F10, 11}, {1, F10, 12}, {-1, F10, 15}, {-1, F10, 18}, {-1, F10, 19}, {-1, F10, 20}}},
     {{{1, F10, 51}}},
     true, true},
    {{{{1, F10, 45}, {-1, F10, 46}}}, {{{1, F20, 83}, {-1, F20, 84}}}, false},
    {{{{1, F10, 15}, {1, F10, 18}, {1, F10, 24}, {1, F10, 27}}}, {{{1, F30, 109}}}, false},
};
const annual::FormEquality kMicroEqualities[] = {
    kSmallEqualities[0],
    {{{{1, F10, 45}, {-1, F10, 46}}}, {{{1, F20, 8}, {-1, F20, 9}}}, false},
    {{{{1, F30, 227}, {-1, F30, 228}}}, {{{1, F20, 8}, {-1, F20, 9}}}, false},
    {{{{1, F10, 15}, {1, F10, 18}, {1, F10, 24}, {1, F10, 27}}}, {{{1, F30, 97}}}, false},
};

const InterimEdition kFssh2025{
    "fssh2025", "F S S H 2 0 2 5", "Bilant SEMESTRU 2025", Period::half_year, 2025, &kLayoutHalfSmall2025, 'S',
    halfyear_rows(false), kCaenClasses, kDeclarationLength, false, halfyear_totals_small, kMenu, std::size(kMenu),
    {kTwoColumns, kTwoColumns, kInformative}, true, halfyear_register_rule, " - entitate mica", false,
    kSmallEqualities, 36, "1027", "BS", "mfp:anaf:dgti:s1027:declaratie:v9", "FSRH", write_halfyear_xml, true, true, 9, true,
    "\nApasa Enter dupa ce s-a terminat..."};

const InterimEdition kFsmh2025{
    "fsmh2025", "F S M H 2 0 2 0", "Bilant SEMESTRU 2020", Period::half_year, 2020, &kLayoutHalfMicro2020, 'S',
    halfyear_rows(true), kCaenClasses, kDeclarationLength, true, halfyear_totals_micro, kMenu, std::size(kMenu),
    {kTwoColumns, kTwoColumns, kInformative}, true, halfyear_register_rule, " - microentitate", true,
    kMicroEqualities, 36, "1050", "UU", "mfp:anaf:dgti:s1050:declaratie:v5", "FSRH", write_halfyear_xml, true, true, 9, false,
    "\nApasa Enter dupa ce s-a terminat Adobe..."};

RegisterVerdict halfyear_register_rule(const char* typed, uint8_t county, char out[18], std::string& message) {
  char f[19];
  size_t n = 0;
  for (; n < 18 && typed[n]; ++n) f[n] = typed[n];
  for (; n < 18; ++n) f[n] = ' ';
  f[18] = '\0';
  if (f[0] >= 'a' && f[0] <= 'z') f[0] = static_cast<char>(f[0] - 'a' + 'A');
  if (f[0] == ' ') {
    for (int i = 1; i < 18; ++i)
      if (f[i] != ' ') return RegisterVerdict::beep;
    std::memcpy(out, f, 18);
    return RegisterVerdict::accepted;
  }
  // The register's newer form: the letter, the year of registration and
  // the rest of the number, 13 digits in all (J2019001234120).
  if ((f[0] == 'J' || f[0] == 'C') && std::strspn(f + 1, "0123456789") == 13 &&
      std::strspn(f + 14, " ") == 4) {
    unsigned year = 0;
    for (int i = 1; i <= 4; ++i) year = year * 10 + static_cast<unsigned>(f[i] - '0');
    if (year < 1990) {
      message = "Pune anul din 4 cifre.";
      return RegisterVerdict::message;
    }
    if (std::strspn(f + 5, "0") >= 9) {
      message = "Lipseste numarul de inregistrare.";
      return RegisterVerdict::message;
    }
    std::memcpy(out, f, 18);
    return RegisterVerdict::accepted;
  }
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02u", county % 100u);
  if ((f[0] != 'J' && f[0] != 'C') || f[1] != digits[0] || f[2] != digits[1] || f[3] != '/') {
    char text[48];
    std::snprintf(text, sizeof text, "Sa incepi cu J%2.2s/ sau C%2.2s/", digits, digits);
    message = text;
    return RegisterVerdict::message;
  }
  int i = 4;
  unsigned long number = 0;
  for (; i < 18 && f[i] >= '0' && f[i] <= '9'; ++i) number = number * 10 + static_cast<unsigned>(f[i] - '0');
  if (number == 0) {
    message = "Lipseste numarul de inregistrare.";
    return RegisterVerdict::message;
  }
  if (i >= 18 || f[i] != '/') {
    message = "Lipseste / dupa numar de inregistrare.";
    return RegisterVerdict::message;
  }
  unsigned year = 0;
  for (++i; i < 18; ++i) {
    if (f[i] == ' ') continue;
    if (f[i] < '0' || f[i] > '9') return RegisterVerdict::beep;
    if (year < 100000) year = year * 10 + static_cast<unsigned>(f[i] - '0');
  }
  if (year < 1990) {
    message = "Pune anul din 4 cifre.";
    return RegisterVerdict::message;
  }
  std::memcpy(out, f, 18);
  return RegisterVerdict::accepted;
}

void lista_halfyear(InterimState& s) {
  std::vector<annual::FormListRow> rows;
  for (size_t i = 0; i < s.edition->rows.count; ++i) {
    const InterimRow& r = s.edition->rows.rows[i];
    unsigned columns = 0;
    for (unsigned c = 0; c < r.kinds.size(); ++c)
      if (r.kinds[c] != kNoCell) columns = c + 1;
    rows.push_back({r.form, r.row, columns, r.text});
  }
  annual::lista(rows, "Specificatii SITUATII FINANCIARE SEM.1/%u", start.IANUL);
}

void rezumat_halfyear(InterimState& s) {
  const BalanceSheetLayout& l = *s.edition->layout;
  const annual::SummaryLayout layout{80, {l.slots[F10], l.slots[F20], l.slots[F30], 0}, annual::kHalfYearTitle};
  const BalanceSheetRecord& art = s.art;
  annual::rezumat(art.head(), [&art](int form, unsigned slot, unsigned column) { return art.get(form, slot, column); },
                  layout, start.IANUL);
}

}  // namespace interim
