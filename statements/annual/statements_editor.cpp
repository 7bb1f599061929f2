// The statements editor: the identification screen and the form grids.
#include "statements/annual/statements_editor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "declarations/editor_screen.h"
#include "statements/annual/head_editor.h"
#include "statements/annual/reference_tables.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/globals.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"

namespace annual {

using editor::ScreenImage;

namespace {

constexpr uint8_t kScreenAttr = 0x1F;    // white on blue: every template cell
constexpr uint8_t kInputAttr = 0x0F;     // white on black: a cell the user types
constexpr uint8_t kComputedAttr = 0x3F;  // white on cyan: a total

// These are matched against the result of read_cell, where 0 means a text was typed and
// kCellRefused is negative, so neither can be taken for a key.
constexpr int kEsc = 79, kEnter = 13, kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81, kF1 = 59, kF2 = 60;
// Must stay one below kFirstCell: actualizare shows a grid as soon as NR exceeds this, and
// grid_position counts cells from kFirstCell.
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
constexpr HeadFieldPlace kPlaces[kIdentificationFields + 1] = {
    {HeadField::fiscal_code, 23, 2, 13},     {HeadField::name, 23, 3, 50},
    {HeadField::county, 23, 4, 18},          {HeadField::trade_register, 23, 5, 18},
    {HeadField::ownership, 23, 6, 57},       {HeadField::caen, 23, 7, 55},
    {HeadField::locality, 23, 8, 30},        {HeadField::street, 23, 9, 30},
    {HeadField::number, 8, 10, 7},           {HeadField::sector, 23, 10, 1},
    {HeadField::block, 31, 10, 4},           {HeadField::staircase, 43, 10, 2},
    {HeadField::apartment, 54, 10, 3},       {HeadField::telephone, 69, 10, 10},
    {HeadField::preparer, 23, 11, 30},       {HeadField::preparer_type, 23, 12, 57},
    {HeadField::preparer_number, 23, 13, 15}, {HeadField::preparer_code, 23, 14, 13},
    {HeadField::auditor, 23, 15, 32},        {HeadField::auditor_number, 23, 16, 16},
    {HeadField::auditor_code, 23, 17, 13},   {HeadField::administrator, 23, 18, 30},
    {HeadField::image1, 23, 19, 30},         {HeadField::image2, 23, 20, 30},
    {HeadField::image3, 23, 21, 30}};

// The entity class after the program's name in the title.
constexpr const char* kClassText[3] = {" - entitate mijl./mare", " - entitate mica", " - microentitate"};
// The trade-register rule: J, C (and F for the medium and large entities)
// and a registration number that is not 0.
template <const char* kLetters>
RegisterVerdict register_rule(const char* typed, uint8_t county, char out[18], std::string& message) {
  switch (check_trade_register(typed, kLetters, out)) {
    case RegisterCheck::accepted: return RegisterVerdict::accepted;
    case RegisterCheck::beep: return RegisterVerdict::beep;
    case RegisterCheck::wrong_letter: {
      char msg[48];
      // The remainder keeps the county to two digits, so the text fits msg: county 7 gives "J07/"
      // and "C07/".
      std::snprintf(msg, sizeof msg, "Sa incepi cu J%02u/ sau C%02u/", county % 100u, county % 100u);
      message = msg;
      return RegisterVerdict::message;
    }
    case RegisterCheck::no_number: message = "Lipseste numarul de inregistrare."; return RegisterVerdict::message;
  }
  return RegisterVerdict::beep;
}
// Named arrays because a string literal cannot be a template argument; each one gives
// register_rule its own instance with a plain function signature.
constexpr char kLettersLarge[] = "JCF", kLettersOther[] = "JC";



// ---- the editor's state ----

struct Editor {
  EditorContext& c;
  BalanceSheetRecord& art;
  const AnnualEdition& e;
  const FormRowTable& texte;
  // Declared before NR and sens, which are references into it and are bound in declaration order.
  HeadEditor head;
  // Shared with the head editor, so the identification fields and the grids move one cursor. A
  // copied Editor would still refer to the first one's head.
  int& NR;    // the field being edited
  int& sens;  // direction of the last move

  explicit Editor(EditorContext& ctx)
      : c(ctx), art(*ctx.art), e(*ctx.edition), texte(ctx.edition->rows()),
        head{art.head(),
             kPlaces,
             kIdentificationFields,
             ctx.edition->caen_classes,
             ctx.pozc,
             ctx.edition->entity == EntityClass::large ? register_rule<kLettersLarge> : register_rule<kLettersOther>,
             art.preparer_fiscal_code(),
             kPreparerFiscalCodeSize},
        NR(head.NR), sens(head.sens) {}

