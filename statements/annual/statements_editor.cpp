// The statements editor: the identification screen and the form grids.
#include "statements/annual/statements_editor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "declarations/editor_screen.h"
#include "statements/annual/reference_tables.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/globals.h"
#include "toolkit/numbers.h"

namespace annual {

using editor::ScreenImage;

namespace {

constexpr uint8_t kScreenAttr = 0x1F;    // white on blue: every template cell
constexpr uint8_t kListAttr = 0x4F;      // white on red: the lists
constexpr uint8_t kInputAttr = 0x0F;     // white on black: a cell the user types
constexpr uint8_t kComputedAttr = 0x3F;  // white on cyan: a total

constexpr int kEsc = 79, kEnter = 13, kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81, kF1 = 59, kF2 = 60;
constexpr int kIdentificationFields = 24;

// Code page 852 single-line box characters.
constexpr char kH = '\xC4', kV = '\xB3', kTL = '\xDA', kTR = '\xBF', kBL = '\xC0', kBR = '\xD9';
constexpr char kTT = '\xC2', kBT = '\xC1', kLT = '\xC3', kRT = '\xB4', kX = '\xC5';

// The identification screen's labels, rows 2 to 21 from column 2.
constexpr const char* kLabels[20] = {
    "Cod fiscal..........:", "Denumire............:", "Cod judet...........:", "Numar inreg.R.Comert:",
    "Cod proprietate.....:", "Cod CAEN............:", "Localitate..........:", "Strada..............:",
    "Numar:        Sector:   Bloc:      Scara:     Apart:       Telefon:",
    "Intocmit de persoana:", ".....Tip de persoana:", " Nr.act inregistrare:", "..........Cod fiscal:",
    "Denumire   auditor..:", "Numar act  auditor..:", "Cod fiscal auditor..:", "Nume administrator..:",
    "Nume fisier nr.1 ...:", "Nume fisier nr.2 ...:", "Nume fisier nr.3 ...:"};

// Where the identification fields stand and how wide they show.
struct FieldPlace {
  int x, y, width;
};
constexpr FieldPlace kPlaces[kIdentificationFields + 1] = {
    {23, 2, 13},                                                   // the fiscal code, shown only
    {23, 3, 50}, {23, 4, 18}, {23, 5, 18}, {23, 6, 57}, {23, 7, 55}, {23, 8, 30}, {23, 9, 30},
    {8, 10, 7},  {23, 10, 1}, {31, 10, 4}, {43, 10, 2}, {54, 10, 3}, {69, 10, 10},
    {23, 11, 30}, {23, 12, 57}, {23, 13, 15}, {23, 14, 13}, {23, 15, 32}, {23, 16, 16}, {23, 17, 13},
    {23, 18, 30}, {23, 19, 30}, {23, 20, 30}, {23, 21, 30}};

// The entity class after the program's name in the title.
constexpr const char* kClassText[3] = {" - entitate mijl./mare", " - entitate mica", " - microentitate"};
// First letters a trade-register number may take.
constexpr const char* kRegisterLetters[3] = {"JCF", "JC", "JC"};

void pad_copy(char* field, size_t width, const char* text) {
  size_t n = std::strlen(text);
  for (size_t i = 0; i < width; ++i) field[i] = i < n ? text[i] : ' ';
}

void upper(char* s) {
  for (; *s; ++s) *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}

bool all_blank(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (s[i] != ' ' && s[i] != '\0') return false;
  return true;
}

// The box of the identification template: columns 1 to 80, rows 1 to 22.
void draw_box(ScreenImage& e, int bottom) {
  for (int x = 2; x < 80; ++x) {
    e.cells[0][x - 1][0] = kH;
    e.cells[bottom - 1][x - 1][0] = kH;
  }
  for (int y = 2; y < bottom; ++y) {
    e.cells[y - 1][0][0] = kV;
    e.cells[y - 1][79][0] = kV;
  }
  e.cells[0][0][0] = kTL;
  e.cells[0][79][0] = kTR;
  e.cells[bottom - 1][0][0] = kBL;
  e.cells[bottom - 1][79][0] = kBR;
}

// ---- the editor's state ----

struct Editor {
  EditorContext& c;
  BalanceSheetRecord& art;
  const AnnualEdition& e;
  const FormRowTable& texte;
  int NR = 1;       // the field being edited
  int sens = 1;     // direction of the last move
  uint16_t pozp = 0;  // first ownership row shown

