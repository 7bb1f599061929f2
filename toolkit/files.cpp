// Start-up and fail-fast file access.
#include "toolkit/files.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/charset.h"
#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/end_of_keys.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "platform/paths.h"
#include "records/vat_on_collection.h"
#include "toolkit/console.h"
#include "toolkit/program_help.h"
#include "toolkit/unit_replacement.h"

const char browsere[4][10] = {"Iexplore", "FireFox", "Chrome", "MsEdge"};

namespace {

// Prints the message at the cursor (a long path broken, not cut), waits
// for a key and ends with code. The program's end is decided here, a
// refusal or a finished job alike: the end of a key script at this last
// key ends with the same code, never with the 3 of a script that ran out
// before the job was decided.
[[noreturn]] void message_key_exit(int code, const char* fmt, va_list ap) {
  vcprintf_laid(fmt, ap);
  plat::set_end_of_keys_code(code);
  MYgetch();
  plat::exit_program(code);
}

}  // namespace

void fail_fast(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // The program did not do its job: code 1. A program of a chain whose
  // part is written already lets the chain go on.
  message_key_exit(plat::chain_piece() && plat::chain_part_done() ? 0 : plat::kExitRefused, fmt, ap);
}

void end_after_key(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  message_key_exit(0, fmt, ap);
}

void fail_after_part(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  message_key_exit(plat::kExitRefused, fmt, ap);
}

std::string imported_text(std::string_view bytes, const std::string& what) {
  char32_t refused = 0;
  unsigned line = 0;
  std::string text = plat::imported_text_to_cp852(bytes, &refused, &line);
  if (refused != 0)
    fail_fast("\n%s, randul %u:\nCaracterul U+%04X nu exista in pagina de cod 852. Nu s-a importat nimic.",
              what.c_str(), line, static_cast<unsigned>(refused));
  return text;
}

namespace {

using plat::split_sys_path;

// The key a unit is held under in its data folder.
std::string unit_key(const char* unit) { return std::string("UNIT-") + unit; }

}  // namespace

std::string screen_name(std::string_view name) {
  bool high = false;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    high = true;
    const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > name.size()) return std::string(name);
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return std::string(name);
    i += n;
  }
  return high ? plat::utf8_to_cp852(name) : std::string(name);
}

std::string busy_message(const char* path) {
  const std::string shown = screen_name(path);
  std::vector<char> line(shown.size() + sizeof kFileBusy);
  std::snprintf(line.data(), line.size(), kFileBusy, shown.c_str());
  std::string m = line.data();
  std::string holder = plat::claim_holder(path);
  if (holder.empty()) {
    const auto [folder, name] = split_sys_path(path);
    holder = plat::key_holder(folder.c_str(), name.c_str());
  }
  if (!holder.empty()) m += "\nIl foloseste programul " + holder + ".";
  return m;
}

std::string hold_failure_message(const char* what, const char* folder, const char* key) {
  const int e = errno;
  // The lock file named in the system's form, under the folder as given.
  std::string lock = screen_name(folder);
  if (!lock.empty() && lock.back() != '\\' && lock.back() != '/') lock += '\\';
  lock += ".claims\\";
  for (const char* k = key; *k; ++k) lock += static_cast<char>(std::toupper(static_cast<unsigned char>(*k)));
  if (e == plat::kNotAPlainFile && plat::local_path(std::string(folder) + "\\").rfind(plat::paths::kRefusedPrefix, 0) == 0)
    return std::string("\nNu pot rezerva ") + what + ": directorul " + screen_name(plat::refused_folder()) +
           " este o legatura (sau nu este un director); nu citesc si nu scriu nimic prin el.";
  if (e == plat::kNotAPlainFile)
    return std::string("\nNu pot rezerva ") + what + ": " + lock +
           " nu este un fisier obisnuit (este o legatura, un director sau o conducta)."
           "\nStergeti-l, apoi relansati programul.";
  return std::string("\nNu pot rezerva ") + what + " in directorul " + screen_name(folder) + " (" + lock +
         "): " + std::strerror(e) +
         ".\nDati drept de scriere in director tuturor utilizatorilor unitatii, apoi relansati programul.";
}

