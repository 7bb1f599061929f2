#include "toolkit/unit_replacement.h"

#include <signal.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/globals.h"

namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

size_t last_separator(const std::string& p, size_t before) {
  for (size_t i = before; i-- > 0;)
    if (separator(p[i])) return i;
  return std::string::npos;
}

}  // namespace

std::string replace_parent_folder(const char* s, const char* name) {
  std::string p(s);
  size_t end = p.size();
  if (end > 0 && separator(p[end - 1])) --end;  // the final separator
  size_t last = last_separator(p, end);
  if (last == std::string::npos || last == 0) return p;
  size_t parent = last_separator(p, last);
  if (parent == std::string::npos) return p;
  return p.substr(0, parent + 1) + name + p.substr(last);
}

namespace replacement {

namespace {

constexpr char kJournalHead[] = "CUMULARE";
constexpr char kJournalBackHead[] = "REVENIRE";
constexpr char kJournalEnd[] = "SFARSIT";
constexpr char kFinished[] =
    "\nCumularea in unitatea %04u fusese oprita in timpul inlocuirii fisierelor (%s)."
    "\nInlocuirea a fost terminata acum: unitatea are toate fisierele noi.";
constexpr char kPutBack[] =
    "\nCumularea in unitatea %04u nu a putut inlocui fisierele si nici nu le-a pus la loc pe toate (%s)."
    "\nFisierele de dinainte au fost puse la loc acum: unitatea este cum era inaintea cumularii.";
// A journal with a line that names anything but a file of the unit the
// cumulation writes: never acted on.
constexpr char kForeignLine[] =
    "\nJurnalul %s nu este al unei cumulari in unitatea %s: randul %lu (%s) nu numeste un fisier al unitatii."
    "\nNimic nu a fost schimbat.";
constexpr char kNotFinished[] =
    "\nCumularea in unitatea %04u fusese oprita in timpul inlocuirii fisierelor (%s)."
    "\nNu pot inlocui %s: %s.\nRelansati programul dupa ce fisierul poate fi scris.";
// A program that cannot finish the replacement it found.
constexpr char kPending[] =
    "\nUnitatea %s are o inlocuire de fisiere neterminata, de la o cumulare oprita (%s)."
    "\nProgramul nu o poate termina acum:";

// The test hook: SUITE_COMBINER_SIGNAL_AT "k:signal" raises the signal
// before the k-th rename, to stop the run there as a user or a crash would.
void signal_hook(size_t rename) {
  const char* at = std::getenv("SUITE_COMBINER_SIGNAL_AT");
  if (!at || !*at) return;
  char* rest = nullptr;
  const unsigned long k = std::strtoul(at, &rest, 10);
  if (k == rename && rest && *rest == ':') ::raise(std::atoi(rest + 1));
}

// The test hook: SUITE_COMBINER_FAIL_AT "k:errno" makes the k-th change
// the renames make in this run (a rename or a removal, counted across every
// journal it acts on) fail with that error, as a full disk or a failing
// drive would; "k-:errno" makes that one and every later one fail.
int injected_failure() {
  static unsigned long changes = 0;
  const char* at = std::getenv("SUITE_COMBINER_FAIL_AT");
  if (!at || !*at) return 0;
  ++changes;
  char* rest = nullptr;
  const unsigned long k = std::strtoul(at, &rest, 10);
  const bool onward = rest && *rest == '-';
  if (onward) ++rest;
  if (!rest || *rest != ':') return 0;
  return changes == k || (onward && changes > k) ? std::atoi(rest + 1) : 0;
}

int remove_in_place(const char* path) {
  if (const int e = injected_failure()) {
    errno = e;
    return -1;
  }
  return plat::unlink_file(path);
}

int rename_in_place(const char* from, const char* to) {
  if (const int e = injected_failure()) {
    errno = e;
    return -1;
  }
  return plat::rename_file(from, to);
}

// The kinds of file a cumulation writes for a unit: "aaKKuuuu.EXT", by
// folder (0 data, 1 suppliers' ledger, 2 customers' ledger); an extension
// "?mm" takes a month 01-12 after its letter.
struct Kind {
  char letters[3];
  int folder;
  char extension[4];
};
constexpr Kind kKinds[] = {
    {"AA", 0, "BAL"}, {"DD", 0, "?mm"}, {"CB", 0, "?mm"}, {"FR", 1, "HHH"}, {"FS", 1, "?mm"}, {"FF", 1, "?mm"},
    {"FY", 1, "?mm"}, {"CL", 2, "HHH"}, {"CS", 2, "?mm"}, {"CF", 2, "?mm"}, {"CG", 2, "?mm"}, {"CY", 2, "?mm"},
};
constexpr const char* kLedgerFolders[] = {"SPL5", "CST5"};

// A folder as this machine names it (a path of the system's form, or a
// local one), with its final separator: the unit's folders compared so.
std::string folder_key(const std::string& p) {
  std::string local = p.empty() ? p : plat::local_path(p);
  if (local.empty() || local.back() != '/') local += '/';
  return local;
}

bool digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `file` is the unit's file `path` with a run's suffix (".new-",
// ".old-") and process number.
bool beside(const std::string& file, const std::string& path, const char* suffix) {
  return file.size() > path.size() + 5 && file.compare(0, path.size(), path) == 0 &&
         file.compare(path.size(), 5, suffix) == 0 && digits(std::string_view(file).substr(path.size() + 5));
}

// Whether `name` is a file of a kind cumulated into `unit` in the folder
// of the given number.
bool cumulated_file(const std::string& name, const char* unit, int folder) {
  if (name.size() != 12 || name[8] != '.' || !digits(name.substr(0, 2)) || name.compare(4, 4, unit) != 0) return false;
  for (const Kind& k : kKinds) {
    if (k.folder != folder || strncasecmp(name.c_str() + 2, k.letters, 2) != 0) continue;
    if (k.extension[0] != '?') return strcasecmp(name.c_str() + 9, k.extension) == 0;
    const int month = digits(name.substr(10, 2)) ? std::atoi(name.c_str() + 10) : 0;
    return std::toupper(static_cast<unsigned char>(name[9])) == (folder == 0 ? 'L' : 'F') && month >= 1 &&
           month <= 12;
  }
  return false;
}

// A line of a journal as the screen shows it: no control characters.
std::string shown_line(std::string t) {
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return t;
}

}  // namespace

std::string journal_name(const char* unit) { return std::string("CUMU") + unit + ".JRN"; }

std::string journal_text(uint16_t unit, const std::vector<JournalLine>& lines, bool back) {
  std::string t = std::string(back ? kJournalBackHead : kJournalHead) + " " + std::to_string(unit) + "\n";
  for (const JournalLine& l : lines) t += l.path + "\t" + l.fresh + "\t" + l.old + "\n";
  return t + kJournalEnd + "\n";
}

size_t foreign_line(const char* data_folder, const char* unit, const std::vector<JournalLine>& lines) {
  const std::string folders[] = {folder_key(data_folder), folder_key(replace_parent_folder(data_folder, kLedgerFolders[0])),
                                 folder_key(replace_parent_folder(data_folder, kLedgerFolders[1]))};
  for (size_t i = 0; i < lines.size(); ++i) {
    const JournalLine& l = lines[i];
    const size_t cut = l.path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : folder_key(l.path.substr(0, cut + 1));
    const std::string name = cut == std::string::npos ? l.path : l.path.substr(cut + 1);
    bool ours = false;
    for (int f = 0; f < 3 && !ours; ++f) ours = folder == folders[f] && cumulated_file(name, unit, f);
    ours = ours && (l.fresh == kNone || beside(l.fresh, l.path, ".new-") || beside(l.fresh, l.path, ".old-")) &&
           (l.old == kNone || beside(l.old, l.path, ".old-"));
    if (!ours) return i;
  }
  return lines.size();
}

bool parse_journal(const std::string& text, uint16_t& unit, std::vector<JournalLine>& lines, bool* back) {
  unit = 0;
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    rows.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  const std::string head = std::string(kJournalHead) + " ", back_head = std::string(kJournalBackHead) + " ";
  const bool putting_back = !rows.empty() && rows.front().rfind(back_head, 0) == 0;
  if (rows.size() < 2 || (rows.front().rfind(head, 0) != 0 && !putting_back) || rows.back() != kJournalEnd)
    return false;
  if (back) *back = putting_back;
  for (size_t i = 1; i + 1 < rows.size(); ++i) {
    const size_t a = rows[i].find('\t'), b = a == std::string::npos ? a : rows[i].find('\t', a + 1);
    if (b == std::string::npos) return false;
    lines.push_back({rows[i].substr(0, a), rows[i].substr(a + 1, b - a - 1), rows[i].substr(b + 1)});
  }
  unit = static_cast<uint16_t>(std::atoi(rows.front().c_str() + head.size()));
  return true;
}

size_t rename_into_place(const std::vector<JournalLine>& lines, size_t from) {
  for (size_t i = from; i < lines.size(); ++i) {
    const JournalLine& l = lines[i];
    signal_hook(i + 1);
    if (l.fresh == kNone) {
      if (remove_in_place(l.path.c_str()) != 0 && errno != ENOENT) return i;
      continue;
    }
    // A file in place that keeps its second name (`old`) is taken away
    // first, so that the rename replaces nothing: renaming over a file
    // makes the file system write the new file's data out at once, and
    // the run would wait for it. Only while the new file is there to take
    // its place (a journal finished again may find it renamed already).
    if (l.old != kNone && plat::access_file(l.fresh.c_str()) == 0 && remove_in_place(l.path.c_str()) != 0 &&
        errno != ENOENT)
      return i;
    if (rename_in_place(l.fresh.c_str(), l.path.c_str()) != 0 &&
        !(errno == ENOENT && plat::access_file(l.path.c_str()) == 0))
      return i;
  }
  return lines.size();
}

void drop_old(const std::vector<JournalLine>& lines) {
  std::vector<int> held;
  for (const JournalLine& l : lines) {
    const int claimed = plat::move_claim(l.path.c_str());
    if (claimed >= 0) held.push_back(claimed);
    if (l.old == kNone) continue;
    const int h = plat::open_replaced(l.old.c_str());
    if (h >= 0) held.push_back(h);
    plat::unlink_file(l.old.c_str());
  }
  plat::close_in_background(held.data(), held.size());
}

Settled settle_journal(const char* folder, const std::string& name, std::string& message) {
  const std::string path = std::string(folder) + name;
  if (plat::access_file(path.c_str()) != 0) return Settled::nothing;
  if (!plat::claim_file(path.c_str())) {
    message = busy_message(path.c_str());
    return Settled::refused;
  }
  std::string text;
  uint16_t unit = 0;
  std::vector<JournalLine> lines;
  bool back = false;
  if (!try_read_file_whole(path.c_str(), text)) {
    message = "\nEROARE CITIRE fisier " + screen_name(path) + ".";
    return Settled::refused;
  }
  // A journal not whole was never acted on: the renames begin after it is.
  if (!parse_journal(text, unit, lines, &back)) {
    plat::unlink_file(path.c_str());
    plat::release_file(path.c_str());
    return Settled::nothing;
  }
  // Only the unit's own files, of the kinds a cumulation writes, are ever
  // renamed or removed: a journal naming anything else is not a
  // cumulation's, and nothing it names is touched.
  const std::string code = name.size() == 12 ? name.substr(4, 4) : std::string();
  const bool own = digits(code) && unit == std::atoi(code.c_str());
  const size_t foreign = own ? foreign_line(folder, code.c_str(), lines) : 0;
  if (!own || foreign < lines.size()) {
    const std::string row = shown_line(own ? lines[foreign].path + " " + lines[foreign].fresh + " " + lines[foreign].old
                                           : text.substr(0, text.find('\n')));
    std::vector<char> line(path.size() + row.size() + sizeof kForeignLine + 64);
    std::snprintf(line.data(), line.size(), kForeignLine, screen_name(path).c_str(), code.c_str(),
                  static_cast<unsigned long>(own ? foreign + 2 : 1), row.c_str());
    message = line.data();
    plat::release_file(path.c_str());
    return Settled::refused;
  }
  for (const JournalLine& l : lines) {
    if (!plat::claim_file(l.path.c_str())) {
      message = busy_message(l.path.c_str());
      return Settled::refused;
    }
  }
  const size_t failed = rename_into_place(lines, 0);
  if (failed < lines.size()) {
    std::vector<char> line(path.size() + lines[failed].path.size() + sizeof kNotFinished + 256);
    std::snprintf(line.data(), line.size(), kNotFinished, unit, screen_name(path).c_str(),
                  screen_name(lines[failed].path).c_str(), std::strerror(errno));
    message = line.data();
    return Settled::refused;
  }
  drop_old(lines);
  // A kept copy put back over its own file (a second name of it) stays
  // beside it: the name goes.
  if (back)
    for (const JournalLine& l : lines)
      if (l.fresh != kNone) plat::unlink_file(l.fresh.c_str());
  plat::unlink_file(path.c_str());
  for (const JournalLine& l : lines) plat::release_file(l.path.c_str());
  plat::release_file(path.c_str());
  std::vector<char> line(path.size() + sizeof kPutBack + 64);
  std::snprintf(line.data(), line.size(), back ? kPutBack : kFinished, unit, screen_name(path).c_str());
  message = line.data();
  return back ? Settled::put_back : Settled::finished;
}

bool finish_journal(const char* folder, const std::string& name, std::string& message) {
  const Settled settled = settle_journal(folder, name, message);
  if (settled == Settled::refused) return false;
  if (settled == Settled::nothing) return true;
  cprintf("%s", message.c_str());
  cprintf("\nApasa o tasta...");
  MYgetch();
  clrscr();
  return true;
}

void settle_unit(const char* folder, const char* unit, const std::string& name) {
  const std::string journal = std::string(folder) + name;
  std::vector<char> line(journal.size() + std::strlen(unit) + sizeof kPending + 64);
  std::snprintf(line.data(), line.size(), kPending, unit, screen_name(journal).c_str());
  const std::string refused = unit_hold_refusal(folder, unit, plat::Hold::writer);
  if (!refused.empty()) fail_fast("%s%s", line.data(), refused.c_str());
  std::string message;
  if (!finish_journal(folder, name, message)) fail_fast("%s", message.c_str());
  release_unit(folder, unit);
}

void settle_command_line_unit() {
  const std::string name = journal_name(start.unit_code);
  // Looked for by its exact name (the cumulation writes it so): one look,
  // no reading of the folder, at every program's start.
  std::string local = plat::local_path(start.pathd);
  if (!local.empty() && local.back() != '/') local += '/';
  if (::access((local + name).c_str(), F_OK) != 0) return;
  settle_unit(start.pathd, start.unit_code, name);
}

}  // namespace replacement
