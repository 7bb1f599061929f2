// Case of the letters of code page 852, derived from the page's own table.
#include "toolkit/letters.h"

#include <array>
#include <cstdint>

#include "platform/cp852.h"

namespace {

// The page's letters lie in ASCII, Latin-1 and Latin Extended-A. In
// Extended-A a capital and its small letter stand side by side, the
// capital first: on the even code, except in the two runs that begin on an
// odd one.
bool odd_capitals(char32_t u) { return (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E); }
bool paired(char32_t u) { return (u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177) || odd_capitals(u); }

bool latin_letter(char32_t u) {
  return (u >= U'A' && u <= U'Z') || (u >= U'a' && u <= U'z') || (u >= 0xC0 && u <= 0x17F && u != 0xD7 && u != 0xF7);
}

bool capital(char32_t u) {
  if (u < 0x100) return (u >= U'A' && u <= U'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
  return paired(u) && (u % 2 == 1) == odd_capitals(u);
}

// The other case of a letter; the letter itself when it has none.
char32_t other_case(char32_t u) {
  if (u < 0x100) {
    if ((u >= U'A' && u <= U'Z') || (u >= U'a' && u <= U'z')) return u ^ 0x20;
    if (u >= 0xC0 && u <= 0xFE && u != 0xD7 && u != 0xF7 && u != 0xDF) return u ^ 0x20;
    return u;
  }
  if (!paired(u)) return u;
  return capital(u) ? u + 1 : u - 1;
}

struct Tables {
  std::array<bool, 256> letter{};
  std::array<char, 256> upper{}, lower{};
  Tables() {
    for (int b = 0; b < 256; ++b) {
      const char32_t u = plat::cp852_to_unicode(static_cast<uint8_t>(b));
      upper[b] = lower[b] = static_cast<char>(b);
      letter[b] = latin_letter(u);
      const char32_t o = other_case(u);
      const uint8_t ob = letter[b] && o != u ? plat::unicode_to_cp852(o) : 0;
      if (ob == 0) continue;  // no other case, or not on the page
      (capital(u) ? lower : upper)[b] = static_cast<char>(ob);
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

uint8_t byte(char c) { return static_cast<uint8_t>(c); }

}  // namespace

bool is_letter(char c) { return tables().letter[byte(c)]; }
char upper_letter(char c) { return tables().upper[byte(c)]; }
char lower_letter(char c) { return tables().lower[byte(c)]; }

void upper_case(char* text, size_t n) {
  for (size_t i = 0; i < n && text[i]; ++i) text[i] = upper_letter(text[i]);
}

void upper_case(std::string& text) { upper_case(text.data(), text.size()); }

void capitalise_words(char* text, size_t n) {
  bool after_letter = false;
  for (size_t i = 0; i < n && text[i]; ++i) {
    const bool letter = is_letter(text[i]);
    if (letter) text[i] = after_letter ? lower_letter(text[i]) : upper_letter(text[i]);
    after_letter = letter;
  }
}
