// The interim statements' record editor (menu option 2, `actualizare`),
// shared by the quarterly and the half-year programs: one field cursor
// through the 23 identification fields of the head, then through the input
// cells of the edition's forms, a grid of 21 rows a form. Every pass writes
// the derived texts, recomputes the totals and writes the whole record, so
// the file always holds what the screen shows.
#pragma once
#include <cstdint>
#include <string>

#include "statements/interim/frame.h"

namespace interim {

inline constexpr int kIdentificationFields = 23;
inline constexpr int kFirstCell = 24;  // `NR` of the first F10 cell

// Where a field number of the grids lies: the form (F10, F20, F30), the
// row within the form (from 0) and the column (from 1).
struct CellPosition {
  int form;
  unsigned row;
  unsigned column;
};
// The first field number of a form's cells (a form past the last: one past
// the last cell).
int first_cell(const InterimState& s, int form);
CellPosition cell_position(const InterimState& s, int nr);
// The forms of the edition (2 or 3).
int form_count(const InterimState& s);

// The quarterly trade-register rule: blank, or J or C and a registration
// number that is not 0 ("Sa incepi cu J sau C", "Lipseste numarul de
// inregistrare.").
RegisterVerdict quarterly_register_rule(const char* typed, uint8_t county, char out[18], std::string& message);

// `actualizare`: from identification field 1 until Esc.
void actualizare(InterimState& s);

}  // namespace interim
