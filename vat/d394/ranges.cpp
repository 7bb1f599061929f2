// Invoice number ranges: option PA edits the ranges allocated for the
// year, option PF the numbers used in the period. Both work on the range
// list in memory and write the "PA" section back when left with Esc.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "vat/d394/lists.h"
#include "vat/d394/messages.h"

namespace d394 {

// The empty list is tested first: with count 0 a step down gives to = 1 >= 0 and would be reported
// as the last row. A refused step leaves cur and top as they were.
bool ListCursor::move(int32_t delta, int32_t count, RefusalNote& note) {
  int32_t to = cur + delta;
  if (count == 0 || to < 0 || to >= count) {
    note.refuse(count == 0 ? kEmptyList : to < 0 ? kFirstRow : kLastRow);
    return false;
  }
  cur = to;
  show(count);
  return true;
}

// Restores the cursor rules after a change of cur or of the list's length: cur inside the list (0
// when empty) and top <= cur < top + kListRows. When the last of 5 rows is deleted, cur 4 with
// count 4 becomes 3; a cursor at top + kListRows moves top down by one.
void ListCursor::show(int32_t count) {
  if (cur >= count) cur = count > 0 ? count - 1 : 0;
  if (cur < top) top = cur;
  if (cur >= top + kListRows) top = cur - kListRows + 1;
}

// Asks until it has A, M or S in upper case or one of the accepted key codes. Letters and keys
// share one int, and kRight is 77, the same as 'M', so the right arrow has to be refused here;
// returned, it would start a modification in plaje_alocate.
int read_action(int x, int y) {
  StatusLine note;
  for (;;) {
    char buf[4] = "";
    gotoxy(x, y);
    int k = read_choice(1, buf);
    if (k == kAccepted) {
      int c = std::toupper(static_cast<unsigned char>(buf[0]));
      if (c == 'A' || c == 'M' || c == 'S') return c;
      note.refuse(kNotAnOption);
      continue;
    }
    if (k == kUp || k == kDown || k == kPgUp || k == kPgDn || k == kEnterKey || k == kEscKey) return k;
    note.refuse(kNotAnOption);
  }
}

// Calls come in pairs, true then false: there is one static buffer, and a second true would save
// the box itself over the cells it covers.
void case_warning(bool on) {
  // A box at the top right; what it covers is put back when it goes.
  static uint8_t covered[3][32][2];
  constexpr int x = 80 - 31;
  if (on) {
    Gettext(x, 1, 80, 3, covered);
    box_at(x, 1, {kCase});
  } else {
    puttext(x, 1, 80, 3, covered);
  }
}

// Copies the range records into a separate list, so edits do not reach s.work before repun_plaje.
// The order is that of the 10 raw bytes of the series; the stable sort keeps ranges of the same
// series in file order.
std::vector<Range> init_plaje(const EntryState& s) {
  std::vector<Range> v;
  for (const d394_work_record& r : s.work) {
    if (!has_code(r, kRange)) continue;
    d394_range_record p = as<d394_range_record>(r);
    Range e;
    std::memcpy(e.series, p.series, 10);
    e.allocated_from = p.allocated_from;
    e.allocated_to = p.allocated_to;
    e.used_from = p.used_from;
    e.used_to = p.used_to;
    v.push_back(e);
  }
  std::stable_sort(v.begin(), v.end(), [](const Range& a, const Range& b) { return std::memcmp(a.series, b.series, 10) < 0; });
  return v;
}

// Replaces the kRange records by `ranges` and saves the file; an empty list leaves none. The
// caller's list is sorted in place, so a cursor into it may point at another range afterwards.
void repun_plaje(EntryState& s, std::vector<Range>& ranges) {
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const Range& a, const Range& b) { return std::memcmp(a.series, b.series, 10) < 0; });
  std::vector<d394_work_record> out;
  for (const Range& e : ranges) {
    auto p = blank<d394_range_record>(kRange);
    std::memcpy(p.series, e.series, 10);
    p.allocated_from = e.allocated_from;
    p.allocated_to = e.allocated_to;
    p.used_from = e.used_from;
    p.used_to = e.used_to;
    out.push_back(record_of(p));
  }
  s.rewrite_sections({kRange}, out);
}

