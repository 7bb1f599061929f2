// The VAT-return screens: the row screen with its totals and rate check,
// and the second page with the further data of the return.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "declarations/editor.h"
#include "declarations/editor_editions.h"
#include "declarations/editor_screen.h"
#include "records/account_archive.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"
#include "toolkit/shared.h"
#include "toolkit/wrap.h"
#include "toolkit/yes_no.h"

namespace editor {

namespace {

// Runs the entry loop for one month's VAT return: pages of four rows, then a second page of
// further data. A single field number, s.nr, places the cursor across both, and s.sens is the
// direction in which fields a row lacks are skipped. While the cursor is on the rows, each pass
// cleans the record, works out the totals and saves before drawing and reading a key. vat_screens
// must set RD65810 and tva_vechi before the loop, because the sub-total depends on both. The
// rounding, cleaning and totalling functions take their data as arguments and also serve a check
// of stored totals.
constexpr int kEsc = 79, kEnter = 13, kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kPgUp = 73, kPgDn = 81;
constexpr int kF1 = 59, kF2 = 60, kF10 = 68;

// Why a key or a value is refused. The row screen:
constexpr char kFirstPage[] = "PgUp: sunteti pe prima pagina de randuri.";
constexpr char kComputedRow[] = "Randul %s este un total calculat de program: nu se tasteaza.";
constexpr char kRowKeys[] = "Tasta fara efect: suma, F10 calcul TVA, F1/F2 +/-1, PgUp/PgDn, Esc pagina 2.";
constexpr char kPastTheFile[] = "F1/F2: suma ar iesi din limitele fisierului (-2.147.483.648 .. 2.147.483.647).";
// The second page, by field: the keys it takes; a pro rata or a count of
// invoices out of its range.
constexpr char kAmountKeys[] = "Tasta fara efect: suma, F1/F2 +/-1, Sus, Jos/Enter/Dreapta, Esc la Da/Nu.";
constexpr char kCountKeys[] = "Tasta fara efect: numarul de facturi, Sus, Jos/Enter, Esc la Da/Nu.";
constexpr char kMarkKeys[] = "Tasta fara efect: DA sau NU, Sus, Jos/Enter/Dreapta.";
constexpr char kLastMarksKeys[] = "Tasta fara efect: DA sau NU, Sus/Stanga, Jos/Enter/Dreapta.";
constexpr char kProRataKeys[] = "Tasta fara efect: pro rata de la 0,01 la 100, Sus, Jos/Enter/Dreapta.";
constexpr char kProRataRange[] = "Pro rata %s nu se poate: de la 0,01 la 100.";
constexpr char kCountRange[] = "Numar de facturi %ld: fisierul tine cel mult 65.535.";

// Box characters of code page 852.
constexpr char kH = '\xC4', kV = '\xB3', kCross = '\xC5', kLeftT = '\xC3', kRightT = '\xB4';
constexpr char kTopL = '\xDA', kTopR = '\xBF', kTopT = '\xC2';

// Saturates instead of wrapping, so a total worked out in 64 bits is stored as the nearest value a
// 32-bit amount can hold.
int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The target is written only after the loop, so a target that is also among the source rows is
// read with its old value.
void sum_rows(DeclarationRecord& r, unsigned m, const RowSum& s) {
  int64_t base = 0, vat = 0;
  for (unsigned i = 0; i < s.count; ++i) {
    base += r.row(m, s.from[i]).base;
    vat += r.row(m, s.from[i]).vat;
  }
  r.row(m, s.target).base = clamp32(base);
  r.row(m, s.target).vat = clamp32(vat);
}

// a = a - b per column; where negative, `neg` takes its opposite and a is 0.
void split_balance(DeclarationRecord& r, unsigned m, uint8_t a, uint8_t from, uint8_t minus, uint8_t neg) {
  // Both source rows are copied before anything is written, so a target may be one of them. With
  // from.vat 300 and minus.vat 500 the difference is -200: row a gets 0 and row neg gets 200.
  vat_amounts x = r.row(m, from), y = r.row(m, minus);
  int64_t d[2] = {int64_t{x.base} - y.base, int64_t{x.vat} - y.vat};
  int64_t n[2] = {0, 0};
  for (int c = 0; c < 2; ++c)
    if (d[c] < 0) n[c] = -d[c], d[c] = 0;
  r.row(m, a) = {clamp32(d[0]), clamp32(d[1])};
  r.row(m, neg) = {clamp32(n[0]), clamp32(n[1])};
}

bool has_vat(const VatReturnRow& row) { return row.rates != 0; }

// A message with its value filled in.
template <class... Args>
std::string formatted(const char* format, Args... args) {
  char text[128];
  // Text past 127 characters is cut. The arguments must match the conversions of the format in
  // type and order.
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// A number as it was typed, its decimals after a comma as the screens
// show them (the field editor keeps a typed comma as a point).
std::string as_typed(const char* text) {
  std::string t = text;
  std::replace(t.begin(), t.end(), '.', ',');
  return t;
}

// The value typed into a number field: digits, and a trailing '-'.
int64_t typed_value(const char* text) {
  // strtoll stops at the trailing sign, which is then looked for separately: "125-" gives -125. An
  // empty field gives 0.
  int64_t v = std::strtoll(text, nullptr, 10);
  return std::strchr(text, '-') ? -v : v;
}

// F1 and F2: the value plus or minus one (refused at the ends of its
// range). False for any other key.
bool plus_minus_one(int32_t& value, int key, RefusalNote& note) {
  if (key != kF1 && key != kF2) return false;
  int64_t v = int64_t{value} + (key == kF1 ? 1 : -1);
  // A value that clamp32 would change has left the 32-bit range. The old value then stays, but the
  // result is still true, because the key has been dealt with.
  if (v != clamp32(v)) {
    note.refuse(kPastTheFile);
  } else {
    value = static_cast<int32_t>(v);
  }
  return true;
}

// Row fields are numbered by nr: nr / 2 is the row and nr % 2 the column, 0 for the base and 1 for
// the VAT, so field 13 is the VAT of row 6. The 21 fields of the second page follow from 2 * n on.
// The state is held by reference, so changes to the record and the position outlast this object.
struct VatScreens {
  EditorState& s;
  const VatReturnTable& tva;
  const VatTotals& t;
  unsigned m;
  int n;  // N
  RefusalNote note{};

  int32_t field_value(int nr) {
    const vat_amounts a = s.artdl.row(m, static_cast<unsigned>(nr / 2));
    return nr % 2 ? a.vat : a.base;
  }
  void set_field_value(int nr, int32_t v) {
    vat_amounts& a = s.artdl.row(m, static_cast<unsigned>(nr / 2));
    if (nr % 2)
      a.vat = v;
    else
      a.base = v;
  }
  // Usable only for nr below 2 * n, since it indexes the row table.
  bool field_exists(int nr) const {
    const VatReturnRow& row = tva.rows[nr / 2];
    return nr % 2 ? has_vat(row) : row.base != 0;
  }

  void draw_rows();
  void read_row_field();
  void draw_second_page();
  void read_second_page_field();
  void run();
};

void frame_rule(ScreenImage& e, int y, char left, char mid, char right) {
  char line[81];
  std::memset(line, kH, 80);
  line[80] = '\0';
  // Indexes 57, 68 and 79 are columns 58, 69 and 80, where draw_e2 puts its vertical lines; the
  // two must change together.
  line[0] = left, line[57] = mid, line[68] = mid, line[79] = right;
  e.text(1, y, line, kTemplateAttr);
}

// `e2`: the row screen's template.
void draw_e2(ScreenImage& e) {
  e.clear(kTemplateAttr);
  frame_rule(e, 1, kTopL, kTopT, kTopR);
  for (int y = 2; y <= 24; ++y) {
    // kV is a single character with no NUL after it, so the length 1 has to be passed for text()
    // to stop.
    e.text(1, y, &kV, kTemplateAttr, 1), e.text(58, y, &kV, kTemplateAttr, 1);
    e.text(69, y, &kV, kTemplateAttr, 1), e.text(80, y, &kV, kTemplateAttr, 1);
  }
  e.text(2, 2, " T.V.A. F10=Calcul TVA, F1/F2 plus/minus 1 F3=mod redus ", kTemplateAttr, 56);
  e.text(61, 2, "Valoare", kTemplateAttr);
  e.text(76, 2, "TVA", kTemplateAttr);
  // The rules leave bands of four lines starting at rows 4, 9, 14 and 19, which is where the 4 + 5
  // * k of the drawing and of the cursor comes from.
  for (int y : {3, 8, 13, 18, 23}) frame_rule(e, y, kLeftT, kCross, kRightT);
  e.text(44, 24, "TVA de plata", kTemplateAttr);
}

void VatScreens::draw_rows() {
  ScreenImage e;
  draw_e2(e);
  // Eight fields make a page of four rows, so the page follows from the field: nr 13 gives 4 * (13
  // / 8) = 4, and rows 4 to 7 are drawn.
  int poz_TVA = 4 * (s.nr / 8);
  const vat_amounts deductible = s.artdl.row(m, t.deductible.target);
  std::string more;  // the end of a caption longer than its four lines
  for (int k = 0; k < 4 && poz_TVA + k < n; ++k) {
    int r = poz_TVA + k, y = 4 + 5 * k;
    const VatReturnRow& row = tva.rows[r];
    const vat_amounts a = s.artdl.row(m, static_cast<unsigned>(r));
    char caption[400];
    tva_caption(row, caption, sizeof caption);
    const char* text = caption;
    while (*text == ' ') ++text;
    // Broken between words; what its four lines cannot hold goes on on the
    // status line (the current row's, else the first such row's of the page).
    std::vector<std::string_view> lines = wrap_caption(text, 56);
    for (size_t i = 0; i < lines.size() && i < 4; ++i)
      e.text(2, y + static_cast<int>(i), std::string(lines[i]).c_str(), kTemplateAttr);
    if (lines.size() > 4 && (more.empty() || r == s.nr / 2)) {
      more = std::string(row.form_row) + ". (continuare)";
      for (size_t i = 4; i < lines.size(); ++i) more.append(1, ' ').append(lines[i]);
    }
    char v[11];
    if (row.base) {
      amount_text(a.base, v);
      e.text(59, y, v, kTemplateAttr, 10);
    } else {
      e.text(59, y, "XXXXXXXXXX", kTemplateAttr, 10);
    }
    if (has_vat(row)) {
      amount_text(a.vat, v);
      e.text(70, y, v, kTemplateAttr, 10);
    }
    // The warning goes into the base column when this row's VAT is not the deductible VAT less
    // RD65810.
    if (std::strcmp(row.code, "28") == 0 && a.vat != int64_t{deductible.vat} - s.RD65810)
      e.text(59, y, "Atentie!!!", kAlertAttr, 10);
    if (std::strcmp(row.code, "38") == 0) {
      // The previous period's final negative balance, which this row carries.
      const declaration_identification& id = s.artdl.id();
      unsigned step = id.vat_period == 3 ? 3 : 1;
      // A quarterly return looks three months back, a monthly one a single month. Quarterly month
      // 6 shows the balance of month 3, while month 3 itself shows no hint.
      if (m > step && (step == 1 || m >= 6)) {
        char amount[40], hint[16];
        int32_t prev = s.artdl.row(m - step, t.final_negative).vat;
        Scr0(prev, amount);
        std::snprintf(hint, sizeof hint, "(%.12s)", prev ? amount : "0");
        char centred[16];
        std::snprintf(centred, sizeof centred, "%.10s", hint);
        expand1(centred, 10);
        e.text(59, y + 1, centred, kAlertAttr, 10);
      }
    }
    int rate = row_rate(row);
    // The rate index is tested against the table before tva.rates is read with it; rates from
    // checked_rates upwards are left unchecked.
    if (row.rate_row && rate >= 0 && rate < tva.rate_count && rate < s.edition->checked_rates) {
      int32_t expected = vat_at(a.base, tva.rates[rate]);
      if (a.vat != expected) {
        e.text(59, y + 1, "....Corect", kAlertAttr, 10);
        amount_text(expected, v, "0");
        // Drawn one character at a time so that the leading blanks keep the template colour and
        // only the number stands out.
        for (int i = 0; i < 10; ++i) e.text(70 + i, y + 1, v + i, v[i] == ' ' ? kTemplateAttr : kAlertAttr, 1);
        if (a.base != 0) {
          // The difference is in hundredths of a percent. Base 1000 with VAT 200 at a rate of 21
          // gives 2000 - 2100 = -100, one whole point, which is the limit still marked Admisibil.
          // A zero base is kept out because applied_rate divides by it.
          int64_t diff = applied_rate(a.vat, a.base) - 100 * int64_t{tva.rates[rate]};
          uint8_t width, ndec;
          Aflu2(static_cast<double>(diff), &width, &ndec);
          char num[40], pct[48];
          Scr2(static_cast<double>(diff), num, ndec);
          if (diff == 0) std::snprintf(num, sizeof num, "0");
          std::snprintf(pct, sizeof pct, "%s %%", num);
          e.text(59, y + 2, "...Procent", kAlertAttr, 10);
          std::snprintf(v, sizeof v, "%10.10s", pct);
          for (int i = 0; i < 10; ++i) e.text(70 + i, y + 2, v + i, v[i] == ' ' || v[i] == '%' ? kTemplateAttr : kAlertAttr, 1);
          if (std::llabs(diff) <= 100) e.text(70, y + 3, " Admisibil", kTemplateAttr, 10);
        }
      }
    }
  }
  char v[11];
  // The last split leaves at most one of these two VAT amounts above zero, so their difference is
  // the balance with its sign: 200 payable gives 200, a negative balance of 200 gives -200.
  amount_text(int64_t{s.artdl.row(m, t.final_payable).vat} - s.artdl.row(m, t.final_negative).vat, v, "0");
  e.text(70, 24, v, kTemplateAttr, 10);
  if (!more.empty()) e.text(1, 25, more.c_str(), kTemplateAttr, std::min<int>(80, static_cast<int>(more.size())));
  e.show();
}

void VatScreens::read_row_field() {
  int r = s.nr / 2, c = s.nr % 2;
  const VatReturnRow& row = tva.rows[r];
  gotoxy(59 + 11 * c, 4 + 5 * (r % 4));
  note.show();
  char text[16] = "";
  int key = citire_suma({9, 0, 1}, text);
  int poz_TVA = 4 * (s.nr / 8);
  switch (key) {
    case kEsc:
      // Esc does not leave the return: 2 * n is the first field of the second page.
      s.nr = 2 * n, s.sens = 1;
      return;
    case kPgUp:
      if (poz_TVA < 4) return note.refuse(kFirstPage);
      s.nr = 2 * (poz_TVA - 4), s.sens = -1;
      return;
    case kPgDn:
      // From the last page of rows, the last row's field.
      s.nr = poz_TVA + 4 < n ? 2 * (poz_TVA + 4) : 2 * (n - 1);
      s.sens = 1;
      return;
    case kUp:
    case kLeft:
      if (s.nr == 0) return note.refuse(kFirstField);
      --s.nr, s.sens = -1;
      return;
    case kDown:
    case kRight:
    case kEnter:
      ++s.nr, s.sens = 1;
      return;
  }
  // Tested after the movement keys, so the cursor can pass over a computed row while any other key
  // is refused there.
  if (row.computed) return note.refuse(formatted(kComputedRow, row.form_row));
  int32_t value = field_value(s.nr);
  // The cursor stays on the field, unlike after a typed amount, so the key can be pressed again. A
  // refused step writes the old value back.
  if (plus_minus_one(value, key, note)) return set_field_value(s.nr, value);
  switch (key) {
    case kF10:
      // F10 acts only in the VAT column, replacing the VAT with the base times the row's rate; in
      // the base column it does nothing and gives no message.
      if (c == 1) set_field_value(s.nr, vat_at(s.artdl.row(m, static_cast<unsigned>(r)).base, tva.rates[row_rate(row)]));
      return;
    case 0:
      set_field_value(s.nr, static_cast<int32_t>(typed_value(text)));
      ++s.nr, s.sens = 1;
      return;
  }
  note.refuse(kRowKeys);
}

// One entry for each screen line from 2 to 16. The y values in kSecond follow these lines, so a
// line added or moved here shifts them too.
constexpr const char* kX2Texts[] = {
    "A.Livrari de bunuri si prestari de servicii efectuate a",
    "  caror TVA aferenta a ramas  neexigibila, existenta in",
    "  sold la sfarsitul perioadei de raportare, ca urmare a",
    "  aplicarii sistemului TVA la incasare, din care:",
    "A.1.Livrari de bunuri / prestari de servicii realizate",
    "    in ultimele 6 luni / 2 trimestre calendaristice",
    "B.Achizitii de bunuri si servicii efectuate pentru care",
    "  nu s-a exercitat dreptul de deducere a TVA  aferenta,",
    "  existenta in sold la sfarsitul perioadei de raportare,",
    "  ca urmare a aplicarii  art. 297  alin. (1) si (2) din",
    "  Codul fiscal, din care:",
    "B.1.Achizitii de bunuri / prestari de servicii realizate",
    "    in ultimele 6 luni / 2 trimestre calendaristice",
    "Facturi  emise  dupa inspectia fiscala ...Numar:",
    "Facturi primite dupa inspectia fiscala ...Numar:",
};
constexpr const char* kReverseCharge[4] = {"Cereale", "Telefoane mobile", "Dispozitive cu circuite integrate",
                                           "Console de jocuri, tablete, PC-uri, laptopuri"};

// Second-page field k (0..20): its place.
struct Place {
  int x, y;
};
// The index is the order in which the cursor walks: 0 to 7 are base and VAT of four lines, 8 to 10
// and 11 to 13 the count, base and VAT of the two invoice groups, 14 to 17 the reverse-charge
// marks, 18 the pro rata, 19 and 20 the last marks. The offsets, marks and key rules below are
// written against these numbers.
constexpr Place kSecond[21] = {{59, 2},  {70, 2},  {59, 6},  {70, 6},  {59, 8},  {70, 8},  {59, 13},
                               {70, 13}, {50, 15}, {59, 15}, {70, 15}, {50, 16}, {59, 16}, {70, 16},
                               {73, 20}, {73, 21}, {73, 22}, {73, 23}, {11, 24}, {43, 24}, {73, 24}};

// Byte offset in the tail of second-page amount k (not 8 or 11, the counts).
size_t second_offset(int k) {
  static constexpr size_t kLines[4] = {offsetof(vat_return_tail, line_a), offsetof(vat_return_tail, line_a1),
                                       offsetof(vat_return_tail, line_b), offsetof(vat_return_tail, line_b1)};
  if (k < 8) return kLines[k / 2] + (k % 2 ? offsetof(vat_amounts, vat) : offsetof(vat_amounts, base));
  size_t g = k < 11 ? offsetof(vat_return_tail, issued_after_check) : offsetof(vat_return_tail, received_after_check);
  // The remainder is the place within a group: field 12 gives 1, the base, and field 13 gives 2,
  // the VAT.
  return g + ((k - 8) % 3 == 1 ? offsetof(invoice_group, base) : offsetof(invoice_group, vat));
}
int32_t second_amount(const vat_return_tail& tail, int k) {
  int32_t v;
  // Copied as bytes, so the amount may sit at any alignment within the tail.
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&tail) + second_offset(k), sizeof v);
  return v;
}
void set_second_amount(vat_return_tail& tail, int k, int32_t v) {
  std::memcpy(reinterpret_cast<uint8_t*>(&tail) + second_offset(k), &v, sizeof v);
}

uint8_t* second_mark(vat_return_tail& tail, int k) {
  if (k >= 14 && k <= 17) return &tail.reverse_charge[k - 14];
  if (k == 19) return &tail.temei_105;
  if (k == 20) return &tail.refund;
  // Drawing relies on this null to pass over the pro rata, field 18, in its loop from 14 to 20.
  return nullptr;
}

void VatScreens::draw_second_page() {
  ScreenImage e;
  e.clear(kTemplateAttr);
  int rows[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (int i = 0; i < 15; ++i) e.text(2, rows[i], kX2Texts[i], kTemplateAttr);
  e.text(2, 18, "In perioada de raportare ati realizat LIVRARI cu TAXARE INVERSA de:", kTemplateAttr);
  e.text(70, 18, " Da / Nu  ", kTemplateAttr);
  // Right-aligned to end in column 67: "Cereale", 7 characters, starts in column 61.
  for (int i = 0; i < 4; ++i) e.text(68 - static_cast<int>(std::strlen(kReverseCharge[i])), 20 + i, kReverseCharge[i], kTemplateAttr);
  e.text(1, 24, "Pro rata:        Temei legal 105 (Da,Nu):    Rambursare TVA (Da,Nu)", kTemplateAttr);
  vat_return_tail& tail = s.artdl.tail(m);
  char v[11];
  for (int k = 0; k < 14; ++k) {
    if (k == 8 || k == 11) {
      char num[16], count[8];
      Scr0((k == 8 ? tail.issued_after_check : tail.received_after_check).count, num);
      std::snprintf(count, sizeof count, "%-6.6s", num);
      e.text(50, kSecond[k].y, count, kTemplateAttr, 6);
      continue;
    }
    amount_text(second_amount(tail, k), v);
    e.text(kSecond[k].x, kSecond[k].y, v, kTemplateAttr, 10);
  }
  for (int k = 14; k <= 20; ++k)
    if (uint8_t* mark = second_mark(tail, k)) e.text(kSecond[k].x, kSecond[k].y, *mark ? "Da" : "Nu", kTemplateAttr, 2);
  uint8_t width, ndec;
  // The pro rata is held in hundredths of a percent, 10000 standing for 100.
  Aflu2(tail.pro_rata, &width, &ndec);
  char num[40], pr[8];
  Scr2(tail.pro_rata, num, ndec);
  std::snprintf(pr, sizeof pr, "%-6.6s", num);
  e.text(11, 24, pr, kTemplateAttr, 6);
  e.show();
}

void VatScreens::read_second_page_field() {
  int k = s.nr - 2 * n;
  vat_return_tail& tail = s.artdl.tail(m);
  gotoxy(kSecond[k].x, kSecond[k].y);
  note.show();
  char text[16] = "";
  bool mark = k >= 14 && k != 18;
  bool count = k == 8 || k == 11;
  const char* keys = mark ? (k >= 19 ? kLastMarksKeys : kMarkKeys) : k == 18 ? kProRataKeys : count ? kCountKeys : kAmountKeys;
  // A Da/Nu mark is a choice: a paste makes none.
  bool da = false;
  int key = mark ? read_da_nu_field(da)
                 : k == 18 ? citire_numar(3, 2, 0, text)
                 : count ? citire_numar(6, 0, 0, text) : citire_suma({9, 0, 1}, text);
  auto next = [&] { ++s.nr, s.sens = 1; };
  switch (key) {
    case kUp:
      // From field 0 this gives 2 * n - 1, the VAT of the last row, and so brings the row screen
      // back.
      --s.nr, s.sens = -1;
      return;
    case kDown:
    case kEnter:
      return next();
    case kRight:
      if (count) return note.refuse(keys);
      return next();
    case kLeft:
      // Fields 18 to 20 share screen row 24, so Left steps back from the two marks there.
      if (k == 19 || k == 20) {
        --s.nr, s.sens = -1;
        return;
      }
      return note.refuse(keys);
    case kEsc:
      // Esc jumps over the amounts to the first mark. From field 14 on it is refused, so the
      // screens are left by moving forward past field 20.
      if (k < 14) {
        s.nr = 2 * n + 14, s.sens = 1;
        return;
      }
      return note.refuse(keys);
  }
  if (mark) {
    if (key != 0) return note.refuse(keys);
    *second_mark(tail, k) = da ? 1 : 0;
    return next();
  }
  if (k == 18) {
    if (key != 0) return note.refuse(keys);
    double value = std::strtod(text, nullptr);
    // The added 0.1 makes up for binary fractions: 100 * 0.29 comes out just under 29 and floor
    // alone would store 28. An empty field gives 0 and is refused.
    int64_t stored = static_cast<int64_t>(std::floor(100 * value + 0.1));
    if (stored == 0 || stored > 10000) return note.refuse(formatted(kProRataRange, as_typed(text).c_str()));
    tail.pro_rata = static_cast<uint16_t>(stored);
    return next();
  }
  if (count) {
    if (key != 0) return note.refuse(keys);
    long typed = std::strtol(text, nullptr, 10);
    if (typed > 65535) return note.refuse(formatted(kCountRange, typed));  // the file keeps 16 bits
    (k == 8 ? tail.issued_after_check : tail.received_after_check).count = static_cast<uint16_t>(typed);
    return next();
  }
  int32_t value = second_amount(tail, k);
  if (plus_minus_one(value, key, note)) return set_second_amount(tail, k, value);
  if (key != 0) return note.refuse(keys);
  set_second_amount(tail, k, static_cast<int32_t>(typed_value(text)));
  next();
}

void VatScreens::run() {
  s.nr = 0, s.sens = 1;
  for (;;) {
    // The only way out of the loop, reached when the last field moves nr on to 2 * n + 21.
    if (s.nr > 2 * n + 20) return;
    if (s.nr < 0) s.nr = 0, s.sens = 1;
    // Clears the amounts of an invoice group whose count is 0, so a base or VAT entered before its
    // count is gone on the next pass.
    clean_vat_tail(s.artdl.tail(m));
    if (s.nr < 2 * n) {
      // The order matters: amounts in columns a row lacks must go before the sums read them, and
      // the totals must stand before the refund mark is judged. A negative balance of 4999 clears
      // the mark, 5000 keeps it.
      clean_vat_rows(s.artdl, m);
      compute_vat_totals(s.artdl, m, t, s.RD65810, s.tva_vechi);
      if (s.artdl.row(m, t.final_negative).vat < 5000) s.artdl.tail(m).refund = 0;
      save_record(s);
      if (!field_exists(s.nr)) {
        // Keeps moving the way the cursor was going. Past the last row this leads to the second
        // page; below 0 the loop turns round to field 0 and searches forward.
        s.nr += s.sens;
        continue;
      }
      draw_rows();
      read_row_field();
    } else {
      save_record(s);
      draw_second_page();
      read_second_page_field();
    }
  }
}

}  // namespace

int row_rate(const VatReturnRow& row) {
  // The highest of bits 0 to 4 wins: with bits 1 and 2 set the answer is 2. With none of them set
  // it is -1.
  for (int i = 4; i >= 0; --i)
    if (row.rates & (1u << i)) return i;
  return -1;
}

int32_t vat_at(int32_t base, unsigned percent) {
  // Rounding is done on the absolute value, so halves go away from zero on both sides: -250 at 21
  // percent is -52.5 and gives -53.
  int64_t b = std::llabs(int64_t{base});
  int64_t v = (b * percent + 50) / 100;
  return clamp32(base < 0 ? -v : v);
}

// The result is in hundredths of a percent, worked out in integers to avoid floating-point error.
// The base must not be 0.
int64_t applied_rate(int32_t vat, int32_t base) {
  // floor(vat * 10000 / base + 0.5) = floor((20000 vat + base) / (2 base)).
  int64_t num = 20000 * int64_t{vat} + base, den = 2 * int64_t{base};
  if (den < 0) num = -num, den = -den;
  int64_t q = num / den;
  // Division truncates toward zero, so a negative quotient with a remainder needs one step down to
  // be a floor: vat -1 on base 3 gives -19997 / 6, truncated to -3332 and corrected to -3333.
  if (num % den != 0 && num < 0) --q;
  return q;
}

void clean_vat_tail(vat_return_tail& tail) {
  // A pro rata of 0 is read as not given and becomes 100 percent.
  if (tail.pro_rata == 0) tail.pro_rata = 10000;
  for (invoice_group* g : {&tail.issued_after_check, &tail.received_after_check})
    if (g->count == 0) g->base = 0, g->vat = 0;
}

void clean_vat_rows(DeclarationRecord& r, unsigned m) {
  const VatReturnTable& tva = *r.edition().tva;
  for (unsigned i = 0; i < tva.count; ++i) {
    if (!tva.rows[i].base) r.row(m, i).base = 0;
    if (!has_vat(tva.rows[i])) r.row(m, i).vat = 0;
  }
}

namespace {

// The totals up to the deductible VAT, and those after the sub-total.
void totals_before_subtotal(DeclarationRecord& r, unsigned m, const VatTotals& t) {
  // Each step may read rows the one before has written, so the collected sum comes first, then the
  // copies, then the deductible sum.
  sum_rows(r, m, t.collected);
  for (unsigned i = 0; i < t.copy_count; ++i) r.row(m, t.copies[i][0]) = r.row(m, t.copies[i][1]);
  sum_rows(r, m, t.deductible);
}

// Each split needs the targets summed before it. With 500 collected and 300 deducted, the period's
// negative balance is 0 and its payable VAT 200; the cumulated sums are then set against each
// other in the same way.
void totals_after_subtotal(DeclarationRecord& r, unsigned m, const VatTotals& t) {
  sum_rows(r, m, t.deducted);
  split_balance(r, m, t.period_negative, t.deducted.target, t.collected.target, t.period_payable);
  sum_rows(r, m, t.cumulated_payable);
  sum_rows(r, m, t.cumulated_negative);
  split_balance(r, m, t.final_payable, t.cumulated_payable.target, t.cumulated_negative.target, t.final_negative);
}

}  // namespace

void compute_vat_totals(DeclarationRecord& r, unsigned m, const VatTotals& t, int32_t rd65810, int32_t tva_vechi) {
  totals_before_subtotal(r, m, t);
  int64_t deducted = int64_t{r.row(m, t.deductible.target).vat} - rd65810;
  // The sub-total is rewritten only when the deductible VAT less rd65810 has moved from tva_vechi,
  // its value when the screens opened. If that was 900, a typed 850 survives while the figure
  // stays 900; once it becomes 1100, 1100 is written on each call. This must precede the later
  // totals.
  if (deducted != tva_vechi) r.row(m, t.subtotal).vat = clamp32(deducted);
  totals_after_subtotal(r, m, t);
}

// Leaves the record itself untouched and reports the first row that differs, with its stored
// amounts followed by the recomputed ones.
VatTotalOff vat_total_off(const DeclarationRecord& r, unsigned m, const VatTotals& t) {
  // The totals worked out again on a copy (the sub-total, which the user
  // may type, kept as it stands) and compared row by row, in the columns
  // the row has (as clean_vat_rows leaves them).
  DeclarationRecord w = r;
  totals_before_subtotal(w, m, t);
  totals_after_subtotal(w, m, t);
  const VatReturnTable& tva = *r.edition().tva;
  for (unsigned i = 0; i < tva.count; ++i) {
    vat_amounts a = r.row(m, i), b = w.row(m, i);
    if (!tva.rows[i].base) a.base = b.base = 0;
    if (!has_vat(tva.rows[i])) a.vat = b.vat = 0;
    if (a.base != b.base || a.vat != b.vat) return {static_cast<int>(i), a, b};
  }
  return {};
}

// Tables are recognised by address, not by content, so a copy of one is not matched. The caller
// gets null for a table without totals.
const VatTotals* vat_totals_of(const VatReturnTable& tva) {
  if (&tva == &tva_2026) return &kTotals2026;
  if (&tva == &tva_aug_dec_2025) return &kTotalsAugDec2025;
  if (&tva == &tva_2024_jul_2025) return &kTotals2024Jul2025;
  return nullptr;
}

// Uses only the first record of the account and gives 0 when there is none. A quarterly period
// adds months month - 2 to month, so month must be the quarter's last. The smallest int32_t is
// kept as the mark for unusable data: a value that is not finite, or a sum too large.
int32_t debit_65810(const uint8_t* records, size_t count, uint32_t k65810, unsigned month, bool quarterly) {
  for (size_t i = 0; i < count; ++i) {
    account_balance_record a;
    // Copied into a local record because the byte buffer gives no guarantee of alignment.
    std::memcpy(&a, records + i * kAccountRecordSize, sizeof a);
    if (a.account != k65810) continue;
    double sum = 0;
    for (unsigned mm = quarterly ? month - 2 : month; mm <= month; ++mm) {
      if (!std::isfinite(a.debit[mm])) return std::numeric_limits<int32_t>::min();
      sum += a.debit[mm];
    }
    // Hundredths are rounded to whole units on the absolute value: 12360 gives 124 and -12360
    // gives -124. The largest negative result is -2147483647, so it cannot be mistaken for the
    // failure mark.
    double lei = std::floor(std::fabs(sum) * 0.01 + 0.5);
    if (lei > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum < 0 ? -lei : lei);
  }
  return 0;
}

void vat_screens(EditorState& s) {
  const unsigned m = s.month;
  const bool quarterly = s.artdl.id().vat_period == 3;
  s.RD65810 = 0;
  FileName arh = patch_name(nume_arh);
  // Without an archive, or with one whose length is not a header plus whole records, RD65810 stays
  // 0.
  if (record_file_exists(start.pathd, arh)) {
    int16_t h = Open(start.pathd, arh, kModeRead);
    int64_t length = file_length(h);
    if (length >= kArchiveHeaderSize && (length - kArchiveHeaderSize) % kAccountRecordSize == 0) {
      std::vector<uint8_t> bytes(static_cast<size_t>(length));
      read_all(h, bytes.data(), bytes.size());
      size_t count = (bytes.size() - kArchiveHeaderSize) / kAccountRecordSize;
      s.RD65810 = debit_65810(bytes.data() + kArchiveHeaderSize, count, s.k65810, m, quarterly);
      if (s.RD65810 == std::numeric_limits<int32_t>::min()) fail_fast("\nFisier %s corupt.", arh.c_str());
    }
    CLOSE(h);
  }
  const VatTotals& t = s.edition->totals;
  // Taken once, before the loop changes any row, as the reference for whether the sub-total must
  // be rewritten.
  s.tva_vechi = clamp32(int64_t{s.artdl.row(m, t.deductible.target).vat} - s.RD65810);
  VatScreens v{s, *s.artdl.edition().tva, t, m, s.artdl.edition().tva_rows};
  v.run();
}

}  // namespace editor
