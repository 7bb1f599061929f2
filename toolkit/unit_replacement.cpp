#include "toolkit/unit_replacement.h"

#include <signal.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <set>

#include "platform/fileio.h"
#include "platform/process.h"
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

// A replacement in a folder that did not take place.
constexpr char kFilesUnchanged[] = "\nFisierele au ramas cele de dinainte.";
// A journal's head word, by the run that writes it (Run's order), and the
// run as the screen names it; a journal of the other direction heads with
// kJournalBackHead, the unit, then its run's word (none: a cumulation's).
constexpr const char* kJournalHeads[] = {"CUMULARE", "INCHIDERE", "DECLARATIE"};
constexpr const char* kRunNames[] = {"Cumularea", "Inchiderea marfurilor", "Scrierea declaratiei"};
constexpr const char* kRunBefore[] = {"cumularii", "inchiderii", "scrierii"};
constexpr char kJournalBackHead[] = "REVENIRE";
constexpr char kJournalEnd[] = "SFARSIT";
constexpr char kFinished[] =
    "\n%s in unitatea %s fusese oprita in timpul inlocuirii fisierelor (%s)."
    "\nInlocuirea a fost terminata acum: unitatea are toate fisierele noi.";
constexpr char kPutBack[] =
    "\n%s in unitatea %s nu a putut inlocui fisierele si nici nu le-a pus la loc pe toate (%s)."
    "\nFisierele de dinainte au fost puse la loc acum: unitatea este cum era inaintea %s.";
// A replacement that could neither finish nor be undone now: its journal
// stands, and the next program of the unit finishes it (the unit then all
// new) or puts the old files back, as the journal says.
constexpr char kLeftToNext[] =
    "%s\nUnitatea %s are fisiere noi si vechi amestecate pana la urmatoarea pornire a unui program al"
    " unitatii, care termina inlocuirea dupa jurnalul %s.\nNici un fisier nu s-a pierdut.";
constexpr char kNotPutBack[] =
    "%s\nNici fisierele de dinainte nu pot fi puse toate la loc (%s: %s).\nUrmatorul program al unitatii le pune"
    " la loc dupa jurnalul %s.\nNici un fisier nu s-a pierdut.";
// A journal that its place does not allow (a head word, a line naming
// anything but the files the place's runs replace, a journal not whole):
// never acted on, and the screen says what the person can do.
constexpr char kForeignLine[] =
    "\nJurnalul %s nu este al unei cumulari in unitatea %s: randul %lu (%s) nu numeste un fisier al unitatii."
    "\nNimic nu a fost schimbat.";
constexpr char kForeignHead[] =
    "\nJurnalul %s nu este al unei cumulari in unitatea %s: randul %lu (%s) nu este inceputul unui jurnal al"
    " unitatii.\nNimic nu a fost schimbat.";
constexpr char kForeignDeclaration[] =
    "\nJurnalul %s nu este al unei declaratii din %s: randul %lu (%s) nu numeste un fisier al declaratiei."
    "\nNimic nu a fost schimbat.";
constexpr char kNotWhole[] =
    "\nJurnalul %s nu este intreg: randul %lu (%s) nu este un rand de jurnal, iar jurnalul trebuie sa se"
    " termine cu SFARSIT.\nNimic nu a fost schimbat.";
constexpr char kWhatToDo[] =
    "\nJurnalul nu este al programelor suitei sau a fost stricat: verificati fisierele pe care le numeste,"
    " apoi mutati jurnalul %s in alt director. Pana atunci programele il refuza.";
constexpr char kNotFinished[] =
    "\n%s in unitatea %s fusese oprita in timpul inlocuirii fisierelor (%s)."
    "\nNu pot inlocui %s: %s.\nRelansati programul dupa ce fisierul poate fi scris.";
