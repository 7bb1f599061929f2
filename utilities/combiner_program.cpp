// combiner: the units of the data folder listed, the result unit and the
// cumulated units chosen, the month range and the kinds of data, the access
// word, then the cumulation. Every file is read, or for the month files
// checked, before the first result file is written; the result unit's
// files are then written each whole (a month file a piece of its parts at
// a time, so that memory stays small whatever the units' size), and put
// back when one of them fails.
#include "utilities/combiner_program.h"

#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/fileio.h"
#include "records/account_archive.h"
#include "records/file_names.h"
#include "records/partner_files.h"
#include "records/unit_header.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/large_blocks.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"
#include "toolkit/unit_replacement.h"
#include "toolkit/yes_no.h"
#include "utilities/combiner.h"

namespace utilities {

using replacement::drop_old;
using replacement::JournalLine;
using replacement::kJournalTemplate;
using replacement::kNone;

namespace {

constexpr int kUp = 72, kDown = 80, kEnd = 79, kDel = 83;
constexpr uint8_t kScreenAttr = 0x3F;
constexpr uint8_t kCurrentAttr = 0x4F;
constexpr int kWindowLines = 21;  // unit lines on rows 4 to 24
constexpr int kFlags = 9;
// A cumulated unit without the open items of the month after the range:
// the unit, its file, the result's file left absent.
// A unit that cannot be listed: the list would shift under the keys.
constexpr char kHeaderDamaged[] =
    "\nFisier %s corupt (lg:%lu # RCS:%lu): unitatea %04u nu poate fi listata.\nNimic nu a fost scris.";
constexpr char kHeaderUnreadable[] = "\nEROARE CITIRE fisier %s: unitatea %04u nu poate fi listata.\nNimic nu a fost scris.";
constexpr char kHeaderAbsent[] =
    "\nUnitatea %04u are fisierul %s, dar nu are antetul %s%s.\nNimic nu a fost scris.";
// A header whose fiscal code fails its check digit: the list is ordered by
// fiscal code, so a wrong one would move the unit under the keys typed.
constexpr char kFiscalCodeWrong[] =
    "\nFisier %s: codul fiscal %.0f al unitatii %04u nu are cifra de control corecta.\nNimic nu a fost scris.";
// The unit the program was started for has no header: left out of the
// list, another unit would stand in its line.
constexpr char kOwnHeaderAbsent[] =
    "\nUnitatea %04u, pentru care s-a pornit programul, nu are antetul %s%s.\nNimic nu a fost scris.";
constexpr char kNothingWritten[] = "\nNimic nu a fost scris.";
// The units' notes (register documents) of a month, numbered apart, run
// past what the field holds.
constexpr char kNumbersRunOut[] = "\nNumerele notelor (documentelor) unitatilor cumulate nu incap in %s (cel mult %lu).";
// A partner's documents numbered apart in the result run past what the
// ledger's numbers hold.
constexpr char kDocumentsRunOut[] =
    "\nNumerele noi ale documentelor %s nu incap (cel mult %lu).\nNimic nu a fost scris.";
// How many documents the run gives new numbers: those whose partner, type
// and number another cumulated unit holds.
constexpr char kResultWritten[] = "\nUnitatea %04u: %lu fisiere cu datele cumulate scrise in %s";
constexpr char kDocumentsRenumbered[] = "\nDocumente cu numar nou (numarul lor era si in alta unitate): %lu";
constexpr char kClosingItemsMissing[] =
    "\nUnitatea %04u nu are %s: rezultatul ramane fara %s.";


// The unit screen `E`, as drawn.
constexpr std::string_view kUnitScreen[25] = {
    "┌────┬───┬─────────────┬───────────────────────────────────────┬───────────────┐",
    "│Cod │Tip│CUI          │Denumire                               │  Tastati una  │",
    "├────┼───┼─────────────┼───────────────────────────────────────┤ din literele: │",
    "│    │   │             │                                       ├───────────────┤",
    "│    │   │             │                                       │               │",
    "│    │   │             │                                       │R=unitate care │",
    "│    │   │             │                                       │       rezulta │",
    "│    │   │             │                                       │C=unitate care │",
    "│    │   │             │                                       │  se cumuleaza │",
    "│    │   │             │                                       │N=unitate care │",
    "│    │   │             │                                       │  nu participa │",
    "│    │   │             │                                       ├───────────────┤",
    "│    │   │             │                                       │   Cu END se   │",
    "│    │   │             │                                       │continua lucrul│",
    "│    │   │             │                                       ├───────────────┤",
    "│    │   │             │                                       │   Cu DEL se   │",
    "│    │   │             │                                       │  abandoneaza  │",
    "│    │   │             │                                       │     lucrul    │",
    "│    │   │             │                                       ├───────────────┤",
    "│    │   │             │                                       │               │",
    "│    │   │             │                                       │               │",
    "│    │   │             │                                       │               │",
    "│    │   │             │                                       │               │",
    "│    │   │             │                                       │               │",
    "└────┴───┴─────────────┴───────────────────────────────────────┴───────────────┘",
};

// Why the unit screen and the options screen refuse a key or a value.
constexpr char kUnitKeys[] = "Tastati R, C sau N; sageti sus/jos, END continua, DEL abandoneaza.";
constexpr char kFirstUnit[] = "Sunteti la prima unitate din lista.";
constexpr char kLastUnit[] = "Sunteti la ultima unitate din lista: END continua lucrul.";
constexpr char kMonthKeys[] = "Tastati luna (01-12) si Enter; END continua, DEL abandoneaza.";
constexpr char kFromMonth[] = "De la luna: de la 01 la 12.";
constexpr char kToMonth[] = "Pana la luna: de la %02u (De la luna) la 12.";
constexpr char kFlagKeys[] = "Tastati DA sau NU; END continua, DEL abandoneaza.";
constexpr char kLastOption[] = "Sunteti la ultimul camp: END continua, DEL abandoneaza.";

// The options screen `E1`, 38 x 20; row 2 takes the letter-spaced year.
constexpr std::string_view kOptionsScreen[20] = {
    "┌────────────────────────────────────┐",
    "│                                    │",
    "├────────────────────────────────────┤",
    "│                       De la luna:  │",
    "│                     Pana la luna:  │",
    "├────────────────────────────────────┤",
    "│ Arhiva de rulaje         (Da,Nu):  │",
    "│ Note contabile           (Da,Nu):  │",
    "│ Casa/Banca               (Da,Nu):  │",
    "├────────────────────────────────────┤",
    "│ Solduri        Furnizori (Da,Nu):  │",
    "│ Intrari de la  Furnizori (Da,Nu):  │",
    "│ Plati    catre Furnizori (Da,Nu):  │",
    "├────────────────────────────────────┤",
    "│ Solduri        Clienti   (Da,Nu):  │",
    "│ Vanzari  catre Clienti   (Da,Nu):  │",
    "│ Incasari de la Clienti   (Da,Nu):  │",
    "├────────────────────────────────────┤",
    "│       Se iese cu END sau DEL       │",
    "└────────────────────────────────────┘",
};
// Rows of the eleven fields (`linii`): the two months, then the flags.
constexpr int kFieldRows[2 + kFlags] = {4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17};
constexpr int kFieldColumn = 36;

// A rectangle of cells drawn in memory and shown whole.
class Cells {
 public:
  Cells(const std::string_view* rows, int height, int width) : width_(width), cells_(height * width * 2) {
    for (int y = 0; y < height; ++y) {
      const std::string row = plat::utf8_to_cp852(rows[y]);
      for (int x = 0; x < width; ++x) put(x + 1, y + 1, x < static_cast<int>(row.size()) ? row[x] : ' ', kScreenAttr);
    }
  }
  void put(int x, int y, char c, uint8_t attr) {
    uint8_t* cell = &cells_[((y - 1) * width_ + (x - 1)) * 2];
    cell[0] = static_cast<uint8_t>(c);
    cell[1] = attr;
  }
  void text(int x, int y, std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) put(x + static_cast<int>(i), y, s[i], kScreenAttr);
  }
  void paint(int x, int y, int n, uint8_t attr) {
    for (int i = 0; i < n; ++i) cells_[((y - 1) * width_ + (x - 1 + i)) * 2 + 1] = attr;
  }
  void show(int height) const { puttext(1, 1, width_, height, cells_.data()); }

