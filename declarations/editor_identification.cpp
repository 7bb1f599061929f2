// The identification screen of the declaration data editor.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "declarations/editor.h"
#include "declarations/editor_screen.h"
#include "platform/outside.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/iban.h"
#include "toolkit/letters.h"
#include "toolkit/start_program.h"
#include "toolkit/wrap.h"
#include "toolkit/yes_no.h"

namespace editor {

namespace {

// Both texts are padded with blanks to the 24 characters of the account and bank fields. They are
// compared and copied as 24 bytes without the terminator, so a shorter text would make those calls
// read past its end.
constexpr char kNoAccount[] = "FARA CONT               ";
constexpr char kNoBank[] = "FARA BANCA              ";

// `rap`: the names of the reporting periods by their months.
constexpr char rap[7][15] = {"Fara raportare", "LUNAR", "", "TRIMESTRIAL", "", "", "SEMESTRIAL"};
// `rap_TVA`: the help box of the VAT-period field.
constexpr char rap_TVA[3][32] = {"0 = Nu este platitor de TVA    ", "1 = Platitor de TVA lunar      ",
                                 "3 = Platitor de TVA trimestrial"};

// The labels go one to a row, from row 4 to row 19, and must stay in step with the rows in
// kFields. Fields that share a row with an earlier one get their labels in draw_template.
constexpr const char* kLabels[16] = {
    "Cod fiscal......:", "Denumire sau F1 :", "Localitate......:", "Strada..........:",
    "Numar...........:", "Etaj............:", "Cod postal......:", "Judet...........:",
    "Prenume Nume....:", "Functie.........:", "Email...........:", "Contul..........:",
    "Cod CAEN........:", "Raportare TVA...:", "         REDIZEZ:", "TVA la  incasare:"};

// The fields: where they stand and how wide they are.
struct Field {
  int x, y, len;
};
// The index here is the field number kept in s.nr, and it is also the order in which the cursor
// moves. The switches in read_field, stored_text, accept and empty_message, the offsets in
// stored_text and the literal numbers in identification_screen use the same numbering, so
// inserting a field means renumbering them all.
constexpr Field kFields[22] = {
    {20, 4, 13}, {20, 5, 38}, {20, 6, 20}, {20, 7, 24}, {20, 8, 5},  {40, 8, 5},  {54, 8, 5},  {20, 9, 5},
    {40, 9, 5},  {54, 9, 1},  {20, 10, 6}, {40, 10, 20}, {20, 11, 15}, {20, 12, 30}, {20, 13, 30}, {20, 14, 50},
    {20, 15, 24}, {54, 15, 24}, {20, 16, 4}, {20, 17, 1}, {20, 18, 1}, {20, 19, 1}};

constexpr int kEsc = 79, kEnter = 13, kUp = 72, kDown = 80, kF1 = 59, kHome = 71, kPgUp = 73, kPgDn = 81;

// Why a key is refused: the keys a field takes, by field; Home with
// nothing on the clipboard.
constexpr char kFieldKeys[] = "Tasta fara efect: Sus/Jos/Enter muta campul, Esc incheie ecranul.";
constexpr char kNameKeys[] = "Tasta fara efect: F1 pagina fiscala, Home din clipboard, Sus/Jos/Enter, Esc.";
constexpr char kCaenKeys[] = "Tasta fara efect: PgUp/PgDn lista CAEN, Sus/Jos/Enter, Esc.";
constexpr char kEmptyClipboard[] = "Clipboard-ul este gol: Home nu are ce pune in Denumire.";

const char* field_keys(int nr) { return nr == 1 ? kNameKeys : nr == 18 ? kCaenKeys : kFieldKeys; }

// Fills exactly `width` characters and writes no terminator: a longer text is cut, a shorter one
// gets blanks. "12" in a field of 5 becomes "12" and three blanks.
void pad(const char* text, char* field, size_t width) {
  size_t n = std::strlen(text);
  for (size_t i = 0; i < width; ++i) field[i] = i < n ? text[i] : ' ';
}

// An empty text counts as blank too, because its terminator is below ' '. Without the cast,
// letters above 127 would be negative where char is signed and would pass for blanks.
bool blank_first(const char* text) { return static_cast<unsigned char>(text[0]) <= ' '; }

// `e1` with the period of the run.
void draw_template(ScreenImage& e1, unsigned month, unsigned year) {
  e1.clear(kTemplateAttr);
  e1.text(21, 2, "DATE DE IDENTIFICARE A PLATITORULUI", kTemplateAttr);
  char period[16];
  std::snprintf(period, sizeof period, "%02u/%04u", month, year);
  e1.text(71, 2, period, kTemplateAttr, 7);
  for (int i = 0; i < 16; ++i) e1.text(3, 4 + i, kLabels[i], kTemplateAttr);
  e1.text(35, 8, "Bloc:", kTemplateAttr);
  e1.text(48, 8, "Scara:", kTemplateAttr);
  e1.text(29, 9, "Apartament:", kTemplateAttr);
  e1.text(47, 9, "Sector:", kTemplateAttr);
  e1.text(32, 10, "Telefon:", kTemplateAttr);
  e1.text(48, 15, "Banca:", kTemplateAttr);
}

// `reafis_ID`: the record over the template, shown whole.
void reafis_ID(EditorState& s) {
  declaration_identification& id = s.artdl.id();
  // Drawing also changes the record: while the account is the no-account text, the bank is set
  // back on each pass, so a bank name typed in field 17 does not last without an account.
  if (std::memcmp(id.iban, kNoAccount, 24) == 0) std::memcpy(id.bank, kNoBank, 24);
  ScreenImage e1;
  draw_template(e1, s.month, start.IANUL);
  // The text fields of the record carry no terminator, so the width n is what stops the drawing at
  // the end of a field.
  auto put = [&](int f, const char* text, int n) { e1.text(kFields[f].x, kFields[f].y, text, kTemplateAttr, n); };
  char num[16];
  put(0, id.fiscal_code, 13);
  put(1, id.name, 38);
  put(2, id.locality, 20);
  put(3, id.street, 24);
  put(4, id.street_number, 5);
  put(5, id.block, 5);
  put(6, id.staircase, 5);
  put(7, id.floor, 5);
  put(8, id.apartment, 5);
  std::snprintf(num, sizeof num, "%u", id.sector);
  put(9, num, 1);
  std::snprintf(num, sizeof num, "%06lu", static_cast<unsigned long>(id.postal_code));
  put(10, num, 6);
  put(11, id.telephone, 20);
  put(12, id.county, 15);
  put(13, id.manager, 30);
  put(14, id.manager_function, 30);
  put(15, id.email, 50);
  put(16, id.iban, 24);
  put(17, id.bank, 24);
  std::snprintf(num, sizeof num, "%04u", id.caen);
  put(18, num, 4);
  if (const CaenClass* c = find_caen(*s.edition, id.caen)) e1.text(26, 16, c->name, kTemplateAttr, 55);
  std::snprintf(num, sizeof num, "%u", id.vat_period);
  put(19, num, 1);
  // The test keeps the index inside the seven entries of rap. The REDIZEZ period below needs no
  // such test, since `& 3u` leaves 0 to 3.
  if (id.vat_period < 7) e1.text(22, 17, rap[id.vat_period], kTemplateAttr);
  // The byte `periods` holds two values: the low two bits are the REDIZEZ period, and the bit of
  // value 4 is the D/N answer of field 21. A value of 5 shows as period 1 and "D".
  std::snprintf(num, sizeof num, "%u", id.periods & 3u);
  put(20, num, 1);
  e1.text(22, 18, rap[id.periods & 3u], kTemplateAttr);
  put(21, id.periods & 4 ? "D" : "N", 1);
  e1.show();
}

// `afis_CAEN`: twelve classes from `pozk`, two lines each.
void afis_CAEN(const EditorState& s) {
  ScreenImage w;
  // The screen is read back first so that the columns left of 26 still show the record when the
  // whole image is drawn again; the rest is then blanked for the list.
  Gettext(1, 1, 80, 25, w.cells);
  for (int y = 1; y <= 24; ++y)
    for (int x = 26; x <= 80; ++x) w.cells[y - 1][x - 1][0] = ' ', w.cells[y - 1][x - 1][1] = 0x07;
  // Each class: the code and its name broken between words, 50 columns a
  // line, the lines after the first over a rule from the sixth column; a
  // class of one line gets a rule of its own while the page has room.
  const unsigned count = std::min<unsigned>(12, static_cast<unsigned>(s.edition->caen->count - s.pozk));
  std::vector<std::string_view> lines[12];
  // Rows left over once the names are placed. Twelve classes of which three take two lines use 15
  // rows, so spare is 9 and each of the nine one-line classes gets its rule, filling all 24 rows.
  // With longer names spare may fall below zero, and the tests on y then cut the list at row 24.
  int spare = 24;
  for (unsigned i = 0; i < count; ++i) {
    lines[i] = wrap_caption(s.edition->caen->rows[s.pozk + i].name, 50);
    // An empty name still takes a row, and the drawing below reads lines[i][0] without checking.
    if (lines[i].empty()) lines[i].push_back({});
    spare -= static_cast<int>(lines[i].size());
  }
  char rule[56];
  std::memset(rule, '-', 55);
  rule[55] = '\0';
  int y = 1;
  for (unsigned i = 0; i < count && y <= 24; ++i) {
    char line[64];
    // The wrapped pieces are views with no terminator of their own, so the precision passes their
    // length. Four digits, a blank and 50 characters make the 55 columns of the list.
    std::snprintf(line, sizeof line, "%04u %-50.*s", s.edition->caen->rows[s.pozk + i].code,
                  static_cast<int>(lines[i][0].size()), lines[i][0].data());
    w.text(26, y++, line, kCurrentAttr, 55);
    for (size_t j = 1; j < lines[i].size() && y <= 24; ++j, ++y) {
      w.text(26, y, rule, kCurrentAttr);
      w.text(31, y, lines[i][j].data(), kCurrentAttr, static_cast<int>(lines[i][j].size()));
    }
    if (lines[i].size() == 1 && spare > 0 && y <= 24) {
      w.text(26, y++, rule, kCurrentAttr);
      --spare;
    }
  }
  w.show();
}

// `mfinante`: the tax authority's page of the record's fiscal code.
void mfinante(EditorState& s) {
  std::string url = fiscal_code_page(s.artdl.id().fiscal_code);
  // fiscal_code_page gives an empty string when the digits make a number under 100 or above 1e10;
  // F1 then does nothing.
  if (url.empty()) return;
  // 0xFF means the program has not been looked for yet. The answer is kept in the state as 1 or 0,
  // so later uses of F1 skip the search.
  if (s.mask_explorer == 0xFF) s.mask_explorer = plat::outside_program_found("Iexplore") ? 1 : 0;
  if (!s.mask_explorer) {
    eroare(("Internet Explorer absent. " + missing_outside("Iexplore")).c_str());
    return;
  }
  sh("Iexplore", url);
}

// Reads field nr at its place: the key code, the text in `out`.
int read_field(EditorState& s, char* out) {
  const Field& f = kFields[s.nr];
  gotoxy(f.x, f.y);
  switch (s.nr) {
    case 9:
      return citire_numar(1, 0, 0, out);
    case 10:
      return citire_numar(6, 0, 0, out);
    case 18:
      return citire_numar(4, 0, 0, out);
    case 19:
    case 20:
      return citire_numar(1, 0, 0, out);
    case 21: {
      // VAT on collection, D or N.
      char answer = 0;
      const int key = read_d_n_field(answer);
      // The answer is copied out only when the key is 0, that is, when D or N was given; for other
      // keys the caller's text stays empty.
      if (key == 0) {
        out[0] = answer;
        out[1] = '\0';
      }
      return key;
    }
    case 16:
      return cit_text(static_cast<uint8_t>(f.len), out, kIbanField);
    default:
      return cit_text(static_cast<uint8_t>(f.len), out);
  }
}

// The stored value of field nr as the text its acceptance reads.
void stored_text(const EditorState& s, char* out) {
  const declaration_identification& id = s.artdl.id();
  const Field& f = kFields[s.nr];
  // Byte offsets of the fields inside declaration_identification, in the order of kFields. The
  // default branch copies f.len bytes from there, so a change in the record's layout must be
  // repeated here; the compiler will not notice a mismatch. The longest field, 50 characters,
  // needs 51 bytes in `out`.
  static const size_t kOffsets[22] = {0, 13, 66, 86, 110, 115, 120, 125, 134, 139, 130, 200, 51, 140, 170, 278, 254, 230, 330, 328, 329, 329};
  switch (s.nr) {
    case 9: std::snprintf(out, 16, "%u", id.sector); return;
    case 10: std::snprintf(out, 16, "%06lu", static_cast<unsigned long>(id.postal_code)); return;
    case 18: std::snprintf(out, 16, "%04u", id.caen); return;
    case 19: std::snprintf(out, 16, "%u", id.vat_period); return;
    case 20: std::snprintf(out, 16, "%u", id.periods & 3u); return;
    case 21: std::snprintf(out, 16, "%s", id.periods & 4 ? "D" : "N"); return;
    default:
      std::memcpy(out, reinterpret_cast<const char*>(&id) + kOffsets[s.nr], static_cast<size_t>(f.len));
      out[f.len] = '\0';
  }
}

// A refused value: the reason on the status line; false.
bool refuse(const char* why) {
  eroare(why);
  return false;
}

// The message of a required field left empty, by field: its label.
const char* empty_message(int nr) {
  switch (nr) {
    case 1: return "Camp obligatoriu: Denumire.";
    case 2: return "Camp obligatoriu: Localitate.";
    case 12: return "Camp obligatoriu: Judet.";
    case 13: return "Camp obligatoriu: prenumele, apoi numele patronului.";
    case 14: return "Camp obligatoriu: Functie.";
    case 17: return "Camp obligatoriu: Banca.";
    default: return "Camp obligatoriu: Cod CAEN.";
  }
}

// The acceptance of field nr: true stores the value; false leaves the
// stored one, the reason on the status line.
// `typed`: false where the field was left with Enter on nothing typed, its
// stored text to be kept as it stands (never recased).
bool accept(EditorState& s, char* text, bool typed) {
  declaration_identification& id = s.artdl.id();
  const Field& f = kFields[s.nr];
  // Stores a text padded to the field's width. Only the first character decides whether a required
  // field is empty, so a text that starts with a blank is refused even if letters follow.
  auto text_field = [&](char* field, size_t width, bool required) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s", text);
    if (required && blank_first(buf)) return refuse(empty_message(s.nr));
    pad(buf, field, width);
    return true;
  };
  // Base 10 is given explicitly because stored_text writes leading zeros: "0111" must read as 111,
  // not as octal. A text without digits gives 0.
  long number = std::strtol(text, nullptr, 10);
  switch (s.nr) {
    case 0:
      // accept_fiscal_code writes the field itself when the code is good; otherwise `||` goes on
      // to refuse, which shows the message and returns false.
      return accept_fiscal_code(text, id.fiscal_code) || refuse("Cod fiscal eronat.");
    case 1:
      return text_field(id.name, 38, true);
    case 2:
      return text_field(id.locality, 20, true);
    case 3:
      return text_field(id.street, 24, false);
    case 4:
      return text_field(id.street_number, 5, false);
    case 5:
      return text_field(id.block, 5, false);
    case 6:
      return text_field(id.staircase, 5, false);
    case 7:
      return text_field(id.floor, 5, false);
    case 8:
      return text_field(id.apartment, 5, false);
    case 9:
      id.sector = static_cast<uint8_t>(number);
      return true;
    case 10:
      if (!caut_codp(static_cast<uint32_t>(number))) return refuse("Cod postal inexistent.");
      id.postal_code = static_cast<uint32_t>(number);
      return true;
    case 11:
      return text_field(id.telephone, 20, false);
    case 12:
      return text_field(id.county, 15, true);
    case 13:
      if (blank_first(text)) return refuse(empty_message(s.nr));
      // With nothing typed the stored name is left untouched, so capitals already in the record
      // are not changed by passing over the field.
      if (typed) manager_case(text, id.manager);
      return true;
    case 14:
      if (blank_first(text)) return refuse(empty_message(s.nr));
      if (typed) text[0] = upper_letter(text[0]);
      return text_field(id.manager_function, 30, true);
    case 15: {
      size_t n = std::strlen(text);
      while (n > 0 && text[n - 1] == ' ') --n;
      // Trailing blanks are not counted in n, so an address of blanks alone counts as empty and is
      // accepted, while one with a blank before its text is refused.
      if (n > 0 && text[0] == ' ') return refuse("Email eronat.");
      return text_field(id.email, 50, false);
    }
    case 16: {
      char iban[25];
      pad(text, iban, 24);
      iban[24] = '\0';
      // Capitals come before both the comparison and the check, so an account or the no-account
      // text may be typed in small letters.
      upper_case(iban, 24);
      // No account: nothing typed, or the no-account text as stored.
      if (iban[0] == ' ' || std::memcmp(iban, kNoAccount, 24) == 0) {
        std::memcpy(id.iban, kNoAccount, 24);
        return true;
      }
      if (ver_IBAN(iban) != 0) return refuse(iban_refusal(iban));
      std::memcpy(id.iban, iban, 24);
      // The bank is looked up again whenever the account is accepted, also by Enter on the stored
      // one, so a name found there replaces one typed by hand in field 17.
      bank_name(iban, id.bank);
      return true;
    }
    case 17:
      if (blank_first(text)) return refuse(empty_message(s.nr));
      text[0] = upper_letter(text[0]);
      return text_field(id.bank, 24, true);
    case 18:
      if (number == 0) return refuse(empty_message(s.nr));
      if (!find_caen(*s.edition, static_cast<uint16_t>(number))) return refuse("Cod CAEN inexistent.");
      id.caen = static_cast<uint16_t>(number);
      return true;
    case 19:
      if (number != 0 && number != 1 && number != 3) return refuse("Raportare TVA: 0, 1 sau 3.");
      id.vat_period = static_cast<uint8_t>(number);
      return true;
    case 20:
      if (number != 0 && number != 1 && number != 3) return refuse("REDIZEZ: 0, 1 sau 3.");
      // Only the low two bits are replaced. With periods 5 and 3 typed, 5 & ~3 is 4, and 4 | 3
      // gives 7: the D answer stays.
      id.periods = static_cast<uint8_t>((id.periods & ~3u) | static_cast<unsigned>(number));
      return true;
    case 21:
      // "D" or "N", as read_field takes it or stored_text gives it.
      id.periods = static_cast<uint8_t>(text[0] == 'D' ? id.periods | 4u : id.periods & ~4u);
      return true;
  }
  (void)f;
  return false;
}

}  // namespace

