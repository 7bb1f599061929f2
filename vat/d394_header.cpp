// The D394 header file and its form.
#include "vat/d394_header.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/letters.h"
#include "toolkit/wrap.h"
#include "treasury/screen_image.h"
#include "vat/fiscal_checks.h"
#include "vat/frame.h"

namespace vat {

namespace {

constexpr int kFirstYear = 2016, kFirstMonth = 7;  // no header file is older
constexpr double kPersonalFrom = 1e11;             // codes from here are personal codes

// Takes the array by reference so that its width N comes from the type; a pointer would not
// compile. The whole width is filled and no terminator is written, so readers of these fields must
// go by their width.
template <size_t N>
void blank(char (&field)[N]) {
  std::memset(field, ' ', N);
}

// A zero byte counts as blank as well, so a field of zeros is as empty as one of spaces; a length
// of 0 gives true.
bool is_blank(const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (text[i] != ' ' && text[i] != '\0') return false;
  return true;
}

FileName header_name(const char* unit, int year, int month) {
  return patch_name(nume_394_nou, {.unit = unit, .year = year, .month = month});
}

}  // namespace

d394_header_record new_header() {
  d394_header_record h;
  // Zeroing comes first: it gives both codes their 0 and clears the 1320 unused bytes, which go to
  // disk with the rest of the record. The texts are then set to blanks over the zeros.
  std::memset(&h, 0, sizeof h);
  blank(h.rep_name);
  blank(h.rep_function);
  blank(h.rep_address);
  blank(h.rep_telephone);
  blank(h.rep_email);
  blank(h.preparer_name);
  blank(h.preparer_quality);
  return h;
}

d394_header_record header_defaults(const char* folder, const char* unit, int year, int month) {
  d394_header_record h = new_header();
  // Walks back a month at a time, starting with the month asked for. A date before July 2016 never
  // enters the loop and gets the new record.
  for (; year > kFirstYear || (year == kFirstYear && month >= kFirstMonth);) {
    FileName name = header_name(unit, year, month);
    if (record_file_exists(folder, name)) {
      int16_t f = Open(folder, name, kModeRead);
      // A file of another length is passed over and the search goes on to older months. Since h is
      // read only when the length fits, it is still the new record if no file does.
      bool fits = file_length(f) == RCS_394_nou;
      if (fits) READ(f, &h, RCS_394_nou);
      CLOSE(f);
      if (fits) return h;
    }
    // From month 1 of 2017 the step gives month 0, which becomes month 12 of 2016.
    if (--month == 0) month = 12, --year;
  }
  return h;
}

std::string normalise_text(const char* typed, size_t n) {
  std::string out;
  for (size_t i = 0; i < n && typed[i]; ++i) {
    char c = typed[i];
    // The test for an empty result drops leading blanks, the test of its last character drops
    // repeats.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  // Characters are only ever left out, so the result is at most n long and this only pads. With n
  // = 10, two blanks, "Ion", three blanks and "Po" become "Ion Po" and four blanks.
  out.resize(n, ' ');
  return out;
}

namespace {

using treasury::FormImage;

// The labels of rows 12-16 and 18-20, by whom they name.
const char* const kRepLabels[2][5] = {
    {"Nume     imputernicit..", "Functie  imputernicit..", "Adresa   imputernicit..", "Telefon  imputernicit..",
     "Email    imputernicit.."},
    {"Denumire reprezentant..", "Functie  reprezentant..", "Adresa   reprezentant..", "Telefon  reprezentant..",
     "Email    reprezentant.."},
};
const char* const kPreparerLabels[2][3] = {
    {"CNP      intocmit......", "Nume     intocmit......", "Functie  intocmit......"},
    {"CUI      intocmit......", "Denumire intocmit......", "Calitate intocmit......"},
};

// Code 0 does not count as a firm, so a form without a preparer shows the labels of a person.
// Exactly 1e11 is already a personal code.
bool preparer_is_firm(double code) { return code != 0 && code < kPersonalFrom; }

// A zero code becomes an empty text, which code_of reads back as 0, so a kept code survives the
// round trip through text.
void code_text(double code, char* out, size_t room) {
  if (code == 0)
    out[0] = '\0';
  else
    std::snprintf(out, room, "%.0f", code);
}

// The form's fields: row, width, and where the record keeps them.
struct Field {
  int row;
  uint8_t width;
  bool code;      // a number field
  bool required;  // an empty text, or a code 0, is refused
};
// The index is the field number that text_of, label_of, store_code and store_text share: 0 and 6
// are the codes, the others texts. Each text width must equal the size of its array in the record,
// because store_text copies that many bytes. Row 17 is skipped, being a rule of the frame.
constexpr Field kFields[9] = {
    {11, 10, true, false}, {12, 38, false, true},  {13, 20, false, false},
    {14, 50, false, true}, {15, 10, false, false}, {16, 40, false, false},
    {18, 13, true, true},  {19, 38, false, true},  {20, 20, false, true},
};
constexpr int kValueX = 26;

// The label of a field as the form shows it now (its runs of blanks as one
// blank, its dots dropped).
std::string label_of(const d394_header_record& h, int field) {
  // Fields 1 to 5 take labels 0 to 4 and fields 6 to 8 labels 0 to 2; the codes now in the record
  // choose the set.
  const char* label = field == 0   ? "CUI reprezentant"
                      : field <= 5 ? kRepLabels[double{h.rep_code} != 0][field - 1]
                                   : kPreparerLabels[preparer_is_firm(h.preparer_code)][field - 6];
  std::string out;
  for (const char* p = label; *p && *p != '.'; ++p)
    if (*p != ' ' || (!out.empty() && out.back() != ' ')) out += *p;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A required field left empty: the refusal names it on the status line.
void refuse_empty(const d394_header_record& h, int field) {
  eroare(("Camp obligatoriu: " + label_of(h, field) + ".").c_str());
}

// Gives nullptr for the code fields 0 and 6, which draw_header_form relies on to skip them. The
// texts it points to have no terminator.
char* text_of(d394_header_record& h, int field) {
  switch (field) {
    case 1: return h.rep_name;
    case 2: return h.rep_function;
    case 3: return h.rep_address;
    case 4: return h.rep_telephone;
    case 5: return h.rep_email;
    case 7: return h.preparer_name;
    case 8: return h.preparer_quality;
  }
  return nullptr;
}

}  // namespace

void draw_header_form(const HeaderFormUnit& unit, const d394_header_record& h, uint8_t cells[25][80][2]) {
  FormImage f;
  f.rule(1, treasury::kTopLeft, treasury::kTopRight);
  for (int y : {10, 17, 21}) f.rule(y, treasury::kTeeLeft, treasury::kTeeRight);
  f.rule(25, treasury::kBottomLeft, treasury::kBottomRight);
  for (int y = 2; y <= 24; ++y)
    if (y != 10 && y != 17 && y != 21) f.cells[y - 1][0][0] = f.cells[y - 1][79][0] = treasury::kVertical;
  const declaration_identification& id = *unit.id;
  f.put(2, 2, "CUI      firma:");
  f.put(17, 2, id.fiscal_code, sizeof id.fiscal_code);
  f.put(2, 3, "Denumire firma:");
  f.put(17, 3, id.name, sizeof id.name);
  char buf[96];
  f.put(2, 4, "CAEN..........:");
  std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(id.caen));
  f.put(17, 4, buf);
  f.put(2, 5, "Tip declaratie:");
  f.put(17, 5, id.vat_period == 1 ? "LUNARA      " : id.vat_period == 3 ? "TRIMESTRIALA" : "            ");
  // The address over two rows, broken between its parts, so that its end
  // (the county and the postal code) shows; the telephone and the e-mail
  // share the row below.
  f.put(2, 6, "Sediul social :");
  // Text starting in column 17 and 63 wide ends in column 79, just short of the frame in column
  // 80. Pieces after the second are not drawn.
  std::vector<std::string_view> address = wrap_caption(unit.address, 63);
  for (size_t i = 0; i < address.size() && i < 2; ++i)
    f.put(17, 6 + static_cast<int>(i), address[i].data(), address[i].size());
  f.put(2, 8, "Telefon.......:");
  f.put(17, 8, id.telephone, 10);
  f.put(29, 8, "Email:");
  f.put(36, 8, id.email, 40);
  f.put(2, 9, "Sistem de TVA :");
  f.put(17, 9, applies_vat_on_collection(id) ? "TVA la incasare" : "NORMAL         ");
  f.put(2, 11, "CUI reprezentant fiscal:          (sau imputernicit)  Se pune zero daca e CNP");
  double rep = h.rep_code, preparer = h.preparer_code;
  for (int i = 0; i < 5; ++i) {
    f.put(2, 12 + i, kRepLabels[rep != 0][i]);
    f.put(25, 12 + i, ":");
  }
  for (int i = 0; i < 3; ++i) {
    f.put(2, 18 + i, kPreparerLabels[preparer_is_firm(preparer)][i]);
    f.put(25, 18 + i, ":");
  }
  code_text(rep, buf, sizeof buf);
  f.put(kValueX, 11, buf);
  code_text(preparer, buf, sizeof buf);
  f.put(kValueX, 18, buf);
  // text_of wants a record it may change, and h is const, hence the copy.
  d394_header_record copy = h;
  for (int field = 0; field < 9; ++field)
    if (const char* t = text_of(copy, field)) f.put(kValueX, kFields[field].row, t, kFields[field].width);
  std::memcpy(cells, f.cells, sizeof f.cells);
}

namespace {

constexpr int kAccepted = 0, kEmpty = 13, kEsc = 79, kUp = 72, kDown = 80;

// Why the form refuses a key that is no command of a field.
constexpr char kFormKeys[] = "Tasta fara rol aici: Enter, sus/jos sau Esc (salveaza si continua).";

// A code typed or kept: the whole number read from the start of the text.
double code_of(const char* text) {
  // Infinity, NaN, negative numbers and text without a number all become 0, and a fraction is cut:
  // "12.9" gives 12.
  double v = std::strtod(text, nullptr);
  return std::isfinite(v) && v > 0 ? std::floor(v) : 0;
}

// Checks and stores a code; false (after the message) when refused.
bool store_code(d394_header_record& h, int field, double code, double own) {
  // The representative's code may be 0, stored without a check. In both code fields the record
  // changes only after every check has passed, so a refusal leaves the old code.
  if (field == 0) {
    if (code != 0) {
      if (val_CUI(code) != 0) return eroare("CUI eronat !"), false;
      if (code == own) return eroare("Firma nu se poate autoreprezenta !"), false;
    }
    h.rep_code = code;
    return true;
  }
  if (code == 0) return refuse_empty(h, field), false;
  // The size of the code picks the check: below 1e11 it must pass as a fiscal code and differ from
  // the unit's own, from 1e11 up it must pass as a personal code.
  if (code < kPersonalFrom) {
    if (val_CUI(code) != 0) return eroare("CUI eronat !"), false;
    if (code == own) return eroare("Firma nu se poate autointocmi !"), false;
  } else if (val_CNP(code) != 0) {
    return eroare("CNP eronat !"), false;
  }
  h.preparer_code = code;
  return true;
}

bool store_text(d394_header_record& h, int field, const char* typed) {
  const Field& f = kFields[field];
  std::string t = normalise_text(typed, f.width);
  if (f.required && is_blank(t.data(), t.size())) return refuse_empty(h, field), false;
  double rep = h.rep_code, preparer = h.preparer_code;
  // The letter case follows the code already stored: a person's name gets capitalised words, a
  // preparer firm's name goes to upper case. Changing the code later does not touch a name already
  // stored; the name changes only when its own field is stored again.
  if ((field == 1 && rep == 0) || (field == 7 && preparer >= kPersonalFrom)) capitalise_words(t.data(), t.size());
  if (field == 7 && preparer < kPersonalFrom)
    upper_case(t);
  // Telephone and e-mail (fields 4 and 5) are left out and keep their letters as typed.
  if (field == 1 || field == 2 || field == 3 || field == 7 || field == 8)
    t[0] = upper_letter(t[0]);
  std::memcpy(text_of(h, field), t.data(), f.width);
  return true;
}

void run_form(const HeaderFormUnit& unit, d394_header_record& h) {
  static uint8_t cells[25][80][2];
  RefusalNote note;
  int field = 0;
  for (;;) {
    // Redrawn on every pass, because a stored code can change the labels of the fields below it.
    draw_header_form(unit, h, cells);
    puttext(1, 1, 80, 25, cells);
    // Shown after the repaint, which covers all 25 rows.
    note.show();
    const Field& f = kFields[field];
    gotoxy(kValueX, f.row);
    char typed[64] = "";
    int k = f.code ? citire_numar(f.width, 0, 0, typed) : cit_text(f.width, typed);
    // What is being typed in the current field is dropped; fields accepted earlier are already in
    // h.
    if (k == kEsc) return;
    // Moving up neither checks nor stores the current field.
    if (k == kUp) {
      if (field == 0)
        note.refuse(kFirstField);
      else
        --field;
      continue;
    }
    // Enter on an empty field and the down arrow load the kept value and send it through the same
    // checks as a typed one, so a required field that is still blank cannot be passed this way.
    if (k == kEmpty || k == kDown) {
      if (f.code) {
        double kept = field == 0 ? double{h.rep_code} : double{h.preparer_code};
        code_text(kept, typed, sizeof typed);
      }
      else {
        std::memcpy(typed, text_of(h, field), f.width);
        // The record's text fills its width without a terminator, and normalise_text may stop at
        // one. The widest field is 50, so it fits in the 64 bytes.
        typed[f.width] = '\0';
      }
    } else if (k != kAccepted) {
      note.refuse(kFormKeys);
      continue;
    }
    bool ok = f.code ? store_code(h, field, code_of(typed), unit.own_code) : store_text(h, field, typed);
    // A refused value keeps the cursor on its field. After the last field the form starts again at
    // the first, so Esc is the only way out.
    if (ok) field = field == 8 ? 0 : field + 1;
  }
}

}  // namespace

d394_header_record edit_header(const HeaderFormUnit& unit) {
  FileName name = patch_name(nume_394_nou);
  if (!record_file_exists(start.pathd, name)) {
    char question[96];
    std::snprintf(question, sizeof question, "\nFisierul %s este absent. Se creeaza (Da,Nu):", name.c_str());
    if (!ask_da_nu(question)) plat::exit_program(0);
    d394_header_record defaults = header_defaults(start.pathd, start.unit_code, start.IANUL, start.ILUNA);
    // Written before the form opens, so that the checked open below finds a file of the right
    // length.
    write_file_whole(start.pathd, name, &defaults, sizeof defaults);
  }
  // A file of another length is refused and kept for whoever looks at it.
  CheckedFile f = open_checked_records(start.pathd, name, RCS_394_nou, 0, true);
  d394_header_record h;
  READ(f.handle, &h, RCS_394_nou);
  // Closed before the form runs, so the file is not held open during editing; the record is then
  // written back whole, changed or not.
  CLOSE(f.handle);
  run_form(unit, h);
  write_file_whole(start.pathd, name, &h, sizeof h);
  clrscr();
  return h;
}

}  // namespace vat