 private:
  int width_;
  std::vector<uint8_t> cells_;
};

struct State {
  std::vector<UnitEntry> units;  // in the order `fcu`
  uint8_t delal = 1, pnlal = 1;  // month range
  uint8_t mask[kFlags] = {};     // kinds of data chosen, in the order of the options
  std::string pathf, pathc;      // supplier and customer ledger folders
  char year_line[37] = "";       // the letter-spaced year of the options screen
};

// ---- the unit list ----

FileName unit_file(const char* tmpl, uint16_t unit, int month = -1) {
  char code[8];  // unit codes have four digits
  std::snprintf(code, sizeof code, "%04u", static_cast<unsigned>(unit));
  return patch_name(tmpl, {.unit = code, .year = start.IANUL, .month = month});
}


// A unit's files of the year the combiner reads or writes (ANTEuuuu.BAL
// aside), by folder: a unit is known by any of them.
struct UnitFileKinds {
  const std::string* folder;
  std::vector<const char*> templates;
};

// The code of a file name of the template's form "aaKKuuuu.*" for the
// year (case aside), or 0.
int unit_of(const std::string& name, const char* tmpl) {
  if (name.size() != 12 || name[8] != '.') return 0;
  char year[3];
  std::snprintf(year, sizeof year, "%02u", static_cast<unsigned>(start.IANUL % 100));
  if (name.compare(0, 2, year) != 0 || strncasecmp(name.c_str() + 2, tmpl + 2, 2) != 0) return 0;
  if (!std::all_of(name.begin() + 4, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) return 0;
  return std::atoi(name.substr(4, 4).c_str());
}

// The unit of the command line's parameter string as a number, or 0 when
// its code is not one of four digits.
int command_line_unit() {
  const char* c = start.unit_code;
  if (std::strlen(c) != 4 || !std::all_of(c, c + 4, [](char d) { return d >= '0' && d <= '9'; })) return 0;
  return std::atoi(c);
}

// Every unit whose header ANTEuuuu.BAL in the data folder is whole. A
// header of another length, or one no real file holds, ends the program
// naming it, and so does a unit that has files of the year but no header:
// left out of the list, it would move the lines under the keys typed and
// another unit would take its place, perhaps as the result.
void scan_units(State& s) {
  std::vector<bool> seen(10000, false);
  for (const std::string& name : plat::list_dir(start.pathd)) {
    if (name.size() != 12 || strncasecmp(name.c_str(), "ANTE", 4) != 0 || strcasecmp(name.c_str() + 8, ".BAL") != 0)
      continue;
    if (!std::all_of(name.begin() + 4, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) continue;
    const int code = std::atoi(name.substr(4, 4).c_str());
    if (code < 1 || seen[code]) continue;
    std::string bytes;
    const std::string path = std::string(start.pathd) + name;
    if (!try_read_file_whole(path.c_str(), bytes)) fail_fast(kHeaderUnreadable, path.c_str(), code);
    unit_header h;
    if (bytes.size() == kUnitHeaderSize) std::memcpy(&h, bytes.data(), sizeof h);
    if (bytes.size() != kUnitHeaderSize || !fiscal_code_valid(h.fiscal_code))
      fail_fast(kHeaderDamaged, path.c_str(), static_cast<unsigned long>(bytes.size()),
                static_cast<unsigned long>(kUnitHeaderSize), code);
    if (val_CF(h.fiscal_code) != 0) fail_fast(kFiscalCodeWrong, path.c_str(), h.fiscal_code, code);
    seen[code] = true;
    insert_unit(s.units, UnitEntry{static_cast<uint16_t>(code), h.fiscal_code, std::string(h.name, sizeof h.name), 'N'});
  }
  std::vector<const char*> data{nume_arh}, suppliers{nume_FR}, customers{nume_CL};
  for (const MonthStep& step : kMonthSteps)
    (step.folder == DataFolder::data ? data : step.folder == DataFolder::suppliers ? suppliers : customers)
        .push_back(step.tmpl);
  const std::string pathd = start.pathd;
  const UnitFileKinds kinds[] = {{&pathd, data}, {&s.pathf, suppliers}, {&s.pathc, customers}};
  for (const UnitFileKinds& k : kinds) {
    for (const std::string& name : plat::list_dir(k.folder->c_str())) {
      for (const char* tmpl : k.templates) {
        const int code = unit_of(name, tmpl);
        if (code < 1 || seen[code]) continue;
        const FileName header = unit_file(nume_ant, static_cast<uint16_t>(code));
        fail_fast(kHeaderAbsent, code, (*k.folder + name).c_str(), pathd.c_str(), header.c_str());
      }
    }
  }
  const int own = command_line_unit();
  if (own > 0 && !seen[own])
    fail_fast(kOwnHeaderAbsent, own, pathd.c_str(), unit_file(nume_ant, static_cast<uint16_t>(own)).c_str());
}

// The units taking part held for the rest of the run: the cumulated ones
// as read, the result as written. Another program using one of them the
// other way (a D406 chain, a closing, another cumulation) refuses the run
// before anything is written.
void hold_units(const State& s) {
  for (const char role : {'C', 'R'}) {
    for (const UnitEntry& u : s.units) {
      if (u.role != role) continue;
      char code[8];
      std::snprintf(code, sizeof code, "%04u", static_cast<unsigned>(u.code));
      const std::string refused =
          unit_hold_refusal(start.pathd, code, role == 'R' ? plat::Hold::writer : plat::Hold::reader);
      if (!refused.empty()) fail_fast("%s%s", refused.c_str(), kNothingWritten);
    }
  }
}

void draw_units(const State& s, int poz, int lin) {
  Cells c(kUnitScreen, 25, 80);
  char field[64];
  for (int k = 0; k < kWindowLines && poz + k < static_cast<int>(s.units.size()); ++k) {
    const UnitEntry& u = s.units[poz + k];
    std::snprintf(field, sizeof field, "%04u", static_cast<unsigned>(u.code));
    c.text(2, 4 + k, field);
    c.put(8, 4 + k, u.role, kScreenAttr);
    std::snprintf(field, sizeof field, "%13.0f", u.fiscal_code);
    c.text(11, 4 + k, std::string_view(field).substr(0, 13));
    c.text(25, 4 + k, std::string_view(u.name).substr(0, 28));
  }
  c.paint(1, 4 + lin, 64, kCurrentAttr);
  c.show(25);
}

// The selection is whole when there is one result unit and at least one
// cumulated unit; otherwise the status line says what is missing.
bool selection_whole(const State& s) {
  unsigned r = 0, c = 0;
  for (const UnitEntry& u : s.units) {
    r += u.role == 'R';
    c += u.role == 'C';
  }
  char msg[80];
  if (r == 0) {
    eroare("Nu exista unitate REZULTANTA");
  } else if (r > 1) {
    std::snprintf(msg, sizeof msg, "Sunt %u unitati REZULTANTE (trebuie doar una)", r);
    eroare(msg);
  } else if (c == 0) {
    eroare("Nu exista unitati ce se CUMULEAZA");
  } else {
    return true;
  }
  return false;
}

void choose_units(State& s) {
  const int n = static_cast<int>(s.units.size());
  int poz = 0, lin = 0;
  // The next line; false at the end of the list.
  auto down = [&] {
    if (poz + lin + 1 >= n) return false;
    if (lin < kWindowLines - 1)
      ++lin;
    else
      ++poz;
    return true;
  };
  // A key refused, said over the screen once it is drawn again.
  StatusLine note;
  for (;;) {
    draw_units(s, poz, lin);
    note.redrawn();
    gotoxy(8, 4 + lin);
    char key[4] = {};
    const int rc = read_choice(1, key);
    if (rc == kDel) plat::exit_program(0);
    if (rc == kEnd) {
      if (selection_whole(s)) break;
      continue;
    }
    if (rc == kUp) {
      if (poz + lin == 0)
        note.refuse_later(kFirstUnit);
      else if (lin > 0)
        --lin;
      else
        --poz;
    } else if (rc == kDown || rc == 13) {
      if (!down()) note.refuse_later(kLastUnit);
    } else if (rc == 0 && key[0] && std::strchr("RCN", std::toupper(static_cast<unsigned char>(key[0])))) {
      s.units[poz + lin].role = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
      down();
    } else {
      note.refuse_later(kUnitKeys);
    }
  }
  clrscr();
}

// ---- the options ----

void draw_options(const State& s) {
  Cells c(kOptionsScreen, 20, 38);
  c.text(2, 2, s.year_line);
  char field[8];
  std::snprintf(field, sizeof field, "%02u", static_cast<unsigned>(s.delal));
  c.text(kFieldColumn, kFieldRows[0], field);
  std::snprintf(field, sizeof field, "%02u", static_cast<unsigned>(s.pnlal));
  c.text(kFieldColumn, kFieldRows[1], field);
  for (int i = 0; i < kFlags; ++i) c.text(kFieldColumn, kFieldRows[2 + i], s.mask[i] ? "Da" : "Nu");
  c.show(20);
}

void choose_options(State& s) {
  constexpr int kLast = 2 + kFlags - 1;
  int f = 0;
  StatusLine note;
  for (;;) {
    draw_options(s);
    gotoxy(kFieldColumn, kFieldRows[f]);
    char buf[8] = {};
    if (f < 2) {
      const int rc = citire_numar(2, 0, 0, buf);
      if (rc == kDel) plat::exit_program(0);
      if (rc == kEnd) break;
      if (rc == 13 || rc == kDown) {
        ++f;
      } else if (rc == kUp) {
        if (f == 1)
          f = 0;
        else
          note.refuse(kFirstField);
      } else if (rc == 0) {
        const int v = std::atoi(buf);
        const int low = f == 0 ? 1 : s.delal;
        if (v < low || v > 12) {
          char why[64];
          std::snprintf(why, sizeof why, kToMonth, static_cast<unsigned>(s.delal));
          note.refuse(f == 0 ? kFromMonth : why);
          continue;
        }
        (f == 0 ? s.delal : s.pnlal) = static_cast<uint8_t>(v);
        ++f;
      } else {
        note.refuse(kMonthKeys);
      }
      continue;
    }
    bool da = false;
    const int rc = read_da_nu_field(da);
    if (rc == kDel) plat::exit_program(0);
    if (rc == kEnd) break;
    if (rc == 0) {
      s.mask[f - 2] = da;
      f = std::min(f + 1, kLast);
    } else if (rc == kUp) {
      --f;
    } else if ((rc == kDown || rc == 13) && f < kLast) {
      ++f;
    } else {
      note.refuse(rc == kDown || rc == 13 ? kLastOption : kFlagKeys);
    }
  }
  clrscr();
  if (std::none_of(s.mask, s.mask + kFlags, [](uint8_t m) { return m != 0; })) {
    eroare("Nu exista selectii");
    plat::exit_program(0);
  }
}

// ---- the access word ----

// FNV-1a of the word: the program holds the default word only so.
uint64_t word_hash(const char* w, size_t n) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<uint8_t>(w[i]);
    h *= 0x100000001b3ULL;
  }
  return h;
}
constexpr uint64_t kDefaultWordHash = 0x79a9b077e2496400ULL;

void ask_access_word() {
  cprintf("\nParola:");
  char typed[6];
  for (char& c : typed) {
    c = static_cast<char>(std::toupper(MYgetch()));
    cprintf("*");
  }
  if (!access_word_matches(typed)) fail_fast("\nAbandon !");
}

// ---- reading ----

// Month files are read and written in pieces of about this many bytes,
// each read, translated and written while it is in the processor's cache.
constexpr size_t kPiece = 256 * 1024;

void show_read(const char* name, uint32_t count) {
  cprintf("\n%s citire:%lu/%lu", name, static_cast<unsigned long>(count), static_cast<unsigned long>(count));
}

template <class R>
RecordVector<R> read_master(const std::string& folder, const char* tmpl, uint16_t unit) {
  const FileName name = unit_file(tmpl, unit);
  if (!record_file_exists(folder.c_str(), name)) return {};
  RecordVector<R> records = map_record_file<R>(folder.c_str(), name);
  show_read(name, static_cast<uint32_t>(records.size()));
  return records;
}

template <class T, class A>
ResultFile in_memory(std::string folder, std::string name, const std::vector<T, A>& held) {
  ResultFile f;
  f.folder = std::move(folder);
  f.name = std::move(name);
  f.bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(held.data()), held.size() * sizeof(T));
  return f;
}

