// The D205 editor: start-up, menu, the add, modify and deletion screens,
// the flush, the declaration (SD) and the import (IM).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <strings.h>

#include "declarations/d205_program.h"
#include "declarations/editor_screen.h"
#include "declarations/hub_options.h"
#include "declarations/hub_state.h"
#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/fileio.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/letters.h"
#include "toolkit/listing.h"
#include "toolkit/numbers.h"
#include "toolkit/unit_replacement.h"
#include "toolkit/xml_writer.h"
#include "toolkit/yes_no.h"

namespace d205 {

namespace {

constexpr uint8_t kAttr = editor::kTemplateAttr;
constexpr uint8_t kPickAttr = 0x1F;
constexpr uint8_t kCursorAttr = editor::kAlertAttr;

// Why a key is refused. The add and modify screens: the keys a field
// takes; Esc, which the modify screen does not take.
constexpr char kAddKeys[] = "Tasta fara efect: Sus/Jos/Enter muta campul, Esc sau END incheie adaugarile.";
constexpr char kModifyKeys[] = "Tasta fara efect: Sus/Jos/Enter muta campul; Sus pe Nume revine la lista.";
constexpr char kCountryKeys[] = "Tasta fara efect: codul tarii, PgUp/PgDn lista tarilor, Sus/Jos/Enter.";
// End or Esc on a new line before its name was taken: the line is not added.
constexpr char kLineWithoutName[] = "Randul inceput nu a fost adaugat: un rand se pastreaza numai cu numele scris.";
constexpr char kEscInModify[] = "Esc nu iese din modificare: Sus pana la Nume revine la lista, fara salvare.";
// The browse screens.
constexpr char kListTop[] = "Sus: sunteti la inceputul listei.";
constexpr char kListEnd[] = "Jos: sunteti la sfarsitul listei.";
constexpr char kNoPageAfter[] = "PgDn: lista nu mai are o pagina dupa aceasta.";
constexpr char kModifyListKeys[] = "Tasta fara efect: Enter modifica, Sus/Jos, PgUp/PgDn, Esc meniul.";
constexpr char kDeleteListKeys[] = "Tasta fara efect: D sterge, N pastreaza, Sus/Jos, PgUp/PgDn, Esc meniul.";
// SD's refusal of taxed lines without their base or tax, the first of
// them named on the screen.
constexpr unsigned long kMissingShown = 16;
constexpr char kNotWrittenMissing[] = "\nDeclaratia nu s-a scris: completati baza si impozitul acestor linii (MI).";
// The import's amount.
constexpr char kImportSum[] = "Suma: tastati un numar de lei, de cel mult 6 cifre, apoi Enter.";

// `EX`: the menu box (IM is accepted but not shown).
constexpr const char* EX[8] = {
    "PI=Preluare Inregistari din anul precedent      AI=Adaugari de Inregistrari de la consola",
    "MI=Modificare de Inregistrari                   SI=Stergere de Inregistrari",
    "LC=Lista de Control",
    "SD=Declaratia 205 (Salvare,listare si semnare)",
    "VI=Verificare impozit",
    "ST=Stergere taxa                                AT=Anulare suma taxa",
    "RT=Recodificare taxa",
    "TP=Terminare program (sau END)",
};

void clear_record(beneficiary_record& r, uint8_t type) {
  r = beneficiary_record{};
  r.income_type = type;
  std::memset(r.name, ' ', sizeof r.name);
  r.country[0] = 'R';
  r.country[1] = 'O';
  std::memset(r.foreign_id, ' ', sizeof r.foreign_id);
}

std::string amount_shown(double v) {
  if (v == 0) return "";
  char t[kNumberTextRoom];
  Scr0(v, t);
  return t;
}

// ---- the add and modify screens ----

// The screen `EY` with the record's values; the country pick list while
// the country is edited.
void draw_record(const Ben& b, const beneficiary_record& r, bool pick_list) {
  editor::ScreenImage img;
  img.clear(kAttr);
  std::string top = "\xDA" + std::string(78, '\xC4') + "\xBF";
  std::string bottom = "\xC0" + std::string(78, '\xC4') + "\xD9";
  img.text(1, 1, top.c_str(), kAttr);
  img.text(1, 11, bottom.c_str(), kAttr);
  static constexpr const char* kLabels[9] = {
      " Cod taxa sau END...:", " CNP................:", " Nume si prenume....:", " Tara...............:",
      " CNP-ul tara straina:", " Castig brut/Div.dis:", " Cheltuieli/Div.plat:", " Baza  de  calcul...:",
      " Valoare impozit ...:"};
  for (int i = 0; i < 9; ++i) {
    img.text(1, 2 + i, "\xB3", kAttr);
    img.text(80, 2 + i, "\xB3", kAttr);
    img.text(2, 2 + i, kLabels[i], kAttr);
  }
  img.text(35, 7, "Sau venit platit in natura (CHIRII)", kAttr);
  img.text(35, 8, "Sau suma garantie pentru plata chirie", kAttr);
  for (int i = 0; i < 9; ++i) img.text(2, 12 + i, type_line(*b.ed, Taxe[i]), kAttr);
  char t[64];
  if (r.income_type) {
    std::snprintf(t, sizeof t, "%02u", r.income_type);
    img.text(23, 2, t, kAttr);
  }
  if (double{r.cnp} != 0) {
    std::snprintf(t, sizeof t, "%013.0f", double{r.cnp});
    img.text(23, 3, t, kAttr);
  }
  img.text(23, 4, r.name, kAttr, 32);
  img.text(23, 5, r.country, kAttr, 2);
  int c = country_row(r.country);
  if (c >= 0) {
    std::snprintf(t, sizeof t, "%-48.48s", tari[c].name);
    img.text(26, 5, t, kAttr);
  }
  img.text(23, 6, r.foreign_id, kAttr, 16);
  const double amounts[4] = {r.first_amount, r.second_amount, r.base, r.tax};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(t, sizeof t, "%-10.10s", amount_shown(amounts[i]).c_str());
    img.text(23, 7 + i, t, kAttr);
  }
  if (pick_list)
    for (int i = 0; i < 23 && b.pozt + i < kCountryRows; ++i) {
      std::snprintf(t, sizeof t, "%2.2s=%-48.48s", tari[b.pozt + i].code, tari[b.pozt + i].name);
      img.text(29, 2 + i, t, kPickAttr);
    }
  img.show();
}

enum class Step { accept, back, stay, end };

// The number fields: the integer part of what is typed; an amount is read
// in the forms the suite shows amounts (1.500, 1.500,00). A key the field
// does not take is refused with `keys`.
Step number_field(Ben& b, const char* keys, int x, int y, uint8_t digits, double& value, bool amount = false) {
  gotoxy(x, y);
  char text[24];
  int r = amount ? citire_suma({digits, 0, 0}, text) : citire_numar(digits, 0, 0, text);
  if (r == 0) {
    value = std::floor(std::strtod(text, nullptr));
    return Step::accept;
  }
  if (r == 13 || r == 80) return Step::accept;
  if (r == 72) return Step::back;
  if (r == 79) return Step::end;
  b.note.refuse(keys);
  return Step::stay;
}

// A text field of len cells edited in place; the typed cells in `out`.
int text_field(int x, int y, const char* shown, uint8_t len, char* out) {
  char cells[64];
  std::memcpy(cells, shown, len);
  cells[len] = '\0';
  gotoxy(x, y);
  cprintf("%s", cells);
  gotoxy(x, y);
  return cit_text(len, out);
}

// One field of the add (adding) or modify screen; the field cursor moves
// by the step.
Step edit_field(Ben& b, beneficiary_record& r, int field, int direction, bool adding) {
  // A taxed line reaches its base and tax with their defaults: Enter keeps
  // them, a typed value replaces them.
  if (field >= 7) complete_base_and_tax(*b.ed, r);
  draw_record(b, r, field == 3);
  const int y = 2 + field;
  gotoxy(23, y);
  b.note.show();
  const char* keys = field == 3 ? kCountryKeys : adding ? kAddKeys : kModifyKeys;
  // A text field's answer other than the value, Up, Down, Enter and Esc.
  auto other_key = [&](int k) {
    b.note.refuse(k == 79 ? kEscInModify : keys);
    return Step::stay;
  };
  switch (field) {
    case 0: {
      double v = r.income_type;
      Step s = number_field(b, keys, 23, y, 2, v);
      if (s == Step::back) {
        b.note.refuse(kFirstField);
        return Step::stay;
      }
      if (s == Step::accept && !is_income_type(static_cast<unsigned>(v))) {
        eroare("Tip de venit inexistent.");
        return Step::stay;
      }
      if (s == Step::accept) r.income_type = static_cast<uint8_t>(v);
      return s;
    }
    case 1: {
      double v = r.cnp;
      Step s = number_field(b, keys, 23, y, 13, v);
      if (s != Step::accept) return s;
      if (val_CNP(v) != 0) {
        eroare("CNP eronat.");
        return Step::stay;
      }
      if (b.w.caut(r.income_type, v).found) {
        eroare("Inregistrare existenta.");
        return Step::stay;
      }
      r.cnp = v;
      return s;
    }
    case 2: {
      char out[40];
      int k = text_field(23, y, r.name, 32, out);
      if (k == 72) return Step::back;
      if (k == 79 && adding) return Step::end;
      if (k != 0 && k != 13 && k != 80) return other_key(k);
      char name[32];
      if (k == 0)
        normalise_name(out, 32, name, 32);
      else
        normalise_name(r.name, 32, name, 32);
      if (!is_letter(name[0])) {
        eroare("Camp obligatoriu: Nume.");  // no letter typed: normalising drops the rest
        return Step::stay;
      }
      std::memcpy(r.name, name, 32);
      return Step::accept;
    }
    case 3: {
      char out[8];
      int k = text_field(23, y, r.country, 2, out);
      if (k == 72) return Step::back;
      if (k == 79 && adding) return Step::end;
      if (k == 73) {
        b.pozt = b.pozt < 23 ? 0 : b.pozt - 23;
        return Step::stay;
      }
      if (k == 81) {
        if (b.pozt <= 225) b.pozt += 23;
        return Step::stay;
      }
      if (k != 0 && k != 13 && k != 80) return other_key(k);
      char code[2] = {r.country[0], r.country[1]};
      if (k == 0) {
        code[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
        code[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[1] ? out[1] : ' ')));
      }
      if (country_row(code) < 0) {
        eroare("Cod de tara inexistent.");
        return Step::stay;
      }
      r.country[0] = code[0];
      r.country[1] = code[1];
      return Step::accept;
    }
    case 4: {
      if (r.country[0] == 'R' && r.country[1] == 'O') {
        std::memset(r.foreign_id, ' ', sizeof r.foreign_id);
        return direction > 0 ? Step::accept : Step::back;
      }
      char out[24];
      int k = text_field(23, y, r.foreign_id, 16, out);
      if (k == 72) return Step::back;
      if (k == 79 && adding) return Step::end;
      if (k != 0 && k != 13 && k != 80) return other_key(k);
      if (k == 0) std::memcpy(r.foreign_id, out, 16);
      return Step::accept;
    }
    default: {
      double v = field == 5 ? r.first_amount : field == 6 ? r.second_amount : field == 7 ? r.base : r.tax;
      Step s = number_field(b, keys, 23, y, 7, v, true);
      if (s == Step::end) {
        if (adding) return s;
        return other_key(79);
      }
      if (s != Step::accept) return s;
      const beneficiary_record before = r;
      if (field == 5) r.first_amount = v;
      if (field == 6) r.second_amount = v;
      if (field == 5 || field == 6) follow_amounts(*b.ed, r, before);
      if (field == 8) r.tax = v;
      if (field == 7) {
        r.base = v;
        unsigned p = tax_percent(*b.ed, r.income_type);
        if (p != 0) r.tax = tax_of(v, p);
      }
      return s;
    }
  }
}

