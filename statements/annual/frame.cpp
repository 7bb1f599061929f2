// The annual statements program's frame: start-up, the record file found,
// created or recreated, the main menu and the annex archive options.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "declarations/editor.h"
#include "declarations/validation.h"
#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "platform/paths.h"
#include "records/declaration.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "statements/annual/record_head.h"
#include "statements/annual/state.h"
#include "statements/annual/submission.h"
#include "statements/annual/tables.h"
#include "toolkit/choices.h"
#include "toolkit/clipboard.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/fiscal_codes.h"
#include "toolkit/start_program.h"
#include "toolkit/unit_replacement.h"

namespace annual {

namespace {

inline constexpr char kModule[] = "Situatii financiare anuale";

// Builds the record of a unit's first start: the head from the unit
// header, the declaration record and the most recent of the three earlier
// years' records; every value 0.
void create_record(AnnualState& s) {
  make_annual_record(s.art, s.antet, s.folder, s.edition->declaration_length, start.IANUL);
  save_record(s);
}

// Deletes the annexes last written before 1 October of the statements'
// year, and the old attachment archive. Only files of the declaration
// folder whose names match are touched.
void remove_old_annexes(const AnnualState& s) {
  std::tm limit{};
  limit.tm_year = start.IANUL - 1900;
  limit.tm_mon = 9;
  limit.tm_mday = 1;
  limit.tm_isdst = -1;
  const std::time_t cut = std::mktime(&limit);
  for (const std::string& name : plat::list_dir(s.declaration_folder.c_str())) {
    if (name.size() < 6 || strncasecmp(name.c_str(), "anexa", 5) != 0 || name.find('.') == std::string::npos) continue;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) continue;
    std::string sys = s.declaration_folder + name;
    struct stat st;
    if (::lstat(plat::local_path(sys).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_mtime < cut) plat::unlink_file(sys.c_str());
  }
  std::string atas = s.declaration_folder + "atas.zip";
  if (plat::access_file(atas.c_str()) == 0) plat::unlink_file(atas.c_str());
}

void fill_screen_tables(AnnualState& s) {
  auto put = [](uint8_t* cells, const char* text, size_t width) {
    for (size_t i = 0; i < width; ++i) {
      cells[2 * i] = static_cast<uint8_t>(text[i] ? text[i] : ' ');
      cells[2 * i + 1] = 0x4F;
    }
  };
  char line[80];
  for (int i = 0; i < 21; ++i) {
    std::snprintf(line, sizeof line, "%2.2s.%15.15s  %2.2s.%15.15s", jud[i].number, jud[i].name, jud[i + 21].number,
                  jud[i + 21].name);
    put(s.county_cells.data() + i * 38 * 2, line, 38);
  }
  for (int i = 0; i < 40; ++i) {
    std::snprintf(line, sizeof line, "%-71.71s", propr[i]);
    put(s.ownership_cells.data() + i * 71 * 2, line, 71);
  }
  for (int i = 0; i < 5; ++i) {
    std::snprintf(line, sizeof line, "%-44.44s", tipp[i]);
    put(s.preparer_cells.data() + i * 44 * 2, line, 44);
  }
}


// The record file of the right length read into art; a file of another
// length kept beside it as a copy and created anew.
void open_record(AnnualState& s) {
  // One program at a time edits the statements: the record is held until
  // the program ends.
  claim_for_writing((s.folder + s.record_name).c_str());
  const uint32_t RCSB = s.edition->RCSB();
  for (;;) {
    if (!record_file_exists(s.folder.c_str(), s.record_name.c_str())) create_record(s);
    std::vector<uint8_t> bytes = read_whole(s.folder, s.record_name);
    if (bytes.size() == RCSB) {
      std::memcpy(s.art.data(), bytes.data(), RCSB);
      s.art.head().fiscal_code = s.antet.fiscal_code;
      s.art.head().entity_kind = s.antet.entity_kind;
      return;
    }
    if (s.edition->entity == EntityClass::micro && bytes.size() + kPreparerFiscalCodeSize == RCSB) {
      // The micro record before the preparer's fiscal code was added: kept,
      // with that field blank.
      std::memset(s.art.data(), ' ', RCSB);
      std::memcpy(s.art.data(), bytes.data(), bytes.size());
      save_record(s);
      continue;
    }
    // Another edition's record (they share the name) or a damaged one: the
    // old contents are kept as a copy before the record is created anew.
    // Recreated before the key is waited for: a program stopped there has
    // done what it says.
    const std::string copy = editor::keep_record_copy(s.folder, s.record_name, bytes);
    create_record(s);
    report_recreated(s.record_name, copy);
  }
}

// ---- the menu ----

using Action = void (*)(AnnualState&);
struct MenuEntry {
  int key;           // 0-9, 10 for A, 11 for B
  const char* text;  // "%02u" takes the year modulo 100
  Action action;     // nullptr: not built in this version
};

void annex_archive(AnnualState& s);
void test_archive(AnnualState& s);

// The options in menu order. The form editors, the listings, the
// declaration and the validator steps plug in here.
const MenuEntry kMenu[] = {
    {0, "0.STOP Program (sau END)", nullptr},
    {1, "1.Preluare date din BALANTA", preluare},
    {2, "2.Actualizare date", actualizare},
    {3, "3.Listare specificatii formulare", specificatii},
    {4, "4.BILANT softJ (indicat si pt.validare)", softJ},
    {5, "5.Rezumat BILANT", rezumat},
    {6, "6.Listare declaratie & raport activitate", model},
    {8, "8.Listare note explicative", note},
    {9, "9.BILANT softA (indicat si pt.listare)", softP},
    {10, "A.Creare a%02u.zip (fisierul de atasat)", annex_archive},
    {11, "B.Creare a%02u.zip gol, de test,nu pt.ANAF", test_archive},
};

inline constexpr char kNotBuilt[] = "Optiune indisponibila in aceasta versiune.";

void print_menu() {
  // CP852 single-line box: corners, horizontal and vertical bars.
  const char h = static_cast<char>(0xC4), v = static_cast<char>(0xB3);
  std::string border(43, h);
  cprintf("\n%c%s%c", static_cast<char>(0xDA), border.c_str(), static_cast<char>(0xBF));
  for (const MenuEntry& e : kMenu) {
    char text[48];
    std::snprintf(text, sizeof text, e.text, start.IANUL % 100);
    cprintf("\n%c   %-40s%c", v, text, v);
  }
  cprintf("\n%c%s%c", static_cast<char>(0xC0), border.c_str(), static_cast<char>(0xD9));
  cprintf("\nOptiune (0,1,2,3,4,5,6,8,9,A,B):");
}

// One character at the prompt: Esc or End is 0; anything but a digit other
// than 7, A or B beeps and is read again.
int read_option() {
  const int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    _putch(' ');
    gotoxy(x, y);
    char a[2] = "";
    int k = read_choice(1, a);
    if (k == 79) return 0;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
    if (k == 0 && c >= '0' && c <= '9' && c != '7') return c - '0';
    if (k == 0 && (c == 'A' || c == 'B')) return c - 'A' + 10;
    note.refuse(kNotAnOption);
  }
}

void annex_archive(AnnualState& s) {
  s.lg_zip = make_annex_archive(
      s.nume_fis,
      [&](unsigned n, const char* ext) {
        char name[32];
        std::snprintf(name, sizeof name, "anexa%u.%s", n, ext);
        return s.declaration_folder + name;
      },
      "ANEXA?.PDF sau ANEXA?.JPG, unde ?=1,2,3,4,5,6,7,8,9 Apasa Enter...");
}

void test_archive(AnnualState& s) {
  if (plat::access_file(s.nume_fis.c_str()) == 0) {
    cprintf("\nFisierul %s exista. Nu-l stric.", s.nume_fis.c_str());
    MYgetch();
    return;
  }
  // Not a ZIP archive: its 7 bytes keep signing switched off.
  static constexpr char kTest[7] = {'U', 'r', 'a', 't', 'o', ' ', '!'};
  write_file_whole("", s.nume_fis.c_str(), kTest, sizeof kTest);
  s.lg_zip = sizeof kTest;
}

uint64_t size_of(const std::string& sys_path) {
  if (plat::access_file(sys_path.c_str()) != 0) return 0;
  int16_t h = OPEN(sys_path.c_str(), kModeRead);
  int64_t n = file_length(h);
  CLOSE(h);
  return n > 0 ? static_cast<uint64_t>(n) : 0;
}

}  // namespace

