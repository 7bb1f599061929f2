// The interim record editor: the identification screen and the form grids.
#include "statements/interim/editor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "declarations/editor_screen.h"
#include "statements/annual/form_rows.h"
#include "statements/annual/reference_tables.h"
#include "statements/annual/statements_editor.h"
#include "statements/annual/tables.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/globals.h"

namespace interim {

using editor::ScreenImage;

namespace {

constexpr uint8_t kScreenAttr = 0x1F;    // white on blue: every template cell
constexpr uint8_t kListAttr = 0x4F;      // white on red: the lists
constexpr uint8_t kInputAttr = 0x0F;     // white on black: a cell the user types

constexpr int kEsc = 79, kEnter = 13, kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81, kF1 = 59, kF2 = 60;

// Code page 852 single-line box characters.
constexpr char kH = '\xC4', kV = '\xB3', kTL = '\xDA', kTR = '\xBF', kBL = '\xC0', kBR = '\xD9';
constexpr char kTT = '\xC2', kBT = '\xC1', kLT = '\xC3', kRT = '\xB4', kX = '\xC5';

// The identification screen's labels, rows 2 to 20 from column 2.
constexpr const char* kLabels[19] = {
    "Cod fiscal..........:", "Denumire............:", "Cod judet...........:", "Numar inreg.R.Comert:",
    "Cod proprietate.....:", "Cod CAEN............:", "Localitate..........:", "Strada..............:",
    "Numar:        Sector:   Bloc:      Scara:     Apart:       Telefon:",
    "Intocmit de.........:", "Tip de persoana.....:", "Nr.act inreg.pers...:", "Denumire   auditor..:",
    "Numar act  auditor..:", "Cod fiscal auditor..:", "Nume administrator..:", "Nume fisier nr.1 ...:",
    "Nume fisier nr.2 ...:", "Nume fisier nr.3 ...:"};

// Where the identification fields stand, how wide they show and edit.
struct FieldPlace {
  int x, y, width;
};
constexpr FieldPlace kPlaces[kIdentificationFields + 1] = {
    {23, 2, 13},                                                  // the fiscal code, shown only
    {23, 3, 50}, {23, 4, 2},  {23, 5, 18}, {23, 6, 2},  {23, 7, 4},  {23, 8, 30}, {23, 9, 30},
    {8, 10, 7},  {23, 10, 1}, {31, 10, 4}, {43, 10, 2}, {54, 10, 3}, {69, 10, 10},
    {23, 11, 30}, {23, 12, 1}, {23, 13, 15}, {23, 14, 32}, {23, 15, 16}, {23, 16, 10},
    {23, 17, 30}, {23, 18, 30}, {23, 19, 30}, {23, 20, 30}};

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

// The lists shown over the screen while their field is edited.
void show_counties() {
  ScreenImage w;
  Gettext(1, 1, 80, 25, w.cells);
  for (int i = 0; i < 21; ++i) {
    char line[48];
    const char* a = annual::county_list_row(i);
    const char* b = annual::county_list_row(i + 21);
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
    std::snprintf(line, sizeof line, "%-71.71s", annual::propr[pozp + i]);
    w.text(9, 8 + i, line, kListAttr, 71);
  }
  w.show();
}

void show_caen(uint16_t classes, uint16_t pozc) {
  ScreenImage w;
  Gettext(1, 1, 80, 25, w.cells);
  const annual::CaenList list = annual::caen_list(classes);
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
  for (int i = 0; i < 5; ++i) w.text(36, 2 + i, annual::tipp[i], kListAttr, 44);
  w.show();
}

// The window of 21 grid lines: the cursor's row on the eleventh once its
// index reaches 10.
unsigned window_start(unsigned row) { return row >= 10 ? row - 10 : 0; }

struct Editor {
  InterimState& s;
  BalanceSheetRecord& art;
  const InterimEdition& e;
  int NR = 1;         // the field being edited
  int sens = 1;       // direction of the last move
  uint16_t pozp = 0;  // first ownership row shown