// A line typed on the add screen joins the list and its file at once, so
// that no way of leaving (a Ctrl+C, a closed terminal) loses it. False
// when the list is full.
bool add_line(Ben& b, beneficiary_record& r) {
  if (b.w.records.size() >= kMaxBeneficiaries) {
    eroare("Lista are 65535 inregistrari: nu mai incape nici una.");
    return false;
  }
  r.flags = kSeenValid;
  b.w.add(r);
  save_typed(b);
  return true;
}

void adaugari(Ben& b) {
  beneficiary_record r;
  clear_record(r, 0);
  int field = 0, direction = 1;
  bool line_begun = false;  // a field of the new line taken
  for (;;) {
    if (field == 9) {
      if (!add_line(b, r)) return;
      clear_record(r, r.income_type);
      field = 1;
      direction = 1;
      line_begun = false;
      continue;
    }
    Step s = edit_field(b, r, field, direction, true);
    if (s == Step::end) {
      // End or Esc leave the line as it stands: once its code and name are
      // taken it is kept, its other fields as shown (the defaults of the
      // country and of the base and tax); a field being typed is not taken.
      // A line left before its name drops what was typed of it, and says so.
      if (field >= 3)
        add_line(b, r);
      else if (line_begun)
        eroare(kLineWithoutName);
      return;
    }
    if (s == Step::accept) {
      line_begun = true;
      ++field;
      direction = 1;
    } else if (s == Step::back) {
      --field;
      direction = -1;
    }
  }
}

