// Console screen and keyboard under the classic text-mode names the
// programs use: cursor, rectangles of cells, one key without echo, the
// refusal beep, the clipboard text, output at the cursor, and the banner.
// Coordinates are 1-based, x the column and y the row; row 25 is the
// status line.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "toolkit/globals.h"

// Scan codes the editors treat as command keys.
extern const uint8_t Ch[22];

void _setcursortype(int type);
int wherex();
int wherey();
void gotoxy(int x, int y);
void clrscr();
// One key; an extended key comes as 0xE0 and then its scan code. Keys
// typed ahead are dropped unless the key read was Enter. Only command keys
// (Ch) come as extended keys: any other a terminal sends (a modified
// cursor or function key, Alt with a character) is refused with a note on
// the status line and the next key read.
int MYgetch();
// One whole key as MYgetch reads it: a character (Enter, Esc ... included),
// or, with `ext`, the scan code of a command key. The character Ó (code
// page 852's 0xE0) is a character here, never taken for a scan code's
// mark.
struct ConsoleKey {
  int code = 0;
  bool ext = false;
};
ConsoleKey read_console_key();
// Puts a key back, to be read again before any other: a key read only to
// take a message away goes on to the field it was typed for.
void unread_console_key(ConsoleKey key);
// Cell rectangles: two bytes a cell (character, attribute), row by row.
void puttext(int left, int top, int right, int bottom, const void* cells);
int Gettext(int left, int top, int right, int bottom, void* cells);
void beep();
// The clipboard's text into clip; a text holding a character the page
// lacks and has no nearest for leaves clip empty, the status line naming
// the character, and clip_refused() true until the next uclip.
void uclip();
bool clip_refused();

// Whether a scan code is one of Ch.
bool is_command_key(int scan);

// Output at the cursor, as printf and putch to the console.
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int vcprintf(const char* fmt, va_list ap);
// Output at the cursor laid for reading, for messages: a line that would
// run past column 79 breaks at a blank, or after a path separator within a
// long path, never inside a word; a broken line goes on indented as its
// line began.
int cprintf_laid(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int vcprintf_laid(const char* fmt, va_list ap);
void _putch(int c);
// Attribute of the text written by cprintf and _putch.
void textattr(uint8_t attr);


// Clears the screen and draws the banner box; the cursor ends right of its
// bottom border, on row kBannerBottomRow.
void prez(const char* title, const char* subtitle);
constexpr int kBannerBottomRow = 7;