std::string file_refusal(const char* path) {
  if (errno == plat::kNotAPlainFile) {
    // A link at a folder of the path is named: the folder to put back.
    if (plat::local_path(path).rfind(plat::paths::kRefusedPrefix, 0) == 0)
      return "\nFisier " + screen_name(path) + " refuzat: directorul " + screen_name(plat::refused_folder()) +
             " este o legatura (sau nu este un director); nu citesc si nu scriu nimic prin el.";
    return "\nFisier " + screen_name(path) +
           " refuzat: nu este un fisier obisnuit (este o legatura, un director, o conducta sau un dispozitiv,"
           " sau are mai multe nume), sau directorul lui este o legatura.";
  }
  if (errno == plat::kHoldLost)
    return "\nRezervarea " + screen_name(plat::lost_hold()) +
           " a fost stearsa cat timp programul rula: alt program poate scrie acum aceleasi fisiere."
           "\nNu scriu nimic. Relansati programul.";
  return "";
}

void refuse_absent(const char* path) {
  if (plat::local_path(path).rfind(plat::paths::kRefusedPrefix, 0) == 0) {
    errno = plat::kNotAPlainFile;
    fail_fast("%s", file_refusal(path).c_str());
  }
  fail_fast("\nFisier %s absent.", path);
}

namespace {

// kUnitBusy for the unit, and the line naming its holder when one is given.
std::string unit_busy_text(const char* unit, const std::string& holder) {
  std::vector<char> line(std::strlen(unit) + sizeof kUnitBusy);
  std::snprintf(line.data(), line.size(), kUnitBusy, unit);
  std::string m = line.data();
  if (!holder.empty()) m += "\nO foloseste programul " + holder + ".";
  return m;
}

}  // namespace

std::string unit_hold_refusal(const char* folder, const char* unit, plat::Hold how) {
  const std::string key = unit_key(unit);
  // A holder not found may have let go between the refusal and the look
  // for it: the hold is tried again, a few times, before a refusal that
  // names no program.
  for (int tries = 3; tries > 0; --tries) {
    if (plat::hold_key(folder, key.c_str(), how)) return "";
    if (errno != EWOULDBLOCK) break;
    const std::string holder = plat::key_holder(folder, key.c_str());
    if (!holder.empty() || tries == 1) return unit_busy_text(unit, holder);
  }
  // No data folder, no unit's files in it: nothing another program could
  // write there (a writer holds the unit in that folder too).
  if (errno == ENOENT) return "";
  return hold_failure_message((std::string("unitatea ") + unit).c_str(), folder, key.c_str());
}

bool try_hold_unit(const char* folder, const char* unit, plat::Hold how) {
  return unit_hold_refusal(folder, unit, how).empty();
}

void hold_unit(const char* folder, const char* unit, plat::Hold how) {
  const std::string refused = unit_hold_refusal(folder, unit, how);
  if (!refused.empty()) fail_fast("%s", refused.c_str());
}

void hold_unit(plat::Hold how) { hold_unit(start.pathd, start.unit_code, how); }

void release_unit(const char* folder, const char* unit) { plat::release_key(folder, unit_key(unit).c_str()); }

UnitHold::UnitHold(plat::Hold how) { hold_unit(how); }

UnitHold::~UnitHold() { release_unit(start.pathd, start.unit_code); }

bool say_leftovers(const std::string& folder, const std::vector<plat::Leftover>& done) {
  if (done.empty()) return false;
  // More than one screen holds: a count by folder, every one said.
  constexpr size_t kNamedAtMost = 16;
  if (done.size() > kNamedAtMost) {
    std::map<std::string, std::pair<size_t, size_t>> by_folder;  // removed, put back
    for (const plat::Leftover& l : done) {
      const std::string path = folder + l.name;
      const size_t cut = path.find_last_of("\\/");
      auto& [removed, put_back] = by_folder[path.substr(0, cut == std::string::npos ? 0 : cut + 1)];
      ++(l.put_back ? put_back : removed);
    }
    for (const auto& [in, counts] : by_folder) {
      const std::string shown = screen_name(in);
      if (counts.first) cprintf("\nRamas de la un program oprit: %zu fisiere sterse din %s", counts.first, shown.c_str());
      if (counts.second)
        cprintf("\nRamas de la un program oprit: %zu fisiere puse la loc in %s", counts.second, shown.c_str());
    }
  } else {
    for (const plat::Leftover& l : done) {
      const std::string path = screen_name(folder + l.name);
      if (!l.put_back) {
        cprintf("\nRamas de la un program oprit, sters: %s", path.c_str());
        continue;
      }
      const size_t mark = l.name.rfind(".old-") != std::string::npos ? l.name.rfind(".old-") : l.name.rfind(".OLD-");
      cprintf("\nRamas de la un program oprit: %s pus la loc ca %s", path.c_str(),
              screen_name(folder + l.name.substr(0, mark)).c_str());
    }
  }
  cprintf("\nApasa o tasta...");
  MYgetch();
  return true;
}

