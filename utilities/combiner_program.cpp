// combiner: the units of the data folder listed, the result unit and the
// cumulated units chosen, the month range and the kinds of data, the access
// word, then the cumulation. Every file is read, or for the month files
// checked, before the first result file is written; the result unit's
// files are then written each whole (a month file a piece of its parts at
// a time, so that memory stays small whatever the units' size), and put
// back when one of them fails.
#include "utilities/combiner_program.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"
#include "utilities/combiner.h"

namespace utilities {

namespace {

constexpr int kUp = 72, kDown = 80, kEnd = 79, kDel = 83;
constexpr uint8_t kScreenAttr = 0x3F;
constexpr uint8_t kCurrentAttr = 0x4F;
constexpr int kWindowLines = 21;  // unit lines on rows 4 to 24
constexpr int kFlags = 9;
// A cumulated unit without the open items of the month after the range:
// the unit, its file, the result's file left absent.
constexpr char kClosingItemsMissing[] =
    "\nUnitatea %04u nu are %s: rezultatul ramane fara %s.";

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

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

// Every unit whose header ANTEuuuu.BAL in the data folder is exactly one
// header long; others are left out without a word.
void scan_units(State& s) {
  std::vector<bool> seen(10000, false);
  for (const std::string& name : plat::list_dir(start.pathd)) {
    if (name.size() != 12 || strncasecmp(name.c_str(), "ANTE", 4) != 0 || strcasecmp(name.c_str() + 8, ".BAL") != 0)
      continue;
    if (!std::all_of(name.begin() + 4, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) continue;
    const int code = std::atoi(name.substr(4, 4).c_str());
    if (code < 1 || seen[code]) continue;
    std::string bytes;
    if (!try_read_file_whole((std::string(start.pathd) + name).c_str(), bytes) || bytes.size() != kUnitHeaderSize)
      continue;
    seen[code] = true;
    unit_header h;
    std::memcpy(&h, bytes.data(), sizeof h);
    insert_unit(s.units, UnitEntry{static_cast<uint16_t>(code), h.fiscal_code, std::string(h.name, sizeof h.name), 'N'});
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
  for (;;) {
    draw_units(s, poz, lin);
    gotoxy(8, 4 + lin);
    char key[4] = {};
    const int rc = citire_text(1, key);
    if (rc == kDel) plat::exit_program(0);
    if (rc == kEnd) {
      if (selection_whole(s)) break;
      continue;
    }
    if (rc == kUp) {
      if (poz + lin == 0)
        beep();
      else if (lin > 0)
        --lin;
      else
        --poz;
    } else if (rc == kDown || rc == 13) {
      if (!down()) beep();
    } else if (rc == 0 && key[0] && std::strchr("RCN", std::toupper(static_cast<unsigned char>(key[0])))) {
      s.units[poz + lin].role = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
      down();
    } else {
      beep();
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
          beep();
      } else if (rc == 0) {
        const int v = std::atoi(buf);
        const int low = f == 0 ? 1 : s.delal;
        if (v < low || v > 12) {
          beep();
          continue;
        }
        (f == 0 ? s.delal : s.pnlal) = static_cast<uint8_t>(v);
        ++f;
      } else {
        beep();
      }
      continue;
    }
    const int rc = citire_text(1, buf);
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(buf[0])));
    if (rc == kDel) plat::exit_program(0);
    if (rc == kEnd) break;
    if (rc == 0 && (c == 'D' || c == 'N')) {
      s.mask[f - 2] = c == 'D';
      f = std::min(f + 1, kLast);
    } else if (rc == kUp) {
      --f;
    } else if ((rc == kDown || rc == 13) && f < kLast) {
      ++f;
    } else {
      beep();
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

void show_read(const char* name, uint32_t count) {
  cprintf("\n%s citire:%lu/%lu", name, static_cast<unsigned long>(count), static_cast<unsigned long>(count));
}

FileName unit_file(const char* tmpl, uint16_t unit, int month = -1) {
  char code[8];  // unit codes have four digits
  std::snprintf(code, sizeof code, "%04u", static_cast<unsigned>(unit));
  return patch_name(tmpl, {.unit = code, .year = start.IANUL, .month = month});
}

template <class R>
RecordVector<R> read_master(const std::string& folder, const char* tmpl, uint16_t unit) {
  const FileName name = unit_file(tmpl, unit);
  if (!record_file_exists(folder.c_str(), name)) return {};
  const CheckedFile f = open_checked_records(folder.c_str(), name, sizeof(R));
  RecordVector<R> records(f.count);
  read_all(f.handle, records.data(), static_cast<uint64_t>(f.count) * sizeof(R));
  CLOSE(f.handle);
  show_read(name, f.count);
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
    for (uint16_t u : cumulated) {
      const FileName name = unit_file(step.tmpl, u, after);
      if (record_file_exists(folder.c_str(), name)) continue;
      cprintf(kClosingItemsMissing, u, name.c_str(), unit_file(step.tmpl, rez, after).c_str());
      closing_whole = false;
      break;
    }
  }
  if (after && closing_whole && (s.mask[3] || s.mask[6]))
    cprintf("\nSe cumuleaza si soldurile de la inceputul lunii %02u (soldurile de inchidere ale lunii %02u).", after,
            s.pnlal);
  // The month files are only checked here (their lengths, the slot counts
  // of counted files); they are read one at a time as their result file is
  // written.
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
        if (!record_file_exists(folder.c_str(), name)) continue;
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
        slots.push_back(part.slots);
        r.parts.push_back(std::move(part));
      }
      r.slots = target_slots(step, slots);
      r.absent = m == after && r.parts.size() < cumulated.size();
      if (r.absent) r.parts.clear();
      out.push_back(std::move(r));
    }
  }
  write_result_files(out);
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

// A result file's old contents, kept until every file is written, to put
// it back when a later one fails.
struct Kept {
  bool existed = false;
  std::string link;   // a second name of the old file; empty: `bytes` hold it
  std::string bytes;
};

// The second names given back once the files are written or put back.
void drop_links(const std::vector<Kept>& kept) {
  for (const Kept& k : kept)
    if (!k.link.empty()) plat::unlink_file(k.link.c_str());
}

// Month files are read and written in pieces of about this many bytes,
// each read, translated and written while it is in the processor's cache.
constexpr size_t kPiece = 256 * 1024;

// Records of the target's size a piece holds.
size_t piece_records(const ResultFile& f) {
  return std::max<size_t>(1, kPiece / month_record_size(*f.step, f.slots));
}

// A month file written part by part, each part in pieces: a piece of the
// part read into `buffer` where its kept records, laid at the buffer's
// start, take its place, then written. A part that cannot be read abandons
// the file (left as it was).
WholeWrite write_month_file(const ResultFile& f, uint8_t* buffer, std::string& message) {
  WholeFileWriter w(f.folder.c_str(), f.name.c_str());
  if (w.failed()) return w.finish(message);
  const uint32_t skip = f.step->record_size == 0 ? 2 : 0;
  if (skip) {
    const uint8_t head[2] = {static_cast<uint8_t>(f.slots), static_cast<uint8_t>(f.slots >> 8)};
    w.write(head, sizeof head);
  }
  const uint32_t size = month_record_size(*f.step, f.slots);
  const size_t per_piece = piece_records(f);
  for (const MonthPart& p : f.parts) {
    const uint32_t from = month_record_size(*f.step, p.slots);
    const std::string path = f.folder + p.name;
    const int h = plat::open_file(path.c_str(), plat::kReadOnly | plat::kBinary);
    uint8_t head[2];
    bool ok = h > 0 && plat::read_fully(h, head, skip) == skip;
    for (size_t done = 0; ok && done < p.count; done += per_piece) {
      const size_t n = std::min<size_t>(per_piece, p.count - done);
      uint8_t* at = buffer + n * (size - from);
      ok = plat::read_fully(h, at, n * from) == n * from;
      if (!ok) break;
      const MonthSource source{std::span<const uint8_t>(at, n * from), p.slots, p.suppliers, p.customers};
      w.write(buffer, cumulate_source(*f.step, f.slots, source, buffer));
    }
    if (h > 0) ::close(h);
    if (!ok) {
      w.discard();
      message = "\nEROARE CITIRE fisier " + p.name + ".";
      return WholeWrite::not_written;
    }
  }
  return w.finish(message);
}

// Puts a replaced file back as it was kept, all or nothing; a file that
// did not exist is removed.
bool put_back(const ResultFile& f, const Kept& k) {
  const std::string path = f.folder + f.name;
  if (!k.existed) return plat::unlink_file(path.c_str()) == 0;
  std::string ignored;
  if (k.link.empty())
    return try_write_file_whole(f.folder.c_str(), f.name.c_str(), k.bytes.data(), k.bytes.size(), ignored) ==
           WholeWrite::done;
  // The old file under its own name again, at once: no byte to write, so
  // it needs no room on a full disk.
  return plat::rename_file(k.link.c_str(), path.c_str()) == 0;
}

// A result file the cumulation leaves absent: an earlier one is removed
// (kept for putting back like every file replaced).
WholeWrite remove_result(const ResultFile& f, const Kept& k, std::string& message) {
  const std::string path = f.folder + f.name;
  if (!k.existed || plat::unlink_file(path.c_str()) == 0) return WholeWrite::done;
  message = "\nNu pot sterge fisierul " + path + ": " + std::strerror(errno) + ".";
  return WholeWrite::not_replaced;
}

// What a stopped run left beside the result files: the second names of
// the files it kept (".old-" and the number of a process that has ended)
// and the files it was writing (".partial-", held by no program now).
void remove_leftovers(const std::vector<ResultFile>& files) {
  std::map<std::string, std::set<std::string>> names;  // folder: result names, upper case
  for (const ResultFile& f : files) names[f.folder].insert(upper(f.name));
  for (const auto& [folder, results] : names) {
    for (const std::string& entry : plat::list_dir(folder.c_str())) {
      const std::string e = upper(entry);
      for (const char* mark : {".OLD-", ".PARTIAL-"}) {
        const size_t at = e.find(mark);
        if (at == std::string::npos || !results.count(e.substr(0, at))) continue;
        const std::string path = folder + entry;
        const std::string rest = e.substr(at + std::strlen(mark));
        if (mark[1] == 'O') {
          char* end = nullptr;
          const long pid = std::strtol(rest.c_str(), &end, 10);
          if (!rest.empty() && *end == '\0' && !plat::process_alive(pid)) plat::unlink_file(path.c_str());
        } else {
          plat::remove_if_unheld(path.c_str());
        }
        break;
      }
    }
  }
}

}  // namespace