  explicit Editor(EditorContext& ctx)
      : c(ctx), art(*ctx.art), e(*ctx.edition), texte(ctx.edition->rows()) {}

  balance_sheet_head& h() { return art.head(); }
  char* preparer_code() { return art.preparer_fiscal_code(); }
  int entity() const { return static_cast<int>(e.entity); }
  int last_cell() const { return first_cell(texte.npz, 4) - 1; }

  void derive();
  void identification_screen(ScreenImage& s);
  void grid_screen(ScreenImage& s, const GridPosition& p);
  // One field; false when the editor is to be left.
  bool identification_field();
  bool grid_cell();
  void forward() { ++NR, sens = 1; }
};

// Step 1 of a pass: the texts the record derives from its codes.
void Editor::derive() {
  balance_sheet_head& r = h();
  r.year = start.IANUL;
  const char* county = county_row(r.county);
  if (county)
    std::memcpy(r.county_name, county + 2, 15);
  else
    std::memset(r.county_name, ' ', 15);
  if (const char* own = ownership_row(r.ownership)) {
    char t[69];
    std::snprintf(t, sizeof t, "%-68.68s", own + 3);
    std::memcpy(r.ownership_text, t, 68);
  }
  if (const char* name = caen_name(e, r.caen)) {
    char t[183];
    std::snprintf(t, sizeof t, "%-182.182s", name);
    std::memcpy(r.activity_name, t, 182);
  }
  char t[46];
  std::snprintf(t, sizeof t, "%-45.45s", r.preparer_type >= 1 && r.preparer_type <= 5 ? Tipp[r.preparer_type - 1] : "");
  std::memcpy(r.preparer_text, t, 45);
}

void Editor::identification_screen(ScreenImage& s) {
  s.clear(kScreenAttr);
  draw_box(s, 22);
  for (int i = 0; i < 20; ++i) s.text(2, 2 + i, kLabels[i], kScreenAttr);
  std::string title = e.program;
  upper(title.data());
  title += kClassText[entity()];
  s.text(45, 2, title.c_str(), kScreenAttr);
  s.text(54, 19, "Fisiere cu extensia .JPG", kScreenAttr);
  s.text(53, 20, "cu semnaturile + stampilele", kScreenAttr);
  s.text(53, 21, "de Intocmit, Expert, Patron", kScreenAttr);

  balance_sheet_head& r = h();
  if (r.preparer_type <= 3) std::memset(preparer_code(), ' ', kPreparerFiscalCodeSize);
  auto put = [&](int f, const char* text, int n) { s.text(kPlaces[f].x, kPlaces[f].y, text, kScreenAttr, n); };
  char t[128];
  double cf = r.fiscal_code;
  if (cf != 0) {
    std::snprintf(t, sizeof t, "%-13.0f", cf);
    put(0, t, 13);
  }
  put(1, r.name, 50);
  if (const char* county = county_row(r.county)) {
    std::snprintf(t, sizeof t, "%2.2s %15.15s", county, county + 2);
    put(2, t, 18);
  }
  put(3, r.trade_register, 18);
  if (const char* own = ownership_row(r.ownership)) put(4, own, 57);
  uint16_t caen = r.caen;
  if (const char* name = caen_name(e, caen)) {
    std::snprintf(t, sizeof t, "%04u", caen);
    put(5, t, 4);
    s.text(28, 7, name, kScreenAttr, 52);
  }
  put(6, r.locality, 30);
  put(7, r.street, 30);
  put(8, r.street_number, 7);
  if (r.sector != 0) {
    std::snprintf(t, sizeof t, "%u", r.sector % 10u);
    put(9, t, 1);
  }
  put(10, r.block, 4);
  put(11, r.staircase, 2);
  put(12, r.apartment, 3);
  put(13, r.telephone, 10);
  put(14, r.preparer, 30);
  if (r.preparer_type >= 1 && r.preparer_type <= 5)
    std::snprintf(t, sizeof t, "%u %s", r.preparer_type, Tipp[r.preparer_type - 1] + 2);
  else
    std::snprintf(t, sizeof t, "%u", r.preparer_type % 10u);
  put(15, t, 57);
  put(16, r.preparer_number, 15);
  put(17, preparer_code(), 13);
  put(18, r.auditor, 32);
  put(19, r.auditor_number, 16);
  put(20, r.auditor_fiscal_code, 13);
  put(21, r.administrator, 30);
  put(22, r.image1, 30);
  put(23, r.image2, 30);
  put(24, r.image3, 30);
}

// The lists shown over the screen while their field is edited.
void show_counties() {
  ScreenImage w;
  Gettext(1, 1, 80, 25, w.cells);
  for (int i = 0; i < 21; ++i) {
    char line[48];
    const char* a = county_list_row(i);
    const char* b = county_list_row(i + 21);
    std::snprintf(line, sizeof line, "%2.2s.%15.15s  %2.2s.%15.15s", a, a + 2, b, b + 2);
    w.text(42, 2 + i, line, kListAttr, 38);
  }
  w.show();
}

void show_ownership(uint16_t pozp) {
  ScreenImage w;
  Gettext(1, 1, 80, 25, w.cells);
  for (int i = 0; i < 18; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%-71.71s", propr[pozp + i]);
    w.text(9, 8 + i, line, kListAttr, 71);
  }
  w.show();
}

void show_caen(const AnnualEdition& e, uint16_t pozc) {
  ScreenImage w;
  Gettext(1, 1, 80, 25, w.cells);
  const CaenList& list = caen_list(e);
  for (size_t i = 0; i < 18 && pozc + i < list.count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%04u %-50.50s", list.code(pozc + i), list.name(pozc + i));
    w.text(23, 8 + static_cast<int>(i), line, kListAttr, 55);
  }
  w.show();
}

void show_preparer_types() {
  ScreenImage w;
  Gettext(1, 1, 80, 25, w.cells);
  for (int i = 0; i < 5; ++i) w.text(36, 2 + i, tipp[i], kListAttr, 44);
  w.show();
}

}  // namespace

// ---- field rules ----

RegisterCheck check_trade_register(const char* typed, const char* first_letters, char out[18]) {
  char f[19];
  pad_copy(f, 18, typed);
  f[18] = '\0';
  f[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
  if (f[0] == ' ') {
    if (!all_blank(f, 18)) return RegisterCheck::beep;
    std::memcpy(out, f, 18);
    return RegisterCheck::accepted;
  }
  if (!std::strchr(first_letters, f[0])) return RegisterCheck::wrong_letter;
  int i = 4;
  unsigned long number = 0;
  while (i < 18 && f[i] >= '0' && f[i] <= '9') number = number * 10 + static_cast<unsigned>(f[i++] - '0');
  if (number == 0) return RegisterCheck::no_number;
  // The one character after the number (the slash) is not looked at.
  for (++i; i < 18; ++i)
    if (f[i] != ' ' && !(f[i] >= '0' && f[i] <= '9')) return RegisterCheck::beep;
  std::memcpy(out, f, 18);
  return RegisterCheck::accepted;
}

PreparerCodeCheck check_preparer_code(const char* typed, char out[13]) {
  char f[14];
  pad_copy(f, 13, typed);
  f[13] = '\0';
  size_t n = 13;
  while (n > 0 && f[n - 1] == ' ') --n;
  if (n < 2) return PreparerCodeCheck::beep;
  for (size_t i = 0; i < n; ++i)
    if (f[i] < '0' || f[i] > '9') return PreparerCodeCheck::beep;
  if (val_CF(std::strtod(f, nullptr)) != 0) return PreparerCodeCheck::invalid;
  std::memcpy(out, f, 13);
  return PreparerCodeCheck::accepted;
}

double read_typed_amount(const char* text) {
  double v = 0;
  bool negative = false;
  for (const char* p = text; *p; ++p) {
    if (*p >= '0' && *p <= '9')
      v = v * 10 + (*p - '0');
    else if (*p == '-')
      negative = true;
  }
  return negative ? -v : v;
}

void cell_text(double v, int width, char* out) {
  char digits[400];
  Scr0(v, digits);
  if (static_cast<int>(std::strlen(digits)) > width) std::snprintf(digits, sizeof digits, "%.0f", v);
  if (static_cast<int>(std::strlen(digits)) > width) {
    std::memset(out, '*', static_cast<size_t>(width));
    out[width] = '\0';
    return;
  }
  std::snprintf(out, static_cast<size_t>(width) + 1, "%*s", width, digits);
}

int first_cell(const std::array<uint16_t, 4>& npz, int form) {
  int nr = kFirstCell;
  for (int f = 0; f < form; ++f) nr += static_cast<int>(kEditableColumns[f]) * npz[f];
  return nr;
}

GridPosition grid_position(const std::array<uint16_t, 4>& npz, int nr) {
  int form = 0;
  while (form < 3 && nr >= first_cell(npz, form + 1)) ++form;
  int k = nr - first_cell(npz, form);
  return {form, static_cast<uint32_t>(k) / kEditableColumns[form], static_cast<unsigned>(k) % kEditableColumns[form] + 1};
}

// ---- the identification fields ----

namespace {

enum class Verdict { stay, next };

}  // namespace

bool Editor::identification_field() {
  const FieldPlace& p = kPlaces[NR];
  balance_sheet_head& r = h();
  // Fields that do not apply are set and passed over in the last direction.
  if (NR == 9 && r.county != 40) {
    r.sector = 0;
    NR += sens;
    return true;
  }
  if (NR == 17 && r.preparer_type <= 3) {
    std::memset(preparer_code(), ' ', kPreparerFiscalCodeSize);
    NR += sens;
    return true;
  }
  bool numeric = NR == 2 || NR == 4 || NR == 5 || NR == 9 || NR == 15;
  int width = p.width;
  switch (NR) {
    case 2: case 4: width = 2; break;
    case 5: width = 4; break;
    case 15: width = 1; break;
    case 17: width = r.preparer_type == 5 ? 9 : 13; break;
    default: break;
  }
  if (NR == 2) show_counties();
  if (NR == 4) show_ownership(pozp);
  if (NR == 5) show_caen(e, *c.pozc);
  if (NR == 15) show_preparer_types();

  gotoxy(p.x, p.y);
  char typed[64] = "";
  int res = numeric ? citire_numar(static_cast<uint8_t>(width), 0, 0, typed) : cit_text(static_cast<uint8_t>(width), typed);

  if (res == kEsc) return false;
  if (res == kPgUp || res == kPgDn) {
    if (NR == 4) {
      if ((res == kPgDn) == (pozp == 0)) pozp = res == kPgDn ? 18 : 0;
      else beep();
      return true;
    }
    if (NR == 5) {
      size_t count = caen_list(e).count;
      if (res == kPgUp && *c.pozc != 0) *c.pozc = static_cast<uint16_t>(*c.pozc - 18);
      else if (res == kPgDn && *c.pozc + 18u < count) *c.pozc = static_cast<uint16_t>(*c.pozc + 18);
      else beep();
      return true;
    }
    if (res == kPgDn) {
      NR = kFirstCell;
      sens = 1;
    } else {
      beep();
    }
    return true;
  }
  if (res == kUp) {
    if (NR == 1) beep();
    else --NR, sens = -1;
    return true;
  }
  if (res == kDown || res == kEnter) {
    // The stored value, as the field shows it, taken as if typed.
    char shown[64];
    switch (NR) {
      case 2: std::snprintf(shown, sizeof shown, "%u", r.county); break;
      case 4: std::snprintf(shown, sizeof shown, "%u", r.ownership); break;
      case 5: std::snprintf(shown, sizeof shown, "%u", static_cast<unsigned>(r.caen)); break;
      case 9: std::snprintf(shown, sizeof shown, "%u", r.sector); break;
      case 15: std::snprintf(shown, sizeof shown, "%u", r.preparer_type); break;
      default: {
        ScreenImage now;
        Gettext(1, 1, 80, 25, now.cells);
        for (int i = 0; i < width; ++i) shown[i] = static_cast<char>(now.cells[p.y - 1][p.x - 1 + i][0]);
        shown[width] = '\0';
      }
    }
    std::memcpy(typed, shown, sizeof shown);
  } else if (res != 0) {
    beep();
    return true;
  }

  // A typed value: checked, then stored.
  long n = numeric ? std::atol(typed) : 0;
  char field[64];
  auto text_rule = [&](bool to_upper, bool blank_first_refused, bool blank_rule) -> bool {
    if (to_upper) upper(typed);
    pad_copy(field, static_cast<size_t>(width), typed);
    if (field[0] == ' ') {
      if (blank_first_refused) return false;
      if (blank_rule && !all_blank(field, static_cast<size_t>(width))) return false;
    }
    return true;
  };
  bool ok = true;
  switch (NR) {
    case 1:
      ok = text_rule(false, true, false);
      if (ok) std::memcpy(r.name, field, 50);
      break;
    case 2:
      ok = n >= 1 && n <= 52 && county_row(static_cast<uint8_t>(n)) != nullptr;
      if (ok) r.county = static_cast<uint8_t>(n);
      break;
    case 3: {
      char out[18];
      switch (check_trade_register(typed, kRegisterLetters[entity()], out)) {
        case RegisterCheck::accepted: std::memcpy(r.trade_register, out, 18); break;
        case RegisterCheck::beep: ok = false; break;
        case RegisterCheck::wrong_letter: {
          char msg[48];
          std::snprintf(msg, sizeof msg, "Sa incepi cu J%02u/ sau C%02u/", r.county % 100u, r.county % 100u);
          eroare(msg);
          return true;
        }
        case RegisterCheck::no_number:
          eroare("Lipseste numarul de inregistrare.");
          return true;
      }
      break;
    }
    case 4:
      ok = n != 0 && ownership_row(static_cast<uint8_t>(n)) != nullptr;
      if (ok) r.ownership = static_cast<uint8_t>(n);
      break;
    case 5:
      ok = n != 0 && caen_name(e, static_cast<uint16_t>(n)) != nullptr;
      if (ok) r.caen = static_cast<uint16_t>(n);
      break;
    case 6:
      ok = text_rule(true, true, false);
      if (ok) std::memcpy(r.locality, field, 30);
      break;
    case 7: ok = text_rule(true, false, true); if (ok) std::memcpy(r.street, field, 30); break;
    case 8: ok = text_rule(true, false, true); if (ok) std::memcpy(r.street_number, field, 7); break;
    case 9:
      ok = n >= 1 && n <= 6;
      if (ok) r.sector = static_cast<uint8_t>(n);
      break;
    case 10: ok = text_rule(true, false, true); if (ok) std::memcpy(r.block, field, 4); break;
    case 11: ok = text_rule(true, false, true); if (ok) std::memcpy(r.staircase, field, 2); break;
    case 12: ok = text_rule(true, false, true); if (ok) std::memcpy(r.apartment, field, 3); break;
    case 13: {
      text_rule(false, false, false);
      size_t len = 10;
      while (len > 0 && field[len - 1] == ' ') --len;
      for (size_t i = 0; i < len; ++i)
        if (field[i] < '0' || field[i] > '9') ok = false;
      if (ok) std::memcpy(r.telephone, field, 10);
      break;
    }
    case 14: ok = text_rule(true, true, false); if (ok) std::memcpy(r.preparer, field, 30); break;
    case 15:
      ok = n >= 1 && n <= 5;
      if (ok) r.preparer_type = static_cast<uint8_t>(n);
      break;
    case 16: text_rule(true, false, false); std::memcpy(r.preparer_number, field, 15); break;
    case 17: {
      // The code is checked whole before it is stored: a refused one never
      // reaches the record.
      char out[13];
      ok = check_preparer_code(typed, out) == PreparerCodeCheck::accepted;
      if (ok) std::memcpy(preparer_code(), out, 13);
      break;
    }
    case 18:
      text_rule(false, false, false);
      field[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(field[0])));
      std::memcpy(r.auditor, field, 32);
      break;
    case 19: text_rule(false, false, false); std::memcpy(r.auditor_number, field, 16); break;
    case 20: text_rule(false, false, false); std::memcpy(r.auditor_fiscal_code, field, 13); break;
    case 21: ok = text_rule(true, true, false); if (ok) std::memcpy(r.administrator, field, 30); break;
    case 22: text_rule(true, false, false); std::memcpy(r.image1, field, 30); break;
    case 23: text_rule(true, false, false); std::memcpy(r.image2, field, 30); break;
    case 24: text_rule(true, false, false); std::memcpy(r.image3, field, 30); break;
    default: break;
  }
  if (!ok) {
    beep();
    return true;
  }
  forward();
  return true;
}

// ---- the grids ----

namespace {

// Column rules and value cells of the two grid templates.
struct GridLayout {
  int rules[8];
  int cell_x[5];
  int cell_width[5];
  int columns_shown;
};
constexpr GridLayout kES = {{1, 4, 12, 32, 44, 56, 68, 80}, {33, 45, 57, 69, 0}, {11, 11, 11, 11, 0}, 4};
constexpr GridLayout kES1 = {{1, 4, 7, 22, 37, 52, 66, 80}, {8, 23, 38, 53, 67}, {14, 14, 14, 13, 13}, 5};

void draw_grid_template(ScreenImage& s, bool f40) {
  const GridLayout& g = f40 ? kES1 : kES;
  s.clear(kScreenAttr);
  for (int x = 1; x <= 80; ++x)
    for (int y : {1, 3, 25}) s.cells[y - 1][x - 1][0] = kH;
  for (int k = 0; k < 8; ++k) {
    int x = g.rules[k];
    bool edge_left = k == 0, edge_right = k == 7;
    for (int y = 2; y <= 24; ++y)
      if (y != 3) s.cells[y - 1][x - 1][0] = kV;
    s.cells[0][x - 1][0] = edge_left ? kTL : edge_right ? kTR : kTT;
    s.cells[2][x - 1][0] = edge_left ? kLT : edge_right ? kRT : kX;
    s.cells[24][x - 1][0] = edge_left ? kBL : edge_right ? kBR : kBT;
  }
  s.text(2, 2, "Fo", kScreenAttr);
  if (f40) {
    s.text(5, 2, "Rd", kScreenAttr);
    const char* titles[5] = {"     Coloana 1", "     Coloana 2", "     Coloana 3", "    Coloana 4", "    Coloana 5"};
    for (int c = 0; c < 5; ++c) s.text(g.cell_x[c], 2, titles[c], kScreenAttr);
    s.text(23, 25, "F1 creste suma", kScreenAttr);
    s.text(38, 25, "F2 scade suma", kScreenAttr);
  } else {
    s.text(5, 2, "Randuri", kScreenAttr);
    s.text(13, 2, "Specificatii", kScreenAttr);
    for (int c = 0; c < 4; ++c) {
      char t[16];
      std::snprintf(t, sizeof t, "  Coloana %d", c + 1);
      s.text(g.cell_x[c], 2, t, kScreenAttr);
    }
    s.text(34, 25, "F1 creste suma", kScreenAttr);
    s.text(50, 25, "F2 scade suma", kScreenAttr);
  }
}

// The window of 21 rows around the current row.
uint32_t window_start(uint32_t row) { return row >= 10 ? row - 10 : 0; }

}  // namespace

void Editor::grid_screen(ScreenImage& s, const GridPosition& p) {
  bool f40 = p.form == F40;
  const GridLayout& g = f40 ? kES1 : kES;
  draw_grid_template(s, f40);
  uint32_t first = texte.first[p.form], count = texte.npz[p.form];
  uint32_t w0 = window_start(p.row);
  for (uint32_t i = 0; i < 21 && w0 + i < count; ++i) {
    const FormRow& row = texte.rows[first + w0 + i];
    int y = 4 + static_cast<int>(i);
    char t[32];
    std::snprintf(t, sizeof t, "%02u", row.form);
    s.text(2, y, t, kScreenAttr, 2);
    if (row.slot != 0) {
      if (f40) std::snprintf(t, sizeof t, "%2u", row.slot);
      else std::snprintf(t, sizeof t, "  %3u  ", row.slot);
      s.text(5, y, t, kScreenAttr);
    }
    if (!f40) {
      std::string label = plain_label(row.label);
      std::snprintf(t, sizeof t, "%-19.19s", label.c_str());
      s.text(13, y, t, kScreenAttr, 19);
    }
    if (row.slot == 0) continue;
    int columns = std::min<int>(g.columns_shown, static_cast<int>(kFormColumns[p.form]));
    for (int col = 0; col < columns; ++col) {
      uint8_t flag = row.flags[col];
      if (flag == kNoCell) continue;
      char cell[24];
      cell_text(art.get(p.form, row.slot, static_cast<unsigned>(col + 1)), g.cell_width[col], cell);
      s.text(g.cell_x[col], y, cell, flag == kInputCell ? kInputAttr : kComputedAttr, g.cell_width[col]);
    }
  }
}

bool Editor::grid_cell() {
  GridPosition p = grid_position(texte.npz, NR);
  const FormRow& row = texte.rows[texte.first[p.form] + p.row];
  if (row.slot == 0 || row.flags[p.column - 1] != kInputCell) {
    NR += sens;
    return true;
  }
  const GridLayout& g = p.form == F40 ? kES1 : kES;
  int y = 4 + static_cast<int>(p.row - window_start(p.row));
  gotoxy(g.cell_x[p.column - 1], y);
  char typed[32];
  int res = cit_text(static_cast<uint8_t>(g.cell_width[p.column - 1]), typed);
  int own_first = first_cell(texte.npz, p.form);
  switch (res) {
    case kPgUp:
      NR = p.form == F10 ? 0 : first_cell(texte.npz, p.form - 1);
      sens = 1;
      break;
    case kPgDn: {
      static constexpr int kPage[4] = {42, 42, 63, 105};
      NR += kPage[p.form];
      if (p.form < F40) NR = std::min(NR, first_cell(texte.npz, p.form + 1));
      else if (NR > last_cell()) NR = own_first;
      sens = 1;
      break;
    }
    case kEsc:
      return false;
    case kF1:
    case kF2:
      art.add(p.form, row.slot, p.column, res == kF1 ? 1 : -1);
      break;
    case kUp:
      --NR, sens = -1;
      break;
    case kDown:
    case kEnter:
      forward();
      break;
    case 0:
      art.set(p.form, row.slot, p.column, read_typed_amount(typed));
      forward();
      break;
    default:
      beep();
  }
  return true;
}

void actualizare(EditorContext& c) {
  Editor ed(c);
  for (;;) {
    if (ed.NR == 0) ed.NR = 1, ed.sens = 1;
    if (ed.NR > ed.last_cell()) ed.NR = first_cell(ed.texte.npz, F40);
    ed.derive();
    c.totals();
    c.save();
    ScreenImage s;
    bool grid = ed.NR > kIdentificationFields;
    if (grid) ed.grid_screen(s, grid_position(ed.texte.npz, ed.NR));
    else ed.identification_screen(s);
    s.show();
    bool go_on = grid ? ed.grid_cell() : ed.identification_field();
    if (!go_on) break;
  }
  c.save();
  clrscr();
}

}  // namespace annual