template <class R>
struct SideData {
  RecordVector<R> own;
  std::vector<RecordVector<R>> units;  // the cumulated units', in list order
  std::vector<UnitMaster<R>> masters;
  MergedSide<R> merged;
  std::vector<CodeMap> maps;  // per cumulated unit
};

template <class R>
void merge(SideData<R>& d, const std::string& folder, const char* tmpl, const PartnerSide& side, uint16_t rez,
           const std::vector<uint16_t>& cumulated, std::vector<ResultFile>& out) {
  d.own = read_master<R>(folder, tmpl, rez);
  for (uint16_t u : cumulated) d.units.push_back(read_master<R>(folder, tmpl, u));
  for (size_t i = 0; i < cumulated.size(); ++i) d.masters.push_back({cumulated[i], d.units[i]});
  d.merged = merge_side<R>(d.own, d.masters, side);
  if (d.merged.out_of_codes)
    fail_fast("\nNu mai exista cod liber pentru un %s nou (cel mult %u). Nimic nu a fost scris.", side.who,
              side.codes - 1);
  for (const UnitMaster<R>& m : d.masters) d.maps.push_back(code_map(m, d.merged));
  out.push_back(in_memory(folder, unit_file(tmpl, rez).c_str(), d.merged.master));
}

// A month file that is only looked at (its documents seen) is viewed in
// the page cache kViewBytes at a time rather than copied: the loop that
// looks reads each record once, and the memory held stays the view's.
// (The files written are read into a piece of buffer that stays in the
// processor's cache while its records are laid and written: viewed, they
// cost more.)