namespace {

// A file that cannot be created: its name and the system's reason.
constexpr char kNotCreated[] = "\nNu pot crea fisierul %s: %s.";

// A file that exists but cannot be opened: what the file layer refuses
// (file_refusal), "protejat" where the system refuses the access, else its
// name and the system's reason.
[[noreturn]] void refuse_open(const char* path) {
  const std::string refused = file_refusal(path);
  if (!refused.empty()) fail_fast("%s", refused.c_str());
  if (errno == EACCES || errno == EPERM || errno == EROFS) fail_fast("\nFisier %s protejat.", path);
  fail_fast("\nNu pot deschide fisierul %s: %s.", path, std::strerror(errno));
}

// A file that cannot be created: file_refusal, else kNotCreated.
[[noreturn]] void refuse_create(const char* path) {
  const std::string refused = file_refusal(path);
  if (!refused.empty()) fail_fast("%s", refused.c_str());
  fail_fast(kNotCreated, path, std::strerror(errno));
}


// The layout of the parameter string, shown when there is none.
constexpr char kLayout[] = "Parametri: <cuvant> UUUULLAAMMV<director>\\ (ex. DEMO0126001C:\\GLX70\\DEMO\\)";

bool two_digits(const char* s) { return s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9'; }

int field(const char* s, int width) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%.*s", width, s);
  return std::atoi(buf);
}

void record_name(int handle, const char* name) {
  if (handle >= 1 && handle <= 99)
    std::snprintf(adrese[handle - 1], sizeof adrese[0], "%s", name);
}

const char* recorded(int handle) { return handle >= 1 && handle <= 99 ? adrese[handle - 1] : nullptr; }

int16_t open_checked(const char* path, int mode, const char* name_to_record) {
  int h;
  if (mode == kModeCreate) {
    int flags = plat::kReadWrite | plat::kCreate | plat::kTruncate | plat::kBinary;
    h = plat::open_file(path, flags);
    if (h <= 0) {
      plat::unlink_file(path);
      h = plat::open_file(path, flags);
      if (h <= 0) refuse_create(path);
    }
  } else {
    if (plat::access_file(path) != 0) refuse_absent(path);
    h = plat::open_file(path, mode | plat::kBinary);
    if (h <= 0) refuse_open(path);
  }
  // A handle must fit the 16 bits callers keep it in.
  if (h > 32767) fail_fast("\nFisier %s protejat.", path);
  record_name(h, name_to_record);
  return static_cast<int16_t>(h);
}

}  // namespace

