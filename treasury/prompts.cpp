/*
 * Asks on the console for the two ends of a range of order numbers, the first answer becoming the
 * lower limit of the second, so the range is never reversed.
 */
#include "treasury/prompts.h"

#include <cstdlib>

#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"

namespace treasury {

namespace {

constexpr int kAccepted = 0, kEnter = 13;

uint32_t ask_number(const char* prompt, int digits, uint32_t on_enter, uint32_t least) {
  cprintf("%s", prompt);
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("%*s", digits, "");
    gotoxy(x, y);
    char buf[16] = "";
    int k = citire_numar(static_cast<uint8_t>(digits), 0, 0, buf);
    // Enter skips the limit check below, so on_enter must itself lie within least to 65535.
    if (k == kEnter) return on_enter;
    if (k == kAccepted) {
      unsigned long v = std::strtoul(buf, nullptr, 10);
      // Order numbers are 16 bits in the file.
      if (v != 0 && v >= least && v <= 65535) return static_cast<uint32_t>(v);
    }
    // Any other key code lands here too, so only Enter or a valid number ends the loop.
    refuse_outside(note, least > 1 ? least : 1, 65535);
  }
}

}  // namespace

NumberRange ask_range(const char* from_prompt, const char* to_prompt, int digits) {
  NumberRange r;
  r.from = ask_number(from_prompt, digits, 1, 1);
  // After a first answer of 120, 45 is refused and 120 accepted.
  r.to = ask_number(to_prompt, digits, 65535, r.from);
  return r;
}

}  // namespace treasury
