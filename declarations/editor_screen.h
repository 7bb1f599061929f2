// The editor's full-screen images: a template of 25 x 80 cells drawn in
// memory and shown whole, and the number texts of its screens.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "toolkit/choices.h"

namespace editor {

constexpr uint8_t kTemplateAttr = 0x3F;  // white on cyan
constexpr uint8_t kAlertAttr = 0x4F;     // white on red
constexpr uint8_t kCurrentAttr = 0x1F;   // white on blue

struct ScreenImage {
  uint8_t cells[25][80][2];

  // Every cell blank in `attr`.
  void clear(uint8_t attr);
  // At most n characters of text (all when n < 0), never past its NUL, from
  // column x, row y (1-based), cut at the right edge.
  void text(int x, int y, const char* s, uint8_t attr, int n = -1);
  // The attribute of n cells.
  void paint(int x, int y, int n, uint8_t attr);
  void show() const;
};

// An amount as the screens show it: the value with thousands dots, "%.0f"
// when that exceeds 10 characters, right-aligned in 10; blank for 0 unless
// `zero` is given. out holds 11 characters.
void amount_text(int64_t v, char out[11], const char* zero = "");

}  // namespace editor