// The modify screen on record `rec` of the work copy.
void modificare(Ben& b, uint32_t rec) {
  beneficiary_record r = b.w.records[rec];
  int field = 2, direction = 1;
  for (;;) {
    Step s = edit_field(b, r, field, direction, false);
    if (s == Step::end) {
      b.note.refuse(kEscInModify);
      continue;
    }
    if (s == Step::back) {
      if (field == 2) return;
      --field;
      direction = -1;
    } else if (s == Step::accept) {
      if (field == 8) {
        r.flags = static_cast<uint8_t>(r.flags | kSeenValid);
        b.w.records[rec] = r;
        save_typed(b);
        return;
      }
      ++field;
      direction = 1;
    }
  }
}

// ---- the browse screens (MI, SI) ----

void browse(Ben& b, bool deleting) {
  golesc(b);
  std::vector<ListEntry> list = browse_list(b.w);
  if (list.empty()) return;
  size_t first = 0, cur = 0;
  for (;;) {
    editor::ScreenImage img;
    img.clear(kAttr);
    img.text(1, 1, ("\xDA" + std::string(78, '\xC4') + "\xBF").c_str(), kAttr);
    img.text(1, 2,
             deleting ? "\xB3Tip\xB3Nrcrt\xB3  C   N   P  \xB3Tara\xB3  Stergi (D,N)  \xB3Nume si prenume                 \xB3"
                      : "\xB3Tip\xB3Nrcrt\xB3  C   N   P  \xB3Tara\xB3" "CNP in tara lui \xB3Nume si prenume                 \xB3",
             kAttr);
    img.text(1, 3, ("\xC3" + std::string(78, '\xC4') + "\xB4").c_str(), kAttr);
    for (int line = 0; line < 21; ++line) {
      size_t i = first + static_cast<size_t>(line);
      if (i >= list.size()) break;
      const beneficiary_record& r = b.w.records[list[i].rec];
      char t[96];
      uint8_t attr = i == cur ? kCursorAttr : kAttr;
      img.paint(1, 4 + line, 80, attr);
      std::snprintf(t, sizeof t, "%02u", r.income_type);
      img.text(3, 4 + line, t, attr);
      std::snprintf(t, sizeof t, "%5lu", static_cast<unsigned long>(i + 1));
      img.text(6, 4 + line, t, attr);
      std::snprintf(t, sizeof t, "%013.0f", double{r.cnp});
      img.text(12, 4 + line, t, attr);
      if (!(r.country[0] == 'R' && r.country[1] == 'O')) img.text(27, 4 + line, r.country, attr, 2);
      if (deleting) {
        if (r.flags & kMarkedForDeletion) img.text(37, 4 + line, "Da", attr);
      } else {
        img.text(31, 4 + line, r.foreign_id, attr, 16);
      }
      img.text(48, 4 + line, r.name, attr, 32);
    }
    img.show();
    gotoxy(deleting ? 37 : 48, 4 + static_cast<int>(cur - first));
    b.note.show();
    unsigned long pasted = plat::pasted_key_bytes();
    const ConsoleKey key = read_console_key();
    const bool ext = key.ext;
    int k = key.code;
    // A pasted key chooses nothing here, as at a menu: a paste of D's
    // would mark one record after another.
    if (plat::pasted_key_bytes() != pasted) {
      plat::drop_waiting_keys();
      b.note.refuse(kPasteIsNoChoice);
      continue;
    }
    auto down = [&](bool ring) {
      if (cur + 1 >= list.size()) {
        if (ring) b.note.refuse(kListEnd);
        return;
      }
      ++cur;
      if (cur - first >= 21) ++first;
    };
    if (ext && k == 72) {
      if (cur == 0) {
        b.note.refuse(kListTop);
      } else {
        if (cur == first) --first;
        --cur;
      }
    } else if (ext && k == 80) {
      down(true);
    } else if (ext && k == 73) {
      first = first > 21 ? first - 21 : 0;
      cur = first;
    } else if (ext && k == 81) {
      if (list.size() - first > 21) {
        first += 21;
        cur = first;
      } else {
        b.note.refuse(kNoPageAfter);
      }
    } else if ((ext && k == 79) || (!ext && k == 27)) {
      if (deleting) golesc(b);
      return;
    } else if (!deleting && !ext && k == 13) {
      modificare(b, list[cur].rec);
      down(false);
    } else if (deleting && !ext && (k == 'd' || k == 'D' || k == 'n' || k == 'N')) {
      beneficiary_record& r = b.w.records[list[cur].rec];
      bool mark = k == 'd' || k == 'D';
      r.flags = static_cast<uint8_t>(mark ? (r.flags | kMarkedForDeletion) : (r.flags & ~kMarkedForDeletion));
      down(false);
    } else {
      b.note.refuse(deleting ? kDeleteListKeys : kModifyListKeys);
    }
  }
}

