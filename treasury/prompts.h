// The questions the listings and exports share.
#pragma once
#include <cstdint>

namespace treasury {

// A range of order numbers, each asked at a blanked field of `digits`
// digits: Enter on the first gives 1, on the second 65535; 0, a number
// above 65535 and a last number below the first beep and ask again.
struct NumberRange {
  uint32_t from = 1, to = 65535;
  bool has(uint32_t n) const { return n >= from && n <= to; }
};
NumberRange ask_range(const char* from_prompt, const char* to_prompt, int digits);

}  // namespace treasury
