// An 80 x 25 image of (character, attribute) cells that a form is drawn
// into whole before it is put on the screen.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace treasury {

inline constexpr uint8_t kFormAttr = 0x3F;

// The 80 x 25 image of the form.
struct FormImage {
  uint8_t cells[25][80][2];
  FormImage() {
    for (auto& row : cells)
      for (auto& c : row) c[0] = ' ', c[1] = kFormAttr;
  }
  void put(int x, int y, const char* text, size_t n) {
    for (size_t i = 0; i < n && x + static_cast<int>(i) <= 80; ++i)
      cells[y - 1][x - 1 + i][0] = static_cast<uint8_t>(text[i]);
  }
  void put(int x, int y, const char* text) { put(x, y, text, std::strlen(text)); }
  // A value area: text padded with blanks (or cut) to width.
  void area(int x, int y, const char* text, size_t width) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%-*.*s", static_cast<int>(width), static_cast<int>(width), text);
    put(x, y, buf, width);
  }
  void label(int value_x, int y, const char* text) { put(value_x - static_cast<int>(std::strlen(text)), y, text); }
  void rule(int y, uint8_t left, uint8_t right) {
    cells[y - 1][0][0] = left;
    for (int x = 2; x < 80; ++x) cells[y - 1][x - 1][0] = 0xC4;  // single horizontal line
    cells[y - 1][79][0] = right;
  }
};

// CP852 single-line box characters.
inline constexpr uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9;
inline constexpr uint8_t kTeeLeft = 0xC3, kTeeRight = 0xB4, kVertical = 0xB3;

}  // namespace treasury