// The kept copies of a finished replacement that cannot be removed for
// good: the journal stays, and the next program removes them.
constexpr char kNotCleared[] =
    "\nNu pot sterge definitiv copiile pastrate langa %s: %s.\nFisierele noi sunt toate la locul lor; jurnalul %s"
    " ramane, iar urmatorul program il termina.";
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

std::string upper_name(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A line of a journal as the screen shows it: no control characters.
std::string shown_line(std::string t) {
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return t;
}

// A journal's unit as the screen shows it: a number of four digits, or
// the unit's code.
std::string unit_shown(const std::string& word) {
  if (!digits(word)) return word;
  char text[16];
  std::snprintf(text, sizeof text, "%04u", static_cast<unsigned>(std::atoi(word.c_str())));
  return text;
}

}  // namespace

std::string journal_name(const char* unit) { return std::string("CUMU") + unit + ".JRN"; }

std::string journal_text(const std::string& unit, const std::vector<JournalLine>& lines, bool back, Run run) {
  const char* head = kJournalHeads[static_cast<int>(run)];
  std::string t = back ? std::string(kJournalBackHead) + " " + unit +
                             (run == Run::cumulation ? std::string() : std::string(" ") + head) + "\n"
                       : std::string(head) + " " + unit + "\n";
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

std::string journal_text(uint16_t unit, const std::vector<JournalLine>& lines, bool back, Run run) {
  return journal_text(std::to_string(unit), lines, back, run);
}

std::vector<std::string> declaration_set(const std::string& journal_name) {
  const std::string upper = upper_name(journal_name);
  if (upper.size() <= 4 || upper.compare(upper.size() - 4, 4, ".JRN") != 0) return {};
  const std::string stem = journal_name.substr(0, journal_name.size() - 4);
  const std::string upper_stem = upper.substr(0, upper.size() - 4);
  // The statements: the quarter's or half-year's "<form>_<period>_mic"
  // PDFs beside "<form>_<period>.xml", the year's "BILANT_<year>" beside
  // "FSRY_<year>.xml"; the hub's and the other declarations: "<stem>.xml"
  // and its PDFs.
  std::string xml = stem + ".xml";
  if (upper_stem.size() > 4 && upper_stem.compare(upper_stem.size() - 4, 4, "_MIC") == 0)
    xml = stem.substr(0, stem.size() - 4) + ".xml";
  else if (upper_stem.rfind("BILANT_", 0) == 0)
    xml = "FSRY_" + stem.substr(7) + ".xml";
  return {xml, stem + ".pdf", stem + "-semnat.pdf"};
}

size_t foreign_in_set(const char* folder, const std::string& journal_name, const std::vector<JournalLine>& lines) {
  const std::string key = folder_key(folder);
  std::set<std::string> set;
  for (const std::string& n : declaration_set(journal_name)) set.insert(upper_name(n));
  for (size_t i = 0; i < lines.size(); ++i) {
    const JournalLine& l = lines[i];
    const size_t cut = l.path.find_last_of("\\/");
    if (cut == std::string::npos || folder_key(l.path.substr(0, cut + 1)) != key ||
        set.count(upper_name(l.path.substr(cut + 1))) == 0)
      return i;
    const bool beside_it = (l.fresh == kNone || beside(l.fresh, l.path, ".new-") || beside(l.fresh, l.path, ".old-")) &&
                           (l.old == kNone || beside(l.old, l.path, ".old-"));
    if (!beside_it) return i;
  }
  return lines.size();
}

namespace {

// A journal's text read row by row: its head row, its lines, whether it
// is whole (a row of three fields for each file, SFARSIT last); the row
// that is not (1-based) when it is not.
struct Rows {
  std::string head;
  std::vector<JournalLine> lines;
  size_t bad = 0;
  std::string bad_text;
};

Rows read_rows(const std::string& text) {
  Rows r;
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    rows.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) {
      r.bad = rows.size();
      r.bad_text = rows.back();
      return r;
    }
    at = end + 1;
  }
  if (rows.size() < 2 || rows.back() != kJournalEnd) {
    r.bad = std::max<size_t>(rows.size(), 1);
    r.bad_text = rows.empty() ? std::string() : rows.back();
    return r;
  }
  r.head = rows.front();
  for (size_t i = 1; i + 1 < rows.size(); ++i) {
    const size_t a = rows[i].find('\t'), b = a == std::string::npos ? a : rows[i].find('\t', a + 1);
    if (b == std::string::npos || rows[i].find('\t', b + 1) != std::string::npos) {
      r.bad = i + 1;
      r.bad_text = rows[i];
      r.lines.clear();
      return r;
    }
    r.lines.push_back({rows[i].substr(0, a), rows[i].substr(a + 1, b - a - 1), rows[i].substr(b + 1)});
  }
  return r;
}