// ---- SD: the declaration ----

void salvare(Ben& b) {
  cprintf("\nRectificativa (Da,Nu):");
  bool corrective = read_da_nu();
  TypeTotals T[30];
  type_totals(b.w, T);
  clrscr();
  bool selected[30] = {};
  for (unsigned t = 1; t < 30; ++t) {
    std::string ew = ew_text(*b.ed, t);
    if (ew == "?") continue;
    if (corrective) {
      cprintf("\n%02u %-39.39s (D,N):", t, ew.c_str());
      selected[t] = read_d_n();
    } else {
      selected[t] = T[t].count != 0;
    }
  }
  // The schema wants at least one beneficiary: a declaration without one
  // is not written.
  double declared = 0;
  for (unsigned t = 1; t < 30; ++t)
    if (selected[t]) declared += T[t].count;
  if (declared == 0) {
    cprintf("\nNu sunt beneficiari de declarat: nu s-a scris declaratia.");
    MYgetch();
    return;
  }
  // A code or an amount no declaration can hold is a damaged record: named
  // by its number in the file, and nothing written.
  const DamagedBeneficiary d = damaged_beneficiary(b.w, selected);
  switch (d.what) {
    case Damage::none:
      break;
    case Damage::code:
      fail_fast(kDamagedCode, b.file.c_str(), d.record);
    case Damage::amount:
      fail_fast(kDamagedAmount, b.file.c_str(), d.record);
    case Damage::total:
      fail_fast(kDamagedTotal, b.file.c_str(), d.record);
  }
  // A taxed line without its base or tax would declare a tax left out:
  // the lines are named and nothing is written. What was typed is kept.
  unsigned long missing = 0;
  for (const IndexEntry& e : b.w.q) {
    if (e.type == 0 || e.type > 29 || e.cnp == 0 || !selected[e.type]) continue;
    const beneficiary_record& r = b.w.records[e.rec];
    const MissingParts m = missing_parts(*b.ed, r);
    if (!m.any()) continue;
    if (++missing <= kMissingShown) name_missing(r, m);
  }
  if (missing != 0) {
    if (missing > kMissingShown) cprintf("\n... si inca %lu linii.", missing - kMissingShown);
    golesc(b);
    fail_fast(kNotWrittenMissing);
  }
  const char drive = start.disk_sistem;
  const std::string folder = std::string(1, drive) + ":\\xml\\" + b.unit.cod_fiscal;
  hub::make_folder(std::string(1, drive) + ":\\XML");
  hub::make_folder(folder);
  replacement::settle_declaration_folder(folder);
  hub::make_folder(std::string(1, drive) + ":\\1");
  char name[16];
  std::snprintf(name, sizeof name, "205_%04u.xml", start.IANUL % 10000u);
  const std::string file = folder + "\\" + name;
  xml_out.attach(open_declaration(file.c_str(), kModeCreate));
  write_d205(b.unit, b.w, selected, start.IANUL, corrective);
  xml_out.close();
  cprintf("\nS-a scris fisierul %s. Continuati cu 36/L", file.c_str());
  MYgetch();
}