namespace {

// The program file as the system resolved it when it started this one.
std::string own_executable() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The path the program folder is taken from: the program's name as it was
// started when that is the program file itself, else (a link to it, a
// name found through PATH) the program file as the system resolved it, so
// that the suite's other programs are those beside it, never beside a link.
std::string program_path(const char* argv0) {
  const std::string exe = own_executable();
  struct stat named, own;
  if (exe.empty() || (::lstat(plat::resolve_path(argv0).c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
                      ::stat(exe.c_str(), &own) == 0 && named.st_ino == own.st_ino && named.st_dev == own.st_dev))
    return argv0;
  return exe;
}

// A file of a unit ("aaKKuuuu.EXT", "ANTEuuuu.BAL", "26B1uuuu.BIL", its
// journal "CUMUuuuu.JRN", and the forms that name it further:
// "26DDDEMO.L01.OLD"), upper-cased, of the unit `unit` (upper-cased).
bool unit_file_of(const std::string& file, const std::string& unit) {
  auto alnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
  return file.size() >= 12 && file[8] == '.' && alnum(file[0]) && alnum(file[1]) && alnum(file[2]) &&
         alnum(file[3]) && file.compare(4, 4, unit) == 0 && (file.size() == 12 || file[12] == '.');
}

// What programs of the unit stopped by force left in its data folder (an
// output's temporary of a program that has ended, a replacement's new and
// kept copies of a process that has ended) is cleared and named, once any
// replacement left half-done is settled. A file still being written is
// held by its writer and stays.
// The unit held meanwhile (as a reader: other readers go on starting), no
// program that replaces its files runs: every copy is stale whatever
// process now bears the number in its name; when it cannot be held, only
// those of processes that have ended go. The ledger folders beside the data
// folder hold the unit's partner files, which the cumulation replaces:
// they are cleared the same way, and so is the payroll folder. A kept
// copy is never put back: the unit's files are replaced under a journal,
// settled before this, which removes them before it goes.
void clear_unit_leftovers() {
  std::string unit = start.unit_code;
  for (char& c : unit) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (unit.size() != 4) return;
  std::vector<std::string> folders = {start.pathd, replace_parent_folder(start.pathd, "SPL5"),
                                      replace_parent_folder(start.pathd, "CST5")};
  if (std::find(folders.begin(), folders.end(), std::string(start.paths)) == folders.end())
    folders.push_back(start.paths);
  // The unit's files, and in its data folder its chart of accounts
  // ("aaCONTrr.BAL", "aaEXPLrr.BAL", "aaKONTrr.BAL"), upper-cased.
  auto ours = [&unit](const std::string& folder, const std::string& file) {
    const bool chart = file.size() == 12 && file.compare(8, 4, ".BAL") == 0 &&
                       (file.compare(2, 4, "CONT") == 0 || file.compare(2, 4, "EXPL") == 0 ||
                        file.compare(2, 4, "KONT") == 0);
    return unit_file_of(file, unit) || (chart && folder == start.pathd);
  };
  // Only a folder that holds one is held for (a hold makes its lock file).
  bool any = false;
  for (const std::string& folder : folders)
    for (std::string name : plat::list_dir(folder.c_str())) {
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      any = any || ((name.find(".OLD-") != std::string::npos || name.find(".NEW-") != std::string::npos ||
                     name.find(".PARTIAL-") != std::string::npos) &&
                    ours(folder, name.substr(0, name.find('.', 9) == std::string::npos ? name.size() : name.find('.', 9))));
    }
  // The register of firms on VAT on collection in the folder of the units'
  // folders (the generator stages it there too): only copies of processes that
  // have ended go, since it is no one unit's to hold.
  const std::string data = start.pathd;
  const size_t parent_end = data.size() < 2 ? std::string::npos : data.find_last_of("\\/", data.size() - 2);
  const std::string register_folder = parent_end == std::string::npos ? std::string() : data.substr(0, parent_end + 1);
  std::vector<plat::Leftover> cleared;
  if (!register_folder.empty() && register_folder != start.pathd)
    for (plat::Leftover& l : plat::clear_leftovers(
             register_folder.c_str(),
             [](const std::string& file, plat::LeftoverKind) { return file == nume_TVAI; }, false, false))
      cleared.push_back({register_folder + l.name, l.put_back});
  if (!any) {
    if (say_leftovers("", cleared)) clrscr();
    return;
  }
  const std::string key = unit_key(start.unit_code);
  const bool alone = plat::hold_key(start.pathd, key.c_str(), plat::Hold::reader);
  for (const std::string& folder : folders) {
    for (plat::Leftover& l : plat::clear_leftovers(
             folder.c_str(), [&](const std::string& file, plat::LeftoverKind) { return ours(folder, file); }, alone,
             false))
      cleared.push_back({folder + l.name, l.put_back});
  }
  if (alone) plat::release_key(start.pathd, key.c_str());
  if (say_leftovers("", cleared)) clrscr();
}

}  // namespace

namespace {

// The folder of the program's own executable, ending in its separator.
std::string program_folder(const char* argv0) {
  std::string prog = program_path(argv0);
  size_t n = prog.size();
  while (n > 0 && prog[n - 1] != '\\' && prog[n - 1] != '/') --n;
  prog.resize(n);
  return prog;
}

void store_program_folder(const std::string& folder) {
  // Too long: refused by parse_command_line; a program without one looks by name.
  const size_t n = folder.size() > kFolderMax ? 0 : folder.size();
  std::memcpy(start.pathp, folder.data(), n);
  start.pathp[n] = '\0';
  start.lg_pathp = static_cast<uint16_t>(n);
}

}  // namespace

void refuse_command_line(const char* why) { fail_fast("\nINTRATI CORECT.\n%s\n", why); }

void take_program_folder(const char* argv0) { store_program_folder(program_folder(argv0)); }

void take_no_arguments(int argc, char** argv) {
  if (help_asked(argc, argv)) show_help(argv[0], "Linia de comanda: fara argumente (datele sunt compilate in program).\n");
  if (argc > 1) {
    char why[160];
    std::snprintf(why, sizeof why, "Programul nu primeste argumente: %.60s%s nu se foloseste.", argv[1],
                  argc > 2 ? " (si celelalte)" : "");
    refuse_command_line(why);
  }
  take_program_folder(argv[0]);
}

namespace {

// What is wrong with the number of arguments, on the line above the layout.
[[noreturn]] void refuse_argument_count(int argc) {
  char why[sizeof kLayout + 96];
  if (argc < 3)
    std::snprintf(why, sizeof why, "Lipseste %s.\n%s", argc < 2 ? "cuvantul si sirul de parametri" : "sirul de parametri",
                  kLayout);
  else
    std::snprintf(why, sizeof why, "Prea multe argumente (%d): se cer doua, un cuvant si sirul de parametri.\n%s",
                  argc - 1, kLayout);
  refuse_command_line(why);
}

// The margin, the viewer mode and the data folder of a parameter string of
// at least 11 characters: a part that is not what the layout says is named.
// A folder on a drive the environment does not map (no DRIVE_X; the system
// drive without its variable is the home folder) that does not exist there
// is named with the variable to set.
void check_parameter_parts(const char* ps, size_t len) {
  char why[kFolderMax + 256];
  if (!two_digits(ps + 8)) {
    std::snprintf(why, sizeof why, "Marginea %.2s: se cer doua cifre (de ex. 00).", ps + 8);
    refuse_command_line(why);
  }
  if (ps[10] < '0' || ps[10] > '9') {
    std::snprintf(why, sizeof why, "Modul vizualizatorului %c: se cere o cifra (1; 4 chenare ASCII).", ps[10]);
    refuse_command_line(why);
  }
  const char* folder = ps + 11;
  if (len > 11 && folder[len - 12] != '\\' && folder[len - 12] != '/') {
    std::snprintf(why, sizeof why, "Folderul de date %s nu se termina cu \\: scrieti %s\\.", folder, folder);
    refuse_command_line(why);
  }
  if (len < 13 || folder[1] != ':' || !std::isalpha(static_cast<unsigned char>(folder[0]))) return;
  const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(folder[0])));
  const plat::DriveMapping mapping = plat::drive_mapping(drive);
  if (mapping == plat::DriveMapping::variable) return;
  if (mapping == plat::DriveMapping::none) {
    std::snprintf(why, sizeof why,
                  "Discul %c: nu are folder: setati variabila DRIVE_%c (de ex. DRIVE_%c=/cale/%c).",
                  drive, drive, drive, static_cast<char>(std::tolower(static_cast<unsigned char>(drive))));
    refuse_command_line(why);
  }
  struct stat st;
  if (::stat(plat::resolve_path(folder).c_str(), &st) == 0) return;
  const char* home = std::getenv("HOME");
  std::snprintf(why, sizeof why,
                "Folderul de date %s nu exista: variabila DRIVE_%c nu este setata,\n"
                "deci %c: este $HOME (%s).\nSetati DRIVE_%c la folderul care tine loc de discul %c:.",
                folder, drive, drive, home && *home ? home : "/", drive, drive);
  refuse_command_line(why);
}

}  // namespace

