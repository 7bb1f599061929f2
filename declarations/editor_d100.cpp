// The D100 obligations screen: the month's declared marks and amounts of
// the 77 budget obligations of `impo`.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "declarations/editor.h"
#include "declarations/editor_screen.h"
#include "records/obligations.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/wrap.h"
#include "toolkit/yes_no.h"

namespace editor {

namespace {

constexpr int kEsc = 79, kEnter = 13, kUp = 72, kDown = 80, kRight = 77, kPgUp = 73, kPgDn = 81;
constexpr int kLastField = 5 * static_cast<int>(kImpoRows) - 1;  // 384

// Why a key is refused.
constexpr char kLastFieldNote[] = "Sunteti pe ultimul camp: Jos nu mai are unde merge.";
constexpr char kNoPageAfter[] = "PgDn: nu mai sunt 4 obligatii dupa aceasta; mergeti mai departe cu Jos.";
constexpr char kObligationKeys[] = "Tasta fara efect: D/N sau suma, Sus/Jos/Enter, PgUp/PgDn, Esc incheie.";

// Labels of the four amounts by declaration kind.
constexpr char kAmountLabels[4][4][15] = {
    {"Datorata      ", "              ", "De plata      ", "De recuperat  "},
    {"Datorata      ", "Bonificatie   ", "De plata (1-2)", "De recuperat  "},
    {"Datorata      ", "Deductibila   ", "De plata (1-2)", "              "},
    {"Datorata      ", "Deductibila   ", "De plata (1-2)", "De restituit  "},
};

const char* periodicity_label(char p) {
  switch (p) {
    case 'L': return "      LUNAR";
    case 'T': return "TRIMESTRIAL";
    case 'A': return "ANUAL      ";
    default: return "           ";
  }
}

// Whether amount column c (1..4) of a slot is typed on the screen.
bool entered(unsigned slot, int c) {
  if (c == 1) return true;
  if (c == 2) return slot == 0 || impo[slot].kind != 0;
  return false;
}

// Amount column c (1..4) of a slot, by value: the fields of a packed
// record are never bound to a reference.
int32_t amount(const d100_amounts& a, int c) {
  switch (c) {
    case 1: return a.suma_dat;
    case 2: return a.suma_ded;
    case 3: return a.suma_plata;
    default: return a.suma_rest;
  }
}
void set_amount(d100_amounts& a, int c, int32_t v) {
  switch (c) {
    case 1: a.suma_dat = v; break;
    case 2: a.suma_ded = v; break;
    case 3: a.suma_plata = v; break;
    default: a.suma_rest = v; break;
  }
}

// A quarterly obligation outside a quarter's last month, a half-yearly one
// outside June and December, or an annual one in December: the month's
// D100 does not hold it, and its amounts and mark are cleared at every
// pass. Why, as the status line says it; nullptr
// when the obligation belongs to the month.
const char* out_of_month(const ImpoRow& row, unsigned m) {
  if (row.periodicity == 'T' && m % 3 != 0) return "Obligatie trimestriala: se declara numai in lunile 3, 6, 9 si 12.";
  if (row.periodicity == 'S' && m % 6 != 0) return "Obligatie semestriala: se declara numai in lunile 6 si 12.";
  if (row.periodicity == 'A' && m == 12) return "Obligatie anuala: nu se declara in luna 12.";
  return nullptr;
}

// The name as it is shown: "%%" is the stored text of a single '%'.
void shown_name(const char* stored, char* out, size_t size) {
  size_t n = 0;
  for (const char* p = stored; *p && n + 1 < size; ++p) {
    out[n++] = *p;
    if (p[0] == '%' && p[1] == '%') ++p;
  }
  out[n] = '\0';
}

// `e3`.
void draw_e3(ScreenImage& e) {
  e.clear(kTemplateAttr);
  e.text(1, 1, "Daca nu pui DA inseamna ca NU DECLARI. Daca pui DA inseamna ca DECLARI (chiar 0)", kTemplateAttr, 80);
  char rule[81];
  std::memset(rule, '\xC4', 80);
  rule[80] = '\0';
  for (int y : {2, 4, 9, 14, 19, 24}) e.text(1, y, rule, kTemplateAttr);
  // Where a rule meets a column line: corners and tees on the frame's
  // edges, crosses inside.
  for (int y = 2; y <= 24; ++y) {
    const bool top = y == 2, bottom = y == 24, rule_row = top || bottom || (y - 4) % 5 == 0;
    for (int x : {1, 52, 54, 69, 80}) {
      const bool left = x == 1, right = x == 80;
      const char* ch = !rule_row ? "\xB3"
                       : top     ? (left ? "\xDA" : right ? "\xBF" : "\xC2")
                       : bottom  ? (left ? "\xC0" : right ? "\xD9" : "\xC1")
                                 : (left ? "\xC3" : right ? "\xB4" : "\xC5");
      e.text(x, y, ch, kTemplateAttr, 1);
    }
  }
  e.text(2, 3, "COD si DENUMIRE OBLIGATIE BUGETARA", kTemplateAttr);
  e.text(55, 3, "Specificatia", kTemplateAttr);
  e.text(76, 3, "Suma", kTemplateAttr);
}

void draw(EditorState& s, int poz_tax) {
  ScreenImage e;
  draw_e3(e);
  declaration_month_head& head = s.artdl.head(s.month);
  for (int k = 0; k < 4 && poz_tax + k < static_cast<int>(kImpoRows); ++k) {
    unsigned slot = static_cast<unsigned>(poz_tax + k);
    const ImpoRow& row = impo[slot];
    int y = 5 + 5 * k;
    char number[8], name[200];
    std::snprintf(number, sizeof number, "%u.", row.slot);
    int L = static_cast<int>(std::strlen(number));
    shown_name(row.name, name, sizeof name);
    // "%u." and the name broken between words over the band's four lines,
    // every line after the number's column (the table's names fit so).
    e.text(2, y, number, kTemplateAttr, L);
    int line = 0;
    for (std::string_view l : name_lines(name, L))
      e.text(2 + L, y + line++, l.data(), kTemplateAttr, static_cast<int>(l.size()));
    char code[8];
    std::snprintf(code, sizeof code, "%03u", row.code);
    for (int i = 0; i < 3; ++i) e.text(2, y + 1 + i, code + i, kAlertAttr, 1);
    if (head.declared[slot])
      e.text(53, y, "D", kAlertAttr, 1), e.text(53, y + 1, "A", kAlertAttr, 1);
    const d100_amounts& a = head.d100[slot];
    for (int c = 1; c <= 4; ++c) {
      e.text(55, y + c - 1, kAmountLabels[row.kind & 3][c - 1], kTemplateAttr, 14);
      char v[11];
      amount_text(amount(a, c), v);
      e.text(70, y + c - 1, v, kTemplateAttr, 10);
    }
    e.text(41, y + 3, periodicity_label(row.periodicity), kTemplateAttr, 11);
  }
  int slot = s.nr / 5, c = s.nr % 5, y = 5 + 5 * (slot - poz_tax);
  if (c == 0)
    e.paint(53, y, 1, kCurrentAttr);
  else
    e.paint(70, y + c - 1, 10, kCurrentAttr);
  e.show();
}

}  // namespace

std::vector<std::string_view> name_lines(const char* name, int number_width) {
  return wrap_caption(name, static_cast<size_t>(50 - number_width));
}

void normalise_obligations(declaration_month_head& head, unsigned m) {
  for (unsigned i = 0; i < kImpoRows; ++i) {
    d100_amounts a = head.d100[i];
    a.suma_rest = 0;
    if (i != 0) {
      if (impo[i].kind == 0) a.suma_ded = 0;
      if (a.suma_ded > a.suma_dat) a.suma_ded = a.suma_dat;
      a.suma_plata = static_cast<int32_t>(std::clamp<int64_t>(int64_t{a.suma_dat} - a.suma_ded, INT32_MIN, INT32_MAX));
    } else {
      if (a.suma_dat > a.suma_ded) a.suma_ded = 0;
      a.suma_plata = std::max(a.suma_dat, a.suma_ded);
    }
    if (a.suma_dat || a.suma_ded || a.suma_plata || a.suma_rest) head.declared[i] = 1;
    if (out_of_month(impo[i], m)) {
      a = d100_amounts{};
      head.declared[i] = 0;
    }
    head.d100[i] = a;
  }
}

void obligations_screen(EditorState& s) {
  s.nr = 0, s.sens = 1;
  declaration_month_head& head = s.artdl.head(s.month);
  RefusalNote note;
  for (;;) {
    normalise_obligations(head, s.month);
    if (s.nr > kLastField || s.nr < 0) s.nr = 0;
    if (s.nr == 0) s.sens = 1;
    int poz_tax = 4 * (s.nr / 20);
    save_record(s);
    unsigned slot = static_cast<unsigned>(s.nr / 5);
    int c = s.nr % 5;
    if (c != 0 && !entered(slot, c)) {
      s.nr += s.sens;
      continue;
    }
    draw(s, poz_tax);
    int y = 5 + 5 * (static_cast<int>(slot) - poz_tax);
    char text[16] = "";
    char mark = 0;
    int key;
    if (c == 0) {
      gotoxy(53, y);
      note.show();
      key = read_d_n_field(mark);
    } else {
      gotoxy(70, y + c - 1);
      note.show();
      key = citire_suma({9, 0, 1}, text);
    }
    int page = 20 * (s.nr / 20);
    switch (key) {
      case kEsc:
        return;
      case kUp:
        if (s.nr == 0) {
          note.refuse(kFirstField);
        } else {
          --s.nr, s.sens = -1;
        }
        continue;
      case kDown:
      case kRight:
      case kEnter:
        if (c == 4 && s.nr + 1 > kLastField) {
          note.refuse(kLastFieldNote);
          continue;
        }
        ++s.nr, s.sens = 1;
        continue;
      case kPgUp:
        s.nr = page >= 20 ? page - 20 : 0, s.sens = -1;
        continue;
      case kPgDn:
        if (s.nr + 20 > kLastField) {
          note.refuse(kNoPageAfter);
          continue;
        }
        s.nr = page + 20, s.sens = 1;
        continue;
      case 0:
        break;
      default:
        note.refuse(kObligationKeys);
        continue;
    }
    // What the next pass would clear is refused as it is typed.
    const char* outside = out_of_month(impo[slot], s.month);
    if (c == 0) {
      if (mark == 'D' && outside) {
        eroare(outside);
        continue;
      }
      head.declared[slot] = mark == 'D' ? 1 : 0;
    } else {
      int64_t v = std::strtoll(text, nullptr, 10);
      if (std::strchr(text, '-')) v = -v;
      if (v != 0 && outside) {
        eroare(outside);
        continue;
      }
      set_amount(head.d100[slot], c, static_cast<int32_t>(v));
    }
    ++s.nr, s.sens = 1;
  }
}

}  // namespace editor
