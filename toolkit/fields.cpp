// Field editors over the console primitives.
#include "toolkit/fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/shared.h"


namespace {

constexpr int kEnter = 13, kLineFeed = 10, kEsc = 27, kBackspace = 8, kCtrlV = 22;
constexpr int kIns = 82, kDel = 83, kEnd = 79, kRight = 77, kLeft = 75;
constexpr int kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81;
constexpr uint8_t kFieldAttr = 0x70;

// A key: `ext` set for a command key (no other extended key reaches a
// field: the key reader refuses them).
using Key = ConsoleKey;
Key read_key() { return read_console_key(); }

void set_cursor_shape() { _setcursortype(INSERT + 1); }

constexpr char kPasteCut[] = "Textul lipit nu incape in camp: restul a fost ignorat.";
// A number or an amount is pasted whole or not at all: one that does not
// fit leaves nothing of it in the field.
constexpr char kPasteRefused[] = "Textul lipit nu incape in camp: a fost refuzat intreg.";
// A paste of several lines: a line end ends it in its field.
constexpr char kPasteLines[] = "Textul lipit are mai multe randuri: s-a luat doar primul.";

// Why the number editor refuses a key.
constexpr char kOnlyDigits[] = "In acest camp se scriu numai cifre.";
constexpr char kNoDecimals[] = "Acest camp nu are zecimale.";
constexpr char kOnePoint[] = "Zecimalele au inceput deja.";
constexpr char kNoSignHere[] = "Acest camp nu primeste semn.";
constexpr char kSignAfterDigits[] = "Semnul se scrie dupa cifre.";
// Why the text area editor refuses a key.
constexpr char kTextAreaKeys[] = "In text: sageti, PgUp, PgDn, End, Ins, Del, Backspace, Enter, Esc.";
constexpr char kNothingBefore[] = "Cursorul e la inceputul textului: nu e nimic de sters inainte.";

// A paste (keys that came in one burst) never runs on past the field it
// is in: once a key fills the field, what is left of the burst is dropped.
// True when that held more than the line end that closes a pasted line:
// the text was cut, which the beep and the note say (at a line end, that
// the paste had more lines; else that it did not fit).
unsigned long g_pastes_cut = 0;

bool paste_cut(StatusLine& note, bool at_line_end = false) {
  if (!plat::keys_waiting()) return false;
  std::string rest = plat::drop_waiting_keys();
  for (char c : rest)
    if (c != '\r' && c != '\n') {
      ++g_pastes_cut;
      note.refuse(at_line_end ? kPasteLines : kPasteCut);
      return true;
    }
  return false;
}

// The field ends here: what is left of a paste is dropped and the note,
// if any, stays.
void paste_cut_at_end(StatusLine& note) {
  if (paste_cut(note)) note.keep();
}

// A key past a full field: a paste's rest is dropped with its note, a
// typed key refused; neither is stored.
unsigned long g_typed_past_full = 0;

void refuse_past_full(StatusLine& note) {
  if (!plat::keys_waiting()) {
    ++g_typed_past_full;
    note.refuse(kFieldFull);
    return;
  }
  plat::drop_waiting_keys();
  ++g_pastes_cut;
  note.refuse(kPasteCut);
}

}  // namespace

unsigned long pastes_cut() { return g_pastes_cut; }
unsigned long keys_past_full() { return g_typed_past_full; }

bool backspace_or_retype(int c, std::string& typed, bool& retype) {
  const bool backspace = c == kBackspace;
  if (backspace && !typed.empty()) typed.pop_back();
  if (retype && !backspace) typed.clear();
  retype = false;
  return backspace;
}

void show_typed(int x, int y, int width, const std::string& typed) {
  size_t from = typed.size() > static_cast<size_t>(width) ? typed.size() - static_cast<size_t>(width) : 0;
  gotoxy(x, y);
  for (int k = 0; k < width; ++k) _putch(from + k < typed.size() ? typed[from + static_cast<size_t>(k)] : ' ');
  gotoxy(x + std::min(static_cast<int>(typed.size()), width), y);
}

