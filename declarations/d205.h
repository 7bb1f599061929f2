// The D205 beneficiary editor (`ben20524`, `ben20525`, `ben20526`): the
// list of persons from whose incomes the unit withheld tax, kept per unit
// and year in aaIGuuuu.BAL, edited in a work copy held in memory, listed,
// checked and turned into the yearly D205 declaration.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/beneficiary.h"
#include "records/declaration.h"
#include "records/file_names.h"

namespace d205 {

// What varies between the editions.
struct Edition {
  const char* title;          // banner title
  const char* subtitle;       // banner subtitle
  unsigned dividend_percent;  // the tax rate of dividends (type 8), in percent
  const char* type8_line;     // the type's line of the add and modify screens
};

// ---- tables ----
// `Taxe`: the income types, in order.
inline constexpr uint8_t Taxe[9] = {8, 9, 11, 12, 16, 18, 21, 22, 29};
bool is_income_type(unsigned t);
// `EW`: the income type's name as the prompts show it ("?" for a type not
// used), dividends with the edition's rate; the type's line on the add and
// modify screens.
std::string ew_text(const Edition& e, unsigned type);
const char* type_line(const Edition& e, unsigned type);
// The rate (percent) a type is taxed and checked at: dividends at the
// edition's rate, the types the screens label (10) at 10 %; 0 for the
// gambling and gain types, whose tax is typed.
unsigned tax_percent(const Edition& e, unsigned type);
// floor(base x percent / 100 + 0.5).
double tax_of(double base, unsigned percent);

// The amount a taxed line's type taxes: the dividend paid (8), the income
// paid (29), the gross gain less the expenses (9, 11, 12, 16), never below
// 0; 0 for a type whose tax is typed.
double taxed_amount(const Edition& e, const beneficiary_record& r);
// What a line of a type with a rate lacks: its base while the amount its
// type taxes is not 0, its tax while its base's tax is not 0.
struct MissingParts {
  bool base = false, tax = false;
  bool any() const { return base || tax; }
};
MissingParts missing_parts(const Edition& e, const beneficiary_record& r);
// The screens' defaults of a line of a type with a rate: an empty base
// takes the amount the type taxes, an empty tax the type's rate of the
// base.
void complete_base_and_tax(const Edition& e, beneficiary_record& r);
// After the amounts changed (`before` the line as it was): a base that was
// empty or held the old amount's default follows the new amount, and a tax
// that was empty or held the old base's default follows the new base.
void follow_amounts(const Edition& e, beneficiary_record& r, const beneficiary_record& before);

// `tari`: ISO 3166-1 alpha-2 codes and Romanian names, in the order of the
// English names.
constexpr int kCountryRows = 249;
struct CountryRow {
  char code[3];
  const char* name;
};
extern const CountryRow tari[kCountryRows];
// The row of a two-character code, or -1.
int country_row(const char code[2]);

// ---- names ----
// The name rule of the add and modify screens (and of the one-off builds):
// letters kept, a non-letter kept only right after a letter; then lower
// case with the first letter and every letter after a non-letter in
// capitals; blank-padded to `width`. Letters are those of code page 852
// (ă â î ş ţ as ASCII ones).
void normalise_name(const char* typed, size_t typed_len, char* out, size_t width);
// The name rule of the import: 32 characters of the line from its 15th on.
void import_name(const std::string& line, char out[32]);

// ---- the work copy ----
// An entry of the index `q`: a record's key and its place in the work copy.
struct IndexEntry {
  uint8_t type;
  double cnp;
  uint32_t rec;
};

// `fc`: by income type, then CNP.
int fc(uint8_t type_a, double cnp_a, uint8_t type_b, double cnp_b);

struct WorkCopy {
  std::vector<beneficiary_record> records;  // the work copy (the system's MANEVRA.MAN)
  std::vector<uint32_t> file_number;        // per record: its number in the beneficiary file (from 1), 0 when added since
  std::vector<IndexEntry> q;                // sorted by fc

  // `caut`: the entry of the key, or where it would go (found false).
  struct Found {
    bool found;
    size_t at;
  };
  Found caut(uint8_t type, double cnp) const;
  // The record appended to the work copy and its entry inserted in order.
  void add(const beneficiary_record& r);
  // Index order after keys changed in place.
  void resort();
  // The records as the flush writes them: in index order, valid, not marked
  // for deletion.
  std::vector<beneficiary_record> flushed() const;
  // Builds the work copy from the file's records: valid records, the first
  // of each key (a later one with the same key is dropped), each with its
  // number in the file.
  void rebuild(const std::vector<beneficiary_record>& file);
};

// The most records the index's 16-bit record numbers address.
constexpr uint32_t kMaxBeneficiaries = 65535;

// ---- the declaration ----
// The unit's part of the declaration.
struct UnitPart {
  declaration_identification id;
  std::string cod_fiscal;
};

// Per-type totals `T` (row t for income type t).
struct TypeTotals {
  double count = 0, first = 0, second = 0, base = 0, tax = 0;
};

// The D205 of the year to xml_out (attached): the types selected (by
// type 1..29), d_rec for a corrective one. The identification's fields
// beginning with "." are taken as empty.
void write_d205(const UnitPart& unit, const WorkCopy& w, const bool selected[30], unsigned year, bool corrective);
// The totals by type of the valid records of the work copy.
void type_totals(const WorkCopy& w, TypeTotals T[30]);
// totalPlata_A: every number the sect_II lines of the selected types write.
double control_sum(const TypeTotals T[30], const bool selected[30]);

// Whether a code can stand in cifR as a personal code: a whole number of
// 13 digits, the first not 0 (the schema's [1-9]\d{12}; the record holds
// no fiscal code). Its check digit is not asked: the listing marks such
// codes and the declaration carries them.
bool declarable_code(double cnp);

// What a beneficiary file holds that no D205 can: a code that is not
// declarable, an amount past Int15SType (not finite, or more than 15
// integer digits), or amounts whose totals pass it.
enum class Damage { none, code, amount, total };
struct DamagedBeneficiary {
  Damage what = Damage::none;
  unsigned long record = 0;  // its number in the beneficiary file, from 1
};
// The first damaged beneficiary of the selected types, in the order the
// declaration writes them. For totals past the width: the record holding
// the largest amount summed into the first total that passes (a type's
// row, else totalPlata_A); of equal ones the first in the file.
DamagedBeneficiary damaged_beneficiary(const WorkCopy& w, const bool selected[30]);
inline constexpr char kDamagedCode[] = "\nFisier %s corupt: inregistrarea %lu are un CNP eronat.";
// One screen line (80 columns) even for a record number of five digits.
inline constexpr char kDamagedTotal[] = "\nFisier %s corupt: inregistrarea %lu duce totalurile peste 15 cifre.";

// The unit's e-mail reduced to its first address (start-up step).
void first_address(char email[50]);

// The program: start-up, menu, operations; never returns.
[[noreturn]] void run_d205(const Edition& e, int argc, char** argv);

}  // namespace d205
