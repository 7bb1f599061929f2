// The interim statements program's frame: start-up, the record file found,
// created or recreated, and the menu.
#include "statements/interim/frame.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "declarations/editor.h"
#include "declarations/validation.h"
#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "platform/paths.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "statements/annual/record_head.h"
#include "statements/annual/submission.h"
#include "toolkit/choices.h"
#include "toolkit/clipboard.h"
#include "toolkit/console.h"
#include "toolkit/editions.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/start_program.h"
#include "toolkit/unit_replacement.h"

namespace interim {

namespace {

inline constexpr char kModule[] = "Situatii financiare interimare";
inline constexpr char kNotBuilt[] = "Optiune indisponibila in aceasta versiune.";

// "??B1????.BIL" with the period's character in place of the 1.
std::string record_template(const InterimState& s) {
  std::string t = "??B1????.BIL";
  t[3] = s.edition->period == Period::quarter ? static_cast<char>('0' + s.trim) : s.edition->name_code;
  return t;
}

// The record of a unit's first start in the period: the head from the unit
// header, the declaration record and the same period's record of the
// nearest of the three earlier years; every value 0.
void create_record(InterimState& s) {
  annual::fill_new_head(s.art, s.antet, s.folder, s.edition->declaration_length);
  std::vector<std::string> earlier;
  const std::string t = record_template(s);
  for (int k = 1; k <= 3; ++k) earlier.push_back(patch_name(t.c_str(), {.year = start.IANUL - k}).c_str());
  annual::take_earlier_head(s.art, s.folder, earlier);
  save_record(s);
}

using annual::make_folder;

// Removes the quarter's stale annexes: the files named anexa, one
// character, '-', the quarter digit and an extension, last written before
// October of the statements' year. The annexes of the archive
// (anexa<yy><n>-<q>) do not match and are never touched.
void remove_old_annexes(const InterimState& s) {
  std::tm limit{};
  limit.tm_year = start.IANUL - 1900;
  limit.tm_mon = 9;
  limit.tm_mday = 1;
  limit.tm_isdst = -1;
  const std::time_t cut = std::mktime(&limit);
  for (const std::string& name : plat::list_dir(s.declaration_folder.c_str())) {
    if (name.size() < 9 || strncasecmp(name.c_str(), "anexa", 5) != 0) continue;
    if (name[6] != '-' || name[7] != static_cast<char>('0' + s.trim) || name[8] != '.') continue;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) continue;
    std::string sys = s.declaration_folder + "\\" + name;
    struct stat st;
    if (::lstat(plat::local_path(sys).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_mtime < cut) plat::unlink_file(sys.c_str());
  }
}

// The payroll unit record and the token's password: on the clipboard when
// it has at least 4 characters (taken off when the program ends).
void read_token(InterimState& s) {
  s.antety = read_payroll_unit(s.paths.c_str(), patch_name(nume_antety));
  std::memset(s.parola, 0, sizeof s.parola);
  unsigned n = token_password_length(s.antety);
  if (n > 0) std::memcpy(s.parola, s.antety.token_password, n);
  if (n > 3) clipb(s.parola);
}

// The record file of the right length read into art; a file of another
// length (another edition's, or damaged) kept beside it as a copy and
// created anew.
void open_record(InterimState& s) {
  // One program at a time edits the statements: the record is held until
  // the program ends.
  claim_for_writing((s.folder + s.record_name).c_str());
  const uint32_t RCSB = s.edition->RCSB();
  if (!record_file_exists(s.folder.c_str(), s.record_name.c_str())) create_record(s);
  for (;;) {
    read_token(s);
    std::vector<uint8_t> bytes = annual::read_whole(s.folder, s.record_name);
    if (bytes.size() == RCSB) {
      std::memcpy(s.art.data(), bytes.data(), RCSB);
      balance_sheet_head& h = s.art.head();
      h.fiscal_code = s.antet.fiscal_code;
      h.entity_kind = s.edition->entity_kind_from_header ? s.antet.entity_kind : 0;
      return;
    }
    // Recreated before the key is waited for: a program stopped there has
    // done what it says.
    const std::string copy = editor::keep_record_copy(s.folder, s.record_name, bytes);
    create_record(s);
    annual::report_recreated(s.record_name, copy);
  }
}

void print_menu(const InterimState& s) {
  // CP852 single-line box of 45 columns.
  const char h = static_cast<char>(0xC4), v = static_cast<char>(0xB3);
  std::string border(43, h);
  cprintf("\n%c%s%c", static_cast<char>(0xDA), border.c_str(), static_cast<char>(0xBF));
  int highest = 0;
  for (size_t i = 0; i < s.edition->menu_count; ++i) {
    const MenuEntry& e = s.edition->menu[i];
    char text[48];
    std::snprintf(text, sizeof text, e.text, start.IANUL % 100u, s.trim);
    cprintf("\n%c   %-40s%c", v, text, v);
    if (e.key > highest) highest = e.key;
  }
  cprintf("\n%c%s%c", static_cast<char>(0xC0), border.c_str(), static_cast<char>(0xD9));
  cprintf("\nOptiune (0-%d):", highest);
}

// The option, with the number editor (one digit, shown blank): Esc is 0;
// Enter on the empty field, another command key or a number past the menu
// beeps and asks again.
int read_option(const InterimState& s) {
  int highest = 0;
  for (size_t i = 0; i < s.edition->menu_count; ++i)
    if (s.edition->menu[i].key > highest) highest = s.edition->menu[i].key;
  const int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    _putch(' ');
    gotoxy(x, y);
    char a[8] = "";
    int k = read_digit_choice(a);
    if (k == 79) return 0;
    if (k == 0 && a[0] != '\0') {
      int n = std::atoi(a);
      if (n >= 0 && n <= highest) return n;
    }
    note.refuse(kNotAnOption);
  }
}

}  // namespace