// ---- IM: the import ----

// What the import wrote: how many beneficiaries, and the file with its folder.
void say_imported(const Ben& b, size_t count) {
  cprintf("\nS-au scris %lu beneficiari in fisierul %s%s.", static_cast<unsigned long>(count), start.pathd,
          b.file.c_str());
}

[[noreturn]] void import_list(Ben& b) {
  clrscr();
  b.w = WorkCopy{};
  cprintf("\nFisierul text trebuie sa contina doua coloane, separate de un spatiu");
  cprintf("\nCNP si Nume-prenume");
  cprintf("\nNume fisier text de importat:");
  int x = wherex(), y = wherey();
  cprintf("%60s", "");
  gotoxy(x, y);
  char typed[64] = "";
  citire_text(60, typed);
  std::string name = typed;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty() || plat::access_file(name.c_str()) != 0) fail_fast("\nFisier %s absent.", typed);
  int16_t h = OPEN(name.c_str(), kModeRead);
  int64_t len = file_length(h);
  std::string bytes(static_cast<size_t>(len > 0 ? len : 0), '\0');
  read_all(h, bytes.data(), bytes.size());
  CLOSE(h);
  // A list written in UTF-8 (as today's editors write) is read so; any
  // other is taken as the code page's bytes.
  const std::string text = imported_text(bytes, "Fisierul " + name);

  cprintf("\nSuma:");
  x = wherex();
  y = wherey();
  double sum = 0;
  {
    StatusLine note;
    for (;;) {
      gotoxy(x, y);
      cprintf("%6s", "");
      gotoxy(x, y);
      char t[16];
      if (citire_numar(6, 0, 0, t) == 0) {
        sum = std::floor(std::strtod(t, nullptr));
        break;
      }
      note.refuse(kImportSum);
    }
  }
  keep_old_file(b);
  std::vector<beneficiary_record> recs;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    end = end == std::string::npos ? text.size() : end + 1;
    end = std::min(end, i + 1023);
    std::string line = text.substr(i, end - i);
    i = end;
    if (line.size() < 13 || !std::all_of(line.begin(), line.begin() + 13, [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    double code = std::strtod(line.substr(0, 13).c_str(), nullptr);
    if (val_CNP(code) != 0) {
      cprintf("\nCNP eronat la %s", line.c_str());
      if (stop_typed()) {
        write_beneficiary_file(b, recs);
        say_imported(b, recs.size());
        plat::exit_program(0);
      }
      continue;
    }
    beneficiary_record r;
    clear_record(r, 16);
    r.cnp = code;
    import_name(line, r.name);
    r.base = sum;
    r.tax = tax_of(sum, 10);
    recs.push_back(r);
  }
  write_beneficiary_file(b, recs);
  say_imported(b, recs.size());
  cprintf("\nReveniti in program pentru modificari !");
  gatov();
}

// ---- start-up and menu ----

void start_d205(Ben& b, int argc, char** argv) {
  parse_command_line(argc, argv);
  prez(b.ed->title, b.ed->subtitle);
  const char ro[2] = {'R', 'O'};
  b.pozt = std::max(0, country_row(ro));
  read_settings();
  read_system_drive();
  b.unit.id = read_identification_any_edition(start.pathd, patch_name(nume_decl));
  first_address(b.unit.id.email);
  b.unit.cod_fiscal = hub::fiscal_code_digits(b.unit.id.fiscal_code, sizeof b.unit.id.fiscal_code);
  if (b.unit.cod_fiscal.size() < 2) fail_fast("\nCod fiscal absent.");
  b.file = patch_name(nume_205);
  // One program at a time edits the beneficiaries.
  claim_for_writing((std::string(start.pathd) + b.file.c_str()).c_str());
  load(b);
}

void menu_screen(const Ben& b) {
  clrscr();
  prez(b.ed->title, b.ed->subtitle);
  textattr(kAttr);
  // A row of two options wider than the screen shows them on two rows,
  // each whole.
  for (const char* row : EX) {
    std::string_view r = row;
    size_t gap = r.find("  ");
    size_t second = r.find_first_not_of(' ', gap);
    if (r.size() <= 78 || gap == std::string_view::npos || second == std::string_view::npos) {
      cprintf("\n %-78.78s", row);
      continue;
    }
    cprintf("\n %-78.*s", static_cast<int>(gap), row);
    cprintf("\n %-78.78s", row + second);
  }
  textattr(0x07);
  cprintf("\nOptiune (PI,AI,MI,SI,LC,SD,VI,ST,AT,RT,IM,TP):");
}

}  // namespace

