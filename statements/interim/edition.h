// What differs between the interim statements programs (the quarterly
// fssq2025 and fsmq2025, the half-year fssh2025 and fsmh2025): the record
// layout and file name, the period, the form-row table `TEXTE`, the totals,
// the menu and the editor's grid. programs/fs??2025.cpp hand one of these
// to run_interim; the shared frame (frame.h) and the record editor
// (editor.h) read only these fields.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "records/balance_sheet.h"
#include "statements/annual/books.h"
#include "statements/annual/head_editor.h"
#include "statements/annual/record_head.h"

namespace interim {

struct InterimState;

// Kinds of a column of a form row.
enum : uint8_t { kNoCell = 0, kInputCell = 1, kComputedCell = 2 };

// One row of `TEXTE`: the form (10, 20 or 30), the row number shown in the
// editor, the value slot (0: the row has no cells), the sub-row (1 and 2
// for F10 rows 6a and 6b of the micro quarterly form, shown 6a and 6b), the
// row's form code in the XML cell names (0: none), the kinds of columns 1
// to 4 and the text (code page 1250 letters; a '?' shows as a blank).
struct InterimRow {
  uint8_t form;
  uint16_t row;
  uint16_t slot;
  uint8_t sub;
  uint16_t code;
  std::array<uint8_t, 4> kinds;
  const char* text;
};

struct RowTable {
  const InterimRow* rows;
  size_t count;
};

// A menu option: its key (0-9), its line ("%02u" takes the year modulo 100
// and "%u" after it the quarter) and its action (nullptr: not built in this
// version, answered with a message).
using Action = void (*)(InterimState&);
struct MenuEntry {
  int key;
  const char* text;
  Action action;
};

// The period an edition files.
enum class Period : uint8_t { quarter, half_year };

// How the editor lays out the cells of one form: cells a row (2 for F10
// and F20, 3 for the half-year F30), their columns on screen, and how far
// PgDn moves.
struct GridForm {
  unsigned cells;                 // editable columns a row
  std::array<int, 4> cell_x;      // screen column of each cell
  int page;                       // cells PgDn moves
  unsigned shown = 0;             // columns shown (the half-year F30 shows a fourth); 0: `cells`
  uint8_t computed_attr = 0x3F;   // attribute of a computed cell (the half-year F30: 0x4F)

  unsigned columns_shown() const { return shown ? shown : cells; }
};

// The trade-register rule of the identification field (head_editor.h).
using annual::RegisterRule;
using annual::RegisterVerdict;

struct InterimEdition {
  const char* program;   // deliverable name
  const char* title;     // banner title
  const char* subtitle;  // banner subtitle
  Period period;
  int year;                          // the year of the edition's tables
  const BalanceSheetLayout* layout;  // RCSB = layout->size()
  char name_code;                    // third character of aaB?uuuu.BIL: the quarter digit ('Q') or 'S'
  RowTable rows;                     // TEXTE
  uint16_t caen_classes;             // 648 (revision 3) or 615 (revision 2)
  uint32_t declaration_length;       // the declaration record's length read at creation
  bool entity_kind_from_header;      // +12 refreshed from the unit header (else set to 0)
  // calcf10, calcf20 (and calcf30): every total of the record, both columns.
  void (*totals)(BalanceSheetRecord& art);
  const MenuEntry* menu;
  size_t menu_count;
  std::array<GridForm, 3> grid;  // F10, F20, F30
  bool pgdn_wraps_to_f10;        // PgDn past the last cell: the first F10 cell (else the last form's first)
  RegisterRule register_rule;
  const char* entity_text;  // after the program's name on the identification screen
  bool micro;               // the micro-entity form (its own totals, import and report)
  // The equalities the forms keep, checked before the declaration is
  // written, and the F10 row of other equity items, which takes the
  // balance sheet's rounding difference (books.h).
  std::span<const annual::FormEquality> equalities;
  uint16_t other_equity_slot;

  // The declaration: root Bilant<form_code>, validator form S<form_code>.
  const char* form_code;
  const char* tip_bil;          // `tipBIL`
  const char* xml_namespace;    // xmlns
  const char* file_prefix;      // FSRQ or FSRH: the declaration folder's copies
  // `xml`: writes the declaration of the record to a path (system form);
  // returns `bifaAA` (1: net assets below half of the capital).
  unsigned (*write_xml)(const std::string& path, const InterimState& s);

  // The half-year grid: the row column shows "row/code" (7 wide, head
  // "Randuri"), and PgUp in the last form goes to its own first cell.
  bool row_codes = false;
  bool pgup_keeps_last_form = false;
  // The grid line (from 0) on which the current row stands once the rows
  // before it fill the lines above; the first rows stand higher.
  unsigned cursor_line = 10;
  // Whether the start-up looks for Acrobat after the Reader.
  bool probes_acrobat = true;
  // The wait after the validator's PDF was opened in the reader.
  const char* reader_wait = "\nApasa Enter dupa ce s-a terminat Adobe...";

  uint32_t RCSB() const { return layout->size(); }
};

}  // namespace interim