void parse_command_line(int argc, char** argv, MonthRule months, StartLeftovers leftovers) {
  if (help_asked(argc, argv)) show_help(argv[0]);
  if (argc != 3) refuse_argument_count(argc);
  const std::string folder = program_folder(argv[0]);
  const char* ps = argv[2];
  size_t len = std::strlen(ps);
  char why[160];
  // Fields past the end of a short parameter string would leave the
  // globals undefined; a folder longer than the platform's paths would not
  // fit its global.
  if (len < 11) {
    std::snprintf(why, sizeof why, "Parametrii au %zu caractere, cel putin 11: UUUULLAAMMV<director>\\", len);
    refuse_command_line(why);
  }
  if (folder.size() > kFolderMax || len - 11 > kFolderMax) {
    std::snprintf(why, sizeof why, "Director prea lung (peste %u caractere).", static_cast<unsigned>(kFolderMax));
    refuse_command_line(why);
  }
  // A month outside the calendar gives file names and dates of no period.
  int month = field(ps + 4, 2);
  if (months == MonthRule::calendar && (!two_digits(ps + 4) || month < 1 || month > 12)) {
    std::snprintf(why, sizeof why, "Luna %.2s: se cer doua cifre, de la 01 la 12.", ps + 4);
    refuse_command_line(why);
  }
  if (!two_digits(ps + 6)) {
    std::snprintf(why, sizeof why, "Anul %.2s: se cer ultimele doua cifre ale anului.", ps + 6);
    refuse_command_line(why);
  }
  check_parameter_parts(ps, len);
  store_program_folder(folder);
  // The unit's folder as the system spells it (code page 852), from the
  // terminal's character set; a path of this machine keeps its bytes.
  const std::string unit_folder = ps[11] == '/' ? std::string(ps + 11) : plat::argument_to_cp852(ps + 11);
  std::snprintf(start.pathd, sizeof start.pathd, "%s", unit_folder.c_str());
  start.lg_pathd = static_cast<uint16_t>(unit_folder.size());
  start.margine_stanga = static_cast<uint8_t>(field(ps + 8, 2));
  start.tip_prn = static_cast<uint8_t>(field(ps + 10, 1));
  start.ILUNA = static_cast<uint8_t>(field(ps + 4, 2));
  start.IANUL = static_cast<uint16_t>(field(ps + 6, 2) + 2000);
  std::snprintf(start.unit_code, sizeof start.unit_code, "%.4s", ps);
  std::snprintf(start.month_chars, sizeof start.month_chars, "%.2s", ps + 4);
  std::snprintf(start.year_chars, sizeof start.year_chars, "%.2s", ps + 6);
  start.unitate = static_cast<uint16_t>(field(ps, 4));

  // Payroll folder: the first component \GLX70\ becomes \PAY9\.
  std::string d = start.pathd;
  for (size_t i = 0; i + 7 <= d.size(); ++i) {
    if (strncasecmp(d.c_str() + i, "\\GLX70\\", 7) == 0) {
      d.replace(i, 7, "\\PAY9\\");
      break;
    }
  }
  std::snprintf(start.paths, sizeof start.paths, "%s", d.c_str());
  // A replacement of the unit's files left half-done is finished before
  // the program reads any of them.
  replacement::settle_command_line_unit();
  if (leftovers == StartLeftovers::cleared) clear_unit_leftovers();
}

