// Refusals that say why, and menu choices that must be typed.
#include "toolkit/choices.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/job_control.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/yes_no.h"

const char kPasteIsNoChoice[] = "Un text lipit nu este o alegere: tastati optiunea.";
const char kNotAnOption[] = "Alegere necunoscuta: tastati una din optiunile aratate.";
const char kAnswerDN[] = "Raspundeti cu D (da) sau N (nu).";
const char kAnswerDaNu[] = "Raspundeti cu Da sau Nu.";
const char kFirstField[] = "Sunteti pe primul camp: Sus nu mai are unde merge.";
const char kKeyWithoutEffect[] = "Tasta fara efect aici: combinatiile cu Ctrl, Alt sau Shift nu au rol.";
const char kFieldKeyWithoutEffect[] = "Tasta fara efect in camp: Enter sau Tab il incheie, Esc renunta.";
constexpr char kNumberBetween[] = "Tastati un numar de la %lu la %lu.";
// A character the terminal sent that code page 852 lacks: it is not written.
constexpr char kNotInCodePage[] = "Caracterul U+%04X nu exista in pagina de cod 852: nu a fost scris.";
// A paste holding a character the page lacks and has no nearest for: none
// of it is written.
constexpr char kPasteNotInCodePage[] = "Text lipit refuzat: caracterul U+%04X nu exista in pagina de cod 852.";
// Bytes of a key or a paste that are no UTF-8 character; in a terminal of
// another set, bytes it maps to no character.
constexpr char kMalformedInput[] = "Octeti care nu sunt text UTF-8 valid: nu au fost scrisi.";
constexpr char kUnmappedInput[] = "Octeti fara caracter in setul terminalului (%s): nu au fost scrisi.";
// A clipboard of several lines put into one field.
constexpr char kFirstLineTaken[] = "Textul lipit are mai multe randuri: s-a luat doar primul.";
// Ctrl+Z where the terminal has no job control: nothing would bring the
// program back, so it goes on.
constexpr char kNoJobControl[] = "Ctrl+Z fara efect: terminalul nu poate opri si relua programul.";

namespace {

constexpr int kEnterKey = 13, kEscKey = 27, kBackspaceKey = 8;

// The note of a character left out, on the status line until the next key.
StatusLine* g_dropped_note = nullptr;

}  // namespace

void note_dropped_character(char32_t cp, bool paste) {
  if (!g_dropped_note) g_dropped_note = new StatusLine;
  char why[80];
  std::snprintf(why, sizeof why, paste ? kPasteNotInCodePage : kNotInCodePage, static_cast<unsigned>(cp));
  g_dropped_note->refuse(why);
}

void note_malformed_input() {
  if (!g_dropped_note) g_dropped_note = new StatusLine;
  if (plat::terminal_is_utf8()) return g_dropped_note->refuse(kMalformedInput);
  char why[96];
  std::snprintf(why, sizeof why, kUnmappedInput, plat::terminal_codeset().c_str());
  g_dropped_note->refuse(why);
}

void note_key_without_effect() {
  if (!g_dropped_note) g_dropped_note = new StatusLine;
  g_dropped_note->refuse(kKeyWithoutEffect);
}

void note_first_line_taken() {
  if (!g_dropped_note) g_dropped_note = new StatusLine;
  g_dropped_note->refuse(kFirstLineTaken);
}

void note_stop_unavailable() {
  if (!g_dropped_note) g_dropped_note = new StatusLine;
  g_dropped_note->show(kNoJobControl);
}

void watch_dropped_characters() {
  plat::on_dropped_character(note_dropped_character);
  plat::on_malformed_input(note_malformed_input);
  plat::on_stop_unavailable(note_stop_unavailable);
}

void end_dropped_note() {
  delete g_dropped_note;
  g_dropped_note = nullptr;
}

StatusLine::~StatusLine() { clear(); }

void StatusLine::reserve() {
  if (row_) return;
  row_ = wherey() == 25 ? 24 : 25;
  Gettext(1, row_, 80, row_, saved_);
}

void StatusLine::show(const char* msg) {
  int x = wherex(), y = wherey();
  reserve();
  shown_ = true;
  gotoxy(1, row_);
  // 79 columns: a character in the last cell of row 25 would scroll.
  cprintf("%-79.79s", msg);
  gotoxy(x, y);
}

void StatusLine::clear() {
  if (shown_ && !kept_) puttext(1, row_, 80, row_, saved_);
  shown_ = false;
}

void StatusLine::refuse(const char* why) {
  beep();
  show(why);
}

int typed_choice(int width, const std::function<int()>& read) {
  int x = wherex(), y = wherey();
  std::vector<uint8_t> shown(2 * static_cast<size_t>(width));
  Gettext(x, y, x + width - 1, y, shown.data());
  // Row 25 as it was before the paste's own notes.
  StatusLine note;
  note.reserve();
  for (;;) {
    unsigned long pasted = plat::pasted_key_bytes(), cut = pastes_cut();
    // Keys of an earlier burst still waiting are a paste that ran on.
    bool ran_on = plat::keys_waiting();
    int r = read();
    unsigned long burst = plat::pasted_key_bytes() - pasted;
    if (burst == 0) return r;
    // At the terminal: the read's keys all taken, none left or cut off.
    bool one_read_typed = plat::terminal_backend() && !ran_on && !plat::keys_waiting() && pastes_cut() == cut &&
                          burst <= static_cast<unsigned long>(width);
    if (one_read_typed) return r;
    plat::drop_waiting_keys();
    puttext(x, y, x + width - 1, y, shown.data());
    gotoxy(x, y);
    note.refuse(kPasteIsNoChoice);
  }
}