// Looks at a month file of the step a window of whole records at a time,
// its length checked first, handing each to `piece` with the file's slot
// count (0 for a file of fixed records); a window that cannot be mapped is
// read a piece at a time into `buffer`.
void look_in_windows(const std::string& folder, const FileName& name, const MonthStep& step,
                    RecordVector<uint8_t>& buffer,
                    const std::function<void(uint16_t, std::span<const uint8_t>)>& piece) {
  const int16_t h = Open(folder.c_str(), name, kModeRead);
  uint16_t slots = 0;
  const uint32_t head = step.record_size == 0 ? 2 : 0;
  if (head) {
    if (file_length(h) < 2) fail_fast("\nFisier %s corupt.", name.c_str());
    READ(h, &slots, 2);
  }
  const uint32_t size = month_record_size(step, slots);
  const uint32_t count = record_count(h, name, size, head);
  const size_t per_window = std::max<size_t>(1, kViewBytes / size), per_piece = std::max<size_t>(1, kPiece / size);
  for (size_t done = 0; done < count; done += per_window) {
    const size_t n = std::min<size_t>(per_window, count - done);
    const uint64_t at = head + uint64_t{done} * size;
    const FileView window(h, at, n * size);
    if (window.data()) {
      piece(slots, std::span<const uint8_t>(static_cast<const uint8_t*>(window.data()), n * size));
      continue;
    }
    buffer.resize(std::max(buffer.size(), per_piece * size));
    LSEEK(h, static_cast<long>(at), SEEK_SET);
    for (size_t part = 0; part < n; part += per_piece) {
      const size_t k = std::min(per_piece, n - part);
      read_all(h, buffer.data(), k * size);
      piece(slots, std::span<const uint8_t>(buffer.data(), k * size));
    }
  }
  CLOSE(h);
}

