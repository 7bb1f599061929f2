// The full-screen editor of the statements record (menu option 2): the 24
// identification fields, then the cells of the forms F10, F20, F30 and
// F40, one grid per form. Every pass writes the derived texts, recomputes
// the totals, writes the whole record and redraws, so the file always
// holds what the screen shows.
#pragma once
#include <cstdint>
#include <functional>

#include "records/balance_sheet.h"
#include "statements/annual/edition.h"
#include "toolkit/choices.h"
#include "toolkit/numbers.h"
#include "toolkit/typed_amount.h"

namespace annual {

// What the editor works on.
struct EditorContext {
  const AnnualEdition* edition;
  BalanceSheetRecord* art;
  std::function<void()> totals;  // the form totals of the edition
  std::function<void()> save;    // writes the whole record at offset 0
  uint16_t* pozc;                // first CAEN row shown; kept between runs
};

// `actualizare`: from identification field 1 until Esc (or End).
void actualizare(EditorContext& c);

// ---- the field rules ----

// The trade-register check: accepted (out holds the 18 characters), a
// refusal with a beep, or one of the two messages.
enum class RegisterCheck { accepted, beep, wrong_letter, no_number };
RegisterCheck check_trade_register(const char* typed, const char* first_letters, char out[18]);

// The preparer's fiscal code of a type 4 or 5 preparer: refused with a
// beep (not at least two digits and digits only), refused for its check
// digit, or accepted (out holds the 13 characters, blank-padded).
enum class PreparerCodeCheck { accepted, beep, invalid };
PreparerCodeCheck check_preparer_code(const char* typed, char out[13]);

// A form cell: whole lei, a '-' before or after the digits.
inline constexpr AmountField kCellAmount{kDeclarationDigits, 0, 1};

// A typed amount of a cell, read as the toolkit reads every amount
// (1.500 or 1.500,00 is 1500); false when the text is no such amount.
bool read_typed_amount(const char* text, double& value);

// Reads a form cell of `width` at the cursor as `cit_text` does; a figure
// typed or pasted past the cell's width is refused whole (kCellRefused:
// nothing stored, the note says why), never stored cut.
int read_cell(uint8_t width, char* typed);
inline constexpr int kCellRefused = -1000;
inline constexpr char kCellTooLong[] = "Suma are mai multe cifre decat incap in casuta: nu s-a pastrat; scrieti-o din nou.";

// The keys every form grid answers alike once a cell was read (`res` as
// the text editor returns it, `typed` the text): F1/F2 add or take one leu,
// Up goes back a cell, Down and Enter on, a typed amount is stored and the
// cursor goes on, any other key is refused through `note` (said once the
// grid is drawn again). PgUp, PgDn and Esc are the grid's own.
void grid_key(int res, const char* typed, BalanceSheetRecord& art, int form, unsigned slot, unsigned column, int& NR,
              int& sens, StatusLine& note);

// The text of an amount in a cell of `width` (at most 20): with thousands
// points, or without them when that is too wide, right-aligned; an amount
// too wide even so fills the cell with the overflow mark '*'. Blank for 0.
void cell_text(double v, int width, char* out);

// Where a field number of the grids lies: the form (F10 to F40), the row
// within the form (from 0) and the column (from 1).
struct GridPosition {
  int form;
  uint32_t row;
  unsigned column;
};
inline constexpr unsigned kEditableColumns[4] = {2, 2, 3, 5};
inline constexpr int kFirstCell = 25;  // `NR` of the first cell of F10
// The first field number of a form's cells.
int first_cell(const std::array<uint16_t, 4>& npz, int form);
GridPosition grid_position(const std::array<uint16_t, 4>& npz, int nr);

}  // namespace annual