  // Indexes kClassText, so the values of EntityClass have to follow the order of that table.
  int entity() const { return static_cast<int>(e.entity); }
  // Form 4 does not exist; asking first_cell for it sums all four forms and gives the number just
  // past the last cell.
  int last_cell() const { return first_cell(texte.npz, 4) - 1; }

  void identification_screen(ScreenImage& s);
  void grid_screen(ScreenImage& s, const GridPosition& p);
  bool grid_cell();
  void forward() { ++NR, sens = 1; }
};

void Editor::identification_screen(ScreenImage& s) {
  s.clear(kScreenAttr);
  draw_head_box(s, 22);
  for (int i = 0; i < 20; ++i) s.text(2, 2 + i, kLabels[i], kScreenAttr);
  std::string title = e.program;
  // Capitals are made in the string's own buffer before the class is appended, so only the
  // program's name changes case.
  upper(title.data());
  title += kClassText[entity()];
  s.text(45, 2, title.c_str(), kScreenAttr);
  s.text(54, 19, "Fisiere cu extensia .JPG", kScreenAttr);
  s.text(53, 20, "cu semnaturile + stampilele", kScreenAttr);
  s.text(53, 21, "de Intocmit, Expert, Patron", kScreenAttr);
  head.show_values(s);
}

}  // namespace

// ---- field rules ----

RegisterCheck check_trade_register(const char* typed, const char* first_letters, char out[18]) {
  char f[19];
  pad_copy(f, 18, typed);
  f[18] = '\0';
  f[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
  // A wholly blank field is accepted as "no registration"; a leading blank before other text is
  // refused. Apart from this case, `out` is written only at the end, so a refusal leaves it
  // untouched.
  if (f[0] == ' ') {
    if (!all_blank(f, 18)) return RegisterCheck::beep;
    std::memcpy(out, f, 18);
    return RegisterCheck::accepted;
  }
  if (!std::strchr(first_letters, f[0])) return RegisterCheck::wrong_letter;
  // The number starts after the letter, two county characters and a separator: in "J12/345/2019"
  // the digits from index 4 give 345, the slash at index 7 is passed over, and 2019 and the
  // padding satisfy the last loop.
  int i = 4;
  unsigned long number = 0;
  while (i < 18 && f[i] >= '0' && f[i] <= '9') number = number * 10 + static_cast<unsigned>(f[i++] - '0');
  // Covers both no digit at index 4 and a number made of zeros only.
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
  // Only the padding at the end is dropped; a blank before or between the digits still counts and
  // fails the digit test.
  size_t n = 13;
  while (n > 0 && f[n - 1] == ' ') --n;
  if (n < 2) return PreparerCodeCheck::beep;
  for (size_t i = 0; i < n; ++i)
    if (f[i] < '0' || f[i] > '9') return PreparerCodeCheck::beep;
  // Thirteen digits are below 2^53, so the double holds the code exactly. Any result other than 0
  // is treated as a failed check.
  if (val_CF(std::strtod(f, nullptr)) != 0) return PreparerCodeCheck::invalid;
  std::memcpy(out, f, 13);
  return PreparerCodeCheck::accepted;
}

// Why a grid refuses a key or a typed text.
constexpr char kNotAnAmount[] = "Suma in lei intregi: 1500 sau 1.500, cu - inainte sau dupa.";
constexpr char kGridKeys[] = "Tabel: suma si Enter, sageti, F1 (+1 leu), F2 (-1 leu), PgUp, PgDn, Esc.";

void grid_key(int res, const char* typed, BalanceSheetRecord& art, int form, unsigned slot, unsigned column, int& NR,
              int& sens, StatusLine& note) {
  switch (res) {
    case kF1:
    case kF2:
      // NR stays put, so the key can be pressed again on the same cell; the next pass of
      // actualizare brings the totals up to date.
      art.add(form, slot, column, res == kF1 ? 1 : -1);
      break;
    case kUp:
      // The direction is kept with the move: when the new cell cannot be typed in, grid_cell goes
      // on stepping the same way until one can.
      --NR, sens = -1;
      break;
    case kDown:
    case kEnter:
      ++NR, sens = 1;
      break;
    case kCellRefused:
      note.refuse_later(kCellTooLong);
      break;
    case 0: {
      double value = 0;
      // Leaves before the record or the cursor is touched, so the user is asked again at the same
      // cell with its old amount.
      if (!read_typed_amount(typed, value)) return note.refuse_later(kNotAnAmount);
      art.set(form, slot, column, value);
      ++NR, sens = 1;
      break;
    }
    default:
      note.refuse_later(kGridKeys);
  }
}

int read_cell(uint8_t width, char* typed) {
  TextRule rule;
  rule.amount = &kCellAmount;
  // The counters run on across fields, so only a change during this call counts. The field must
  // also end full: in a cell of 11, a twelfth digit is refused, but if the user then deletes one,
  // the 10 left are what they saw and are accepted.
  const unsigned long typed_before = keys_past_full(), pasted_before = pastes_cut();
  const int res = cit_text(width, typed, rule);
  // The field kept what fit of a longer figure: storing it would file
  // another amount than the one typed.
  if (res == 0 && (keys_past_full() != typed_before || pastes_cut() != pasted_before) &&
      field_length(typed, width) == width)
    return kCellRefused;
  return res;
}

bool read_typed_amount(const char* text, double& value) {
  TypedAmount a;
  // On a refusal `value` keeps what the caller put there.
  if (!parse_amount(text, kCellAmount, a)) return false;
  value = amount_value(a);
  return true;
}

void cell_text(double v, int width, char* out) {
  // Large enough for any finite double in "%.0f", which can take 309 digits and a sign.
  char digits[400];
  Scr0(v, digits);
  // With width 11, 1234567890 has 13 characters with its points and 10 without, so it is shown
  // plain; a 12-digit amount fits neither way and becomes asterisks. `out` needs width + 1 bytes.
  if (static_cast<int>(std::strlen(digits)) > width) std::snprintf(digits, sizeof digits, "%.0f", v);
  if (static_cast<int>(std::strlen(digits)) > width) {
    std::memset(out, '*', static_cast<size_t>(width));
    out[width] = '\0';
    return;
  }
  std::snprintf(out, static_cast<size_t>(width) + 1, "%*s", width, digits);
}

int first_cell(const std::array<uint16_t, 4>& npz, int form) {
  // With 10 rows in each form, F10 starts at 25, F20 at 45, F30 at 65 and F40 at 95, as their rows
  // take 2, 2, 3 and 5 numbers each.
  int nr = kFirstCell;
  for (int f = 0; f < form; ++f) nr += static_cast<int>(kEditableColumns[f]) * npz[f];
  return nr;
}

GridPosition grid_position(const std::array<uint16_t, 4>& npz, int nr) {
  // Expects nr between kFirstCell and the last cell, which actualizare ensures before calling. A
  // form without rows starts where the next one does, so the search passes over it.
  int form = 0;
  while (form < 3 && nr >= first_cell(npz, form + 1)) ++form;
  // With 10 rows in F10, NR 48 is 3 past the start of F20: row 1, counted from 0, and column 2.
  int k = nr - first_cell(npz, form);
  return {form, static_cast<uint32_t>(k) / kEditableColumns[form], static_cast<unsigned>(k) % kEditableColumns[form] + 1};
}

// ---- the grids ----

namespace {

// Column rules and value cells of the two grid templates.
struct GridLayout {
  // Screen columns counted from 1. Each value cell lies strictly between two rules, as the one at
  // 33 of width 11 ends at 43 before the rule at 44; changing one table means changing the others.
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
    // The key hints are written onto the bottom edge, so they have to come after it is drawn.
    s.text(23, 25, "F1 creste suma", kScreenAttr);
    s.text(38, 25, "F2 scade suma", kScreenAttr);
  } else {
    s.text(5, 2, "Randuri", kScreenAttr);
    s.text(13, 2, "Specificatii", kScreenAttr);
    for (int c = 0; c < 4; ++c) {
      char t[24];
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
    // A row with slot 0 has no place in the record: it shows its form and, outside F40, its
    // description, but no row number or amounts.
    if (row.slot != 0) {
      // The row as the form prints it (its slot in the record may differ).
      if (f40) std::snprintf(t, sizeof t, "%2u", row.row);
      else std::snprintf(t, sizeof t, "  %3u  ", row.row);
      s.text(5, y, t, kScreenAttr);
    }
    if (!f40) {
      std::string label = plain_label(row.label);
      std::snprintf(t, sizeof t, "%-19.19s", label.c_str());
      s.text(13, y, t, kScreenAttr, 19);
    }
    if (row.slot == 0) continue;
    // The record may keep fewer columns for a form than the template draws; reading beyond them is
    // avoided here.
    int columns = std::min<int>(g.columns_shown, static_cast<int>(kFormColumns[p.form]));
    for (int col = 0; col < columns; ++col) {
      uint8_t flag = row.flags[col];
      if (flag == kNoCell) continue;
      char cell[24];
      // Columns count from 1 in the record but from 0 in the flags and the layout.
      cell_text(art.get(p.form, row.slot, static_cast<unsigned>(col + 1)), g.cell_width[col], cell);
      s.text(g.cell_x[col], y, cell, flag == kInputCell ? kInputAttr : kComputedAttr, g.cell_width[col]);
    }
  }
  // The current row's description, when its column cuts it, whole on the
  // top edge: rows whose descriptions begin alike stay told apart.
  if (!f40 && p.row < count) {
    std::string label = plain_label(texte.rows[first + p.row].label);
    if (label.size() > 19) {
      std::string shown(1, ' ');
      // At most 76 characters and a blank on each side fill columns 2 to 79, leaving the two
      // corners of the frame.
      shown.append(label, 0, 76);
      shown.push_back(' ');
      s.text(2, 1, shown.c_str(), kScreenAttr);
    }
  }
}

bool Editor::grid_cell() {
  GridPosition p = grid_position(texte.npz, NR);
  const FormRow& row = texte.rows[texte.first[p.form] + p.row];
  // Totals, absent cells and slot 0 rows are stepped over one number at a time, each step being a
  // full pass of actualizare; sens must therefore be 1 or -1.
  if (row.slot == 0 || row.flags[p.column - 1] != kInputCell) {
    NR += sens;
    return true;
  }
  const GridLayout& g = p.form == F40 ? kES1 : kES;
  int y = 4 + static_cast<int>(p.row - window_start(p.row));
  // Comes after the screen is shown and before the read, so that a refusal noted in the previous
  // pass can appear on the fresh grid.
  head.note.redrawn();
  gotoxy(g.cell_x[p.column - 1], y);
  char typed[32];
  int res = read_cell(static_cast<uint8_t>(g.cell_width[p.column - 1]), typed);
  int own_first = first_cell(texte.npz, p.form);
  switch (res) {
    case kPgUp:
      // From F10 this leaves 0, which actualizare turns into field 1; from another form it goes to
      // the start of the one before.
      NR = p.form == F10 ? 0 : first_cell(texte.npz, p.form - 1);
      // Set forward although the jump went back: if the landing cell cannot be typed in, the
      // search must go into the form and not out of it.
      sens = 1;
      break;
    case kPgDn: {
      // One screenful, 21 rows times the editable columns of the form: 42, 42, 63 and 105.
      static constexpr int kPage[4] = {42, 42, 63, 105};
      NR += kPage[p.form];
      // The jump stops at the next form's first cell: with 10 rows in F10, NR 30 plus 42 is 72 and
      // becomes 45. F40 has no next form and wraps to its own start.
      if (p.form < F40) NR = std::min(NR, first_cell(texte.npz, p.form + 1));
      else if (NR > last_cell()) NR = own_first;
      sens = 1;
      break;
    }
    case kEsc:
      return false;
    default:
      grid_key(res, typed, art, p.form, row.slot, p.column, NR, sens, head.note);
  }
  return true;
}

void actualizare(EditorContext& c) {
  Editor ed(c);
  for (;;) {
    // NR is brought into range before anything uses it, since grid_position does not check: 0
    // becomes the first field, and a step past the last cell returns to the start of F40.
    if (ed.NR == 0) ed.NR = 1, ed.sens = 1;
    if (ed.NR > ed.last_cell()) ed.NR = first_cell(ed.texte.npz, F40);
    ed.head.derive(start.IANUL);
    // Runs before the save and the drawing, so both see totals that include the last key. Both
    // callbacks must be set, as calling an empty std::function throws.
    c.totals();
    c.save();
    ScreenImage s;
    bool grid = ed.NR > kIdentificationFields;
    if (grid) ed.grid_screen(s, grid_position(ed.texte.npz, ed.NR));
    else ed.identification_screen(s);
    s.show();
    bool go_on = grid ? ed.grid_cell() : ed.head.edit();
    if (!go_on) break;
  }
  // Leaving the loop skips the save at its top, so whatever the last edit put into the record is
  // written here.
  c.save();
  clrscr();
}

}  // namespace annual
