// The four field editors and the status-line message. Each editor returns
// how the field was left: 0 accepted, 13 Enter on an empty field (or at its
// first position), 79 Esc, otherwise the scan code of a command key.
#pragma once
#include <cstdint>

#include "toolkit/globals.h"


// Edits the len cells shown at the cursor; out gets len characters and NUL.
int cit_text(uint8_t len, char* out);
// Reads up to len characters with echo.
int citire_text(uint8_t len, char* out);
// Reads a number of int_digits and dec_digits; sign_mode -1 no sign and a
// lone leading 0 ends the field, 0 no sign, 1 trailing '-', 2 '-' or '+'.
int citire_numar(uint8_t int_digits, uint8_t dec_digits, int8_t sign_mode, char* out);
// Edits len characters laid out over rows of width from (x, y).
int cit_txt(int x, int y, int width, int len, char* text);
// Shows msg on row 25 and waits for one key.
void eroare(const char* msg);