InterimState::InterimState(const InterimEdition& e) : edition(&e), art(*e.layout) {
  // `npz`: the rows of each form, counted from TEXTE (forms in order).
  for (size_t i = 0; i < e.rows.count; ++i) {
    int f = e.rows.rows[i].form / 10 - 1;
    if (f >= 0 && f < 3) ++npz[f];
  }
  first[1] = npz[0];
  first[2] = static_cast<uint16_t>(npz[0] + npz[1]);
}

const InterimRow* InterimState::row_of_slot(int form, unsigned slot) const {
  for (unsigned i = 0; i < npz[form]; ++i)
    if (row(form, i).slot == slot) return &row(form, i);
  return nullptr;
}

unsigned last_day(unsigned month, unsigned year) {
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

void save_record(const InterimState& s) {
  write_file_whole(s.folder.c_str(), s.record_name.c_str(), s.art.data(), s.art.size());
}

std::string annex_archive_name(const InterimState& s) {
  char name[32];
  std::snprintf(name, sizeof name, "\\a%02u-%u.zip", start.IANUL % 100u, s.trim);
  return s.declaration_folder + name;
}

namespace {

// An edition's banner line with the year of the period run in place of the
// last year it names ("F S M H 2 0 2 0", "Bilant SEMESTRU 2020"): an
// edition that files several years names the one it files.
std::string with_run_year(const char* text, int year) {
  std::string t = text;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", year);
  int k = 3;
  for (size_t i = t.size(); i-- > 0 && k >= 0;) {
    if (t[i] >= '0' && t[i] <= '9')
      t[i] = digits[k--];
    else if (t[i] != ' ')
      break;
  }
  return t;
}

}  // namespace

void start_interim(InterimState& s, int argc, char** argv) {
  const InterimEdition& e = *s.edition;
  parse_command_line(argc, argv, MonthRule::calendar);
  // The statements are imported from the unit's books: no program
  // rewrites them meanwhile.
  hold_unit(plat::Hold::reader);
  banner.aplic = kModule;
  prez(with_run_year(e.title, start.IANUL).c_str(), with_run_year(e.subtitle, start.IANUL).c_str());
  tz[1] = start.IANUL % 4 == 0 ? 29 : 28;
  read_settings();
  probe_browser(4);
  read_system_drive();

  if (e.period == Period::quarter) {
    editions::refuse_unless_quarter_end("\nNumai in luni terminale de trimestru !");
    s.trim = start.ILUNA / 3u;
  } else {
    if (start.ILUNA != 6) fail_fast("\nNumai in luna 06 !");
    s.trim = 2;
  }
  s.folder = start.pathd;
  s.paths = start.paths;

  s.antet = read_unit_header(start.pathd, patch_name(nume_ant));
  annual::check_fiscal_code(s.antet.fiscal_code);

  if (plat::outside_program_found("AcroRd32.exe")) s.mask_adobe = 1;
  if (e.probes_acrobat && plat::outside_program_found("Acrobat.exe")) s.mask_adobe = 2;
  // Without Java the suite's stand-in validates: only when neither is
  // found is there nothing to validate with.
  if (!plat::outside_program_found("Java.exe") && hub::find_validator(start.disk_sistem).empty())
    fail_fast("\nNu aveti Java instalat !\n%s", missing_outside("Java").c_str());

  s.record_name = patch_name(record_template(s).c_str()).c_str();
  open_record(s);

  char folder[64];
  std::snprintf(folder, sizeof folder, "%c:\\1", start.disk_sistem);
  make_folder(folder);
  std::snprintf(folder, sizeof folder, "%c:\\xml", start.disk_sistem);
  make_folder(folder);
  std::snprintf(folder, sizeof folder, "%c:\\xml\\%.0f", start.disk_sistem, s.antet.fiscal_code);
  make_folder(folder);
  s.declaration_folder = folder;
  // A declaration and its PDF left half-replaced by a stopped run are
  // finished or undone before anything reads or writes the folder.
  replacement::settle_declaration_folder(folder);
  if (e.period == Period::quarter) remove_old_annexes(s);
}

void run_interim(const InterimEdition& edition, int argc, char** argv) {
  static InterimState* state = new InterimState(edition);  // lives for the run
  InterimState& s = *state;
  start_interim(s, argc, argv);
  for (;;) {
    s.lg_zip = edition.period == Period::quarter ? annual::file_size(annex_archive_name(s)) : 0;
    print_menu(s);
    int option = read_option(s);
    if (option == 0) {
      delete state;
      plat::exit_program(0);
    }
    for (size_t i = 0; i < edition.menu_count; ++i) {
      const MenuEntry& m = edition.menu[i];
      if (m.key != option) continue;
      if (m.action)
        m.action(s);
      else
        eroare(kNotBuilt);
    }
  }
}

}  // namespace interim