// The partner documents of one side numbered apart: every file of the side
// that the run's months cover (the month after the range too, for the open
// items), whichever kinds are chosen, so that a document's new number is
// the same in its lines, its open items and the payments that settle it.
void number_documents(const State& s, const std::vector<uint16_t>& cumulated, int after, bool suppliers,
                      const std::vector<CodeMap>& codes, DocumentNumbering& out) {
  const std::string& folder = suppliers ? s.pathf : s.pathc;
  RecordVector<uint8_t> buffer;
  auto see = [&] {
    for (const MonthStep& step : kMonthSteps) {
      if (!holds_documents(step) || supplier_documents(step) != suppliers) continue;
      const int last = step.closing_items && after ? after : s.pnlal;
      for (int m = s.delal; m <= last; ++m) {
        for (size_t i = 0; i < cumulated.size(); ++i) {
          const FileName name = unit_file(step.tmpl, cumulated[i], m);
          if (!record_file_exists(folder.c_str(), name)) continue;
          look_in_windows(folder, name, step, buffer, [&](uint16_t slots, std::span<const uint8_t> records) {
            out.add(step, slots, records, i, codes[i]);
          });
        }
      }
    }
  };
  // Only the documents of partners that two codes bring into the result,
  // unless a partner a unit's map lacks makes that unsound.
  out.see_leaving_out_single(codes, see);
  if (!out.number_apart(kDocumentLimit))
    fail_fast(kDocumentsRunOut, suppliers ? "furnizorilor" : "clientilor", static_cast<unsigned long>(kDocumentLimit));
}