// A head row "<head> <unit>" or "REVENIRE <unit>[ <head>]": its run (-1
// for an unknown word), direction and unit word.
struct Head {
  int run = -1;
  bool back = false;
  std::string unit;
};

Head read_head(const std::string& first) {
  Head h;
  const size_t blank = first.find(' ');
  if (blank == std::string::npos) return h;
  const std::string word = first.substr(0, blank);
  const size_t after = first.find(' ', blank + 1);
  h.unit = first.substr(blank + 1, after == std::string::npos ? std::string::npos : after - blank - 1);
  h.back = word == kJournalBackHead;
  const std::string run_word =
      h.back ? (after == std::string::npos ? std::string(kJournalHeads[0]) : first.substr(after + 1)) : word;
  if (!h.back && after != std::string::npos) return h;
  for (int i = 0; i < 3; ++i)
    if (run_word == kJournalHeads[i]) h.run = i;
  // A unit's number, or its code of four letters and digits.
  const bool code_word = h.unit.size() == 4 && std::all_of(h.unit.begin(), h.unit.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
  if (!((digits(h.unit) && h.unit.size() <= 5) || code_word)) h.run = -1;
  return h;
}

}  // namespace

bool parse_journal(const std::string& text, uint16_t& unit, std::vector<JournalLine>& lines, bool* back, Run* run,
                   std::string* code) {
  unit = 0;
  Rows rows = read_rows(text);
  if (rows.bad) return false;
  const Head h = read_head(rows.head);
  if (h.run < 0) return false;
  if (code) *code = h.unit;
  if (back) *back = h.back;
  if (run) *run = static_cast<Run>(h.run);
  lines = std::move(rows.lines);
  unit = digits(h.unit) ? static_cast<uint16_t>(std::atoi(h.unit.c_str())) : 0;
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

bool clear_kept(const std::vector<JournalLine>& lines, bool back, std::string& failed) {
  std::vector<int> held;
  bool cleared = true;
  for (const JournalLine& l : lines) {
    const int claimed = plat::move_claim(l.path.c_str());
    if (claimed >= 0) held.push_back(claimed);
    // Putting back, a kept copy renamed over its own file (a second name
    // of it) stays beside it: the name goes.
    for (const std::string* kept : {&l.old, back ? &l.fresh : nullptr}) {
      if (!kept || *kept == kNone) continue;
      const int h = plat::open_replaced(kept->c_str());
      if (h >= 0) held.push_back(h);
      if (cleared && plat::unlink_file(kept->c_str()) != 0 && errno != ENOENT) {
        failed = *kept;
        cleared = false;
      }
    }
  }
  const int why = errno;
  plat::close_in_background(held.data(), held.size());
  if (!cleared) {
    errno = why;
    return false;
  }
  std::set<std::string> synced;
  for (const JournalLine& l : lines) {
    const size_t cut = l.path.find_last_of("\\/");
    if (!synced.insert(folder_key(l.path.substr(0, cut == std::string::npos ? 0 : cut + 1))).second) continue;
    if (plat::sync_folder_of(l.path.c_str()) != 0) {
      failed = l.path;
      return false;
    }
  }
  return true;
}

namespace {

// The journal removed once its replacement is whole and durable, its
// removal synced as far as the disk allows (a journal that comes back
// after a power cut only finishes what is finished: nothing changes).
void remove_journal(const std::string& journal) {
  if (plat::unlink_file(journal.c_str()) == 0) (void)plat::sync_folder_of(journal.c_str());
  plat::release_file(journal.c_str());
}

std::string pid_text() { return std::to_string(::getpid()); }

std::string not_cleared(const std::string& path, const std::string& journal) {
  const std::string why = std::strerror(errno);
  std::vector<char> line(path.size() + journal.size() + why.size() + sizeof kNotCleared + 16);
  std::snprintf(line.data(), line.size(), kNotCleared, screen_name(path).c_str(), why.c_str(),
                screen_name(journal).c_str());
  return line.data();
}

}  // namespace

std::string staged_name(const std::string& path) { return path + ".new-" + pid_text(); }

bool claim_all(const std::vector<JournalLine>& lines, std::string& message) {
  for (const JournalLine& l : lines) {
    if (plat::claim_file(l.path.c_str())) continue;
    message = busy_message(l.path.c_str());
    return false;
  }
  return true;
}

bool keep_old(std::vector<JournalLine>& lines, std::string& message) {
  const std::string pid = pid_text();
  for (JournalLine& l : lines) {
    l.old = std::string(kNone);  // not the literal assigned in place: GCC 12 warns at -O3 (-Wrestrict)
    if (plat::access_file(l.path.c_str()) != 0) continue;
    if (plat::read_only_file(l.path.c_str())) {
      drop_old(lines);
      message = "\nFisier " + screen_name(l.path) + " protejat.";
      return false;
    }
    const int h = plat::open_file(l.path.c_str(), plat::kReadOnly | plat::kBinary);
    if (h > 0) ::close(h);
    const std::string kept = l.path + ".old-" + pid;
    if (h > 0 && plat::link_file(l.path.c_str(), kept.c_str()) == 0) {
      l.old = kept;
      continue;
    }
    std::string bytes;
    const auto [folder, name] = plat::split_sys_path(l.path.c_str());
    if (!try_read_file_whole(l.path.c_str(), bytes)) {
      drop_old(lines);
      message = "\nEROARE CITIRE fisier " + screen_name(l.path) + ".";
      return false;
    }
    if (try_write_file_whole(folder.c_str(), (name + ".old-" + pid).c_str(), bytes.data(), bytes.size(), message) !=
        WholeWrite::done) {
      drop_old(lines);
      return false;
    }
    l.old = kept;
  }
  return true;
}

Committed commit_together(const char* folder, const std::string& journal_name, const std::string& unit, Run run,
                          const std::vector<JournalLine>& lines, std::string& message) {
  const std::string journal = std::string(folder) + journal_name;
  auto drop_new = [&](size_t from) {
    for (size_t j = from; j < lines.size(); ++j)
      if (lines[j].fresh != kNone) plat::unlink_file(lines[j].fresh.c_str());
  };
  plat::HeldEndingSignals held;
  std::string journal_failure;
  auto write_journal = [&](const std::vector<JournalLine>& of, bool back) {
    const std::string text = journal_text(unit, of, back, run);
    return try_write_file_whole(folder, journal_name.c_str(), text.data(), text.size(), journal_failure) ==
           WholeWrite::done;
  };
  if (!plat::claim_file(journal.c_str()) || !write_journal(lines, false)) {
    message = journal_failure.empty() ? busy_message(journal.c_str()) : journal_failure;
    drop_new(0);
    drop_old(lines);
    return Committed::unchanged;
  }
  const size_t failed = rename_into_place(lines, 0);
  if (failed == lines.size()) {
    std::string stuck;
    if (!clear_kept(lines, false, stuck)) {
      message = not_cleared(stuck, journal);
      return Committed::left_to_next;
    }
    remove_journal(journal);
    return Committed::done;
  }
  const std::string failure =
      "\nNu pot inlocui fisierul " + screen_name(lines[failed].path) + ": " + std::strerror(errno) + ".";
  // The files replaced so far, and the one that failed, are put back from
  // their kept copies (one that did not exist removed), under a journal of
  // their own: a putting back that cannot finish either is left whole to
  // the next program of the unit, never half.
  std::vector<JournalLine> back;
  for (size_t j = 0; j <= failed; ++j) back.push_back({lines[j].path, lines[j].old, kNone});
  const std::string unit_text = unit_shown(unit);
  std::vector<char> line(failure.size() + journal.size() + 2 * PATH_MAX + sizeof kLeftToNext + 64);
  if (!write_journal(back, true)) {
    std::snprintf(line.data(), line.size(), kLeftToNext, failure.c_str(), unit_text.c_str(), screen_name(journal).c_str());
    message = line.data();
    return Committed::left_to_next;
  }
  const size_t stuck = rename_into_place(back, 0);
  const int why = errno;
  drop_new(failed);  // those never renamed into place
  if (stuck < back.size()) {
    // The files after the one that failed are in place, old: their second
    // names go; the journal keeps those it puts back.
    for (size_t j = failed + 1; j < lines.size(); ++j)
      if (lines[j].old != kNone) plat::unlink_file(lines[j].old.c_str());
    std::snprintf(line.data(), line.size(), kNotPutBack, failure.c_str(), screen_name(back[stuck].path).c_str(),
                  std::strerror(why), screen_name(journal).c_str());
    message = line.data();
    return Committed::left_to_next;
  }
  // The files after the one that failed are in place, old: their kept
  // copies go with those of the files put back.
  std::string stuck_copy;
  if (!clear_kept(lines, false, stuck_copy)) {
    message = failure + not_cleared(stuck_copy, journal);
    return Committed::left_to_next;
  }
  remove_journal(journal);
  message = failure;
  return Committed::unchanged;
}

void commit_together_or_end(const char* folder, const std::string& journal_name, const std::string& unit, Run run,
                            const std::vector<JournalLine>& lines, const char* unchanged) {
  std::string message;
  switch (commit_together(folder, journal_name, unit, run, lines, message)) {
    case Committed::done:
      return;
    case Committed::unchanged:
      fail_fast("%s%s", message.c_str(), unchanged);
    case Committed::left_to_next:
      fail_fast("%s", message.c_str());
  }
}

namespace {

// A unit whose laying by the generator was stopped in its renames: files
// of two layings, refused until it is laid again.
constexpr char kLayingStopped[] =
    "\nGenerarea unitatii %s de catre mksample fusese oprita in timpul inlocuirii fisierelor (%s):"
    "\nunitatea poate avea fisiere din doua generari. Generati unitatea din nou cu mksample;"
    " pana atunci programele o refuza.\nNimic nu a fost schimbat.";

std::string laying_refusal(const std::string& journal, const std::string& unit) {
  std::vector<char> line(journal.size() + unit.size() + sizeof kLayingStopped + 16);
  std::snprintf(line.data(), line.size(), kLayingStopped, unit.c_str(), screen_name(journal).c_str());
  return line.data();
}

}  // namespace

std::string laying_journal_text(const std::string& unit) {
  return std::string(kLayingHead) + " " + unit + "\n" + kJournalEnd + "\n";
}

bool laying_journal(const std::string& text, const std::string& unit) {
  const Rows rows = read_rows(text);
  const size_t blank = rows.head.find(' ');
  return !rows.bad && rows.lines.empty() && blank != std::string::npos && rows.head.substr(0, blank) == kLayingHead &&
         strcasecmp(rows.head.c_str() + blank + 1, unit.c_str()) == 0;
}

namespace {

// Where a journal stands, which decides what it may name: a unit's data
// folder (the journal CUMUuuuu.JRN: the files the cumulation and the
// closing write for that unit), or a declaration folder (the files of the
// declaration its name gives: declaration_set). Never what the journal
// says of itself.
enum class Place { unit, declaration };

// A journal its place does not allow, for the screen: what is wrong, on
// which row, and what the person can do.
std::string refusal(const char* format, const std::string& journal, const std::string& where, size_t row,
                    const std::string& text) {
  const std::string shown = shown_line(text);
  std::vector<char> line(journal.size() + where.size() + shown.size() + std::strlen(format) + 64);
  if (format == kNotWhole)
    std::snprintf(line.data(), line.size(), format, screen_name(journal).c_str(), static_cast<unsigned long>(row),
                  shown.c_str());
  else
    std::snprintf(line.data(), line.size(), format, screen_name(journal).c_str(), where.c_str(),
                  static_cast<unsigned long>(row), shown.c_str());
  std::vector<char> todo(journal.size() + sizeof kWhatToDo + 16);
  std::snprintf(todo.data(), todo.size(), kWhatToDo, screen_name(journal).c_str());
  return std::string(line.data()) + todo.data();
}

Settled settle_at(const char* folder, const std::string& name, Place place, std::string& message) {
  const std::string path = std::string(folder) + name;
  if (plat::access_file(path.c_str()) != 0) return Settled::nothing;
  if (!plat::claim_file(path.c_str())) {
    message = busy_message(path.c_str());
    return Settled::refused;
  }
  std::string text;
  if (!try_read_file_whole(path.c_str(), text)) {
    message = "\nEROARE CITIRE fisier " + screen_name(path) + ".";
    plat::release_file(path.c_str());
    return Settled::refused;
  }
  auto refuse = [&](const char* format, const std::string& where, size_t row, const std::string& row_text) {
    message = refusal(format, path, where, row, row_text);
    plat::release_file(path.c_str());
    return Settled::refused;
  };
  // A journal is written whole before any rename, under a name of its own
  // renamed into place: one that is not whole was damaged afterwards, and
  // the kept copies it names may be all that can restore the files.
  const Rows rows = read_rows(text);
  if (rows.bad) return refuse(kNotWhole, "", rows.bad, rows.bad_text);
  const Head head = read_head(rows.head);
  const std::vector<JournalLine>& lines = rows.lines;
  // The unit of a data folder's journal is the one its name gives; its
  // head word must be a cumulation's or a closing's of that very unit.
  const std::string code = place == Place::unit && name.size() == 12 ? name.substr(4, 4) : std::string();
  if (place == Place::unit && laying_journal(text, code)) {
    message = laying_refusal(path, code);
    plat::release_file(path.c_str());
    return Settled::refused;
  }
  std::string where = code;
  bool allowed = head.run >= 0;
  if (place == Place::unit) {
    allowed = allowed && head.run != static_cast<int>(Run::declaration) &&
              (digits(code) ? digits(head.unit) && std::atoi(head.unit.c_str()) == std::atoi(code.c_str())
                            : strcasecmp(head.unit.c_str(), code.c_str()) == 0);
  } else {
    where = screen_name(folder);
    allowed = allowed && head.run == static_cast<int>(Run::declaration);
  }
  if (!allowed) return refuse(place == Place::unit ? kForeignHead : kForeignDeclaration, where, 1, rows.head);
  const size_t foreign =
      place == Place::unit ? foreign_line(folder, code.c_str(), lines) : foreign_in_set(folder, name, lines);
  if (foreign < lines.size()) {
    const JournalLine& l = lines[foreign];
    return refuse(place == Place::unit ? kForeignLine : kForeignDeclaration, where, foreign + 2,
                  l.path + " " + l.fresh + " " + l.old);
  }
  const bool back = head.back;
  const Run run = static_cast<Run>(head.run);
  const std::string shown = unit_shown(head.unit);
  for (const JournalLine& l : lines) {
    if (!plat::claim_file(l.path.c_str())) {
      message = busy_message(l.path.c_str());
      return Settled::refused;
    }
  }
  // A failed rename, removal or sync keeps the journal and every file it
  // names: the next program goes on from there.
  const size_t failed = rename_into_place(lines, 0);
  if (failed < lines.size()) {
    const std::string why = std::strerror(errno);
    std::vector<char> line(path.size() + lines[failed].path.size() + why.size() + sizeof kNotFinished + 256);
    std::snprintf(line.data(), line.size(), kNotFinished, kRunNames[static_cast<int>(run)], shown.c_str(),
                  screen_name(path).c_str(), screen_name(lines[failed].path).c_str(), why.c_str());
    message = line.data();
    return Settled::refused;
  }
  std::string stuck;
  if (!clear_kept(lines, back, stuck)) {
    message = not_cleared(stuck, path);
    return Settled::refused;
  }
  remove_journal(path);
  for (const JournalLine& l : lines) plat::release_file(l.path.c_str());
  std::vector<char> line(path.size() + shown.size() + sizeof kPutBack + 128);
  const int r = static_cast<int>(run);
  if (back)
    std::snprintf(line.data(), line.size(), kPutBack, kRunNames[r], shown.c_str(), screen_name(path).c_str(), kRunBefore[r]);
  else
    std::snprintf(line.data(), line.size(), kFinished, kRunNames[r], shown.c_str(), screen_name(path).c_str());
  message = line.data();
  return back ? Settled::put_back : Settled::finished;
}

// settle_at, and the screen says what was done and waits for a key.
bool finish_at(const char* folder, const std::string& name, Place place, std::string& message) {
  const Settled settled = settle_at(folder, name, place, message);
  if (settled == Settled::refused) return false;
  if (settled == Settled::nothing) return true;
  cprintf("%s", message.c_str());
  cprintf("\nApasa o tasta...");
  MYgetch();
  clrscr();
  return true;
}

}  // namespace

Settled settle_journal(const char* folder, const std::string& name, std::string& message) {
  return settle_at(folder, name, Place::unit, message);
}

bool finish_journal(const char* folder, const std::string& name, std::string& message) {
  return finish_at(folder, name, Place::unit, message);
}

bool replace_in_folder(const char* folder, const std::string& journal_name, const std::vector<NewFile>& files,
                       std::string& message) {
  // Only the files of the declaration the journal's name gives: the next
  // program finishes no other.
  std::set<std::string> set;
  for (const std::string& n : declaration_set(journal_name)) set.insert(upper_name(n));
  for (const NewFile& f : files)
    if (set.count(upper_name(f.name)) == 0) {
      message = "\nFisierul " + screen_name(std::string(folder) + f.name) + " nu este al declaratiei " +
                journal_name.substr(0, journal_name.size() - 4) + "." + kFilesUnchanged;
      return false;
    }
  if (!plat::hold_key(folder, journal_name.c_str(), plat::Hold::writer)) {
    const std::string journal = std::string(folder) + journal_name;
    message = errno == EWOULDBLOCK ? busy_message(journal.c_str())
                                   : hold_failure_message(("fisierul " + journal_name).c_str(), folder, journal_name.c_str());
    return false;
  }
  struct Release {
    const char* folder;
    const std::string& key;
    ~Release() { plat::release_key(folder, key.c_str()); }
  } release{folder, journal_name};
  if (!finish_at(folder, journal_name, Place::declaration, message)) return false;
  // The name held, what a stopped run left beside these files is stale.
  set.insert(upper_name(journal_name));
  const std::vector<plat::Leftover> cleared = plat::clear_leftovers(
      folder, [&set](const std::string& file, plat::LeftoverKind) { return set.count(file) != 0; }, true);
  if (say_leftovers(folder, cleared)) clrscr();
  std::vector<JournalLine> lines;
  for (const NewFile& f : files) {
    const std::string path = std::string(folder) + f.name;
    lines.push_back({path, f.removed ? std::string(kNone) : staged_name(path), kNone});
  }
  if (!claim_all(lines, message)) {
    message += kFilesUnchanged;
    return false;
  }
  auto drop_staged = [&](size_t upto) {
    for (size_t j = 0; j < upto; ++j)
      if (lines[j].fresh != kNone) plat::unlink_file(lines[j].fresh.c_str());
  };
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].removed) continue;
    const std::string name = lines[i].fresh.substr(std::strlen(folder));
    if (try_write_file_whole(folder, name.c_str(), files[i].bytes.data(), files[i].bytes.size(), message) !=
        WholeWrite::done) {
      drop_staged(i);
      message += kFilesUnchanged;
      return false;
    }
  }
  if (!keep_old(lines, message)) {
    drop_staged(lines.size());
    message += kFilesUnchanged;
    return false;
  }
  // The unit as the journal can name it: its code of four letters and
  // digits, else none (0).
  std::string unit = start.unit_code;
  if (unit.size() != 4 || !std::all_of(unit.begin(), unit.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
      }))
    unit = "0";
  switch (commit_together(folder, journal_name, unit, Run::declaration, lines, message)) {
    case Committed::done:
      return true;
    case Committed::unchanged:
      message += kFilesUnchanged;
      return false;
    case Committed::left_to_next:
      break;
  }
  return false;
}

