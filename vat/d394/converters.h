// The output of the client converters: MANX.MAN in the current folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vat/d394/state.h"

namespace d394 {

inline constexpr char kConverterFile[] = "MANX.MAN";

#pragma pack(push, 1)
//   off  size  field
//     0    1   kind     IX: 1 cancelled, 2 red; IY: 1 range of the year,
//                       2 range used in the period, 3 red, 4 and above cancelled
//     1   10   series
//    11    4   first    the invoice number, or the range's first number
//    15    4   second   the range's last number
struct converter_record {
  uint8_t kind;
  char series[10];
  uint32_t first;
  uint32_t second;
};
#pragma pack(pop)
static_assert(sizeof(converter_record) == 19);
static_assert(offsetof(converter_record, series) == 1);
static_assert(offsetof(converter_record, first) == 11);
static_assert(offsetof(converter_record, second) == 15);

// What IX and IY do with the converter's records (not empty).
void load_kantrix(EntryState& s, const std::vector<converter_record>& recs);
void load_felda(EntryState& s, const std::vector<converter_record>& recs);

}  // namespace d394