std::vector<beneficiary_record> read_beneficiary_file(const char* name) {
  // An absent file reads as empty: it is made by the first save.
  auto recs = read_record_file_if_present<beneficiary_record>(start.pathd, name);
  for (size_t i = 0; i < recs.size(); ++i)
    if (recs[i].income_type != 0 && !is_income_type(recs[i].income_type))
      fail_fast(kUnknownType, name, static_cast<unsigned long>(i + 1), static_cast<unsigned>(recs[i].income_type));
  return std::vector<beneficiary_record>(recs.begin(), recs.end());
}

void load(Ben& b) {
  // A file of broken length is refused with "corupt" and kept.
  std::vector<beneficiary_record> recs = read_beneficiary_file(b.file.c_str());
  if (recs.size() > kMaxBeneficiaries)
    fail_fast("\nFisier %s: %lu inregistrari, mai multe decat 65535.", b.file.c_str(),
              static_cast<unsigned long>(recs.size()));
  b.w.rebuild(recs);
}

void keep_old_file(const Ben& b) {
  std::string path = std::string(start.pathd) + b.file.c_str();
  if (plat::access_file(path.c_str()) != 0) return;
  int16_t h = OPEN(path.c_str(), kModeRead);
  int64_t len = file_length(h);
  std::vector<uint8_t> bytes(static_cast<size_t>(len > 0 ? len : 0));
  read_all(h, bytes.data(), bytes.size());
  CLOSE(h);
  std::string old = b.file.c_str();
  old.replace(old.size() - 3, 3, "OLD");
  write_file_whole(start.pathd, old.c_str(), bytes.data(), bytes.size());
}