  explicit Editor(InterimState& st) : s(st), art(st.art), e(*st.edition) {}
  balance_sheet_head& h() { return art.head(); }
  int last_cell() const { return first_cell(s, form_count(s)) - 1; }

  void derive();
  void identification_screen(ScreenImage& out);
  void grid_screen(ScreenImage& out, const CellPosition& p);
  bool identification_field();
  bool grid_cell();
  void forward() { ++NR, sens = 1; }
};

// Step 1 of a pass: the texts the record derives from its codes.
void Editor::derive() {
  balance_sheet_head& r = h();
  r.year = start.IANUL;
  const char* county = annual::county_row(r.county);
  if (county)
    std::memcpy(r.county_name, county + 2, 15);
  else
    std::memset(r.county_name, ' ', 15);
  if (const char* own = annual::ownership_row(r.ownership)) {
    char t[69];
    std::snprintf(t, sizeof t, "%-68.68s", own + 3);
    std::memcpy(r.ownership_text, t, 68);
  }
  if (const char* name = annual::caen_name(e.caen_classes, r.caen)) {
    char t[183];
    std::snprintf(t, sizeof t, "%-182.182s", name);
    std::memcpy(r.activity_name, t, 182);
  }
  char t[46];
  std::snprintf(t, sizeof t, "%-45.45s",
                r.preparer_type >= 1 && r.preparer_type <= 5 ? annual::Tipp[r.preparer_type - 1] : "");
  std::memcpy(r.preparer_text, t, 45);
}

void Editor::identification_screen(ScreenImage& out) {
  out.clear(kScreenAttr);
  draw_box(out, 21);
  for (int i = 0; i < 19; ++i) out.text(2, 2 + i, kLabels[i], kScreenAttr);
  std::string title = e.program;
  upper(title.data());
  title += e.entity_text;
  out.text(45, 2, title.c_str(), kScreenAttr);
  out.text(54, 18, "Fisiere cu extensia .JPG", kScreenAttr);
  out.text(53, 19, "cu semnaturile + stampilele", kScreenAttr);
  out.text(53, 20, "de Intocmit, Expert, Patron", kScreenAttr);

  balance_sheet_head& r = h();
  auto put = [&](int f, const char* text, int n) { out.text(kPlaces[f].x, kPlaces[f].y, text, kScreenAttr, n); };
  char t[200];
  double cf = r.fiscal_code;
  if (cf != 0) {
    std::snprintf(t, sizeof t, "%-13.0f", cf);
    put(0, t, 13);
  }
  put(1, r.name, 50);
  if (const char* county = annual::county_row(r.county)) {
    std::snprintf(t, sizeof t, "%2.2s %15.15s", county, county + 2);
    put(2, t, 18);
  }
  put(3, r.trade_register, 18);
  if (const char* own = annual::ownership_row(r.ownership)) put(4, own, 57);
  uint16_t caen = r.caen;
  if (const char* name = annual::caen_name(e.caen_classes, caen)) {
    std::snprintf(t, sizeof t, "%04u %-52.52s", caen, name);
    put(5, t, 57);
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
    std::snprintf(t, sizeof t, "%u %s", r.preparer_type, annual::Tipp[r.preparer_type - 1] + 2);
  else
    std::snprintf(t, sizeof t, "%u", r.preparer_type % 10u);
  put(15, t, 57);
  put(16, r.preparer_number, 15);
  put(17, r.auditor, 32);
  put(18, r.auditor_number, 16);
  put(19, r.auditor_fiscal_code, static_cast<int>(kInterimAuditorCodeSize));
  put(20, r.administrator, 30);
  put(21, r.image1, 30);
  put(22, r.image2, 30);
  put(23, r.image3, 30);
}

bool Editor::identification_field() {
  const FieldPlace& p = kPlaces[NR];
  balance_sheet_head& r = h();
  // The sector applies in Bucharest only: elsewhere it is 0 and passed over.
  if (NR == 9 && r.county != 40) {
    r.sector = 0;
    NR += sens;
    return true;
  }
  const bool numeric = NR == 2 || NR == 4 || NR == 5 || NR == 9 || NR == 15;
  const int width = p.width;
  if (NR == 2) show_counties();
  if (NR == 4) show_ownership(pozp);
  if (NR == 5) show_caen(e.caen_classes, s.pozc);
  if (NR == 15) show_preparer_types();

  gotoxy(p.x, p.y);
  char typed[64] = "";
  int res = numeric ? citire_numar(static_cast<uint8_t>(width), 0, 0, typed) : cit_text(static_cast<uint8_t>(width), typed);

  if (res == kEsc) return false;
  if (res == kPgUp || res == kPgDn) {
    if (NR == 4) {
      if ((res == kPgDn) == (pozp == 0))
        pozp = res == kPgDn ? 18 : 0;
      else
        beep();
      return true;
    }
    if (NR == 5) {
      size_t count = annual::caen_list(e.caen_classes).count;
      if (res == kPgUp && s.pozc != 0)
        s.pozc = static_cast<uint16_t>(s.pozc - 18);
      else if (res == kPgDn && s.pozc + 18u < count)
        s.pozc = static_cast<uint16_t>(s.pozc + 18);
      else
        beep();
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
    if (NR == 1)
      beep();
    else
      --NR, sens = -1;
    return true;
  }
  if (res == kDown || res == kEnter) {
    // The stored value, as the field shows it, taken as if typed.
    switch (NR) {
      case 2: std::snprintf(typed, sizeof typed, "%u", r.county); break;
      case 4: std::snprintf(typed, sizeof typed, "%u", r.ownership); break;
      case 5: std::snprintf(typed, sizeof typed, "%u", static_cast<unsigned>(r.caen)); break;
      case 9: std::snprintf(typed, sizeof typed, "%u", r.sector); break;
      case 15: std::snprintf(typed, sizeof typed, "%u", r.preparer_type); break;
      default: {
        ScreenImage now;
        Gettext(1, 1, 80, 25, now.cells);
        for (int i = 0; i < width; ++i) typed[i] = static_cast<char>(now.cells[p.y - 1][p.x - 1 + i][0]);
        typed[width] = '\0';
      }
    }
  } else if (res != 0) {
    beep();
    return true;
  }

  long n = numeric ? std::atol(typed) : 0;
  char field[64];
  // Texts are padded to their width; `first_blank_refused` refuses a text
  // that begins with a blank, `blank_rule` accepts one only when all blank.
  auto text_rule = [&](bool to_upper, bool first_blank_refused, bool blank_rule) -> bool {
    if (to_upper) upper(typed);
    pad_copy(field, static_cast<size_t>(width), typed);
    if (field[0] == ' ') {
      if (first_blank_refused) return false;
      if (blank_rule && !all_blank(field, static_cast<size_t>(width))) return false;
    }
    return true;
  };
  bool ok = true;
  switch (NR) {
    case 1: ok = text_rule(false, true, false); if (ok) std::memcpy(r.name, field, 50); break;
    case 2:
      ok = n >= 1 && n <= 52 && annual::county_row(static_cast<uint8_t>(n)) != nullptr;
      if (ok) r.county = static_cast<uint8_t>(n);
      break;
    case 3: {
      char out[18];
      const char* message = nullptr;
      switch (e.register_rule(typed, r.county, out, &message)) {
        case RegisterVerdict::accepted: std::memcpy(r.trade_register, out, 18); break;
        case RegisterVerdict::beep: ok = false; break;
        case RegisterVerdict::message: eroare(message); return true;
      }
      break;
    }
    case 4:
      ok = n != 0 && annual::ownership_row(static_cast<uint8_t>(n)) != nullptr;
      if (ok) r.ownership = static_cast<uint8_t>(n);
      break;
    case 5:
      ok = n != 0 && annual::caen_name(e.caen_classes, static_cast<uint16_t>(n)) != nullptr;
      if (ok) r.caen = static_cast<uint16_t>(n);
      break;
    case 6: ok = text_rule(true, true, false); if (ok) std::memcpy(r.locality, field, 30); break;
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
    case 17:
      text_rule(false, false, false);
      field[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(field[0])));
      std::memcpy(r.auditor, field, 32);
      break;
    case 18: text_rule(false, false, false); std::memcpy(r.auditor_number, field, 16); break;
    // The interim head's auditor code is 10 wide: F10 follows it.
    case 19: text_rule(false, false, false); std::memcpy(r.auditor_fiscal_code, field, kInterimAuditorCodeSize); break;
    case 20: ok = text_rule(true, true, false); if (ok) std::memcpy(r.administrator, field, 30); break;
    case 21: text_rule(true, false, false); std::memcpy(r.image1, field, 30); break;
    case 22: text_rule(true, false, false); std::memcpy(r.image2, field, 30); break;
    case 23: text_rule(true, false, false); std::memcpy(r.image3, field, 30); break;
    default: break;
  }
  if (!ok) {
    beep();
    return true;
  }
  forward();
  return true;
}

// The grid template: rules before the row number, the text and each cell;
// heads "Fo", "Rand", "Specificatii", "Coloana n"; F1 and F2 in the bottom
// border.
void draw_grid_template(ScreenImage& out, const GridForm& g, bool row_codes) {
  out.clear(kScreenAttr);
  int rules[8] = {1, 4, row_codes ? 12 : 9};
  int n = 3;
  for (unsigned c = 0; c < g.columns_shown(); ++c) rules[n++] = g.cell_x[c] - 1;
  rules[n++] = 80;
  for (int x = 1; x <= 80; ++x)
    for (int y : {1, 3, 25}) out.cells[y - 1][x - 1][0] = kH;
  for (int k = 0; k < n; ++k) {
    int x = rules[k];
    bool left = k == 0, right = k == n - 1;
    for (int y = 2; y <= 24; ++y)
      if (y != 3) out.cells[y - 1][x - 1][0] = kV;
    out.cells[0][x - 1][0] = left ? kTL : right ? kTR : kTT;
    out.cells[2][x - 1][0] = left ? kLT : right ? kRT : kX;
    out.cells[24][x - 1][0] = left ? kBL : right ? kBR : kBT;
  }
  out.text(2, 2, "Fo", kScreenAttr);
  out.text(5, 2, row_codes ? "Randuri" : "Rand", kScreenAttr);
  out.text(row_codes ? 13 : 10, 2, "Specificatii", kScreenAttr);
  for (unsigned c = 0; c < g.columns_shown(); ++c) {
    char t[24];
    std::snprintf(t, sizeof t, " Coloana %u", c + 1);
    out.text(g.cell_x[c], 2, t, kScreenAttr);
  }
  out.text(g.cell_x[0] - 30, 25, "F1 creste suma", kScreenAttr);
  out.text(g.cell_x[0] - 14, 25, "F2 scade suma", kScreenAttr);
}

void Editor::grid_screen(ScreenImage& out, const CellPosition& p) {
  const GridForm& g = e.grid[p.form];
  draw_grid_template(out, g, e.row_codes);
  const int text_x = e.row_codes ? 13 : 10;
  const int text_width = g.cell_x[0] - 1 - text_x;
  const unsigned count = s.npz[p.form];
  const unsigned w0 = window_start(p.row);
  for (unsigned i = 0; i < 21 && w0 + i < count; ++i) {
    const InterimRow& row = s.row(p.form, w0 + i);
    const int y = 4 + static_cast<int>(i);
    char t[256];
    std::snprintf(t, sizeof t, "%02u", row.form);
    out.text(2, y, t, kScreenAttr, 2);
    if (e.row_codes) {
      std::snprintf(t, sizeof t, "%3u/%-3u", row.row, row.code);
      out.text(5, y, t, kScreenAttr, 7);
    } else if (row.row != 0) {
      std::snprintf(t, sizeof t, "%3u%c", row.row, row.sub == 1 ? 'a' : row.sub == 2 ? 'b' : ' ');
      out.text(5, y, t, kScreenAttr, 4);
    }
    std::string label = annual::plain_label(row.text);
    out.text(text_x, y, label.c_str(), kScreenAttr, text_width);
    if (row.slot == 0) continue;
    for (unsigned c = 0; c < g.columns_shown(); ++c) {
      uint8_t kind = row.kinds[c];
      if (kind == kNoCell) continue;
      char cell[24];
      annual::cell_text(art.get(p.form, row.slot, c + 1), 11, cell);
      out.text(g.cell_x[c], y, cell, kind == kInputCell ? kInputAttr : g.computed_attr, 11);
    }
  }
}

bool Editor::grid_cell() {
  const CellPosition p = cell_position(s, NR);
  const InterimRow& row = s.row(p.form, p.row);
  if (row.slot == 0 || row.kinds[p.column - 1] != kInputCell) {
    NR += sens;
    return true;
  }
  const GridForm& g = e.grid[p.form];
  const int y = 4 + static_cast<int>(p.row - window_start(p.row));
  gotoxy(g.cell_x[p.column - 1], y);
  char typed[32];
  const int res = cit_text(11, typed);
  const int last_form = form_count(s) - 1;
  switch (res) {
    case kPgUp:
      if (p.form == 0)
        NR = 1;
      else if (e.pgup_keeps_last_form && p.form == last_form)
        NR = first_cell(s, p.form);
      else
        NR = first_cell(s, p.form - 1);
      sens = 1;
      break;
    case kPgDn:
      NR += g.page;
      if (p.form < last_form)
        NR = std::min(NR, first_cell(s, p.form + 1));
      else if (NR > last_cell())
        NR = e.pgdn_wraps_to_f10 ? kFirstCell : first_cell(s, last_form);
      sens = 1;
      break;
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
      art.set(p.form, row.slot, p.column, annual::read_typed_amount(typed));
      forward();
      break;
    default:
      beep();
  }
  return true;
}

}  // namespace

int form_count(const InterimState& s) { return s.npz[2] != 0 ? 3 : 2; }

int first_cell(const InterimState& s, int form) {
  int nr = kFirstCell;
  for (int f = 0; f < form && f < 3; ++f) nr += static_cast<int>(s.edition->grid[f].cells) * s.npz[f];
  return nr;
}

CellPosition cell_position(const InterimState& s, int nr) {
  int form = 0;
  while (form + 1 < form_count(s) && nr >= first_cell(s, form + 1)) ++form;
  const unsigned k = static_cast<unsigned>(nr - first_cell(s, form));
  const unsigned cells = s.edition->grid[form].cells;
  return {form, k / cells, k % cells + 1};
}

RegisterVerdict quarterly_register_rule(const char* typed, uint8_t, char out[18], const char** message) {
  switch (annual::check_trade_register(typed, "JC", out)) {
    case annual::RegisterCheck::accepted: return RegisterVerdict::accepted;
    case annual::RegisterCheck::beep: return RegisterVerdict::beep;
    case annual::RegisterCheck::wrong_letter: *message = "Sa incepi cu J sau C"; return RegisterVerdict::message;
    case annual::RegisterCheck::no_number:
      *message = "Lipseste numarul de inregistrare.";
      return RegisterVerdict::message;
  }
  return RegisterVerdict::beep;
}

void actualizare(InterimState& s) {
  Editor ed(s);
  for (;;) {
    if (ed.NR < 1) ed.NR = 1, ed.sens = 1;
    // Past the last cell the cursor returns to the first F10 cell.
    if (ed.NR > ed.last_cell()) ed.NR = kFirstCell, ed.sens = 1;
    ed.derive();
    s.edition->totals(s.art);
    save_record(s);
    ScreenImage screen;
    const bool grid = ed.NR > kIdentificationFields;
    if (grid)
      ed.grid_screen(screen, cell_position(s, ed.NR));
    else
      ed.identification_screen(screen);
    screen.show();
    const bool go_on = grid ? ed.grid_cell() : ed.identification_field();
    if (!go_on) break;
  }
  save_record(s);
  clrscr();
}

}  // namespace interim
