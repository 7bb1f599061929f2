// The small reference tables of the statements programs: counties with
// their official numbers (`jud`, `tab_j`), ownership forms (`propr`),
// preparer types (`Tipp`, `tipp`), and `Mut`, which places a text into a
// field of the notes template.
#pragma once
#include <cstdint>

namespace annual {

struct CountyEntry {
  char number[2];  // official two-digit number
  char name[16];  // 15 characters, blank-padded
};
// `jud`: the 42 counties in number order (01 to 40, 51, 52).
extern const CountyEntry jud[42];
// `tab_j`: the 1-based entry of jud for a county number; 0 = no county.
int tab_j(unsigned county_number);

// `propr`: the 40 rows of the ownership classification (72 characters at
// most): a two-digit code, a blank and the text, or three blanks and a
// heading or continuation line (code 0, not choosable).
extern const char* const propr[40];
// The code of a row (atoi of its first two characters).
int propr_code(int row);

// `Tipp`: the preparer types {two-character code, title}, type t at t - 1.
extern const char* const Tipp[5];
// `tipp`: the editor's texts of the five types.
extern const char* const tipp[5];

// A field of the notes template: line (from 1), first column (from 0),
// width and alignment ('d' right, 's' left, other centred).
struct NoteField {
  uint16_t line;
  uint8_t column;
  uint8_t width;
  char align;
};
constexpr int kNoteLines = 288;
constexpr int kNoteWidth = 125;
// `Mut`: the text formatted into the field's width (cut to it) and copied
// over the field in the template (kNoteLines lines of kNoteWidth characters).
void Mut(char (*note)[kNoteWidth], const NoteField& field, const char* text);

}  // namespace annual