int cit_text(uint8_t len, char* out, const TextRule& rule) {
  ix = static_cast<uint16_t>(wherex());
  iy = static_cast<uint16_t>(wherey());
  set_cursor_shape();
  uint8_t cells[2 * 256];
  Gettext(ix, iy, ix + len - 1, iy, cells);
  for (int i = 0; i < len; ++i) cells[2 * i + 1] = kFieldAttr;
  std::memset(out, ' ', len);
  out[len] = '\0';
  auto ch = [&](int i) -> uint8_t& { return cells[2 * i]; };
  auto clear_from = [&](int from) {
    for (int i = from; i < len; ++i) ch(i) = ' ';
  };
  StatusLine note;
  // A numeric cell is left only with an amount its field can hold.
  auto acceptable = [&] {
    if (!rule.amount) return true;
    char text[256];
    for (int i = 0; i < len; ++i) text[i] = static_cast<char>(ch(i));
    TypedAmount a;
    if (parse_amount(std::string_view(text, len), *rule.amount, a)) return true;
    note.refuse(a.why);
    return false;
  };
  // Until a key edits it, the field holds what it showed; the first
  // character typed or pasted replaces that whole.
  bool untouched = true;
  int pos = 0;
  for (;;) {
    puttext(ix, iy, ix + len - 1, iy, cells);
    gotoxy(ix + std::min(pos, len - 1), iy);
    Key k = read_key();
    bool first = untouched;
    untouched = false;
    if (k.ext) {
      switch (k.code) {
        case kDel:
          if (pos == 0) return kDel;
          for (int i = pos; i < len - 1; ++i) ch(i) = ch(i + 1);
          ch(len - 1) = ' ';
          continue;
        case kIns:
          INSERT ^= 1;
          set_cursor_shape();
          continue;
        case kLeft:
          if (pos == 0) return kLeft;
          --pos;
          continue;
        case kRight:
          if (pos < len) ++pos;
          continue;
        default:
          if (pos == 0) return k.code;
          // Typed into, the field keeps the key from the form: it says so.
          note.refuse(kFieldKeyWithoutEffect);
          continue;
      }
    }
    int c = k.code;
    if (c == kEnter || c == kLineFeed || c == kTab) {
      // A line end inside a paste ends the paste there; the field stays.
      if (paste_cut(note, true)) continue;
      if (pos == 0) return 13;
      if (!acceptable()) {
        // The refused value is typed over, as a field is at its first key.
        untouched = true;
        continue;
      }
      break;
    }
    if (c == kEsc) return 79;
    if (c == kBackspace) {
      if (pos == 0) continue;
      for (int i = pos - 1; i < len - 1; ++i) ch(i) = ch(i + 1);
      ch(len - 1) = ' ';
      --pos;
      continue;
    }
    if (c == kClearToEnd) {
      clear_from(pos);
      continue;
    }
    if (c == kCtrlV) {
      uclip();
      // Nothing to paste, or a paste refused: the field stays as it was.
      if (!clip[0]) {
        untouched = first;
        continue;
      }
      if (first) {
        clear_from(0);
        pos = 0;
      }
      // The clipboard's first line (uclip keeps no other).
      const char* p = clip;
      for (; *p && pos < len; ++p)
        if (!(rule.no_blanks && *p == ' ')) ch(pos++) = static_cast<uint8_t>(*p);
      bool cut = false;
      for (; *p; ++p) cut = cut || !(rule.no_blanks && *p == ' ');
      if (cut) note.refuse(kPasteCut);
      continue;
    }
    if (c < 32) continue;
    if (c == ' ' && rule.no_blanks) {
      untouched = first;
      continue;
    }
    if (first) {
      clear_from(0);
      pos = 0;
    }
    if (pos >= len || (INSERT && ch(len - 1) != ' ')) {
      refuse_past_full(note);
      continue;
    }
    if (INSERT)
      for (int i = len - 1; i > pos; --i) ch(i) = ch(i - 1);
    ch(pos++) = static_cast<uint8_t>(c);
    if (rule.choice && pos == len) {
      paste_cut_at_end(note);
      break;
    }
  }
  for (int i = 0; i < len; ++i) out[i] = static_cast<char>(ch(i));
  out[len] = '\0';
  puttext(ix, iy, ix + len - 1, iy, cells);
  return 0;
}

