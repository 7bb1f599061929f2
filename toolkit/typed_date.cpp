// Dates as typed: the screens' six digits and the dotted forms people write.
#include "toolkit/typed_date.h"

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"

namespace {

constexpr char kNoSuchDay[] = "Data %02u.%02u.%04u nu exista in calendar.";
constexpr char kCentury[] = "Anul %u: se scriu anii 2000-2099.";

bool refuse(TypedDate& out, const char* why) {
  std::snprintf(out.why, sizeof out.why, "%s", why);
  return false;
}

bool digit(char c) { return c >= '0' && c <= '9'; }
bool separator(char c) { return c == '.' || c == '/' || c == '-'; }

unsigned number(std::string_view digits) {
  unsigned v = 0;
  for (char c : digits) v = v * 10 + static_cast<unsigned>(c - '0');
  return v;
}

unsigned days_in(unsigned month, unsigned year) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool parse_date(std::string_view text, TypedDate& out, unsigned ddmm_year) {
  out = TypedDate{};
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string_view d, m, y;
  const size_t digits = text.find_first_not_of("0123456789") == std::string_view::npos ? text.size() : 0;
  std::string year_of_ddmm;
  if (digits == 6 && !ddmm_year) {
    d = text.substr(0, 2), m = text.substr(2, 2), y = text.substr(4, 2);
  } else if (digits == 4 && ddmm_year) {
    year_of_ddmm = std::to_string(ddmm_year);
    d = text.substr(0, 2), m = text.substr(2, 2), y = year_of_ddmm;
  } else {
    // Day and month of one or two digits, the year of two or four.
    size_t a = text.find_first_of("./-");
    size_t b = a == std::string_view::npos ? a : text.find_first_of("./-", a + 1);
    if (b == std::string_view::npos) return refuse(out, kDateForm);
    d = text.substr(0, a), m = text.substr(a + 1, b - a - 1), y = text.substr(b + 1);
    for (std::string_view part : {d, m, y})
      for (char c : part)
        if (!digit(c)) return refuse(out, kDateForm);
    if (d.empty() || d.size() > 2 || m.empty() || m.size() > 2 || (y.size() != 2 && y.size() != 4))
      return refuse(out, kDateForm);
  }
  out.day = number(d);
  out.month = number(m);
  out.year = number(y);
  if (y.size() == 2) out.year += 2000;
  char why[80];
  if (out.year < 2000 || out.year > 2099) {
    std::snprintf(why, sizeof why, kCentury, out.year);
    return refuse(out, why);
  }
  if (out.month < 1 || out.month > 12 || out.day < 1 || out.day > days_in(out.month, out.year)) {
    std::snprintf(why, sizeof why, kNoSuchDay, out.day, out.month, out.year);
    return refuse(out, why);
  }
  return true;
}

int citire_data(int width, TypedDate& out, unsigned ddmm_year) {
  constexpr int kEnter = 13, kLineFeed = 10, kEsc = 27;
  const int x0 = wherex(), y0 = wherey();
  // Six digits (four in a zzll field), or a whole written date, are all a
  // date can hold.
  auto complete = [&](const std::string& t) {
    const size_t all_digits = ddmm_year ? 4 : 6;
    const bool digits = t.size() == all_digits && t.find_first_not_of("0123456789") == std::string::npos;
    return digits || (t.size() == 10 && separator(t[2]) && separator(t[5]));
  };
  StatusLine note;
  std::string typed;
  auto show = [&] { show_typed(x0, y0, width, typed); };
  bool retype = false;    // a refused date is typed over by the next key
  bool in_burst = false;  // the last key came with more of a paste
  auto finish = [&] {
    if (parse_date(typed, out, ddmm_year)) return true;
    beep();
    note.show(out.why);
    retype = true;
    return false;
  };
  for (;;) {
    const ConsoleKey key = read_console_key();
    if (key.ext) return key.code;
    int c = key.code;
    const bool waiting = plat::keys_waiting();
    const bool pasted = in_burst || waiting;
    in_burst = waiting;
    if (c == kEsc) return 79;
    if (c == kEnter || c == kLineFeed || c == kTab) {
      plat::drop_waiting_keys();
      // Enter on a refused date is Enter on the empty field: what the
      // field held before stays.
      if (retype) {
        typed.clear();
        show();
      }
      if (typed.empty()) return 13;
      if (finish()) return 0;
      continue;
    }
    if (backspace_or_retype(c, typed, retype)) {
      show();
      continue;
    }
    // A refused key: a paste is taken whole or not at all.
    auto refuse_key = [&](const char* why) {
      beep();
      if (pasted) {
        plat::drop_waiting_keys();
        in_burst = false;
        typed.clear();
        show();
      }
      note.show(why);
    };
    if (!digit(static_cast<char>(c)) && !separator(static_cast<char>(c)) && !(c == ' ' && typed.empty())) {
      refuse_key(kDateForm);
      continue;
    }
    if (c == ' ') continue;
    // A date complete as written keeps what it holds: a key typed after it
    // is refused, never taken by the next field; Enter or Tab ends it.
    if (complete(typed)) {
      refuse_key(pasted ? kDateForm : kFieldFull);
      continue;
    }
    if (typed.size() >= 10) {
      beep();
      note.show(kDateForm);
      plat::drop_waiting_keys();
      continue;
    }
    typed.push_back(static_cast<char>(c));
    show();
  }
}
