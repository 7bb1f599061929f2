// Console primitives over the platform's cell buffer.
#include "toolkit/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"
#include "platform/console.h"
#include "toolkit/choices.h"
#include "toolkit/wrap.h"

const uint8_t Ch[22] = {82, 83, 79, 77, 75, 72, 80, 59, 60, 61, 62,
                        63, 64, 65, 66, 67, 68, 133, 134, 71, 73, 81};

namespace {

bool in_screen(int x, int y) { return x >= 1 && x <= plat::kCols && y >= 1 && y <= plat::kRows; }

}  // namespace

bool is_command_key(int scan) { return std::memchr(Ch, scan, sizeof Ch) != nullptr; }

void _setcursortype(int type) { plat::screen().cursor_type = type; }

int wherex() { return plat::screen().x + 1; }

int wherey() { return plat::screen().y + 1; }

void gotoxy(int x, int y) {
  if (!in_screen(x, y)) return;
  plat::ScreenBuffer& s = plat::screen();
  s.x = x - 1;
  s.y = y - 1;
}

void clrscr() {
  plat::ScreenBuffer& s = plat::screen();
  for (auto& row : s.cells)
    for (auto& c : row) c = plat::Cell{' ', s.attr};
  s.x = 0;
  s.y = 0;
}

namespace {

// A key put back by unread_console_key; MYgetch's scan code still to give.
ConsoleKey g_again{};
bool g_has_again = false;
int g_scan = -1;

}  // namespace

ConsoleKey read_console_key() {
  static const bool watching = (watch_dropped_characters(), true);
  (void)watching;
  if (g_has_again) {
    g_has_again = false;
    return g_again;
  }
  for (;;) {
    const unsigned long pasted_before = plat::pasted_key_bytes();
    int k = plat::read_key_byte();
    const bool extended = plat::key_byte_extended();
    // An extended key is read whole at once: its scan code follows.
    if (extended) k = plat::read_key_byte();
    const bool pasted = plat::pasted_key_bytes() != pasted_before;
    // A note stays while the rest of its paste is read.
    if (!pasted) end_dropped_note();
    if (plat::take_malformed_input()) note_malformed_input();
    if (extended) {
      plat::discard_typeahead();
      // A key no editor or menu uses (Ctrl, Alt or Shift with a cursor or
      // function key, Alt with a character) is refused here, with its
      // note, for every field and menu alike: never a letter, never a
      // choice.
      if (!is_command_key(k)) {
        note_key_without_effect();
        continue;
      }
      return {k, true};
    }
    // A no-break blank (code page 852's 0xFF, typed or pasted) is a blank,
    // as a TAB inside a paste is.
    if (k == 0xFF || (k == '\t' && pasted)) k = ' ';
    if (k != 13) plat::discard_typeahead();
    return {k, false};
  }
}

void unread_console_key(ConsoleKey key) {
  g_again = key;
  g_has_again = true;
}

int MYgetch() {
  if (g_scan >= 0) {
    const int scan = g_scan;
    g_scan = -1;
    return scan;
  }
  const ConsoleKey k = read_console_key();
  if (!k.ext) return k.code;
  g_scan = k.code;  // the scan code follows in the next call
  return 0xE0;
}

void puttext(int left, int top, int right, int bottom, const void* cells) {
  plat::ScreenBuffer& s = plat::screen();
  const auto* p = static_cast<const uint8_t*>(cells);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x, p += 2)
      if (in_screen(x, y)) s.cells[y - 1][x - 1] = plat::Cell{p[0], p[1]};
}

int Gettext(int left, int top, int right, int bottom, void* cells) {
  plat::ScreenBuffer& s = plat::screen();
  auto* p = static_cast<uint8_t*>(cells);
  bool ok = true;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x, p += 2) {
      if (!in_screen(x, y)) {
        ok = false;
        p[0] = ' ';
        p[1] = 0;
        continue;
      }
      p[0] = s.cells[y - 1][x - 1].ch;
      p[1] = s.cells[y - 1][x - 1].attr;
    }
  return ok ? 1 : 0;
}

void beep() { plat::bell(); }

namespace {
bool g_clip_refused = false;
}  // namespace

void uclip() {
  std::memset(clip, 0, sizeof clip);
  char32_t refused = 0;
  std::string text = plat::clipboard_read(&refused);
  // A text with a character the page cannot write is taken not at all.
  g_clip_refused = refused != 0;
  if (refused) {
    note_dropped_character(refused, true);
    return;
  }
  // One field takes one line: the first, the note says the rest was left.
  const size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos && text.find_first_not_of("\r\n", end) != std::string::npos) note_first_line_taken();
  if (end != std::string::npos) text.resize(end);
  // Blanks of any kind (TAB, the no-break blank) are blanks.
  for (char& c : text)
    if (c == '\t' || static_cast<unsigned char>(c) == 0xFF) c = ' ';
  std::strncpy(clip, text.c_str(), sizeof clip - 1);
}

bool clip_refused() { return g_clip_refused; }

int vcprintf(const char* fmt, va_list ap) {
  char small[512];
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return n;
  if (static_cast<size_t>(n) < sizeof small) {
    plat::put_text(small, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    plat::put_text(big.data(), static_cast<size_t>(n));
  }
  return n;
}

int vcprintf_laid(const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) return n;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), fmt, ap);
  text.resize(static_cast<size_t>(n));
  constexpr size_t kWidth = plat::kCols - 1;
  std::string_view all = text;
  for (size_t start = 0;;) {
    size_t end = all.find('\n', start);
    std::string_view line = all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    size_t indent = std::min(line.find_first_not_of(' '), line.size());
    plat::put_text(line.data(), indent);
    line.remove_prefix(indent);
    if (indent > kWidth / 4) indent = 0;
    size_t at = static_cast<size_t>(plat::screen().x);
    std::vector<std::string_view> parts = wrap_text(line, at < kWidth ? kWidth - at : 0, kWidth - indent);
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) {
        plat::put_byte('\n');
        for (size_t k = 0; k < indent; ++k) plat::put_byte(' ');
      }
      plat::put_text(parts[i].data(), parts[i].size());
    }
    if (end == std::string_view::npos) break;
    plat::put_byte('\n');
    start = end + 1;
  }
  return n;
}

int cprintf_laid(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = vcprintf_laid(fmt, ap);
  va_end(ap);
  return n;
}

int cprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = vcprintf(fmt, ap);
  va_end(ap);
  return n;
}

void _putch(int c) { plat::put_byte(static_cast<uint8_t>(c)); }

void textattr(uint8_t attr) { plat::screen().attr = attr; }
