// Invoice number ranges: option PA edits the ranges allocated for the
// year, option PF the numbers used in the period. Both work on the range
// list in memory and write the "PA" section back when left with Esc.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "vat/d394/lists.h"
#include "vat/d394/messages.h"

namespace d394 {

bool ListCursor::move(int32_t delta, int32_t count) {
  int32_t to = cur + delta;
  if (count == 0 || to < 0 || to >= count) {
    beep();
    return false;
  }
  cur = to;
  show(count);
  return true;
}

void ListCursor::show(int32_t count) {
  if (cur >= count) cur = count > 0 ? count - 1 : 0;
  if (cur < top) top = cur;
  if (cur >= top + kListRows) top = cur - kListRows + 1;
}

int read_action(int x, int y) {
  for (;;) {
    char buf[4] = "";
    gotoxy(x, y);
    int k = citire_text(1, buf);
    if (k == kAccepted) {
      int c = std::toupper(static_cast<unsigned char>(buf[0]));
      if (c == 'A' || c == 'M' || c == 'S') return c;
      beep();
      continue;
    }
    if (k == kUp || k == kDown || k == kPgUp || k == kPgDn || k == kEnterKey || k == kEscKey) return k;
    beep();
  }
}

void case_warning(bool on) {
  if (on)
    box_at(46, 1, {kCase});
  else
    for (int y = 1; y <= 3; ++y) put_at(46, y, std::string(34, ' ').c_str());
}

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

bool series_used(const std::vector<Range>& ranges, const char* series) {
  for (const Range& r : ranges)
    if (r.used_from && r.used_to && std::memcmp(r.series, series, 10) == 0) return true;
  return false;
}

bool number_used(const std::vector<Range>& ranges, const char* series, uint32_t number) {
  for (const Range& r : ranges)
    if (r.used_from && r.used_to && std::memcmp(r.series, series, 10) == 0 && number >= r.used_from &&
        number <= r.used_to)
      return true;
  return false;
}

namespace {

void afis_plaje(const EntryState& s, const std::vector<Range>& v, const ListCursor& c, char action) {
  clrscr();
  char title[81];
  std::snprintf(title, sizeof title, "Plaje de facturi ALOCATE in %04u si FOLOSITE in %s", static_cast<unsigned>(start.IANUL),
                s.period_caption().c_str());
  put_at(1, 2, title);
  put_at(1, 4, "Nrc A,M,S   Seria       De la nr Pana la nr    Folosite   De la nr  Pana la nr");
  put_at(47, 5, s.period_caption().c_str());
  for (int i = 0; i < kListRows && c.top + i < static_cast<int32_t>(v.size()); ++i) {
    const Range& e = v[c.top + i];
    char line[128], n[4][12];
    uint32_t nums[4] = {e.allocated_from, e.allocated_to, e.used_from, e.used_to};
    for (int k = 0; k < 4; ++k) {
      if (nums[k])
        std::snprintf(n[k], sizeof n[k], "%9lu", static_cast<unsigned long>(nums[k]));
      else
        std::snprintf(n[k], sizeof n[k], "%9s", "");
    }
    bool current = c.top + i == c.cur;
    std::snprintf(line, sizeof line, "%3u    %c   %.10s  %s %s%15s%s  %s", static_cast<unsigned>(c.top + i + 1),
                  current && action ? action : ' ', e.series, n[0], n[1], "", n[2], n[3]);
    put_at(1, kFirstListRow + i, line, current ? 0x70 : 0x1F);
  }
}

// The series, then the two allocated numbers, of the current entry; false
// when the editor goes back to the action column.
void edit_range(const EntryState& s, std::vector<Range>& v, ListCursor& c, char action) {
  int field = 1;
  while (field >= 1 && field <= 3) {
    afis_plaje(s, v, c, action);
    Range& e = v[c.cur];
    int y = c.row_y();
    if (field == 1) {
      case_warning(true);
      char buf[16];
      int k = read_text(12, y, 10, buf);
      case_warning(false);
      if (k == kAccepted) {
        std::memcpy(e.series, buf, 10);
        ++field;
      } else if (k == kEnterKey || k == kDown || k == kRight) {
        ++field;
      } else if (k == kUp || k == kLeft) {
        return;
      } else {
        beep();
      }
      continue;
    }
    double value = 0;
    uint32_t& target = field == 2 ? e.allocated_from : e.allocated_to;
    int k = read_number(field == 2 ? 24 : 34, y, 9, 0, value);
    if (k == kAccepted) {
      if (value == 0 || !fits_u32(value) || (field == 3 && value < e.allocated_from)) {
        beep();
        continue;
      }
      target = static_cast<uint32_t>(value);
      ++field;
    } else if (k == kEnterKey || k == kDown || k == kRight) {
      if (target == 0 || (field == 3 && target < e.allocated_from)) {
        beep();
        continue;
      }
      ++field;
    } else if (k == kUp || k == kLeft) {
      --field;
    } else {
      beep();
    }
  }
  // Passed the last field: the next row becomes current.
  if (field > 3 && c.cur + 1 < static_cast<int32_t>(v.size())) {
    ++c.cur;
    c.show(static_cast<int32_t>(v.size()));
  }
}

}  // namespace

void plaje_alocate(EntryState& s) {
  std::vector<Range> v = init_plaje(s);
  ListCursor c;
  for (;;) {
    afis_plaje(s, v, c, 0);
    int32_t n = static_cast<int32_t>(v.size());
    int a = read_action(8, n ? c.row_y() : kFirstListRow);
    if (a == kEscKey) break;
    if (a == kUp || a == kDown) {
      c.move(a == kUp ? -1 : 1, n);
    } else if (a == 'S') {
      if (n == 0) {
        beep();
        continue;
      }
      afis_plaje(s, v, c, 'S');
      if (stergi()) {
        v.erase(v.begin() + c.cur);
        c.show(static_cast<int32_t>(v.size()));
      }
    } else if (a == 'A') {
      Range e{};
      std::memset(e.series, '?', 10);
      v.push_back(e);
      c.cur = static_cast<int32_t>(v.size()) - 1;
      c.show(static_cast<int32_t>(v.size()));
      edit_range(s, v, c, 'A');
    } else if (a == 'M') {
      if (n == 0) {
        beep();
        continue;
      }
      edit_range(s, v, c, 'M');
    } else {
      beep();
    }
  }
  repun_plaje(s, v);
}

void plaje_folosite(EntryState& s) {
  std::vector<Range> v = init_plaje(s);
  ListCursor c;
  int field = 1;
  for (;;) {
    afis_plaje(s, v, c, 0);
    int32_t n = static_cast<int32_t>(v.size());
    if (n == 0) {
      // Nothing to mark: only Esc leaves.
      double ignored = 0;
      if (read_number(59, kFirstListRow, 9, 0, ignored) == kEscKey) break;
      beep();
      continue;
    }
    Range& e = v[c.cur];
    int y = c.row_y();
    double value = 0;
    if (field == 1) {
      int k = read_number(59, y, 9, 0, value);
      if (k == kEscKey) break;
      if (k == kUp || k == kDown) {
        c.move(k == kUp ? -1 : 1, n);
      } else if (k == kAccepted) {
        if (!fits_u32(value)) {
          beep();
          continue;
        }
        e.used_from = static_cast<uint32_t>(value);
        field = 2;
      } else if ((k == kEnterKey || k == kRight) && e.used_from != 0) {
        field = 2;
      } else {
        beep();
      }
      continue;
    }
    int k = read_number(70, y, 9, 0, value);
    if (k == kAccepted) {
      if (!fits_u32(value) || value < e.used_from) {
        beep();
        continue;
      }
      e.used_to = static_cast<uint32_t>(value);
    } else if (k == kEnterKey && e.used_to != 0 && e.used_to >= e.used_from) {
    } else if (k == kUp || k == kLeft) {
      field = 1;
      continue;
    } else {
      beep();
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