void write_beneficiary_file(const Ben& b, const std::vector<beneficiary_record>& recs) {
  write_file_whole(start.pathd, b.file, recs.data(), static_cast<uint64_t>(recs.size()) * sizeof(beneficiary_record));
}

bool fc1(const ListEntry& a, const ListEntry& b) {
  int c = strncasecmp(a.name, b.name, 32);
  if (c != 0) return c < 0;
  if (a.cnp != b.cnp) return a.cnp < b.cnp;
  return a.type < b.type;
}

void save_typed(const Ben& b) { write_beneficiary_file(b, b.w.flushed()); }

void golesc(Ben& b) {
  std::vector<beneficiary_record> recs = b.w.flushed();
  write_beneficiary_file(b, recs);
  b.w.rebuild(recs);
}

std::vector<ListEntry> browse_list(const WorkCopy& w) {
  std::vector<ListEntry> list;
  for (const IndexEntry& e : w.q) {
    if (e.type == 0 || e.cnp == 0) continue;
    ListEntry l{};
    std::memcpy(l.name, w.records[e.rec].name, 32);
    l.cnp = e.cnp;
    l.type = e.type;
    l.rec = e.rec;
    list.push_back(l);
  }
  std::stable_sort(list.begin(), list.end(), fc1);
  return list;
}

void run_d205(const Edition& e, int argc, char** argv) {
  auto b = std::make_unique<Ben>();
  b->ed = &e;
  start_d205(*b, argc, argv);
  static constexpr const char* kCommands[] = {"AI", "MI", "LC", "SD", "TP", "VI", "ST", "AT", "RT", "SI", "PI", "IM"};
  for (;;) {
    menu_screen(*b);
    int x = wherex(), y = wherey();
    std::string cmd;
    StatusLine note;
    for (;;) {
      gotoxy(x, y);
      char a[4] = "";
      int r = read_choice(2, a);
      if (r == 79) {
        cmd = "TP";
        break;
      }
      if (r != 0) {
        note.refuse(kNotAnOption);
        continue;
      }
      cmd = {static_cast<char>(std::toupper(static_cast<unsigned char>(a[0]))),
             static_cast<char>(std::toupper(static_cast<unsigned char>(a[1])))};
      if (std::find(std::begin(kCommands), std::end(kCommands), cmd) != std::end(kCommands)) break;
      note.refuse(kNotAnOption);
    }
    if (cmd == "AI") adaugari(*b);
    if (cmd == "MI") browse(*b, false);
    if (cmd == "SI") browse(*b, true);
    if (cmd == "SD") salvare(*b);
    if (cmd == "LC") lista(*b);
    if (cmd == "VI") verificare(*b);
    if (cmd == "ST") sterg_taxa(*b);
    if (cmd == "AT") anul_taxa(*b);
    if (cmd == "RT") recod_taxa(*b);
    if (cmd == "PI") preluare(*b);
    if (cmd == "IM") import_list(*b);
    if (cmd == "TP") {
      golesc(*b);
      plat::exit_program(0);
    }
  }
}

}  // namespace d205
