// Refusals that say why, and menu choices that must be typed.
#include "toolkit/choices.h"

#include <cstring>
#include <vector>

#include "platform/console.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"

const char kPasteIsNoChoice[] = "Un text lipit nu este o alegere: tastati optiunea.";
const char kNotAnOption[] = "Alegere necunoscuta: tastati una din optiunile aratate.";
const char kAnswerDN[] = "Raspundeti cu D (da) sau N (nu).";
const char kAnswerDaNu[] = "Raspundeti cu Da sau Nu.";

StatusLine::~StatusLine() {
  if (shown_ && !kept_) puttext(1, row_, 80, row_, saved_);
}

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
    unsigned long pasted = plat::pasted_key_bytes();
    int r = read();
    if (plat::pasted_key_bytes() == pasted) return r;
    plat::drop_waiting_keys();
    puttext(x, y, x + width - 1, y, shown.data());
    gotoxy(x, y);
    note.refuse(kPasteIsNoChoice);
  }
}

int read_choice(uint8_t len, char* out) {
  return typed_choice(len, [&] { return citire_text(len, out); });
}

int read_digit_choice(char* out) {
  return typed_choice(1, [&] { return citire_numar(1, 0, 0, out); });
}