void cumulate(const State& s) {
  uint16_t rez = 0;
  std::vector<uint16_t> cumulated;
  for (const UnitEntry& u : s.units) {
    if (u.role == 'R') rez = u.code;
    if (u.role == 'C') cumulated.push_back(u.code);
  }
  std::vector<ResultFile> out;
  SideData<supplier_record> suppliers;
  SideData<customer_record> customers;
  std::vector<uint8_t> archive;  // the result unit's account archive
  merge(suppliers, s.pathf, nume_FR, kSupplierSide, rez, cumulated, out);
  merge(customers, s.pathc, nume_CL, kCustomerSide, rez, cumulated, out);

  if (s.mask[0]) {
    std::vector<RecordVector<account_balance_record>> archives;
    for (uint16_t u : cumulated) {
      const FileName name = unit_file(nume_arh, u);
      if (!record_file_exists(start.pathd, name)) continue;
      archives.push_back(read_account_archive(start.pathd, name));
      show_read(name, static_cast<uint32_t>(archives.back().size()));
    }
    std::vector<std::span<const account_balance_record>> spans(archives.begin(), archives.end());
    const std::vector<account_balance_record> sum = sum_archives(spans);
    archive.assign(kArchiveHeaderSize, 0);
    const auto* p = reinterpret_cast<const uint8_t*>(sum.data());
    archive.insert(archive.end(), p, p + sum.size() * sizeof(account_balance_record));
    out.push_back(in_memory(start.pathd, unit_file(nume_arh, rez).c_str(), archive));
  }

  // The open items at the start of the month after the range are the
  // range's closing items (what a D406 of the range's last month reads).
  // Only a sum of every unit's is the result's: when a unit lacks them,
  // the result is left without them too, as that unit is, and says so.
  const int after = s.pnlal < 12 && s.delal <= s.pnlal ? s.pnlal + 1 : 0;
  bool closing_whole = true;
  for (const MonthStep& step : kMonthSteps) {
    if (!after || !step.closing_items || !s.mask[step.option - 1]) continue;
    const std::string& folder = step.folder == DataFolder::suppliers ? s.pathf : s.pathc;
    for (uint16_t u : cumulated)
      if (!record_file_exists(folder.c_str(), unit_file(step.tmpl, u, after))) closing_whole = false;
  }
  if (after && closing_whole && (s.mask[3] || s.mask[6]))
    cprintf("\nSe cumuleaza si soldurile de la inceputul lunii %02u (soldurile de inchidere ale lunii %02u).", after,
            s.pnlal);
  // Documents of a side that is cumulated get their numbers in the result
  // before any month file is laid.
  DocumentNumbering supplier_docs(cumulated.size()), customer_docs(cumulated.size());
  bool sides[2] = {false, false};  // suppliers, customers
  for (const MonthStep& step : kMonthSteps)
    if (s.mask[step.option - 1] && holds_documents(step)) sides[supplier_documents(step) ? 0 : 1] = true;
  if (sides[0]) number_documents(s, cumulated, after, true, suppliers.maps, supplier_docs);
  if (sides[1]) number_documents(s, cumulated, after, false, customers.maps, customer_docs);
  // The month files are only checked here (their lengths and the slot
  // counts of counted files); they are read one at a time as their result
  // file is written, their numbers given apart then.
  for (const MonthStep& step : kMonthSteps) {
    if (!s.mask[step.option - 1]) continue;
    const std::string folder = step.folder == DataFolder::data        ? std::string(start.pathd)
                               : step.folder == DataFolder::suppliers ? s.pathf
                                                                      : s.pathc;
    const int last = step.closing_items && after ? after : s.pnlal;
    for (int m = s.delal; m <= last; ++m) {
      ResultFile r;
      r.folder = folder;
      r.name = unit_file(step.tmpl, rez, m).c_str();
      r.step = &step;
      std::vector<uint16_t> slots;
      for (size_t i = 0; i < cumulated.size(); ++i) {
        const FileName name = unit_file(step.tmpl, cumulated[i], m);
        if (!record_file_exists(folder.c_str(), name)) {
          // Open items are a state, not movements: a sum without a unit's
          // would be no unit's state. Every unit lacking them is named.
          if (step.closing_items) cprintf(kClosingItemsMissing, cumulated[i], name.c_str(), r.name.c_str());
          continue;
        }
        MonthPart part;
        part.name = name.c_str();
        if (step.record_size == 0) {
          const int16_t h = Open(folder.c_str(), name, kModeRead);
          if (file_length(h) < 2) fail_fast("\nFisier %s corupt.", name.c_str());
          READ(h, &part.slots, 2);
          part.count = record_count(h, name, month_record_size(step, part.slots), 2);
          CLOSE(h);
        } else {
          const CheckedFile f = open_checked_records(folder.c_str(), name, step.record_size);
          part.count = f.count;
          CLOSE(f.handle);
        }
        show_read(name, part.count);
        part.suppliers = &suppliers.maps[i];
        part.customers = &customers.maps[i];
        if (holds_documents(step)) part.documents = &(supplier_documents(step) ? supplier_docs : customer_docs).map(i);
        slots.push_back(part.slots);
        r.parts.push_back(std::move(part));
      }
      r.slots = target_slots(step, slots);
      r.absent = step.closing_items && r.parts.size() < cumulated.size();
      if (r.absent) r.parts.clear();
      out.push_back(std::move(r));
    }
  }
  write_result_files(out, rez);
  if (sides[0] || sides[1])
    cprintf(kDocumentsRenumbered, static_cast<unsigned long>(supplier_docs.renumbered() + customer_docs.renumbered()));
}

}  // namespace

bool access_word_matches(const char typed[6]) {
  const char* setting = std::getenv("COMBINER_PAROLA");
  if (setting && *setting) {
    if (std::strlen(setting) != 6) return false;
    for (int i = 0; i < 6; ++i)
      if (std::toupper(static_cast<unsigned char>(setting[i])) != static_cast<unsigned char>(typed[i])) return false;
    return true;
  }
  return word_hash(typed, 6) == kDefaultWordHash;
}