bool replace_declaration(const char* folder, const std::string& journal_name, std::vector<NewFile> files,
                         std::string& message) {
  for (const std::string& name : declaration_set(journal_name)) {
    bool written = false;
    for (const NewFile& f : files) written = written || strcasecmp(f.name.c_str(), name.c_str()) == 0;
    if (written) continue;
    // The earlier file by the name it has on disk (the validator chooses
    // the case of its PDF).
    for (const std::string& on_disk : plat::list_dir(folder))
      if (strcasecmp(on_disk.c_str(), name.c_str()) == 0) files.push_back({on_disk, {}, true});
  }
  return replace_in_folder(folder, journal_name, files, message);
}

void settle_declaration_folder(const std::string& given) {
  std::string folder = given;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  // One reading of the folder says whether there is anything to do.
  bool copies = false;
  for (const std::string& name : plat::list_dir(folder.c_str())) {
    const std::string upper = upper_name(name);
    copies = copies || upper.find(".NEW-") != std::string::npos || upper.find(".OLD-") != std::string::npos ||
             upper.find(".PARTIAL-") != std::string::npos;
    if (upper.size() <= 4 || upper.compare(upper.size() - 4, 4, ".JRN") != 0) continue;
    if (!plat::hold_key(folder.c_str(), name.c_str(), plat::Hold::writer)) {
      if (errno == EWOULDBLOCK) continue;  // its own run is replacing the files now
      fail_fast("%s", hold_failure_message(("fisierul " + name).c_str(), folder.c_str(), name.c_str()).c_str());
    }
    std::string message;
    const bool settled = finish_at(folder.c_str(), name, Place::declaration, message);
    plat::release_key(folder.c_str(), name.c_str());
    if (!settled) fail_fast("%s", message.c_str());
  }
  // Then what stopped runs left beside the declarations: staged and kept
  // copies of processes that have ended (a kept copy whose file is absent
  // is put back: a chain stopped between its two renames), and files being
  // written that no program holds, unless their file's name is held (a
  // chain's copy between two of its programs).
  if (!copies) return;
  const std::vector<plat::Leftover> cleared = plat::clear_leftovers(
      folder.c_str(),
      [&folder](const std::string& file, plat::LeftoverKind kind) {
        return kind != plat::LeftoverKind::partial || !plat::key_held(folder.c_str(), file.c_str());
      },
      false, true);
  if (say_leftovers(folder, cleared)) clrscr();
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
