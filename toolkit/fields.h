// The four field editors and the status-line message. Each editor returns
// how the field was left: 0 accepted, 13 Enter on an empty field (or at its
// first position), 79 Esc, otherwise the scan code of a command key.
#pragma once
#include <cstdint>
#include <string>

#include "toolkit/globals.h"
#include "toolkit/typed_amount.h"


// How cit_text takes what is typed or pasted into its field.
struct TextRule {
  // A code written without blanks (an IBAN): blanks typed or pasted are
  // left out, so its printed form in groups is taken whole.
  bool no_blanks = false;
  // A numeric cell: accepted only as an amount of this field (the reason
  // of a refusal shown, the field kept for correction).
  const AmountField* amount = nullptr;
  // A menu's code: the field ends as soon as it is full. Any other full
  // field keeps its text and waits for Enter or Tab.
  bool choice = false;
};

// A menu's code typed into a field.
inline constexpr TextRule kChoiceField{false, nullptr, true};

// An IBAN's field: its printed form, in groups of four, is taken whole.
inline constexpr TextRule kIbanField{true, nullptr};

// The key that clears a text field from the cursor to its end: Ctrl+K.
constexpr int kClearToEnd = 11;
// The key that, as Enter does, leaves a field with what it holds.
constexpr int kTab = 9;
// A full field keeps its text: what is typed past it is refused, and the
// field is left only by Enter or Tab (nothing typed lands in the next one).
inline constexpr char kFieldFull[] = "Campul e plin: Enter sau Tab trece la campul urmator.";

// Edits the len cells shown at the cursor; out gets len characters and NUL.
// The first character typed or pasted, before any editing key, replaces
// what the field showed; arrows, Backspace, Del and Ins edit it in place.
int cit_text(uint8_t len, char* out, const TextRule& rule = {});
// Reads up to len characters with echo. A full field keeps its text and
// waits for Enter or Tab; a `choice` (a menu's answer) ends when full.
// In an answer that is no choice the arrows, Del, Ins and Ctrl+K edit
// what is typed in place.
int citire_text(uint8_t len, char* out, bool choice = false);
// How many pastes the editors have cut at the end of their field so far
// (a pasted line end alone is no cut).
unsigned long pastes_cut();
// How many keys typed past a full text field have been refused so far.
unsigned long keys_past_full();
// Reads a number of int_digits and dec_digits; sign_mode -1 no sign and a
// lone leading 0 ends the field, 0 no sign, 1 trailing '-', 2 '-' or '+'.
// A full field (its digits, its decimals, or its trailing sign typed)
// keeps what it holds and waits for Enter or Tab; a `choice` (a menu's
// digit) ends when full. Out of a choice the arrows, Del, Ins and Ctrl+K
// edit what is typed in place.
int citire_numar(uint8_t int_digits, uint8_t dec_digits, int8_t sign_mode, char* out, bool choice = false);
// Reads an amount of field f into an empty field, with citire_numar's
// keys: typed or pasted in the forms the suite shows (1.500,00), read by
// parse_amount, a refusal said on the status line. On 0, out holds it as
// citire_numar gives a number (digits, '.', decimals, trailing sign); out
// holds int_digits + dec_digits + 3 characters. The arrows, Del, Ins and
// Ctrl+K edit what is typed in place; a full field waits for Enter or Tab.
int citire_suma(const AmountField& f, char* out);
// A field read a key at a time into a text (an amount, a date): its
// `width` cells at (x, y) show the end of `typed` when that is wider; the
// cursor goes after it.
void show_typed(int x, int y, int width, const std::string& typed);
// Backspace in such a field takes the last character back (true: the key
// is taken); any other key after a refused text (`retype`) clears it, for
// the key to replace it, as a first key does.
bool backspace_or_retype(int c, std::string& typed, bool& retype);
// Edits len characters laid out over rows of width from (x, y).
int cit_txt(int x, int y, int width, int len, char* text);
// Shows msg on the status line (row 25; row 24 when the cursor is on row
// 25) until the next key, which takes it away and is then read by the
// field as typed: a refusal never swallows the key that meets it. Row 25
// comes back as it was.
void eroare(const char* msg);