int citire_text(uint8_t len, char* out, bool choice) {
  ix = static_cast<uint16_t>(wherex());
  iy = static_cast<uint16_t>(wherey());
  StatusLine note;
  int n = 0;  // the characters typed
  int p = 0;  // the cursor among them
  auto redraw = [&] {
    gotoxy(ix, iy);
    for (int i = 0; i < len; ++i) _putch(i < n ? static_cast<uint8_t>(out[i]) : ' ');
  };
  for (;;) {
    gotoxy(ix + std::min<int>(p, len - 1), iy);
    Key k = read_key();
    // In a typed answer (not a menu's choice) the editing keys the fields
    // share edit it in place; on nothing typed they are the form's.
    if (k.ext && !choice && n > 0 && (k.code == kLeft || k.code == kRight || k.code == kDel || k.code == kIns)) {
      if (k.code == kLeft && p > 0) --p;
      if (k.code == kRight && p < n) ++p;
      if (k.code == kDel && p < n) {
        std::memmove(out + p, out + p + 1, static_cast<size_t>(n - p));
        --n;
      }
      if (k.code == kIns) {
        INSERT ^= 1;
        set_cursor_shape();
      }
      redraw();
      continue;
    }
    if (k.ext) return k.code;
    int c = k.code;
    if (c == kEsc) return 79;
    // Tab leaves a field as Enter does; a menu's choice is never Tab.
    if (c == kTab && choice) {
      if (n > 0) return 0;
      continue;
    }
    if (c == kEnter || c == kTab) {
      if (n > 0) return 0;
      std::memset(out, 0, len);
      return 13;
    }
    if (c == kClearToEnd && !choice) {
      n = p;
      out[n] = '\0';
      redraw();
      continue;
    }
    if (c == kBackspace) {
      // Nothing before the cursor: ignored, as the text editor does.
      if (p == 0) continue;
      std::memmove(out + p - 1, out + p, static_cast<size_t>(n - p + 1));
      --n;
      --p;
      redraw();
      continue;
    }
    const bool overwrite = !INSERT && p < n;
    if (n >= len && !overwrite) {
      refuse_past_full(note);
      continue;
    }
    if (n == 0) {
      gotoxy(ix, iy);
      for (int i = 0; i < len; ++i) _putch(' ');
      gotoxy(ix, iy);
    }
    if (!overwrite) {
      std::memmove(out + p + 1, out + p, static_cast<size_t>(n - p));
      ++n;
    }
    out[p++] = static_cast<char>(c);
    out[n] = '\0';
    redraw();
    if (choice && n == len) {
      paste_cut_at_end(note);
      return 0;
    }
  }
}