namespace {

constexpr char kUnchanged[] = "\nUnitatea rezultanta a ramas neschimbata.";
// Records of the target's size a piece holds.
size_t piece_records(const ResultFile& f) {
  return std::max<size_t>(1, kPiece / month_record_size(*f.step, f.slots));
}

// The `count` records of `from` bytes of an open part file, after its
// first `skip` bytes, handed to `piece` at most `per_piece` at a time while
// it answers true, each piece read into `buffer` where its kept records,
// laid at the buffer's start as records of `size` bytes, take its place.
// False when the file cannot be read.
template <class Piece>
bool each_piece(int h, uint32_t skip, uint32_t from, uint32_t size, size_t count, size_t per_piece, uint8_t* buffer,
                Piece piece) {
  for (size_t done = 0; done < count; done += per_piece) {
    const size_t k = std::min(per_piece, count - done);
    uint8_t* in = buffer + k * (size - from);
    if (::pread(h, in, k * from, static_cast<off_t>(skip + uint64_t{done} * from)) != static_cast<ssize_t>(k * from))
      return false;
    if (!piece(in, k)) break;
  }
  return true;
}

// A month file written part by part, each part in pieces: each piece's
// kept records laid at the buffer's start and written. A part's notes
// (register documents) are numbered apart as they are laid, in the one
// reading of it; a part whose numbers do not come in order is laid again,
// numbered from its numbers gathered first. A part that cannot be read,
// or whose numbers do not fit, abandons the file (left as it was).
WholeWrite write_month_file(const ResultFile& f, const std::string& name, uint8_t* buffer, std::string& message) {
  WholeFileWriter w(f.folder.c_str(), name.c_str(), WriteBack::early);
  if (w.failed()) return w.finish(message);
  const MonthStep& step = *f.step;
  const uint32_t skip = step.record_size == 0 ? 2 : 0;
  if (skip) {
    const uint8_t head[2] = {static_cast<uint8_t>(f.slots), static_cast<uint8_t>(f.slots >> 8)};
    w.write(head, sizeof head);
  }
  const uint32_t size = month_record_size(step, f.slots);
  const size_t per_piece = piece_records(f);
  uint32_t highest = 0;  // the highest number the file holds so far
  NumberMap numbers;
  std::vector<uint32_t> gathered;
  for (size_t k = 0; k < f.parts.size(); ++k) {
    const MonthPart& p = f.parts[k];
    const uint32_t from = month_record_size(step, p.slots);
    const std::string path = f.folder + p.name;
    const int h = plat::open_file(path.c_str(), plat::kReadOnly | plat::kBinary);
    // The part as it was checked, whole.
    bool ok = h > 0 && plat::file_length(h) >= static_cast<int64_t>(skip + uint64_t{p.count} * from);
    MonthSource source{{}, p.slots, p.suppliers, p.customers, nullptr, p.documents};
    auto lay = [&](const uint8_t* records, size_t n) {
      source.records = std::span<const uint8_t>(records, n * from);
      w.write(buffer, cumulate_source(step, f.slots, source, buffer));
      return !(source.laid && source.laid->failed());
    };
    auto each = [&](auto piece) { return each_piece(h, skip, from, size, p.count, per_piece, buffer, piece); };
    bool fits = true;
    if (ok && step.number_at >= 0) {
      const uint64_t part_start = w.written();
      NumbersAsLaid laid(step, k == 0, highest);
      source.laid = &laid;
      ok = each(lay);
      source.laid = nullptr;
      fits = !laid.run_out();
      if (ok && fits && !laid.out_of_order()) {
        highest = laid.highest();
      } else if (ok && fits) {
        w.rewind(part_start);
        gathered.clear();
        ok = each([&](const uint8_t* records, size_t n) {
          gather_numbers(step, std::span<const uint8_t>(records, n * from), gathered);
          return true;
        });
        fits = !ok || give_numbers_apart(step, gathered, k == 0, highest, numbers);
        source.numbers = &numbers;
        if (ok && fits) ok = each(lay);
      }
    } else if (ok) {
      ok = each(lay);
    }
    if (h > 0) ::close(h);
    if (!ok || !fits) {
      w.discard();
      char line[256];
      if (ok)
        std::snprintf(line, sizeof line, kNumbersRunOut, f.name.c_str(), step.number_width == 2 ? 65535ul : 4294967295ul);
      else
        std::snprintf(line, sizeof line, "\nEROARE CITIRE fisier %s.", p.name.c_str());
      message = line;
      return WholeWrite::not_written;
    }
  }
  return w.finish(message);
}

// ---- the replacement of the result files, one transaction ----
//
// The new files are written whole beside the result files first
// ("<name>.new-<pid>"), each old one kept under a second name
// ("<name>.old-<pid>"); nothing of the result unit has changed yet. Then a
// journal CUMUuuuu.JRN in the data folder names every result file, its new
// file (or none: the file is removed) and its kept one, and only then are
// the new files renamed into place, with the signals that end a program
// held back until the last rename is done and the journal removed. A stop
// before the journal leaves the unit all old (the next run removes what
// was left beside it); SIGTERM or Ctrl+C during the renames takes effect
// after them, all new; a run killed outright during them leaves the
// journal, and the next run finishes the renames before anything else.

}  // namespace

void finish_interrupted_cumulations() {
  for (const std::string& entry : plat::list_dir(start.pathd)) {
    if (entry.size() != 12 || strncasecmp(entry.c_str(), "CUMU", 4) != 0 || strcasecmp(entry.c_str() + 8, ".JRN") != 0)
      continue;
    replacement::settle_unit(start.pathd, entry.substr(4, 4).c_str(), entry);
  }
}