int read_choice(uint8_t len, char* out) {
  return typed_choice(len, [&] { return citire_text(len, out, true); });
}

int read_digit_choice(char* out) {
  return typed_choice(1, [&] { return citire_numar(1, 0, 0, out, true); });
}

void ask_at_cursor(const char* shown, const std::function<bool(StatusLine& note)>& ask) {
  const int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("%s", shown);
    gotoxy(x, y);
    if (ask(note)) return;
  }
}

int read_da_nu_field(bool& yes) {
  return typed_choice(2, [&] {
    const int x = wherex(), y = wherey();
    StatusLine note;
    char first = 0;  // D or N typed, the answer begun
    auto show = [&](int a, int b) {
      gotoxy(x, y);
      _putch(a);
      _putch(b);
    };
    for (;;) {
      gotoxy(x + (first ? 1 : 0), y);
      const ConsoleKey k = read_console_key();
      if (k.ext) return k.code;
      const int c = k.code;
      if (c == kEscKey) return 79;
      if (c == kBackspaceKey) {
        if (first) show(' ', ' ');
        first = 0;
        continue;
      }
      if (c == kEnterKey) {
        if (!first) return 13;
        // A single letter waits for its second.
        note.refuse(kAnswerDaNu);
        continue;
      }
      const char upper = static_cast<char>(std::toupper(c < 0x80 ? c : 0));
      if (!first && (upper == 'D' || upper == 'N')) {
        first = upper;
        show(c, ' ');
        continue;
      }
      if (first && upper == (first == 'D' ? 'A' : 'U')) {
        gotoxy(x + 1, y);
        _putch(c);
        yes = first == 'D';
        return 0;
      }
      if (first) show(' ', ' ');
      first = 0;
      note.refuse(kAnswerDaNu);
      // The rest of a paste is left to typed_choice, which refuses it whole.
      if (plat::keys_waiting()) return -1;
    }
  });
}

int read_d_n_field(char& answer, bool blank_is_n) {
  return typed_choice(1, [&] {
    StatusLine note;
    for (;;) {
      const ConsoleKey k = read_console_key();
      if (k.ext) return k.code;
      const int c = k.code;
      if (c == kEscKey) return 79;
      if (c == kEnterKey) return 13;
      const char upper = static_cast<char>(std::toupper(c < 0x80 ? c : 0));
      if (upper == 'D' || upper == 'N' || (blank_is_n && c == ' ')) {
        _putch(c);
        answer = upper == 'D' ? 'D' : 'N';
        return 0;
      }
      note.refuse(kAnswerDN);
      // The rest of a paste is left to typed_choice, which refuses it whole.
      if (plat::keys_waiting()) return -1;
    }
  });
}

bool read_d_n(char shown) {
  const char cell[2] = {shown, '\0'};
  char answer = shown;
  ask_at_cursor(cell, [&](StatusLine& note) {
    const int rc = read_d_n_field(answer);
    // Enter takes the letter shown; without one it is refused, as Esc and
    // the command keys always are.
    if (rc == 0 || (rc == kEnterKey && shown)) return true;
    note.refuse(kAnswerDN);
    return false;
  });
  return answer == 'D';
}

bool read_da_nu() {
  bool yes = false;
  ask_at_cursor("  ", [&](StatusLine& note) {
    if (read_da_nu_field(yes) == 0) return true;
    note.refuse(kAnswerDaNu);
    return false;
  });
  return yes;
}

void RefusalNote::refuse(const char* why) {
  beep();
  std::snprintf(why_, sizeof why_, "%s", why);
}

void RefusalNote::refusef(const char* format, ...) {
  beep();
  va_list args;
  va_start(args, format);
  std::vsnprintf(why_, sizeof why_, format, args);
  va_end(args);
}

void RefusalNote::show() {
  if (!why_[0]) return;
  StatusLine note;
  note.show(why_);
  // The next drawing of the screen takes it away.
  note.keep();
  why_[0] = '\0';
}

void refuse_outside(StatusLine& note, unsigned long low, unsigned long high) {
  char why[64];
  std::snprintf(why, sizeof why, kNumberBetween, low, high);
  note.refuse(why);
}

void refuse_on_line(const char* why) {
  beep();
  cprintf("  %s", why);
}

int typed_key() {
  StatusLine note;
  for (;;) {
    unsigned long pasted = plat::pasted_key_bytes();
    const ConsoleKey key = read_console_key();
    const int k = key.ext ? -key.code : key.code;
    if (plat::pasted_key_bytes() == pasted) return k;
    plat::drop_waiting_keys();
    note.refuse(kPasteIsNoChoice);
  }
}

bool stop_typed() { return typed_key() == 'x'; }
