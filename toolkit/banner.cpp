// The start banner: a box in the top left corner naming the program, its
// module and its build dates, the update date highlighted.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/console.h"
#include "toolkit/letters.h"

namespace {

constexpr uint8_t kBox = 0x1F;        // bright white on blue
constexpr uint8_t kHighlight = 0x4F;  // bright white on red

// Lays one row as character and attribute byte pairs, the form puttext takes. The width of at most
// 78 that prez passes, plus two corners, fills 160 of the 168 bytes.
void border(int row, int width, uint8_t left, uint8_t right) {
  uint8_t cells[2 * 84];
  int n = 0;
  cells[n++] = left;
  cells[n++] = kBox;
  for (int i = 0; i < width; ++i) {
    cells[n++] = 196;
    cells[n++] = kBox;
  }
  cells[n++] = right;
  cells[n++] = kBox;
  puttext(1, row, width + 2, row, cells);
}

}  // namespace

void prez(const char* title, const char* subtitle) {
  char lines[5][84];
  std::snprintf(lines[0], sizeof lines[0], "%s", title);
  upper_case(lines[0], std::strlen(lines[0]));
  std::snprintf(lines[1], sizeof lines[1], "Aplicatia %s", banner.aplic);
  std::snprintf(lines[2], sizeof lines[2], "%s", subtitle);
  std::snprintf(lines[3], sizeof lines[3], " Creat la :%s ora:%s", banner.dataa, banner.oraa);
  // The two question marks are never shown: the drawing loop turns each into a highlighted blank,
  // and they count towards the width.
  std::snprintf(lines[4], sizeof lines[4], "Actualizat la :?%s ora:%s?", banner.data, banner.hora);

  int w = 0;
  for (auto& l : lines) w = std::max(w, static_cast<int>(std::strlen(l)));
  // Rounds an odd width up to even: 35 becomes 36, 36 stays.
  w = (w + 1) & ~1;
  if (w > 78) w = 78;  // the box never leaves the 80 columns

  clrscr();
  border(1, w, 218, 191);
  for (int i = 0; i < 5; ++i) {
    uint8_t cells[2 * 84];
    // A line longer than the capped width loses its tail, so the cells cannot overflow.
    int len = std::min(static_cast<int>(std::strlen(lines[i])), w);
    // An odd leftover blank goes to the right: 31 characters in 36 get 2 before and 3 after.
    int pad = (w - len) / 2;
    int n = 0;
    auto put = [&](uint8_t ch, uint8_t attr) {
      cells[n++] = ch;
      cells[n++] = attr;
    };
    put(179, kBox);
    for (int k = 0; k < pad; ++k) put(' ', kBox);
    int marks = 0;
    for (int k = 0; k < len; ++k) {
      uint8_t ch = static_cast<uint8_t>(lines[i][k]);
      if (ch == '?') {
        ++marks;
        put(' ', kHighlight);
        continue;
      }
      // Only text between a line's first and second mark is highlighted.
      put(ch, marks == 1 ? kHighlight : kBox);
    }
    for (int k = pad + len; k < w; ++k) put(' ', kBox);
    put(179, kBox);
    puttext(1, i + 2, w + 2, i + 2, cells);
  }
  border(kBannerBottomRow, w, 192, 217);
  gotoxy(w + 3, kBannerBottomRow);
}