void read_settings() {
  char dir[4096];
  std::string path;
  if (::getcwd(dir, sizeof dir)) {
    path = dir;
    size_t cut = path.find_last_of('/');
    path.erase(cut == std::string::npos ? 0 : cut + 1);
  }
  path += "setari.tvs";
  std::memset(start.setari, 0, sizeof start.setari);
  start.setari[0] = 0x70;
  if (plat::access_file(path.c_str()) == 0) {
    int h = OPEN(path.c_str(), kModeRead);
    READ(h, start.setari, sizeof start.setari);
    CLOSE(h);
  }
}

void probe_browser(int browser_count) {
  int i = start.setari[1];
  // An index past the table falls back to the first browser.
  if (i >= browser_count) i = 0;
  start.mask_browser = plat::outside_program_found(browsere[i]) ? 1 : 0;
}

void read_system_drive() { start.disk_sistem = plat::system_drive(); }

int16_t OPEN(const char* path, int mode) { return open_checked(path, mode, path); }

void claim_for_writing(const char* path) {
  const auto [folder, name] = split_sys_path(path);
  // The name first: held by another program, the file may not exist yet.
  if (!plat::hold_key(folder.c_str(), name.c_str(), plat::Hold::writer) && errno != ENOENT) {
    if (errno != EWOULDBLOCK)
      fail_fast("%s", hold_failure_message(("fisierul " + name).c_str(), folder.c_str(), name.c_str()).c_str());
    fail_fast("%s", busy_message(path).c_str());
  }
  if (!plat::claim_file(path)) fail_fast("%s", busy_message(path).c_str());
}

void clear_file_leftovers(const char* path) {
  const auto [folder, name] = plat::split_sys_path(path);
  std::string own = name;
  for (char& c : own) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<plat::Leftover> cleared = plat::clear_leftovers(
      folder.c_str(), [&own](const std::string& file, plat::LeftoverKind) { return file == own; }, true);
  if (say_leftovers(folder, cleared)) clrscr();
}

