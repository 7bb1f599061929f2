// The 80 x 25 console the programs draw into, and the backend that shows it
// and supplies keys.
//
// Two backends, chosen once at first use:
//  - terminal (stdin is a terminal): raw keys decoded into the byte stream
//    of the classic getch (0xE0 then a scan code for extended keys), read
//    in the locale's character set; the buffer drawn with ANSI colours in
//    that set (frames in ASCII where it has no box characters; TERM=dumb:
//    lines of plain text) on standard output, or on the terminal itself
//    when standard output is redirected; the terminal restored on every
//    exit path, given back on Ctrl+Z and taken again, the screen redrawn,
//    on fg. A terminal of 24 rows shows the status line over row 24 while
//    it holds something (rows 2 to 25 while the cursor is on row 24 or 25);
//  - script (stdin is not a terminal): keys are the raw bytes of stdin; at
//    the end of the input the program ends with exit code 3. CONSOLE_TRACE
//    names a file that receives the screen as text at every key read and
//    at the end.
//
// A burst is keys that reach the program together, as a paste does: in the
// terminal backend the bytes of one read of the terminal; in the script
// backend the bytes between the marks 0 0xFE and 0 0xFF (no key gives
// those scan codes; the marks themselves are never handed out, and a
// script without them has no burst). While a key of a burst is handled,
// keys_waiting() tells that more of the burst follows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

constexpr int kCols = 80;
constexpr int kRows = 25;

struct Cell {
  uint8_t ch = ' ';     // code page 852
  uint8_t attr = 0x07;  // low nibble foreground, high nibble background
};

struct ScreenBuffer {
  Cell cells[kRows][kCols];
  int x = 0;             // cursor column, 0-based
  int y = 0;             // cursor row, 0-based
  uint8_t attr = 0x07;   // attribute of text written at the cursor
  int cursor_type = 1;   // 1 block, 2 thin line
};

ScreenBuffer& screen();

// Console output at the cursor: CR, LF (as CR LF), BS, TAB and BEL as a
// console treats them; wraps at column 80 and scrolls at row 25.
void put_byte(uint8_t c);
void put_text(const char* s, size_t n);

// One byte of the key stream; extended keys come as 0xE0 and a scan code.
int read_key_byte();
// A routine run whenever the program is about to wait for a new key, so
// that what it holds in memory for a file is in the file while the user
// may look at it (the listing's rows).
void on_key_wait(void (*hook)());
// A routine run when the terminal sent a character code page 852 lacks
// that gives no key: typed alone (`paste` false), or in a paste that is
// refused whole for it, as the page has no nearest character to write
// instead (a paste writes the nearest where there is one: "-" for a dash,
// '"' for typographic quotes, "EUR" for the euro sign). It says which (the
// screen is shown again after it).
void on_dropped_character(void (*hook)(char32_t cp, bool paste));
// Whether the byte read_key_byte returned last began an extended key (the
// scan code follows); a 0xE0 that is not is the character Ó.
bool key_byte_extended();
// A routine run when bytes that are no character of the terminal's set
// came alone, at once (the note that says so); bytes that came with a key
// are told by take_malformed_input after it.
void on_malformed_input(void (*hook)());
// The locale's character set the terminal's keys are read in, and whether
// it is UTF-8.
const std::string& terminal_codeset();
bool terminal_is_utf8();
// Where the terminal backend draws: the terminal (standard output, or the
// terminal itself when standard output is redirected); -1 for none.
int terminal_output_fd();
// A hang-up (the terminal closed) ends the program at its next wait for a
// key, after `save` has saved what the program's normal end would save.
void on_hang_up(void (*save)());
// Drops keys typed ahead (terminal backend only): those that arrived after
// the read that brought the last key; the rest of that read (a paste) is
// kept. Called after a whole key was read, never between an extended
// key's two bytes.
void discard_typeahead();
// Whether more keys of the burst of the last key wait to be read.
bool keys_waiting();
// How many key bytes read so far came in a burst with other keys (a
// paste): an answer read between two counts that differ was pasted.
unsigned long pasted_key_bytes();
// Whether bytes that are no UTF-8 character came from the terminal since
// the last call (they gave no key; the caller notes them).
bool take_malformed_input();
// Drops the keys of that burst still waiting; the bytes dropped.
std::string drop_waiting_keys();
// The script backend's marks around a burst: 0 and these scan codes.
constexpr int kScriptBurstOpen = 0xFE;
constexpr int kScriptBurstClose = 0xFF;
void bell();
void sleep_ms(int ms);

// Shows the buffer now (terminal backend; nothing in the script backend).
void refresh();

bool terminal_backend();

// While the terminal is smaller than 80 x 24 it shows the request for room
// (broken over lines to its width) instead of the screen, and every key is
// dropped unread: the
// program's screen is hidden, so nothing typed may act on it (Ctrl+C still
// ends the program, as a signal). The script backend takes the size from
// SUITE_TERMINAL_SIZE ("columns x rows"), for tests; unset, it has room.
bool terminal_too_small();

// Around a child program that uses the same terminal and stdin.
void suspend_console();
void resume_console();

// The screen as 25 lines of UTF-8 text, trailing blanks dropped.
std::string screen_text();

// Ends the program: the last trace is written and the terminal restored.
[[noreturn]] void exit_program(int code);

}  // namespace plat
