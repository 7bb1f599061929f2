// The identification fields of the statements editors.
#include "statements/annual/head_editor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "statements/annual/reference_tables.h"
#include "statements/annual/statements_editor.h"
#include "statements/annual/tables.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/letters.h"

namespace annual {

using editor::ScreenImage;

namespace {

constexpr uint8_t kScreenAttr = 0x1F;  // white on blue: every template cell
constexpr uint8_t kListAttr = 0x4F;    // white on red: the lists

// Code page 852 single-line box characters.
// Why a key is refused in the identification screen.
constexpr char kNoMoreRows[] = "Lista nu mai are randuri in acea directie.";
constexpr char kPgUpHere[] = "PgUp, PgDn rasfoiesc listele de coduri; in rest PgDn trece la tabel.";
constexpr char kFieldKeys[] = "Tastati valoarea si Enter; sageti sus/jos, PgDn la tabel, Esc iese.";

constexpr char kH = '\xC4', kV = '\xB3', kTL = '\xDA', kTR = '\xBF', kBL = '\xC0', kBR = '\xD9';

// edit() compares what the readers return with these codes; apart from them it accepts just 0,
// which it takes as a typed value.
constexpr int kEsc = 79, kEnter = 13, kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81;

// The lists shown over the screen while their field is edited.
void show_counties() {
  // The list has 42 rows in two columns: line i pairs row i with row i + 21. A row starts with a
  // two-character code and its name follows from offset 2. The columns take 18 characters each,
  // with two blanks between, which gives the width 38.
  ScreenImage w;
  // The image starts as a copy of the present screen, so show() keeps what stands around the list.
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

// Shows 18 rows from pozp with no check against the table's end: edit() moves pozp only between 0
// and 18, so propr must have rows 0 to 35.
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

// Stops at the end of the table, so the last page may be short: with 615 rows, the page starting
// at 612 has three, and the lines below them keep the screen underneath.
void show_caen(uint16_t classes, uint16_t pozc) {
  ScreenImage w;
  Gettext(1, 1, 80, 25, w.cells);
  const CaenList list = caen_list(classes);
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

// These fields are read by citire_numar and converted to a number in edit(). The preparer's code
// is left out although it is made of digits: it is read and checked as text.
bool numeric(HeadField f) {
  return f == HeadField::county || f == HeadField::ownership || f == HeadField::caen || f == HeadField::sector ||
         f == HeadField::preparer_type;
}

}  // namespace

// Fills exactly `width` characters and writes no terminating NUL; a longer text is cut. With width
// 4, "A1" becomes "A1" and two blanks. `text` itself must be terminated.
void pad_copy(char* field, size_t width, const char* text) {
  size_t n = std::strlen(text);
  for (size_t i = 0; i < width; ++i) field[i] = i < n ? text[i] : ' ';
}

void upper(char* s) { upper_case(s, std::strlen(s)); }

// An empty range (n = 0) counts as blank.
bool all_blank(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (s[i] != ' ' && s[i] != '\0') return false;
  return true;
}

// Coordinates are counted from 1 and the cells from 0, hence the - 1: a `bottom` of 24 draws the
// lower edge in cells[23]. Only element 0 of a cell is written; the rest of the cell stays as the
// template has it. The loops leave out the corners, which are set last.
void draw_head_box(ScreenImage& e, int bottom) {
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

// Call it after the codes are final, since the texts are looked up from them. An unknown county
// blanks its name, while an unknown ownership or CAEN code leaves the text already in the record.
void HeadEditor::derive(unsigned year) {
  r.year = static_cast<uint16_t>(year);
  const char* county = county_row(r.county);
  if (county)
    std::memcpy(r.county_name, county + 2, 15);
  else
    std::memset(r.county_name, ' ', 15);
  if (const char* own = ownership_row(r.ownership)) {
    // One character more than the record's field, for the NUL that snprintf adds; the memcpy
    // leaves that NUL behind, so the next field is not touched.
    char t[69];
    std::snprintf(t, sizeof t, "%-68.68s", own + 3);
    std::memcpy(r.ownership_text, t, 68);
  }
  if (const char* name = caen_name(caen_classes, r.caen)) {
    char t[183];
    std::snprintf(t, sizeof t, "%-182.182s", name);
    std::memcpy(r.activity_name, t, 182);
  }
  // A type outside 1 to 5 gives 45 blanks, so no text of an earlier type remains.
  char t[46];
  std::snprintf(t, sizeof t, "%-45.45s", r.preparer_type >= 1 && r.preparer_type <= 5 ? Tipp[r.preparer_type - 1] : "");
  std::memcpy(r.preparer_text, t, 45);
}

void HeadEditor::show_values(ScreenImage& s) {
  // Drawing also changes the record: preparer_code points to the record's own characters, so once
  // the type goes from 5 to 2 the next drawing erases the code.
  if (preparer_code && r.preparer_type <= 3) std::memset(preparer_code, ' ', kPreparerFiscalCodeSize);
  char t[128];
  // `last` is included, so `places` must have last + 1 entries.
  for (int f = 0; f <= last; ++f) {
    const HeadFieldPlace& p = places[f];
    auto put = [&](const char* text, int n) { s.text(p.x, p.y, text, kScreenAttr, n); };
    switch (p.id) {
      case HeadField::fiscal_code: {
        double cf = r.fiscal_code;
        // A zero code draws nothing and leaves the place as the image had it.
        if (cf != 0) {
          std::snprintf(t, sizeof t, "%-13.0f", cf);
          put(t, 13);
        }
        break;
      }
      case HeadField::name: put(r.name, 50); break;
      case HeadField::county:
        if (const char* county = county_row(r.county)) {
          std::snprintf(t, sizeof t, "%2.2s %15.15s", county, county + 2);
          put(t, 18);
        }
        break;
      case HeadField::trade_register: put(r.trade_register, 18); break;
      case HeadField::ownership:
        if (const char* own = ownership_row(r.ownership)) put(own, 57);
        break;
      case HeadField::caen: {
        uint16_t caen = r.caen;
        // A code missing from this CAEN table shows nothing. Otherwise the name starts at x + 5,
        // after the four digits and a blank.
        if (const char* name = caen_name(caen_classes, caen)) {
          std::snprintf(t, sizeof t, "%04u", caen);
          put(t, 4);
          s.text(p.x + 5, p.y, name, kScreenAttr, 52);
        }
        break;
      }
      case HeadField::locality: put(r.locality, 30); break;
      case HeadField::street: put(r.street, 30); break;
      case HeadField::number: put(r.street_number, 7); break;
      case HeadField::sector:
        if (r.sector != 0) {
          // The remainder keeps the text to the one column the field has.
          std::snprintf(t, sizeof t, "%u", r.sector % 10u);
          put(t, 1);
        }
        break;
      case HeadField::block: put(r.block, 4); break;
      case HeadField::staircase: put(r.staircase, 2); break;
      case HeadField::apartment: put(r.apartment, 3); break;
      case HeadField::telephone: put(r.telephone, 10); break;
      case HeadField::preparer: put(r.preparer, 30); break;
      case HeadField::preparer_type:
        // The entry's first two characters are skipped because the number is printed from the
        // record. A type outside the table shows its last digit alone.
        if (r.preparer_type >= 1 && r.preparer_type <= 5)
          std::snprintf(t, sizeof t, "%u %s", r.preparer_type, Tipp[r.preparer_type - 1] + 2);
        else
          std::snprintf(t, sizeof t, "%u", r.preparer_type % 10u);
        put(t, 57);
        break;
      case HeadField::preparer_number: put(r.preparer_number, 15); break;
      case HeadField::preparer_code:
        if (preparer_code) put(preparer_code, 13);
        break;
      case HeadField::auditor: put(r.auditor, 32); break;
      case HeadField::auditor_number: put(r.auditor_number, 16); break;
      case HeadField::auditor_code: put(r.auditor_fiscal_code, static_cast<int>(auditor_code_width)); break;
      case HeadField::administrator: put(r.administrator, 30); break;
      case HeadField::image1: put(r.image1, 30); break;
      case HeadField::image2: put(r.image2, 30); break;
      case HeadField::image3: put(r.image3, 30); break;
    }
  }
}

// Handles one key or one value per call. On true the caller draws the screen again and calls once
// more, but only while NR is at most `last`: PgDn, or a value accepted in the last field, leaves
// NR at last + 1, where places[NR] does not exist.
bool HeadEditor::edit() {
  const HeadFieldPlace& p = places[NR];
  const HeadField id = p.id;
  // Fields that do not apply are set and passed over in the last direction:
  // the sector outside Bucharest, the preparer's code of types 1 to 3.
  if (id == HeadField::sector && r.county != 40) {
    r.sector = 0;
    // Moving by `sens` keeps the skip from trapping the cursor: if the sector is field 9, coming
    // from 8 goes on to 10, and coming up from 10 goes back to 8.
    NR += sens;
    return true;
  }
  if (id == HeadField::preparer_code && r.preparer_type <= 3) {
    // A head that lists this field must supply preparer_code; the nullptr of a head without one is
    // not checked here.
    std::memset(preparer_code, ' ', kPreparerFiscalCodeSize);
    NR += sens;
    return true;
  }
  const bool is_number = numeric(id);
  // The place's width covers what is shown, which for coded fields includes the name after the
  // code; the switch narrows it to the characters that may be typed.
  int width = p.width;
  switch (id) {
    case HeadField::county: case HeadField::ownership: width = 2; break;
    case HeadField::caen: width = 4; break;
    case HeadField::preparer_type: case HeadField::sector: width = 1; break;
    case HeadField::preparer_code: width = r.preparer_type == 5 ? 9 : 13; break;
    default: break;
  }
  // The lists are painted on every call, before the read, so a page changed by the previous call
  // shows up here.
  if (id == HeadField::county) show_counties();
  if (id == HeadField::ownership) show_ownership(pozp);
  if (id == HeadField::caen) show_caen(caen_classes, *pozc);
  if (id == HeadField::preparer_type) show_preparer_types();

  note.redrawn();
  gotoxy(p.x, p.y);
  // Must hold `width` characters and a NUL, so a place's width has to stay below 64; `field` below
  // has the same size.
  char typed[64] = "";
  int res = is_number ? citire_numar(static_cast<uint8_t>(width), 0, 0, typed) : cit_text(static_cast<uint8_t>(width), typed);

  // What was being typed is dropped; values accepted earlier are already in the record.
  if (res == kEsc) return false;
  if (res == kPgUp || res == kPgDn) {
    if (id == HeadField::ownership) {
      // True for PgDn on the first page and PgUp on the second. PgDn with pozp 18 compares true
      // with false and is refused.
      if ((res == kPgDn) == (pozp == 0))
        pozp = res == kPgDn ? 18 : 0;
      else
        note.refuse_later(kNoMoreRows);
      return true;
    }
    if (id == HeadField::caen) {
      size_t count = caen_list(caen_classes).count;
      // Pages move by 18, so the caller must start *pozc at a multiple of 18: from 5, the
      // subtraction would wrap to 65523. With 615 rows, 594 goes to 612, and there 612 + 18 = 630
      // is refused.
      if (res == kPgUp && *pozc != 0)
        *pozc = static_cast<uint16_t>(*pozc - 18);
      else if (res == kPgDn && *pozc + 18u < count)
        *pozc = static_cast<uint16_t>(*pozc + 18);
      else
        note.refuse_later(kNoMoreRows);
      return true;
    }
    if (res == kPgDn) {
      NR = last + 1;
      sens = 1;
    } else {
      note.refuse_later(kPgUpHere);
    }
    return true;
  }
  if (res == kUp) {
    // Field 0 is shown only, so 1 is the lowest the cursor reaches. Moving up skips the checks and
    // stores nothing.
    if (NR == 1)
      note.refuse_later(kFirstField);
    else
      --NR, sens = -1;
    return true;
  }
  // The stored value passes through the same checks as a typed one, so a required field cannot be
  // left downwards while empty: county 0 becomes "0" and is refused.
  if (res == kDown || res == kEnter) {
    // The stored value, as the field shows it, taken as if typed.
    switch (id) {
      case HeadField::county: std::snprintf(typed, sizeof typed, "%u", r.county); break;
      case HeadField::ownership: std::snprintf(typed, sizeof typed, "%u", r.ownership); break;
      case HeadField::caen: std::snprintf(typed, sizeof typed, "%u", static_cast<unsigned>(r.caen)); break;
      case HeadField::sector: std::snprintf(typed, sizeof typed, "%u", r.sector); break;
      case HeadField::preparer_type: std::snprintf(typed, sizeof typed, "%u", r.preparer_type); break;
      default: {
        // Texts are read back from the screen, not from the record, so show_values() must have
        // been drawn before edit() is called.
        ScreenImage now;
        Gettext(1, 1, 80, 25, now.cells);
        for (int i = 0; i < width; ++i) typed[i] = static_cast<char>(now.cells[p.y - 1][p.x - 1 + i][0]);
        typed[width] = '\0';
      }
    }
  } else if (res != 0) {
    note.refuse_later(kFieldKeys);
    return true;
  }

  // A typed value: checked, then stored. Texts are padded to their width;
  // `first_blank_refused` refuses one that begins with a blank,
  // `blank_rule` accepts that only when it is all blank. A refused value
  // says why on the status line and is edited again.
  long n = is_number ? std::atol(typed) : 0;
  // Filled by text_rule and copied by store, so a case has to call them in that order.
  char field[64];
  auto text_rule = [&](bool to_upper, bool first_blank_refused, bool blank_rule) -> bool {
    if (to_upper) upper(typed);
    pad_copy(field, static_cast<size_t>(width), typed);
    // With first_blank_refused, both an empty text and " Ana" fail. With blank_rule, the empty
    // text passes and " Ana" fails. With neither flag nothing is refused, which is why some cases
    // below ignore the result.
    if (field[0] == ' ') {
      if (first_blank_refused) return false;
      if (blank_rule && !all_blank(field, static_cast<size_t>(width))) return false;
    }
    return true;
  };
  // Copies w characters although text_rule pads only `width` of them, so a place's width must not
  // be less than the size stored for its field.
  auto store = [&](char* to, size_t w) { std::memcpy(to, field, w); };
  const char* why = nullptr;  // the refusal's reason
  auto required = [&](bool to_upper, char* to, size_t w, const char* label) {
    if (text_rule(to_upper, true, false))
      store(to, w);
    else
      why = label;
  };
  auto optional = [&](char* to, size_t w) {
    if (text_rule(true, false, true))
      store(to, w);
    else
      why = "Nu incepe cu spatiu: lasa campul gol sau scrie de la inceput.";
  };
  switch (id) {
    case HeadField::fiscal_code: break;
    case HeadField::name: required(false, r.name, 50, "Camp obligatoriu: Denumire."); break;
    case HeadField::county:
      // The range is tested on the long, before the cast to eight bits could fold a larger number
      // into a valid code.
      if (n >= 1 && n <= 52 && county_row(static_cast<uint8_t>(n)) != nullptr)
        r.county = static_cast<uint8_t>(n);
      else
        why = "Cod judet inexistent: alege din lista.";
      break;
    case HeadField::trade_register: {
      char out[18];
      std::string message;
      // The rule gets the county as stored at this moment; changing the county later does not
      // check the number again here.
      switch (register_rule(typed, r.county, out, message)) {
        case RegisterVerdict::accepted: std::memcpy(r.trade_register, out, 18); break;
        case RegisterVerdict::beep:
        {
          // Two digits, with a leading zero: county 5 gives J05 in the example shown to the user.
          const std::string county = std::to_string(r.county / 10 % 10) + std::to_string(r.county % 10);
          message = "Numar R.Comert eronat: scrie J" + county + "/numar/an (ex. J" + county + "/1234/2019).";
        }
          [[fallthrough]];
        // Reported here rather than through `why`, because `message` is destroyed at the end of
        // this block and a pointer to its text would not outlive it.
        case RegisterVerdict::message: eroare(message.c_str()); return true;
      }
      break;
    }
    case HeadField::ownership:
      if (n != 0 && ownership_row(static_cast<uint8_t>(n)) != nullptr)
        r.ownership = static_cast<uint8_t>(n);
      else
        why = "Cod proprietate inexistent: alege din lista.";
      break;
    case HeadField::caen:
      if (n != 0 && caen_name(caen_classes, static_cast<uint16_t>(n)) != nullptr)
        r.caen = static_cast<uint16_t>(n);
      else
        why = "Cod CAEN inexistent: alege din lista.";
      break;
    case HeadField::locality: required(true, r.locality, 30, "Camp obligatoriu: Localitate."); break;
    case HeadField::street: optional(r.street, 30); break;
    case HeadField::number: optional(r.street_number, 7); break;
    case HeadField::sector:
      if (n >= 1 && n <= 6)
        r.sector = static_cast<uint8_t>(n);
      else
        why = "Sectorul: de la 1 la 6.";
      break;
    case HeadField::block: optional(r.block, 4); break;
    case HeadField::staircase: optional(r.staircase, 2); break;
    case HeadField::apartment: optional(r.apartment, 3); break;
    case HeadField::telephone: {
      text_rule(false, false, false);
      // Trailing blanks are the padding and are left out of the check, so an empty telephone
      // passes; a blank before or between digits, as in "12 34", is refused.
      size_t len = 10;
      while (len > 0 && field[len - 1] == ' ') --len;
      bool digits = true;
      for (size_t i = 0; i < len; ++i)
        if (field[i] < '0' || field[i] > '9') digits = false;
      if (digits)
        store(r.telephone, 10);
      else
        why = "Telefon: doar cifre, fara spatii.";
      break;
    }
    case HeadField::preparer: required(true, r.preparer, 30, "Camp obligatoriu: Intocmit de persoana."); break;
    case HeadField::preparer_type:
      if (n >= 1 && n <= 5)
        r.preparer_type = static_cast<uint8_t>(n);
      else
        why = "Tip de persoana: de la 1 la 5.";
      break;
    case HeadField::preparer_number: text_rule(true, false, false); store(r.preparer_number, 15); break;
    case HeadField::preparer_code: {
      // The code is checked whole before it is stored: a refused one never
      // reaches the record.
      char out[13];
      switch (check_preparer_code(typed, out)) {
        case PreparerCodeCheck::accepted: std::memcpy(preparer_code, out, 13); break;
        // Only types 4 and 5 get this far, the others being passed over at the top, so two
        // wordings are enough.
        case PreparerCodeCheck::beep:
          why = r.preparer_type == 5 ? "Cod fiscal intocmit: codul fiscal al firmei, doar cifre."
                                     : "Cod fiscal intocmit: CNP-ul persoanei, doar cifre.";
          break;
        case PreparerCodeCheck::invalid: why = "Cod fiscal intocmit eronat (cifra de control)."; break;
      }
      break;
    }
    case HeadField::auditor:
      text_rule(false, false, false);
      // Only the first letter is raised; the rest of the name stays as typed.
      field[0] = upper_letter(field[0]);
      store(r.auditor, 32);
      break;
    case HeadField::auditor_number: text_rule(false, false, false); store(r.auditor_number, 16); break;
    case HeadField::auditor_code: text_rule(false, false, false); store(r.auditor_fiscal_code, auditor_code_width); break;
    case HeadField::administrator: required(true, r.administrator, 30, "Camp obligatoriu: Nume administrator."); break;
    case HeadField::image1: text_rule(true, false, false); store(r.image1, 30); break;
    case HeadField::image2: text_rule(true, false, false); store(r.image2, 30); break;
    case HeadField::image3: text_rule(true, false, false); store(r.image3, 30); break;
  }
  // NR and sens stay as they were, so the next call edits the same field.
  if (why) {
    eroare(why);
    return true;
  }
  // sens is set forward so that a field that does not apply is passed downwards on the next call.
  ++NR, sens = 1;
  return true;
}

}  // namespace annual