int16_t open_declaration(const char* path, int mode) {
  assert(mode == kModeCreate || mode == kModeAppend);
  bool append = mode == kModeAppend;
  if (append && plat::access_file(path) != 0) refuse_absent(path);
  int h = plat::open_output(path, append);
  if (h <= 0) {
    if (errno == EWOULDBLOCK) fail_fast("%s", busy_message(path).c_str());
    if (!append) refuse_create(path);
    refuse_open(path);
  }
  if (h > 32767) fail_fast("\nFisier %s protejat.", path);
  record_name(h, path);
  return static_cast<int16_t>(h);
}

WholeFileWriter::WholeFileWriter(const char* folder, const char* name, WriteBack write_back)
    : full_(std::string(folder) + name), early_(write_back == WriteBack::early) {
  if (plat::read_only_file(full_.c_str())) {
    outcome_ = WholeWrite::read_only;
    return;
  }
  handle_ = plat::open_output(full_.c_str(), false);
  if (handle_ <= 0) {
    open_error_ = errno;
    outcome_ = WholeWrite::not_created;
  }
}

WholeFileWriter::~WholeFileWriter() {
  if (handle_ > 0) plat::discard_output(handle_);
}

void WholeFileWriter::write(const void* bytes, uint64_t n) {
  // In pieces of 256 KB: one write of many megabytes costs the kernel
  // several times more per byte.
  constexpr uint64_t kPiece = 256 * 1024;
  size_ += n;
  const auto* p = static_cast<const char*>(bytes);
  for (uint64_t at = 0; at < n && outcome_ == WholeWrite::done; at += kPiece) {
    const size_t piece = static_cast<size_t>(std::min(kPiece, n - at));
    const size_t put = plat::write_fully(handle_, p + at, piece);
    put_ += put;
    if (put != piece) outcome_ = WholeWrite::not_written;
    // The disk started on every 4 MB while the next are being written.
    if (early_ && put_ - handed_ >= (uint64_t{4} << 20)) start_write_back();
  }
}

void WholeFileWriter::start_write_back() {
  if (!early_ || outcome_ != WholeWrite::done || put_ <= handed_) return;
  plat::start_write_back(handle_, handed_, put_ - handed_);
  handed_ = put_;
}

void WholeFileWriter::discard() {
  if (handle_ > 0) plat::discard_output(handle_);
  handle_ = -1;
  outcome_ = WholeWrite::not_written;
}

void WholeFileWriter::rewind(uint64_t bytes) {
  if (outcome_ != WholeWrite::done || bytes > size_) return;
  if (::ftruncate(handle_, static_cast<off_t>(bytes)) != 0 || ::lseek(handle_, static_cast<off_t>(bytes), SEEK_SET) < 0)
    outcome_ = WholeWrite::not_written;
  size_ = put_ = bytes;
  handed_ = std::min(handed_, bytes);
}

WholeWrite WholeFileWriter::finish(std::string& message) {
  std::vector<char> line(full_.size() + 160);
  auto say = [&](WholeWrite w, const char* fmt, auto... args) {
    std::snprintf(line.data(), line.size(), fmt, args...);
    message = line.data();
    return w;
  };
  const int h = handle_;
  handle_ = -1;
  switch (outcome_) {
    case WholeWrite::read_only:
      return say(outcome_, "\nFisier %s protejat.", full_.c_str());
    case WholeWrite::not_created:
      if (open_error_ == EWOULDBLOCK) {
        message = busy_message(full_.c_str());
        return outcome_;
      }
      errno = open_error_;
      message = file_refusal(full_.c_str());
      if (!message.empty()) return outcome_;
      return say(outcome_, kNotCreated, full_.c_str(), std::strerror(open_error_));
    case WholeWrite::not_written:
      plat::discard_output(h);
      return say(outcome_, "\nEROARE de SCRIERE pe DISC sau DISC PLIN\n\nDe scris:%lu Scrise:%lu\nFisier %s.",
                 static_cast<unsigned long>(size_), static_cast<unsigned long>(put_), full_.c_str());
    default:
      break;
  }
  if (plat::close_output(h) != 0) {
    message = file_refusal(full_.c_str());
    if (!message.empty()) return WholeWrite::not_replaced;
    return say(WholeWrite::not_replaced, "\nInchidere fisier imposibila.\nFisier %s.", full_.c_str());
  }
  message.clear();
  return WholeWrite::done;
}