// A range counts only with both used numbers filled, so a series merely allocated is not found.
// `series` must hold 10 bytes, padded like the stored one.
bool series_used(const std::vector<Range>& ranges, const char* series) {
  for (const Range& r : ranges)
    if (r.used_from && r.used_to && std::memcmp(r.series, series, 10) == 0) return true;
  return false;
}

// Both ends belong to the range: with 100 to 150 used, 100 and 150 are found and 151 is not. The
// search goes on past a range that does not match, since one series may have several.
bool number_used(const std::vector<Range>& ranges, const char* series, uint32_t number) {
  for (const Range& r : ranges)
    if (r.used_from && r.used_to && std::memcmp(r.series, series, 10) == 0 && number >= r.used_from &&
        number <= r.used_to)
      return true;
  return false;
}

namespace {

// Why the range editors refuse a value: a range's first number 0, a last
// number below the first (last, first), no range to mark as used, a used
// number left empty, a key that is no command of a used number's field.
constexpr char kFromZero[] = "\"De la nr\" nu poate fi 0: plaja incepe de la 1 sau mai mult.";
constexpr char kToBelowFrom[] = "\"Pana la nr\" %lu este mai mic decat \"De la nr\" %lu.";
constexpr char kNoRanges[] = "Nu exista plaje: adaugati-le cu optiunea PA. Esc iese.";
constexpr char kUsedFromEmpty[] = "Tastati primul numar folosit (0: plaja nefolosita in perioada).";
constexpr char kUsedToEmpty[] = "Tastati ultimul numar folosit (0: plaja nefolosita in perioada).";
constexpr char kUsedFromKeys[] = "Tasta fara rol aici: numarul, Enter, sageata dreapta, sus/jos sau Esc.";
constexpr char kUsedFieldKeys[] = "Tasta fara rol aici; Esc iese numai din coloana \"De la nr\" folosit.";

// The range screen's columns: the ordinal, the action letter, the series
// and the four numbers, each number shown "%10lu" so that its field (nine
// digits) starts one column further right.
constexpr int kOrdinalX = 2, kActionX = 8, kSeriesX = 12, kFromX = 24, kToX = 34, kUsedFromX = 59, kUsedToX = 70;

// Repaints the whole screen from the list, so callers change `v` or `c` and call it again.
// `action` is the letter shown in the current row while it is worked on; 0 shows none.
void afis_plaje(const EntryState& s, const std::vector<Range>& v, const ListCursor& c, char action) {
  frame_screen({3});
  char title[81];
  std::snprintf(title, sizeof title, "Plaje de facturi ALOCATE in %04u si FOLOSITE in %s", static_cast<unsigned>(start.IANUL),
                s.period_caption().c_str());
  spread_at(2, title);
  put_at(kOrdinalX, 4, "Nrc");
  put_at(kActionX - 2, 4, "A,M,S");
  put_at(kSeriesX, 4, "Seria");
  put_right(kFromX + 7, 4, "De la nr");
  put_right(kToX + 8, 4, "Pana la nr");
  put_at(46, 4, "Folosite");
  put_right(kUsedFromX + 7, 4, "De la nr");
  put_right(kUsedToX + 8, 4, "Pana la nr");
  // The period under "Folosite", on the separator row.
  put_at(46, 5, s.period_caption().c_str());
  for (int i = 0; i < kListRows && c.top + i < static_cast<int32_t>(v.size()); ++i) {
    const Range& e = v[c.top + i];
    bool current = c.top + i == c.cur;
    uint8_t attr = current ? 0x70 : 0x1F;
    int y = kFirstListRow + i;
    char line[80], n[12];
    std::snprintf(line, sizeof line, "%-77s", "");
    put_at(2, y, line, attr);
    std::snprintf(n, sizeof n, "%3u", static_cast<unsigned>(c.top + i + 1));
    put_at(kOrdinalX, y, n, attr);
    if (current && action) put_at(kActionX, y, std::string(1, action).c_str(), attr);
    put_field(kSeriesX, y, std::string(e.series, 10).c_str(), 10, attr);
    const uint32_t nums[4] = {e.allocated_from, e.allocated_to, e.used_from, e.used_to};
    const int xs[4] = {kFromX, kToX, kUsedFromX, kUsedToX};
    for (int k = 0; k < 4; ++k) {
      if (nums[k] == 0) continue;
      std::snprintf(n, sizeof n, "%10lu", static_cast<unsigned long>(nums[k]));
      // Ten places from xs - 1 end where the nine-digit field ends: for kFromX 24 the number takes
      // columns 23 to 32, the field 24 to 32.
      put_at(xs[k] - 1, y, n, attr);
    }
  }
}

// The series, then the two allocated numbers, of the current entry; false
// when the editor goes back to the action column.
void edit_range(const EntryState& s, std::vector<Range>& v, ListCursor& c, char action, RefusalNote& note) {
  // 1 is the series, 2 and 3 the first and last allocated number. A refusal leaves `field`
  // unchanged, so the next pass repaints and asks again; 4 means the row is complete.
  int field = 1;
  while (field >= 1 && field <= 3) {
    afis_plaje(s, v, c, action);
    note.show();
    Range& e = v[c.cur];
    int y = c.row_y();
    if (field == 1) {
      case_warning(true);
      char buf[16];
      int k = read_text(kSeriesX, y, 10, buf);
      case_warning(false);
      if (k == kAccepted) {
        std::memcpy(e.series, buf, 10);
        ++field;
      } else if (k == kEnterKey || k == kDown || k == kRight) {
        ++field;
      } else if (k == kUp || k == kLeft) {
        return;
      } else {
        note.refuse(kListFieldKeys);
      }
      continue;
    }
    double value = 0;
    uint32_t& target = field == 2 ? e.allocated_from : e.allocated_to;
    int k = read_number(field == 2 ? kFromX : kToX, y, 9, 0, value);
    // These keys keep the stored number but still send it through the checks below, so a new
    // entry, whose numbers are 0, cannot pass field 2 until a number is typed.
    bool typed = k == kAccepted, kept = k == kEnterKey || k == kDown || k == kRight;
    if (typed || kept) {
      double n = typed ? value : target;
      if (field == 2 && n == 0) {
        note.refuse(kFromZero);
        continue;
      }
      if (field == 3 && n < e.allocated_from) {
        note.refusef(kToBelowFrom, static_cast<unsigned long>(n), static_cast<unsigned long>(e.allocated_from));
        continue;
      }
      // Has to come before the cast: converting a double outside the target's range is undefined.
      if (!fits_u32(n)) {
        note.refusef(kTooLarge, n, 4294967295.0);
        continue;
      }
      target = static_cast<uint32_t>(n);
      ++field;
    } else if (k == kUp || k == kLeft) {
      --field;
    } else {
      note.refuse(kListFieldKeys);
    }
  }
  // Passed the last field: the next row becomes current.
  if (field > 3 && c.cur + 1 < static_cast<int32_t>(v.size())) {
    ++c.cur;
    c.show(static_cast<int32_t>(v.size()));
  }
}

}  // namespace