void save_record(const AnnualState& s) {
  write_file_whole(s.folder.c_str(), s.record_name.c_str(), s.art.data(), s.art.size());
}

void start_annual(AnnualState& s, int argc, char** argv) {
  parse_command_line(argc, argv, MonthRule::calendar);
  // The statements are imported from the unit's books: no program
  // rewrites them meanwhile.
  hold_unit(plat::Hold::reader);
  banner.aplic = kModule;
  prez(s.edition->title, s.edition->subtitle);
  read_settings();
  probe_browser(4);
  read_system_drive();

  tz[1] = start.IANUL % 4 == 0 ? 29 : 28;
  s.tip_entitate = s.edition->tip_entitate;
  s.folder = start.pathd;
  s.paths = start.paths;
  fill_screen_tables(s);

  FileName ante = patch_name(nume_ant);
  s.antet = read_unit_header(start.pathd, ante);
  check_fiscal_code(s.antet.fiscal_code);

  if (plat::outside_program_found("AcroRd32.exe")) s.mask_adobe = 1;
  if (plat::outside_program_found("Acrobat.exe")) s.mask_adobe = 2;
  // Without Java the suite's stand-in validates: only when neither is
  // found is there nothing to validate with.
  if (!plat::outside_program_found("Java.exe") && hub::find_validator(start.disk_sistem).empty())
    fail_fast("\nNu aveti Java instalat !\n%s", missing_outside("Java").c_str());

  s.record_name = patch_name(nume_bil).c_str();
  // The token's password goes to the clipboard, where the user pastes it
  // into the token's prompt; it is taken off when the program ends.
  s.antety = read_payroll_unit(s.paths.c_str(), patch_name(nume_antety));
  unsigned n = token_password_length(s.antety);
  if (n > 0) std::memcpy(s.parola, s.antety.token_password, n);
  if (n > 3) clipb(s.parola);

  open_record(s);

  char folder[64];
  std::snprintf(folder, sizeof folder, "%c:\\1", start.disk_sistem);
  make_folder(folder);
  std::snprintf(folder, sizeof folder, "%c:\\xml", start.disk_sistem);
  make_folder(folder);
  std::snprintf(folder, sizeof folder, "%c:\\xml\\%.0f", start.disk_sistem, s.antet.fiscal_code);
  make_folder(folder);
  s.declaration_folder = std::string(folder) + "\\";
  // A declaration and its PDF left half-replaced by a stopped run are
  // finished or undone before anything reads or writes the folder.
  replacement::settle_declaration_folder(folder);
  char zip[96];
  std::snprintf(zip, sizeof zip, "%sa%02u.zip", s.declaration_folder.c_str(), static_cast<unsigned>(start.IANUL % 100));
  s.nume_fis = zip;
  remove_old_annexes(s);
}

void run_annual(const AnnualEdition& edition, int argc, char** argv) {
  static AnnualState* state = new AnnualState(edition);  // lives for the run
  AnnualState& s = *state;
  start_annual(s, argc, argv);
  for (;;) {
    s.lg_zip = size_of(s.nume_fis);
    print_menu();
    int option = read_option();
    if (option == 0) {
      delete state;
      plat::exit_program(0);
    }
    for (const MenuEntry& e : kMenu)
      if (e.key == option) {
        if (e.action)
          e.action(s);
        else
          eroare(kNotBuilt);
      }
  }
}

}  // namespace annual
