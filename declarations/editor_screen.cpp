// The editor's screen images and amount texts.
#include "declarations/editor_screen.h"

#include <cstdio>

#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/numbers.h"

namespace editor {


// Builds a screen of 25 rows by 80 columns in memory as character and attribute pairs, then puts
// it on the console in one call. Drawing positions count from 1, and amounts are formatted
// separately into ten characters.
void ScreenImage::clear(uint8_t attr) {
  for (auto& row : cells)
    for (auto& c : row) {
      c[0] = ' ';
      c[1] = attr;
    }
}

void ScreenImage::text(int x, int y, const char* s, uint8_t attr, int n) {
  if (y < 1 || y > 25) return;
  for (int i = 0; (n < 0 || i < n) && s[i] != '\0' && x + i <= 80; ++i) {
    // Columns left of the screen are skipped, not shifted: at x = -1 the third character lands in
    // column 1.
    if (x + i < 1) continue;
    cells[y - 1][x + i - 1][0] = static_cast<uint8_t>(s[i]);
    cells[y - 1][x + i - 1][1] = attr;
  }
}

void ScreenImage::paint(int x, int y, int n, uint8_t attr) {
  for (int i = 0; i < n && x + i <= 80; ++i) cells[y - 1][x + i - 1][1] = attr;
}

void ScreenImage::show() const { puttext(1, 1, 80, 25, cells); }

void amount_text(int64_t v, char out[11], const char* zero) {
  char digits[40];
  Scr0(static_cast<double>(v), digits);
  if (v == 0) std::snprintf(digits, sizeof digits, "%s", zero);
  if (std::strlen(digits) > 10) std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(v));
  std::snprintf(out, 11, "%10.10s", digits);
}

}  // namespace editor