// Takes up to 13 characters, digits alone or digits right after "RO" in either case. Blanks at the
// end are dropped, but one inside, as in "RO 123", is refused. `out` receives the padded text,
// prefix included, and is written only after val_CF returns 0, so a refused code leaves the record
// as it was.
bool accept_fiscal_code(const char* typed, char out[13]) {
  char t[14];
  pad(typed, t, 13);
  t[13] = '\0';
  upper_case(t, 13);
  const char* digits = t;
  if (!std::isdigit(static_cast<unsigned char>(t[0]))) {
    if (t[0] != 'R' || t[1] != 'O') return false;
    digits = t + 2;
  }
  size_t n = std::strlen(digits);
  while (n > 0 && digits[n - 1] == ' ') --n;
  if (n == 0) return false;
  // A double holds whole numbers of 13 digits exactly, so no digit is lost before the check.
  double v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(digits[i]))) return false;
    v = 10 * v + (digits[i] - '0');
  }
  if (val_CF(v) != 0) return false;
  std::memcpy(out, t, 13);
  return true;
}

void manager_case(const char* typed, char out[30]) {
  pad(typed, out, 30);
  capitalise_words(out, 30);
}

// Brings the dependent fields into line before each drawing. The first letter of the fiscal code
// decides the VAT period: with "RO" a typed 0 turns into 1, and without it a typed 1 or 3 goes
// back to 0. A blank account becomes the no-account text here, which reafis_ID then relies on to
// set the bank.
void apply_pass_rules(declaration_identification& id) {
  if (id.fiscal_code[0] == 'R') {
    if (id.vat_period == 0) id.vat_period = 1;
  } else {
    id.vat_period = 0;
  }
  if (static_cast<unsigned char>(id.iban[0]) <= ' ') std::memcpy(id.iban, kNoAccount, 24);
}