void clear_stopped_runs(const std::vector<std::string>& folders, const char* held_unit) {
  // A unit's file: "aaKKuuuu.EXT" or the journal "CUMUuuuu.JRN"; with a
  // unit held, that unit's only.
  auto unit_file_name = [held_unit](const std::string& n) {
    return n.size() == 12 && n[8] == '.' &&
           std::all_of(n.begin() + 4, n.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }) &&
           (!held_unit || n.compare(4, 4, held_unit) == 0);
  };
  // The new and kept files of a run are its own; of the files being
  // written only the journal's are known to be a run's.
  auto take = [&](const std::string& file, plat::LeftoverKind kind) {
    if (!unit_file_name(file)) return false;
    return kind != plat::LeftoverKind::partial || (file.compare(0, 4, "CUMU") == 0 && file.compare(8, 4, ".JRN") == 0);
  };
  // A kept copy is never put back: a cumulation's journal, settled before
  // this, removes them before it goes, and a file it removed stays so.
  std::vector<plat::Leftover> cleared;
  for (const std::string& folder : folders)
    for (const plat::Leftover& l : plat::clear_leftovers(folder.c_str(), take, held_unit != nullptr, false))
      cleared.push_back({folder + l.name, l.put_back});
  if (say_leftovers("", cleared)) clrscr();
}

void write_result_files(const std::vector<ResultFile>& files, uint16_t unit) {
  // Every result file is claimed before anything beside it is touched: one
  // another program holds (writing it) is refused, not replaced or removed
  // under it, and the files claimed stay this run's until it ends.
  for (const ResultFile& f : files) {
    const std::string path = f.folder + f.name;
    if (!plat::claim_file(path.c_str())) fail_fast("%s%s", busy_message(path.c_str()).c_str(), kUnchanged);
  }
  std::map<std::string, std::set<std::string>> names;  // by folder
  for (const ResultFile& f : files) names[f.folder].insert(f.name);
  for (const auto& [folder, in_folder] : names) plat::remove_leftovers(folder.c_str(), in_folder);
  std::vector<JournalLine> lines(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    lines[i].path = files[i].folder + files[i].name;
    lines[i].fresh = files[i].absent ? kNone : replacement::staged_name(lines[i].path);
  }
  // Every result file that exists is kept beside it, for putting back
  // should a rename fail.
  std::string message;
  if (!replacement::keep_old(lines, message)) fail_fast("%s%s", message.c_str(), kUnchanged);
  // The new files written whole beside the result files.
  size_t largest = 0;  // one buffer of a piece serves every month file
  for (const ResultFile& f : files)
    if (f.step) largest = std::max(largest, piece_records(f) * month_record_size(*f.step, f.slots));
  RecordVector<uint8_t> buffer(std::max<size_t>(largest, 1));
  for (size_t i = 0; i < files.size(); ++i) {
    const ResultFile& f = files[i];
    if (f.absent) continue;
    const std::string name = lines[i].fresh.substr(f.folder.size());
    const WholeWrite written =
        f.step ? write_month_file(f, name, buffer.data(), message)
               : try_write_file_whole(f.folder.c_str(), name.c_str(), f.bytes.data(), f.bytes.size(), message);
    if (written == WholeWrite::done) continue;
    for (size_t j = 0; j < i; ++j)
      if (lines[j].fresh != kNone) plat::unlink_file(lines[j].fresh.c_str());
    drop_old(lines);
    fail_fast("%s%s", message.c_str(), kUnchanged);
  }

  // The journal, then the renames.
  const FileName journal_name = unit_file(kJournalTemplate, unit);
  replacement::commit_together_or_end(start.pathd, journal_name.c_str(), std::to_string(unit),
                                      replacement::Run::cumulation, lines, kUnchanged);
  // What the run wrote: the result unit's files, by folder (a file left
  // absent is none of them).
  std::map<std::string, unsigned long> written;
  for (const ResultFile& f : files)
    if (!f.absent) ++written[f.folder];
  for (const auto& [folder, count] : written) cprintf(kResultWritten, static_cast<unsigned>(unit), count, folder.c_str());
}

void run_combiner(int argc, char** argv) {
  parse_command_line(argc, argv, MonthRule::calendar, StartLeftovers::by_program);
  prez("C O M B I N E R", "Cumulare date casa/banca/clienti/furnizori");
  auto s = std::make_unique<State>();
  s->pathc = replace_parent_folder(start.pathd, "CST5");
  s->pathf = replace_parent_folder(start.pathd, "SPL5");
  s->pnlal = start.ILUNA;
  std::snprintf(s->year_line, sizeof s->year_line, "Se cumuleaza in anul %04u", static_cast<unsigned>(start.IANUL));
  expand(s->year_line, 36);
  finish_interrupted_cumulations();
  clear_stopped_runs({start.pathd, s->pathf, s->pathc});
  scan_units(*s);
  if (s->units.size() < 2) fail_fast("\nNu exista unitati.");
  choose_units(*s);
  hold_units(*s);
  // The result unit held as its writer, what a stopped run left of its
  // files is stale whatever process now bears the number in its names.
  for (const UnitEntry& u : s->units) {
    if (u.role != 'R') continue;
    char code[8];
    std::snprintf(code, sizeof code, "%04u", static_cast<unsigned>(u.code));
    clear_stopped_runs({start.pathd, s->pathf, s->pathc}, code);
  }
  choose_options(*s);
  ask_access_word();
  cumulate(*s);
  gatov();
}

}  // namespace utilities