void write_result_files(const std::vector<ResultFile>& files) {
  // Every result file is claimed before anything beside it is touched: one
  // another program holds (writing it) is refused, not replaced or removed
  // under it, and the files claimed stay this run's until it ends.
  for (const ResultFile& f : files) {
    const std::string path = f.folder + f.name;
    if (!plat::claim_file(path.c_str())) fail_fast("%s%s", busy_message(path.c_str()).c_str(), kUnchanged);
  }
  remove_leftovers(files);
  // Every result file that exists is kept first: a second name of it where
  // the file system allows one (nothing read), else its bytes.
  std::vector<Kept> kept(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string path = files[i].folder + files[i].name;
    if (plat::access_file(path.c_str()) != 0) continue;
    if (plat::read_only_file(path.c_str())) {
      drop_links(kept);
      fail_fast("\nFisier %s protejat.%s", path.c_str(), kUnchanged);
    }
    kept[i].existed = true;
    const int h = plat::open_file(path.c_str(), plat::kReadOnly | plat::kBinary);
    if (h > 0) ::close(h);
    const std::string link = path + ".old-" + std::to_string(::getpid());
    if (h > 0 && plat::link_file(path.c_str(), link.c_str()) == 0) {
      kept[i].link = link;
    } else if (!try_read_file_whole(path.c_str(), kept[i].bytes)) {
      drop_links(kept);
      fail_fast("\nEROARE CITIRE fisier %s.%s", path.c_str(), kUnchanged);
    }
  }
  // One buffer of a piece serves every month file.
  size_t largest = 0;
  for (const ResultFile& f : files)
    if (f.step) largest = std::max(largest, piece_records(f) * month_record_size(*f.step, f.slots));
  RecordVector<uint8_t> buffer(std::max<size_t>(largest, 1));

  for (size_t i = 0; i < files.size(); ++i) {
    const ResultFile& f = files[i];
    std::string message;
    const WholeWrite written =
        f.absent ? remove_result(f, kept[i], message)
        : f.step ? write_month_file(f, buffer.data(), message)
                 : try_write_file_whole(f.folder.c_str(), f.name.c_str(), f.bytes.data(), f.bytes.size(), message);
    if (written == WholeWrite::done) continue;
    // The files replaced so far are put back as they were.
    std::string left;
    for (size_t j = 0; j < i; ++j)
      if (!put_back(files[j], kept[j])) left += "\n  " + files[j].folder + files[j].name;
    drop_links(kept);
    if (left.empty()) fail_fast("%s%s", message.c_str(), kUnchanged);
    fail_fast("%s\nFisiere ale unitatii rezultante deja inlocuite:%s", message.c_str(), left.c_str());
  }
  drop_links(kept);
}

void run_combiner(int argc, char** argv) {
  parse_command_line(argc, argv);
  prez("C O M B I N E R", "Cumulare date casa/banca/clienti/furnizori");
  auto s = std::make_unique<State>();
  s->pathc = replace_parent_folder(start.pathd, "CST5");
  s->pathf = replace_parent_folder(start.pathd, "SPL5");
  s->pnlal = start.ILUNA;
  std::snprintf(s->year_line, sizeof s->year_line, "Se cumuleaza in anul %04u", static_cast<unsigned>(start.IANUL));
  expand(s->year_line, 36);
  scan_units(*s);
  if (s->units.size() < 2) fail_fast("\nNu exista unitati.");
  choose_units(*s);
  choose_options(*s);
  ask_access_word();
  cumulate(*s);
  gatov();
}

}  // namespace utilities
