// The annual statements program's state for one run, and the operations
// of its frame that the menu's options share.
//
// The menu (frame.cpp, kMenu) calls each option as a function taking this
// state; an option not built yet stands there as nullptr and is answered
// with a message. Options write the record only through save_record.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/balance_sheet.h"
#include "records/unit_header.h"
#include "statements/annual/books.h"
#include "statements/annual/edition.h"

namespace annual {

struct AnnualState {
  explicit AnnualState(const AnnualEdition& e) : edition(&e), art(*e.layout), rows(&e.rows()) {}

  const AnnualEdition* edition;
  unit_header antet{};           // the unit header
  payroll_unit_record antety{};  // the payroll unit record (signing token)
  BalanceSheetRecord art;        // the record of the unit and year
  const FormRowTable* rows;      // TEXTE; rows->npz the rows of each form
  uint8_t tip_entitate = 0;      // 3 medium or large, 1 small, 0 micro
  uint8_t mask_adobe = 0;        // 0 no PDF viewer, 1 Reader, 2 Acrobat
  std::string folder;            // pathd, the unit's data folder
  std::string record_name;       // aaBAuuuu.BIL
  std::string paths;             // the payroll folder
  char parola[16] = {};          // the token's password, for a valid token type only
  uint64_t lg_zip = 0;           // size of the annex archive, 0 when absent
  std::string nume_fis;          // the annex archive "%c:\xml\%.0f\a%02u.zip"
  std::string declaration_folder;  // "%c:\xml\%.0f\"
  uint16_t pozc = 0;             // first CAEN row the editor's list shows; kept between its runs

  // Screen tables of the identification editor, attribute 0x4F: the
  // counties in two columns (21 lines of 38 cells), the ownership forms
  // (40 lines of 71 cells) and the preparer types (5 of 44 cells); each
  // cell a character and its attribute.
  std::array<uint8_t, 21 * 38 * 2> county_cells{};
  std::array<uint8_t, 40 * 71 * 2> ownership_cells{};
  std::array<uint8_t, 5 * 44 * 2> preparer_cells{};
};

inline constexpr uint64_t zip_max = 10485760;  // from this size the archive cannot be attached

// Writes the whole record `art` as the record file, all or nothing.
void save_record(const AnnualState& s);

// Start-up: command line, banner, tables, unit header checks, the record
// file found, created or recreated and read. Ends the program on a refusal.
void start_annual(AnnualState& s, int argc, char** argv);

// The program: start-up, then the menu until option 0.
[[noreturn]] void run_annual(const AnnualEdition& edition, int argc, char** argv);

// The menu options.
void preluare(AnnualState& s);  // menu 1: import into the forms (import.cpp)
// The import without the record written: every cell of the four forms
// rebuilt in `s.art`; the balances no row of the sheet takes.
std::vector<UnplacedBalance> import_forms(AnnualState& s);

// The editor and the declaration (menu_options.cpp).
void actualizare(AnnualState& s);  // menu 2: identification data and form rows
void softJ(AnnualState& s);        // menu 4: B.XML, the validator, the copies
void softP(AnnualState& s);        // menu 9: B.XML and the blank PDF form

// The listings (report_options.cpp, notes.cpp).
void specificatii(AnnualState& s);  // menu 3: the form-row listing
void rezumat(AnnualState& s);       // menu 5: the summary in L.LST
void model(AnnualState& s);         // menu 6: the declaration and activity report
void note(AnnualState& s);          // menu 8: the notes to the statements

}  // namespace annual