void WholeFileWriter::finish() {
  std::string message;
  if (finish(message) != WholeWrite::done) fail_fast("%s", message.c_str());
}

WholeWrite try_write_file_whole(const char* folder, const char* name, const void* bytes, uint64_t size,
                                std::string& message) {
  WholeFileWriter w(folder, name);
  w.write(bytes, size);
  return w.finish(message);
}

bool try_read_file_whole(const char* path, std::string& bytes) {
  const int h = plat::open_file(path, plat::kReadOnly | plat::kBinary);
  if (h <= 0) return false;
  const int64_t n = plat::file_length(h);
  bool ok = n >= 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(n));
    ok = plat::read_fully(h, bytes.data(), bytes.size()) == bytes.size();
  }
  ::close(h);
  return ok;
}

void write_file_whole(const char* folder, const char* name, const void* bytes, uint64_t size) {
  std::string message;
  if (try_write_file_whole(folder, name, bytes, size, message) != WholeWrite::done) fail_fast("%s", message.c_str());
}

int16_t Open(const char* folder, const char* name, int mode) {
  std::string full = std::string(folder) + name;
  return open_checked(full.c_str(), mode, name);
}

namespace {

// A READ or WRITE of more than 65535 bytes is a fault of the calling code
// (whole files go through read_all and write_all): it stops the program
// rather than read or write a count cut to 16 bits.
void check_count(unsigned count, const char* what) {
  if (count <= kMaxTransfer) return;
  std::fprintf(stderr, "%s of %u bytes: more than %u at once\n", what, count, kMaxTransfer);
  std::abort();
}

[[noreturn]] void read_failed(int handle) {
  if (const char* n = recorded(handle)) fail_fast("\nEROARE CITIRE fisier %s.", n);
  fail_fast("\nEROARE CITIRE fisier");
}

[[noreturn]] void write_failed(int handle, uint64_t count, uint64_t put) {
  cprintf("\nEROARE de SCRIERE pe DISC sau DISC PLIN\n");
  cprintf("\nDe scris:%lu Scrise:%lu", static_cast<unsigned long>(count), static_cast<unsigned long>(put));
  if (const char* n = recorded(handle)) fail_fast("\nFisier %s.", n);
  fail_fast("%s", "");
}

}  // namespace

unsigned READ(int handle, void* buf, unsigned count) {
  check_count(count, "READ");
  if (plat::read_fully(handle, buf, count) != count) read_failed(handle);
  return count;
}

unsigned WRITE(int handle, const void* buf, unsigned count) {
  check_count(count, "WRITE");
  size_t put = plat::write_fully(handle, buf, count);
  if (put != count) write_failed(handle, count, put);
  return count;
}

int CLOSE(int handle) {
  if (plat::close_output(handle) != 0) {
    if (errno == plat::kHoldLost) fail_fast("%s", file_refusal(recorded(handle) ? recorded(handle) : "").c_str());
    if (const char* n = recorded(handle)) fail_fast("\nInchidere fisier imposibila.\nFisier %s.", n);
    fail_fast("\nInchidere fisier imposibila.");
  }
  return 0;
}

long LSEEK(int handle, long offset, int origin) {
  off_t r = ::lseek(handle, offset, origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET);
  if (r < 0) {
    if (const char* n = recorded(handle)) fail_fast("\nEROARE POZITIONARE fisier %s.", n);
    fail_fast("\nEROARE POZITIONARE fisier");
  }
  return static_cast<long>(r);
}

int64_t file_length(int handle) { return plat::file_length(handle); }

uint32_t record_count(int handle, const char* name, uint32_t record_size, uint32_t header_size, bool exact) {
  int64_t len = plat::file_length(handle);
  int64_t body = len - header_size;
  bool ok = len >= 0 && body >= 0 && record_size > 0 && body % record_size == 0;
  if (exact) ok = ok && body == record_size;
  if (ok && body / record_size > 0xFFFFFFFFLL) ok = false;
  if (!ok) fail_fast("\nFisier %s corupt.", name);
  return static_cast<uint32_t>(body / record_size);
}

void read_all(int handle, void* buf, uint64_t count) {
  if (plat::read_fully(handle, buf, count) != count) read_failed(handle);
}

void write_all(int handle, const void* buf, uint64_t count) {
  size_t put = plat::write_fully(handle, buf, count);
  if (put != count) write_failed(handle, count, put);
}