// Edits its own list until Esc ends the loop, then writes everything back at once; the work file
// is not written before that.
void plaje_alocate(EntryState& s) {
  std::vector<Range> v = init_plaje(s);
  ListCursor c;
  RefusalNote note;
  for (;;) {
    afis_plaje(s, v, c, 0);
    note.show();
    int32_t n = static_cast<int32_t>(v.size());
    int a = read_action(kActionX, n ? c.row_y() : kFirstListRow);
    if (a == kEscKey) break;
    if (a == kUp || a == kDown) {
      c.move(a == kUp ? -1 : 1, n, note);
    } else if (a == 'S') {
      if (n == 0) {
        note.refuse(kEmptyList);
        continue;
      }
      afis_plaje(s, v, c, 'S');
      if (stergi()) {
        v.erase(v.begin() + c.cur);
        // The cursor may now be past the end; show() pulls it back onto the last row.
        c.show(static_cast<int32_t>(v.size()));
      }
    } else if (a == 'A') {
      // The entry goes into the list before it is edited, because edit_range works on the current
      // row. Its numbers start at 0, which the screen leaves blank.
      Range e{};
      std::memset(e.series, '?', 10);
      v.push_back(e);
      c.cur = static_cast<int32_t>(v.size()) - 1;
      c.show(static_cast<int32_t>(v.size()));
      edit_range(s, v, c, 'A', note);
    } else if (a == 'M') {
      if (n == 0) {
        note.refuse(kEmptyList);
        continue;
      }
      edit_range(s, v, c, 'M', note);
    } else {
      note.refuse(kNotAnOption);
    }
  }
  repun_plaje(s, v);
}

