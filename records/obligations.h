// `impo`: the 77 budget obligations of the D100, in the order of the
// declared flags and the amount slots of every month block of the
// declaration record. The same rows stand in the declaration data editor,
// the declarations hub and the treasury payment-order program of a build
// year. The programs keep a row as 166 bytes: slot, kind, code (u16),
// periodicity, flag, then the name in 160 bytes, NUL-terminated.
#pragma once
#include <cstddef>
#include <cstdint>

struct ImpoRow {
  uint8_t slot;       // 1..77, the row index + 1, printed "%u."
  uint8_t kind;       // declaration kind 0..3: which D100 amounts are entered; 1 = amount [1] is the bonus
  uint16_t code;      // obligation code of the D100 (cod_oblig), printed "%03u"
  char periodicity;   // 'L' monthly, 'T' quarterly, 'S' half-yearly, 'A' annual
  uint8_t flag;       // read by the treasury payment orders only
  const char* name;   // as stored, "%%" of slot 66 included
};

constexpr size_t kImpoRows = 77;
constexpr size_t kImpoNameSize = 160;

extern const ImpoRow impo[kImpoRows];
