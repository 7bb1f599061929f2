// The identification fields of a statements record's head, edited one at
// a time on the identification screen; shared by the annual statements
// editor and the interim one, which differ in the fields they show (the
// annual head has the preparer's fiscal code), where they stand, the
// trade-register rule and the width of the auditor's fiscal code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "declarations/editor_screen.h"
#include "records/balance_sheet.h"
#include "toolkit/choices.h"

namespace annual {

enum class HeadField : uint8_t {
  fiscal_code,  // shown only
  name, county, trade_register, ownership, caen, locality, street, number, sector, block, staircase, apartment,
  telephone, preparer, preparer_type, preparer_number, preparer_code, auditor, auditor_number, auditor_code,
  administrator, image1, image2, image3
};

// Where a field stands and how wide its value shows.
struct HeadFieldPlace {
  HeadField id;
  int x, y, width;
};

// The trade-register rule of a program: accepted (out holds the 18
// characters), a beep, or a message on the status line.
enum class RegisterVerdict { accepted, beep, message };
using RegisterRule = RegisterVerdict (*)(const char* typed, uint8_t county, char out[18], std::string& message);

// Text steps of the field rules: a text padded with blanks to a width, a
// text upper-cased, whether a field is all blank (or NUL).
void pad_copy(char* field, size_t width, const char* text);
void upper(char* s);
bool all_blank(const char* s, size_t n);

// The single-line box of the identification screen: columns 1 to 80, rows
// 1 to `bottom`.
void draw_head_box(editor::ScreenImage& e, int bottom);

struct HeadEditor {
  balance_sheet_head& r;
  const HeadFieldPlace* places;  // by field number, from 0 (the fiscal code)
  int last;                      // the number of the last field
  uint16_t caen_classes;         // the CAEN table: 648 or 615 classes
  uint16_t* pozc;                // first CAEN row the list shows; kept by the caller
  RegisterRule register_rule;
  char* preparer_code;           // the annual record's 13 characters; nullptr when the head has none
  size_t auditor_code_width;     // 13 in the annual head, 10 in the interim one
  int NR = 1;                    // the field being edited
  int sens = 1;                  // direction of the last move
  uint16_t pozp = 0;             // first ownership row shown
  // A key refused, said once the caller has drawn the screen again; the
  // statements' grid says its own refusals through it too.
  StatusLine note{};

  // The texts the head derives from its codes, and the year.
  void derive(unsigned year);
  // The values of the fields on the screen.
  void show_values(editor::ScreenImage& s);
  // Edits field NR: false when the editor is to be left (Esc); PgDn sends
  // the cursor past the last field (NR = last + 1).
  bool edit();
};

}  // namespace annual
