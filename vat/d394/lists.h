// What the list editors (ranges, invoice lists, partner lines) share: the
// 19 list rows, the scroll position, the action column and the ranges.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vat/d394/state.h"
#include "vat/frame.h"

namespace d394 {

constexpr int kListRows = 19;  // rows 6 to 24
constexpr int kFirstListRow = 6;

// The current row and the first row shown of a list of `count` entries.
struct ListCursor {
  int32_t cur = 0;
  int32_t top = 0;
  // Moves by delta and keeps the current row on screen; past an end of
  // the list refused with the reason.
  bool move(int32_t delta, int32_t count, RefusalNote& note);
  void show(int32_t count);
  int row_y() const { return kFirstListRow + (cur - top); }
};

// The action column: 'A', 'M', 'S' (upper-cased), or the key: kUp, kDown,
// kPgUp, kPgDn, kEnterKey, kEscKey. Other keys are refused with the reason
// and read again.
int read_action(int x, int y);

// `range_entry`: an invoice number range.
struct Range {
  char series[10];
  uint32_t allocated_from, allocated_to, used_from, used_to;
};
// `init_plaje`: the "PA" records, stably sorted by series.
std::vector<Range> init_plaje(const EntryState& s);
// `repun_plaje`: sorted again and written back as the "PA" section.
void repun_plaje(EntryState& s, std::vector<Range>& ranges);
// Whether the series has a used range, and whether the number lies in one.
bool series_used(const std::vector<Range>& ranges, const char* series);
bool number_used(const std::vector<Range>& ranges, const char* series, uint32_t number);

// The box shown while a series is typed.
void case_warning(bool on);

}  // namespace d394
