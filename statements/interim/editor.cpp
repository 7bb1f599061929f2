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
#include "statements/annual/head_editor.h"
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
constexpr uint8_t kInputAttr = 0x0F;     // white on black: a cell the user types

// Codes compared with the result of annual::read_cell in grid_cell, so they have to match what
// that function returns.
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

using annual::HeadField;

// Where the identification fields stand and how wide they show.
constexpr annual::HeadFieldPlace kPlaces[kIdentificationFields + 1] = {
    {HeadField::fiscal_code, 23, 2, 13},     {HeadField::name, 23, 3, 50},
    {HeadField::county, 23, 4, 18},          {HeadField::trade_register, 23, 5, 18},
    {HeadField::ownership, 23, 6, 57},       {HeadField::caen, 23, 7, 55},
    {HeadField::locality, 23, 8, 30},        {HeadField::street, 23, 9, 30},
    {HeadField::number, 8, 10, 7},           {HeadField::sector, 23, 10, 1},
    {HeadField::block, 31, 10, 4},           {HeadField::staircase, 43, 10, 2},
    {HeadField::apartment, 54, 10, 3},       {HeadField::telephone, 69, 10, 10},
    {HeadField::preparer, 23, 11, 30},       {HeadField::preparer_type, 23, 12, 57},
    {HeadField::preparer_number, 23, 13, 15}, {HeadField::auditor, 23, 14, 32},
    {HeadField::auditor_number, 23, 15, 16}, {HeadField::auditor_code, 23, 16, 10},
    {HeadField::administrator, 23, 17, 30},  {HeadField::image1, 23, 18, 30},
    {HeadField::image2, 23, 19, 30},         {HeadField::image3, 23, 20, 30}};



// The window of 21 grid lines: the cursor's row on the eleventh once its
// index reaches 10.
unsigned window_start(unsigned row, unsigned line) { return row >= line ? row - line : 0; }

// One cursor number serves both screens: up to kIdentificationFields it is a field of the head,
// above that a grid cell. NR and sens are references into head, so a move made by either screen is
// seen by the other.
struct Editor {
  InterimState& s;
  BalanceSheetRecord& art;
  const InterimEdition& e;
  annual::HeadEditor head;
  int& NR;    // the field being edited
  int& sens;  // direction of the last move

  // NR and sens bind to members of head, which is why head is declared, and so initialised, before
  // them. The editor works directly on the caller's state and record and must not outlive them.
  explicit Editor(InterimState& st)
      : s(st), art(st.art), e(*st.edition),
        head{art.head(), kPlaces, kIdentificationFields, e.caen_classes, &st.pozc, e.register_rule, nullptr,
             kInterimAuditorCodeSize},
        NR(head.NR), sens(head.sens) {}
  // first_cell of the form after the last one is the number just past the grid.
  int last_cell() const { return first_cell(s, form_count(s)) - 1; }

  void identification_screen(ScreenImage& out);
  void grid_screen(ScreenImage& out, const CellPosition& p);
  bool grid_cell();
  void forward() { ++NR, sens = 1; }
};

void Editor::identification_screen(ScreenImage& out) {
  out.clear(kScreenAttr);
  annual::draw_head_box(out, 21);
  for (int i = 0; i < 19; ++i) out.text(2, 2 + i, kLabels[i], kScreenAttr);
  std::string title = e.program;
  // Only the program name goes through upper; the entity text is appended afterwards and stays as
  // written.
  annual::upper(title.data());
  title += e.entity_text;
  out.text(45, 2, title.c_str(), kScreenAttr);
  out.text(54, 18, "Fisiere cu extensia .JPG", kScreenAttr);
  out.text(53, 19, "cu semnaturile + stampilele", kScreenAttr);
  out.text(53, 20, "de Intocmit, Expert, Patron", kScreenAttr);
  // The values are drawn last, over the finished template.
  head.show_values(out);
}

// The grid template: rules before the row number, the text and each cell;
// heads "Fo", "Rand", "Specificatii", "Coloana n"; F1 and F2 in the bottom
// border.
void draw_grid_template(ScreenImage& out, const GridForm& g, bool row_codes) {
  out.clear(kScreenAttr);
  // Holds the three fixed rules, up to four cell rules and the right border: 8 at most, so a fifth
  // column would need a larger array.
  int rules[8] = {1, 4, row_codes ? 12 : 9};
  int n = 3;
  for (unsigned c = 0; c < g.columns_shown(); ++c) rules[n++] = g.cell_x[c] - 1;
  rules[n++] = 80;
  // The horizontal lines are drawn first, because the corners and crossings below overwrite single
  // characters of them. Screen positions count from 1 and the cells array from 0.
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
  // Placed relative to the first cell, so cell_x[0] must be above 30. The second text ends just
  // before the rule left of that cell.
  out.text(g.cell_x[0] - 30, 25, "F1 creste suma", kScreenAttr);
  out.text(g.cell_x[0] - 14, 25, "F2 scade suma", kScreenAttr);
}

void Editor::grid_screen(ScreenImage& out, const CellPosition& p) {
  const GridForm& g = e.grid[p.form];
  draw_grid_template(out, g, e.row_codes);
  const int text_x = e.row_codes ? 13 : 10;
  // The label is limited to the space before the first cell's rule, so a long text can't run into
  // the amounts.
  const int text_width = g.cell_x[0] - 1 - text_x;
  const unsigned count = s.npz[p.form];
  const unsigned w0 = window_start(p.row, e.cursor_line);
  // 21 lines fill screen rows 4 to 24, between the head and the bottom border.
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
    // Rows without a slot show their text only.
    if (row.slot == 0) continue;
    // May draw one column more than the cursor can visit, since cell_position counts with cells
    // and not with columns_shown. Kinds are indexed from 0, the record's columns from 1.
    for (unsigned c = 0; c < g.columns_shown(); ++c) {
      uint8_t kind = row.kinds[c];
      if (kind == kNoCell) continue;
      char cell[24];
      annual::cell_text(art.get(p.form, row.slot, c + 1), 11, cell);
      out.text(g.cell_x[c], y, cell, kind == kInputCell ? kInputAttr : g.computed_attr, 11);
    }
  }
}