int citire_numar(uint8_t int_digits, uint8_t dec_digits, int8_t sign_mode, char* out, bool choice) {
  int width = int_digits + dec_digits + (dec_digits > 0 ? 1 : 0) + (sign_mode > 0 ? 1 : 0);
  std::memset(out, 0, static_cast<size_t>(width) + 1);
  int x0 = wherex(), y0 = wherey();
  StatusLine note;
  int i = 0, ni = 0, nd = 0;
  bool point = false;
  auto blank_field = [&] {
    gotoxy(x0, y0);
    for (int k = 0; k < width; ++k) _putch(' ');
    gotoxy(x0, y0);
  };
  auto store = [&](int c) {
    gotoxy(x0 + i, y0);
    _putch(c);
    out[i] = static_cast<char>(c);
  };
  // A paste is taken whole or refused whole: the field as it was before
  // the paste's first key comes back when a key of it is refused, or when
  // it does not fit.
  struct Before {
    int i, ni, nd;
    bool point;
    char shown[2 * 256];  // the field's characters (at most 255 + 255 + 2)
  } before{};
  bool in_burst = false;
  // Blanks a paste grouped the integer digits with (1 500): how many digits
  // stood before each. Once the paste is over its groups are checked as an
  // amount field checks them; blanks typed are checked when the field is
  // left (Enter), as an amount field checks them.
  std::vector<int> group_at;
  bool typed_groups = false;
  // Why a paste is refused: a character of it the field never takes (a
  // letter; a point where the field keeps no decimals) says more than its
  // length or the key that met the refusal ("217a", "46.34").
  auto paste_reason = [&](const std::string& paste, const char* why) {
    for (char ch : paste) {
      const bool takes = (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '\r' || ch == '\n' ||
                         group_blank(ch) || ((ch == '.' || ch == ',') && dec_digits > 0);
      if (!takes) return kOnlyDigits;
    }
    return why;
  };
  // `key` the key refused (-1 none), `rest` what was left of the paste.
  auto refuse_paste = [&](const char* why, int key, std::string rest) {
    rest += plat::drop_waiting_keys();
    std::string paste(out + before.i);
    if (key >= 0) paste.push_back(static_cast<char>(key));
    why = paste_reason(paste + rest, why);
    in_burst = false;
    group_at.clear();
    i = before.i, ni = before.ni, nd = before.nd, point = before.point;
    std::memset(out, 0, static_cast<size_t>(width) + 1);
    std::memcpy(out, before.shown, static_cast<size_t>(i));
    gotoxy(x0, y0);
    for (int k = 0; k < width; ++k) _putch(k < i ? out[k] : ' ');
    note.refuse(why);
  };
  // The paste is over: digits it grouped otherwise than in threes (1 50,
  // 12 34) refuse it whole. A blank after the last digit groups nothing.
  auto groups_refused = [&] {
    if (group_at.empty()) return false;
    std::string whole;
    size_t g = 0;
    for (int k = 0; k < ni; ++k) {
      if (g < group_at.size() && group_at[g] == k) {
        whole.push_back('.');
        ++g;
      }
      whole.push_back(out[k]);
    }
    group_at.clear();
    if (thousands_grouped(whole)) {
      typed_groups = false;
      return false;
    }
    if (typed_groups) {
      // A typed value refused: the field is emptied for it to be typed again.
      before = Before{};
      typed_groups = false;
    }
    refuse_paste(kAmountAmbiguous, -1, "");
    return true;
  };
  // The field ends: what is left of a paste is only its line end, else the
  // paste did not fit and is refused whole. True when the field may end.
  auto may_end = [&] {
    if (!plat::keys_waiting()) return !groups_refused();
    std::string rest = plat::drop_waiting_keys();
    if (rest.find_first_not_of("\r\n") == std::string::npos) return !groups_refused();
    ++g_pastes_cut;
    refuse_paste(kPasteRefused, -1, rest);
    return false;
  };
  // Editing in place (not in a menu's choice): the cursor among the
  // characters typed; `text` puts a candidate in the field when it is a
  // number the field holds, else says why and keeps the field.
  int cur = 0;
  bool inside = false;
  auto text = [&](const std::string& t) {
    int points = 0, before_point = 0, after_point = 0;
    for (size_t k = 0; k < t.size(); ++k) {
      const char ch = t[k];
      if (ch == '.') ++points;
      else if (ch == '-' || ch == '+') {
        if (k + 1 != t.size() || k == 0) return note.refuse(kSignAfterDigits), false;
      } else if (points) ++after_point;
      else ++before_point;
    }
    if (points > (dec_digits > 0 ? 1 : 0)) return note.refuse(dec_digits > 0 ? kOnePoint : kNoDecimals), false;
    if (before_point > int_digits || after_point > dec_digits) return note.refuse(kFieldFull), false;
    std::memset(out, 0, static_cast<size_t>(width) + 1);
    std::memcpy(out, t.data(), t.size());
    i = static_cast<int>(t.size()), ni = before_point, nd = after_point, point = points > 0;
    group_at.clear();
    typed_groups = false;
    gotoxy(x0, y0);
    for (int k = 0; k < width; ++k) _putch(k < i ? out[k] : ' ');
    return true;
  };
  for (;;) {
    if (!plat::keys_waiting() && !typed_groups) groups_refused();
    if (!inside || cur >= i) cur = i, inside = false;
    gotoxy(x0 + cur, y0);
    Key k = read_key();
    if (k.ext && !choice && i > 0 && (k.code == kLeft || k.code == kRight || k.code == kDel || k.code == kIns)) {
      if (k.code == kLeft && cur > 0) --cur;
      if (k.code == kRight && cur < i) ++cur;
      if (k.code == kDel && cur < i) text(std::string(out, static_cast<size_t>(i)).erase(static_cast<size_t>(cur), 1));
      if (k.code == kIns) {
        INSERT ^= 1;
        set_cursor_shape();
      }
      inside = cur < i;
      continue;
    }
    if (k.ext) return k.code;
    const bool waiting = plat::keys_waiting();
    if (!in_burst && waiting) {
      before = Before{i, ni, nd, point, {}};
      std::memcpy(before.shown, out, static_cast<size_t>(i));
    }
    const bool pasted = in_burst || waiting;
    in_burst = waiting;
    int c = k.code;
    if (c == kEsc) return 79;
    if (c == kEnter || (c == kTab && (i > 0 || !choice))) {
      if (paste_cut(note, true)) continue;
      if (groups_refused()) continue;
      if (i > 0) return 0;
      std::memset(out, 0, static_cast<size_t>(width) + 1);
      return 13;
    }
    if (c == ',') c = '.';
    bool digit = c >= '0' && c <= '9';
    if (c == kClearToEnd && !choice) {
      text(std::string(out, static_cast<size_t>(cur)));
      continue;
    }
    // Inside what is typed a key edits it at the cursor.
    if (inside) {
      std::string t(out, static_cast<size_t>(i));
      const size_t at = static_cast<size_t>(cur);
      if (c == kBackspace) {
        if (at > 0 && text(t.erase(at - 1, 1))) --cur;
      } else if (digit || c == '.') {
        const bool over = !INSERT && digit && t[at] >= '0' && t[at] <= '9';
        if (over)
          t[at] = static_cast<char>(c);
        else
          t.insert(at, 1, static_cast<char>(c));
        if (text(t)) ++cur;
      } else {
        note.refuse(c == '-' || c == '+' ? kSignAfterDigits : kOnlyDigits);
      }
      inside = cur < i;
      continue;
    }
    auto refuse = [&](const char* why) {
      if (pasted)
        refuse_paste(why, c, "");
      else
        note.refuse(why);
    };
    // A blank after a digit of the integer part groups thousands
    // (1 500,00), typed or pasted, as in an amount field: the field, which
    // holds digits alone, skips it and checks the groups when the paste is
    // over, or when a typed value is left.
    if (!point && i > 0 && group_blank(static_cast<char>(c)) && out[i - 1] >= '0' && out[i - 1] <= '9' &&
        (group_at.empty() || group_at.back() != ni)) {
      group_at.push_back(ni);
      typed_groups = typed_groups || !pasted;
      continue;
    }
    if (!digit && c != '.' && c != '-' && c != '+' && c != kBackspace) {
      refuse(kOnlyDigits);
      continue;
    }
    // A key past the full field (after the trailing sign, or a digit with
    // no room left) is refused, a paste that overran it refused whole: the
    // field keeps what it holds.
    auto refuse_past_end = [&] {
      if (pasted) {
        ++g_pastes_cut;
        refuse_paste(kPasteRefused, c, "");
      } else {
        note.refuse(kFieldFull);
      }
    };
    if (c != kBackspace && i > 0 && (out[i - 1] == '-' || out[i - 1] == '+')) {
      refuse_past_end();
      continue;
    }
    if (c == kBackspace) {
      // Nothing typed yet: nothing to take back.
      if (i == 0) continue;
      --i;
      char gone = out[i];
      out[i] = '\0';
      gotoxy(x0 + i, y0);
      _putch(' ');
      if (gone == '-' || gone == '+')
        ;  // the sign taken back: the digits stay as they were
      else if (gone == '.')
        point = false;
      else if (point)
        --nd;
      else
        --ni;
      while (!group_at.empty() && group_at.back() >= ni) group_at.pop_back();
      continue;
    }
    if (c == '.') {
      if (dec_digits == 0 || point) {
        refuse(dec_digits == 0 ? kNoDecimals : kOnePoint);
        continue;
      }
      if (i == 0) blank_field();
      store(c);
      ++i;
      nd = 0;
      point = true;
      continue;
    }
    bool after_point = i > 0 && out[i - 1] == '.';
    if (c == '-' || c == '+') {
      bool allowed = c == '-' ? sign_mode > 0 : sign_mode == 2;
      if (!allowed || i == 0 || after_point) {
        refuse(allowed ? kSignAfterDigits : kNoSignHere);
        continue;
      }
      // The sign is the last the field takes: it waits for Enter or Tab.
      store(c);
      ++i;
      continue;
    }
    if (point ? nd == dec_digits : ni == int_digits) {
      refuse_past_end();
      continue;
    }
    if (!point) {
      if (i == 0) blank_field();
      store(c);
      ++ni;
      ++i;
      if (sign_mode == -1 && dec_digits == 0 && i == 1 && c == '0') {
        if (may_end()) return 0;
        continue;
      }
      if (choice && ni == int_digits && dec_digits == 0 && sign_mode <= 0 && may_end()) return 0;
    } else {
      store(c);
      ++nd;
      ++i;
    }
  }
}

int citire_suma(const AmountField& f, char* out) {
  const int width = f.int_digits + f.dec_digits + (f.dec_digits > 0 ? 1 : 0) + (f.sign_mode > 0 ? 1 : 0);
  std::memset(out, 0, static_cast<size_t>(width) + 1);
  const int x0 = wherex(), y0 = wherey();
  StatusLine note;
  std::string typed;
  auto show = [&] { show_typed(x0, y0, width, typed); };
  // A paste is taken whole or not at all: a refused key of a paste drops
  // the rest of it and takes back what it had typed.
  bool in_burst = false;
  size_t burst_start = 0;
  // A refused amount stays shown for correction; a character typed next
  // replaces it, as a first key does.
  bool retype = false;
  auto refuse = [&](const char* why, bool pasted) {
    beep();
    if (pasted) {
      plat::drop_waiting_keys();
      typed.resize(burst_start);
      in_burst = false;
      show();
    }
    note.show(why);
  };
  auto finish = [&](bool pasted) {
    TypedAmount a;
    if (!parse_amount(typed, f, a)) {
      refuse(a.why, pasted);
      retype = !pasted;
      return false;
    }
    amount_field_text(a, out);
    paste_cut_at_end(note);
    return true;
  };
  // The cursor in what is typed: at its end as keys are typed, moved into
  // it by the arrows to edit it in place.
  size_t cur = 0;
  bool inside = false;
  for (;;) {
    if (!inside || cur >= typed.size()) {
      cur = typed.size();
      inside = false;
    }
    const size_t from = typed.size() > static_cast<size_t>(width) ? typed.size() - static_cast<size_t>(width) : 0;
    gotoxy(x0 + static_cast<int>(std::min(cur > from ? cur - from : 0, static_cast<size_t>(width))), y0);
    Key k = read_key();
    // The editing keys the fields share edit a typed amount in place; on
    // nothing typed they are the form's, as every command key.
    if (k.ext && !typed.empty() && (k.code == kLeft || k.code == kRight || k.code == kDel || k.code == kIns)) {
      retype = false;
      if (k.code == kLeft && cur > 0) --cur;
      if (k.code == kRight && cur < typed.size()) ++cur;
      if (k.code == kDel && cur < typed.size()) typed.erase(cur, 1);
      if (k.code == kIns) {
        INSERT ^= 1;
        set_cursor_shape();
      }
      inside = cur < typed.size();
      show();
      continue;
    }
    if (k.ext) return k.code;
    const bool waiting = plat::keys_waiting();
    if (!in_burst && waiting) burst_start = typed.size();
    const bool pasted = in_burst || waiting;
    in_burst = waiting;
    int c = k.code;
    if (c == kEsc) return 79;
    if (c == kEnter || c == kLineFeed || c == kTab) {
      if (paste_cut(note, true)) continue;
      if (typed.find_first_not_of(" ") == std::string::npos) {
        std::memset(out, 0, static_cast<size_t>(width) + 1);
        return 13;
      }
      if (finish(false)) return 0;
      continue;
    }
    if (c == kClearToEnd) {
      retype = false;
      typed.erase(cur);
      show();
      continue;
    }
    // Inside the typed text a key is put at the cursor; the whole is read
    // as an amount at Enter (never stored otherwise).
    if (inside) {
      if (c == kBackspace) {
        if (cur > 0) typed.erase(--cur, 1);
      } else if ((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == '+' || group_blank(static_cast<char>(c))) {
        if (INSERT || cur >= typed.size())
          typed.insert(cur, 1, static_cast<char>(c));
        else
          typed[cur] = static_cast<char>(c);
        ++cur;
      } else {
        beep();
        plat::drop_waiting_keys();
        note.show(kAmountLetters);
        continue;
      }
      retype = false;
      show();
      continue;
    }
    if (backspace_or_retype(c, typed, retype)) {
      show();
      continue;
    }
    if (typed.empty()) burst_start = 0;
    const bool digit = c >= '0' && c <= '9';
    if (c == ' ' && typed.empty()) continue;  // blanks before a pasted amount
    // A key past the full field (after a sign that follows the digits, or
    // past the decimals it keeps) is refused, a paste that overran it
    // refused whole: the field waits for Enter or Tab.
    auto refuse_past_end = [&] {
      if (pasted) ++g_pastes_cut;
      refuse(pasted ? kPasteRefused : kFieldFull, pasted);
    };
    if (typed.size() > 1 && (typed.back() == '-' || typed.back() == '+')) {
      refuse_past_end();
      continue;
    }
    // A blank after a digit of the integer part groups thousands (1 500,00):
    // parse_amount reads it so.
    if (group_blank(static_cast<char>(c)) && !typed.empty() && typed.back() >= '0' && typed.back() <= '9' &&
        typed.find(',') == std::string::npos) {
      typed.push_back(static_cast<char>(c));
      show();
      continue;
    }
    if (c == '-' || c == '+') {
      if (c == '-' ? f.sign_mode < 1 : f.sign_mode != 2) {
        refuse(kAmountNoSign, pasted);
        continue;
      }
      typed.push_back(static_cast<char>(c));
      show();
      continue;
    }
    if (!digit && c != '.' && c != ',') {
      refuse(kAmountLetters, pasted);
      continue;
    }
    size_t comma = typed.find(',');
    if (digit && comma == std::string::npos) {
      int n = 0;
      for (char t : typed) n += (t >= '1' && t <= '9') || (n > 0 && t == '0');
      if (n + (n > 0 || c != '0') > f.int_digits) {
        char why[80];
        std::snprintf(why, sizeof why, "Suma are prea multe cifre: cel mult %u inainte de virgula.",
                      static_cast<unsigned>(f.int_digits));
        if (!pasted) {
          // The refused amount stays shown whole, never stored cut: Enter
          // refuses it again, Backspace takes the digit back, a key
          // typed next replaces it.
          typed.push_back(static_cast<char>(c));
          show();
          retype = true;
        }
        refuse(why, pasted);
        continue;
      }
    }
    if (digit && f.dec_digits > 0 && comma != std::string::npos && typed.size() - comma - 1 >= f.dec_digits) {
      refuse_past_end();
      continue;
    }
    if (typed.size() >= 40) {
      refuse(kAmountLetters, pasted);
      continue;
    }
    typed.push_back(static_cast<char>(c));
    show();
    // A lone 0 ends the field where the field says so; a full field waits
    // for Enter or Tab.
    if (f.sign_mode == -1 && f.dec_digits == 0 && typed == "0" && finish(pasted)) return 0;
  }
}

int cit_txt(int x, int y, int width, int len, char* text) {
  int rows = (len + width - 1) / width;
  set_cursor_shape();
  int p = 0;
  auto show = [&] {
    for (int r = 0; r < rows; ++r) {
      int n = r == rows - 1 ? len - width * (rows - 1) : width;
      gotoxy(x, y + r);
      cprintf("%*.*s", n, n, text + r * width);
    }
  };
  show();
  StatusLine note;
  // As in cit_text, the first character typed or pasted before any
  // editing key replaces the whole text.
  bool untouched = true;
  for (;;) {
    // A full text keeps the cursor on its last place.
    const int at = std::min(p, len - 1);
    gotoxy(x + at % width, y + at / width);
    Key k = read_key();
    bool first = untouched;
    untouched = false;
    if (k.ext) {
      switch (k.code) {
        case kDown: case kUp: case kPgUp: case kPgDn:
          return p == 0 ? k.code : 0;
        case kLeft:
          p = p == 0 ? len - 1 : p - 1;
          continue;
        case kRight:
          p = p >= len - 1 ? 0 : p + 1;
          continue;
        case kEnd:
          if (p == 0) return 79;
          std::memset(text, ' ', static_cast<size_t>(len));
          show();
          return 13;
        case kIns:
          INSERT ^= 1;
          set_cursor_shape();
          continue;
        case kDel:
          if (p < len - 1) {
            std::memmove(text + p, text + p + 1, static_cast<size_t>(len - p - 1));
            text[len - 1] = ' ';
            show();
          }
          continue;
        default:
          note.refuse(kTextAreaKeys);
          continue;
      }
    }
    int c = k.code;
    if (c == kEsc) return 79;
    if (c == kEnter || c == kLineFeed || c == kTab) {
      // A line end inside a paste ends the paste there; the text stays.
      if (paste_cut(note, true)) continue;
      return p == 0 ? 13 : 0;
    }
    if (c == kClearToEnd) {
      std::memset(text + p, ' ', static_cast<size_t>(len - p));
      show();
      continue;
    }
    if (c == kBackspace) {
      if (p == 0) {
        note.refuse(kNothingBefore);
        continue;
      }
      std::memmove(text + p - 1, text + p, static_cast<size_t>(len - p));
      text[len - 1] = ' ';
      --p;
      show();
      continue;
    }
    if (first && p == 0) std::memset(text, ' ', static_cast<size_t>(len));
    if (p >= len || (INSERT && text[len - 1] != ' ')) {
      refuse_past_full(note);
      continue;
    }
    if (INSERT) std::memmove(text + p + 1, text + p, static_cast<size_t>(len - p - 1));
    text[p] = static_cast<char>(c);
    ++p;
    show();
  }
}

void eroare(const char* msg) {
  StatusLine note;
  note.show(msg);
  // The key that takes the message away is the person's next key for the
  // field: it is read here only to know when to clear, then read again.
  const ConsoleKey key = read_console_key();
  note.clear();
  unread_console_key(key);
}