// Runs the fields as a loop over s.nr: rules, drawing, reading, acceptance. A refused value leaves
// s.nr alone, so the same field is read again with its stored value intact. Esc and passing the
// last field both leave through save_record.
void identification_screen(EditorState& s) {
  s.nr = 0;
  s.sens = 1;
  declaration_identification& id = s.artdl.id();
  RefusalNote note;
  for (;;) {
    apply_pass_rules(id);
    reafis_ID(s);
    // Tested after the rules and the drawing, so the last accepted value is put in line and shown
    // before the record is saved.
    if (s.nr > 21) break;
    if (s.nr == 21 && id.vat_period == 0) {
      // VAT on collection applies only to a VAT payer.
      id.periods = static_cast<uint8_t>(id.periods & ~4u);
      // Accepting field 20 leads here with s.sens at 1, so s.nr becomes 22 and the next pass ends
      // the screen.
      s.nr += s.sens;
      continue;
    }
    // The list and the box below are laid over the finished drawing; the next pass of reafis_ID
    // redraws the whole screen and so removes them.
    if (s.nr == 18) afis_CAEN(s);
    if (s.nr == 19) {
      ScreenImage box;
      Gettext(1, 1, 80, 25, box.cells);
      for (int i = 0; i < 3; ++i) box.text(50, 1 + i, rap_TVA[i], kCurrentAttr, 31);
      box.show();
    }
    gotoxy(kFields[s.nr].x, kFields[s.nr].y);
    note.show();
    char text[64] = "";
    int key = read_field(s, text);
    if (key == kEsc) break;
    if (key == kUp) {
      if (s.nr == 0) {
        note.refuse(kFirstField);
      } else {
        --s.nr;
        s.sens = -1;
      }
      continue;
    }
    if (s.nr == 1 && key == kF1) {
      mfinante(s);
      continue;
    }
    if (s.nr == 1 && key == kHome) {
      // The clipboard's text, accepted as typed.
      uclip();
      if (clip[0] == '\0') {
        if (!clip_refused()) note.refuse(kEmptyClipboard);
        continue;
      }
      // The cut at 38 characters is the width of the name field. Setting key to 0 sends the text
      // down the same path as a typed one.
      std::snprintf(text, 39, "%.38s", clip);
      key = 0;
    }
    if (s.nr == 18 && (key == kPgUp || key == kPgDn)) {
      // Moves by twelve classes and stays put at the ends. With 30 classes the list starts at 0,
      // 12 or 24, since 36 would be past the last.
      s.pozk = next_CAEN(s.pozk, key, s.edition->caen->count);
      continue;
    }
    const bool typed = key == 0;
    if (key == kEnter || key == kDown) {
      // Enter or Down on nothing typed sends the stored value through accept again, so an empty
      // required field cannot be passed going forward. Up skips this check.
      stored_text(s, text);
    } else if (key != 0) {
      note.refuse(field_keys(s.nr));
      continue;
    }
    if (accept(s, text, typed)) {
      ++s.nr;
      s.sens = 1;
    }
  }
  save_record(s);
}

}  // namespace editor
