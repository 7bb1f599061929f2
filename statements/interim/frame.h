// The interim statements program's frame, shared by the quarterly and the
// half-year programs: the state of one run, start-up (command line, period,
// unit checks, outside programs, token), the record file found, created or
// recreated, and the menu of the edition until option 0.
//
// A menu option is a function `void (InterimState&)` in the edition's menu
// table; options write the record only through save_record.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "records/balance_sheet.h"
#include "records/unit_header.h"
#include "statements/interim/edition.h"

namespace interim {

struct InterimState {
  explicit InterimState(const InterimEdition& e);

  const InterimEdition* edition;
  unit_header antet{};           // the unit header
  payroll_unit_record antety{};  // the payroll unit record (signing token)
  BalanceSheetRecord art;        // the record of the unit and period
  std::array<uint16_t, 3> npz{};    // TEXTE rows of F10, F20, F30
  std::array<uint16_t, 3> first{};  // TEXTE index of each form's first row
  unsigned trim = 0;             // the quarter (month / 3); 2 for the half-year
  uint8_t mask_adobe = 0;        // 0 no PDF viewer, 1 Reader, 2 Acrobat
  std::string folder;            // pathd, the unit's data folder
  std::string record_name;       // aaB?uuuu.BIL
  std::string paths;             // the payroll folder
  std::string declaration_folder;  // "%c:\xml\%.0f", no final separator
  char parola[16] = {};          // the token's password, for a valid token type only
  uint64_t lg_zip = 0;           // size of the quarter's annex archive, 0 when absent
  uint16_t pozc = 0;             // first CAEN row the editor's list shows

  // The TEXTE row `i` (from 0) of a form (F10, F20, F30).
  const InterimRow& row(int form, unsigned i) const { return edition->rows.rows[first[form] + i]; }
  // The row of a form's value slot; nullptr when no row has it.
  const InterimRow* row_of_slot(int form, unsigned slot) const;
};

inline constexpr uint64_t zip_max = 10485760;  // from this size the archive cannot be attached

// Writes the whole record `art` as the record file, all or nothing.
void save_record(const InterimState& s);

// Start-up: everything before the menu. Ends the program on a refusal.
void start_interim(InterimState& s, int argc, char** argv);

// The quarter's annex archive "%c:\xml\%.0f\a%02u-%u.zip".
std::string annex_archive_name(const InterimState& s);

// The program: start-up, then the edition's menu until option 0.
[[noreturn]] void run_interim(const InterimEdition& edition, int argc, char** argv);

// The last day of the statements' month (February 29 in years divisible by 4).
unsigned last_day(unsigned month, unsigned year);

}  // namespace interim