// `field` lives outside the loop, 1 for the first used number and 2 for the last, so a refusal
// returns to the same field of the same row. The series and the allocated numbers are only shown
// here.
void plaje_folosite(EntryState& s) {
  std::vector<Range> v = init_plaje(s);
  ListCursor c;
  RefusalNote note;
  int field = 1;
  for (;;) {
    afis_plaje(s, v, c, 0);
    note.show();
    int32_t n = static_cast<int32_t>(v.size());
    if (n == 0) {
      // Nothing to mark: only Esc leaves.
      double ignored = 0;
      if (read_number(kUsedFromX, kFirstListRow, 9, 0, ignored) == kEscKey) break;
      note.refuse(kNoRanges);
      continue;
    }
    Range& e = v[c.cur];
    int y = c.row_y();
    double value = 0;
    if (field == 1) {
      int k = read_number(kUsedFromX, y, 9, 0, value);
      if (k == kEscKey) break;
      if (k == kUp || k == kDown) {
        c.move(k == kUp ? -1 : 1, n, note);
      } else if (k == kAccepted) {
        if (!fits_u32(value)) {
          note.refusef(kTooLarge, value, 4294967295.0);
          continue;
        }
        e.used_from = static_cast<uint32_t>(value);
        field = 2;
      } else if ((k == kEnterKey || k == kRight) && e.used_from != 0) {
        field = 2;
      } else if (k == kEnterKey || k == kRight) {
        note.refuse(kUsedFromEmpty);
      } else {
        note.refuse(kUsedFromKeys);
      }
      continue;
    }
    int k = read_number(kUsedToX, y, 9, 0, value);
    if (k == kAccepted || k == kEnterKey) {
      double n = k == kAccepted ? value : e.used_to;
      if (k == kEnterKey && n == 0) {
        note.refuse(kUsedToEmpty);
        continue;
      }
      // An unused range has 0 in both fields, and 0 < 0 is false, so the pair passes. After a
      // first number of 100, a last number of 0 or 99 is refused.
      if (n < e.used_from) {
        note.refusef(kToBelowFrom, static_cast<unsigned long>(n), static_cast<unsigned long>(e.used_from));
        continue;
      }
      if (!fits_u32(n)) {
        note.refusef(kTooLarge, n, 4294967295.0);
        continue;
      }
      e.used_to = static_cast<uint32_t>(n);
    } else if (k == kUp || k == kLeft) {
      field = 1;
      continue;
    } else {
      note.refuse(kUsedFieldKeys);
      continue;
    }
    field = 1;
    if (c.cur + 1 < n) {
      ++c.cur;
      c.show(n);
    }
  }
  repun_plaje(s, v);
}

}  // namespace d394