// Handles one key result for the current cell and returns false only on Esc. Headings and computed
// cells also have cursor numbers, so they are stepped over in the direction of sens, one per pass
// of the loop in actualizare.
bool Editor::grid_cell() {
  const CellPosition p = cell_position(s, NR);
  const InterimRow& row = s.row(p.form, p.row);
  if (row.slot == 0 || row.kinds[p.column - 1] != kInputCell) {
    NR += sens;
    return true;
  }
  const GridForm& g = e.grid[p.form];
  const int y = 4 + static_cast<int>(p.row - window_start(p.row, e.cursor_line));
  head.note.redrawn();
  gotoxy(g.cell_x[p.column - 1], y);
  char typed[32];
  const int res = annual::read_cell(11, typed);
  const int last_form = form_count(s) - 1;
  switch (res) {
    case kPgUp:
      // From the first form PgUp leaves the grid for the first identification field. From a later
      // form it goes to the start of the previous one, unless the edition keeps the last form.
      if (p.form == 0)
        NR = 1;
      else if (e.pgup_keeps_last_form && p.form == last_form)
        NR = first_cell(s, p.form);
      else
        NR = first_cell(s, p.form - 1);
      // The target may be a heading or a computed cell; a forward direction makes the next passes
      // search down for an input cell.
      sens = 1;
      break;
    case kPgDn:
      NR += g.page;
      // A page move stops at the start of the next form: from 120 with page 42 and the next form
      // at 145, the cursor goes to 145 and not 162. In the last form, passing the end wraps
      // instead.
      if (p.form < last_form)
        NR = std::min(NR, first_cell(s, p.form + 1));
      else if (NR > last_cell())
        NR = e.pgdn_wraps_to_f10 ? kFirstCell : first_cell(s, last_form);
      sens = 1;
      break;
    case kEsc:
      // Text typed in this cell is dropped, as it reaches the record only through grid_key below.
      return false;
    default:
      annual::grid_key(res, typed, art, p.form, row.slot, p.column, NR, sens, head.note);
  }
  return true;
}

}  // namespace

// The third form counts only when it has rows; the first two are always assumed present.
int form_count(const InterimState& s) { return s.npz[2] != 0 ? 3 : 2; }

// Each form takes cells times rows numbers, headings and computed cells included. With 2 cells and
// 50 rows in F10, F20 starts at kFirstCell + 100. Passing form_count gives the number just past
// the last cell.
int first_cell(const InterimState& s, int form) {
  int nr = kFirstCell;
  for (int f = 0; f < form && f < 3; ++f) nr += static_cast<int>(s.edition->grid[f].cells) * s.npz[f];
  return nr;
}

// The inverse of first_cell: offset 7 in a form with 2 cells a row is row 3 (from 0), column 2
// (from 1). nr must not be below kFirstCell, since the offset is unsigned and would become huge.
CellPosition cell_position(const InterimState& s, int nr) {
  int form = 0;
  while (form + 1 < form_count(s) && nr >= first_cell(s, form + 1)) ++form;
  const unsigned k = static_cast<unsigned>(nr - first_cell(s, form));
  const unsigned cells = s.edition->grid[form].cells;
  return {form, k / cells, k % cells + 1};
}

// Accepts the initial letters J and C. The message is set only for the verdicts that show one, and
// the second parameter is not used by this rule.
RegisterVerdict quarterly_register_rule(const char* typed, uint8_t, char out[18], std::string& message) {
  switch (annual::check_trade_register(typed, "JC", out)) {
    case annual::RegisterCheck::accepted: return RegisterVerdict::accepted;
    case annual::RegisterCheck::beep: return RegisterVerdict::beep;
    case annual::RegisterCheck::wrong_letter: message = "Sa incepi cu J sau C"; return RegisterVerdict::message;
    case annual::RegisterCheck::no_number:
      message = "Lipseste numarul de inregistrare.";
      return RegisterVerdict::message;
  }
  return RegisterVerdict::beep;
}

// Each pass brings the record up to date, saves it, draws the screen and then handles one edit. A
// change made in a cell therefore shows in the totals and reaches the file on the next pass.
void actualizare(InterimState& s) {
  Editor ed(s);
  for (;;) {
    // The limits are applied before anything uses NR, because cell_position and the row lookup do
    // not check their range.
    if (ed.NR < 1) ed.NR = 1, ed.sens = 1;
    // Past the last cell the cursor returns to the first F10 cell.
    if (ed.NR > ed.last_cell()) ed.NR = kFirstCell, ed.sens = 1;
    ed.head.derive(start.IANUL);
    // Totals are computed before the save, so the file and the screen show the same computed rows.
    s.edition->totals(s.art);
    save_record(s);
    ScreenImage screen;
    const bool grid = ed.NR > kIdentificationFields;
    if (grid)
      ed.grid_screen(screen, cell_position(s, ed.NR));
    else
      ed.identification_screen(screen);
    screen.show();
    const bool go_on = grid ? ed.grid_cell() : ed.head.edit();
    if (!go_on) break;
  }
  // The loop saves before the edit, so this save keeps whatever the final edit changed before it
  // ended the loop.
  save_record(s);
  clrscr();
}

}  // namespace interim
